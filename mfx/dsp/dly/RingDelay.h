#pragma once

#include <cstdint>
#include <vector>

namespace mfx::dsp::dly
{

/** Fixed delay of a whole number of samples, used through pointers in contiguous runs:

        while (left > 0)
        {
            const int n = std::min (left, d.get_max_chunk());
            read n samples at d.get_read_ptr(), write n samples at d.get_write_ptr();
            d.advance (n);
            left -= n;
        }

    Each run is read before it is written. With a delay of 0 the ring holds one sample and a
    run is that one sample, so the loop above outputs the input one sample late.
    set_delay() allocates; the rest is for the audio thread. */
class RingDelay
{
public:
    /** n >= 0 samples. The ring becomes the smallest power of 2 >= 2 n (1 for n = 0); samples
        that fit are kept. Returns the ring length. Throws std::bad_alloc. */
    int set_delay (int n);
    void clear_buffers() noexcept;

    float* get_write_ptr() noexcept { return data_.data() + pos_; }
    const float* get_read_ptr() const noexcept { return data_.data() + ((pos_ - delay_) & mask_); }
    /** Longest run in which the read and the write runs are both contiguous and the read run
        does not reach the samples being written. At least 1 once a delay is set. */
    int get_max_chunk() const noexcept;
    void advance (int n) noexcept { pos_ = (pos_ + n) & mask_; }

    int get_len() const noexcept { return len_; }
    int get_pos() const noexcept { return pos_; }

private:
    std::int32_t delay_ = 0;
    std::int32_t pos_ = 0;
    std::int32_t len_ = 0;
    std::int32_t mask_ = 0;
    std::vector<float> data_;
};

} // namespace mfx::dsp::dly
