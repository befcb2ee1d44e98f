#pragma once

#include <cstddef>
#include <cstdint>

namespace fstb
{
namespace txt
{

/** Status codes of the UTF-8 helpers. */
enum Utf8Err : int
{
    Utf8Err_OK = 0,
    Utf8Err_NOT_FOUND = -9998,
    Utf8Err_BAD_LEAD = -9996, // a byte that cannot start a sequence
    Utf8Err_BAD_CONT = -9993  // a sequence cut short by a byte that is not a continuation
};

/** Length in bytes of the sequence that starts with lead: 1 below 0x80, 2 up to 0xDF, 3 up
    to 0xEF, 4 up to 0xF4. Returns Utf8Err_BAD_LEAD (len unchanged) for any other lead. */
int utf8_char_len (int& len, uint8_t lead) noexcept;

/** Decodes the sequence at s into cp. Stops at the first byte that is not a continuation
    (a terminating NUL included) and returns Utf8Err_BAD_CONT, cp holding what was read. */
int utf8_decode (int& cp, const char* s) noexcept;

/** utf8_decode that also reports the sequence length in bytes. */
int utf8_decode_char (int& cp, const char* s, int& len) noexcept;

/** Copies whole sequences of src while they and the terminating NUL fit in size bytes;
    stops at a byte that cannot start a sequence or at an incomplete one. Always
    terminates dst, except for size 0, which writes nothing. */
void utf8_strncpy (char* dst, const char* src, std::size_t size) noexcept;

/** The number of bytes utf8_strncpy (dst, src, size) copies, NUL excluded (0 for size 0). */
std::size_t utf8_fit_len (const char* src, std::size_t size) noexcept;

/** Appends src to the text in dst (a buffer of size bytes) the same way, when that text is
    shorter than size. */
void utf8_strncat (char* dst, const char* src, std::size_t size) noexcept;

/** Finds label in text, comparing code points through their upper-case mapping. Returns
    0 with pos = byte offset of the first match, Utf8Err_NOT_FOUND, or an error code for
    invalid UTF-8 in either text (pos is then -1). An empty label is found at offset 0. */
int utf8_find_ci (const char* text, const char* label, int& pos) noexcept;

/** Reads a decimal integer: skips leading separators and control, format, surrogate,
    private-use and unassigned characters, takes an optional sign, then decimal digits.
    Text after the digits is ignored. Returns false when no digit was read, on invalid
    UTF-8 in the skipped part, or on overflow (value then holds the 64-bit limit). */
bool conv_to_int (const char* text, int64_t& value) noexcept;

} // namespace txt
} // namespace fstb
