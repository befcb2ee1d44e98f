/*
 * Checks NumTextConv, which turns native values into display text and back according to a display
 * type, a printf-style format and a native range. It also checks Tools::pick_variant and the text
 * handling of TplEnum and TplPan. make_conv sets the range, the format and the type in that order.
 * The NatToStr and StrToNat tables then run one conversion per row, checking the bytes written,
 * the return codes 0 and -1000, and that a failed read leaves the value alone.
 */
#include "mfx/pi/param/NumTextConv.h"
#include "mfx/pi/param/TplEnum.h"
#include "mfx/pi/param/TplPan.h"
#include "mfx/pi/param/Tools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace num_text_conv_test
{
namespace
{

using mfx::pi::param::NumTextConv;

// Marker text that the tables expect wherever an infinite value is shown or read.
const std::string inf = "\xE2\x88\x9E";

// The default range of ±1e9 is wide enough that clamping plays no part in the table rows.
NumTextConv make_conv (int type, const char* fmt, double mi = -1e9, double ma = 1e9)
{
    NumTextConv conv;
    conv.set_range (mi, ma);
    conv.set_print_format (fmt);
    conv.set_display_type (type);
    return conv;
}

struct ToStrCase
{
    int type;
    const char* fmt;
    int max_len;
    double nat;
    std::string text;
};

std::ostream& operator<< (std::ostream& os, const ToStrCase& c)
{
    return os << "type " << c.type << " nat " << c.nat << " -> \"" << c.text << "\"";
}

class NatToStr : public testing::TestWithParam<ToStrCase>
{
};

TEST_P (NatToStr, Writes)
{
    const auto& c = GetParam();
    const NumTextConv conv = make_conv (c.type, c.fmt);
    // Filling with 'x' lets the last check see whether anything was written beyond the text and
    // its terminator.
    char buf[64];
    std::memset (buf, 'x', sizeof (buf));
    EXPECT_EQ (conv.conv_nat_to_str (c.nat, buf, c.max_len), 0);
    EXPECT_EQ (std::string (buf), c.text);
    EXPECT_LE (int (std::strlen (buf)), c.max_len);
    EXPECT_EQ (buf[c.max_len + 1], 'x'); // nothing written past max_len + 1 bytes
}

// Type 1 scales by 100 and type 2 by 1000. Type 4 writes 1 as +0.0, 0.5 as -6.0, and 0 as a minus
// and the inf marker. Type 6 rounds 2.5 up to 3. Type 8 writes 60 as " C5" and 48.95 as "C#4-05",
// a note and its offset. Type 11 writes 445 as " A5+20". Type 12 writes fractions within 8 chars
// and writes 0.99 as 1. Types 13 and 14 write the same values as ratios in opposite order. A
// length of 2 cuts "1.500" to "1.".
INSTANTIATE_TEST_SUITE_P (
    Table, NatToStr,
    testing::Values (
        ToStrCase{0, "%5.2f", 20, 1.5, " 1.50"}, ToStrCase{1, "%5.1f", 20, 0.5, " 50.0"},
        ToStrCase{2, "%4.1f", 20, 0.0125, "12.5"}, ToStrCase{3, "%.0f", 20, 2e-6, "2"},
        ToStrCase{4, "%+6.1f", 20, 1.0, "  +0.0"}, ToStrCase{4, "%+6.1f", 20, 0.5, "  -6.0"},
        ToStrCase{4, "%+6.1f", 20, 0.0, "-" + inf},
        ToStrCase{4, "%+6.1f", 3, 0.0, "-"}, // the 3-byte sign does not fit
        ToStrCase{5, "%.1f", 20, 1.0, "6.0"}, ToStrCase{6, "%.0f", 20, 2.5, "3"},
        ToStrCase{7, "%.0f", 20, 2.2, "3"}, ToStrCase{8, "%.0f", 20, 60, " C5"},
        ToStrCase{8, "%.0f", 20, 61, "C#5"}, ToStrCase{8, "%.0f", 20, 48.95, "C#4-05"},
        ToStrCase{8, "%.0f", 20, -1, " B-1"}, ToStrCase{8, "%.0f", 20, -12001, " B-1001"},
        ToStrCase{9, "%.2f", 20, 2.0, "12.00"}, ToStrCase{10, "%.0f", 20, 2.0, "1200"},
        ToStrCase{11, "%.0f", 20, 440, " A5"}, ToStrCase{11, "%.0f", 20, 466.16, "A#5"},
        ToStrCase{11, "%.0f", 20, 445, " A5+20"}, ToStrCase{11, "%.0f", 20, 0, "-" + inf},
        ToStrCase{12, "%f", 8, 0.75, "3/4"}, ToStrCase{12, "%f", 8, 2.5, "2 1/2"},
        ToStrCase{12, "%f", 8, 0.99, "1"}, ToStrCase{12, "%f", 8, 3, "3"},
        ToStrCase{12, "%f", 8, 0, "0"}, ToStrCase{12, "%f", 8, 1.0 / 3, "1/3"},
        ToStrCase{12, "%f", 8, -2.5, "-2 1/2"}, ToStrCase{12, "%f", 8, -0.75, "-3/4"},
        ToStrCase{13, "%.1f", 20, 0.25, "1:4.0"}, ToStrCase{13, "%.1f", 20, 4, "4.0:1"},
        ToStrCase{13, "%.1f", 20, 0, "0"}, ToStrCase{14, "%.1f", 20, 0.25, "4.0:1"},
        ToStrCase{14, "%.1f", 20, 4, "1:4.0"}, ToStrCase{14, "%.1f", 20, 0, inf},
        ToStrCase{0, "%.3f", 2, 1.5, "1."}));

// One read row: the text, whether the read must succeed, and the native value expected if it does.
struct FromStrCase
{
    int type;
    const char* text;
    bool ok;
    double nat;
};

std::ostream& operator<< (std::ostream& os, const FromStrCase& c)
{
    return os << "type " << c.type << " \"" << c.text << "\"";
}

class StrToNat : public testing::TestWithParam<FromStrCase>
{
};

TEST_P (StrToNat, Reads)
{
    const auto& c = GetParam();
    const NumTextConv conv = make_conv (c.type, "%f");
    // A value no row expects, so the failure branch can see that it was left alone.
    double nat = 1234.5;
    const int ret = conv.conv_str_to_nat (c.text, nat);
    if (c.ok)
    {
        EXPECT_EQ (ret, 0);
        EXPECT_NEAR (nat, c.nat, 1e-9 * std::max (1.0, std::fabs (c.nat)));
    }
    else
    {
        EXPECT_EQ (ret, -1000);
        EXPECT_EQ (nat, 1234.5); // unchanged
    }
}

// Reads take the leading number and ignore trailing text (" -3e2 dB" gives -300) but reject inf
// and nan. Type 6 truncates on reading (4.7 gives 4) though it rounds on writing, and type 7 reads
// 3 as 2. Note names need a valid letter and an octave, and a fraction with a zero denominator
// fails. Type 13 reads a bare 4 as 4 and 0:0 as 1, while 1:0 fails. Type 14 reads a bare number as
// its inverse, so 0 fails.
INSTANTIATE_TEST_SUITE_P (
    Table, StrToNat,
    testing::Values (FromStrCase{0, "1.5", true, 1.5}, FromStrCase{0, "  -3e2 dB", true, -300},
                     FromStrCase{0, "abc", false, 0}, FromStrCase{0, "", false, 0},
                     FromStrCase{0, "inf", false, 0}, FromStrCase{0, "nan", false, 0},
                     FromStrCase{1, "50", true, 0.5}, FromStrCase{2, "12.5", true, 0.0125},
                     FromStrCase{4, "-6.020599913279624", true, 0.5},
                     FromStrCase{4,
                                 "-"
                                 "\xE2\x88\x9E",
                                 true, 0},
                     FromStrCase{4, "-oo", true, 0}, FromStrCase{6, "42", true, 42},
                     FromStrCase{6, "4.7", true, 4}, FromStrCase{6, "x", false, 0},
                     FromStrCase{6, "99999999999999999999999", false, 0},
                     FromStrCase{7, "3", true, 2}, FromStrCase{8, "C#4", true, 49},
                     FromStrCase{8, "C#4-05", true, 48.95}, FromStrCase{8, " A5+20", true, 69.2},
                     FromStrCase{8, " B-1", true, -1}, FromStrCase{8, "H4", false, 0},
                     FromStrCase{8, "A", false, 0},
                     FromStrCase{8, "A99999999999999999999", false, 0},
                     FromStrCase{11, " A5", true, 440}, FromStrCase{11, "oo", true, 0},
                     FromStrCase{12, "2 1/2", true, 2.5}, FromStrCase{12, "3/4", true, 0.75},
                     FromStrCase{12, "-2 1/2", true, -2.5}, FromStrCase{12, "-3/4", true, -0.75},
                     FromStrCase{12, "7", true, 7}, FromStrCase{12, "1/0", false, 0},
                     FromStrCase{12, "/", false, 0}, FromStrCase{13, "1:4.0", true, 0.25},
                     FromStrCase{13, "4.0:1", true, 4}, FromStrCase{13, "4", true, 4},
                     FromStrCase{13,
                                 "1:"
                                 "\xE2\x88\x9E",
                                 true, 0},
                     FromStrCase{13, "0", true, 0}, FromStrCase{13, "0:0", true, 1},
                     FromStrCase{13, "1:0", false, 0}, FromStrCase{13, "x:1", false, 0},
                     FromStrCase{14, "4.0:1", true, 0.25}, FromStrCase{14, "1:4.0", true, 4},
                     FromStrCase{14, "4", true, 0.25}, FromStrCase{14, "\xE2\x88\x9E", true, 0},
                     FromStrCase{14, "0", false, 0}));

TEST (NumTextConv, ClampsReadValuesToTheRange)
{
    // Read values are clamped to -2..3, and the read still returns 0.
    const NumTextConv conv = make_conv (0, "%f", -2, 3);
    double v = 0;
    EXPECT_EQ (conv.conv_str_to_nat ("17", v), 0);
    EXPECT_EQ (v, 3);
    EXPECT_EQ (conv.conv_str_to_nat ("-17", v), 0);
    EXPECT_EQ (v, -2);
}

TEST (NumTextConv, UnknownDisplayTypeChangesNothing)
{
    // Types 15 and -1 are ignored, so the scale 100 and the plain mode set by type 1 remain.
    NumTextConv conv = make_conv (1, "%f");
    conv.set_display_type (15);
    conv.set_display_type (-1);
    EXPECT_EQ (conv.get_scale(), 100);
    EXPECT_EQ (conv.get_mode(), NumTextConv::Mode_PLAIN);
}

TEST (NumTextConv, RatioTextsReadBackInTheirOwnMode)
{
    // Each ratio type must read back its own text exactly, for 0 and for values on both sides of
    // 1.
    for (int type : {13, 14})
    {
        const NumTextConv conv = make_conv (type, "%.1f", 0, 100);
        for (double v : {0.0, 0.25, 1.0, 4.0})
        {
            const std::string txt = conv.conv_nat_to_str (v, 32);
            double back = -1;
            ASSERT_EQ (conv.conv_str_to_nat (txt.c_str(), back), 0) << txt;
            EXPECT_DOUBLE_EQ (back, v) << type << " " << txt;
        }
    }
}

TEST (NumTextConv, NoteNamesReadBack)
{
    const NumTextConv conv = make_conv (8, "%.0f");
    // Notes below zero, 11, 127 and the fractional 69.25 must all read back within 1e-9.
    for (double note : {-13.0, -1.0, 0.0, 11.0, 60.0, 61.0, 69.25, 127.0})
    {
        const std::string txt = conv.conv_nat_to_str (note, 32);
        double back = -1000;
        ASSERT_EQ (conv.conv_str_to_nat (txt.c_str(), back), 0) << txt;
        EXPECT_NEAR (back, note, 1e-9) << txt;
    }
}

TEST (NumTextConv, ValuesNamesCannotShowArePrintedPlainly)
{
    const NumTextConv note = make_conv (8, "%.0f");
    // NaN has no note name and is written as plain text. A value too large for a fraction, 1e12,
    // is written as its digits.
    EXPECT_EQ (note.conv_nat_to_str (NAN, 32), "nan");
    const NumTextConv frac = make_conv (12, "%.0f");
    EXPECT_EQ (frac.conv_nat_to_str (1e12, 32), "1000000000000");
}

// A newline-separated list of variants, the length limit, and the text pick_variant must return.
struct VariantCase
{
    const char* list;
    int max_len;
    const char* expected;
};

class LabelVariant : public testing::TestWithParam<VariantCase>
{
};

TEST_P (LabelVariant, Picks)
{
    const auto& c = GetParam();
    EXPECT_EQ (mfx::pi::param::Tools::pick_variant (c.list, c.max_len), c.expected);
}

// The first variant that fits max_len wins. If none fits, the last one is cut to max_len ("GLvl"
// to "GLv"). A limit of 0 returns the whole list, and empty variants are skipped. In the last rows
// the limit counts characters, not bytes: a five-byte variant fits a limit of 3, and a cut to 2
// keeps a whole multi-byte sequence.
INSTANTIATE_TEST_SUITE_P (
    Table, LabelVariant,
    testing::Values (VariantCase{"Off\nOn", 2, "On"}, VariantCase{"Off\nOn", 3, "Off"},
                     VariantCase{"Global level\nGlob level\nGlob lvl\nGLvl", 9, "Glob lvl"},
                     VariantCase{"Global level\nGlob level\nGlob lvl\nGLvl", 3, "GLv"},
                     VariantCase{"Global level\nGlob level\nGlob lvl\nGLvl", 40, "Global level"},
                     VariantCase{"Global level\nGlob level\nGlob lvl\nGLvl", 0,
                                 "Global level\nGlob level\nGlob lvl\nGLvl"},
                     VariantCase{"\nAbc\n\nAb", 2, "Ab"}, VariantCase{"Abc\nXyz", 3, "Abc"},
                     VariantCase{"\xC3\xA9t\xC3\xA9\nete!", 3, "\xC3\xA9t\xC3\xA9"},
                     VariantCase{"\xC3\xA9t\xC3\xA9", 2, "\xC3\xA9t"}, VariantCase{"", 4, ""}));

TEST (TplEnumText, ReadsLabelsCaseInsensitivelyThenIndexes)
{
    // A label matches when the text, after leading spaces and ignoring case, starts with it ("
    // POSITIVE" gives Pos). Otherwise an integer is read as the index, and an out-of-range index
    // returns false yet is stored. Text that is neither a label nor an integer leaves the value
    // unchanged, and text ending in a cut-off byte sequence is rejected.
    const mfx::pi::param::TplEnum d ("Off\nPos\nNeg", "Polarity", "", 0, "%s");
    double v = -1;
    EXPECT_TRUE (d.conv_str_to_nat (v, "neg"));
    EXPECT_EQ (v, 2);
    EXPECT_TRUE (d.conv_str_to_nat (v, "  POSITIVE"));
    EXPECT_EQ (v, 1);
    EXPECT_TRUE (d.conv_str_to_nat (v, "1"));
    EXPECT_EQ (v, 1);
    EXPECT_FALSE (d.conv_str_to_nat (v, "5"));
    EXPECT_EQ (v, 5); // the rejected integer is stored
    v = -1;
    EXPECT_FALSE (d.conv_str_to_nat (v, "x"));
    EXPECT_EQ (v, -1);
    EXPECT_FALSE (d.conv_str_to_nat (v, "ne\xC3"));
    EXPECT_EQ (d.conv_nat_to_str (2, 0), "Neg");
    // 1.6 rounds to index 2, and its label is cut to the length 2.
    EXPECT_EQ (d.conv_nat_to_str (1.6, 2), "Ne");
    EXPECT_EQ (d.conv_nat_to_str (7, 0), "Neg"); // kept inside the list
    EXPECT_EQ (d.conv_nat_to_str (-3, 0), "Off");
}

TEST (TplPanText, WritesAndReads)
{
    // 0 and 0.004 both print as Mid. Other values print a side letter and the percentage in a
    // field of 3, and a length of 2 cuts the text.
    const mfx::pi::param::TplPan d ("Pan", 0);
    EXPECT_EQ (d.conv_nat_to_str (0, 0), "Mid");
    EXPECT_EQ (d.conv_nat_to_str (0.004, 0), "Mid");
    EXPECT_EQ (d.conv_nat_to_str (-0.5, 0), "L 50");
    EXPECT_EQ (d.conv_nat_to_str (1, 0), "R100");
    EXPECT_EQ (d.conv_nat_to_str (0.07, 0), "R  7");
    EXPECT_EQ (d.conv_nat_to_str (-0.5, 2), "L ");

    // Reading Mid ignores case and surrounding blanks. After a side letter the number is a
    // fraction, not a percent, so r0.3 gives 0.3 and L0.25 gives -0.25. A bare number is signed
    // and clamped, so 7 gives 1.
    double v = 5;
    EXPECT_TRUE (d.conv_str_to_nat (v, "  MiD \t"));
    EXPECT_EQ (v, 0);
    EXPECT_TRUE (d.conv_str_to_nat (v, "r0.3"));
    EXPECT_DOUBLE_EQ (v, 0.3);
    EXPECT_TRUE (d.conv_str_to_nat (v, "L0.25"));
    EXPECT_DOUBLE_EQ (v, -0.25);
    EXPECT_TRUE (d.conv_str_to_nat (v, "-0.5"));
    EXPECT_DOUBLE_EQ (v, -0.5);
    EXPECT_TRUE (d.conv_str_to_nat (v, "7"));
    EXPECT_DOUBLE_EQ (v, 1);
    v = 5;
    // Empty or blank text, a lone side letter, non-finite numbers after a letter and an explicit
    // plus sign all fail and leave v at 5.
    for (const char* bad : {"", "   ", "middle", "l", "rinf", "lnan", "+0.3", "x"})
    {
        EXPECT_FALSE (d.conv_str_to_nat (v, bad)) << bad;
        EXPECT_EQ (v, 5) << bad;
    }
}

} // namespace
} // namespace num_text_conv_test
