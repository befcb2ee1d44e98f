#pragma once

namespace mfx::dsp::ctrl::lfo
{

/** A low-frequency oscillator driven block by block. The phase runs in [0, 1) at 1 / period
    cycles per second; the output is bipolar (-1 .. 1) or unipolar (0 .. 1). Implementations
    neither allocate nor lock. Audio thread. */
class OscInterface
{
public:
    OscInterface() = default;
    OscInterface (const OscInterface&) = default;
    OscInterface (OscInterface&&) = default;
    virtual ~OscInterface() = default;
    OscInterface& operator= (const OscInterface&) = default;
    OscInterface& operator= (OscInterface&&) = default;

    /** Sample rate in Hz (> 0). */
    virtual void set_sample_freq (double fs) noexcept = 0;
    /** Length of one cycle in seconds (> 0). */
    virtual void set_period (double per) noexcept = 0;
    /** Phase in [0, 1). */
    virtual void set_phase (double phase) noexcept = 0;
    /** Amount of random phase events, 0 .. 1. */
    virtual void set_chaos (double chaos) noexcept = 0;
    /** Phase-distortion point, 0 .. 1; 0.5 is none. */
    virtual void set_phase_dist (double dist) noexcept = 0;
    /** Phase at which the distortion is centred. */
    virtual void set_phase_dist_ofs (double ofs) noexcept = 0;
    /** true inverts the output. */
    virtual void set_sign (bool inv_flag) noexcept = 0;
    /** true: unipolar output (0 .. 1) instead of bipolar (-1 .. 1). */
    virtual void set_polarity (bool unipolar_flag) noexcept = 0;
    /** Waveform-specific shape parameters. */
    virtual void set_variation (int index, double val) noexcept = 0;
    virtual bool is_using_variation (int index) const noexcept = 0;
    /** Advances by nbr_spl samples. */
    virtual void tick (int nbr_spl) noexcept = 0;
    /** Output at the current phase. */
    virtual double get_val() const noexcept = 0;
    /** Current phase, the chaos offset included. */
    virtual double get_phase() const noexcept = 0;
    /** Resets the random and filter state. */
    virtual void clear_buffers() noexcept = 0;
};

} // namespace mfx::dsp::ctrl::lfo
