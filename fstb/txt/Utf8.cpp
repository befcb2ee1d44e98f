/*
 * UTF-8 helpers built on one decoder: utf8_char_len gives a lead byte's length, utf8_decode_char
 * assembles the code point, and the copy, search and number-reading routines walk text sequence by
 * sequence with these two. utf8_find_ci validates both strings before comparing through CharData's
 * upper-case mapping, and conv_to_int uses CharData's categories to skip leading blanks.
 */
#include "fstb/txt/Utf8.h"

#include "fstb/txt/unicode/CharData.h"

#include <cstring>
#include <limits>

namespace fstb
{
namespace txt
{

namespace
{

// Continuation bytes have the form 10xxxxxx.
bool is_cont (uint8_t b) noexcept
{
    return (b & 0xC0) == 0x80;
}

/** Checks that the whole text is valid UTF-8. */
int check_text (const char* s) noexcept
{
    // Returns the first error met; text that decodes up to its terminator gives Utf8Err_OK.
    while (*s != '\0')
    {
        int cp = 0;
        int len = 0;
        const int ret = utf8_decode_char (cp, s, len);
        if (ret != Utf8Err_OK)
            return ret;
        s += len;
    }
    return Utf8Err_OK;
}

/** Compares label with the text at t, both known valid. */
bool match_at (const char* t, const char* label) noexcept
{
    using unicode::CharData;
    while (*label != '\0')
    {
        // Text ending before the label does means no match at this position.
        if (*t == '\0')
            return false;
        int ct = 0;
        int lt = 0;
        int cl = 0;
        int ll = 0;
        utf8_decode_char (ct, t, lt);
        utf8_decode_char (cl, label, ll);
        // Both sides go through to_upper, so 'a' matches 'A'; code points without a mapping
        // compare as themselves.
        if (CharData::to_upper (ct) != CharData::to_upper (cl))
            return false;
        t += lt;
        label += ll;
    }
    return true;
}

} // namespace

int utf8_char_len (int& len, uint8_t lead) noexcept
{
    if (lead < 0x80)
    {
        len = 1;
        return Utf8Err_OK;
    }
    // Rejects continuation bytes 0x80..0xBF, the leads 0xC0 and 0xC1, and every lead above 0xF4.
    if (lead < 0xC2 || lead > 0xF4)
        return Utf8Err_BAD_LEAD;
    len = (lead <= 0xDF) ? 2 : (lead <= 0xEF) ? 3 : 4;
    return Utf8Err_OK;
}

int utf8_decode (int& cp, const char* s) noexcept
{
    int len = 0;
    return utf8_decode_char (cp, s, len);
}

int utf8_decode_char (int& cp, const char* s, int& len) noexcept
{
    const auto lead = uint8_t (s[0]);
    const int ret = utf8_char_len (len, lead);
    if (ret != Utf8Err_OK)
        return ret;
    if (len == 1)
    {
        cp = lead;
        return Utf8Err_OK;
    }

    // Indexed by length: keeps 5, 4 or 3 payload bits of the lead for 2-, 3- and 4-byte sequences.
    static constexpr uint8_t payload_mask[5] = {0, 0, 0x1F, 0x0F, 0x07};
    int c = lead & payload_mask[len];
    for (int i = 1; i < len; ++i)
    {
        const auto b = uint8_t (s[i]);
        if (! is_cont (b))
        {
            cp = c;
            return Utf8Err_BAD_CONT;
        }
        // Example: C3 A9 gives c = 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (b & 0x3F);
    }
    cp = c;
    return Utf8Err_OK;
}

std::size_t utf8_fit_len (const char* src, std::size_t size) noexcept
{
    if (size == 0)
        return 0;

    std::size_t pos = 0;
    while (src[pos] != '\0')
    {
        int len = 0;
        if (utf8_char_len (len, uint8_t (src[pos])) != Utf8Err_OK)
            break;
        // The +1 reserves room for the NUL; for 'a' followed by a two-byte sequence with size 3,
        // 'a' fits (2 <= 3) but the pair needs 4, so the result is 1.
        if (pos + std::size_t (len) + 1 > size)
            break;
        // A sequence cut short (by the end of the text, say) is not taken: reading on
        // would run past the terminator.
        bool complete = true;
        for (int i = 1; i < len && complete; ++i)
            complete = is_cont (uint8_t (src[pos + i]));
        if (! complete)
            break;
        pos += std::size_t (len);
    }
    return pos;
}

void utf8_strncpy (char* dst, const char* src, std::size_t size) noexcept
{
    if (size == 0)
        return;

    const std::size_t len = utf8_fit_len (src, size);
    // memmove, so dst may overlap src.
    std::memmove (dst, src, len);
    dst[len] = '\0';
}

void utf8_strncat (char* dst, const char* src, std::size_t size) noexcept
{
    std::size_t len = 0;
    // Finds the current terminator within size; when there is none in range, nothing is appended.
    while (len < size && dst[len] != '\0')
        ++len;
    if (len < size)
        utf8_strncpy (dst + len, src, size - len);
}

int utf8_find_ci (const char* text, const char* label, int& pos) noexcept
{
    if (*label == '\0')
    {
        pos = 0;
        return Utf8Err_OK;
    }

    int ret = check_text (text);
    if (ret == Utf8Err_OK)
        ret = check_text (label);
    if (ret != Utf8Err_OK)
    {
        pos = -1;
        return ret;
    }

    // Candidates start only at sequence boundaries, so pos is the byte offset of a lead byte.
    for (const char* t = text; *t != '\0';)
    {
        if (match_at (t, label))
        {
            pos = int (t - text);
            return Utf8Err_OK;
        }
        int len = 0;
        // Both texts were validated above, so the status can be ignored here.
        utf8_char_len (len, uint8_t (*t));
        t += len;
    }
    return Utf8Err_NOT_FOUND;
}

bool conv_to_int (const char* text, int64_t& value) noexcept
{
    using unicode::CharData;

    const char* s = text;
    while (*s != '\0')
    {
        int cp = 0;
        int len = 0;
        if (utf8_decode_char (cp, s, len) != Utf8Err_OK)
            return false;
        // Keeps the group nibble; leading Z and C characters are skipped, and the first other
        // character ends the skipping.
        const uint8_t group = CharData::get_categ_of_char (cp) & 0xF0;
        if (group != unicode::GenCategGroup_Z && group != unicode::GenCategGroup_C)
            break;
        s += len;
    }

    bool neg = false;
    if (*s == '-' || *s == '+')
    {
        neg = (*s == '-');
        ++s;
    }

    // Accumulate the magnitude unsigned, so the most negative value reads too.
    const uint64_t limit = neg ? uint64_t (std::numeric_limits<int64_t>::max()) + 1u
                               : uint64_t (std::numeric_limits<int64_t>::max());
    uint64_t mag = 0;
    int nbr_digits = 0;
    while (*s >= '0' && *s <= '9')
    {
        const auto d = uint64_t (*s - '0');
        // Checks that mag * 10 + d stays within limit before computing it; limit is 2^63 - 1 for
        // positive input and 2^63 for negative input.
        if (mag > (limit - d) / 10u)
        {
            value = neg ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
            return false;
        }
        mag = mag * 10u + d;
        ++nbr_digits;
        ++s;
    }
    if (nbr_digits == 0)
        return false;

    // 0u - mag wraps to the two's-complement pattern of the negative value, so "-12" gives mag 12
    // and value -12, and mag 2^63 gives the int64_t minimum.
    value = neg ? int64_t (0u - mag) : int64_t (mag);
    return true;
}

} // namespace txt
} // namespace fstb
