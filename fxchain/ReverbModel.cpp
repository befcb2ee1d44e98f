/*
 * A mono reverb: the constructor carves the single `buffers` array into comb and all-pass delay
 * lines, the knob and value setters store a field and call `update`, and `update` derives the wet
 * gains and every comb's feedback and damping from those fields. `process` sends each sample
 * through the parallel damped combs, sums them, passes the sum through the all-passes in series
 * and mixes the result with the dry input. Freezing silences the input and makes the combs
 * recirculate without loss, and `mute` then keeps the held sound.
 */
#include "fxchain/ReverbModel.h"

#include <algorithm>
#include <cstring>

namespace
{
/** Zero for values whose exponent bits are all zero (zeros and denormals). */
inline float zeroDenormal (float x) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    // The mask keeps the eight exponent bits; when all are zero the value is a zero or a
    // subnormal, so decaying feedback settles to an exact zero.
    return (bits & 0x7f800000u) == 0 ? 0.0f : x;
}

// Each comb and all-pass length appears once per set and the second set adds `stereoSpread` once,
// so the static_assert ties the layout to `bufferTotal` and `layOut` cannot run past the array.
constexpr int sizeOfAllBuffers()
{
    int total = 0;
    for (const int s : ReverbModel::combSizes)
        total += 2 * s + ReverbModel::stereoSpread;
    for (const int s : ReverbModel::allpassSizes)
        total += 2 * s + ReverbModel::stereoSpread;
    return total;
}
static_assert (sizeOfAllBuffers() == ReverbModel::bufferTotal);
} // namespace

ReverbModel::ReverbModel() noexcept
{
    // Buffers in the order comb 1 of each set, comb 2 of each set, ..., then the all-passes.
    float* next = buffers.data();
    // For each index k, set 0 takes the next `sizes[k]` floats and set 1 the next `sizes[k] +
    // stereoSpread`, advancing `next` past each.
    const auto layOut = [&next] (auto& blocks, const auto& sizes)
    {
        for (size_t k = 0; k < sizes.size(); ++k)
            for (int set = 0; set < 2; ++set)
            {
                auto& b = blocks[set][k];
                b.size = sizes[k] + set * stereoSpread;
                b.buffer = next;
                next += b.size;
            }
    };
    layOut (combs, combSizes);
    layOut (allpasses, allpassSizes);
    for (auto& set : allpasses)
        for (auto& a : set)
            a.feedback = 0.5f;

    // Each value setter calls `update`, so the last one leaves the combs consistent. `mute` runs
    // after freeze is 0, so it does clear the buffers.
    setWetValue (1.0f);
    setRoomSizeValue (0.84f);
    dry = 0.0f;
    setDampingValue (0.2f);
    setWidthValue (1.0f);
    setFreeze (0.0f);
    mute();
}

void ReverbModel::update() noexcept
{
    // With width 1 and wet 3 (the constructor's values), wet1 is 3 and wet2 is 0.
    wet1 = (width * 0.5f + 0.5f) * wet;
    wet2 = (1.0f - width) * 0.5f * wet;
    // Frozen: a gain of 0 takes no new input, and feedback 1 with damping 0 keeps each comb's
    // content circulating unchanged.
    if (freeze >= 0.5f)
    {
        gain = 0.0f;
        feedback = 1.0f;
        dampingInUse = 0.0f;
    }
    else
    {
        gain = 0.015f;
        feedback = roomSize;
        dampingInUse = damping;
    }
    for (auto& set : combs)
        for (auto& c : set)
        {
            c.feedback = feedback;
            c.damp1 = dampingInUse;
            c.damp2 = 1.0f - dampingInUse;
        }
}

void ReverbModel::setRoomSize (float v) noexcept
{
    // Knob 0..1 gives a room size of 0.7..0.98, so comb feedback stays below 1. For example, v =
    // 0.5 gives 0.84, the constructor's default.
    setRoomSizeValue (0.28f * v + 0.7f);
}

void ReverbModel::setDamping (float v) noexcept
{
    setDampingValue (0.4f * v);
}

void ReverbModel::setWet (float v) noexcept
{
    setWetValue (3.0f * v);
}

void ReverbModel::setWidth (float v) noexcept
{
    setWidthValue (v);
}

void ReverbModel::setFreeze (float v) noexcept
{
    freeze = v;
    update();
}

void ReverbModel::setRoomSizeValue (float v) noexcept
{
    roomSize = v;
    update();
}

void ReverbModel::setDampingValue (float v) noexcept
{
    damping = v;
    update();
}

void ReverbModel::setWetValue (float v) noexcept
{
    wet = v;
    update();
}

void ReverbModel::setWidthValue (float v) noexcept
{
    width = v;
    update();
}

void ReverbModel::mute() noexcept
{
    // While frozen, the buffers hold the sustained sound, so clearing them is skipped.
    if (freeze >= 0.5f)
        return;
    buffers.fill (0.0f);
}

void ReverbModel::process (float* samples, int count) noexcept
{
    auto& combSet = combs[0];
    auto& allpassSet = allpasses[0];
    for (int n = 0; n < count; ++n)
    {
        const float x = samples[n];
        const float input = x * gain;

        float sum = 0.0f;
        for (auto& c : combSet)
        {
            // The oldest sample is the comb's output. It passes through a one-pole low-pass (damp1
            // weights the previous store), and the damped value times feedback plus the new input
            // is written back into the same slot.
            const float out = zeroDenormal (c.buffer[c.index]);
            c.store = zeroDenormal (out * c.damp2 + c.store * c.damp1);
            c.buffer[c.index] = input + c.store * c.feedback;
            if (++c.index >= c.size)
                c.index = 0;
            sum += out;
        }

        float signal = sum;
        for (auto& a : allpassSet)
        {
            // An all-pass with feedback 0.5: the slot takes the signal plus half the delayed
            // value, and the stage outputs the delayed value minus its input.
            const float b = zeroDenormal (a.buffer[a.index]);
            a.buffer[a.index] = signal + b * a.feedback;
            signal = b - signal;
            if (++a.index >= a.size)
                a.index = 0;
        }

        // With the constructor's dry of 0 the output is fully wet, scaled by wet1.
        samples[n] = signal * wet1 + x * dry;
    }
}
