/*
 * Builds the note and scale tables and supplies the per-sample pitch helpers. A normalised knob
 * becomes a note index, and a semitone offset is snapped to a scale row. The resulting fractional
 * note becomes a frequency through the note table, and each channel gets its own detune factor.
 * The helpers only read a `Tables` their owner built once; `addNoise` depends only on the C
 * library's random generator.
 */
#include "fxchain/PitchControls.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace PitchControls
{
namespace
{
// The member semitones of each scale row, 1-based (1 is the root), 0 for an empty place. Rows 0
// and 37 are not scales (free pitch and whole semitones).
constexpr int32_t scaleMembers[scaleRows][7] = {
    {0, 0, 0, 0, 0, 0, 0},   {1, 0, 0, 0, 0, 0, 0},   {1, 8, 0, 0, 0, 0, 0},
    {1, 6, 0, 0, 0, 0, 0},   {1, 6, 8, 0, 0, 0, 0},   {1, 6, 8, 10, 0, 0, 0},
    {1, 4, 7, 10, 0, 0, 0},  {1, 6, 8, 10, 0, 0, 0},  {1, 3, 5, 8, 10, 0, 0},
    {1, 3, 6, 8, 11, 0, 0},  {1, 4, 6, 9, 11, 0, 0},  {1, 3, 6, 8, 10, 0, 0},
    {1, 4, 6, 8, 11, 0, 0},  {1, 2, 6, 8, 9, 0, 0},   {1, 2, 6, 7, 10, 0, 0},
    {1, 5, 7, 8, 11, 0, 0},  {1, 2, 6, 8, 10, 0, 0},  {1, 3, 5, 7, 9, 11, 0},
    {1, 4, 6, 7, 8, 11, 0},  {1, 2, 5, 7, 8, 11, 11}, {1, 2, 5, 6, 7, 9, 11},
    {1, 3, 5, 6, 8, 10, 12}, {1, 3, 4, 6, 8, 10, 11}, {1, 2, 4, 6, 8, 9, 11},
    {1, 3, 5, 7, 8, 10, 12}, {1, 3, 5, 6, 8, 10, 11}, {1, 3, 4, 6, 8, 9, 11},
    {1, 2, 4, 6, 7, 9, 11},  {1, 3, 4, 6, 8, 9, 12},  {1, 3, 4, 6, 8, 10, 12},
    {1, 2, 4, 6, 8, 10, 11}, {1, 3, 5, 7, 9, 10, 12}, {1, 3, 5, 7, 8, 10, 11},
    {1, 3, 5, 6, 8, 9, 11},  {1, 3, 4, 6, 7, 9, 11},  {1, 2, 4, 5, 7, 9, 11},
    {1, 3, 5, 6, 8, 9, 12},  {0, 0, 0, 0, 0, 0, 0},
};
} // namespace

Tables::Tables() noexcept
{
    // Equal temperament anchored at 13.75 Hz for note 9: note 69 gives 13.75 * 2^5 = 440 Hz, and
    // note 0 about 8.18 Hz.
    for (int n = 0; n < noteCount; ++n)
        note[n] = 13.75 * std::pow (2.0, double (n - 9) / 12.0);

    for (int r = 0; r < scaleRows; ++r)
    {
        // Rows 0 and 37 are handled in snapToScale without the table, so they stay all -1.
        const bool isScale = r > 0 && r < nearestSemitoneScale;
        for (int k = 0; k < scaleColumns; ++k)
            scale[r][k] = -1.0;
        if (! isScale)
            continue;
        // Member m marks column m - 1 with its distance m - 1 from the root. Column 12, the octave
        // above, is set in every scale row.
        for (const int32_t member : scaleMembers[r])
            if (member >= 1 && member <= 12)
                scale[r][member - 1] = double (member - 1);
        scale[r][12] = 12.0;
    }
}

int noteIndex (float value) noexcept
{
    // Rounds to the nearest of 128 steps: 0.5 gives (0.5 + 0.0039) * 127 = 64.0, note 64; 1.0
    // gives 127.5, note 127.
    const float n = std::floor ((value + 0.5f / 127.0f) * 127.0f);
    return int (std::clamp (n, 0.0f, 127.0f));
}

double snapToScale (double v, int scaleStep, const Tables& tables) noexcept
{
    if (scaleStep == nearestSemitoneScale)
        return std::floor (v + 0.5);
    if (scaleStep < 1 || scaleStep >= nearestSemitoneScale)
        return v;

    // Splits v into an octave o and a remainder r: v = 14.3 gives o = 12, r = 2.3; v = -1 gives o
    // = -12, r = 11.
    const double o = std::floor (v / 12.0) * 12.0;
    // Rounding can leave r at exactly 12 (a tiny negative v, for instance), which is the next
    // octave's 0.
    double r = std::clamp (v - o, 0.0, 12.0);
    if (r >= 12.0)
        r -= 12.0;

    const double* row = tables.scale[scaleStep];
    int best = -1;
    double bestDistance = 0.0;
    // Ties go to the first column, the lower semitone.
    for (int k = 0; k < 12; ++k)
    {
        if (row[k] < 0.0)
            continue;
        const double d = std::fabs (r - row[k]);
        if (best < 0 || d < bestDistance)
        {
            best = k;
            bestDistance = d;
        }
    }
    if (best < 0)
        return v;
    // The octave above wins only when strictly nearer.
    if (row[12] >= 0.0 && std::fabs (r - row[12]) < bestDistance)
        best = 12;
    // Row {1, 8} (columns 0 and 7) with v = -1: r = 11, member 7 is 4 away, the octave 1 away, so
    // the result is -12 + 12 = 0.
    return o + row[best];
}

double frequencyOf (double s, const Tables& tables) noexcept
{
    if (! std::isfinite (s))
        s = 0.0;
    // s = 69.5 lands halfway between 440 Hz and note 70. Both neighbours clamp, so s below 0 gives
    // note 0 and s at or above 127 gives note 127.
    const double i = std::floor (s);
    const double t = s - i;
    const int lo = int (std::clamp (i, 0.0, 127.0));
    const int hi = int (std::clamp (i + 1.0, 0.0, 127.0));
    return t * tables.note[hi] + (1.0 - t) * tables.note[lo];
}

double channelMultiplier (double q) noexcept
{
    // q = 0.75 gives 1.0625, q = 1 gives 1.125; the lower half is the reciprocal, so both sides
    // detune by the same ratio.
    if (q > 0.5)
        return (q - 0.5) * 0.25 + 1.0;
    if (q < 0.5)
        return 1.0 / ((0.5 - q) * 0.25 + 1.0);
    return 1.0;
}

void addNoise (float* left, float* right, const float* noise, int noiseStride, int count) noexcept
{
    if (noiseStride == 0 && noise[0] == 0.0f)
        return;
    for (int i = 0; i < count; ++i)
    {
        const float u = noise[noiseStride != 0 ? i : 0];
        // u = 0.25 gives noise 0.5 with signal 1, and u = 0.75 gives noise 1 with signal 0.5.
        const float noiseGain = std::clamp (2.0f * u, 0.0f, 1.0f);
        const float signalGain = std::clamp (2.0f * (1.0f - u), 0.0f, 1.0f);
        // 15 random bits scaled to 0..2, less 1.
        const float nl = float (std::rand() & 0x7FFF) * (1.0f / 16384.0f) - 1.0f;
        left[i] = std::clamp (signalGain * left[i] + nl * noiseGain, -1.0f, 1.0f);
        // A separate draw per channel, so left and right get different noise.
        const float nr = float (std::rand() & 0x7FFF) * (1.0f / 16384.0f) - 1.0f;
        right[i] = std::clamp (signalGain * right[i] + nr * noiseGain, -1.0f, 1.0f);
    }
}
} // namespace PitchControls
