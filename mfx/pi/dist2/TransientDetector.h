#pragma once

#include "fstb/AllocAlign.h"

#include <array>
#include <vector>

namespace mfx::pi::dist2
{

/** Finds the attacks and the sustained parts of a signal: the channels, each through a
    pre-emphasis shelf (x 0.125 at DC, x 3 at high frequencies), are rectified and averaged,
    then followed by four two-stage followers with a hold. Per sample it gives
    attack = max (0, log2 (fast / slow rise)) and sustain = max (0, log2 (slow / fast fall)),
    both with the fast base-2 logarithm.

    reset on the set-up thread; the rest on the audio thread. */
class TransientDetector
{
public:
    static constexpr int max_nbr_chn = 8;
    static constexpr int nbr_lanes = 4;

    /** Follower times in s, lanes 0 to 3. */
    static constexpr std::array<float, nbr_lanes> rise_time = {0.0001f, 0.015f, 0.004f, 0.004f};
    static constexpr std::array<float, nbr_lanes> fall_time = {0.015f, 0.015f, 0.15f, 0.45f};

    /** fs > 0; sizes for blocks of up to max_block_len samples; clears. */
    void reset (double fs, int max_block_len);
    void clear_buffers() noexcept;

    /** Analyses nbr_spl samples (1 to max_block_len) of nbr_chn channels (1 to 8) of src;
        attack and sustain receive nbr_spl values each. Audio thread. */
    void process_block (float attack[], float sustain[], const float* const src[], int nbr_chn,
                        int nbr_spl) noexcept;

    /** Second follower stage of a lane, for inspection. */
    float get_lane (int lane) const noexcept { return f_[std::size_t (lane)]; }

private:
    using BufAlign = std::vector<float, fstb::AllocAlign<float, 16>>;

    struct PreEmphasis
    {
        BufAlign out;
        float b0 = 1;
        float b1 = 0;
        float a1 = 0;
        float x1 = 0;
        float y1 = 0;
    };

    std::array<float, nbr_lanes> e_{};
    std::array<float, nbr_lanes> f_{};
    std::array<float, nbr_lanes> rise_{};
    std::array<float, nbr_lanes> fall_{};
    std::array<int, nbr_lanes> hold_len_{};
    std::array<int, nbr_lanes> hold_cnt_{};
    // Four lanes per sample.
    BufAlign lanes_;
    std::array<PreEmphasis, max_nbr_chn> pre_;
    std::array<const float*, max_nbr_chn> pre_out_{};
    float sample_freq_ = 44100;
    int max_block_len_ = 0;
    float epsilon_ = 1e-18f;
    bool pre_emphasis_ = true;
};

} // namespace mfx::pi::dist2
