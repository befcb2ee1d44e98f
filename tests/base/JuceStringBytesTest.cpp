#include "Utf8ByteModel.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// JUCE's string and path operations over byte strings in every pattern (see Utf8ByteModel.h),
// each result held against the answer the byte model gives: the units a string reads as, their
// values, and which bytes make them. Every test walks the same strings, made from fixed seeds.
namespace juce_string_bytes_test
{
namespace
{
using Values = std::vector<uint32_t>;

const std::vector<std::string>& corpus()
{
    static const auto strings = []
    {
        utf8model::ByteStrings maker (0x5eed0001);
        std::vector<std::string> all;
        // Each pattern alone first: it is then the start and the end of the text, where steps
        // and searches stop.
        for (int i = 0; i < 300; ++i)
            all.push_back (maker.piece());
        for (int i = 0; i < 2000; ++i)
            all.push_back (maker.next());
        return all;
    }();
    return strings;
}

std::string hex (std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (auto c : bytes)
    {
        const auto b = static_cast<unsigned char> (c);
        if (! text.empty())
            text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0xf];
    }
    return text.empty() ? "(empty)" : text;
}

juce::String toJuce (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.c_str()));
}

std::string bytesOf (const juce::String& s)
{
    return s.toRawUTF8();
}

uint32_t valueOf (juce::juce_wchar c)
{
    return static_cast<uint32_t> (c);
}

/** A string of the corpus as the model reads it and as JUCE holds it. */
struct Read
{
    explicit Read (const std::string& bytes) : text (bytes) {}

    std::string_view text;
    std::vector<utf8model::Unit> units = utf8model::parse (text);
    Values values = utf8model::valuesOf (units);
    size_t n = units.size();
    juce::String s = toJuce (std::string (text));

    /** The bytes of the units from `first` up to `last`. */
    std::string range (size_t first, size_t last) const
    {
        return utf8model::unitRange (text, units, first, last);
    }
};

int failedParts()
{
    const auto* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int failed = 0;
    for (int i = 0; i < result->total_part_count(); ++i)
        failed += result->GetTestPartResult (i).failed() ? 1 : 0;
    return failed;
}

/** Calls `check (bytes, index)` for each string of the corpus, with its bytes in hex in the trace
    of what fails. One fault shows in many strings: after a few failing ones the rest are left. */
template <typename Check> void forEachString (Check&& check)
{
    constexpr int maxFailingStrings = 5;
    int failingStrings = 0;
    const auto& strings = corpus();

    for (size_t i = 0; i < strings.size(); ++i)
    {
        const auto before = failedParts();
        {
            SCOPED_TRACE ("string " + std::to_string (i) + ": " + hex (strings[i]));
            check (strings[i], i);
        }
        if (failedParts() > before && ++failingStrings == maxFailingStrings)
        {
            ADD_FAILURE() << "left the other strings after " << maxFailingStrings << " that failed";
            return;
        }
    }
}

/** Strings to look for in `bytes`: the separators, a run of its own units (found), a run of its
    bytes that may cut units (a continuation byte of a character is not that character), and a
    pattern of its own. Never empty. */
std::vector<std::string> needlesFor (const std::string& bytes, size_t index)
{
    std::vector<std::string> needles = {"/", ".", ":END", "x"};
    utf8model::ByteStrings maker (static_cast<uint32_t> (index) + 1);
    const auto units = utf8model::parse (bytes);

    if (! units.empty())
    {
        const auto first = maker.below (static_cast<uint32_t> (units.size()));
        needles.push_back (
            utf8model::unitRange (bytes, units, first, first + maker.between (1, 3)));
        const auto at = maker.below (static_cast<uint32_t> (bytes.size()));
        needles.push_back (bytes.substr (at, maker.between (1, 3)));
    }

    auto piece = maker.piece();
    if (! piece.empty())
        needles.push_back (piece);
    return needles;
}

bool sameUnit (uint32_t a, uint32_t b, bool ignoreCase)
{
    return a == b ||
           (ignoreCase &&
            juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (a)) ==
                juce::CharacterFunctions::toUpperCase (static_cast<juce::juce_wchar> (b)));
}

bool matchesAt (const Values& text, size_t at, const Values& needle, bool ignoreCase = false)
{
    if (at + needle.size() > text.size())
        return false;
    for (size_t i = 0; i < needle.size(); ++i)
        if (! sameUnit (text[at + i], needle[i], ignoreCase))
            return false;
    return true;
}

