#pragma once

namespace mfx::pi::lpfs
{

/** How a squeezer filter folds its third pole back when it grows past the threshold. */
enum class Fold
{
    HARD = 0,
    SOFT,
    NONE
};

/** Driven four-pole low-pass with resonance: four bilinear one-poles in series whose old
    states are softly saturated, a feedback path bent by a polynomial shaper and optionally
    quantised (colour), and, for HARD and SOFT, a foldback of the third pole. Runs at the
    over-sampled rate R. Single precision. Audio thread, except the set-up of the rate. */
template <Fold FOLD> class SqueezerFilter
{
public:
    SqueezerFilter() noexcept;

    void set_rate (float rate) noexcept { rate_ = rate; }
    void set_gain_smoothing (float coef) noexcept { gain_smooth_ = coef; }
    /** Cutoff f (Hz) and resonance r (0 to 1): coefficients and output gain target. */
    void set_freq_reso (float f, float r) noexcept;
    /** Colour cl (0 to 1): quantisation step and amount, fold threshold. */
    void set_color (float cl) noexcept;
    void clear_buffers() noexcept;
    void process_block (float buf[], int nbr_spl) noexcept;

    float get_k() const noexcept { return k_; }
    float get_gain_tgt() const noexcept { return gain_tgt_; }
    float get_gain_smoothing() const noexcept { return gain_smooth_; }
    float get_step() const noexcept { return u_; }
    float get_quant() const noexcept { return q_; }
    float get_fold_thr() const noexcept { return fold_; }
    float get_y (int j) const noexcept { return y_[j]; }

private:
    void compute_filter_coefs() noexcept;
    void update_fold() noexcept;

    float y_[4] = {};
    float x_prev_ = 0;
    float k_ = 0;
    float a1_ = 0;
    float g_ = 0;
    float fold_ = 1.25f;
    float fold_inv_ = 0.8f;
    float fold_2_ = 2.5f;
    float gain_tgt_ = 1;
    float gain_ = 1;
    float gain_smooth_ = 1.0f / 256;
    float u_ = 1;
    float u_inv_ = 1;
    float q_ = 0;
    float rate_ = 44100;
    float freq_ = 1000;
    float reso_ = 0;
    float color_ = 0;
};

extern template class SqueezerFilter<Fold::HARD>;
extern template class SqueezerFilter<Fold::SOFT>;
extern template class SqueezerFilter<Fold::NONE>;

} // namespace mfx::pi::lpfs
