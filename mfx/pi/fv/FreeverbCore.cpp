/*
 * Sizes and runs the two reverb channels. set_sample_freq scales each comb and all-pass delay from
 * the shared tuning. process_chn sums the parallel combs into dst through the shared scratch tmp_,
 * then passes dst through the all-passes in series. Because tmp_ is shared, channels are processed
 * one after another.
 */
#include "mfx/pi/fv/FreeverbCore.h"

#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::fv
{

int FreeverbCore::compute_scale (double fs) noexcept
{
    // Example: 48000 Hz gives 1, 96000 Hz gives 2, and 22050 Hz rounds 0.5 up to 1.
    return std::max (1, int (std::lround (float (fs / dsp::spat::ReverbTuning::ref_sample_freq))));
}

void FreeverbCore::set_sample_freq (double fs, int max_block_len)
{
    using Tuning = dsp::spat::ReverbTuning;
    sample_freq_ = fs;
    const int scale = compute_scale (fs);
    for (int c = 0; c < nbr_chn; ++c)
    {
        Channel& chn = chn_arr_[std::size_t (c)];
        // Only channel 1's combs get comb_spread added before scaling; the all-pass lengths are
        // the same in both channels.
        const int spread = (c == 0) ? 0 : Tuning::comb_spread;
        for (int k = 0; k < Tuning::nbr_combs; ++k)
            chn.comb_arr[std::size_t (k)].set_delay (scale * (Tuning::comb_len (k) + spread));
        for (int k = 0; k < Tuning::nbr_allpasses; ++k)
            chn.ap_arr[std::size_t (k)].set_delay (scale * Tuning::allpass_len (k));
    }
    tmp_.assign (std::size_t (std::max (max_block_len, 1)), 0.0f);
    dsp::mix::ensure_generic_setup();
}

void FreeverbCore::set_comb_param (float fdbk, float damp) noexcept
{
    for (auto& chn : chn_arr_)
        for (auto& comb : chn.comb_arr)
        {
            comb.set_feedback (fdbk);
            comb.set_damp (damp);
        }
}

void FreeverbCore::clear_buffers() noexcept
{
    for (auto& chn : chn_arr_)
    {
        for (auto& comb : chn.comb_arr)
            comb.clear_buffers();
        for (auto& ap : chn.ap_arr)
            ap.clear_buffers();
    }
}

void FreeverbCore::process_chn (int chn_idx, float* dst, const float* src, int nbr_spl) noexcept
{
    Channel& chn = chn_arr_[std::size_t (chn_idx)];
    // The first comb writes dst directly, so no zeroing pass is needed; each later comb goes
    // through tmp_ and is added.
    chn.comb_arr[0].process_block (dst, src, nbr_spl);
    for (std::size_t k = 1; k < chn.comb_arr.size(); ++k)
    {
        chn.comb_arr[k].process_block (tmp_.data(), src, nbr_spl);
        dsp::mix::generic_kernels.mix_1_1 (dst, tmp_.data(), nbr_spl);
    }
    for (auto& ap : chn.ap_arr)
        ap.process_block (dst, dst, nbr_spl);
}

} // namespace mfx::pi::fv
