#pragma once

#include <cstdint>
#include <vector>

namespace mfx::dsp::dly
{

/** Sample queue with separate read and write positions over a power-of-two ring, sized for a
    largest delay plus a 16-sample block margin. After clear_buffers() the queue holds `delay`
    zeros; each write then feeds the reads that follow. set_max_delay() allocates; the rest is
    for the audio thread. */
class BlockFifo
{
public:
    static constexpr int block_margin = 16;

    /** n samples at most. Throws std::bad_alloc. */
    void set_max_delay (int n);
    /** Sizes the ring for the largest delay plus the margin; samples that fit are kept. */
    void update_size();
    /** The delay clear_buffers() sets up, 0 .. the largest delay. */
    void set_delay (int n) noexcept;
    /** Fills the queue with `delay` zeros. */
    void clear_buffers() noexcept;
    void write (const float* src, int nbr_spl) noexcept;
    void read (float* dst, int nbr_spl) noexcept;
    /** Drops all but 16 queued samples. */
    void reset_delay() noexcept;

    int get_len() const noexcept { return len_; }
    int get_write_pos() const noexcept { return write_pos_; }
    int get_read_pos() const noexcept { return read_pos_; }
    int get_delay() const noexcept { return delay_; }

private:
    std::vector<float> data_;
    std::int32_t len_ = 0;
    std::int32_t mask_ = 0;
    std::int32_t write_pos_ = 0;
    std::int32_t read_pos_ = 0;
    std::int32_t delay_ = 0;
    std::int32_t max_delay_ = 0;
    std::int32_t block_ = 0;
};

} // namespace mfx::dsp::dly
