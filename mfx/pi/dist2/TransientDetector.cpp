/*
 * Measures attacks and sustained parts of a signal. reset sizes the buffers and derives the shelf
 * and follower coefficients from the rate. process_block then filters each channel, writes the
 * rectified channel mean into four interleaved lanes, runs each lane's two-stage follower in place
 * and turns ratios of lanes into the attack and sustain curves. Follower levels, hold counters and
 * shelf states carry over from block to block until clear_buffers zeroes them.
 */
#include "mfx/pi/dist2/TransientDetector.h"

#include "mfx/dsp/fast_math.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::dist2
{

void TransientDetector::reset (double fs, int max_block_len)
{
    sample_freq_ = float (fs);
    max_block_len_ = std::max (max_block_len, 1);
    // Rounded up to a multiple of 4, e.g. 61 gives 64; lanes_ holds nbr_lanes values per sample.
    const std::size_t n = std::size_t ((max_block_len_ + 3) & ~3);
    lanes_.assign (n * nbr_lanes, 0.0f);

    // A first-order shelf through the bilinear transform, from 0.125 at DC to 3 at the top.
    const double k = 1.0 / std::tan (2 * 3.141592653589793 * 1000 / fs);
    for (std::size_t c = 0; c < pre_.size(); ++c)
    {
        PreEmphasis& p = pre_[c];
        p.out.assign (n, 0.0f);
        p.b0 = float ((0.125 + 3 * k) / (1 + k));
        p.b1 = float ((0.125 - 3 * k) / (1 + k));
        // The loop subtracts a1 times the last output, so the pole sits at (k - 1) / (k + 1),
        // inside the unit circle for any k > 0.
        p.a1 = float ((1 - k) / (1 + k));
        // Points into out, which keeps its size until the next reset, so the pointer stays valid
        // for process_block.
        pre_out_[c] = p.out.data();
    }

    // fs / 100 samples, i.e. 10 ms: 480 samples at 48 kHz.
    const int hold = int (std::lround (fs * 0.5 / 50));
    for (int l = 0; l < nbr_lanes; ++l)
    {
        const auto coef = [fs] (float t)
        { return float (std::min (1.0, 1.0 / (fs * double (t) + 0.501))); };
        rise_[std::size_t (l)] = coef (rise_time[std::size_t (l)]);
        fall_[std::size_t (l)] = coef (fall_time[std::size_t (l)]);
        hold_len_[std::size_t (l)] = hold;
    }
    clear_buffers();
}

void TransientDetector::clear_buffers() noexcept
{
    e_.fill (0);
    f_.fill (0);
    hold_cnt_.fill (0);
    for (auto& p : pre_)
    {
        p.x1 = 0;
        p.y1 = 0;
    }
}

void TransientDetector::process_block (float attack[], float sustain[], const float* const src[],
                                       int nbr_chn, int nbr_spl) noexcept
{
    // The clamps keep indices within pre_ (8 channels) and within the buffers sized by reset;
    // nbr_spl below 1 runs no loop.
    nbr_chn = std::clamp (nbr_chn, 1, max_nbr_chn);
    nbr_spl = std::min (nbr_spl, max_block_len_);

    const float* const* in = src;
    // When enabled, the shelf output replaces src for the rest of the block.
    if (pre_emphasis_)
    {
        for (int c = 0; c < nbr_chn; ++c)
        {
            PreEmphasis& p = pre_[std::size_t (c)];
            float x1 = p.x1;
            float y1 = p.y1;
            const float* s = src[c];
            float* o = p.out.data();
            for (int i = 0; i < nbr_spl; ++i)
            {
                const float x = s[i];
                const float y = p.b0 * x + p.b1 * x1 - p.a1 * y1;
                x1 = x;
                y1 = y;
                o[i] = y;
            }
            p.x1 = x1;
            p.y1 = y1;
        }
        in = pre_out_.data();
    }

    // Rectified mean of the channels, in every lane.
    float* const lanes = lanes_.data();
    const float scale = 1.0f / float (nbr_chn);
    for (int i = 0; i < nbr_spl; ++i)
    {
        float r = 0;
        // One and two channels skip the division loop; other counts scale the sum by 1 / nbr_chn.
        if (nbr_chn == 1)
        {
            r = std::abs (in[0][i]);
        }
        else if (nbr_chn == 2)
        {
            r = (std::abs (in[0][i]) + std::abs (in[1][i])) * 0.5f;
        }
        else
        {
            for (int c = 0; c < nbr_chn; ++c)
            {
                r += std::abs (in[c][i]);
            }
            r *= scale;
        }
        for (int l = 0; l < nbr_lanes; ++l)
        {
            lanes[i * nbr_lanes + l] = r;
        }
    }

    // Two-stage followers; the first one holds its peak for a while before falling.
    for (int l = 0; l < nbr_lanes; ++l)
    {
        const std::size_t li = std::size_t (l);
        float e = e_[li];
        float f = f_[li];
        int cnt = hold_cnt_[li];
        const float rise = rise_[li];
        const float fall = fall_[li];
        const int hold = hold_len_[li];
        for (int i = 0; i < nbr_spl; ++i)
        {
            float& v = lanes[i * nbr_lanes + l];
            const float r = v;
            // A rise reloads the hold counter, so e stays put for hold samples after the last rise
            // before it starts to fall.
            if (r >= e)
            {
                e += rise * (r - e);
                cnt = hold;
            }
            else if (cnt > 0)
            {
                --cnt;
            }
            else
            {
                e += fall * (r - e);
            }
            // The second stage smooths e with the lane's rise step when e is above f and its fall
            // step otherwise.
            f += ((e >= f) ? rise : fall) * (e - f);
            v = f;
        }
        e_[li] = e;
        f_[li] = f;
        hold_cnt_[li] = cnt;
    }

    for (int i = 0; i < nbr_spl; ++i)
    {
        const float* v = lanes + i * nbr_lanes;
        // Attack compares the fastest rise (lane 0) with a slow rise (lane 1); sustain compares
        // the slowest fall (lane 3) with a faster one (lane 2). In silence both sides equal
        // epsilon_, so the ratio is 1 and the output 0.
        const float atk = (v[0] + epsilon_) * dsp::rcp_nr (v[1] + epsilon_);
        const float sus = (v[3] + epsilon_) * dsp::rcp_nr (v[2] + epsilon_);
        // A ratio below 1 gives a negative logarithm, which is clamped to 0.
        attack[i] = std::max (0.0f, dsp::fast_log2 (atk));
        sustain[i] = std::max (0.0f, dsp::fast_log2 (sus));
    }
}

} // namespace mfx::pi::dist2
