#pragma once

#include "mfx/pi/ParamRamp.h"
#include "fstb/util/NotificationFlagCascadeMulti.h"

namespace mfx
{
namespace piapi
{
class ParamDescInterface;
}

namespace pi
{

/** State of one parameter: normalised values at the start and end of the current block,
    the smoothing ramp, and the observable through which it tells its observers that it
    changed. Audio thread. */
class ParamState
{
public:
    ParamState() noexcept;
    ParamState (const ParamState&) = default;
    ParamState (ParamState&&) = default;
    virtual ~ParamState() = default;
    ParamState& operator= (const ParamState&) = default;
    ParamState& operator= (ParamState&&) = default;

    /** Sets the ramp's target, then notifies. */
    void set_val (double nrm) noexcept;
    double get_val_beg_nrm() const noexcept { return val_beg_; }
    double get_val_end_nrm() const noexcept { return val_end_; }
    double get_val_tgt_nrm() const noexcept { return ramp_.target; }
    bool is_ramping() const noexcept { return val_end_ != val_beg_; }

    /** Ramp duration, s. */
    void set_ramp_time (double seconds) noexcept;
    double get_ramp_time() const noexcept { return ramp_.time; }
    /** A running ramp keeps its duration in seconds. */
    void set_sample_freq (double fs) noexcept;
    /** Jumps to the target and notifies. */
    void clear_buffers() noexcept;

    void set_desc (const piapi::ParamDescInterface* desc) noexcept { desc_ = desc; }
    const piapi::ParamDescInterface* get_desc() const noexcept { return desc_; }

    fstb::util::NotificationFlagCascadeMulti& use_notif_flag() noexcept { return notif_; }
    void notify() noexcept { notif_.notify_observers(); }

    ParamRamp& use_ramp() noexcept { return ramp_; }
    const ParamRamp& use_ramp() const noexcept { return ramp_; }

    /** Values at block start and end, written by ParamStateSet and ParamEventProc. */
    void set_val_beg (double nrm) noexcept { val_beg_ = nrm; }
    void set_val_end (double nrm) noexcept { val_end_ = nrm; }

    /** Every value takes the target, the ramp stops; no notification. */
    void jump_to_target() noexcept;

private:
    double val_beg_ = 0;
    double val_end_ = 0;
    ParamRamp ramp_;
    fstb::util::NotificationFlagCascadeMulti notif_;
    const piapi::ParamDescInterface* desc_ = nullptr;
};

} // namespace pi
} // namespace mfx
