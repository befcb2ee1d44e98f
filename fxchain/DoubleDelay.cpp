/*
 * Runs the delay blocks one sample at a time around a rising position masked into the ring,
 * flushing denormals on the way in and out.
 */
#include "fxchain/DoubleDelay.h"

#include "fxchain/ButterworthLowpass.h"

#include <algorithm>

using DoubleDelay::ringMask;
using DoubleDelay::ringSize;

// The trailing () zero-fills the ring, so early reads return silence.
DoubleDelay::Ring::Ring (int delaySamples) : ring (new double[ringSize]()), delay (delaySamples) {}

void DoubleDelay::Ring::clear() noexcept
{
    if (ring != nullptr)
        std::fill (ring.get(), ring.get() + ringSize, 0.0);
    position = 0;
    lastOutput = 0.0;
}

DoubleDelayTap::DoubleDelayTap (double directGain, double tapGain, int delaySamples)
    : Ring (delaySamples), a (directGain), c (tapGain)
{
}

double DoubleDelayTap::process (double x) noexcept
{
    const uint32_t n = position;
    const double in = flushDenormal (x);
    ring[n & ringMask] = in;
    // Written before it is read, so a delay of 0 taps the current input; unsigned subtraction
    // wraps, for example position 5 with delay 10 reads slot 32763.
    const double tap = ring[(n - static_cast<uint32_t> (delay)) & ringMask];
    ++position;
    lastOutput = flushDenormal (c * tap + a * in);
    return lastOutput;
}

DoubleAllpass::DoubleAllpass (double gain, int delaySamples) : Ring (delaySamples), g (gain) {}

double DoubleAllpass::process (double x) noexcept
{
    const uint32_t n = position;
    const auto d = static_cast<uint32_t> (delay);
    // The feedback slot is read before slot n is overwritten; with delay 0 the output tap then
    // reads v itself, giving (1 - g) v.
    const double v = g * ring[(n - d - 1) & ringMask] + flushDenormal (x);
    ring[n & ringMask] = v;
    lastOutput = flushDenormal (flushDenormal (ring[(n - d) & ringMask] - g * v));
    ++position;
    return lastOutput;
}
