// Our JUCE reads a byte that belongs to no character as a value of its own and replaces every
// match of the text as it is; on text without such bytes nothing may change. Every string and
// path operation of StringOpsDump.h, run over random pairs of well-formed texts and what JUCE
// writes itself (surrogate halves, values above U+10FFFF), must give byte for byte what it gives
// in a program that compiles the system's JUCE as it is.

#include "StringOpsDump.h"
#include "Utf8ByteModel.h"
#include "UnpatchedJuce.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace juce_string_stock_test
{
namespace
{
/** A text of up to 12 characters: letters, the separators and marks the operations look for,
    white space, characters of two, three and four bytes, surrogate halves and values up to
    0x3FFFFF, but none of the values our JUCE gives bytes of their own. */
std::string randomText (std::mt19937& rng)
{
    const auto below = [&] (uint32_t n) { return static_cast<uint32_t> (rng() % n); };
    static const std::string ascii = "abxX/.:END \t1";
    std::vector<uint32_t> values;
    for (auto n = below (13); n > 0; --n)
    {
        switch (below (6))
        {
        case 0:
        case 1:
            values.push_back (static_cast<unsigned char> (ascii[below ((uint32_t)ascii.size())]));
            break;
        case 2:
            values.push_back (0x80 + below (0x780));
            break;
        case 3:
            values.push_back (0x800 + below (0xf800));
            break; // surrogate halves among them
        case 4:
            values.push_back (0x10000 + below (0x100000));
            break;
        default:
        {
            auto v = 0x110000 + below (0x3fffff - 0x110000 + 1);
            if (utf8model::isByteValue (v))
                v -= 0x80;
            values.push_back (v);
            break;
        }
        }
    }
    return utf8model::write (values);
}
} // namespace

TEST (JuceStringsOnWellFormedText, GiveWhatTheSystemsJuceGives)
{
    std::vector<std::string> texts = {
        "Cat/Pad plain.txt",
        "Caf\xc3\xa9/Lead.txt",
        "Pad \xf0\x9f\x92\x80:END(A01)",
        "\xed\xa0\xbd\xed\xb2\x80 x",
        "\xf8\x8f\xbf\xbf.x",
        "\xff\xbf\xbf\xbf/ ",
        "",
        " ",
        "x",
    };
    std::mt19937 rng (0x570c0001);
    while (texts.size() < 4000)
        texts.push_back (randomText (rng));
    // Each text once with the next as its partner.
    std::vector<std::string> pairs;
    for (size_t i = 0; i < texts.size(); ++i)
    {
        pairs.push_back (texts[i]);
        pairs.push_back (texts[(i + 1) % texts.size()]);
    }

    TempHome home;
    juce::String why;
    const auto dumps = unpatchedjuce::run (UNPATCHED_STRING_OPS_PATH, pairs, home.path(), why);
    ASSERT_TRUE (dumps.has_value()) << why;
    const auto& expected = *dumps;
    ASSERT_EQ (expected.size(), texts.size());

    int failing = 0;
    for (size_t i = 0; i < texts.size() && failing < 5; ++i)
    {
        const auto ours = stringopsdump::dump (pairs[2 * i], pairs[2 * i + 1]);
        if (ours != expected[i])
        {
            ++failing;
            ADD_FAILURE() << "texts " << i << "\nours:\n" << ours << "\nJUCE's:\n" << expected[i];
        }
    }
}
} // namespace juce_string_stock_test
