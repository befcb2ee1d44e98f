#pragma once

#include "fxchain/adaptors/QuellarSlot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace quellar_test
{

using Block = std::array<float, 64>;

/** One product module with its knobs held as the FX module would hand them over: one constant
    block per knob unless a test makes it vary. */
struct QuellarSlotRig
{
    static constexpr int bands = QuellarSlot::bandCount;

    std::unique_ptr<QuellarSlot> module;
    Block sub[bands];
    int subVaries[bands] = {};
    bool solo[bands] = {};
    bool invert = false;
    bool gate = false;
    bool clean = false;
    bool quellar = false;
    float general = 1.0f;
    Block dryWet;
    int dryWetVaries = 0;
    bool on = true;
    bool displayEnable = true;

    explicit QuellarSlotRig (double rate = 44100.0, int latency = 0)
        : module (std::make_unique<QuellarSlot> (rate))
    {
        module->setSampleRate (rate, latency);
        for (auto& s : sub)
            s.fill (0.0f); // thresholds 0: every band open
        dryWet.fill (1.0f);
    }

    void setSub (float v)
    {
        for (auto& s : sub)
            s.fill (v);
    }

    void setDryWet (float v)
    {
        dryWet.fill (v);
        dryWetVaries = 0;
    }

    QuellarSlot::SliceKnobs knobs() const
    {
        QuellarSlot::SliceKnobs k{};
        for (int b = 0; b < bands; ++b)
            k.bands[b] = {sub[b].data(), subVaries[b], solo[b]};
        k.invert = invert;
        k.gate = gate;
        k.clean = clean;
        k.quellar = quellar;
        k.general = general;
        k.dryWetValues = dryWet.data();
        k.dryWetVaries = dryWetVaries;
        k.on = on;
        k.displayEnable = displayEnable;
        return k;
    }

    /** One slice in place. */
    void slice (float* left, float* right, int count, float* secondLeft = nullptr,
                float* secondRight = nullptr)
    {
        module->process (left, right, secondLeft, secondRight, knobs(), count);
    }

    /** A whole signal in slices of `sliceLength`; returns the outputs. */
    void run (const std::vector<float>& inLeft, const std::vector<float>& inRight,
              std::vector<float>& outLeft, std::vector<float>& outRight, int sliceLength = 64)
    {
        outLeft = inLeft;
        outRight = inRight;
        const int len = static_cast<int> (inLeft.size());
        for (int pos = 0; pos < len; pos += sliceLength)
            slice (outLeft.data() + pos, outRight.data() + pos, std::min (sliceLength, len - pos));
    }

    /** `slices` slices of silence. */
    void rest (int slices)
    {
        Block l{}, r{};
        for (int i = 0; i < slices; ++i)
        {
            l.fill (0.0f);
            r.fill (0.0f);
            slice (l.data(), r.data(), 64);
        }
    }
};

inline std::vector<float> noise (size_t n, unsigned seed, float amplitude)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-amplitude, amplitude);
    std::vector<float> v (n);
    for (auto& x : v)
        x = dist (gen);
    return v;
}

/** The processor's latency for the lookahead: 19 ms worth of samples. */
inline int reportedLatency (double rate)
{
    return static_cast<int> (rate * 19 * 0.001);
}

} // namespace quellar_test
