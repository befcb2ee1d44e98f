#pragma once

namespace mfx::dsp::dly
{

/** The read side of a delay line: delays in seconds at the line's sample rate. Audio thread for
    the reads. */
class DelayLineReadInterface
{
public:
    DelayLineReadInterface() = default;
    DelayLineReadInterface (const DelayLineReadInterface&) = default;
    DelayLineReadInterface (DelayLineReadInterface&&) = default;
    virtual ~DelayLineReadInterface() = default;
    virtual DelayLineReadInterface& operator= (const DelayLineReadInterface&) = default;
    virtual DelayLineReadInterface& operator= (DelayLineReadInterface&&) = default;

    /** Hz. */
    virtual double get_sample_freq() const noexcept = 0;
    /** Oversampling of the stored data, as a power of 2. */
    virtual int get_ovrspl_l2() const noexcept = 0;
    /** Shortest and longest delays that can be read, seconds. */
    virtual double get_min_delay_time() const noexcept = 0;
    virtual double get_max_delay_time() const noexcept = 0;
    /** Longest block that can be read before it is written while the delay stays at least
        min_dly seconds. */
    virtual int estimate_max_block_len (double min_dly) const noexcept = 0;
    /** Reads nbr_spl >= 1 samples with the delay moving linearly from dly_beg (first sample)
        to dly_end (after the last), in seconds. pos_in_block is the index of dst[0] within the
        block that will be written next: the delay is measured back from where that sample will
        be written. */
    virtual void read_block (float* dst, int nbr_spl, double dly_beg, double dly_end,
                             int pos_in_block) noexcept = 0;
    /** One sample at dly seconds, measured from the next sample to be written. */
    virtual float read_at (float dly) noexcept = 0;
};

} // namespace mfx::dsp::dly
