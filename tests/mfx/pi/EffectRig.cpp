/*
 * Test helpers shared by the effect tests: sine, impulse and seeded noise generators, a single-bin
 * DFT with the response and peak measures built on it, a scoped guard for the floating-point mode,
 * and a latency figure computed from the half-band designer. The generators and measures are free
 * functions with no shared state. The tools test calls snap_to_bin first so that the make_sine and
 * dft_bin window holds whole periods. measure_response divides two dft_bin results taken over the
 * tail of its signals.
 */
#include "EffectRig.h"

#include "mfx/dsp/iir/HalfBandDesigner.h"

#include <cmath>
#include <random>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
// The MXCSR register is only reachable on SSE or x64 builds; elsewhere the guard does nothing and
// the floating-point mode is left as it is.
#define MFX_TEST_HAS_MXCSR 1
#endif

namespace mfx_test
{

namespace
{
constexpr double pi = 3.14159265358979323846;
}

ScopedFtzDaz::ScopedFtzDaz() noexcept
{
#if defined(MFX_TEST_HAS_MXCSR)
    // The whole control word is kept, so the destructor puts back rounding and exception masks as
    // well as the two flags.
    saved_ = _mm_getcsr();
    // FTZ (bit 15) and DAZ (bit 6).
    _mm_setcsr (saved_ | 0x8040u);
#endif
}

ScopedFtzDaz::~ScopedFtzDaz()
{
#if defined(MFX_TEST_HAS_MXCSR)
    _mm_setcsr (saved_);
#endif
}

Signal make_sine (double freq, double fs, int len, double amp, double phase)
{
    Signal s (static_cast<std::size_t> (len));
    // Radians per sample; for example 1000 Hz at 48000 Hz gives 2 pi / 48.
    const double w = 2 * pi * freq / fs;
    for (int i = 0; i < len; ++i)
        s[std::size_t (i)] = float (amp * std::sin (w * i + phase));
    return s;
}

Signal make_impulse (int len, int at, float amp)
{
    Signal s (std::size_t (len), 0.0f);
    if (at >= 0 && at < len)
        s[std::size_t (at)] = amp;
    return s;
}

Signal make_noise (int len, unsigned seed, float amp)
{
    std::mt19937 gen (seed);
    std::uniform_real_distribution<float> dist (-amp, amp);
    Signal s (static_cast<std::size_t> (len));
    for (auto& x : s)
        x = dist (gen);
    return s;
}

double snap_to_bin (double freq, double fs, int len)
{
    // Example: 1000 Hz at 48000 Hz over 4800 samples is exactly 100 bins, so it stays 1000 Hz. A
    // count that rounds to 0 is raised to 1, so the result is never 0 Hz.
    const double bins = std::max (1.0, std::round (freq * len / fs));
    return bins * fs / len;
}

std::complex<double> dft_bin (const Signal& x, int start, int len, double freq, double fs)
{
    const double w = 2 * pi * freq / fs;
    std::complex<double> acc = 0;
    for (int i = 0; i < len; ++i)
        acc += double (x[std::size_t (start + i)]) * std::polar (1.0, -w * i);
    return acc * (2.0 / len);
}

std::complex<double> measure_response (const Signal& in, const Signal& out, int len, double freq,
                                       double fs)
{
    // Only the last len samples are read, which skips the start-up transient; out must be at least
    // as long as in.
    const int start = int (in.size()) - len;
    // The magnitude of the ratio is the gain and its argument is the phase of out minus the phase
    // of in.
    return dft_bin (out, start, len, freq, fs) / dft_bin (in, start, len, freq, fs);
}

int find_peak (const Signal& x)
{
    // Ties keep the earliest index, and an empty signal gives 0.
    int best = 0;
    for (int i = 1; i < int (x.size()); ++i)
        if (std::abs (x[std::size_t (i)]) > std::abs (x[std::size_t (best)]))
            best = i;
    return best;
}

double four_times_round_trip (double fs, int nbr_2x, double tb_2x, int nbr_4x, double tb_4x)
{
    using mfx::dsp::iir::HalfBandDesigner;
    std::vector<double> c2 (static_cast<std::size_t> (nbr_2x));
    std::vector<double> c4 (static_cast<std::size_t> (nbr_4x));
    HalfBandDesigner::derive_coefs (c2.data(), nbr_2x, tb_2x);
    HalfBandDesigner::derive_coefs (c4.data(), nbr_4x, tb_4x);
    // Each stage's phase delay counts in its own rate's samples; up and down make two of each.
    const double p2 = HalfBandDesigner::phase_delay_at (c2.data(), nbr_2x, 1000 / (2 * fs), 0);
    const double p4 = HalfBandDesigner::phase_delay_at (c4.data(), nbr_4x, 1000 / (4 * fs), 0);
    return 2 * (p2 / 2 + p4 / 4);
}

} // namespace mfx_test
