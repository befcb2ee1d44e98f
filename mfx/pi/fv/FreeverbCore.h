#pragma once

#include "mfx/pi/fv/Channel.h"
#include "fstb/AllocAlign.h"

#include <array>
#include <vector>

namespace mfx::pi::fv
{

/** The two-channel comb and all-pass reverberator, wet output only. The delays are the shared
    tuning table scaled by a whole factor of the rate (rate / 44100, rounded, at least 1).
    set_sample_freq allocates; the rest runs on the audio thread without allocating. */
class FreeverbCore
{
public:
    static constexpr int nbr_chn = 2;

    /** Sizes every delay for fs (Hz) and the scratch for blocks of max_block_len samples.
        Throws std::bad_alloc. */
    void set_sample_freq (double fs, int max_block_len);
    /** Every comb of both channels. */
    void set_comb_param (float fdbk, float damp) noexcept;
    void clear_buffers() noexcept;
    /** dst = the reverb of src on channel chn, nbr_spl <= max_block_len. */
    void process_chn (int chn, float* dst, const float* src, int nbr_spl) noexcept;

    /** The whole factor applied to the tuning at rate fs. */
    static int compute_scale (double fs) noexcept;

    const Channel& use_chn (int chn) const noexcept { return chn_arr_[std::size_t (chn)]; }

private:
    double sample_freq_ = 0;
    std::array<Channel, nbr_chn> chn_arr_;
    std::vector<float, fstb::AllocAlign<float, 16>> tmp_;
};

} // namespace mfx::pi::fv
