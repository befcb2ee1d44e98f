#pragma once

#include "mfx/dsp/ctrl/lfo/OscInterface.h"

#include <memory>

namespace mfx::dsp::ctrl::lfo
{

/** The LFO the modulation effects embed: one oscillator of a selectable type (0 sine,
    1 triangle, 2 square, 3 saw, 4 parabola, 5 N-phase, 6 two-phase, 7 varislope, 8 and 9 noise
    with one or two filter stages, 10 a custom oscillator), every setting kept so that a newly
    selected oscillator inherits it, then a sample-and-hold and a three-stage smoother.

    Call tick once per block with its length and read get_val. The oscillators of types 0 to 9
    live inside the module, so nothing here allocates after construction. Audio thread. */
class LfoModule
{
public:
    enum Type
    {
        Type_SINE = 0,
        Type_TRIANGLE,
        Type_SQUARE,
        Type_SAW,
        Type_PARABOLA,
        Type_N_PHASE,
        Type_TWO_PHASE,
        Type_VARISLOPE,
        Type_NOISE_FLT1,
        Type_NOISE_FLT2,
        Type_CUSTOM,

        Type_NBR_ELT
    };

    LfoModule() noexcept;
    virtual ~LfoModule();
    LfoModule (const LfoModule&) = delete;
    LfoModule& operator= (const LfoModule&) = delete;

    /** Switches the oscillator, keeping the phase and the settings. Types outside 0 to 10, and
        type 10 while no custom oscillator is set, are ignored. */
    void select_type (int type) noexcept;
    int get_type() const noexcept { return type_; }

    /** Hands over the oscillator used by type 10. Refused (false, nothing taken) while type 10
        is selected. Message thread or between blocks: it frees the previous one. */
    bool set_custom_osc (std::unique_ptr<OscInterface> osc_uptr) noexcept;

    void set_sample_freq (double fs) noexcept;
    void set_period (double per) noexcept;
    void set_phase (double p) noexcept;
    void set_chaos (double c) noexcept;
    void set_phase_dist (double d) noexcept;
    void set_phase_dist_ofs (double ofs) noexcept;
    void set_sign (bool inv_flag) noexcept;
    void set_polarity (bool unipolar_flag) noexcept;
    void set_variation (int index, double val) noexcept;
    /** Sample-and-hold time in periods; off at 1e-6 or less. */
    void set_snh (double t) noexcept;
    /** Smoothing time in periods; off at 0 or less. */
    void set_smooth (double t) noexcept;

    /** Advances by nbr_spl samples (nothing below 1). */
    void tick (int nbr_spl) noexcept;
    double get_val() const noexcept;
    double get_phase() const noexcept { return osc_->get_phase(); }
    void clear_buffers() noexcept;

    const OscInterface& use_osc() const noexcept { return *osc_; }

private:
    static constexpr int storage_size = 256;

    void construct_osc (int type) noexcept;
    void destroy_osc() noexcept;
    void apply_settings() noexcept;
    void update_snh() noexcept;
    void update_smooth() noexcept;
    void sub_tick (int nbr_spl, double snh_pos_min) noexcept;
    double source_val() const noexcept;

    alignas (16) unsigned char storage_[storage_size];
    double sample_freq_ = 44100.0;
    double period_ = 1.0;
    double chaos_ = 0.0;
    double phase_dist_ = 0.5;
    double phase_dist_ofs_ = 0.0;
    bool sign_ = false;
    bool polarity_ = false;
    double variation_[2] = {0.0, 0.0};
    double snh_ = 0.0;
    double smooth_ = 0.0;
    int type_ = -1;
    std::unique_ptr<OscInterface> custom_osc_;
    OscInterface* osc_ = nullptr;
    bool snh_on_ = false;
    bool smooth_on_ = false;
    double snh_pos_ = 0.0;
    double snh_step_ = 0.0;
    double held_ = 0.0;
    double smooth_state_[3] = {0.0, 0.0, 0.0};
    double smooth_coef_ = 0.0;
};

} // namespace mfx::dsp::ctrl::lfo
