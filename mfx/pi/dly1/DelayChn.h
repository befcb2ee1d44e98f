#pragma once

#include "mfx/dsp/dly/DelayLine.h"
#include "mfx/dsp/dly/DelayLineReader.h"
#include "mfx/dsp/iir/BiquadDouble.h"

#include <cstdint>

namespace mfx::dsp::rspl
{
class InterpolatorInterface;
}

namespace mfx::pi::dly1
{

/** One channel of the delay effect: a delay line of up to 4 s read through a reader that
    cross-fades (256 samples) on every delay change, a band filter on the delayed signal, and a
    write path that adds the fed-back signal with a ramped gain.

    Set-up: set_interpolator(), set_sample_freq() (allocates the line), set_band(),
    set_delay_time(), clear_buffers(). Then per chunk of at most get_max_block_len() samples:
    read_block(), mix, write_block(). Audio thread from clear_buffers() on; set_band() and
    set_delay_time() may also be called there. */
class DelayChn
{
public:
    static constexpr double max_delay_time = 4.0;
    static constexpr int xfade_len = 256;

    DelayChn();
    DelayChn (const DelayChn&) = delete;
    DelayChn& operator= (const DelayChn&) = delete;

    /** Hz. Allocates the line's storage; throws std::bad_alloc. The band filter is not
        recomputed: call set_band() afterwards. */
    void set_sample_freq (double fs);
    /** High-pass corner lo and low-pass corner hi, Hz, 0 < lo < hi < fs / 2. */
    void set_band (double lo, double hi) noexcept;
    void update_filter() noexcept;
    /** interp (not owned) reads the line; tmp_buf (not owned, tmp_len samples) is the scratch
        of both the reader's cross-fades and the write path. Throws std::bad_alloc. */
    void set_interpolator (dsp::rspl::InterpolatorInterface& interp, float* tmp_buf, int tmp_len);
    /** Seconds. Cross-fades to the new delay; during a running cross-fade the change waits for
        its end. */
    void set_delay_time (double t) noexcept;
    void update_max_block_len() noexcept;
    /** Longest chunk between a read and the following write: the scratch length, and short
        enough that a read never needs samples of the chunk being written. */
    int get_max_block_len() const noexcept { return max_block_len_; }
    void clear_buffers() noexcept;

    /** Reads nbr_spl <= get_max_block_len() delayed, filtered samples. */
    void read_block (float* dst, int nbr_spl) noexcept;
    /** Writes src + fdbk x gain into the line, the gain ramping from gain_beg to gain_end. */
    void write_block (const float* src, const float* fdbk, float gain_beg, float gain_end,
                      int nbr_spl) noexcept;

    const dsp::iir::BiquadDouble& get_filter() const noexcept { return filter_; }
    const dsp::dly::DelayLineReader& get_reader() const noexcept { return reader_; }
    const dsp::dly::DelayLine& get_line() const noexcept { return line_; }

private:
    double sample_freq_ = 44100;
    dsp::dly::DelayLine line_;
    dsp::dly::DelayLineReader reader_;
    // A 5 Hz high-pass corner with a low-pass corner a few octaves above it puts two poles
    // within 2e-4 of z = 1 at high rates, closer together than float can keep them: the loop
    // filter is designed and run in double precision.
    dsp::iir::BiquadDouble filter_;
    double freq_lo_ = 5;
    double freq_hi_ = 20000;
    double dly_time_ = 1;
    float* tmp_buf_ = nullptr;
    std::int32_t tmp_len_ = 0;
    std::int32_t max_block_len_ = 0;
};

} // namespace mfx::pi::dly1
