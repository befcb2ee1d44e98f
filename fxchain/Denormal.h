#pragma once

/** Adds the single-precision constant 1e-18 (widened to double) and takes it away again, which
    turns denormal values into zero and leaves every normal one unchanged. */
inline double flushDenormal (double x) noexcept
{
    constexpr double tiny = static_cast<double> (1e-18f);
    return x + tiny - tiny;
}

/** Single-precision form of `flushDenormal`. */
inline float flushDenormal (float x) noexcept
{
    constexpr float tiny = 1e-18f;
    return x + tiny - tiny;
}
