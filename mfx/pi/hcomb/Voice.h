#pragma once

#include "mfx/pi/hcomb/Comb.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <array>

namespace mfx::pi::hcomb
{

/** One voice of the comb bank: a pair of feedback combs (one per channel) tuned to a note,
    with its decay time, feedback sign and output gain. Input gain, comb gain and delay glide
    over one block when the pitch or the duration changes, the comb gain alone also when the
    loop filter changes it (below); the output gain ramps over ramp_len samples.

    The loop filter lifts a band above unity gain where it resonates (a / t at its centre) and,
    at low filter frequencies, where its rounded coefficients leave the flat response. A
    harmonic of the comb on that band then falls more slowly than the duration says and, where
    |fb| x peak reaches 1, grows until the loop limiter holds it: a tone that rings on for good
    once the input is silent. So no harmonic may take longer than T = max (ring_floor,
    duration) to fall by 60 dB: with c the loop gain that falls by 2^-10 within T (through the
    same fast power of two as fb, so that c is |fb| itself once the duration reaches
    ring_floor), the combs' gain is fb wherever |fb| x peak <= c, and those loops run exactly
    as fb makes them; elsewhere it is ce / peak, with the sign of fb, where ce is that loop gain
    from the exact power of two (a little below c: the fast one lengthens the fall by up to 4 %).
    It follows the knobs continuously.

    A loop brought to ce / peak runs its filters' recursion in double (Comb::set_precise), on the
    same float coefficients, so that it has the response the peak is taken from. At low filter
    frequencies the poles lie next to the unit circle (1 + a1 + a2 is about (2 pi f / rate)^2 for a
    filter at f, 4e-7 at 20 Hz and 192 kHz), and the round-off of a float recursion, raised by their
    gain, comes to 1e-4 to 1e-2 of the filters' output at 20 to 80 Hz. The loop gain c leaves a
    margin below 1 of only about 6.9 / (freq T) (4e-5 at 1.66 kHz over 100 s): the round-off could
    hold a tone, let it grow or stick at a constant instead of letting it fall. In double it stays
    under 1e-11. Loops that keep fb run in float as they always did.

    The owning effect writes the public fields (pitch, duration, negative, the filter values
    and coefficients, the gain ramp) and calls the steps below. reset() on the set-up thread;
    everything else on the audio thread. */
class Voice
{
public:
    /** Coefficients of the loop filters: the peak section, then the damping shelf. */
    struct FilterCoefs
    {
        float b[3] = {1, 0, 0};
        float a[3] = {1, 0, 0};
        float e0 = 1;
        float e1 = 0;
        float f1 = 0;
        /** Largest gain of the peak section and the shelf in series, from the rounded
            coefficients above (max_loop_filter_gain). */
        double peak = 1;
    };

    static constexpr int nbr_chn = 2;
    /** Lowest comb frequency (Hz): the delay lines are sized for it. */
    static constexpr float freq_min = 20;
    static constexpr float freq_max = 2000;
    /** A loop lifted by its filter falls by 60 dB within max (ring_floor, duration) seconds. */
    static constexpr float ring_floor = 10;

    /** Throws std::bad_alloc. */
    Voice();
    Voice (const Voice&) = delete;
    Voice& operator= (const Voice&) = delete;

    /** Sizes the combs' lines for the rate (allocates), computes the pitch and filter, and
        clears the voice. buf: the shared input buffer of at least max_block_len samples. */
    void reset (float sample_freq, int max_block_len, float* buf);

    /** Loop frequency, feedback and input gain from pitch, duration and polarity, then the
        combs' gain. */
    void update_pitch() noexcept;
    /** Loop filters of both combs from the voice's own filter values. */
    void update_filter() noexcept;
    /** Writes precomputed loop filter coefficients into both combs, then updates the combs'
        gain for their peak. */
    void set_filter_coefs (const FilterCoefs& c) noexcept;
    /** The combs' gain (loop_gain) from fb, freq, duration and loop_peak. */
    void update_loop_gain() noexcept;

    /** Loop gain per period of a comb at f Hz that falls by 2^-10 within seconds, at least
        2^-10. */
    static float decay_gain (float f, float seconds) noexcept;

    /** Filter coefficients for f Hz, resonance r and damping d (0 to 1) at the inverse rate
        ifs. */
    static FilterCoefs compute_filter (float f, float r, float d, float ifs) noexcept;

    /** Largest magnitude of the peak section and the damping shelf of c in series, over the
        frequencies from 0 to half the rate, evaluated from c's own (rounded) coefficients. k is
        the bilinear transform's constant they were designed with. */
    static double max_loop_filter_gain (const FilterCoefs& c, double k) noexcept;

    /** Runs channels 0 to nbr_chn_proc - 1 of src through the combs into scratch, then
        advances the output gain ramp by nbr_spl (1 to max_block_len) samples. */
    void process_block (float* const scratch[], const float* const src[], int nbr_chn_proc,
                        int nbr_spl) noexcept;

    /** Zeroes the lines, filter states and limiters; the glides and the gain ramp end. */
    void clear_buffers() noexcept;

    /** Starts a ramp of the output gain to target over ramp_len samples. */
    void set_out_gain (float target) noexcept;

    float sample_freq = 44100;
    float pitch = 60;
    float duration = 1;
    float flt_freq = 4000;
    float flt_reso = 1;
    float flt_damp = 0;
    int max_block_len = 256;
    bool negative = false;
    float* shared_buf = nullptr;
    float inv_fs = 1.0f / 44100;

    float in_gain = 1;
    float fb = 0;
    /** The loop filter's peak gain (see FilterCoefs). */
    double loop_peak = 1;
    /** The combs' gain: fb, or ce / loop_peak with the sign of fb (see the class). */
    float loop_gain = 0;
    /** loop_gain is ce / loop_peak: the combs run their filters in double (see the class). */
    bool loop_scaled = false;
    float freq = 262;
    float in_gain_old = 1;
    /** The combs' gain of the previous block. */
    float fb_old = 0;
    float freq_old = 262;

    bool pitch_dirty = true;
    bool filter_dirty = true;

    std::array<Comb, nbr_chn> comb_arr;

    float vgain = 1;

    int ramp_len = 64;
    int ramp_left = 0;
    float ramp_inv_len = 1.0f / 64;
    float out_gain_beg = 1;
    float out_gain = 1;
    float out_gain_tgt = 1;
    float out_gain_step = 0;

    float note = 60;
    float finetune = 0;
    float dur_mult = 1;
    bool active = false;

    fstb::util::NotificationFlagCascadeSingle voice_grp;
    fstb::util::NotificationFlagCascadeSingle pitch_grp;
    fstb::util::NotificationFlagCascadeSingle gain_grp;
};

} // namespace mfx::pi::hcomb
