/*
 * Runs one channel of the band gate. reset sizes the band buffers and the copy buffer, sets each
 * band's follower times and designs the crossover. Each block, analyse (or analyse_pair for a
 * stereo pair) splits the input into the eight band buffers and follows each band's power.
 * apply_gains then scales those same buffers in place and sums them into dst. So analyse must run
 * before apply_gains in every block, with the same nbr_spl, no larger than the max_block given to
 * reset. amount_state_, solo_fade_ and second_fade_ carry their ramps from one block to the next.
 */
#include "mfx/pi/qllr/BandChannel.h"

#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/dsp/mix/GenericKernels.h"
#include "mfx/piapi/ParamDescInterface.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace mfx::pi::qllr
{

namespace
{

// Display levels are the band powers on the band-level control's travel, raised to these
// powers so that every band's usual level lands in a similar part of the meter.
constexpr double level_exp[BandChannel::nbr_bands] = {0.9, 0.8, 0.8, 0.7, 0.6, 0.45, 0.4, 0.35};

// Lower edges of the bands, Hz, for the follower times (band 0 reaches down to 30 Hz).
constexpr float band_low_freq[BandChannel::nbr_bands] = {30, 125, 250, 500, 1000, 2000, 4000, 8000};

// Followers step once per chunk of at most this many samples, and long gain ramps are laid in
// chunks of this length.
constexpr int max_sub_block = 64;

// One anchor every quarter of the blend: 1 - Gs, min, own gain, max, Gs.
float link_gain (float gk, float gs, float blend) noexcept
{
    // Worked example: gk 0.2, gs 0.8, blend 0.6 falls in the third quarter, so a = 0.2, b = 0.8
    // and w = 0.4, giving 0.2 * 0.6 + 0.8 * 0.4 = 0.44. Blend 0 gives 1 - gs, blend 0.5 gives gk
    // and blend 1 gives gs.
    const float lo_max = std::max (gk, gs);
    const float lo_min = std::min (gk, gs);
    float a;
    float b;
    float w;
    if (blend < 0.25f)
    {
        a = 1 - gs;
        b = lo_min;
        w = blend * 4;
    }
    else if (blend < 0.5f)
    {
        a = lo_min;
        b = gk;
        w = (blend - 0.25f) * 4;
    }
    else if (blend < 0.75f)
    {
        a = gk;
        b = lo_max;
        w = (blend - 0.5f) * 4;
    }
    else
    {
        a = lo_max;
        b = gs;
        w = (blend - 0.75f) * 4;
    }
    // This form hits both anchors exactly.
    return (1 - w) * a + w * b;
}

} // namespace

BandChannel::BandChannel() : bands_ (nbr_bands)
{
    std::fill (std::begin (solo_fade_), std::end (solo_fade_), 1.0f);
    for (auto& band : bands_)
    {
        // These are placeholder settings; reset replaces them with times that depend on the sample
        // rate and the band.
        band.follower.set_sample_freq (44100);
        band.follower.set_attack_release (0.001f, 0.1f);
    }
    dsp::mix::ensure_aligned_setup();
    dsp::mix::ensure_generic_setup();
}

void BandChannel::reset (double sample_freq, int max_block, double& latency)
{
    // Clamped to at least one sample, so the buffers are never empty.
    max_block_ = std::max (max_block, 1);
    sample_freq_ = float (sample_freq);
    inv_sample_freq_ = float (1.0 / sample_freq);
    // Read before latency is overwritten below.
    const bool want_latency = (latency >= 0);
    latency = 0;

    // Four-lane loops may run up to three samples past the end of a block.
    buf_len_ = (max_block_ + 3) & ~3;
    // Example: max_block 61 gives buf_len_ 64.
    for (auto& band : bands_)
        band.buffer.assign (std::size_t (buf_len_), 0.0f);
    // The eight band copies lie end to end, with band k starting at k * buf_len_.
    removed_.assign (std::size_t (buf_len_) * nbr_bands, 0.0f);

    for (int i = 0; i < nbr_bands; ++i)
    {
        // 8 / pi periods of the band's lower edge.
        const float t = 2.5464789867401123f / band_low_freq[i];
        auto& follower = bands_[i].follower;
        follower.set_sample_freq (sample_freq);
        // Attack is max(5 ms, t) and release max(t, 50 ms). Band 0 has t ≈ 84.9 ms for both; band
        // 7 has t ≈ 0.32 ms, so it gets 5 ms attack and 50 ms release.
        follower.set_attack_release (std::max (0.005f, t), std::max (t, 0.05f));
        // Set after assign, which may reallocate the buffer the crossover writes into.
        crossover_.set_band_ptr (i, bands_[i].buffer.data());
    }

    // With a negative probe frequency, design returns 0.
    latency = crossover_.design (want_latency ? 700.0 : -1.0, sample_freq, shape_c, shape_d);

    // Runs after the design, so every filter and follower starts from zero.
    clear();
}

void BandChannel::clear() noexcept
{
    crossover_.clear_buffers();
    for (auto& band : bands_)
        band.follower.clear_buffers();
}

void BandChannel::analyse (const float* src, int nbr_spl, float prev_level[nbr_bands],
                           float new_level[nbr_bands]) noexcept
{
    // Writes nbr_spl samples into each band buffer through the pointers set in reset.
    crossover_.split_block (src, nbr_spl);
    for (int band = 0; band < nbr_bands; ++band)
        analyse_band (band, nbr_spl, prev_level[band], new_level[band]);
}

void BandChannel::analyse_pair (BandChannel& a, const float* src_a, float prev_a[nbr_bands],
                                float new_a[nbr_bands], BandChannel& b, const float* src_b,
                                float prev_b[nbr_bands], float new_b[nbr_bands],
                                int nbr_spl) noexcept
{
    Crossover::split_block_pair (a.crossover_, src_a, b.crossover_, src_b, nbr_spl);
    for (int band = 0; band < nbr_bands; ++band)
    {
        a.analyse_band (band, nbr_spl, prev_a[band], new_a[band]);
        b.analyse_band (band, nbr_spl, prev_b[band], new_b[band]);
    }
}

void BandChannel::analyse_band (int band, int nbr_spl, float& prev, float& level) noexcept
{
    auto& follower = bands_[band].follower;
    const float* buf = bands_[band].buffer.data();
    // Covers nbr_spl <= 0, where the loop never runs and prev and level both get the current
    // state.
    prev = follower.get_state();
    // Each chunk's mean square is fed as a constant input for n samples. Example: 150 samples run
    // as chunks of 64, 64 and 22.
    for (int pos = 0; pos < nbr_spl; pos += max_sub_block)
    {
        const int n = std::min (max_sub_block, nbr_spl - pos);
        const float* x = buf + pos;
        float s[4] = {0, 0, 0, 0};
        const int n4 = n & ~3;
        // Four running sums; the up to three leftover samples go into s[0] to s[2].
        for (int j = 0; j < n4; j += 4)
        {
            s[0] += x[j] * x[j];
            s[1] += x[j + 1] * x[j + 1];
            s[2] += x[j + 2] * x[j + 2];
            s[3] += x[j + 3] * x[j + 3];
        }
        for (int j = n4; j < n; ++j)
            s[j - n4] += x[j] * x[j];
        const float ms = ((s[0] + s[1]) + (s[2] + s[3])) / float (n);
        // Overwritten on every chunk, so it ends up holding the state before the last chunk.
        prev = follower.get_state();
        follower.step_const (ms, n);
    }
    // A power decaying in silence would end in slow subnormal numbers.
    if (follower.get_state() < FLT_MIN)
        follower.core.state = 0;
    level = follower.get_state();
}

float BandChannel::compute_gate_gain (float level, float thr) noexcept
{
    // Nothing to compare with: the band stays open, silence included (no 0/0).
    if (! (thr > 0))
        return 1;
    // Power becomes RMS; powers below FLT_MIN count as 0.
    const float r = (level < 1.1754944e-38f) ? 0.0f : std::sqrt (level);
    // q is 1 at or below the threshold and falls towards 0 above it.
    const float q = thr / std::max (r, thr);
    // Example: thr 0.1 and RMS 0.5 give q = 0.2 and v = (4 - 1) / 19 ≈ 0.158, so the gain is
    // 0.842^4 ≈ 0.50. From an RMS of 2 (twenty times the threshold), v is 0 and the gain is 1.
    const float v = std::max (0.0f, (q * ratio - 1) / (ratio - 1));
    const float w = 1 - v;
    const float w2 = w * w;
    return w2 * w2;
}

void BandChannel::compute_band_gains (int band, const float& prev, const float& level, float& g0,
                                      float& g1) const noexcept
{
    const float thr = bands_[band].threshold;
    // g0 comes from the level at the block start, g1 from the level at its end.
    g0 = compute_gate_gain (prev, thr);
    g1 = compute_gate_gain (level, thr);
}

void BandChannel::ramp_band (int band, int nbr_spl, float start, float end) noexcept
{
    scale_ramp (bands_[band].buffer.data(), nbr_spl, start, end);
}

void BandChannel::scale_ramp (float* buf, int nbr_spl, float start, float end) noexcept
{
    if (nbr_spl <= max_sub_block)
    {
        if (nbr_spl > 0)
            dsp::mix::aligned_kernels.scale_1_vlr (buf, nbr_spl, start, end);
        return;
    }
    // Longer blocks: one straight ramp, laid chunk by chunk.
    const float step = (end - start) / float (nbr_spl);
    // Each chunk ramps from the line's value at its own start to its value at its end, so the
    // chunks form one straight ramp. Example: 100 samples from 0 to 1 ramp 0 to 0.64, then 0.64 to
    // 1.
    for (int pos = 0; pos < nbr_spl; pos += max_sub_block)
    {
        const int n = std::min (max_sub_block, nbr_spl - pos);
        dsp::mix::aligned_kernels.scale_1_vlr (buf + pos, n, start + step * float (pos),
                                               start + step * float (pos + n));
    }
}

void BandChannel::apply_gains (int display_band, float* dst, const float* /*src*/, float* dst2,
                               int nbr_spl, float* const display_out[nbr_bands],
                               const float prev_level[nbr_bands], const float new_level[nbr_bands],
                               const float side_in[side_len], float side_out[side_len]) noexcept
{
    // With no dst2 this is 0, so the band copies and the complement gains are skipped.
    const float second_mode = (dst2 == nullptr) ? 0.0f : side_in[Side_SECOND_OUT];
    const float amount = side_in[Side_AMOUNT];
    // A negative count copies zero bytes.
    const auto ucnt = std::size_t (std::max (nbr_spl, 0));

    // Gate gains at the block start and end, before anything else touches the bands.
    float g0[nbr_bands];
    float g1[nbr_bands];
    for (int u = 0; u < nbr_bands; ++u)
    {
        // Copied only for the requested band and only when its output pointer is not null.
        if (u == display_band && display_out != nullptr && display_out[u] != nullptr)
            std::memcpy (display_out[u], use_band_buffer (u), ucnt * sizeof (float));
        compute_band_gains (u, prev_level[u], new_level[u], g0[u], g1[u]);
    }

    // Meters.
    for (int k = 0; k < nbr_bands; ++k)
    {
        side_out[Side_GATE_GAIN + k] = g1[k];
        float disp = 0;
        if (level_desc_ != nullptr)
        {
            // Power is mapped onto the level control's normalised travel, then shaped per band by
            // level_exp.
            const double pos = level_desc_->conv_nat_to_nrm (double (new_level[k]));
            disp = float (std::pow (pos, level_exp[k]));
        }
        side_out[Side_LEVEL + k] = disp;
    }

    // Amount: a blend between no gating and full gating, slewing 0.001 per sample.
    float a = amount_state_;
    // Both at zero means gating is off: all gains are 1 and the ramp state is not touched.
    if (amount == 0 && a == 0)
    {
        std::fill (std::begin (g0), std::end (g0), 1.0f);
        std::fill (std::begin (g1), std::end (g1), 1.0f);
    }
    else if (amount < 1 || a < 1)
    {
        // The start gain uses the old state. The state then moves nbr_spl * 0.001 towards amount
        // without overshooting it. Example: state 0.5, amount 1, 64 samples: the state becomes
        // 0.564, so a closed gate's end gain is 0.436.
        for (int k = 0; k < nbr_bands; ++k)
            g0[k] = a * g0[k] + (1 - a);
        const float step = float (nbr_spl) * ramp_step;
        if (a < amount)
            a = std::min (a + step, amount);
        else if (a > amount)
            a = std::max (a - step, amount);
        for (int k = 0; k < nbr_bands; ++k)
            g1[k] = a * g1[k] + (1 - a);
        amount_state_ = a;
    }

    // Links read the gains above, never those of other links.
    const bool gating = (amount != 0 || amount_state_ != 0);
    float l0[nbr_bands];
    float l1[nbr_bands];
    for (int k = 0; k < nbr_bands; ++k)
    {
        l0[k] = g0[k];
        l1[k] = g1[k];
        // Blend 0.5 is skipped because link_gain returns the band's own gain there.
        const float src_f = side_in[Side_LINK_SRC + k];
        const float blend_f = side_in[Side_LINK_BLEND + k];
        // Truncation towards zero puts (-1, 8) on the bands 0 to 7.
        if (gating && src_f > -1.0f && src_f < 8.0f && blend_f != 0.5f)
        {
            const int s = int (src_f);
            const float b = std::clamp (blend_f, 0.0f, 1.0f);
            l0[k] = std::clamp (link_gain (g0[k], g0[s], b), 0.0f, 1.0f);
            l1[k] = std::clamp (link_gain (g1[k], g1[s], b), 0.0f, 1.0f);
        }
    }

    // Bypass, inversion, the second-output copies and the gains themselves.
    float c0[nbr_bands];
    float c1[nbr_bands];
    const bool invert = (side_in[Side_INVERT] == 1.0f);
    for (int k = 0; k < nbr_bands; ++k)
    {
        // This meter shows the linked gain before bypass and inversion change it.
        side_out[Side_FINAL_GAIN + k] = l1[k];
        if (side_in[Side_BYPASS + k] == 1.0f)
        {
            l0[k] = 1;
            l1[k] = 1;
        }
        if (invert)
        {
            l0[k] = 1 - l0[k];
            l1[k] = 1 - l1[k];
        }
        if (second_mode != 0)
        {
            // Copied before ramp_band below scales this band, so the copy is the ungated band.
            std::memcpy (&removed_[std::size_t (k * buf_len_)], use_band_buffer (k),
                         ucnt * sizeof (float));
            // Complements of the final gains, so per band the gains of dst and dst2 add up to one.
            c0[k] = 1 - l0[k];
            c1[k] = 1 - l1[k];
        }
        // A ramp that is unity at both ends would change nothing, so it is skipped.
        if (! (l0[k] >= 1 && l1[k] >= 1))
            ramp_band (k, nbr_spl, l0[k], l1[k]);
    }

    // Solo: the other bands fade out over 1000 samples, and back in when it is released.
    bool soloed = false;
    bool busy = false;
    for (int k = 0; k < nbr_bands; ++k)
    {
        // soloed: at least one band is soloed now; busy: at least one fade has not returned to 1.
        soloed = soloed || (side_in[Side_SOLO + k] == 1.0f);
        busy = busy || (solo_fade_[k] != 1.0f);
    }
    busy = busy || soloed;
    // While gating is off, solo has no effect.
    if (amount == 0 && amount_state_ == 0)
    {
        soloed = false;
        busy = false;
    }

    const bool second_out = (second_mode == 1.0f);
    if (second_out)
    {
        // One gain for sample n of all eight copies.
        float m = second_fade_;
        // Once fully faded, the whole copy buffer is zeroed. Otherwise the fade ramps down while
        // busy and back up to 1 once not.
        if (busy && m == 0)
        {
            std::fill (removed_.begin(), removed_.end(), 0.0f);
        }
        else if (busy || m != 1)
        {
            for (int n = 0; n < nbr_spl; ++n)
            {
                for (int k = 0; k < nbr_bands; ++k)
                    removed_[std::size_t (k * buf_len_ + n)] *= m;
                m = busy ? std::max (m - ramp_step, 0.0f) : std::min (m + ramp_step, 1.0f);
            }
        }
        second_fade_ = m;
    }

    if (busy)
    {
        for (int k = 0; k < nbr_bands; ++k)
        {
            float* buf = use_band_buffer (k);
            float s = solo_fade_[k];
            // While any solo is held, the other bands fade out. Soloed bands, and every band after
            // release, fade back towards 1.
            if (soloed && side_in[Side_SOLO + k] != 1.0f)
            {
                if (s == 0)
                {
                    // A fully faded band is silenced, and its meters read 0.
                    std::fill (buf, buf + nbr_spl, 0.0f);
                    side_out[Side_FINAL_GAIN + k] = 0;
                    side_out[Side_GATE_GAIN + k] = 0;
                }
                else
                {
                    for (int n = 0; n < nbr_spl; ++n)
                    {
                        buf[n] *= s;
                        s = std::max (s - ramp_step, 0.0f);
                    }
                }
            }
            else if (s != 1)
            {
                for (int n = 0; n < nbr_spl; ++n)
                {
                    buf[n] *= s;
                    s = std::min (s + ramp_step, 1.0f);
                }
            }
            solo_fade_[k] = s;
        }
    }
    else
    {
        // Not busy, which includes gating being off: every fade jumps back to 1.
        std::fill (std::begin (solo_fade_), std::end (solo_fade_), 1.0f);
    }

    // The ramps and meters above still advance for an empty block; only the mixing needs samples.
    if (nbr_spl < 1)
        return;

    const auto& mix = dsp::mix::generic_kernels;
    // Bands are summed in pairs: 0 and 1 are copied, then 2+3, 4+5 and 6+7 are added.
    mix.copy_2_1 (dst, use_band_buffer (0), use_band_buffer (1), nbr_spl);
    for (int k = 2; k < nbr_bands; k += 2)
        mix.mix_2_1 (dst, use_band_buffer (k), use_band_buffer (k + 1), nbr_spl);

    if (second_out)
    {
        // What the gate took from each band, before the solo fades.
        for (int k = 0; k < nbr_bands; ++k)
        {
            // Scales each copy by the complement ramp, skipping those at unity.
            if (! (c0[k] >= 1 && c1[k] >= 1))
                scale_ramp (&removed_[std::size_t (k * buf_len_)], nbr_spl, c0[k], c1[k]);
        }
        const float* r = removed_.data();
        const auto len = std::size_t (buf_len_);
        // The same pairwise sum, taken over the band copies.
        mix.copy_2_1 (dst2, r, r + len, nbr_spl);
        for (int k = 2; k < nbr_bands; k += 2)
            mix.mix_2_1 (dst2, r + len * k, r + len * (k + 1), nbr_spl);
    }
}

} // namespace mfx::pi::qllr
