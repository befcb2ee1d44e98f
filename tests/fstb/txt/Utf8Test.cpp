/*
 * Table-driven tests for the fstb::txt UTF-8 helpers. They cover decoding one character (return
 * code, code point and length), classifying lead bytes, copying and appending that cut only on
 * sequence boundaries, case-insensitive search, and integer parsing with overflow. Each
 * parameterised suite pairs a case struct with a TEST_P that reads its fields, and the matching
 * INSTANTIATE call holds the expected values.
 */
#include "fstb/txt/Utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>

namespace utf8_test
{
namespace
{

using namespace fstb::txt;

// ret is the expected error code, 0 for success; cp is compared unless the lead is bad, and len
// only on success.
struct DecodeCase
{
    const char* bytes;
    int ret;
    int cp;
    int len;
};

class Utf8Decode : public testing::TestWithParam<DecodeCase>
{
};

TEST_P (Utf8Decode, Decodes)
{
    const auto& c = GetParam();
    int cp = -1;
    int len = -1;
    EXPECT_EQ (utf8_decode_char (cp, c.bytes, len), c.ret);
    // On a bad continuation the partial code point is still compared: C3 41 leaves 0x03, the
    // lead's payload bits.
    if (c.ret != Utf8Err_BAD_LEAD)
        EXPECT_EQ (cp, c.cp);
    if (c.ret == Utf8Err_OK)
        EXPECT_EQ (len, c.len);
    int cp2 = -1;
    // utf8_decode is expected to return the same code as utf8_decode_char for every case.
    EXPECT_EQ (utf8_decode (cp2, c.bytes), c.ret);
}

// C0 80 is an overlong two-byte NUL and F5 lies past the last valid lead F4, so both are bad
// leads. For E2 88 the terminating NUL is read as the third byte, which leaves cp = (0x2 << 6) |
// 0x08 = 0x88.
INSTANTIATE_TEST_SUITE_P (
    Table, Utf8Decode,
    testing::Values (DecodeCase{"A", 0, 0x41, 1}, DecodeCase{"\xC3\xA9", 0, 0xE9, 2},
                     DecodeCase{"\xE2\x88\x9E", 0, 0x221E, 3},
                     DecodeCase{"\xF0\x9F\x98\x80", 0, 0x1F600, 4},
                     DecodeCase{"\xC0\x80", Utf8Err_BAD_LEAD, 0, 0},
                     DecodeCase{"\x80", Utf8Err_BAD_LEAD, 0, 0},
                     DecodeCase{"\xF5\x80\x80\x80", Utf8Err_BAD_LEAD, 0, 0},
                     DecodeCase{"\xC3\x41", Utf8Err_BAD_CONT, 0x03, 0},
                     DecodeCase{"\xE2\x88", Utf8Err_BAD_CONT, 0x88, 0})); // NUL ends it

TEST (Utf8CharLen, ClassifiesLeads)
{
    int len = 0;
    // Each probe sits on a range edge: 0x7F is the last one-byte lead, 0xDF the last two-byte
    // lead, 0xE0 the first three-byte lead and 0xF4 the last four-byte lead; 0xC1 (overlong) and
    // 0xBF (continuation) are rejected.
    EXPECT_EQ (utf8_char_len (len, 0x7F), 0);
    EXPECT_EQ (len, 1);
    EXPECT_EQ (utf8_char_len (len, 0xDF), 0);
    EXPECT_EQ (len, 2);
    EXPECT_EQ (utf8_char_len (len, 0xE0), 0);
    EXPECT_EQ (len, 3);
    EXPECT_EQ (utf8_char_len (len, 0xF4), 0);
    EXPECT_EQ (len, 4);
    EXPECT_EQ (utf8_char_len (len, 0xC1), Utf8Err_BAD_LEAD);
    EXPECT_EQ (utf8_char_len (len, 0xBF), Utf8Err_BAD_LEAD);
}

struct CopyCase
{
    const char* src;
    // size is the whole destination capacity including the terminator, so size 3 with "abc" keeps
    // only "ab".
    std::size_t size;
    const char* expected;
};

class Utf8Strncpy : public testing::TestWithParam<CopyCase>
{
};

TEST_P (Utf8Strncpy, CutsOnSequenceBoundaries)
{
    const auto& c = GetParam();
    char buf[32];
    // Pre-filling with 'x' makes any byte written at or past buf[size] visible.
    std::memset (buf, 'x', sizeof (buf));
    utf8_strncpy (buf, c.src, c.size);
    EXPECT_STREQ (buf, c.expected);
    EXPECT_EQ (buf[c.size], 'x'); // nothing written past size
}

INSTANTIATE_TEST_SUITE_P (
    Table, Utf8Strncpy,
    testing::Values (CopyCase{"abc", 4, "abc"}, CopyCase{"abc", 3, "ab"}, CopyCase{"abc", 1, ""},
                     CopyCase{"-\xE2\x88\x9E", 5, "-\xE2\x88\x9E"},
                     CopyCase{"-\xE2\x88\x9E", 4, "-"}, // the 3-byte sign does not fit
                     CopyCase{"ab\x80z", 8, "ab"},      // stray continuation byte stops
                     CopyCase{"a\xC3", 8, "a"},         // sequence cut by the end
                     CopyCase{"\xC3\xA9t\xC3\xA9", 5, "\xC3\xA9t"}));

TEST (Utf8Strncpy, SizeZeroWritesNothing)
{
    char c = 'x';
    utf8_strncpy (&c, "abc", 0);
    EXPECT_EQ (c, 'x');
}

TEST (Utf8Strncat, AppendsWithinSize)
{
    char buf[8] = "ab";
    // size counts the whole buffer: after "ab", size 6 leaves room for three bytes plus the
    // terminator, so "cd" fits but the two-byte é does not.
    utf8_strncat (buf, "cd\xC3\xA9", 6);
    EXPECT_STREQ (buf, "abcd");
    // Four bytes are already used, so size 5 leaves room only for the terminator and nothing is
    // appended.
    utf8_strncat (buf, "zz", 5);
    EXPECT_STREQ (buf, "abcd");
    char full[4] = {'a', 'b', 'c', 'd'}; // not terminated within size: left alone
    utf8_strncat (full, "z", 4);
    EXPECT_EQ (full[3], 'd');
}

struct FindCase
{
    const char* text;
    const char* label;
    // pos is the expected match position; it is not compared when ret is Utf8Err_NOT_FOUND.
    int ret;
    int pos;
};

class Utf8FindCi : public testing::TestWithParam<FindCase>
{
};

TEST_P (Utf8FindCi, Finds)
{
    const auto& c = GetParam();
    // pos starts at -5 so the error cases show that they set it to -1.
    int pos = -5;
    EXPECT_EQ (utf8_find_ci (c.text, c.label, pos), c.ret);
    if (c.ret != Utf8Err_NOT_FOUND)
        EXPECT_EQ (pos, c.pos);
}

// An empty label matches at 0, even in empty text. A malformed byte in either the text or the
// label returns its decoding error with pos -1, and a label longer than the text is not found.
INSTANTIATE_TEST_SUITE_P (
    Table, Utf8FindCi,
    testing::Values (FindCase{"neg", "Neg", 0, 0}, FindCase{"a NEG b", "neg", 0, 2},
                     FindCase{"pos", "Neg", Utf8Err_NOT_FOUND, 0}, FindCase{"anything", "", 0, 0},
                     FindCase{"", "", 0, 0}, FindCase{"", "a", Utf8Err_NOT_FOUND, 0},
                     FindCase{"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", 0, 0}, // été / ÉTÉ
                     FindCase{"x\xCF\x89", "\xCE\xA9", 0, 1},                  // ω / Ω
                     FindCase{"ab\xC3", "b", Utf8Err_BAD_CONT, -1},
                     FindCase{"ab", "\x80", Utf8Err_BAD_LEAD, -1}, FindCase{"abab", "bab", 0, 1},
                     FindCase{"ab", "abc", Utf8Err_NOT_FOUND, 0}));

struct IntCase
{
    const char* text;
    bool ok;
    int64_t value;
};

class ConvToInt : public testing::TestWithParam<IntCase>
{
};

TEST_P (ConvToInt, Reads)
{
    const auto& c = GetParam();
    int64_t v = 12345;
    EXPECT_EQ (conv_to_int (c.text, v), c.ok) << c.text;
    // v is checked on success, and also on the failures whose expected value differs from the
    // 12345 seed: the overflow cases, which are expected to clamp to the int64 limit.
    if (c.ok || c.value != 12345)
        EXPECT_EQ (v, c.value) << c.text;
}

// Leading spaces, tab and a UTF-8 NBSP are skipped, a sign must be followed directly by a digit,
// and text after the digits is ignored.
INSTANTIATE_TEST_SUITE_P (
    Table, ConvToInt,
    testing::Values (IntCase{"1", true, 1}, IntCase{"  -42xyz", true, -42},
                     IntCase{"\t+7", true, 7}, IntCase{"\xC2\xA0 3", true, 3}, // NBSP
                     IntCase{"", false, 12345}, IntCase{"-", false, 12345},
                     IntCase{"x1", false, 12345}, IntCase{"- 1", false, 12345},
                     IntCase{"9223372036854775807", true, std::numeric_limits<int64_t>::max()},
                     IntCase{"-9223372036854775808", true, std::numeric_limits<int64_t>::min()},
                     IntCase{"9223372036854775808", false, std::numeric_limits<int64_t>::max()},
                     IntCase{"-9223372036854775809", false, std::numeric_limits<int64_t>::min()},
                     IntCase{"\x80 1", false, 12345}));

} // namespace
} // namespace utf8_test
