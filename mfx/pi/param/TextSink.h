#pragma once

#include <cstddef>

namespace mfx
{
namespace pi
{
namespace param
{

/** Builds a value text straight into a caller's buffer, without allocating: pieces are appended
    as raw bytes until the limit (the smaller of max_len bytes and the buffer minus its
    terminator) and `finish` then cuts the text where fstb::txt::utf8_strncpy would have cut the
    whole text. The result is therefore the whole text copied with utf8_strncpy into a buffer of
    limit + 1 bytes. Any thread. */
class TextSink
{
public:
    /** A null txt or a size of 0 writes nothing; a negative max_len is 0. */
    TextSink (char* txt, std::size_t size, int max_len) noexcept;

    void put (const char* str) noexcept;
    void put (const char* str, std::size_t len) noexcept;
    /** printf of one value; a failing conversion appends nothing. The formats come from the
        descriptors' own tables. */
    void print_dbl (const char* fmt, double val) noexcept;
    void print_int (const char* fmt, int val) noexcept;
    void print_str (const char* fmt, const char* val) noexcept;
    void print_ll (const char* fmt, long long val) noexcept;

    /** Cuts the text at a character boundary and terminates it. */
    void finish() noexcept;

private:
    void advance (int printed) noexcept;

    char* txt_;
    std::size_t cap_ = 0; // bytes of text the buffer may hold
    std::size_t len_ = 0;
};

} // namespace param
} // namespace pi
} // namespace mfx
