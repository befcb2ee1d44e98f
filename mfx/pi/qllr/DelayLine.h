#pragma once

#include <vector>

namespace mfx::pi::qllr
{

/** Fixed delay of len samples (1 to the capacity given at construction) over storage owned
    by the line: each sample put in comes out len samples later. The storage is allocated
    once, so changing the length never allocates. set_len on the set-up thread, process on
    the audio thread. */
class DelayLine
{
public:
    /** Storage of capacity floats (at least 1), cleared; length 1. Throws std::bad_alloc. */
    explicit DelayLine (int capacity);

    /** Sets the length to len clamped to 1..capacity, zeroes that much storage and rewinds
        the position, so that it never points past the new length. No allocation; any
        thread that owns the line. */
    void clear (int len) noexcept;

    /** Delays nbr_spl samples of data in place. */
    void process (float* data, int nbr_spl) noexcept;

    int get_capacity() const noexcept { return int (buf_.size()); }
    int get_len() const noexcept { return len_; }
    int get_pos() const noexcept { return pos_; }

private:
    std::vector<float> buf_;
    int len_ = 1;
    int pos_ = 0;
};

} // namespace mfx::pi::qllr
