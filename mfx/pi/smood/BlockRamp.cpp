/*
 * Moves a float linearly toward a target in block-sized steps. set_target derives a per-sample
 * step from the present value over len_ samples. tick advances by sub-blocks and records the start
 * value and the step used, and the move snaps to its target once its sample count runs out.
 */
#include "mfx/pi/smood/BlockRamp.h"

namespace mfx::pi::smood
{

void BlockRamp::set_target (float t) noexcept
{
    remaining_ = len_;
    target_ = t;
    // Example: cur_ 0, t 1 and len_ 64 give a step of 1/64, so four ticks of 16 samples end on 1.
    step_ = (t - cur_) * inv_len_;
}

void BlockRamp::set_block_len (int n) noexcept
{
    if (n == len_ || n < 1)
        return;
    inv_len_ = 1.0f / float (n);
    len_ = n;
    // Only a move under way is respread; with remaining_ at 0 the value stays where it is.
    if (remaining_ > 0 && step_ != 0)
    {
        remaining_ = n;
        step_ = (target_ - cur_) * inv_len_;
    }
}

void BlockRamp::tick (int n) noexcept
{
    prev_ = cur_;
    inc_ = 0;
    if (remaining_ <= 0)
        return;
    // The increment the samples of this tick read: taken before a finished move clears it.
    inc_ = step_;
    remaining_ -= n;
    cur_ += float (n) * step_;
    if (remaining_ <= 0)
    {
        // Snapping leaves no float rounding error and no overshoot when n went past the remaining
        // count.
        cur_ = target_;
        remaining_ = 0;
        step_ = 0;
    }
}

void BlockRamp::jump_to_target() noexcept
{
    prev_ = target_;
    cur_ = target_;
    remaining_ = 0;
    step_ = 0;
    inc_ = 0;
}

void BlockRamp::jump_to (float t) noexcept
{
    target_ = t;
    jump_to_target();
}

} // namespace mfx::pi::smood
