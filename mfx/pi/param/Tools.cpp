/*
 * Text helpers for the parameter descriptors: printf into std::string, UTF-8 character counting
 * and cutting, choosing one line from a "\n"-separated list of name variants, and rounding through
 * float. Character lengths come only from the lead byte (char_len), so counting and cutting step
 * over whole sequences without checking continuation bytes. pick_variant is a copying wrapper
 * around pick_variant_range, which measures lines with count_chars and trims its pick with
 * cut_chars_len; format_names chains print_any and cut_bytes.
 */
#include "mfx/pi/param/Tools.h"

#include "fstb/txt/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace mfx
{
namespace pi
{
namespace param
{

namespace
{

// The formats come from the descriptor tables of our own code, never from outside input.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif

template <typename... Args> std::string print_any (const char* fmt, Args... args)
{
    // Most results fit this stack buffer; a longer one is formatted a second time into a heap
    // string of exactly len + 1 bytes. A 300-byte result gives len 300, big sized 301, then
    // resized to 300 to drop the terminator slot.
    char buf[256];
    const int len = std::snprintf (buf, sizeof (buf), fmt, args...);
    // A failed conversion yields an empty string rather than partial text.
    if (len < 0)
        return std::string();
    if (std::size_t (len) < sizeof (buf))
        return std::string (buf, std::size_t (len));
    std::string big (std::size_t (len) + 1, '\0');
    std::snprintf (&big[0], big.size(), fmt, args...);
    big.resize (std::size_t (len));
    return big;
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// Any byte that is not a valid lead byte, continuation bytes included, counts as a one-byte
// character, so every loop that steps with this always moves forward.
int char_len (unsigned char lead) noexcept
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

} // namespace

std::string Tools::format_names (const char* names, int index)
{
    // Twelve copies of index give every "%d" in a name list of up to twelve conversions its
    // argument; printf ignores the surplus.
    const std::string all = print_any (names, index, index, index, index, index, index, index,
                                       index, index, index, index, index);
    return cut_bytes (all, 1023);
}

std::vector<std::string> Tools::split_lines (const std::string& txt)
{
    std::vector<std::string> lines;
    std::size_t beg = 0;
    for (;;)
    {
        const std::size_t end = txt.find ('\n', beg);
        // A text without "\n" yields one element, and "a\n" yields "a" and an empty string.
        if (end == std::string::npos)
        {
            lines.push_back (txt.substr (beg));
            break;
        }
        lines.push_back (txt.substr (beg, end - beg));
        beg = end + 1;
    }
    return lines;
}

std::string Tools::pick_variant (const std::string& list, int max_len)
{
    if (max_len <= 0)
        return list;
    std::size_t beg = 0;
    std::size_t len = 0;
    pick_variant_range (list, max_len, beg, len);
    return list.substr (beg, len);
}

void Tools::pick_variant_range (const std::string& list, int max_len, std::size_t& beg,
                                std::size_t& len) noexcept
{
    beg = 0;
    len = list.size();
    if (max_len <= 0)
        return;

    bool have = false;
    std::size_t best_beg = 0;
    std::size_t best_size = 0;
    int best_len = 0;
    std::size_t line_beg = 0;
    for (;;)
    {
        std::size_t line_end = list.find ('\n', line_beg);
        const bool last = (line_end == std::string::npos);
        if (last)
            line_end = list.size();
        const std::size_t size = line_end - line_beg;
        if (size > 0)
        {
            const int n = count_chars (list.data() + line_beg, size);
            // Take the first non-empty line, then switch to a longer line that still fits, or to a
            // shorter one while the current pick is too long. "Volume\nVol\nV" with max_len 4:
            // Volume (6) first, Vol (3) replaces it since 6 > 4, V (1) does not since 3 fits.
            if (! have || (n > best_len && n <= max_len) || (n < best_len && best_len > max_len))
            {
                best_beg = line_beg;
                best_size = size;
                best_len = n;
                have = true;
            }
        }
        if (last)
            break;
        line_beg = line_end + 1;
    }

    beg = best_beg;
    // The cut only shortens a pick when no line fits; if every line is empty, best_size stays 0
    // and the range is empty.
    len = cut_chars_len (list.data() + best_beg, best_size, max_len);
}

int Tools::count_chars (const std::string& txt) noexcept
{
    return count_chars (txt.data(), txt.size());
}

int Tools::count_chars (const char* txt, std::size_t len) noexcept
{
    int nbr = 0;
    std::size_t pos = 0;
    while (pos < len)
    {
        // A lead byte near the end can push pos past len; the loop still stops, and the truncated
        // sequence counts as one character.
        pos += std::size_t (char_len (static_cast<unsigned char> (txt[pos])));
        ++nbr;
    }
    return nbr;
}

std::string Tools::cut_chars (const std::string& txt, int max_len)
{
    return txt.substr (0, cut_chars_len (txt.data(), txt.size(), max_len));
}

std::size_t Tools::cut_chars_len (const char* txt, std::size_t len, int max_len) noexcept
{
    std::size_t pos = 0;
    for (int nbr = 0; nbr < max_len && pos < len; ++nbr)
        pos += std::size_t (char_len (static_cast<unsigned char> (txt[pos])));
    // Clamps that same overshoot: "a" followed by a lone 0xE2 (len 2) with max_len 5 moves pos to
    // 1, then to 4, and returns 2.
    return std::min (pos, len);
}

std::string Tools::print_dbl (const char* fmt, double val)
{
    return print_any (fmt, val);
}

std::string Tools::print_int (const char* fmt, int val)
{
    return print_any (fmt, val);
}

std::string Tools::print_str (const char* fmt, const char* val)
{
    return print_any (fmt, val);
}

std::string Tools::cut_bytes (const std::string& txt, int max_len)
{
    if (max_len <= 0)
        return std::string();
    // max_len + 1 bytes leave room for max_len text bytes plus the terminator; the length is then
    // read back from the terminator.
    std::string buf (std::size_t (max_len) + 1, '\0');
    fstb::txt::utf8_strncpy (&buf[0], txt.c_str(), buf.size());
    buf.resize (std::char_traits<char>::length (buf.c_str()));
    return buf;
}

int Tools::round_flt (double x) noexcept
{
    // Rounding in float loses precision for large doubles before the conversion. float(INT_MAX) is
    // 2147483648.0f, so that value and above saturate rather than overflow the int cast.
    const float r = std::nearbyint (float (x));
    if (std::isnan (r))
        return 0;
    if (r >= float (std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= float (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int (r);
}

} // namespace param
} // namespace pi
} // namespace mfx
