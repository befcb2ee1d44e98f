#include "rsplold/Downsampler2Flt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace downsampler2_flt_test
{
namespace
{

// Amplitude of the output for a unit sine at f (cycles per input sample), from the RMS over the
// second half (the transient is over by then): sqrt (2 mean (y^2)). Over 2048 samples the
// partial period adds at most about 1 / (2048 sin (2 pi f')) relative, f' the output frequency.
double rms_amp (const float* y, int n)
{
    double sum = 0;
    for (int i = 0; i < n; ++i)
    {
        sum += double (y[i]) * y[i];
    }
    return std::sqrt (2 * sum / n);
}

double decimated_amp (double f)
{
    rsplold::Downsampler2Flt ds;
    const int n = 4096;
    std::vector<float> in (size_t (2 * n));
    for (size_t i = 0; i < in.size(); ++i)
    {
        in[i] = float (std::sin (2 * M_PI * f * double (i)));
    }
    std::vector<float> out (static_cast<size_t> (n));
    ds.decimate (out.data(), in.data(), n);
    return rms_amp (out.data() + n / 2, n / 2);
}

TEST (Downsampler2Flt, HalfBandResponse)
{
    // The two all-pass chains add in phase in the pass band (gain 2: callers feed half the
    // level) and cancel in the stop band, above half the output rate. The seven-coefficient
    // design keeps the pass band within a few 1e-4 up to 0.2 of the input rate and the stop
    // band below -60 dB from 0.3 on: the bounds below leave room for the float states.
    for (double f : {0.01, 0.1, 0.18})
    {
        EXPECT_NEAR (decimated_amp (f), 2.0, 2e-3) << f;
    }
    for (double f : {0.32, 0.4, 0.49})
    {
        EXPECT_LT (decimated_amp (f), 2e-3) << f;
    }
}

TEST (Downsampler2Flt, MatchPhasePassesTheOutputRateAtUnitGain)
{
    // The even chain alone is an all-pass: any frequency keeps its level.
    rsplold::Downsampler2Flt ds;
    const int n = 4096;
    std::vector<float> buf (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
    {
        buf[size_t (i)] = float (std::sin (2 * M_PI * 0.3 * i));
    }
    ds.match_phase (buf.data(), buf.data(), n);
    EXPECT_NEAR (rms_amp (buf.data() + n / 2, n / 2), 1.0, 2e-3);
}

} // namespace
} // namespace downsampler2_flt_test
