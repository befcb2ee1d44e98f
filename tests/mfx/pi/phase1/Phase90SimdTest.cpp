#include "../EffectRig.h"
#include "mfx/dsp/iir/HalfBandDesigner.h"
#include "mfx/pi/phase1/Phase90Simd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <vector>

namespace phase90_simd_test
{
namespace
{

using mfx::pi::phase1::Phase90Interface;
using mfx::pi::phase1::Phase90Simd;

struct NetCase
{
    int nbr_coefs;
    double transition;
    // Bound on the quadrature error of the exact design (double precision, no float in it)
    // over the tested band: the equiripple error of the design, which falls with the number
    // of coefficients (about 1.84, 0.49, 0.073 and 0.013 degrees), plus a margin.
    double max_dev_deg;
};

std::unique_ptr<Phase90Interface> make_net (int nc)
{
    switch (nc)
    {
    case 4:
        return std::make_unique<Phase90Simd<4>>();
    case 8:
        return std::make_unique<Phase90Simd<8>>();
    case 16:
        return std::make_unique<Phase90Simd<16>>();
    default:
        return std::make_unique<Phase90Simd<32>>();
    }
}

// Exact response of one output: its extra delay times the stages (c - z^-2) / (1 - c z^-2).
std::complex<double> chain_response (const std::vector<double>& c, int first, int delay, double w)
{
    const std::complex<double> z2 = std::polar (1.0, -2 * w);
    std::complex<double> h = std::polar (1.0, -w * delay);
    for (std::size_t i = std::size_t (first); i < c.size(); i += 2)
        h *= (c[i] - z2) / (1.0 - c[i] * z2);
    return h;
}

class Phase90Quadrature : public testing::TestWithParam<NetCase>
{
};

TEST_P (Phase90Quadrature, OutputsAreInQuadratureOverTheBand)
{
    const NetCase& nc = GetParam();
    std::vector<double> coefs (std::size_t (nc.nbr_coefs));
    mfx::dsp::iir::HalfBandDesigner::derive_coefs (coefs.data(), nc.nbr_coefs, nc.transition);
    auto net = make_net (nc.nbr_coefs);
    net->set_coefs (coefs.data());

    const double fs = 48000;
    const int len = 16384;
    const int settle = 8192;
    // Inside the band the transition leaves free at both ends (a margin of 2 widths).
    for (double rel :
         {4 * nc.transition + 0.002, 0.05, 0.125, 0.25, 0.375, 0.45, 0.498 - 4 * nc.transition})
    {
        const double f = mfx_test::snap_to_bin (rel * fs, fs, len);
        const auto x = mfx_test::make_sine (f, fs, settle + len, 0.5);
        mfx_test::Signal o0 (x.size());
        mfx_test::Signal o1 (x.size());
        net->clear_buffers();
        net->process_block (o0.data(), o1.data(), x.data(), int (x.size()));
        const auto h0 = mfx_test::measure_response (x, o0, len, f, fs);
        const auto h1 = mfx_test::measure_response (x, o1, len, f, fs);
        const double w = 2 * M_PI * f / fs;
        const auto e0 = chain_response (coefs, 0, 2, w);
        const auto e1 = chain_response (coefs, 1, 3, w);
        // Both are all-pass; float stages round each sample to about 2^-24 relative, and the
        // poles (c up to about 0.9999 for the narrow transitions) amplify that by at most
        // 1 / (1 - c^2) over a few stages: 1e-3 leaves a wide margin.
        EXPECT_NEAR (std::abs (h0), 1.0, 1e-3) << f;
        EXPECT_NEAR (std::abs (h1), 1.0, 1e-3) << f;
        EXPECT_NEAR (std::abs (h1 / h0 - e1 / e0), 0.0, 2e-3) << f;
        const double dev = std::abs (std::abs (std::arg (e1 / e0)) - M_PI / 2) * 180 / M_PI;
        EXPECT_LT (dev, nc.max_dev_deg) << f;
    }
}

INSTANTIATE_TEST_SUITE_P (Sizes, Phase90Quadrature,
                          testing::Values (NetCase{4, 0.01, 2.0}, NetCase{8, 0.001, 0.6},
                                           NetCase{16, 5e-05, 0.1}, NetCase{32, 5e-05, 0.02}));

TEST (Phase90Simd, SetCoefsWritesTheLaneOrderIntoBothBanks)
{
    Phase90Simd<8> net;
    const double c[8] = {0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    net.set_coefs (c);
    const float expected[2][4] = {{0.1f, 0.0f, 0.3f, 0.2f}, {0.5f, 0.4f, 0.7f, 0.6f}};
    for (int b = 0; b < 2; ++b)
        for (int j = 0; j < 2; ++j)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ (net.get_lane_coef (b, j, k), expected[j][k]);
}

TEST (Phase90Simd, BlockEqualsSamples)
{
    for (int nc : {4, 8, 16, 32})
    {
        std::vector<double> coefs (static_cast<std::size_t> (nc));
        mfx::dsp::iir::HalfBandDesigner::derive_coefs (coefs.data(), nc, 0.001);
        auto a = make_net (nc);
        auto b = make_net (nc);
        a->set_coefs (coefs.data());
        b->set_coefs (coefs.data());
        EXPECT_EQ (a->get_nbr_coefs(), nc);
        const auto x = mfx_test::make_noise (333, 5);
        mfx_test::Signal a0 (x.size()), a1 (x.size());
        a->process_block (a0.data(), a1.data(), x.data(), int (x.size()));
        for (std::size_t i = 0; i < x.size(); ++i)
        {
            float b0 = 0;
            float b1 = 0;
            b->process_sample (b0, b1, x[i]);
            ASSERT_EQ (a0[i], b0) << nc << " " << i;
            ASSERT_EQ (a1[i], b1) << nc << " " << i;
        }
        a->clear_buffers();
        a->process_block (a0.data(), a1.data(), x.data(), 1);
        b->clear_buffers();
        float b0 = 0;
        float b1 = 0;
        b->process_sample (b0, b1, x[0]);
        EXPECT_EQ (a0[0], b0);
    }
}

} // namespace
} // namespace phase90_simd_test
