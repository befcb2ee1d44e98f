#include "mfx/dsp/ctrl/lfo/LfoModule.h"

#include "mfx/dsp/ctrl/lfo/OscPhaseGenBase.h"

#include "../../../support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace lfo_module_test
{
namespace
{

using mfx::dsp::ctrl::lfo::LfoModule;

// A custom oscillator: a constant, and a count of its live instances.
class ConstOsc final : public mfx::dsp::ctrl::lfo::OscPhaseGenBase
{
public:
    ConstOsc() { ++live; }
    ~ConstOsc() override { --live; }
    static int live;

protected:
    double shape (double) const noexcept override { return 0.42; }
};
int ConstOsc::live = 0;

class LfoModuleTest : public testing::Test
{
protected:
    LfoModule lfo;
};

TEST_F (LfoModuleTest, StartsAsSineAtPhaseZero)
{
    EXPECT_EQ (lfo.get_type(), LfoModule::Type_SINE);
    EXPECT_EQ (lfo.get_phase(), 0.0);
    EXPECT_EQ (lfo.get_val(), 0.0);
    lfo.tick (11025); // a quarter of the default 1 s period at 44.1 kHz
    EXPECT_NEAR (lfo.get_val(), 1.0, 1e-9);
}

TEST_F (LfoModuleTest, SwitchingTypeKeepsPhaseAndSettings)
{
    lfo.select_type (LfoModule::Type_TRIANGLE);
    lfo.set_sign (true);
    lfo.set_polarity (true);
    lfo.set_phase (0.3);
    lfo.select_type (LfoModule::Type_SQUARE);
    EXPECT_EQ (lfo.get_type(), LfoModule::Type_SQUARE);
    EXPECT_DOUBLE_EQ (lfo.get_phase(), 0.3);
    // Inverted and unipolar: the first half of the cycle sits at 1.
    EXPECT_EQ (lfo.get_val(), 1.0);
    lfo.set_phase (0.6);
    EXPECT_EQ (lfo.get_val(), 0.0);
}

TEST_F (LfoModuleTest, InvalidTypesAreIgnored)
{
    lfo.select_type (LfoModule::Type_SAW);
    lfo.set_phase (0.25);
    for (int t : {-1, 11, 1000, int (LfoModule::Type_CUSTOM)})
    {
        lfo.select_type (t);
        EXPECT_EQ (lfo.get_type(), LfoModule::Type_SAW) << t;
        EXPECT_DOUBLE_EQ (lfo.get_val(), -0.5) << t;
        lfo.tick (64);
        lfo.set_phase (0.25);
    }
}

TEST_F (LfoModuleTest, CustomOscillatorIsUsedAndFreed)
{
    {
        LfoModule m;
        EXPECT_TRUE (m.set_custom_osc (std::make_unique<ConstOsc>()));
        EXPECT_EQ (ConstOsc::live, 1);
        m.select_type (LfoModule::Type_CUSTOM);
        EXPECT_EQ (m.get_type(), LfoModule::Type_CUSTOM);
        EXPECT_EQ (m.get_val(), 0.42);
        // Refused while in use.
        EXPECT_FALSE (m.set_custom_osc (std::make_unique<ConstOsc>()));
        EXPECT_EQ (ConstOsc::live, 1);
        m.select_type (LfoModule::Type_SINE);
        m.select_type (LfoModule::Type_CUSTOM);
        EXPECT_EQ (m.get_val(), 0.42);
    }
    EXPECT_EQ (ConstOsc::live, 0);
}

TEST_F (LfoModuleTest, NoStagesGiveTheOscillatorsValue)
{
    lfo.select_type (LfoModule::Type_SAW);
    lfo.set_snh (0);
    lfo.set_smooth (0);
    for (int i = 0; i < 50; ++i)
    {
        lfo.tick (37);
        ASSERT_EQ (lfo.get_val(), lfo.use_osc().get_val());
    }
}

TEST_F (LfoModuleTest, HoldIsSampledWhereItsPhaseWraps)
{
    // 65536 Hz makes every step an exact binary fraction, so the wrap point is exact.
    lfo.set_sample_freq (65536);
    lfo.select_type (LfoModule::Type_SAW);
    lfo.set_snh (1);
    lfo.set_phase (1.0 - 10.0 / 65536);
    lfo.tick (64);
    // The hold phase wraps after 10 samples, where the saw starts its cycle at -1; the
    // oscillator has gone on for 54 more samples.
    EXPECT_EQ (lfo.get_val(), -1.0);
    EXPECT_DOUBLE_EQ (lfo.use_osc().get_val(), -1.0 + 2.0 * 54 / 65536);
}

TEST_F (LfoModuleTest, SplitPointStaysInsideTheBlock)
{
    // The float sum of the hold phase rounds up to the boundary while the exact sum stays
    // below it, so the computed split lies one sample past the block: it is kept at the
    // block's end, and the oscillator advances by the block length exactly.
    lfo.select_type (LfoModule::Type_SAW);
    lfo.set_snh (1);
    const double step = 1.0 / 44100;
    const double p = 1.0 - 4 * step - 1e-8;
    lfo.set_phase (p);
    lfo.tick (4);
    mfx::dsp::ctrl::lfo::OscSaw ref;
    ref.set_phase (p);
    ref.tick (4);
    EXPECT_EQ (lfo.get_phase(), ref.get_phase());
}

TEST_F (LfoModuleTest, SmootherRampsBetweenHeldSteps)
{
    lfo.select_type (LfoModule::Type_SAW);
    lfo.set_period (0.1);
    lfo.set_snh (0.25);
    lfo.set_smooth (0.05);
    double prev = lfo.get_val();
    bool moved_between_holds = false;
    for (int i = 0; i < 400; ++i)
    {
        lfo.tick (16);
        const double v = lfo.get_val();
        // The held saw steps up 4 times per cycle; the smoothed output never jumps by a whole
        // step (0.5) from one block to the next.
        ASSERT_LT (std::abs (v - prev), 0.5) << i;
        if (v != prev)
        {
            moved_between_holds = true;
        }
        prev = v;
    }
    EXPECT_TRUE (moved_between_holds);
}

TEST_F (LfoModuleTest, ClearLeavesTheOutputWhereItIs)
{
    lfo.select_type (LfoModule::Type_TRIANGLE);
    lfo.set_smooth (0.2);
    lfo.tick (5000);
    lfo.clear_buffers();
    EXPECT_EQ (lfo.get_val(), lfo.use_osc().get_val());
    const double v = lfo.get_val();
    lfo.tick (1);
    EXPECT_NEAR (lfo.get_val(), v, 1e-3);
}

TEST_F (LfoModuleTest, NoAllocationWhileRunning)
{
    if (! mfx_test::AllocationCounter::is_available())
    {
        GTEST_SKIP() << "allocation counting is not available in this build";
    }
    const mfx_test::AllocationCounter counter;
    for (int t = 0; t < 10; ++t)
    {
        lfo.select_type (t);
        lfo.set_snh (0.1);
        lfo.set_smooth (0.1);
        lfo.tick (64);
        (void)lfo.get_val();
    }
    EXPECT_EQ (counter.get_count(), 0);
}

} // namespace
} // namespace lfo_module_test