int firstIndexOf (const Values& text, const Values& needle, bool ignoreCase = false)
{
    for (size_t at = 0; at + needle.size() <= text.size(); ++at)
        if (matchesAt (text, at, needle, ignoreCase))
            return static_cast<int> (at);
    return -1;
}

int lastIndexOf (const Values& text, const Values& needle, bool ignoreCase = false)
{
    for (auto at = static_cast<int> (text.size()) - static_cast<int> (needle.size()); at >= 0; --at)
        if (matchesAt (text, static_cast<size_t> (at), needle, ignoreCase))
            return at;
    return -1;
}

bool contains (const Values& values, uint32_t value)
{
    return std::find (values.begin(), values.end(), value) != values.end();
}

/** The sign of a comparison of two texts unit by unit; a text that ends first is the lesser. */
int compareUnits (const Values& a, const Values& b)
{
    if (std::lexicographical_compare (a.begin(), a.end(), b.begin(), b.end()))
        return -1;
    return a == b ? 0 : 1;
}

int sign (int n)
{
    return (n > 0) - (n < 0);
}

/** The UTF-16 code units JUCE writes for a value: from U+10000 up a pair, whose first is
    D800 + (value - 0x10000) >> 10 cut to 16 bits. */
std::vector<uint16_t> utf16Of (uint32_t value)
{
    if (value < 0x10000)
        return {(uint16_t)value};
    return {(uint16_t)(0xd800 + ((value - 0x10000) >> 10)),
            (uint16_t)(0xdc00 + ((value - 0x10000) & 0x3ff))};
}

/** The values JUCE's UTF-16 reader makes of code units: any D800-DFFF followed by DC00 or more is
    taken as a pair. */
Values readUtf16 (const std::vector<uint16_t>& codes)
{
    Values values;
    for (size_t i = 0; i < codes.size(); ++i)
    {
        uint32_t v = codes[i];
        if (v >= 0xd800 && v <= 0xdfff && i + 1 < codes.size() && codes[i + 1] >= 0xdc00)
            v = 0x10000 + (((v - 0xd800) << 10) | (codes[++i] - 0xdc00u));
        values.push_back (v);
    }
    return values;
}

/** Copies a string into buffers of each size from one char up to what it needs, with guard bytes
    after each: `units` holds each of its units as the encoding writes it, `copy (buffer, bytes)`
    makes the copy. */
template <typename Char, typename Copy>
void checkCopies (const std::vector<std::vector<Char>>& units, Copy&& copy)
{
    constexpr char guard = 0x5a;
    constexpr size_t guardChars = 8;

    std::vector<Char> all;
    for (const auto& unit : units)
        all.insert (all.end(), unit.begin(), unit.end());
    EXPECT_EQ (copy (nullptr, 0), (all.size() + 1) * sizeof (Char));

    for (size_t chars = 1; chars <= all.size() + 1; ++chars)
    {
        SCOPED_TRACE ("a buffer of " + std::to_string (chars * sizeof (Char)) + " bytes");
        std::vector<Char> buffer (chars + guardChars);
        auto* first = reinterpret_cast<char*> (buffer.data());
        auto* end = reinterpret_cast<char*> (buffer.data() + buffer.size());
        std::fill (first, end, guard);

        size_t fits = 0;
        for (const auto& unit : units)
        {
            if (fits + unit.size() > chars - 1)
                break;
            fits += unit.size();
        }

        EXPECT_EQ (copy (buffer.data(), chars * sizeof (Char)), (fits + 1) * sizeof (Char));
        EXPECT_TRUE (std::equal (all.begin(), all.begin() + (ptrdiff_t)fits, buffer.begin()));
        EXPECT_EQ (buffer[fits], Char{});
        EXPECT_TRUE (std::all_of (reinterpret_cast<char*> (buffer.data() + fits + 1), end,
                                  [] (char b) { return b == guard; }))
            << "bytes after the null changed";
    }
}
} // namespace

