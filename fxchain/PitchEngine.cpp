/*
 * Implements the capture-and-loop oscillator: `write` feeds each slice into the rings,
 * `captureInto` copies a window from the rings into a cycle buffer, and `renderLoop` plays the
 * buffers through `readCycle`. A full capture flips `currentBuffer`, and later renders slide
 * `crossfadePosition` towards it. `captureInto` refuses another full capture until that slide sits
 * at 0 or 1, so a buffer being faded out is never overwritten by one. `PitchEngine` records the
 * peak each capture returns and scales its render by it. `PitchEngineAligned` ignores the peak and
 * moves each capture start to a zero crossing.
 */
#include "fxchain/PitchEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ringIndex masks with ringLength - 1, which wraps only for a power of two. It also maps negative
// offsets: -1 & 262143 is 262143, the last slot.
static_assert ((PitchEngineBase::ringLength & (PitchEngineBase::ringLength - 1)) == 0,
               "the ring index wraps with a mask");
// For the longest loop this is 2 * 65536 + 64 + 8192 + 512 + 16 = 139856 samples, inside 262144.
static_assert (PitchEngineBase::ringLength > 2 * PitchEngineBase::bufferLength +
                                                 PitchEngineBase::maxCount +
                                                 PitchEngineBase::bufferLength / 8 + 512 + 16,
               "a capture window must stay behind the write position");

namespace
{
/** Largest magnitude among n samples, 0 for none; eight lanes so the loop vectorises. */
float peakOf (const float* x, int n) noexcept
{
    // The eight maxima carry no dependency from one iteration to the next. With n = 0 every loop
    // is skipped and 0 remains.
    float lanes[8] = {};
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int l = 0; l < 8; ++l)
            lanes[l] = std::max (lanes[l], std::fabs (x[i + l]));
    float m = 0.0f;
    for (; i < n; ++i)
        m = std::max (m, std::fabs (x[i]));
    for (const float lane : lanes)
        m = std::max (m, lane);
    return m;
}
} // namespace

// fadeWeights has bufferLength / 8 = 8192 entries, the largest F = L / 8 a loop of at most 65536
// samples needs.
PitchEngineBase::PitchEngineBase()
    : ringLeft (size_t (ringLength), 0.0f), ringRight (size_t (ringLength), 0.0f),
      fadeWeights (size_t (bufferLength / 8), 0.0f)
{
    for (auto& c : cycle)
        c.assign (size_t (bufferLength), 0.0f);
}

void PitchEngineBase::reset (double rate, double secondsPer) noexcept
{
    // Only state is cleared. With both buffers invalid, readCycle outputs zeros until the next
    // full capture, and the first windows after a reset still read the old ring contents.
    sampleRate = rate;
    secondsPerSample = secondsPer;
    for (int g = 0; g < 2; ++g)
    {
        valid[g] = false;
        length[g] = 0;
        captureHalfFrequency[g] = 0.0;
        loopFrequency[g] = 0.0;
        phase[g][0] = 0.0;
        phase[g][1] = 0.0;
    }
    currentBuffer = 0;
    crossfadePosition = 0.0f;
    writePosition = 0;
}

void PitchEngineBase::write (const float* left, const float* right, int n) noexcept
{
    // The strict < keeps writePosition below ringLength. A slice reaching the end, such as 8
    // samples at 262140, takes the per-sample path and ends at 4.
    if (writePosition + n < ringLength)
    {
        std::memcpy (ringLeft.data() + writePosition, left, size_t (n) * sizeof (float));
        std::memcpy (ringRight.data() + writePosition, right, size_t (n) * sizeof (float));
        writePosition += n;
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        ringLeft[size_t (writePosition)] = left[i];
        ringRight[size_t (writePosition)] = right[i];
        writePosition = (writePosition + 1) & (ringLength - 1);
    }
}

int PitchEngineBase::alignedStart (int s) const noexcept
{
    // Coarse: step back 16 samples at a time until the channels' product turns negative after
    // being 0 or above; a sign change of the left channel lies nearby.
    float previous = ringRight[size_t (s)] * ringLeft[size_t (s)];
    // o runs 16, 32 … 496, so the search stays within the 512 samples the ring bound allows for
    // it.
    for (int o = 16; o < 512; o += 16)
    {
        const int j = ringIndex (int64_t (s) - o);
        const float product = ringRight[size_t (j)] * ringLeft[size_t (j)];
        if (product < 0.0f && previous >= 0.0f)
        {
            // Fine: the first upward crossing of the left channel within the next 16 samples.
            const int from = j;
            for (int k = 0; k < 16; ++k)
            {
                const int at = ringIndex (int64_t (from) + k);
                const int before = ringIndex (int64_t (at) - 1);
                if (ringLeft[size_t (at)] >= 0.0f && ringLeft[size_t (before)] < 0.0f)
                    return at;
            }
            return ringIndex (int64_t (from) + 16);
        }
        previous = product;
    }
    // With no sign change of the product in range, the start stays put.
    return s;
}

