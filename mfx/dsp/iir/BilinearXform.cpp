/*
 * Bilinear-transform coefficient maps. Substituting s = k (1 - z^-1) / (1 + z^-1) and multiplying
 * through by the matching power of (1 + z^-1) turns each s polynomial into a z^-1 polynomial.
 * Every result is divided by s_a[0] + s_a[1] k + s_a[2] k^2, so the leading feedback coefficient
 * is 1. The functions share no state; prewarp_ratio gives the tangent ratio relating two
 * frequencies under this mapping.
 */
#include "mfx/dsp/iir/BilinearXform.h"

#include <cmath>

namespace mfx::dsp::iir
{

void BilinearXform::xform_2nd_order (float z_b[3], float z_a[3], const float s_b[3],
                                     const float s_a[3], float k) noexcept
{
    const float k2 = k * k;
    const float den = s_a[0] + s_a[1] * k + s_a[2] * k2;
    const float num = s_b[0] + s_b[1] * k + s_b[2] * k2;

    // Exact division: a little slower than a refined estimate, and never less precise.
    const float inv_den = 1.0f / den;

    z_a[0] = 1.0f;
    // The z^-1 term collects 2 a0 - 2 a2 k^2; the a1 terms cancel out.
    z_a[1] = 2.0f * (s_a[0] - s_a[2] * k2) * inv_den;
    z_a[2] = (s_a[0] - s_a[1] * k + s_a[2] * k2) * inv_den;

    z_b[0] = num * inv_den;
    z_b[1] = 2.0f * (s_b[0] - s_b[2] * k2) * inv_den;
    z_b[2] = (s_b[0] - s_b[1] * k + s_b[2] * k2) * inv_den;
}

void BilinearXform::xform_2nd_order (double z_b[3], double z_a[3], const double s_b[3],
                                     const double s_a[3], double k) noexcept
{
    const double k2 = k * k;
    const double inv_den = 1.0 / (s_a[0] + s_a[1] * k + s_a[2] * k2);

    z_a[0] = 1.0;
    z_a[1] = 2.0 * (s_a[0] - s_a[2] * k2) * inv_den;
    z_a[2] = (s_a[0] - s_a[1] * k + s_a[2] * k2) * inv_den;

    z_b[0] = (s_b[0] + s_b[1] * k + s_b[2] * k2) * inv_den;
    z_b[1] = 2.0 * (s_b[0] - s_b[2] * k2) * inv_den;
    z_b[2] = (s_b[0] - s_b[1] * k + s_b[2] * k2) * inv_den;
}

void BilinearXform::xform_1st_order (float z_b[2], float z_a[2], const float s_b[2],
                                     const float s_a[2], float k) noexcept
{
    // Example: s_b = {1, 0} and s_a = {1, 1} with k = 1 give inv_den = 0.5, z_a[1] = 0 and z_b =
    // {0.5, 0.5}.
    const float inv_den = 1.0f / (s_a[0] + s_a[1] * k);

    z_a[0] = 1.0f;
    z_a[1] = (s_a[0] - s_a[1] * k) * inv_den;

    z_b[0] = (s_b[0] + s_b[1] * k) * inv_den;
    z_b[1] = (s_b[0] - s_b[1] * k) * inv_den;
}

void BilinearXform::xform_poly_2nd (float z[3], float a, float k) noexcept
{
    const float k2 = k * k;
    const float inv_d = 1.0f / (k2 + a * k + 1.0f);

    // These are the z_a values of xform_2nd_order with s_a = {1, a, 1}, stored in reverse: the
    // constant term here is the z^-2 coefficient there.
    z[0] = (k2 - a * k + 1.0f) * inv_d;
    z[1] = 2.0f * (1.0f - k2) * inv_d;
    z[2] = 1.0f;
}

void BilinearXform::xform_poly_1st (float z[2], float k) noexcept
{
    // The constant term equals z_a[1] of xform_1st_order with s_a = {1, 1}; k = 1 gives 0.
    z[0] = pole_coef_1st (k);
    z[1] = 1.0f;
}

float BilinearXform::pole_coef_1st (float k) noexcept
{
    return (1.0f - k) / (1.0f + k);
}

double BilinearXform::prewarp_ratio (double f, double f_ref, double fs) noexcept
{
    constexpr double pi = 3.14159265358979323846;
    const double pi_fs = pi / fs;
    // The pi / fs factor is shared. f = f_ref gives 1, and with f_ref = fs / 4 the divisor is tan
    // (pi / 4) = 1.
    return std::tan (f * pi_fs) / std::tan (f_ref * pi_fs);
}

} // namespace mfx::dsp::iir