// Stepping forward and back, reading, counting and writing a unit all take the same bytes: those
// of the model's unit. A step back from the end visits every unit's start in turn and stops at the
// text's start.
TEST (JuceStringBytes, StepsReadsAndCountsTakeTheModelsUnits)
{
    forEachString (
        [] (const std::string& bytes, size_t)
        {
            const auto units = utf8model::parse (bytes);
            const auto s = toJuce (bytes);
            ASSERT_EQ (bytesOf (s), bytes);
            const auto* start = s.toRawUTF8();

            auto stepped = s.getCharPointer();
            auto read = s.getCharPointer();
            for (const auto& unit : units)
            {
                SCOPED_TRACE ("unit at byte " + std::to_string (unit.offset));
                ASSERT_EQ (stepped.getAddress(), start + unit.offset);
                EXPECT_EQ (valueOf (*stepped), unit.value);
                ++stepped;
                EXPECT_EQ (valueOf (read.getAndAdvance()), unit.value);
                ASSERT_EQ (read.getAddress(), start + unit.offset + unit.size);
                ASSERT_EQ (stepped.getAddress(), read.getAddress());

                const auto c = static_cast<juce::juce_wchar> (unit.value);
                EXPECT_EQ (juce::CharPointer_UTF8::getBytesRequiredFor (c), unit.size);
                char written[8] = {};
                juce::CharPointer_UTF8 writer (written);
                writer.write (c);
                EXPECT_EQ (std::string (written, writer.getAddress()),
                           bytes.substr (unit.offset, unit.size));
            }
            EXPECT_TRUE (stepped.isEmpty());

            EXPECT_EQ (s.length(), static_cast<int> (units.size()));
            EXPECT_EQ (juce::CharPointer_UTF8::getBytesRequiredFor (s.getCharPointer()),
                       bytes.size());
            EXPECT_EQ (s.getNumBytesAsUTF8(), bytes.size());
            for (size_t i = 0; i < units.size(); ++i)
                EXPECT_EQ (valueOf (s[static_cast<int> (i)]), units[i].value) << "unit " << i;

            auto back = s.getCharPointer().findTerminatingNull();
            for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
            {
                --back;
                ASSERT_EQ (back.getAddress() - start, static_cast<ptrdiff_t> (unit->offset));
            }
        });
}

// A text need not start a block of memory of its own: a StringRef or a character pointer may name
// bytes that follow others. A step back from the end of the text's first unit lands on its start
// when what lies before it is no lead byte, and a string that ends in the text is found to end in
// it. A step back cannot know where a text starts: it looks as far back as a character reaches,
// and a lead byte there that takes the continuation bytes at the text's start as its own is taken
// for their start. A juce::String's own text follows the zero bytes of its byte count, so every
// step back through a juce::String stays inside it.
TEST (JuceStringBytes, AStepBackStopsAtTheStartOfTheText)
{
    // What lies before the text: a null as before a juce::String's own text or after another
    // text, a letter, and a lead byte whose continuation bytes are all there, so that it takes
    // none of the text's.
    static const std::string before[] = {std::string (1, '\0'), "a", "\xc3\xa9",
                                         "\xf1\x80\x80\x80"};

    forEachString (
        [] (const std::string& bytes, size_t)
        {
            const auto units = utf8model::parse (bytes);
            if (units.empty())
                return;

            for (const auto& b : before)
            {
                SCOPED_TRACE ("after " + hex (b));
                const auto memory = b + bytes;
                const auto* text = memory.c_str() + b.size();

                auto back = juce::CharPointer_UTF8 (text).findTerminatingNull();
                for (auto unit = units.rbegin(); unit != units.rend(); ++unit)
                {
                    --back;
                    if (back.getAddress() - text != static_cast<ptrdiff_t> (unit->offset))
                    {
                        ADD_FAILURE() << "a step back to the unit at byte " << unit->offset
                                      << " landed at byte " << back.getAddress() - text;
                        break;
                    }
                }
                EXPECT_TRUE (toJuce ("q" + bytes).endsWith (juce::StringRef (text)));
            }
        });
}

