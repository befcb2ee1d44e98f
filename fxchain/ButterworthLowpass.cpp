/*
 * Runs the filter's per-sample recursion. The constructor allocates two zeroed rings and computes
 * the coefficients from cutoff and rate. Each `process` or `processMirrored` call writes the new
 * input at the current position and forms the output from the two previous inputs and outputs. It
 * then hands that output to `store`, which records it and advances the position. `reset` zeroes
 * the history and recomputes the coefficients.
 */
#include "fxchain/ButterworthLowpass.h"

#include <algorithm>
#include <cmath>

namespace
{
// historySize is 128, a power of two, so masking with 127 maps any position onto 0 to 127,
// including n - 1 and n - 2 after unsigned wrap at n = 0. For example, (0 - 1) & 127 = 127, which
// is a zeroed slot after construction or reset.
constexpr uint32_t mask = ButterworthLowpass::historySize - 1;
}

ButterworthLowpass::ButterworthLowpass (double cutoffHz, double rate)
    : outputHistory (new double[historySize]()), inputHistory (new double[historySize]()),
      cutoff (cutoffHz), sampleRate (rate)
{
    computeCoefficients();
}

void ButterworthLowpass::computeCoefficients() noexcept
{
    // The constants as the filter has always used them, not the library's pi and sqrt (2).
    constexpr double pi = 3.141592654;
    constexpr double sqrt2 = 1.414213562;
    // C is the cotangent of pi x cutoff / rate. A cutoff at a quarter of the rate gives C = 1, so
    // a0 = 1 / (2 + sqrt2), about 0.293, and b1 = 0.
    C = 1.0 / std::tan (pi * cutoff / sampleRate);
    a0 = 1.0 / (1.0 + sqrt2 * C + C * C);
    a1 = 2.0 * a0;
    a2 = a0;
    b1 = 2.0 * (1.0 - C * C) * a0;
    b2 = (1.0 - sqrt2 * C + C * C) * a0;
}

double ButterworthLowpass::store (double y) noexcept
{
    outputHistory[position & mask] = y;
    lastOutput = y;
    ++position;
    return y;
}

double ButterworthLowpass::process (double x) noexcept
{
    const uint32_t n = position;
    const double in = flushDenormal (x);
    inputHistory[n & mask] = in;
    double y = a0 * in + a1 * inputHistory[(n - 1) & mask] + a2 * inputHistory[(n - 2) & mask] -
               b1 * outputHistory[(n - 1) & mask] - b2 * outputHistory[(n - 2) & mask];
    if (! std::isfinite (y))
        y = 0.0;
    return store (y);
}

double ButterworthLowpass::processMirrored (double x) noexcept
{
    const uint32_t n = position;
    const double in = flushDenormal (x);
    inputHistory[n & mask] = in;
    double y = a0 * in - a1 * inputHistory[(n - 1) & mask] + a2 * inputHistory[(n - 2) & mask] +
               b1 * outputHistory[(n - 1) & mask] - b2 * outputHistory[(n - 2) & mask];
    if (! std::isfinite (y))
    {
        reset();
        y = 0.0;
    }
    return store (y);
}

void ButterworthLowpass::reset() noexcept
{
    // After `release` both rings are null, so reset then only restarts the position and the
    // coefficients.
    if (outputHistory != nullptr)
        std::fill (outputHistory.get(), outputHistory.get() + historySize, 0.0);
    if (inputHistory != nullptr)
        std::fill (inputHistory.get(), inputHistory.get() + historySize, 0.0);
    position = 0;
    computeCoefficients();
}

void ButterworthLowpass::release() noexcept
{
    outputHistory.reset();
    inputHistory.reset();
}
