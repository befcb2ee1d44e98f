/*
 * Formant filter effect: the parameters pick up to nbr_slots vowels, each a type and a set in
 * formant_table, plus a morph position between them. update_coefs turns these into per-formant
 * coefficients for every channel's FormantFilter and a level gain. Parameter changes arrive
 * through observer groups, so process_block recomputes only after a change, while reset always
 * recomputes.
 */
#include "mfx/pi/colorme/ColorMe.h"

#include "mfx/dsp/fast_math.h"
#include "mfx/dsp/mix/AlignedKernels.h"
#include "mfx/pi/EffectFrame.h"
#include "mfx/piapi/ProcInfo.h"

#include <algorithm>
#include <cmath>

namespace mfx::pi::colorme
{

namespace
{

// Sets "Call", "GD", "G&A"; vowels "i", "é", "è", "a", "u", "eu", "œ", "ou", "au", "o"; F1, F2, F3.
constexpr float formant_table[ColorMe::nbr_sets][ColorMe::nbr_vowel_types]
                             [ColorMe::nbr_formants_max] = {
                                 {{306, 2456, 3389},
                                  {417, 2351, 3128},
                                  {660, 2080, 2954},
                                  {788, 1503, 2737},
                                  {305, 2046, 2535},
                                  {469, 1605, 2581},
                                  {647, 1690, 2753},
                                  {311, 804, 2485},
                                  {461, 855, 2756},
                                  {634, 1180, 2690}},
                                 {{275, 2585, 3815},
                                  {405, 2553, 3346},
                                  {614, 2306, 3137},
                                  {830, 1438, 2900},
                                  {276, 2091, 2579},
                                  {409, 1599, 2703},
                                  {599, 1678, 2843},
                                  {291, 779, 2648},
                                  {415, 842, 2862},
                                  {595, 1144, 2907}},
                                 {{348, 2365, 3130},
                                  {423, 2176, 2860},
                                  {526, 2016, 2800},
                                  {685, 1677, 2735},
                                  {371, 2063, 2745},
                                  {420, 1693, 2687},
                                  {436, 1643, 2715},
                                  {404, 1153, 2742},
                                  {438, 1140, 2790},
                                  {528, 1347, 2743}},
};

constexpr double pi = 3.14159265358979323846;

} // namespace

float ColorMe::get_formant (int set, int type, int formant) noexcept
{
    // No range check: set, type and formant must be below nbr_sets, nbr_vowel_types and
    // nbr_formants_max.
    return formant_table[set][type][formant];
}

ColorMe::ColorMe (piapi::HostInterface& host)
    : host_ (&host), evt_proc_ (params_), filters_ (max_nbr_chn)
{
    // Sets up the mixing kernels that scale_1_v in process_block relies on.
    EffectFrame::setup_kernels();

    const ParamDescSet& desc_set = desc_.use_desc_set();
    params_.init (desc_set);
    params_.set_val_nat (desc_set, ColorMeDesc::Param_MORPH, 0);
    params_.set_val_nat (desc_set, ColorMeDesc::Param_RESO, 10);
    params_.set_val_nat (desc_set, ColorMeDesc::Param_Q, 10);
    params_.set_val_nat (desc_set, ColorMeDesc::Param_TRANSPOSE, 0);
    params_.set_val_nat (desc_set, ColorMeDesc::Param_NBR_FORMANTS, 3);
    params_.set_val_nat (desc_set, ColorMeDesc::Param_NBR_VOWELS, 2);
    for (int v = 0; v < nbr_slots; ++v)
    {
        const int base = ColorMeDesc::get_vowel_base (v);
        params_.set_val_nat (desc_set, base + ColorMeDesc::VowelParam_TYPE, v);
        params_.set_val_nat (desc_set, base + ColorMeDesc::VowelParam_SET, 0);
    }

    // These loops rely on the parameter order. MORPH to NBR_FORMANTS form the voice group, and
    // everything from NBR_VOWELS on, slot parameters included, forms the vowel group. Both groups
    // feed any_grp_, which feeds flag_, the first thing update_coefs checks.
    for (int i = ColorMeDesc::Param_MORPH; i <= ColorMeDesc::Param_NBR_FORMANTS; ++i)
        params_.add_observer (i, voice_grp_);
    for (int i = ColorMeDesc::Param_NBR_VOWELS; i < ColorMeDesc::Param_NBR_ELT; ++i)
        params_.add_observer (i, vowel_grp_);
    voice_grp_.add_observer (any_grp_);
    vowel_grp_.add_observer (any_grp_);
    any_grp_.add_observer (flag_);

    // Only the continuous parameters, MORPH to TRANSPOSE, get a ramp time; the counts and slot
    // choices change without one.
    for (int i = ColorMeDesc::Param_MORPH; i <= ColorMeDesc::Param_TRANSPOSE; ++i)
        params_.set_ramp_time (i, 0.01);
}

double ColorMe::get_param_val (int /*categ*/, int index) const
{
    return EffectFrame::get_param_val (params_, index);
}

int ColorMe::reset (double sample_freq, int /*max_block_len*/, int& latency)
{
    latency = 0;
    sample_freq_ = float (sample_freq);
    inv_fs_ = float (1.0 / sample_freq);
    EffectFrame::reset_params (params_, sample_freq);

    // Coefficients are cleared and both groups marked before the forced update, so every formant
    // lane is rewritten for the new rate.
    for (auto& f : filters_)
        f.clear_coefs();
    voice_grp_.set();
    vowel_grp_.set();
    update_coefs (true);

    evt_proc_.request_reset();
    for (auto& f : filters_)
        f.clear_buffers();
    state_ = State_ACTIVE;
    return 0;
}

void ColorMe::update_coefs (bool force) noexcept
{
    // Unless force is true, an update needs both flag_ and any_grp_ set; each is cleared as it is
    // read, so one change leads to one recomputation.
    if (flag_.get_state())
        flag_.clear();
    else if (! force)
        return;
    if (any_grp_.get_state())
        any_grp_.clear();
    else if (! force)
        return;

    if (voice_grp_.get_state() || force)
    {
        voice_grp_.clear();
        // Ramped parameters are read at their ramp end, so the coefficients go straight to the
        // final values; the counts use their targets.
        morph_ = float (params_.get_val_end_nat (ColorMeDesc::Param_MORPH));
        reso_ = float (params_.get_val_end_nat (ColorMeDesc::Param_RESO));
        q_ = float (params_.get_val_end_nat (ColorMeDesc::Param_Q));
        const float transp = float (params_.get_val_end_nat (ColorMeDesc::Param_TRANSPOSE));
        // Semitones to a frequency ratio: +12 gives 2, -12 gives 0.5, and +7 about 1.498.
        ratio_ = dsp::fast_exp2 (transp * (1.0f / 12));
        const double nf = params_.get_val_tgt_nat (ColorMeDesc::Param_NBR_FORMANTS);
        // At least two formants; any lanes past the count get a width of 0 in update_formants.
        nbr_formants_ = std::clamp (int (std::lround (nf)), 2, nbr_formants_max);
    }

    if (vowel_grp_.get_state() || force)
    {
        vowel_grp_.clear();
        const double nv = params_.get_val_tgt_nat (ColorMeDesc::Param_NBR_VOWELS);
        nbr_vowels_ = std::clamp (int (std::lround (nv)), 2, nbr_slots);
        for (int v = 0; v < nbr_slots; ++v)
        {
            const int base = ColorMeDesc::get_vowel_base (v);
            const double t = params_.get_val_tgt_nat (base + ColorMeDesc::VowelParam_TYPE);
            const double s = params_.get_val_tgt_nat (base + ColorMeDesc::VowelParam_SET);
            slots_[std::size_t (v)].type =
                std::clamp (int (std::lround (t)), 0, nbr_vowel_types - 1);
            slots_[std::size_t (v)].set = std::clamp (int (std::lround (s)), 0, nbr_sets - 1);
        }
    }

    update_formants();
}

void ColorMe::update_formants() noexcept
{
    // Morph position across the active vowels: with 3 vowels and morph 0.75, c = 1.5, so slots 1
    // and 2 mix half and half. Morph 1 with 2 vowels gives c = 1 and slot 1 alone.
    const float c = float (nbr_vowels_ - 1) * morph_;
    const int k0 = std::clamp (int (std::floor (c)), 0, nbr_slots - 1);
    const int k1 = std::min (k0 + 1, nbr_slots - 1);
    const float a = c - float (k0);
    const Slot& v0 = slots_[std::size_t (k0)];
    const Slot& v1 = slots_[std::size_t (k1)];

    // One width for every formant: reso 10 with q 10 gives 0.9, and reso 1 gives 0.
    const float bw = (reso_ - 1) / q_;
    for (int i = 0; i < nbr_formants_; ++i)
    {
        const float f0 = formant_table[v0.set][v0.type][i];
        const float f1 = formant_table[v1.set][v1.type][i];
        const float freq = f0 + a * (f1 - f0);
        freq_[std::size_t (i)] = freq * ratio_;

        // θ = π f / fs, using the transposed frequency. The three gains are built from sin 2θ, 2
        // sin²θ and q, then loaded with bw into lane i of every channel's filter.
        const double theta = pi * double (freq * ratio_ * inv_fs_);
        const double s = std::sin (theta);
        const float u = float (std::sin (2 * theta));
        const float w = float (2 * s * s);
        const float v = 1 / (u / q_ + 2);
        const float g0 = u * v;
        const float g1 = -(w + u / q_) * v;
        const float g2 = w * v;
        for (auto& f : filters_)
            f.set_coefs (i, g0, g1, g2, bw);
    }
    // Lanes past the chosen count get a width of 0 and keep their earlier coefficients.
    for (int i = nbr_formants_; i < FormantFilter::nbr_lanes; ++i)
    {
        for (auto& f : filters_)
            f.set_bw (i, 0);
    }

    const float r = reso_;
    // Level compensation: reso 1 gives 1 whatever q is, and reso 10 with q 10 gives 910 / 2881 ≈
    // 0.316.
    gain_ = r * (r * q_ - q_ + 1) / ((r - 1) * r * (3 * r + 2) + 1);
}

void ColorMe::process_block (piapi::ProcInfo& proc) noexcept
{
    const int nbr_spl = EffectFrame::begin_block (evt_proc_, params_, proc);
    // Coefficients are updated before the clear check, and both steps run even for an empty block.
    update_coefs (false);
    if (evt_proc_.is_clear())
    {
        for (auto& f : filters_)
            f.clear_buffers();
    }

    if (nbr_spl < 1)
        return;
    const int nbr_chn = EffectFrame::get_nbr_chn (proc, max_nbr_chn);
    for (int c = 0; c < nbr_chn; ++c)
    {
        filters_[std::size_t (c)].process_block (proc.dst_arr[c], proc.src_arr[c], nbr_spl);
        // The gain is applied in place after filtering, one channel at a time.
        dsp::mix::aligned_kernels.scale_1_v (proc.dst_arr[c], nbr_spl, gain_);
    }
    // Outputs past nbr_chn are left to copy_extra_dst.
    EffectFrame::copy_extra_dst (proc, nbr_chn, nbr_spl);
}

} // namespace mfx::pi::colorme