// Every way to build a string from UTF-8 keeps exactly the bytes of the units it is given.
TEST (JuceStringBytes, StringsAreBuiltOfTheUnitsTheyAreGiven)
{
    forEachString (
        [] (const std::string& bytes, size_t index)
        {
            const auto units = utf8model::parse (bytes);
            const auto* raw = bytes.c_str();
            const auto n = units.size();
            const auto at = [&] (size_t unit) {
                return juce::CharPointer_UTF8 (raw +
                                               (unit < n ? units[unit].offset : bytes.size()));
            };

            EXPECT_EQ (bytesOf (juce::String (juce::CharPointer_UTF8 (raw))), bytes);
            EXPECT_EQ (bytesOf (juce::String::fromUTF8 (raw)), bytes);
            EXPECT_EQ (bytesOf (juce::String::fromUTF8 (raw, -1)), bytes);

            for (size_t count = 0; count <= n + 1; ++count)
                EXPECT_EQ (bytesOf (juce::String (juce::CharPointer_UTF8 (raw), count)),
                           utf8model::unitRange (bytes, units, 0, count))
                    << count << " characters";

            utf8model::ByteStrings pick (static_cast<uint32_t> (index));
            for (size_t first = 0; first <= n; ++first)
            {
                const auto last = first + pick.below (static_cast<uint32_t> (n - first + 1));
                EXPECT_EQ (bytesOf (juce::String (at (first), at (last))),
                           utf8model::unitRange (bytes, units, first, last))
                    << "units " << first << " to " << last;
                EXPECT_EQ (bytesOf (juce::String (at (first), at (n))),
                           utf8model::unitRange (bytes, units, first, n))
                    << "units from " << first;
            }

            // A buffer handed over with its size (a fixed-size field, a block read from a file)
            // holds those bytes only, whether or not the size ends a unit: the bytes after it are
            // neither read nor kept. Each size is a block of its own, so that a read past it is a
            // read past the block. (A debug build's check of the bytes is noisy, hence few sizes.)
            std::vector<size_t> sizes = {bytes.size()};
            if (! bytes.empty())
                for (int i = 0; i < 2; ++i)
                    sizes.push_back (pick.between (1, (uint32_t)bytes.size()));
            for (const auto size : sizes)
            {
                const std::vector<char> block (bytes.begin(), bytes.begin() + (ptrdiff_t)size);
                EXPECT_EQ (bytesOf (juce::String::fromUTF8 (block.data(), (int)size)),
                           bytes.substr (0, size))
                    << size << " bytes";
            }
        });
}

// Cuts by character counts and checks of the ends count the model's units.
TEST (JuceStringBytes, CutsAndEndsCountUnits)
{
    forEachString (
        [] (const std::string& bytes, size_t index)
        {
            const auto units = utf8model::parse (bytes);
            const auto values = utf8model::valuesOf (units);
            const auto n = static_cast<int> (units.size());
            const auto s = toJuce (bytes);
            const auto range = [&] (int first, int last)
            {
                return utf8model::unitRange (bytes, units, (size_t)std::max (0, first),
                                             (size_t)std::max (0, last));
            };

            utf8model::ByteStrings pick (static_cast<uint32_t> (index));
            for (int first = 0; first <= n + 1; ++first)
            {
                const auto last = first + (int)pick.below ((uint32_t)std::max (1, n - first + 2));
                EXPECT_EQ (bytesOf (s.substring (first, last)), range (first, last))
                    << "substring (" << first << ", " << last << ")";
                EXPECT_EQ (bytesOf (s.substring (first)), range (first, n))
                    << "substring (" << first << ")";
                EXPECT_EQ (bytesOf (s.dropLastCharacters (first)), range (0, n - first))
                    << "dropLastCharacters (" << first << ")";
                EXPECT_EQ (bytesOf (s.getLastCharacters (first)), range (n - first, n))
                    << "getLastCharacters (" << first << ")";
                EXPECT_TRUE (s.startsWith (toJuce (range (0, first))));
                EXPECT_TRUE (s.endsWith (toJuce (range (n - first, n))));
            }
            EXPECT_EQ (valueOf (s.getLastCharacter()), values.empty() ? 0 : values.back());

            for (const auto& needle : needlesFor (bytes, index))
            {
                SCOPED_TRACE ("needle " + hex (needle));
                const auto wanted = utf8model::valuesOf (needle);
                const auto startsWith = values.size() >= wanted.size() &&
                                        std::equal (wanted.begin(), wanted.end(), values.begin());
                const auto endsWith = values.size() >= wanted.size() &&
                                      std::equal (wanted.rbegin(), wanted.rend(), values.rbegin());
                EXPECT_EQ (s.startsWith (toJuce (needle)), startsWith);
                EXPECT_EQ (s.endsWith (toJuce (needle)), endsWith);
            }
        });
}

