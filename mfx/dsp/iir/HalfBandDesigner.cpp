/*
 * Computes the coefficients of a half-band design from a transition width, and the phase delay
 * that a set of coefficients gives at a relative frequency. derive_coefs gets k and q from
 * design_params, then each coefficient from coef_from_params. coef_from_params divides two series
 * in q, each summed until a term falls to series_floor or max_terms is reached. The series use an
 * order of 2 * nbr_coefs + 1. All arithmetic is in double.
 */
#include "mfx/dsp/iir/HalfBandDesigner.h"

#include <cmath>

namespace mfx::dsp::iir
{

namespace
{

constexpr double pi = 3.14159265358979323846;

// The series stop after their first term whose magnitude is at most this; that term counts.
constexpr double series_floor = 1e-100;

// With a valid design (0 < q < 1) the series end within a few dozen terms. An invalid
// transition gives q >= 1 or NaN, whose terms never shrink: stop there instead of hanging.
constexpr long long max_terms = 1000;

// x^n for n >= 0 by repeated squaring.
double ipow (double x, long long n) noexcept
{
    // Example: n = 6 (binary 110) multiplies the result by x^2 and then x^4, giving x^6.
    double result = 1.0;
    while (n > 0)
    {
        if ((n & 1) != 0)
        {
            result *= x;
        }
        x *= x;
        n >>= 1;
    }
    return result;
}

} // namespace

void HalfBandDesigner::derive_coefs (double coef_arr[], int nbr_coefs, double transition) noexcept
{
    double k = 0.0;
    double q = 0.0;
    design_params (k, q, transition);

    // Example: 4 coefficients give order 9, and indices 0..3 map to c = 1..4 in the series.
    const int order = nbr_coefs * 2 + 1;
    for (int index = 0; index < nbr_coefs; ++index)
    {
        coef_arr[index] = coef_from_params (index, k, q, order);
    }
}

double HalfBandDesigner::phase_delay_at (const double coef_arr[], int nbr_coefs, double f_rel,
                                         int flag) noexcept
{
    double delay = 0.0;
    // Sums only the even indices 0, 2, 4 and so on.
    for (int index = 0; index < nbr_coefs; index += 2)
    {
        delay += section_delay (coef_arr[index], f_rel, flag);
    }
    return delay;
}

void HalfBandDesigner::design_params (double& k, double& q, double transition) noexcept
{
    // k is tan squared of (1 - 2 transition) pi / 4. Example: transition 0.1 gives tan (0.2 pi)^2,
    // about 0.528.
    k = std::tan ((1.0 - transition * 2.0) * pi / 4.0);
    k *= k;

    // (1 - k^2)^(1/4) is real only for k <= 1, i.e. for transition in [0, 0.5] here; outside that
    // it is NaN.
    const double kksqrt = std::pow (1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - kksqrt) / (1.0 + kksqrt);
    const double e4 = ipow (e, 4);
    // q is a truncated power series in e that advances in steps of e^4.
    q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));
}

double HalfBandDesigner::coef_from_params (int index, double k, double q, int order) noexcept
{
    // The series are indexed from 1.
    const int c = index + 1;
    const double num = series_num (q, order, c);
    const double den = series_den (q, order, c) + 0.5;

    const double ww = num / den * std::pow (q, 0.25);
    const double w2 = ww * ww;

    // Needs (1 - w2 / k)(1 - w2 k) >= 0; otherwise sqrt returns NaN and so does the coefficient.
    const double x = std::sqrt ((1.0 - w2 / k) * (1.0 - w2 * k)) / (1.0 + w2);
    // Maps x to (1 - x) / (1 + x): x = 0 gives 1 and x = 1 gives 0.
    return (1.0 - x) / (1.0 + x);
}

double HalfBandDesigner::series_num (double q, int order, int c) noexcept
{
    double sum = 0.0;
    double sign = 1.0;
    for (long long j = 0; j < max_terms; ++j)
    {
        // Term j is q^(j (j + 1)) times sin ((2j + 1) c pi / order), with signs alternating and
        // starting positive.
        const double term =
            ipow (q, j * (j + 1)) * std::sin (double ((j * 2 + 1) * c) * pi / order) * sign;
        sum += term;
        if (std::fabs (term) <= series_floor)
        {
            // The term that reached the floor has already been added to the sum.
            break;
        }
        sign = -sign;
    }
    return sum;
}

double HalfBandDesigner::series_den (double q, int order, int c) noexcept
{
    double sum = 0.0;
    double sign = -1.0;
    for (long long j = 1; j <= max_terms; ++j)
    {
        // Starts at j = 1 with a negative first term; term j is q^(j^2) times cos (2 j c pi /
        // order), with signs alternating.
        const double term = ipow (q, j * j) * std::cos (double (j * 2 * c) * pi / order) * sign;
        sum += term;
        if (std::fabs (term) <= series_floor)
        {
            break;
        }
        sign = -sign;
    }
    return sum;
}

double HalfBandDesigner::section_delay (double a, double f_rel, int flag) noexcept
{
    const double a2 = a * a;
    // flag 0 adds the cosine term, and any other value subtracts it.
    const double s = (flag == 0) ? 1.0 : -1.0;
    // Uses 4 pi f_rel, twice the angle 2 pi f_rel. Example: at f_rel = 0 with flag 0 the result is
    // 2 (1 - a) / (1 + a).
    return 2.0 * (1.0 - a2) / (a2 + 1.0 + s * 2.0 * a * std::cos (4.0 * pi * f_rel));
}

} // namespace mfx::dsp::iir
