#pragma once

#include <cstdint>

namespace mfx::dsp::dly
{

class DelayLineReadInterface;

/** Reads a delay line at a delay the owner changes while audio runs. A change is played as a
    ramp of the delay (the read pointer glides and bends the pitch) when the glide speed stays
    within the allowed range, otherwise as a linear cross-fade from the old to the new tap. A
    change requested during a cross-fade waits for its end.

    Set the line, the scratch buffer and the speed range before reading. Audio thread. */
class DelayLineReader
{
public:
    /** Line to read (not owned). */
    void attach_line (DelayLineReadInterface& line) noexcept;
    /** Scratch for the old tap during cross-fades (not owned), len samples. Without scratch a
        cross-fade jumps straight to the new delay. */
    void set_scratch (float* buf, int len) noexcept;
    /** Allowed read-pointer speeds of a ramp (1 = normal speed). */
    void set_rate_range (double rate_min, double rate_max) noexcept;
    /** Cross-fades last 256 samples. */
    void use_linear_crossfade() noexcept;

    /** Moves to dly seconds over trans_len samples: a ramp when its speed is allowed, else a
        cross-fade (always for trans_len 0). Cancels a queued change. */
    void set_delay_time (double dly, int trans_len) noexcept;
    /** As set_delay_time(), except that during a cross-fade (after its first sample) the change
        waits for the cross-fade to end, and its length shrinks by the time it waited. */
    void set_delay_time_queued (double dly, int trans_len) noexcept;

    /** Renders nbr_spl >= 1 samples; call before the line's block is written. */
    void read_block (float* dst, int nbr_spl) noexcept;

    /** Clamps every stored delay to the line's range. */
    void clamp_delay_times() noexcept;
    /** Jumps to the final delay (the queued one if any), clamped, with no transition. */
    void clear_buffers() noexcept;

    bool is_in_transition() const noexcept { return trans_pos_ >= 0; }
    bool is_queued() const noexcept { return queued_len_ >= 0; }
    /** The running transition is a cross-fade. */
    bool is_crossfading() const noexcept { return is_in_transition() && xfade_; }
    /** Delay at the current read position, seconds. */
    double get_delay_cur() const noexcept { return dly_cur_; }
    /** Length of the running transition, samples. */
    int get_trans_len() const noexcept { return trans_len_; }
    int get_trans_pos() const noexcept { return trans_pos_; }
    int get_queued_len() const noexcept { return queued_len_; }

private:
    void crossfade_chunk (float* dst, int nbr_spl, double progress_end, int pos_in_block) noexcept;
    void end_transition() noexcept;

    DelayLineReadInterface* line_ = nullptr;
    float* tmp_buf_ = nullptr;
    std::int32_t tmp_len_ = 0;
    double rate_min_ = -2;
    double rate_max_ = 2;
    double dly_cur_ = 0;
    double dly_beg_ = 0;
    double dly_end_ = 0;
    double dly_next_ = 0;
    std::int32_t trans_len_ = 0;
    std::int32_t trans_pos_ = -1;  // -1: no transition.
    std::int32_t queued_len_ = -1; // -1: nothing queued.
    std::int32_t xfade_len_ = 64;
    bool xfade_ = false;
};

} // namespace mfx::dsp::dly