// Appending puts the bytes of whole units after the string's bytes; the result reads as its
// bytes do (a lead byte at the end of one string takes the continuation bytes that start
// the next).
TEST (JuceStringBytes, AppendingKeepsBothStringsBytes)
{
    const auto& strings = corpus();
    forEachString (
        [&] (const std::string& bytes, size_t index)
        {
            const auto& other = strings[(index + 1) % strings.size()];
            const auto otherUnits = utf8model::parse (other);
            const auto s = toJuce (bytes);
            const auto expectAppended = [] (const juce::String& result, const std::string& wanted)
            {
                EXPECT_EQ (bytesOf (result), wanted);
                EXPECT_EQ (result.length(), (int)utf8model::parse (wanted).size());
            };
            SCOPED_TRACE ("appending " + hex (other));

            for (size_t count = 0; count <= otherUnits.size() + 1; ++count)
            {
                SCOPED_TRACE (std::to_string (count) + " characters");
                auto appended = s;
                appended.append (toJuce (other), count);
                expectAppended (appended,
                                bytes + utf8model::unitRange (other, otherUnits, 0, count));
            }

            auto appended = s;
            appended += toJuce (other);
            expectAppended (appended, bytes + other);
            expectAppended (s + toJuce (other), bytes + other);

            for (const auto& unit : otherUnits)
            {
                auto withCharacter = s;
                withCharacter += static_cast<juce::juce_wchar> (unit.value);
                expectAppended (withCharacter, bytes + other.substr (unit.offset, unit.size));
            }
        });
}

// JUCE's own writers write a value as the model writes it, whatever the value, and the
// bytes read back as the model reads them.
TEST (JuceStringBytes, JucesWritersWriteTheModelsBytes)
{
    std::vector<uint32_t> values = {
        0x7f,     0x80,     0x7ff,    0x800,    0xd800,   0xdbff,    0xdc00,     0xdfff,
        0xfffd,   0xffff,   0x10000,  0x10ffff, 0x110000, 0x1fff7f,  0x1fff80,   0x1fffff,
        0x200000, 0x20ffff, 0x3fffff, 0x400000, 0x7ffff0, 0x1000000, 0x7fffffff, 0xffffffff};
    utf8model::ByteStrings pick (0x5eed0002);
    for (int i = 0; i < 3000; ++i)
        values.push_back (pick.between (1, 0xffffffffu >> (8 * pick.below (4))));

    for (auto value : values)
    {
        SCOPED_TRACE ("value " + juce::String::toHexString ((juce::int64)value).toStdString());
        const auto c = static_cast<juce::juce_wchar> (value);
        const auto wanted = utf8model::write (value);

        EXPECT_EQ (bytesOf (juce::String::charToString (c)), wanted);
        juce::String appended ("a");
        appended += c;
        EXPECT_EQ (bytesOf (appended), "a" + wanted);
        const juce::juce_wchar utf32[] = {c, c, 0};
        const auto fromUtf32 = juce::String (juce::CharPointer_UTF32 (utf32));
        EXPECT_EQ (bytesOf (fromUtf32), wanted + wanted);

        const auto units = utf8model::parse (wanted + wanted);
        ASSERT_EQ (fromUtf32.length(), (int)units.size());
        for (size_t i = 0; i < units.size(); ++i)
            EXPECT_EQ (valueOf (fromUtf32[(int)i]), units[i].value) << "unit " << i;
    }
}

