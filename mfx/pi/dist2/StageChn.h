#pragma once

#include "mfx/dsp/dyn/RmsLimiter.h"
#include "mfx/dsp/dyn/SlewRateLimiter.h"
#include "mfx/dsp/iir/Biquad.h"
#include "mfx/dsp/iir/Downsampler4xSimd.h"
#include "mfx/dsp/iir/Upsampler4xSimd.h"
#include "mfx/pi/cdsp/InertiaStage.h"
#include "mfx/pi/cdsp/OverloadStage.h"
#include "mfx/pi/cdsp/RandomGlideStage.h"

namespace mfx::pi::dist2
{

/** One channel of a distortion stage: its three filters, its four-times resamplers (with the
    light half-band coefficient pair loaded) and the stateful shapers of the distortion types.
    Built on the set-up thread (allocates the RMS limiter's buffer); the rest is for the audio
    thread. Needs 16-byte aligned storage. */
class alignas (16) StageChn
{
public:
    StageChn();

    /** Each shaper runs at over_fs (four times the stage's rate); the slew limiter's rise and
        fall rates become slew_rate units per second. */
    void set_shaper_rate (double over_fs, float slew_rate) noexcept;

    /** Zeroes the filter, resampler and shaper states. */
    void clear_buffers() noexcept;

    dsp::iir::Biquad hpf;
    dsp::iir::Biquad lpf;
    dsp::iir::Biquad env_lpf;
    dsp::iir::Upsampler4xSimd<3, 8> us;
    dsp::iir::Downsampler4xSimd<3, 8> ds;
    dsp::dyn::RmsLimiter porridge;
    cdsp::OverloadStage attract;
    cdsp::RandomGlideStage rand_walk;
    cdsp::InertiaStage bounce;
    dsp::dyn::SlewRateLimiter slew;
};

} // namespace mfx::pi::dist2
