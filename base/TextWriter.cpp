/*
 * Writes text and numbers into a caller's fixed buffer. Every append goes through appendBytes,
 * which keeps the terminating zero in place. Once one append has been cut short, appendBytes
 * ignores all later appends. Numbers are formatted with std::to_chars, which ignores the C locale.
 */
#include "base/TextWriter.h"

#include <charconv>
#include <cstring>

TextWriter::TextWriter (char* buffer, size_t size) noexcept
    : buffer_ (buffer), size_ (buffer != nullptr ? size : 0)
{
    if (size_ > 0)
        buffer_[0] = 0;
}

TextWriter& TextWriter::append (const char* utf8) noexcept
{
    return utf8 != nullptr ? appendBytes (utf8, std::strlen (utf8)) : *this;
}

TextWriter& TextWriter::appendBytes (const char* bytes, size_t count) noexcept
{
    if (size_ == 0 || cut_)
        return *this;

    // The last byte is kept for the terminator. Since length_ never grows past size_ - 1, this
    // subtraction cannot wrap.
    const size_t room = size_ - 1 - length_;
    size_t n = count;
    if (n > room)
    {
        // bytes[room] is the first byte that does not fit. For example, with room 2 and "a"
        // followed by C3 A9, bytes[2] is the continuation byte A9, so n drops to 1 and only "a" is
        // kept.
        n = room;
        // Step back over continuation bytes so a multi-byte character is never split.
        while (n > 0 && (static_cast<unsigned char> (bytes[n]) & 0xC0) == 0x80)
            --n;
        // From here on every append is a no-op, even a short one that would fit, so no text
        // follows a cut.
        cut_ = true;
    }

    std::memcpy (buffer_ + length_, bytes, n);
    length_ += n;
    buffer_[length_] = 0;
    return *this;
}

TextWriter& TextWriter::appendFixed (double value, int decimals) noexcept
{
    // Large enough for any float value in fixed form; the formatter never hands in more.
    char digits[512];
    // to_chars writes no terminator and reports an error instead of writing when the digits do not
    // fit. In that case nothing is appended.
    const auto result = std::to_chars (digits, digits + sizeof (digits), value,
                                       std::chars_format::fixed, decimals < 0 ? 0 : decimals);
    if (result.ec == std::errc())
        appendBytes (digits, static_cast<size_t> (result.ptr - digits));
    return *this;
}

TextWriter& TextWriter::appendWhole (double value) noexcept
{
    char digits[64];
    // Six significant digits in general form: 250.0 gives "250", and 1234567.0 gives
    // "1.23457e+06".
    const auto result = std::to_chars (digits, digits + sizeof (digits), value,
                                       std::chars_format::general, 6);
    if (result.ec == std::errc())
        appendBytes (digits, static_cast<size_t> (result.ptr - digits));
    return *this;
}

TextWriter& TextWriter::appendInt (long long value) noexcept
{
    char digits[32];
    const auto result = std::to_chars (digits, digits + sizeof (digits), value);
    if (result.ec == std::errc())
        appendBytes (digits, static_cast<size_t> (result.ptr - digits));
    return *this;
}