// Searches find runs of units, not of bytes: a continuation byte inside a character is no
// match for that byte alone.
TEST (JuceStringBytes, SearchesFindRunsOfUnits)
{
    forEachString (
        [] (const std::string& bytes, size_t index)
        {
            const Read read (bytes);
            const auto& [text, units, values, n, s] = read;
            const auto range = [&] (int first, int last)
            { return read.range ((size_t)first, (size_t)last); };

            for (const auto& needle : needlesFor (bytes, index))
            {
                SCOPED_TRACE ("needle " + hex (needle));
                const auto wanted = utf8model::valuesOf (needle);
                const auto sub = toJuce (needle);
                const auto len = (int)wanted.size();

                EXPECT_EQ (s.indexOf (sub), firstIndexOf (values, wanted));
                EXPECT_EQ (s.lastIndexOf (sub), lastIndexOf (values, wanted));
                EXPECT_EQ (s.indexOfIgnoreCase (sub), firstIndexOf (values, wanted, true));
                EXPECT_EQ (s.lastIndexOfIgnoreCase (sub), lastIndexOf (values, wanted, true));
                EXPECT_EQ (s.contains (sub), firstIndexOf (values, wanted) >= 0);

                int lastOfAny = -1;
                for (size_t i = 0; i < n; ++i)
                    if (contains (wanted, values[i]))
                        lastOfAny = (int)i;
                EXPECT_EQ (s.lastIndexOfAnyOf (sub), lastOfAny);

                const auto c = wanted.front();
                EXPECT_EQ (s.indexOfChar ((juce::juce_wchar)c), firstIndexOf (values, {c}));
                EXPECT_EQ (s.lastIndexOfChar ((juce::juce_wchar)c), lastIndexOf (values, {c}));

                for (const bool ignoreCase : {false, true})
                {
                    const auto first = firstIndexOf (values, wanted, ignoreCase);
                    const auto last = lastIndexOf (values, wanted, ignoreCase);
                    for (const bool include : {false, true})
                    {
                        SCOPED_TRACE (std::string (include ? "including" : "without") +
                                      (ignoreCase ? ", ignoring case" : ""));
                        EXPECT_EQ (bytesOf (s.upToFirstOccurrenceOf (sub, include, ignoreCase)),
                                   first < 0 ? bytes : range (0, first + (include ? len : 0)));
                        EXPECT_EQ (bytesOf (s.fromFirstOccurrenceOf (sub, include, ignoreCase)),
                                   first < 0 ? "" : range (include ? first : first + len, (int)n));
                        EXPECT_EQ (bytesOf (s.upToLastOccurrenceOf (sub, include, ignoreCase)),
                                   last < 0 ? bytes : range (0, last + (include ? len : 0)));
                        EXPECT_EQ (bytesOf (s.fromLastOccurrenceOf (sub, include, ignoreCase)),
                                   last < 0 ? bytes : range (include ? last : last + len, (int)n));
                    }
                }

                // Every match in the string as it is, left to right, gives way to the
                // replacement, and the rest keeps its bytes, whatever the result then reads
                // as: taking a needle out may join a lead byte before it and continuation
                // bytes after it into one unit, and a match made across such a join is no
                // match of the string as it was.
                for (const std::string replacement : {":END", "/", ""})
                {
                    std::string replaced;
                    for (size_t i = 0; i < n;)
                    {
                        if (matchesAt (values, i, wanted))
                        {
                            replaced += replacement;
                            i += wanted.size();
                        }
                        else
                        {
                            replaced += range ((int)i, (int)i + 1);
                            ++i;
                        }
                    }
                    EXPECT_EQ (bytesOf (s.replace (sub, toJuce (replacement))), replaced)
                        << "replaced by \"" << replacement << "\"";
                }
            }
        });
}

// Trims take whole units off the ends: those JUCE takes for whitespace, or those of the
// given set.
TEST (JuceStringBytes, TrimsTakeWholeUnitsOffTheEnds)
{
    forEachString (
        [] (const std::string& bytes, size_t index)
        {
            const Read read (bytes);
            const auto& [text, units, values, n, s] = read;
            const auto range = [&] (size_t first, size_t last) { return read.range (first, last); };

            // The units at the start and at the end that `take` takes.
            const auto trimmed = [&] (auto take)
            {
                size_t lead = 0;
                while (lead < n && take (values[lead]))
                    ++lead;
                size_t trail = 0;
                while (trail < n && take (values[n - 1 - trail]))
                    ++trail;
                return std::pair<size_t, size_t> (lead, trail);
            };

            const auto [lead, trail] =
                trimmed ([] (uint32_t v)
                         { return juce::CharacterFunctions::isWhitespace ((juce::juce_wchar)v); });
            EXPECT_EQ (bytesOf (s.trimStart()), range (lead, n));
            EXPECT_EQ (bytesOf (s.trimEnd()), range (0, n - trail));
            EXPECT_EQ (bytesOf (s.trim()), lead == n ? "" : range (lead, n - trail));

            utf8model::ByteStrings pick (static_cast<uint32_t> (index));
            std::vector<std::string> sets = {" \t", "x/.", pick.piece()};
            if (n > 0)
                sets.push_back (range (0, 1) + range (n - 1, n));
            for (const auto& set : sets)
            {
                SCOPED_TRACE ("characters " + hex (set));
                const auto setValues = utf8model::valuesOf (set);
                const auto [first, last] =
                    trimmed ([&] (uint32_t v) { return contains (setValues, v); });
                EXPECT_EQ (bytesOf (s.trimCharactersAtStart (toJuce (set))), range (first, n));
                EXPECT_EQ (bytesOf (s.trimCharactersAtEnd (toJuce (set))), range (0, n - last));
            }
        });
}

