// The order in which a folder's identity on Windows falls back from one form the system refuses
// to the next, tried on every platform with the system's answers made up.

#include "gui/FileIdentity.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <utility>

namespace file_identity_test
{
namespace
{
/** What a made-up system answers for one opened folder: an empty name and no index are
    refused. */
struct Answers
{
    juce::String normalised;
    juce::String opened;
    std::optional<std::pair<juce::uint32, juce::uint64>> index;
};

/** Answers for the folder whose `Answers` the handle points at. */
class MadeUpQueries : public FileIdentity::WindowsQueries
{
public:
    bool normalisedName (void* handle, juce::String& name) const override
    {
        name = answers (handle).normalised;
        return name.isNotEmpty();
    }

    bool openedName (void* handle, juce::String& name) const override
    {
        name = answers (handle).opened;
        return name.isNotEmpty();
    }

    bool volumeAndIndex (void* handle, juce::uint32& volume, juce::uint64& index) const override
    {
        const auto& given = answers (handle).index;
        if (! given.has_value())
            return false;
        volume = given->first;
        index = given->second;
        return true;
    }

private:
    static const Answers& answers (void* handle) { return *static_cast<const Answers*> (handle); }
};

enum class Expect
{
    same,  ///< both folders have an identity, the same one
    apart, ///< both folders have an identity, different ones
    none   ///< neither folder has an identity
};

/** What the system answers for two folders, and what their identities are. */
struct FallbackCase
{
    const char* name;
    Answers a;
    Answers b;
    Expect expect;
};

void PrintTo (const FallbackCase& c, std::ostream* os)
{
    *os << c.name;
}

class FallbackOrder : public testing::TestWithParam<FallbackCase>
{
};

TEST_P (FallbackOrder, TakesTheFirstFormTheSystemGives)
{
    auto a = GetParam().a;
    auto b = GetParam().b;
    const MadeUpQueries queries;
    const auto identityOfA = FileIdentity::fromWindowsQueries (queries, &a);
    const auto identityOfB = FileIdentity::fromWindowsQueries (queries, &b);
    if (GetParam().expect == Expect::none)
    {
        EXPECT_FALSE (identityOfA.has_value());
        EXPECT_FALSE (identityOfB.has_value());
        return;
    }
    ASSERT_TRUE (identityOfA.has_value());
    ASSERT_TRUE (identityOfB.has_value());
    const bool same = ! (*identityOfA < *identityOfB) && ! (*identityOfB < *identityOfA);
    EXPECT_EQ (same, GetParam().expect == Expect::same);
}

using Index = std::pair<juce::uint32, juce::uint64>;

INSTANTIATE_TEST_SUITE_P (
    Windows, FallbackOrder,
    testing::Values (
        // The normalised name, when given, decides alone: the later forms may differ.
        FallbackCase{"NormalisedNameFirst",
                     {"\\Device\\V1\\P\\Keys", "\\Device\\V1\\P\\KEYS", Index{7, 100}},
                     {"\\Device\\V1\\P\\Keys", "\\Device\\V1\\P\\KEYS~1", Index{7, 200}},
                     Expect::same},
        FallbackCase{"NormalisedNamesTellApart",
                     {"\\Device\\V1\\P\\Keys", "\\Device\\V1\\P\\x", Index{7, 100}},
                     {"\\Device\\V1\\P\\Bass", "\\Device\\V1\\P\\x", Index{7, 100}},
                     Expect::apart},
        // A share that refuses the normalised name: the name as opened.
        FallbackCase{"OpenedNameWhenTheNormalisedIsRefused",
                     {"", "\\Device\\Mup\\srv\\P\\Keys", Index{7, 100}},
                     {"", "\\Device\\Mup\\srv\\P\\Keys", Index{7, 200}},
                     Expect::same},
        FallbackCase{"OpenedNamesTellApart",
                     {"", "\\Device\\Mup\\srv\\P\\Keys", Index{7, 100}},
                     {"", "\\Device\\Mup\\srv\\P\\Bass", Index{7, 100}},
                     Expect::apart},
        // No name at all: the volume's serial number and the file index.
        FallbackCase{"IndexWhenBothNamesAreRefused",
                     {"", "", Index{7, 100}},
                     {"", "", Index{7, 100}},
                     Expect::same},
        FallbackCase{
            "IndicesTellApart", {"", "", Index{7, 100}}, {"", "", Index{7, 101}}, Expect::apart},
        FallbackCase{
            "VolumesTellApart", {"", "", Index{7, 100}}, {"", "", Index{8, 100}}, Expect::apart},
        // Forms never match one another, whatever their texts.
        FallbackCase{"NormalisedAndOpenedNamesOfOneText",
                     {"\\Device\\V1\\P\\Keys", "\\Device\\V1\\P\\Keys", Index{7, 100}},
                     {"", "\\Device\\V1\\P\\Keys", Index{7, 100}},
                     Expect::apart},
        FallbackCase{"NameSpelledAsAnotherFormsKey",
                     {"opened:\\Device\\V1\\P", "", {}},
                     {"", "\\Device\\V1\\P", {}},
                     Expect::apart},
        FallbackCase{
            "NameSpelledAsAnIndex", {"", "7:100", {}}, {"", "", Index{7, 100}}, Expect::apart},
        // Nothing given: no identity. An index of 0 is what a file system without indices
        // gives: as a key it would match every other folder of the volume.
        FallbackCase{"NothingGiven", {"", "", {}}, {"", "", {}}, Expect::none},
        FallbackCase{"IndexZero", {"", "", Index{7, 0}}, {"", "", Index{7, 0}}, Expect::none}),
    [] (const testing::TestParamInfo<FallbackCase>& info)
    { return std::string (info.param.name); });
} // namespace
} // namespace file_identity_test
