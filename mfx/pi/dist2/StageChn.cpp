/*
 * Prepares one channel of a distortion stage. The constructor loads the same light half-band
 * coefficient pair into the upsampler and the downsampler and gives the RMS limiter and the slew
 * limiter starting settings. set_shaper_rate moves the five stateful shapers to the over-sampled
 * rate, and clear_buffers zeroes all ten filter, resampler and shaper states.
 */
#include "mfx/pi/dist2/StageChn.h"

#include "mfx/dsp/iir/HalfBandTables.h"

namespace mfx::pi::dist2
{

StageChn::StageChn()
{
    // The pair is designed once per process behind a thread-safe guard.
    const auto& hb = dsp::iir::use_half_band_light();
    us.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());
    ds.set_coefs (hb.coef_2x4x.data(), hb.coef_1x2x.data());

    porridge.set_time (0.001f);
    porridge.set_threshold (1.0f);
    // The 44100 Hz and 1000 units per second hold only until set_shaper_rate supplies the
    // over-sampled rate and the stage's slew rate.
    slew.set_sample_freq (44100);
    slew.set_rates (1000.0f);
}

void StageChn::set_shaper_rate (double over_fs, float slew_rate) noexcept
{
    porridge.set_sample_freq (over_fs);
    attract.set_sample_freq (over_fs);
    rand_walk.set_sample_freq (over_fs);
    bounce.set_sample_freq (over_fs);
    slew.set_sample_freq (over_fs);
    slew.set_rates (slew_rate);
}

void StageChn::clear_buffers() noexcept
{
    hpf.clear_buffers();
    lpf.clear_buffers();
    env_lpf.clear_buffers();
    us.clear_buffers();
    ds.clear_buffers();
    porridge.clear_buffers();
    attract.clear_buffers();
    rand_walk.clear_buffers();
    bounce.clear_buffers();
    slew.clear_buffers();
}

} // namespace mfx::pi::dist2
