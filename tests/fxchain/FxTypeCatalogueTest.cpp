/*
 * Tests the effect type catalogue, whose free functions give each type's name, parameter count,
 * parameter names, defaults and exposed-parameter count. Types 0 to 12 are built-ins, 13 to 59 are
 * one-parameter "--" placeholders, and 60 to 87 are library types whose last two parameters are
 * Dry/Wet and On. Any other type has no name and no parameters. The helpers wrap getFxTypeName
 * into a std::string and find a parameter's index by exact name.
 */
#include "fxchain/FxTypeCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace fx_type_catalogue_test
{
namespace
{
std::string typeName (int type)
{
    // getFxTypeName leaves the string as it is for an unknown type, so starting from an empty
    // juce::String yields "".
    juce::String name;
    getFxTypeName (name, type);
    return name.toStdString();
}

int indexOf (int type, const char* name)
{
    // Linear search with exact byte comparison; the result is -1 when no parameter has that name.
    for (int i = 0; i < fxParameterCount (type); ++i)
        if (std::strcmp (fxParameterName (type, i), name) == 0)
            return i;
    return -1;
}
} // namespace

// Expected type name and parameter count for one type.
struct TypeCase
{
    int type;
    const char* name;
    int count;
};

class FxTypeNames : public testing::TestWithParam<TypeCase>
{
};

TEST_P (FxTypeNames, NameAndCount)
{
    const auto c = GetParam();
    EXPECT_EQ (typeName (c.type), c.name);
    EXPECT_EQ (fxParameterCount (c.type), c.count);
}

// Samples across the ranges: 13 and 59 bound the placeholder range, 60 to 87 are library types,
// and 88, -1 and 1000 fall outside the catalogue.
INSTANTIATE_TEST_SUITE_P (
    Catalogue, FxTypeNames,
    testing::Values (TypeCase{0, "Delay", 6}, TypeCase{1, "Filter", 6},
                     TypeCase{2, "Distortion", 5}, TypeCase{3, "Flanger/Chorus", 6},
                     TypeCase{4, "Phaser", 5}, TypeCase{5, "Reverb", 4}, TypeCase{6, "Volume", 6},
                     TypeCase{7, "Ring/Amp Mod", 11}, TypeCase{8, "Bit/Samplerate", 6},
                     TypeCase{9, "Live Control", 12}, TypeCase{10, "MegaVerb", 9},
                     TypeCase{11, "Flux", 11}, TypeCase{12, "Quellar", 34}, TypeCase{13, "--", 1},
                     TypeCase{59, "--", 1}, TypeCase{60, "Talvik Color Me", 16},
                     TypeCase{64, "Talvik Dist 3", 16}, TypeCase{68, "Talvik Disto PWM 2", 5},
                     TypeCase{73, "Talvik Frequency Shifter", 3},
                     TypeCase{75, "Talvik Hyper Comb", 28}, TypeCase{76, "Talvik Moog LPF", 12},
                     TypeCase{77, "Talvik Quellar", 11}, TypeCase{78, "Talvik Vaskel", 27},
                     TypeCase{83, "Talvik Speaker Emulator", 9}, TypeCase{87, "Talvik Wah 2", 4},
                     TypeCase{88, "", 0}, TypeCase{-1, "", 0}, TypeCase{1000, "", 0}));

TEST (FxTypeCatalogue, NoTypeLeavesTheCallersNameAlone)
{
    // An unknown type leaves the caller's name unchanged, yet fxParameterName still reports "NA"
    // for it.
    juce::String name ("kept");
    getFxTypeName (name, 88);
    EXPECT_EQ (name, "kept");
    getFxTypeName (name, -1);
    EXPECT_EQ (name, "kept");
    EXPECT_STREQ (fxParameterName (88, 0), "NA");
    EXPECT_STREQ (fxParameterName (-1, 0), "NA");
}

TEST (FxTypeCatalogue, PlaceholderTypes)
{
    // Each placeholder type has one "NA" parameter with default 0 and the name "--".
    for (int type = 13; type <= 59; ++type)
    {
        EXPECT_EQ (fxParameterCount (type), 1);
        EXPECT_STREQ (fxParameterName (type, 0), "NA");
        EXPECT_EQ (fxDefaultParameterValue (type, 0), 0.0f);
        EXPECT_EQ (typeName (type), "--");
    }
}

TEST (FxTypeCatalogue, EveryEffectHasDryWetAndOnLibraryTypesLast)
{
    // For types 60 and up, Dry/Wet and On come last and are not exposed, so the exposed count is n
    // - 2, e.g. 28 - 2 = 26 for type 75; built-in type 12 exposes none. Every name fits in 11
    // bytes, and every default lies in [0, 1].
    for (int type = 0; type <= 87; ++type)
    {
        if (type >= 13 && type <= 59)
            continue;
        const int n = fxParameterCount (type);
        ASSERT_GE (indexOf (type, "Dry/Wet"), 0) << type;
        ASSERT_GE (indexOf (type, "On"), 0) << type;
        if (type >= 60)
        {
            EXPECT_STREQ (fxParameterName (type, n - 2), "Dry/Wet") << type;
            EXPECT_STREQ (fxParameterName (type, n - 1), "On") << type;
            EXPECT_EQ (fxExposedParameterCount (type), n - 2);
        }
        for (int i = 0; i < n; ++i)
        {
            EXPECT_LE (std::strlen (fxParameterName (type, i)), 11u) << type << " " << i;
            const float d = fxDefaultParameterValue (type, i);
            EXPECT_TRUE (d >= 0.0f && d <= 1.0f) << type << " " << i;
        }
    }
    EXPECT_EQ (fxExposedParameterCount (12), 0);
    EXPECT_EQ (fxExposedParameterCount (68), 3);
    EXPECT_EQ (fxExposedParameterCount (75), 26);
}

TEST (FxTypeCatalogue, DryWetDefaults)
{
    for (int type = 0; type <= 87; ++type)
    {
        if (type >= 13 && type <= 59)
            continue;
        // The index is looked up by name because Dry/Wet sits at different indices: 2 for Delay, 3
        // for Volume, 10 for type 76.
        float expected = 1.0f;
        if (type == 5 || type == 7 || type == 11)
            expected = 0.3f;
        else if (type == 8)
            expected = 0.1f;
        else if (type == 76)
            expected = 0.0f;
        EXPECT_EQ (fxDefaultParameterValue (type, indexOf (type, "Dry/Wet")), expected) << type;
    }
}

struct ParameterCase
{
    int type;
    int index;
    const char* name;
    float defaultValue;
};

class FxParameterNames : public testing::TestWithParam<ParameterCase>
{
};

// Checks one parameter's exact name and its default as an exact float literal, e.g. 0.8538f for
// type 9's Level.
TEST_P (FxParameterNames, NameAndDefault)
{
    const auto c = GetParam();
    EXPECT_STREQ (fxParameterName (c.type, c.index), c.name);
    EXPECT_EQ (fxDefaultParameterValue (c.type, c.index), c.defaultValue);
}

// Names are taken literally, blanks, underscores and full stops included.
INSTANTIATE_TEST_SUITE_P (
    Catalogue, FxParameterNames,
    testing::Values (ParameterCase{0, 0, "Time", 0.1f}, ParameterCase{0, 2, "Dry/Wet", 1.0f},
                     ParameterCase{0, 3, "Send", 1.0f}, ParameterCase{0, 4, "L/R", 0.5f},
                     ParameterCase{6, 2, "Main D/W", 0.0f}, ParameterCase{6, 3, "Dry/Wet", 1.0f},
                     ParameterCase{6, 5, "SYNC", 0.0f}, ParameterCase{8, 0, "Bit", 0.5f},
                     ParameterCase{8, 2, "WS", 0.0f}, ParameterCase{8, 3, "Level", 0.1f},
                     ParameterCase{9, 6, "Level", 0.8538f}, ParameterCase{10, 3, "L Rnd 1", 0.5f},
                     ParameterCase{10, 5, "R_Rnd 1", 0.5f}, ParameterCase{12, 0, "0 SUB", 1.0f},
                     ParameterCase{12, 15, "7 SOLO", 0.0f}, ParameterCase{12, 19, "QUELLAR", 0.0f},
                     ParameterCase{12, 20, "GENERAL", 1.0f}, ParameterCase{12, 31, "META 8", 0.0f},
                     ParameterCase{12, 33, "On", 1.0f}, ParameterCase{62, 0, "In", 0.67f},
                     ParameterCase{62, 1, "Out", 0.67f}, ParameterCase{66, 2, "Dyn.Att.", 0.0f},
                     ParameterCase{75, 9, "0_TIME_MULT", 1.0f}, ParameterCase{82, 2, "Deph", 0.0f},
                     ParameterCase{76, 10, "Dry/Wet", 0.0f},
                     ParameterCase{80, 17, "Phase Set", 0.5f}));
} // namespace fx_type_catalogue_test
