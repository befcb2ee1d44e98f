#pragma once

#include "mfx/dsp/iir/Biquad.h"

#include <cmath>
#include <complex>

namespace mfx_test
{

/** Frequency response of a biquad's coefficients at freq, evaluated in double. */
inline std::complex<double> biquad_response (const mfx::dsp::iir::Biquad& bq, double freq,
                                             double fs)
{
    const std::complex<double> z1 = std::polar (1.0, -2 * 3.14159265358979323846 * freq / fs);
    const std::complex<double> num =
        double (bq.b[0]) + z1 * (double (bq.b[1]) + z1 * double (bq.b[2]));
    const std::complex<double> den = 1.0 + z1 * (double (bq.a[1]) + z1 * double (bq.a[2]));
    return num / den;
}

} // namespace mfx_test
