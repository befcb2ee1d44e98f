#pragma once

#include "mfx/dsp/spat/ReverbTuning.h"

#include <array>
#include <cstdint>

/** A mono reverberator: eight parallel damped feedback combs followed by four all-passes in
    series. Two sets of delay lengths are held, the second 23 samples longer than the first;
    processing uses the first, muting clears both. The lengths are fixed whatever the sample rate.
    Every buffer lives inside the object, so nothing is allocated after construction. Audio thread
    except construction. */
class ReverbModel
{
public:
    using Tuning = mfx::dsp::spat::ReverbTuning;
    static constexpr int combCount = Tuning::nbr_combs;
    static constexpr int allpassCount = Tuning::nbr_allpasses;
    static constexpr int stereoSpread = Tuning::comb_spread;
    static constexpr std::array<int, combCount> combSizes{
        Tuning::comb_len (0), Tuning::comb_len (1), Tuning::comb_len (2), Tuning::comb_len (3),
        Tuning::comb_len (4), Tuning::comb_len (5), Tuning::comb_len (6), Tuning::comb_len (7)};
    static constexpr std::array<int, allpassCount> allpassSizes{
        Tuning::allpass_len (0), Tuning::allpass_len (1), Tuning::allpass_len (2),
        Tuning::allpass_len (3)};

    ReverbModel() noexcept;

    ReverbModel (const ReverbModel&) = delete;
    ReverbModel& operator= (const ReverbModel&) = delete;

    /** Recomputes the wet gains and the settings of every comb from the fields. */
    void update() noexcept;

    /** Knob setters, each followed by `update`: room size 0.28 v + 0.7, damping 0.4 v, wet 3 v,
        width v, freeze v (frozen from 0.5). */
    void setRoomSize (float v) noexcept;
    void setDamping (float v) noexcept;
    void setWet (float v) noexcept;
    void setWidth (float v) noexcept;
    void setFreeze (float v) noexcept;

    /** Dry level 2 v, without `update`. */
    void setDry (float v) noexcept { dry = 2.0f * v; }

    /** Direct field values, each followed by `update` (set-up of the owner). */
    void setRoomSizeValue (float v) noexcept;
    void setDampingValue (float v) noexcept;
    void setWetValue (float v) noexcept;
    void setWidthValue (float v) noexcept;
    void setDryValue (float v) noexcept { dry = v; }

    /** 1 when frozen, else 0. */
    float getFreeze() const noexcept { return freeze >= 0.5f ? 1.0f : 0.0f; }

    /** Zeroes every comb and all-pass buffer of both sets unless the model is frozen; filter
        stores and positions stay. */
    void mute() noexcept;

    /** Mono, in place. */
    void process (float* samples, int count) noexcept;

    float getGain() const noexcept { return gain; }
    float getFeedback() const noexcept { return feedback; }
    float getDampingInUse() const noexcept { return dampingInUse; }
    float getWet1() const noexcept { return wet1; }
    float getWet2() const noexcept { return wet2; }
    float getDry() const noexcept { return dry; }

    /** Length of comb k (0 to 7) or all-pass k (0 to 3) of a set (0 first, 1 second). */
    int getCombSize (int set, int k) const noexcept { return combs[set][k].size; }
    int getAllpassSize (int set, int k) const noexcept { return allpasses[set][k].size; }

private:
    struct Comb
    {
        float feedback = 0.0f;
        float store = 0.0f;
        float damp1 = 0.0f;
        float damp2 = 0.0f;
        float* buffer = nullptr;
        int32_t size = 0;
        int32_t index = 0;
    };

    struct Allpass
    {
        float feedback = 0.5f;
        float* buffer = nullptr;
        int32_t size = 0;
        int32_t index = 0;
    };

    float gain = 0.015f;
    float roomSize = 0.0f;
    float feedback = 0.0f;
    float damping = 0.0f;
    float dampingInUse = 0.0f;
    float wet = 0.0f;
    float wet1 = 0.0f, wet2 = 0.0f;
    float dry = 0.0f;
    float width = 0.0f;
    float freeze = 0.0f;
    Comb combs[2][combCount];
    Allpass allpasses[2][allpassCount];

public:
    // Both sets of every comb and all-pass; the second set is `stereoSpread` samples longer.
    static constexpr int bufferTotal =
        2 * Tuning::sum_combs() + 2 * Tuning::sum_allpasses() + 12 * stereoSpread;

private:
    std::array<float, bufferTotal> buffers{};
};