float PitchEngineBase::captureInto (double frequency, int delay, float amount,
                                    bool alignToZeroCrossing, bool skipNonPositiveAmount,
                                    bool& written) noexcept
{
    written = false;
    if (skipNonPositiveAmount && amount <= 0.0f)
        return -1.0f;
    const double h = frequency / 2.0;
    // The negated test also rejects a NaN frequency; any frequency below 2 Hz writes nothing.
    if (! (h >= 1.0))
        return -1.0f;

    const bool full = amount >= 1.0f;
    int L;
    if (full)
    {
        // Mid-crossfade both buffers are audible, so a full capture into the other one is dropped
        // with written false.
        if (crossfadePosition != 0.0f && crossfadePosition != 1.0f)
            return -1.0f;
        currentBuffer = 1 - currentBuffer;
        // L is one period of h, two of the frequency: at 48000 Hz and 440 Hz, h = 220, L =
        // floor(218.18) = 218, and F below is 27.
        L = int (
            std::clamp (std::floor (sampleRate / h), double (minLength), double (bufferLength)));
    }
    else
    {
        // Right after reset this length is 0, so both copy loops run zero times and -1 returns
        // with written true.
        L = length[currentBuffer];
    }
    written = true;

    // The window starts 2L + d samples back, so its L samples end L + d before the newest input,
    // and the fade reads F more before s.
    int s = ringIndex (int64_t (writePosition) - 2 * int64_t (L) - delay);
    if (alignToZeroCrossing)
        s = alignedStart (s);
    const int F = std::max (4, L / 8);

    const int g = currentBuffer;
    float* out[2] = {cycle[size_t (2 * g)].data(), cycle[size_t (2 * g + 1)].data()};
    const float* ring[2] = {ringLeft.data(), ringRight.data()};
    // c = 1 replaces the buffer outright (keep = 0). c = 0.25 moves each sample a quarter of the
    // way to the new input.
    const float c = amount;
    const float keep = 1.0f - c;
    // The weights depend only on F, so they are rebuilt only when F changes; F = 4 gives 0.25,
    // 0.5, 0.75, 1.
    if (F != fadeWeightsLength)
    {
        // The weight of the earlier sample climbs by 1/F per faded sample, summed in order.
        const float fadeStep = 1.0f / float (F);
        float w = 0.0f;
        for (int k = 0; k < F; ++k)
        {
            w = std::min (1.0f, std::max (0.0f, w + fadeStep));
            fadeWeights[size_t (k)] = w;
        }
        fadeWeightsLength = F;
    }
    // -1 survives only when nothing is written, since peakOf never returns less than 0.
    float peak = -1.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        const float* r = ring[ch];
        float* b = out[ch];
        const int plain = std::max (0, L - F);
        // The ring wraps at most once within the window: two contiguous runs at most, which the
        // compiler can vectorise.
        for (int i = 0; i < plain;)
        {
            const int j = ringIndex (int64_t (s) + i);
            // n stops at the ring's end, so each inner loop reads one contiguous run.
            const int n = std::min (plain - i, ringLength - j);
            const float* src = r + j;
            float* dst = b + i;
            for (int t = 0; t < n; ++t)
                dst[t] = c * src[t] + keep * dst[t];
            peak = std::max (peak, peakOf (dst, n));
            i += n;
        }
        // The loop's end fades into the samples before its start, so it joins without a click.
        const int fadeCount = L - plain;
        for (int k = 0; k < fadeCount;)
        {
            const int jx = ringIndex (int64_t (s) + plain + k);
            // At the last faded sample w = 1 and y is the ring sample just before s, so the loop's
            // end runs into the sample preceding its first.
            const int jy = ringIndex (int64_t (s) - F + k);
            const int n = std::min ({fadeCount - k, ringLength - jx, ringLength - jy});
            const float* x = r + jx;
            const float* y = r + jy;
            const float* w = fadeWeights.data() + k;
            float* dst = b + plain + k;
            for (int t = 0; t < n; ++t)
                dst[t] = c * ((1.0f - w[t]) * x[t] + w[t] * y[t]) + keep * dst[t];
            peak = std::max (peak, peakOf (dst, n));
            k += n;
        }
    }

    // The metadata follows the write, and both phases restart at 0, so the new buffer plays from
    // its start as the crossfade brings it in.
    if (full)
    {
        valid[g] = true;
        length[g] = L;
        captureHalfFrequency[g] = h;
        loopFrequency[g] = sampleRate / double (L);
        phase[g][0] = 0.0;
        phase[g][1] = 0.0;
    }
    return peak;
}

