#include "rsplold/InterpKernel.h"

#include <cmath>

namespace rsplold
{

namespace
{

constexpr double pi = 3.1415926535897932384626433832795;
constexpr int nbr_phases = 64;

// Windowed sinc with cut-off fc (1 = the table's Nyquist frequency), before normalisation.
std::vector<double> windowed_sinc (int nbr_taps, double fc)
{
    const int len = nbr_taps * nbr_phases;
    const int centre = len / 2;
    const double half_width = nbr_taps * 0.5; // in table samples
    std::vector<double> h (size_t (len), 0.0);
    for (int i = 1; i < len; ++i)
    {
        // Computed from the distance alone, so h is exactly symmetric.
        const double u = double (std::abs (i - centre)) / nbr_phases;
        const double a = pi * fc * u;
        const double sinc = (u == 0) ? 1.0 : std::sin (a) / a;
        const double r = u / half_width;
        const double win = 0.42 + 0.5 * std::cos (pi * r) + 0.08 * std::cos (2 * pi * r);
        h[size_t (i)] = fc * sinc * win;
    }
    // The window ends at 0; h[0] and the virtual h[len] lie on its ends.
    h[0] = 0.0;
    return h;
}

double phase_sum (const std::vector<double>& h, int phase)
{
    double sum = 0.0;
    for (size_t i = size_t (phase); i < h.size(); i += nbr_phases)
    {
        sum += h[i];
    }
    return sum;
}

} // namespace

std::vector<double> make_interp_kernel (int nbr_taps, double peak)
{
    // After normalisation the centre is fc / (sum of phase 0), so look for the fc that lands
    // it on peak. The sum moves very little with fc: a few fixed-point steps converge.
    double fc = peak;
    for (int it = 0; it < 20; ++it)
    {
        fc = peak * phase_sum (windowed_sinc (nbr_taps, fc), 0);
    }

    std::vector<double> h = windowed_sinc (nbr_taps, fc);
    // Phases p and 64 - p are mirror images with equal sums, so scaling per phase keeps h
    // symmetric.
    double scale[nbr_phases];
    for (int p = 0; p <= nbr_phases / 2; ++p)
    {
        scale[p] = 1.0 / phase_sum (h, p);
        // Same sum, summed in another order: take the one value for both, or rounding would
        // break the symmetry.
        scale[(nbr_phases - p) % nbr_phases] = scale[p];
    }
    for (size_t i = 0; i < h.size(); ++i)
    {
        h[i] *= scale[i % nbr_phases];
    }
    return h;
}

} // namespace rsplold
