#pragma once

#include "fxchain/Denormal.h"

#include <cstdint>
#include <memory>

/** A second-order Butterworth low-pass in double precision, one sample per call, with its past
    inputs and outputs kept in rings of 128 entries addressed by a free-running position.

    Besides the plain low-pass, `processMirrored` runs the same coefficients with z replaced by -z:
    the response mirrored about a quarter of the sample rate, a high-pass whose corner lies the
    cutoff below half the sample rate. Built on the thread that sets up its owner; `process`,
    `processMirrored` and `reset` are audio-thread safe. */
class ButterworthLowpass
{
public:
    static constexpr int historySize = 128;

    /** Throws std::bad_alloc when the rings cannot be allocated. */
    ButterworthLowpass (double cutoffHz, double sampleRate);

    ButterworthLowpass (const ButterworthLowpass&) = delete;
    ButterworthLowpass& operator= (const ButterworthLowpass&) = delete;

    /** One sample through the low-pass. A result that is not finite gives 0 (the rings keep what
        caused it, so the next two samples give 0 too). */
    double process (double x) noexcept;

    /** One sample through the mirrored form. A result that is not finite resets the filter and
        gives 0. */
    double processMirrored (double x) noexcept;

    /** Zeroes both rings, restarts the position and recomputes the coefficients. */
    void reset() noexcept;

    /** Frees both rings; only destruction may follow. */
    void release() noexcept;

    double getC() const noexcept { return C; }
    double getA0() const noexcept { return a0; }
    double getA1() const noexcept { return a1; }
    double getA2() const noexcept { return a2; }
    double getB1() const noexcept { return b1; }
    double getB2() const noexcept { return b2; }
    double getLastOutput() const noexcept { return lastOutput; }

private:
    void computeCoefficients() noexcept;
    double store (double y) noexcept;

    std::unique_ptr<double[]> outputHistory;
    std::unique_ptr<double[]> inputHistory;
    double C = 0.0;
    double a0 = 0.0, a1 = 0.0, a2 = 0.0;
    double b1 = 0.0, b2 = 0.0;
    double cutoff;
    uint32_t position = 0; // wraps harmlessly: only its low 7 bits index the rings
    double lastOutput = 0.0;
    double sampleRate;
};
