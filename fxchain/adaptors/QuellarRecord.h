#pragma once

#include "mfx/piapi/ProcInfo.h"

/** The processing record the eight-band effect (`mfx::pi::qllr::Quellar`) reads: two sources,
    and 21 destinations: the two outputs, the two second outputs (what the gate removed, or
    null), sixteen display buffers (band b of channel c at 4 + 8 c + b) and the side array of
    settings in and meters out. The record owns the display buffers and the side array; the
    owner brings the sources and the outputs.

    The effect writes its meters over the settings, so the side array is written again before
    every call. Audio thread; no allocation. */
class QuellarRecord
{
public:
    static constexpr int bandCount = 8;
    static constexpr int maxBlock = 64;
    static constexpr int sideLength = 64;
    static constexpr int destinationCount = 21;

    /** What the side array carries into the effect. */
    struct Settings
    {
        int linkSource[bandCount];  // band whose gain band k follows; -1: none
        float linkBlend[bandCount]; // 0..1; 0.5 is the band's own gain
        bool bypass[bandCount];
        bool solo[bandCount];
        bool invert;     // hear only what the gate removes
        float amount;    // 0 no gating .. 1 full gating
        bool secondOut;  // write the removed signal to the second outputs
        int displayBand; // band copied to the display buffers
        bool displayEnable;
    };

    /** Full gating with nothing else: amount 1, no links (blend 0.5), no bypass, solo or
        inversion, no second output and no display copy. */
    static Settings plainSettings() noexcept;

    QuellarRecord() noexcept;

    QuellarRecord (const QuellarRecord&) = delete;
    QuellarRecord& operator= (const QuellarRecord&) = delete;

    /** Writes the settings into the side array. */
    void writeSide (const Settings& settings) noexcept;

    /** Points proc at the two sources, the outputs, the second outputs (null: none), the
        display buffers and the side array, with all 21 destinations counted. The caller adds
        the sample count and the events. */
    void bind (mfx::piapi::ProcInfo& proc, const float* const* sources, float* outLeft,
               float* outRight, float* secondLeft, float* secondRight) noexcept;

    /** The side array: the meters after a call (see `mfx::pi::qllr::BandChannel`). */
    const float* getSide() const noexcept { return side; }

    /** Display buffer i (0..15: channel 0's bands, then channel 1's). */
    float* getDisplay (int i) noexcept { return display[i]; }
    const float* getDisplay (int i) const noexcept { return display[i]; }

private:
    float* destinations[destinationCount] = {};
    alignas (16) float display[2 * bandCount][maxBlock] = {};
    alignas (16) float side[sideLength] = {};
};
