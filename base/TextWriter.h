#pragma once

#include <cstddef>

/** Writes text into a caller's fixed buffer: always zero-terminated, never split inside a UTF-8
    sequence, silently cut when full. Numbers are written as JUCE's String number constructors
    write them, with the classic locale whatever the host has set. No allocation; any thread. */
class TextWriter
{
public:
    /** The buffer is emptied at once. A size of 0 (or a null buffer) makes every append a no-op. */
    TextWriter (char* buffer, size_t size) noexcept;

    /** Appends UTF-8 text; when it does not fit, as many whole characters as fit. */
    TextWriter& append (const char* utf8) noexcept;

    /** Fixed-point with the given number of decimals (2.5 with 1 -> "2.5", -0.04 with 1 -> "-0.0"). */
    TextWriter& appendFixed (double value, int decimals) noexcept;

    /** General form with six significant digits, which is how whole numbers are written ("250"). */
    TextWriter& appendWhole (double value) noexcept;

    /** A whole number in decimal. */
    TextWriter& appendInt (long long value) noexcept;

    const char* text() const noexcept { return size_ > 0 ? buffer_ : ""; }
    size_t length() const noexcept { return length_; }
    bool wasCut() const noexcept { return cut_; }

private:
    char* buffer_;
    size_t size_;
    size_t length_ = 0;
    bool cut_ = false;

    TextWriter& appendBytes (const char* bytes, size_t count) noexcept;
};
