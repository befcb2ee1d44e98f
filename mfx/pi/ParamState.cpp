/*
 * Updates one parameter's ramp and block values and notifies its observers.
 */
#include "mfx/pi/ParamState.h"

namespace mfx
{
namespace pi
{

ParamState::ParamState() noexcept
{
    // With a ramp time of 0, values jump until set_ramp_time gives a duration.
    ramp_.set_time (0);
}

void ParamState::set_val (double nrm) noexcept
{
    ramp_.set_target (nrm);
    notify();
}

void ParamState::set_ramp_time (double seconds) noexcept
{
    ramp_.set_time (seconds);
}

void ParamState::set_sample_freq (double fs) noexcept
{
    ramp_.set_sample_freq (fs);
}

void ParamState::clear_buffers() noexcept
{
    jump_to_target();
    notify();
}

void ParamState::jump_to_target() noexcept
{
    ramp_.jump_to_target();
    // Block start and end both take the target, so is_ramping is false afterwards.
    val_beg_ = ramp_.target;
    val_end_ = ramp_.target;
}

} // namespace pi
} // namespace mfx
