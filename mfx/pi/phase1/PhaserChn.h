#pragma once

#include "mfx/dsp/iir/Biquad.h"
#include "mfx/pi/phase1/Phase90Simd.h"
#include "mfx/pi/phase1/QuadOsc4.h"

#include <array>
#include <vector>

namespace mfx::pi::phase1
{

/** One channel of the quadrature phaser: optional first-order all-pass dispersion, the
    90-degree network of the chosen length, rotation by the oscillator angle into the two
    sidebands, rotated soft-clipped feedback, optional band-pass and the wet clip.
    Setters on the audio thread between blocks; set_sample_freq on the set-up thread. */
class alignas (16) PhaserChn
{
public:
    struct ApCell
    {
        float coef = 0;
        float state = 0;
    };
    static constexpr int nbr_nets = 4;

    /** Designs and loads the four networks. */
    PhaserChn();
    PhaserChn (const PhaserChn&) = delete;
    PhaserChn& operator= (const PhaserChn&) = delete;

    /** rows: four rows of stride floats (cos and sin of the rotation, then of the feedback
        colour), shared with the other channel. Reserves the all-pass cells for the longest
        delay. Throws std::bad_alloc. */
    void set_sample_freq (float sample_freq, int max_block_len, int stride, float* rows);
    void clear_buffers() noexcept;
    /** nbr_spl from 1 to the stride; out[0] and out[1] receive sidebands A and B and hold at
        least nbr_spl rounded up to 4 samples. */
    void process_block (float* const out[2], const float* in, int nbr_spl) noexcept;

    void set_speed (float hz, bool dir_up) noexcept;
    void set_hold (bool hold) noexcept;
    void set_phase_offset (float turns) noexcept;
    void set_phase_set (float turns) noexcept;
    void set_fdbk_level (float lvl) noexcept { fdbk_level_ = lvl; }
    void set_fdbk_color (float turns) noexcept;
    void set_bpf (float freq, float q) noexcept;
    void set_ap (float delay_s, float coef) noexcept;
    void set_depth (int index) noexcept;

    float get_phase() const noexcept { return phase_; }
    float get_step() const noexcept { return step_; }
    bool is_bpf_on() const noexcept { return bpf_on_; }
    const std::vector<ApCell>& use_ap_cells() const noexcept { return ap_cells_; }
    const Phase90Interface& use_net() const noexcept { return *net_cur_; }
    const dsp::iir::Biquad& use_bpf (int k) const noexcept { return bpf_[k]; }
    float get_fdbk_state() const noexcept { return fdbk_state_; }

private:
    void build_chain() noexcept;
    void update_bpf() noexcept;

    float sample_freq_ = 44100;
    float inv_fs_ = 1.0f / 44100;
    float speed_ = 0;
    bool hold_ = false;
    bool dir_up_ = false;
    float fdbk_level_ = 0;
    float fdbk_color_ = 0;
    float fdbk_color_cur_ = 0;
    float ap_delay_ = 0;
    float ap_coef_ = 0;
    float phase_ = 0; // radians, kept in [0, 2 pi)
    float step_ = 0;
    float phase_ofs_ = 0;
    float phase_set_ = 0;
    float ofs_tgt_ = 0;
    float ofs_cur_ = 0;
    float fdbk_gain_cur_ = 0;
    float fdbk_state_ = 0;
    float cos_color_ = 1;
    float sin_color_ = 0;
    float bpf_freq_ = 640;
    float bpf_q_ = 0.1f;
    bool step_dirty_ = true;
    bool bpf_dirty_ = true;
    bool bpf_on_ = false;
    bool chain_dirty_ = true;
    Phase90Simd<4> net4_;
    Phase90Simd<8> net8_;
    Phase90Simd<16> net16_;
    Phase90Simd<32> net32_;
    std::array<Phase90Interface*, nbr_nets> nets_ = {&net4_, &net8_, &net16_, &net32_};
    Phase90Interface* net_cur_ = &net4_;
    QuadOsc4 rot_osc_;
    QuadOsc4 color_osc_;
    float* rows_ = nullptr;
    int max_block_len_ = 0;
    int stride_ = 0;
    std::array<dsp::iir::Biquad, 2> bpf_;
    std::vector<ApCell> ap_cells_;
    float ap_in_mem_ = 0;
};

} // namespace mfx::pi::phase1
