/*
 * Appends text pieces and printf conversions straight into a caller's buffer, keeping it
 * terminated after every step. put copies raw bytes up to cap_; the print_* methods let snprintf
 * write into the remaining room, and advance then moves len_ by the printed count, clamped to
 * cap_. finish trims len_ to a UTF-8 boundary through fstb::txt::utf8_fit_len, so it is meant to
 * be the last call. A null buffer or a size of 0 leaves txt_ null, which turns every later call
 * into a no-op.
 */
#include "mfx/pi/param/TextSink.h"

#include "fstb/txt/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace mfx
{
namespace pi
{
namespace param
{

TextSink::TextSink (char* txt, std::size_t size, int max_len) noexcept : txt_ (txt)
{
    if (txt_ == nullptr || size == 0)
    {
        txt_ = nullptr;
        return;
    }
    // One byte stays free for the terminator: size 16 with max_len 40 gives cap_ 15, and max_len
    // -3 gives cap_ 0, so only an empty text fits.
    cap_ = std::min (size - 1, std::size_t (std::max (max_len, 0)));
    txt_[0] = '\0';
}

void TextSink::put (const char* str) noexcept
{
    if (str != nullptr)
        put (str, std::strlen (str));
}

void TextSink::put (const char* str, std::size_t len) noexcept
{
    if (txt_ == nullptr)
        return;
    // len_ never exceeds cap_, so cap_ - len_ cannot wrap; bytes past the limit are silently
    // dropped.
    const std::size_t n = std::min (len, cap_ - len_);
    std::memcpy (txt_ + len_, str, n);
    len_ += n;
    txt_[len_] = '\0';
}

void TextSink::advance (int printed) noexcept
{
    // snprintf returns the length the whole conversion would need, which can exceed the room it
    // had: with len_ 10, cap_ 12 and 5 printed, only 2 bytes landed and len_ stops at 12.
    if (printed < 0)
        txt_[len_] = '\0'; // as if nothing was printed
    else
        len_ = std::min (len_ + std::size_t (printed), cap_);
}

// The formats come from the descriptor tables of our own code, never from outside input.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
#endif

void TextSink::print_dbl (const char* fmt, double val) noexcept
{
    if (txt_ != nullptr)
        advance (std::snprintf (txt_ + len_, cap_ - len_ + 1, fmt, val));
}

void TextSink::print_int (const char* fmt, int val) noexcept
{
    if (txt_ != nullptr)
        advance (std::snprintf (txt_ + len_, cap_ - len_ + 1, fmt, val));
}

void TextSink::print_str (const char* fmt, const char* val) noexcept
{
    if (txt_ != nullptr)
        advance (std::snprintf (txt_ + len_, cap_ - len_ + 1, fmt, val));
}

void TextSink::print_ll (const char* fmt, long long val) noexcept
{
    if (txt_ != nullptr)
        advance (std::snprintf (txt_ + len_, cap_ - len_ + 1, fmt, val));
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

void TextSink::finish() noexcept
{
    if (txt_ == nullptr)
        return;
    // Only the first cap_ bytes decide where utf8_strncpy cuts at cap_ + 1.
    len_ = fstb::txt::utf8_fit_len (txt_, cap_ + 1);
    txt_[len_] = '\0';
}

} // namespace param
} // namespace pi
} // namespace mfx
