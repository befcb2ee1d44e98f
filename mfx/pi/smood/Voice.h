#pragma once

#include "mfx/dsp/ctrl/lfo/LfoModule.h"
#include "mfx/pi/smood/BlockRamp.h"

#include <algorithm>
#include <array>

namespace mfx::pi::smood
{

/** The transfer curve of a transistor stage: its input offset by 1 and scaled to 0 .. 15
    (clamped), then (q - 1 + 1 / (q + 1)) / 7.5 - 15/17. T(0) = 0, T(-1) = -15/17,
    T(1) about 0.99265. Any thread. */
inline float transistor_curve (float x) noexcept
{
    const float q = std::clamp ((x + 1) * 7.5f, 0.0f, 15.0f);
    return (q - 1 + 1 / (q + 1)) * 0.13333334f - 0.88235295f;
}

/** Analog prototype of a first-order section, (num0 + num1 s') / (den0 + den1 s'), with the
    bilinear factor already inside num1 and den1. */
struct AnalogValues
{
    float num0 = 0;
    float num1 = 0;
    float den0 = 1;
    float den1 = 0;
};

/** First-order section y = b0 x + b1 x1 - a1 y1; built as a pass-through. */
struct Section
{
    float b0 = 1;
    float b1 = 0;
    float a1 = 0;
    float x1 = 0;
    float y1 = 0;

    /** Bilinear transform of a. */
    void set_coefs (const AnalogValues& a) noexcept
    {
        const float inv = 1 / (a.den0 + a.den1);
        b0 = (a.num0 + a.num1) * inv;
        b1 = (a.num0 - a.num1) * inv;
        a1 = (a.den0 - a.den1) * inv;
    }

    float process (float x) noexcept
    {
        // The memories' share first: it does not wait for x.
        const float y = b0 * x + (b1 * x1 - a1 * y1);
        x1 = x;
        y1 = y;
        return y;
    }

    void clear() noexcept
    {
        x1 = 0;
        y1 = 0;
    }
};

/** One transistor phase-shift stage around a capacitance: the input passes the transistor
    curve, then a split path and a feed path (which also takes back the stage's own output
    through the photocell's resistance) are summed through a mix section, and a direct path is
    added. */
struct Stage
{
    Section feed;
    Section mix;
    Section split;
    Section direct;
    float cap = 0; // F
    float e = 0;   // k_u / (C + 1 uF), the split path's scale
    // Rate-dependent products of the resistance-dependent values: k C, k C e and k_a C.
    float k_c = 0;
    float k_c_e = 0;
    float k_a_c = 0;
    AnalogValues an_feed;
    AnalogValues an_mix;
    AnalogValues an_split;
    AnalogValues an_direct;
    float fb_y = 0; // last output of the mix section

    /** One sample; fb_scale = 25 / R of the present sample. */
    float process (float x, float fb_scale) noexcept
    {
        const float s = transistor_curve (x);
        const float y_split = split.process (s);
        const float y_feed = feed.process (s + fb_scale * fb_y);
        const float y_mix = mix.process (y_split + y_feed);
        fb_y = y_mix;
        return y_mix + direct.process (s);
    }
};

/** One channel of the photocell phase shifter: its LFO, the lamp it drives, the photocell the
    lamp lights and the four stages whose corners the photocell's resistance moves. Set-up
    (prepare) on the set-up thread; the rest on the audio thread. */
struct Voice
{
    static constexpr int nbr_stages = 4;
    /** Numerator and denominator of the photocell's resistance in ohms for a state cell. */
    struct Resistance
    {
        float num;
        float den;
    };
    static Resistance compute_resistance_terms (float cell, float k_res) noexcept
    {
        const float r = cell * k_res;
        return {((7939.76f - 483.794f * r) * r - 17615.6f) * r + 128782,
                ((1.82899f * r + 2.12768f) * r + 1.21012f) * r + 0.257557f};
    }
    /** Photocell resistance in ohms: about 500 kilo-ohm when dark (cell 0), a few kilo-ohm
        when lit. */
    static float compute_resistance (float cell, float k_res) noexcept
    {
        const Resistance r = compute_resistance_terms (cell, k_res);
        return r.num / r.den;
    }

    /** Capacitances of the four stages. */
    Voice() noexcept;

    /** Photocell time constant back to its dark value and the stages' resistance-independent
        analog values for the rate's bilinear factor k = 2 fs (k_u = k 1e-6, k_a = k times the
        feed path's gain). */
    void prepare (float inv_fs, float k, float k_u, float k_a) noexcept;
    /** Resistance-dependent analog values and every section's coefficients at r_ohm, for the
        rate last given to prepare. */
    void update_coefs (float r_ohm) noexcept;
    /** Lamp, photocell, feedback and every section's memories to 0. */
    void clear_memories() noexcept;

    dsp::ctrl::lfo::LfoModule lfo;
    BlockRamp drive;
    BlockRamp pan;
    float tau = 0.045f; // photocell time constant, s
    float z = 0;
    float one_m2z = 1;
    float cell = 0;
    float fb_state = 0;
    float lamp = 0;
    std::array<Stage, nbr_stages> stage;
    float k_micro = 0; // the bilinear factor 2 fs times 1e-6
};

} // namespace mfx::pi::smood
