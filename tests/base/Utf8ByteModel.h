#pragma once

// How JUCE's UTF-8 strings are to read any bytes, written in plain C++ over the bytes and without
// JUCE, so that the string tests hold JUCE's own reading, writing and stepping against something
// that does not share its code; and random byte strings in every pattern a file name in another
// encoding, a host's code page or JUCE's own writers can hand over.
//
// A byte string reads from its start as a run of units up to its first null byte:
// - a byte below 0x80 is a unit of its own, valued as the byte;
// - a lead byte (C0 to FF) announces 1 (C0-DF), 2 (E0-EF) or 3 (F0-FF) continuation bytes; when
//   they are all there, their value (the lead byte's low bits, then six bits from each) is not
//   overlong and not one of the byte values below, the lead and they are one unit of that value;
// - every other byte, a continuation byte (80-BF) that no lead claims or a lead byte that makes no
//   unit, is a unit of one byte, valued byteValueBase + the byte.
// A value is written as the one byte when it is a byte value, otherwise as JUCE always wrote it
// (1 to 4 bytes; from 0x400000 up the lead byte keeps the low 8 bits of 0xF0 | value >> 18).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace utf8model
{
constexpr uint32_t byteValueBase = 0x1fff00;

struct Unit
{
    size_t offset;
    size_t size;
    uint32_t value;
};

inline bool isContinuation (char byte)
{
    return (static_cast<unsigned char> (byte) & 0xc0) == 0x80;
}

inline bool isByteValue (uint32_t value)
{
    return value >= byteValueBase + 0x80 && value <= byteValueBase + 0xff;
}

/** The units of `bytes` up to its first null byte or its end. */
inline std::vector<Unit> parse (std::string_view bytes)
{
    static constexpr uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    std::vector<Unit> units;

    for (size_t i = 0; i < bytes.size() && bytes[i] != 0;)
    {
        const auto lead = static_cast<unsigned char> (bytes[i]);
        Unit unit{i, 1, lead};

        if (lead >= 0x80)
        {
            unit.value = byteValueBase + lead;

            if (lead >= 0xc0)
            {
                const size_t announced = lead < 0xe0 ? 1 : (lead < 0xf0 ? 2 : 3);
                uint32_t value = lead & (0x7fu >> announced);
                size_t taken = 0;

                while (taken < announced && i + taken + 1 < bytes.size() &&
                       isContinuation (bytes[i + taken + 1]))
                {
                    value =
                        (value << 6) | (static_cast<unsigned char> (bytes[i + taken + 1]) & 0x3f);
                    ++taken;
                }

                if (taken == announced && value >= smallest[announced] && ! isByteValue (value))
                    unit = {i, announced + 1, value};
            }
        }

        units.push_back (unit);
        i += unit.size;
    }

    return units;
}

inline std::vector<uint32_t> valuesOf (const std::vector<Unit>& units)
{
    std::vector<uint32_t> values;
    values.reserve (units.size());
    for (const auto& unit : units)
        values.push_back (unit.value);
    return values;
}

inline std::vector<uint32_t> valuesOf (std::string_view bytes)
{
    return valuesOf (parse (bytes));
}

/** The bytes a value is written as. */
inline std::string write (uint32_t value)
{
    const auto byte = [] (uint32_t b) { return static_cast<char> (b & 0xff); };
    const auto continuation = [&] (int shift) { return byte (0x80 | ((value >> shift) & 0x3f)); };

    if (isByteValue (value))
        return std::string (1, byte (value - byteValueBase));
    if (value < 0x80)
        return std::string (1, byte (value));
    if (value < 0x800)
        return {byte (0xc0 | (value >> 6)), continuation (0)};
    if (value < 0x10000)
        return {byte (0xe0 | (value >> 12)), continuation (6), continuation (0)};
    return {byte (0xf0 | (value >> 18)), continuation (12), continuation (6), continuation (0)};
}

inline std::string write (const std::vector<uint32_t>& values)
{
    std::string bytes;
    for (auto value : values)
        bytes += write (value);
    return bytes;
}

/** The bytes of `bytes` from its unit `first` up to its unit `last` (exclusive), both clamped to
    the number of units: a cut at unit boundaries reads as the same units. */
inline std::string unitRange (std::string_view bytes, const std::vector<Unit>& units, size_t first,
                              size_t last)
{
    const auto offset = [&] (size_t index)
    { return index < units.size() ? units[index].offset : bytes.size(); };
    first = std::min (first, units.size());
    last = std::max (first, std::min (last, units.size()));
    return std::string (bytes.substr (offset (first), offset (last) - offset (first)));
}

/** Random byte strings in the patterns that make and break units. The generator's raw output is
    the same on every platform, where the standard distributions are not, so a seed names the same
    strings everywhere. */
class ByteStrings
{
public:
    explicit ByteStrings (uint32_t seed) : rng (seed) {}

    /** A number in [0, n). */
    uint32_t below (uint32_t n) { return rng() % n; }

    /** A number in [from, to]. */
    uint32_t between (uint32_t from, uint32_t to) { return from + below (to - from + 1); }

    /** A string of up to `maxPieces` pieces. */
    std::string next (int maxPieces = 10)
    {
        std::string bytes;
        for (auto count = below (static_cast<uint32_t> (maxPieces) + 1); count > 0; --count)
            bytes += piece();
        return bytes;
    }

    /** One pattern, picked at random. */
    std::string piece()
    {
        switch (below (16))
        {
        case 0: // continuation bytes no lead claims
            return continuations (between (1, 3));
        case 1: // a lead byte short of its continuation bytes (then whatever comes next)
        {
            const auto lead = between (0xc0, 0xff);
            return byte (lead) + continuations (below (lead < 0xe0 ? 1 : (lead < 0xf0 ? 2 : 3)));
        }
        case 2: // overlong forms
            switch (below (3))
            {
            case 0:
                return byte (between (0xc0, 0xc1)) + continuations (1);
            case 1:
                return "\xe0" + byte (between (0x80, 0x9f)) + continuations (1);
            default:
                return "\xf0" + byte (between (0x80, 0x8f)) + continuations (2);
            }
        case 3: // lead bytes F5 to FF with three continuation bytes: values beyond U+10FFFF
            return byte (between (0xf5, 0xff)) + continuations (3);
        case 4: // surrogate halves, as JUCE writes a lone one
            return "\xed" + byte (between (0xa0, 0xbf)) + continuations (1);
        case 5: // five- and six-byte forms
            return below (2) == 0 ? byte (between (0xf8, 0xfb)) + continuations (4)
                                  : byte (between (0xfc, 0xfd)) + continuations (5);
        case 6: // the 4-byte forms of the byte values, which read as four bytes of their own
            return "\xf7\xbf" + byte (between (0xbe, 0xbf)) + continuations (1);
        case 7: // well-formed text
        case 8:
            return write (character());
        case 9: // values JUCE's writers take: above U+10FFFF, above 0x3FFFFF, the byte values
            switch (below (3))
            {
            case 0:
                return write (between (0x110000, 0x3fffff));
            case 1:
                return write (between (0x400000, 0xffffffff));
            default:
                return write (byteValueBase + between (0x80, 0xff));
            }
        case 10: // letters
        {
            std::string letters;
            for (auto n = between (1, 4); n > 0; --n)
                letters += static_cast<char> ((below (2) == 0 ? 'a' : 'A') + below (26));
            return letters;
        }
        case 11: // what trims take off
        {
            static const char* const spaces[] = {" ",  "\t",           "  ",          " \t",
                                                 "\n", "\xe3\x80\x80", "\xe2\x80\x83"};
            return spaces[below (7)];
        }
        default: // the separators and substrings the operations look for
        {
            static const char* const marks[] = {"/", ".", ":END", "x"};
            return marks[below (4)];
        }
        }
    }

private:
    static std::string byte (uint32_t b) { return std::string (1, static_cast<char> (b)); }

    std::string continuations (uint32_t n)
    {
        std::string bytes;
        while (n-- > 0)
            bytes += byte (between (0x80, 0xbf));
        return bytes;
    }

    /** A character of 2, 3 or 4 bytes, no surrogate half. */
    uint32_t character()
    {
        switch (below (3))
        {
        case 0:
            return between (0x80, 0x7ff);
        case 1:
        {
            const auto c = between (0x800, 0xffff - 0x800);
            return c < 0xd800 ? c : c + 0x800;
        }
        default:
            return between (0x10000, 0x10ffff);
        }
    }

    std::mt19937 rng;
};
} // namespace utf8model
