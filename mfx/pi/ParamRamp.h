#pragma once

namespace mfx
{
namespace pi
{

/** Linear smoothing of one normalised parameter value, advanced once per block by the
    owning ParamStateSet. Audio thread. */
class ParamRamp
{
public:
    /** A new target. With time 0 the value jumps; otherwise the per-sample step that
        reaches x in time seconds, except that a ramp already moving the same way never
        slows down. */
    void set_target (double x) noexcept;

    /** Ramp duration, s; 0 jumps at once. */
    void set_time (double seconds) noexcept;
    /** Keeps a running ramp's duration in seconds. */
    void set_sample_freq (double fs) noexcept;
    /** Ends any ramp: start and current value take the target. */
    void jump_to_target() noexcept;
    /** Advances by nbr_spl samples; ends the ramp when it reaches or passes the target. */
    void advance (int nbr_spl) noexcept;

    bool is_ramping() const noexcept { return step != 0; }

    double time = 0.1;
    double sample_freq = 44100;
    double rate = 1.0 / (44100 * 0.1);
    double start = 0;
    double target = 0;
    double cur = 0;
    double step = 0;
};

} // namespace pi
} // namespace mfx
