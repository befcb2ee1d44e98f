/*
 * Runs one oscillator and post-processes its output. Types 0 to 9 are built with placement new in
 * storage_; type 10 uses the object owned by custom_osc_. Every setting is cached so that
 * apply_settings can replay them onto a newly built oscillator. tick splits each block at a
 * sample-and-hold boundary and calls sub_tick, which advances the oscillator, runs three one-pole
 * smoothers in series and latches held_ when the hold phase wraps. Both the constructor and
 * select_type build the oscillator, set the sample rate, apply the settings and only then set the
 * phase.
 */
#include "mfx/dsp/ctrl/lfo/LfoModule.h"

#include "mfx/dsp/ctrl/lfo/OscNPhase.h"
#include "mfx/dsp/ctrl/lfo/OscNoiseFlt.h"
#include "mfx/dsp/ctrl/lfo/OscPhaseGenBase.h"
#include "mfx/dsp/fast_math.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace mfx::dsp::ctrl::lfo
{

namespace
{

template <class T> constexpr bool fits_storage (int size) noexcept
{
    // Storage is declared alignas (16), so types that need a larger alignment are rejected.
    return sizeof (T) <= size_t (size) && alignof (T) <= 16;
}

} // namespace

LfoModule::LfoModule() noexcept
{
    construct_osc (Type_SINE);
    type_ = Type_SINE;
    osc_->set_sample_freq (sample_freq_);
    update_snh();
    update_smooth();
    apply_settings();
    osc_->set_phase (0.0);
    held_ = osc_->get_val();
}

LfoModule::~LfoModule()
{
    destroy_osc();
}

void LfoModule::construct_osc (int t) noexcept
{
    // Checked at compile time, so placement new below can never overrun storage_.
    static_assert (
        fits_storage<OscSine> (storage_size) && fits_storage<OscTri> (storage_size) &&
            fits_storage<OscSquare> (storage_size) && fits_storage<OscSaw> (storage_size) &&
            fits_storage<OscParabola> (storage_size) && fits_storage<OscNPhase> (storage_size) &&
            fits_storage<OscVariSlope> (storage_size) &&
            fits_storage<OscNoiseFlt<1>> (storage_size) &&
            fits_storage<OscNoiseFlt<2>> (storage_size),
        "an oscillator does not fit the module's storage");

    void* const s = storage_;
    switch (t)
    {
    case Type_SINE:
        osc_ = new (s) OscSine;
        break;
    case Type_TRIANGLE:
        osc_ = new (s) OscTri;
        break;
    case Type_SQUARE:
        osc_ = new (s) OscSquare;
        break;
    case Type_SAW:
        osc_ = new (s) OscSaw;
        break;
    case Type_PARABOLA:
        osc_ = new (s) OscParabola;
        break;
    case Type_N_PHASE:
        osc_ = new (s) OscNPhase (false);
        break;
    case Type_TWO_PHASE:
        osc_ = new (s) OscNPhase (true);
        break;
    case Type_VARISLOPE:
        osc_ = new (s) OscVariSlope;
        break;
    case Type_NOISE_FLT1:
        osc_ = new (s) OscNoiseFlt<1>;
        break;
    case Type_NOISE_FLT2:
        osc_ = new (s) OscNoiseFlt<2>;
        break;
    default:
        // Reached for Type_CUSTOM; select_type only gets here when custom_osc_ is set.
        osc_ = custom_osc_.get();
        break;
    }
}

void LfoModule::destroy_osc() noexcept
{
    // The custom oscillator belongs to custom_osc_; only the one in the storage is destroyed
    // here.
    if (type_ >= 0 && type_ != Type_CUSTOM && osc_ != nullptr)
    {
        // Objects built with placement new need an explicit destructor call; the virtual
        // destructor reaches the concrete type.
        osc_->~OscInterface();
    }
    osc_ = nullptr;
    // type_ -1 marks that no oscillator exists, so a second destroy_osc does nothing.
    type_ = -1;
}

void LfoModule::select_type (int t) noexcept
{
    // Reselecting the current type is ignored, which avoids resetting the oscillator's state.
    if (t == type_ || t < 0 || t >= Type_NBR_ELT || (t == Type_CUSTOM && ! custom_osc_))
    {
        return;
    }
    // The phase is read before destroy_osc, because the old object is gone afterwards.
    const double phase = osc_->get_phase();
    destroy_osc();
    construct_osc (t);
    // Set after construction; destroy_osc uses type_ to decide whether a destructor call is
    // needed.
    type_ = t;
    osc_->set_sample_freq (sample_freq_);
    apply_settings();
    osc_->set_phase (phase);
    // The hold phase restarts at the oscillator phase, and held_ is re-latched so the previous
    // waveform's value is not held.
    snh_pos_ = phase;
    held_ = osc_->get_val();
}

bool LfoModule::set_custom_osc (std::unique_ptr<OscInterface> osc_uptr) noexcept
{
    // Replacing the object while it is in use would free the oscillator osc_ points to.
    if (type_ == Type_CUSTOM)
    {
        return false;
    }
    custom_osc_ = std::move (osc_uptr);
    return true;
}

void LfoModule::apply_settings() noexcept
{
    osc_->set_period (period_);
    // Runs after set_period, so both derived steps use the cached period; update_snh may latch
    // held_ from the oscillator.
    update_smooth();
    update_snh();
    osc_->set_chaos (chaos_);
    osc_->set_phase_dist (phase_dist_);
    osc_->set_phase_dist_ofs (phase_dist_ofs_);
    osc_->set_sign (sign_);
    osc_->set_polarity (polarity_);
    osc_->set_variation (0, variation_[0]);
    osc_->set_variation (1, variation_[1]);
}

void LfoModule::set_sample_freq (double fs) noexcept
{
    sample_freq_ = fs;
    osc_->set_sample_freq (fs);
    update_snh();
    update_smooth();
}

void LfoModule::set_period (double per) noexcept
{
    period_ = per;
    osc_->set_period (per);
    update_snh();
    update_smooth();
}

void LfoModule::set_phase (double p) noexcept
{
    osc_->set_phase (p);
    snh_pos_ = p;
    held_ = osc_->get_val();
}

void LfoModule::set_chaos (double c) noexcept
{
    chaos_ = c;
    osc_->set_chaos (c);
}

void LfoModule::set_phase_dist (double d) noexcept
{
    phase_dist_ = d;
    osc_->set_phase_dist (d);
}

void LfoModule::set_phase_dist_ofs (double ofs) noexcept
{
    phase_dist_ofs_ = ofs;
    osc_->set_phase_dist_ofs (ofs);
}

void LfoModule::set_sign (bool inv_flag) noexcept
{
    sign_ = inv_flag;
    osc_->set_sign (inv_flag);
}

void LfoModule::set_polarity (bool unipolar_flag) noexcept
{
    polarity_ = unipolar_flag;
    osc_->set_polarity (unipolar_flag);
}

void LfoModule::set_variation (int index, double val) noexcept
{
    if (index < 0 || index > 1)
    {
        return;
    }
    variation_[index] = val;
    osc_->set_variation (index, val);
}

void LfoModule::set_snh (double t) noexcept
{
    snh_ = t;
    update_snh();
}

void LfoModule::set_smooth (double t) noexcept
{
    smooth_ = t;
    update_smooth();
}

double LfoModule::source_val() const noexcept
{
    return snh_on_ ? held_ : osc_->get_val();
}

void LfoModule::update_snh() noexcept
{
    if (snh_ <= 1e-6)
    {
        snh_step_ = 0.0;
        snh_on_ = false;
        return;
    }
    // Turning the hold on starts it from the current output instead of a stale value.
    if (! snh_on_)
    {
        held_ = osc_->get_val();
    }
    // Hold-phase increment per sample; snh 0.25, period 1 s and 44100 Hz give 1 / 11025, a new
    // value every 11025 samples.
    snh_step_ = 1.0 / (snh_ * period_ * sample_freq_);
    snh_on_ = true;
}

void LfoModule::update_smooth() noexcept
{
    if (smooth_ <= 0)
    {
        smooth_coef_ = 0.0;
        smooth_on_ = false;
        return;
    }
    if (! smooth_on_)
    {
        // Filling all three stages with the current value avoids a glide from old state when
        // smoothing is switched on.
        const double v = source_val();
        for (auto& s : smooth_state_)
        {
            s = v;
        }
    }
    // Per-sample factor 2^x, x = -5.75 / (0.42857143 t + 0.1) with t the smoothing time in
    // samples.
    smooth_coef_ =
        fast_exp2 (-5.75f / (float (period_ * smooth_ * sample_freq_) * 0.42857143f + 0.1f));
    smooth_on_ = true;
}

void LfoModule::tick (int nbr_spl) noexcept
{
    if (nbr_spl < 1)
    {
        return;
    }
    // Split the block at the last sample-and-hold boundary inside it, so the new value is
    // taken where the hold phase wraps.
    int m = nbr_spl;
    double pos_min = 0.0;
    if (snh_on_)
    {
        // k is the last whole hold position reached by the end of the block; k >= 1 means at least
        // one boundary lies inside it.
        const float k = std::floor (float (nbr_spl * snh_step_ + snh_pos_));
        if (k >= 1)
        {
            // Samples needed to reach k; for example, position 0.9, step 0.01 and 64 samples give
            // k = 1 and m = 10, followed by a part of 54.
            const double m_d = std::ceil ((double (k) - snh_pos_) / snh_step_);
            // Rounding may push the split past the block; keep it inside.
            m = (m_d < 1.0) ? 1 : (m_d > double (nbr_spl)) ? nbr_spl : int (m_d);
            pos_min = k;
        }
    }
    sub_tick (m, pos_min);
    if (nbr_spl - m >= 1)
    {
        // snh_pos_min 0 leaves the max in sub_tick without effect.
        sub_tick (nbr_spl - m, 0.0);
    }
}

void LfoModule::sub_tick (int nbr_spl, double snh_pos_min) noexcept
{
    osc_->tick (nbr_spl);

    if (smooth_on_)
    {
        const double target = source_val();
        // coef^n by repeated squaring.
        double d = 1.0;
        double b = smooth_coef_;
        // For n = 5 (binary 101), d = b * b^4.
        for (int e = nbr_spl; e > 0; e >>= 1)
        {
            if (e & 1)
            {
                d *= b;
            }
            b *= b;
        }
        // g = 1 - coef^n is the combined effect of n single-sample one-pole steps towards a
        // constant target, so the result does not depend on how the block is split.
        const double g = 1.0 - d;
        smooth_state_[0] += (target - smooth_state_[0]) * g;
        smooth_state_[1] += (smooth_state_[0] - smooth_state_[1]) * g;
        // Each stage follows the one before it, giving three cascaded one-pole smoothers.
        smooth_state_[2] += (smooth_state_[1] - smooth_state_[2]) * g;
    }

    if (snh_on_)
    {
        // The split point was chosen so the hold phase reaches snh_pos_min; the maximum keeps
        // the last rounding bit of the sum from missing the wrap.
        snh_pos_ = std::max (snh_pos_ + snh_step_ * nbr_spl, snh_pos_min);
        if (snh_pos_ >= 1.0)
        {
            // floor removes whole wraps; the split in tick places this wrap at the end of the
            // sub-block, where held_ is latched.
            snh_pos_ -= std::floor (snh_pos_);
            held_ = osc_->get_val();
        }
    }
}

double LfoModule::get_val() const noexcept
{
    if (smooth_on_)
    {
        // Smoothing, when on, follows the sample-and-hold, so this reads the last of the three
        // stages.
        return smooth_state_[2];
    }
    return source_val();
}

void LfoModule::clear_buffers() noexcept
{
    osc_->clear_buffers();
    held_ = osc_->get_val();
    // After a reset the hold restarts at 0, and every smoother stage starts at the fresh value, so
    // the output begins flat.
    snh_pos_ = 0.0;
    for (auto& s : smooth_state_)
    {
        s = held_;
    }
}

} // namespace mfx::dsp::ctrl::lfo
