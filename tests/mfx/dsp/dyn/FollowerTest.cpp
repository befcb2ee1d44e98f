/*
 * Checks the dynamics building blocks against hand-traced values and closed forms: the
 * attack/release envelope follower and its bare helper core, the power follower's RMS and power
 * outputs, the RMS limiter and the slew-rate limiter. step_const is checked as a shortcut for
 * feeding one value many times. Most tests set a rate and times, then run constant or step inputs
 * long enough that the expected value is either the settled level or a single exponential term.
 */
#include "mfx/dsp/dyn/EnvFollowerAR.h"
#include "mfx/dsp/dyn/EnvFollowerARHelper.h"
#include "mfx/dsp/dyn/PowerFollower.h"
#include "mfx/dsp/dyn/RmsLimiter.h"
#include "mfx/dsp/dyn/SlewRateLimiter.h"

#include "fstb/SingleObj.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace follower_test
{
namespace
{

using namespace mfx::dsp::dyn;

TEST (EnvFollowerAR, DefaultCoefficients)
{
    const EnvFollowerAR env;
    EXPECT_NEAR (env.get_coef_atk(), 0.0224210f, 1e-7);
    EXPECT_NEAR (env.get_coef_rls(), 0.000226732f, 1e-9);
    EXPECT_EQ (env.get_state(), 0.0f);
}

TEST (EnvFollowerAR, CoreHeldAloneStartsWithoutSmoothing)
{
    fstb::SingleObj<EnvFollowerARHelper<1>> core;
    // Held alone the core has both coefficients at 1, so its state jumps to each input: one sample
    // of 0.7 returns 0.7.
    EXPECT_EQ (core->state, 0.0f);
    EXPECT_EQ (core->coef_atk, 1.0f);
    EXPECT_EQ (core->coef_rls, 1.0f);
    const float x = 0.7f;
    EXPECT_EQ (core->process_block (&x, 1), 0.7f);
}

TEST (EnvFollowerAR, AttacksFastReleasesSlowly)
{
    EnvFollowerAR env;
    env.set_sample_freq (48000);
    env.set_attack_release (0.001f, 0.1f);
    std::vector<float> loud (480, 1.0f); // 10 ms
    // 480 samples at 48 kHz are ten 1 ms attack time constants, so the state ends within about
    // exp(-10) of 1.
    EXPECT_GT (env.process_block (loud.data(), int (loud.size())), 0.99f);
    std::vector<float> silence (480, 0.0f);
    // process_block returns the state after the block's last sample.
    const float after = env.process_block (silence.data(), int (silence.size()));
    EXPECT_NEAR (after, std::exp (-0.1f), 0.01f); // 10 ms of a 100 ms release
}

TEST (EnvFollowerAR, StepConstMatchesSampleSteps)
{
    EnvFollowerAR a;
    EnvFollowerAR b;
    a.set_attack_release (0.002f, 0.05f);
    b.set_attack_release (0.002f, 0.05f);

    // Zero steps leave the state at its starting 0 whatever the input.
    EXPECT_EQ (a.step_const (0.3f, 0), 0.0f);

    // Equal up to the rounding of 1 - (1 - c).
    const float x = 0.8f;
    // a and b start alike, so after each pair of calls step_const must still match the sample
    // loop.
    EXPECT_NEAR (a.step_const (x, 1), b.process_block (&x, 1), 1e-7);

    std::vector<float> block (300, x);
    EXPECT_NEAR (a.step_const (x, 300), b.process_block (block.data(), 300), 1e-5);

    // Release: the direction is taken once, from the state before the call.
    std::vector<float> low (1000, 0.1f);
    // After 301 samples near 0.8, an input of 0.1 lies below the state, so the whole call uses the
    // release coefficient.
    EXPECT_NEAR (a.step_const (0.1f, 1000), b.process_block (low.data(), 1000), 1e-5);
}

// From 100000 steps on the power function takes over from repeated squaring; both agree
// with the exact closed form, the power function more closely.
TEST (EnvFollowerAR, StepConstPowerFunctionAgreesWithSquaring)
{
    // With both coefficients at 1e-5, rising from 0 toward 1 over n steps gives 1 - (1 - 1e-5)^n,
    // the closed form checked below.
    EnvFollowerARHelper<1> squaring;
    squaring.set_atk_coef (1e-5f);
    squaring.set_rls_coef (1e-5f);
    // The copy is taken before any step, so both helpers start from the same state and
    // coefficients.
    EnvFollowerARHelper<1> power = squaring;

    // 99999 is the last count below the switch to the power function, 100000 the first at it.
    squaring.step_const (1.0f, 99999);
    power.step_const (1.0f, 100000);
    const double base = double (1.0f - 1e-5f);
    EXPECT_NEAR (squaring.state, 1.0 - std::pow (base, 99999), 2e-4);
    EXPECT_NEAR (power.state, 1.0 - std::pow (base, 100000), 1e-6);
    EXPECT_NEAR (squaring.state, power.state, 2e-4);
}

TEST (EnvFollowerAR, ZeroTimesFollowAtOnce)
{
    EnvFollowerAR env;
    env.set_attack_release (0.0f, 0.0f);
    // A time of 0 gives a coefficient of 1: no smoothing.
    EXPECT_EQ (env.get_coef_atk(), 1.0f);
    EXPECT_EQ (env.get_coef_rls(), 1.0f);
    const float src[3] = {0.5f, -0.25f, 0.75f};
    // Without smoothing the state equals the last input, sign included: two samples end on -0.25.
    EXPECT_EQ (env.process_block (src, 2), -0.25f);
    EXPECT_EQ (env.process_block (src + 2, 1), 0.75f);
    env.clear_buffers();
    EXPECT_EQ (env.get_state(), 0.0f);
}

TEST (PowerFollower, RmsOfAConstantConvergesToItsMagnitude)
{
    PowerFollower pf;
    pf.set_sample_freq (48000);
    // 4800 samples at 48 kHz are 100 ms, twenty 5 ms time constants, so the output has settled.
    pf.set_time (0.005f);
    std::vector<float> src (4800, -0.6f);
    std::vector<float> dst (src.size());
    pf.process_block_rms (dst.data(), src.data(), int (src.size()));
    // The RMS output is the magnitude, 0.6 for an input of -0.6; the power output is its square,
    // 0.36.
    EXPECT_NEAR (dst.back(), 0.6f, 1e-5);
    // Cleared so that the power run starts from zero rather than from the settled RMS state.
    pf.clear_buffers();
    pf.process_block_power (dst.data(), src.data(), int (src.size()));
    EXPECT_NEAR (dst.back(), 0.36f, 1e-5);
}

TEST (RmsLimiter, LimitsTheRmsToTheThreshold)
{
    RmsLimiter lim;
    // The default coefficient equals EnvFollowerAR's default attack coefficient.
    EXPECT_NEAR (lim.coef, 0.0224210f, 1e-7);
    lim.set_threshold (0.5f);
    // 1027 is 256 groups of four plus 3.
    std::vector<float> src (1027, 1.0f); // several chunks, and a tail outside groups of four
    std::vector<float> dst (src.size());
    lim.process_block (dst.data(), src.data(), int (src.size()));
    for (size_t i = 1000; i < dst.size(); ++i)
    {
        // After 1000 samples of a constant 1 the output sits at the 0.5 threshold within 0.1 %.
        EXPECT_NEAR (dst[i], 0.5f, 0.5f * 1e-3) << i;
    }

    // Below the threshold the signal passes unchanged, in place too.
    lim.clear_buffers();
    std::vector<float> quiet (301, 0.4f);
    const auto quiet_orig = quiet;
    // Source and destination are the same buffer, and nothing at 0.4 may change.
    lim.process_block (quiet.data(), quiet.data(), int (quiet.size()));
    EXPECT_EQ (quiet, quiet_orig);
}

TEST (RmsLimiter, ZeroThresholdKeepsSilenceFinite)
{
    RmsLimiter lim;
    lim.set_threshold (0.0f);
    std::vector<float> src (16, 0.0f);
    std::vector<float> dst (16, 1.0f);
    // Silence under a zero threshold must give exact zeros; a NaN or infinity in dst would fail
    // the comparison.
    lim.process_block (dst.data(), src.data(), 16);
    for (float v : dst)
    {
        EXPECT_EQ (v, 0.0f);
    }
}

struct SlewCase
{
    float rise_rate;
    std::vector<float> expected;
};

// Lets gtest print the rise rate instead of raw bytes when a case fails.
void PrintTo (const SlewCase& c, std::ostream* os)
{
    *os << "rise rate " << c.rise_rate;
}

class SlewRise : public testing::TestWithParam<SlewCase>
{
};

TEST_P (SlewRise, StepFromZeroToOne)
{
    SlewRateLimiter slew;
    slew.set_sample_freq (1000);
    // At 1000 Hz a rise rate of 100 per second is 0.1 per sample, so the step climbs 0.1, 0.2,
    // ...; at 1000 per second the first sample already reaches 1.
    slew.set_rise_rate (GetParam().rise_rate);
    // The fall rate plays no part here, since the input only rises.
    slew.set_fall_rate (1000);
    const std::vector<float> src (GetParam().expected.size(), 1.0f);
    std::vector<float> dst (src.size());
    slew.process_block (dst.data(), src.data(), int (src.size()));
    for (size_t i = 0; i < dst.size(); ++i)
    {
        EXPECT_NEAR (dst[i], GetParam().expected[i], 1e-6) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Rates, SlewRise,
                          testing::Values (SlewCase{1000, {1, 1, 1}},
                                           SlewCase{100, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}}));

TEST (SlewRateLimiter, DropsAreLimitedByTheFallStepOnly)
{
    SlewRateLimiter slew;
    slew.set_sample_freq (1000);
    slew.set_rates (200); // 0.2 per sample
    // From 1, three zeros fall by 0.2 each to 0.4; the rise to 0.5 is 0.1 and the drop to 0.45 is
    // 0.05, both within one step, so both are reached at once.
    slew.state = 1.0f;
    const float src[6] = {0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.45f};
    float dst[6];
    slew.process_block (dst, src, 6);
    const float expected[6] = {0.8f, 0.6f, 0.4f, 0.5f, 0.5f, 0.45f};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_NEAR (dst[i], expected[i], 1e-6) << i;
    }
    slew.clear_buffers();
    EXPECT_EQ (slew.state, 0.0f);
}

} // namespace
} // namespace follower_test
