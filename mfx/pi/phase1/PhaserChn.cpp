/*
 * Processes one phaser channel per sub-block. The signal goes through an optional chain of
 * first-order all-pass cells, then the 90-degree network chosen by depth, then a rotation of the
 * network's two outputs by an angle from QuadOsc4, which gives sidebands A and B. Setters only
 * store targets and raise dirty flags. process_block rebuilds the cell chain, the oscillator step
 * and the band-pass only when needed, glides offset, colour and feedback gain from their current
 * values to their targets over the sub-block, and settles them at its end. Each sample's feedback
 * enters the next sample through fdbk_state_.
 */
#include "mfx/pi/phase1/PhaserChn.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/iir/HalfBandDesigner.h"
#include "mfx/dsp/iir/approx_cot_pi.h"
#include "mfx/dsp/shape/simple_shapers.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::phase1
{

namespace
{
constexpr float two_pi = float (2 * M_PI);
// One transition bandwidth per network, in order from 4 to 32 coefficients.
constexpr double transitions[PhaserChn::nbr_nets] = {0.01, 0.001, 5e-05, 5e-05};
} // namespace

PhaserChn::PhaserChn()
{
    // Sized for the longest network, which has 32 coefficients.
    double coefs[32];
    for (int i = 0; i < nbr_nets; ++i)
    {
        const int n = nets_[std::size_t (i)]->get_nbr_coefs();
        dsp::iir::HalfBandDesigner::derive_coefs (coefs, n, transitions[i]);
        nets_[std::size_t (i)]->set_coefs (coefs);
    }
}

void PhaserChn::set_sample_freq (float sample_freq, int max_block_len, int stride, float* rows)
{
    rows_ = rows;
    max_block_len_ = max_block_len;
    stride_ = stride;
    sample_freq_ = sample_freq;
    inv_fs_ = 1.0f / sample_freq;
    // Reserves room for 1 ms of delay in whole samples, which is the parameter's upper end; at
    // 48000 Hz this is 48 cells, and build_chain never goes beyond this capacity.
    ap_cells_.reserve (std::size_t (std::ceil (double (sample_freq) * 0.001)));
    chain_dirty_ = true;
    clear_buffers();
}

void PhaserChn::clear_buffers() noexcept
{
    // Both oscillators restart at angle 0, and the colour snaps to its target so the next block
    // does not glide.
    rot_osc_.restart (1, 0);
    color_osc_.restart (1, 0);
    for (auto* n : nets_)
        n->clear_buffers();
    for (auto& b : bpf_)
        b.clear_buffers();
    fdbk_state_ = 0;
    cos_color_ = std::cos (two_pi * fdbk_color_);
    sin_color_ = std::sin (two_pi * fdbk_color_);
    fdbk_color_cur_ = fdbk_color_;
    chain_dirty_ = true;
    ap_in_mem_ = 0;
    for (auto& c : ap_cells_)
        c.state = 0;
}

void PhaserChn::set_speed (float hz, bool dir_up) noexcept
{
    speed_ = hz;
    dir_up_ = dir_up;
    // The step is in radians per sample: 2 Hz at 48000 Hz gives about 2.6e-4, and Up turns the
    // angle backwards.
    step_ = speed_ * two_pi * inv_fs_;
    if (dir_up_)
        step_ = -step_;
    step_dirty_ = true;
}

void PhaserChn::set_hold (bool hold) noexcept
{
    hold_ = hold;
    step_dirty_ = true;
}

void PhaserChn::set_phase_offset (float turns) noexcept
{
    phase_ofs_ = turns * two_pi;
    // Offset and set add up to one target angle, which the next block reaches by a glide.
    ofs_tgt_ = phase_ofs_ + phase_set_;
    step_dirty_ = true;
}

void PhaserChn::set_phase_set (float turns) noexcept
{
    phase_set_ = turns * two_pi;
    ofs_tgt_ = phase_set_ + phase_ofs_;
    step_dirty_ = true;
}

void PhaserChn::set_fdbk_color (float turns) noexcept
{
    fdbk_color_ = turns;
    cos_color_ = std::cos (two_pi * turns);
    sin_color_ = std::sin (two_pi * turns);
}

void PhaserChn::set_bpf (float freq, float q) noexcept
{
    bpf_freq_ = freq;
    bpf_q_ = q;
    // The selectivity minimum of 0.1 turns the filter off; any value from 0.101 upward turns it
    // on.
    bpf_on_ = (q >= 0.101f);
    bpf_dirty_ = true;
}

void PhaserChn::set_ap (float delay_s, float coef) noexcept
{
    ap_delay_ = delay_s;
    ap_coef_ = coef;
    chain_dirty_ = true;
}

void PhaserChn::set_depth (int index) noexcept
{
    net_cur_ = nets_[std::size_t (std::clamp (index, 0, nbr_nets - 1))];
}

void PhaserChn::build_chain() noexcept
{
    // The delay in samples is split into whole cells plus a fractional last one: d = 2.5 gives 3
    // cells, while d = 2.0 or 2.0005 gives 2, because the 0.001 margin drops tiny remainders.
    const float d = ap_delay_ * sample_freq_;
    // Never beyond the room reserved for the longest delay: no allocation here.
    const int cells =
        std::min (std::max (int (std::ceil (d - 0.001f)), 0), int (ap_cells_.capacity()));
    const std::size_t old = ap_cells_.size();
    // New cells start from the last cell's state, so growing the chain does not restart them from
    // silence.
    const float carry = (old > 0) ? ap_cells_.back().state : 0.0f;
    ap_cells_.resize (std::size_t (cells));
    for (std::size_t i = old; i < ap_cells_.size(); ++i)
        ap_cells_[i].state = carry;
    for (auto& c : ap_cells_)
        c.coef = ap_coef_;
    // Only a fractional delay changes the last cell: with coef -0.5 and d = 2.5, the fraction 0.5
    // gives (-0.5 + 1) * 0.5 - 1 = -0.75, while a fraction of 1 would leave the coefficient
    // unchanged.
    if (cells > 0 && float (cells) > d)
    {
        const float s = (ap_coef_ < 0) ? -1.0f : 1.0f;
        ap_cells_.back().coef = (ap_coef_ - s) * (d - float (cells - 1)) + s;
    }
    chain_dirty_ = false;
}

void PhaserChn::update_bpf() noexcept
{
    // The band-pass comes from the bilinear transform with k = cot(pi f / fs), normalised by 1 /
    // (k^2 + k/Q + 1); since b2 = -b0 and b1 = 0, both DC and half the sample rate are rejected.
    const float k = dsp::iir::approx_cot_pi (bpf_freq_ * inv_fs_);
    const float k2 = k * k;
    const float kq = k / bpf_q_;
    const float inv = dsp::rcp_nr (k2 + kq + 1);
    for (auto& b : bpf_)
    {
        b.b[0] = kq * inv;
        b.b[1] = 0;
        b.b[2] = -kq * inv;
        b.a[1] = 2 * (1 - k2) * inv;
        b.a[2] = (k2 - kq + 1) * inv;
    }
    bpf_dirty_ = false;
}

void PhaserChn::process_block (float* const out[2], const float* in, int nbr_spl) noexcept
{
    const int n = nbr_spl;
    if (chain_dirty_)
        build_chain();

    // Rotation angle of this sub-block.
    const float angle0 = ofs_cur_ + phase_;
    if (! hold_)
    {
        phase_ += float (n) * step_;
        // Kept within one turn: only its cosine and sine matter, and a growing float would
        // lose the precision of the step over long runs.
        phase_ -= two_pi * std::floor (phase_ * (1.0f / two_pi));
        // Catches NaN or infinity, for example from a non-finite step.
        if (! (phase_ >= 0 && phase_ < two_pi))
            phase_ = 0;
    }
    if (step_dirty_)
    {
        step_dirty_ = false;
        // The oscillator step includes the offset glide: going from 0 to 0.5 rad over 64 samples
        // adds about 0.0078 per sample. step_dirty_ stays set so that the next block drops the
        // glide again.
        float delta = hold_ ? 0.0f : step_;
        if (ofs_tgt_ != ofs_cur_)
        {
            delta += (ofs_tgt_ - ofs_cur_) / float (n);
            step_dirty_ = true;
        }
        rot_osc_.set_step (delta);
    }
    // Restarting from the exact cosine and sine at each block stops rounding in the oscillator
    // from building up.
    rot_osc_.restart (std::cos (angle0), std::sin (angle0));
    float* row_c = rows_;
    float* row_s = rows_ + stride_;
    rot_osc_.process_block (row_c, row_s, n);

    // A colour change glides across the block using the second oscillator; otherwise the stored
    // cosine and sine serve every sample.
    const bool color_moves = (fdbk_color_ != fdbk_color_cur_);
    float* row_cc = rows_ + 2 * stride_;
    float* row_sc = rows_ + 3 * stride_;
    if (color_moves)
    {
        const float a0 = two_pi * fdbk_color_cur_;
        color_osc_.set_step ((two_pi * fdbk_color_ - a0) / float (n));
        color_osc_.restart (std::cos (a0), std::sin (a0));
        color_osc_.process_block (row_cc, row_sc, n);
    }

    float* out_a = out[0];
    float* out_b = out[1];
    // The feedback gain ramps linearly from its last value to the target over the block.
    const float g_step = (fdbk_level_ - fdbk_gain_cur_) / float (n);
    const bool has_cells = ! ap_cells_.empty();
    for (int i = 0; i < n; ++i)
    {
        const float x = in[i];
        const float c = row_c[i];
        const float s = row_s[i];
        const float cc = color_moves ? row_cc[i] : cos_color_;
        const float sc = color_moves ? row_sc[i] : sin_color_;
        const float g = fdbk_gain_cur_ + float (i) * g_step;
        float u = x + fdbk_state_;
        if (has_cells)
        {
            // Each cell computes y = c (u - y_old) + u_old: the first cell's old input is
            // ap_in_mem_, and each later cell's old input is the old output of the cell before it.
            float prev = ap_in_mem_;
            ap_in_mem_ = u;
            for (auto& cell : ap_cells_)
            {
                const float y = (u - cell.state) * cell.coef + prev;
                prev = cell.state;
                cell.state = y;
                u = y;
            }
        }
        float o0 = 0;
        float o1 = 0;
        net_cur_->process_sample (o0, o1, u);
        // The two sidebands are A = o0 cos + o1 sin and B = o0 cos - o1 sin.
        out_a[i] = o0 * c + o1 * s;
        out_b[i] = o0 * c - o1 * s;
        float v = g * (x + o0 * c + (o1 * s) * (c * cc - s * sc));
        // The value is clamped to the range -1.5 to 1.5 and then shaped by a cubic; at v = 1.5 the
        // result is (1 - 0.14814815 * 2.25) * 1.5, about 1.0, so the feedback state stays within
        // -1 to 1.
        v = std::clamp (v, -1.5f, 1.5f);
        fdbk_state_ = (1 - 0.14814815f * v * v) * v;
    }
    fdbk_gain_cur_ = fdbk_level_;

    // Filter coefficients are recomputed only while the filter is on and after a change.
    if (bpf_on_ && bpf_dirty_)
        update_bpf();
    // The band-pass and the wet shaper act only on the outputs; the feedback above uses the
    // unfiltered network output.
    for (int k = 0; k < 2; ++k)
    {
        if (bpf_on_)
            bpf_[std::size_t (k)].process_block (out[k], out[k], n);
        dsp::shape::shape_asym_quad_block (out[k], n);
    }

    // Colour and offset reach their targets here, and the next block starts from them.
    fdbk_color_cur_ = fdbk_color_;
    ofs_cur_ = ofs_tgt_;
}

} // namespace mfx::pi::phase1
