#pragma once

#include "mfx/dsp/dly/DelayBuf.h"
#include "mfx/dsp/dly/DelayLineReadInterface.h"
#include "mfx/dsp/rspl/fixed_pos.h"

#include <cstdint>

namespace mfx::dsp::rspl
{
class InterpolatorInterface;
}

namespace mfx::dsp::dly
{

/** Delay line read at fractional delays through an attached interpolator. Samples go into a
    power-of-two ring followed by a copy of its first impulse-length samples, so that every
    interpolation window is contiguous.

    Set-up (allocating): set_interpolator(), set_sample_freq(), set_max_delay_time(), in any
    order; the storage is sized by the last of them. Audio thread: clear_buffers(), the writes
    and the reads. Read each block before writing it; delays are expected within
    [get_min_delay_time(), get_max_delay_time()] and are not clamped here. */
class DelayLine : public DelayLineReadInterface
{
public:
    DelayLine();

    /** Attaches interp (not owned; it must outlive the line) and sets its channel count to 1.
        Throws std::bad_alloc. */
    void set_interpolator (rspl::InterpolatorInterface& interp);
    /** fs in Hz. Throws std::bad_alloc. */
    void set_sample_freq (double fs);
    /** t in seconds. Throws std::bad_alloc. */
    void set_max_delay_time (double t);

    /** Rate, maximum delay and storage are set, and the maximum delay is not below the
        minimum. */
    bool is_ready() const noexcept;

    void clear_buffers() noexcept;
    void write_sample (float x) noexcept;
    void write_block (const float* src, int nbr_spl) noexcept;

    double get_sample_freq() const noexcept override;
    int get_ovrspl_l2() const noexcept override;
    double get_min_delay_time() const noexcept override;
    double get_max_delay_time() const noexcept override;
    int estimate_max_block_len (double min_dly) const noexcept override;
    void read_block (float* dst, int nbr_spl, double dly_beg, double dly_end,
                     int pos_in_block) noexcept override;
    float read_at (float dly) noexcept override;

    /** The storage, for inspection: ring length and guard samples. */
    const DelayBuf& get_buf() const noexcept { return buf_; }
    int get_write_pos() const noexcept { return write_pos_; }

private:
    void update_min_dly_time() noexcept;
    void mask_write_pos() noexcept;

    rspl::InterpolatorInterface* interp_ = nullptr;
    std::int32_t impulse_len_ = 1;
    rspl::FixPos group_delay_ = 0;
    DelayBuf buf_;
    std::int32_t write_pos_ = 0;
    std::int32_t ovrspl_l2_ = 0;
    double sample_freq_ = 44100;
    double min_dly_time_ = 0;
    double max_dly_time_ = 0;
};

} // namespace mfx::dsp::dly