// Two strings compare as their units' values do, a string that ends first being the lesser;
// two strings of different bytes are never equal.
TEST (JuceStringBytes, ComparisonsFollowTheUnitsValues)
{
    const auto& strings = corpus();
    forEachString (
        [&] (const std::string& bytes, size_t index)
        {
            utf8model::ByteStrings pick (static_cast<uint32_t> (index));
            std::vector<std::string> others = {strings[(index + 1) % strings.size()], bytes,
                                               bytes + static_cast<char> (pick.between (1, 255))};
            if (! bytes.empty())
            {
                auto changed = bytes;
                auto& b = changed[pick.below ((uint32_t)bytes.size())];
                b = static_cast<char> (((unsigned char)b + pick.between (1, 253)) % 255 + 1);
                others.push_back (changed);
                others.push_back (bytes.substr (0, bytes.size() - 1));
            }

            const auto s = toJuce (bytes);
            const auto values = utf8model::valuesOf (bytes);
            for (const auto& other : others)
            {
                SCOPED_TRACE ("against " + hex (other));
                const auto o = toJuce (other);
                const auto wanted = compareUnits (values, utf8model::valuesOf (other));
                EXPECT_EQ (sign (s.compare (o)), wanted);
                EXPECT_EQ (sign (o.compare (s)), -wanted);
                EXPECT_EQ (s == o, bytes == other);
                EXPECT_EQ (s != o, bytes != other);
                EXPECT_EQ (s < o, wanted < 0);
            }
        });
}

// UTF-32 holds each unit's value and gives the same bytes back. UTF-16 holds a value from
// U+10000 up as a pair, the first of which JUCE writes as D800 + (value - 0x10000) >> 10
// cut to 16 bits; its reader takes any D800-DFFF followed by DC00 or more as such a pair.
// So values up to 0x20FFFF (all of Unicode and the byte values among them) come back, and
// values above do not; and a surrogate half followed by a unit written from DC00 up (a low
// half, a value from 0x110000 up) comes back as one value made of both. Every text of only
// characters and byte values comes back with the same bytes.
TEST (JuceStringBytes, Utf16And32HoldTheUnits)
{
    forEachString (
        [&] (const std::string& bytes, size_t)
        {
            const auto values = utf8model::valuesOf (bytes);
            const auto s = toJuce (bytes);

            const auto utf32 = s.toUTF32();
            EXPECT_EQ (Values (utf32.getAddress(), utf32.getAddress() + utf32.length()), values);
            EXPECT_EQ (bytesOf (juce::String (utf32)), bytes);

            std::vector<uint16_t> codes;
            for (auto v : values)
            {
                const auto unit = utf16Of (v);
                codes.insert (codes.end(), unit.begin(), unit.end());
            }
            const auto utf16 = s.toUTF16();
            const auto* code = reinterpret_cast<const uint16_t*> (utf16.getAddress());
            const auto* codeEnd =
                reinterpret_cast<const uint16_t*> (utf16.findTerminatingNull().getAddress());
            EXPECT_EQ (std::vector<uint16_t> (code, codeEnd), codes);
            const auto back = bytesOf (juce::String (utf16));
            EXPECT_EQ (back, utf8model::write (readUtf16 (codes)));

            const auto onlyCharacters =
                std::all_of (values.begin(), values.end(),
                             [] (uint32_t v) {
                                 return (v <= 0x10ffff && (v < 0xd800 || v > 0xdfff)) ||
                                        utf8model::isByteValue (v);
                             });
            if (onlyCharacters)
                EXPECT_EQ (back, bytes);
        });
}