void PitchEngineBase::readCycle (float* left, float* right, int n, int g, double halfFrequency,
                                 double leftMultiplier, double rightMultiplier) noexcept
{
    if (! valid[g])
    {
        std::fill (left, left + n, 0.0f);
        std::fill (right, right + n, 0.0f);
        return;
    }
    const double h = captureHalfFrequency[g];
    const double l = loopFrequency[g];
    const int L = length[g];
    const double multipliers[2] = {leftMultiplier, rightMultiplier};
    float* outs[2] = {left, right};
    for (int ch = 0; ch < 2; ++ch)
    {
        // This simplifies to H * m * L / sampleRate samples per output sample. With a capture of L
        // = 218 at 48000 Hz, H = 440 and m = 1 give about 1.998, an octave above the captured
        // pitch.
        const double increment = (halfFrequency * multipliers[ch] / h) * (h / l);
        const float* b = cycle[size_t (2 * g + ch)].data();
        float* out = outs[ch];
        // Each channel keeps its own phase because the two multipliers differ.
        double p = phase[g][ch];
        for (int i = 0; i < n; ++i)
        {
            const double k = std::floor (p);
            const int a = int (k) % L;
            // The last sample interpolates towards index 0, where the capture's fade made the join
            // continuous.
            const int next = a + 1 < L ? a + 1 : 0;
            const float t = float (p - k);
            out[i] = (1.0f - t) * b[a] + t * b[next];
            p += increment;
            if (p >= double (L))
            {
                p -= double (L);
                // A step longer than the loop (a very high note over a short capture) would
                // otherwise let the phase grow without bound.
                if (p >= double (L))
                    p = std::fmod (p, double (L));
            }
        }
        phase[g][ch] = (p >= 0.0) ? p : 0.0;
    }
}

void PitchEngineBase::renderLoop (float* left, float* right, int n, double frequency,
                                  double leftMultiplier, double rightMultiplier,
                                  float crossfadeStep) noexcept
{
    const double H = frequency / 2.0;
    // Steady states read one buffer straight into the output. Scratch is only used mid-crossfade,
    // which is why a call holds at most maxCount samples.
    if (currentBuffer == 0 && crossfadePosition == 0.0f)
    {
        readCycle (left, right, n, 0, H, leftMultiplier, rightMultiplier);
        return;
    }
    if (currentBuffer == 1 && crossfadePosition == 1.0f)
    {
        readCycle (left, right, n, 1, H, leftMultiplier, rightMultiplier);
        return;
    }
    readCycle (scratch[0], scratch[1], n, 0, H, leftMultiplier, rightMultiplier);
    readCycle (scratch[2], scratch[3], n, 1, H, leftMultiplier, rightMultiplier);
    // The position heads towards currentBuffer: after a switch to 1 it climbs from 0, taking 100
    // samples with a step of 0.01. Once it reaches 0 or 1, the single-buffer paths above take
    // over.
    float x = crossfadePosition;
    for (int i = 0; i < n; ++i)
    {
        left[i] = (1.0f - x) * scratch[0][i] + x * scratch[2][i];
        right[i] = (1.0f - x) * scratch[1][i] + x * scratch[3][i];
        if (currentBuffer == 1)
            x = std::min (1.0f, x + crossfadeStep);
        else
            x = std::max (0.0f, x - crossfadeStep);
    }
    crossfadePosition = x;
}

void PitchEngine::reset (double rate, double secondsPer) noexcept
{
    PitchEngineBase::reset (rate, secondsPer);
    peak[0] = 0.0f;
    peak[1] = 0.0f;
    normaliseAmount = 1.0f;
}

void PitchEngine::capture (double frequency, int delay, float amount) noexcept
{
    bool written = false;
    const float p = captureInto (frequency, delay, amount, false, true, written);
    // For a full capture, captureInto has already flipped currentBuffer, so the peak lands on the
    // buffer just written.
    if (written)
        peak[currentBuffer] = p;
}

void PitchEngine::render (float* left, float* right, int n, double frequency, double leftMultiplier,
                          double rightMultiplier, float crossfadeStep, float amount) noexcept
{
    normaliseAmount = amount;
    float e;
    // Mid-crossfade the larger of both peaks sets the gain.
    if (currentBuffer == 0 && crossfadePosition == 0.0f)
        e = peak[0];
    else if (currentBuffer == 1 && crossfadePosition == 1.0f)
        e = peak[1];
    else
        e = std::max (peak[0], peak[1]);
    renderLoop (left, right, n, frequency, leftMultiplier, rightMultiplier, crossfadeStep);

    // A silent capture, or the -1 of an empty one, leaves the output unscaled rather than dividing
    // by a tiny peak.
    if (e > 1e-7f)
    {
        // Blends 1/e with 1: for e = 0.5, amount 1 gives 2 and amount 0.5 gives 1.5. Amount 0
        // gives 1, and the loop is skipped.
        const float gain = normaliseAmount / e + (1.0f - normaliseAmount);
        if (gain != 1.0f)
        {
            for (int i = 0; i < n; ++i)
            {
                left[i] *= gain;
                right[i] *= gain;
            }
        }
    }
}

void PitchEngineAligned::capture (double frequency, int delay, float amount) noexcept
{
    bool written = false;
    // The peak is discarded, and an amount of 0 still runs and rewrites the buffer with its own
    // samples (keep = 1).
    captureInto (frequency, delay, amount, true, false, written);
}

void PitchEngineAligned::render (float* left, float* right, int n, double frequency,
                                 double leftMultiplier, double rightMultiplier,
                                 float crossfadeStep) noexcept
{
    // Same playback as the base, with no peak scaling after it, unlike PitchEngine::render.
    renderLoop (left, right, n, frequency, leftMultiplier, rightMultiplier, crossfadeStep);
}