// Copies into a buffer of a given size hold the whole units that fit and a null, write
// nothing after them, and say how many bytes they wrote; a buffer of the size asked for
// takes all.
TEST (JuceStringBytes, CopiesHoldTheUnitsThatFit)
{
    forEachString (
        [&] (const std::string& bytes, size_t)
        {
            const auto values = utf8model::valuesOf (bytes);
            const auto s = toJuce (bytes);

            std::vector<std::vector<char>> utf8;
            std::vector<std::vector<juce::CharPointer_UTF16::CharType>> utf16;
            std::vector<std::vector<juce::juce_wchar>> utf32;
            for (auto v : values)
            {
                const auto written = utf8model::write (v);
                utf8.emplace_back (written.begin(), written.end());
                const auto codes = utf16Of (v);
                utf16.emplace_back (codes.begin(), codes.end());
                utf32.push_back ({(juce::juce_wchar)v});
            }

            {
                SCOPED_TRACE ("UTF-8");
                checkCopies (utf8, [&] (char* buffer, size_t size)
                             { return s.copyToUTF8 (buffer, size); });
            }
            {
                SCOPED_TRACE ("UTF-16");
                checkCopies (utf16, [&] (juce::CharPointer_UTF16::CharType* buffer, size_t size)
                             { return s.copyToUTF16 (buffer, size); });
            }
            {
                SCOPED_TRACE ("UTF-32");
                checkCopies (utf32, [&] (juce::juce_wchar* buffer, size_t size)
                             { return s.copyToUTF32 (buffer, size); });
            }
        });
}

// A path as juce::File takes it: separators in a row are one, a separator at the end goes,
// and the name, its extension and the folder split at the last separator and the last dot,
// whatever bytes stand around them. Names hold no "." or ".." of their own, which the path
// resolves.
TEST (JuceStringBytes, FileNamesSplitAtSeparatorsAndDots)
{
    const auto& strings = corpus();
    const auto nameOf = [] (const std::string& bytes)
    {
        std::string name;
        size_t start = 0;
        for (;;)
        {
            const auto slash = std::min (bytes.find ('/', start), bytes.size());
            auto part = bytes.substr (start, slash - start);
            if (part == "." || part == "..")
                part += "x";
            name += part;
            if (slash == bytes.size())
                return name;
            name += '/';
            start = slash + 1;
        }
    };
    const auto normalised = [] (const std::string& path)
    {
        std::string result;
        for (auto c : path)
            if (c != '/' || result.empty() || result.back() != '/')
                result += c;
        if (result.size() > 1 && result.back() == '/')
            result.pop_back();
        return result;
    };

    forEachString (
        [&] (const std::string& bytes, size_t index)
        {
            const auto path = normalised ("/quellar/" + nameOf (bytes));
            const juce::File file (toJuce ("/quellar/" + nameOf (bytes)));
            EXPECT_EQ (bytesOf (file.getFullPathName()), path);

            const auto slash = path.rfind ('/');
            const auto name = path.substr (slash + 1);
            const auto dot = name.rfind ('.');
            EXPECT_EQ (bytesOf (file.getFileName()), name);
            EXPECT_EQ (bytesOf (file.getFileExtension()),
                       dot == std::string::npos ? "" : name.substr (dot));
            EXPECT_EQ (bytesOf (file.getFileNameWithoutExtension()),
                       dot == std::string::npos || dot == 0 ? name : name.substr (0, dot));
            EXPECT_EQ (bytesOf (file.getParentDirectory().getFullPathName()),
                       slash == 0 ? "/" : path.substr (0, slash));

            const juce::File withSlash (toJuce ("/quellar/" + nameOf (bytes) + "/"));
            EXPECT_EQ (bytesOf (withSlash.getFullPathName()), path);
            EXPECT_TRUE (withSlash == file);

            const auto child = "n" + nameOf (bytes);
            EXPECT_EQ (
                bytesOf (juce::File ("/quellar").getChildFile (toJuce (child)).getFullPathName()),
                normalised ("/quellar/" + child));

            const auto& other = strings[(index + 1) % strings.size()];
            const auto otherPath = normalised ("/quellar/" + nameOf (other));
            const juce::File otherFile (toJuce ("/quellar/" + nameOf (other)));
            EXPECT_EQ (file == otherFile, path == otherPath) << "against " << hex (other);
            EXPECT_EQ (file != otherFile, path != otherPath) << "against " << hex (other);
        });
}
} // namespace juce_string_bytes_test
