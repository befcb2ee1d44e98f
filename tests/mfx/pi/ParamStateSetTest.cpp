/*
 * Tests ParamStateSet together with ParamEventProc on a set of three global parameter descriptors.
 * Events are sorted and passed to handle_events, which sets the targets. Then process_block moves
 * each parameter's begin and end values by one block of ramp. An observer on each parameter counts
 * notifications, and the change bits show which parameters moved. The fixture's run_block always
 * handles the events before the block, and the expected counts and values assume that order.
 */
#include "mfx/pi/ParamDescSet.h"
#include "mfx/pi/ParamEventProc.h"
#include "mfx/pi/ParamStateSet.h"
#include "mfx/pi/param/Simple.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/piapi/Event.h"
#include "mfx/piapi/ProcInfo.h"

#include "fstb/util/NotificationFlag.h"
#include "fstb/util/NotificationFlagCascadeSingle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace param_state_set_test
{
namespace
{

using namespace mfx;

// Counts update calls, so a test can tell how many notifications one parameter sent.
class CountingObserver : public fstb::util::ObserverInterface
{
public:
    void update (fstb::util::ObservableInterface&) override { ++count; }
    int count = 0;
};

class ParamStateSetTest : public testing::Test
{
protected:
    static constexpr int nbr_param = 3;

    // evt_proc is built on states, which is declared before it and so already exists; init still
    // follows later in the body.
    ParamStateSetTest() : desc_set (nbr_param), evt_proc (states)
    {
        desc_set.add_glob (0, std::make_shared<pi::param::Simple> ("A"));
        // Linear over 20 to 100: normalised 0.25 maps to 20 + 0.25 * 80 = 40, and natural 60 maps
        // to (60 - 20) / 80 = 0.5.
        desc_set.add_glob (1, std::make_shared<pi::param::TplLin> (20, 100, "B", "", 0, "%f"));
        desc_set.add_glob (2, std::make_shared<pi::param::Simple> ("C"));
        // init runs after all three add_glob calls, so the states mirror the complete set.
        states.init (desc_set);
        // Each parameter gets its own observer, so a notification can be traced to one index.
        for (int i = 0; i < nbr_param; ++i)
            states.add_observer (i, obs[i]);
    }

    /** One processing call with the given events, then one block. */
    void run_block (int nbr_spl, std::vector<piapi::Event> evts = {})
    {
        // The pointers refer to evts, which outlives the handle_events call below.
        std::vector<const piapi::Event*> ptrs;
        for (const auto& e : evts)
            ptrs.push_back (&e);
        // Sorting by timestamp makes a later event override an earlier one whatever order the
        // caller gave.
        piapi::sort_events (ptrs.data(), ptrs.data() + ptrs.size());
        piapi::ProcInfo proc;
        proc.nbr_spl = nbr_spl;
        proc.evt_arr = ptrs.data();
        proc.nbr_evt = int (ptrs.size());
        evt_proc.handle_events (proc);
        // The block runs after the events, so its ramp starts from the targets just set.
        states.process_block (nbr_spl);
    }

    static piapi::Event param_evt (int index, float val, int timestamp = 0)
    {
        piapi::Event e;
        e.timestamp = timestamp;
        e.type = piapi::EventType_PARAM;
        e.param.categ = 0;
        e.param.index = index;
        e.param.val = val;
        return e;
    }

    static piapi::Event reset_evt (bool reset, bool clear)
    {
        piapi::Event e;
        e.type = piapi::EventType_RESET;
        e.reset.reset = reset;
        e.reset.clear = clear;
        return e;
    }

    // Read-only access; tests that must change a state call states.use_state directly.
    const pi::ParamState& st (int i) const { return states.use_state (i); }

    pi::ParamDescSet desc_set;
    pi::ParamStateSet states;
    pi::ParamEventProc evt_proc;
    CountingObserver obs[nbr_param];
};

TEST_F (ParamStateSetTest, InitMirrorsTheDescriptors)
{
    EXPECT_EQ (states.get_nbr_param(), nbr_param);
    EXPECT_EQ (states.get_categ(), 0);
    // All three global slots are filled.
    EXPECT_EQ (desc_set.get_nbr_glob_left(), 0);
    // Category 1 holds no parameters.
    EXPECT_EQ (desc_set.get_nbr_param (1), 0);
    EXPECT_EQ (st (1).get_desc(), &desc_set.get_param_info (0, 1));
    // The default ramp time is 0, so changes jump.
    EXPECT_EQ (st (0).get_ramp_time(), 0);
    EXPECT_EQ (st (0).use_ramp().sample_freq, 44100);
    // A fresh init leaves no change bit set.
    EXPECT_EQ (states.use_change_bits().find_next (0), -9998);
}

TEST_F (ParamStateSetTest, JumpWithoutRamp)
{
    run_block (64, {param_evt (1, 0.25f)});
    EXPECT_EQ (st (1).get_val_beg_nrm(), 0.25);
    EXPECT_EQ (st (1).get_val_end_nrm(), 0.25);
    EXPECT_DOUBLE_EQ (states.get_val_end_nat (1), 40);
    EXPECT_EQ (obs[1].count, 2); // by the event, then by the block (val_beg moved)
    EXPECT_EQ (obs[0].count, 0);
    // After a jump, begin and end are equal by the end of the block, so the change bit is clear.
    EXPECT_FALSE (states.use_change_bits().get_bit (1));

    // The same value again: the event notifies, the block has nothing to move.
    run_block (64, {param_evt (1, 0.25f)});
    EXPECT_EQ (obs[1].count, 3);
    EXPECT_FALSE (states.use_change_bits().get_bit (1));
}

TEST_F (ParamStateSetTest, EmptyEventListChangesNothing)
{
    run_block (64, {param_evt (0, 0.5f)});
    const int before = obs[0].count;
    run_block (64);
    EXPECT_EQ (st (0).get_val_end_nrm(), 0.5);
    EXPECT_EQ (obs[0].count, before);
}

TEST_F (ParamStateSetTest, RampOf480SamplesIn64SampleBlocks)
{
    states.set_sample_freq (48000);
    states.set_ramp_time (2, 0.01);
    run_block (64); // the blocks after set_sample_freq settle
    ASSERT_FALSE (states.use_change_bits().get_bit (2));

    std::vector<piapi::Event> evts{param_evt (2, 1.f)};
    double expected_beg = 0;
    for (int blk = 1; blk <= 8; ++blk)
    {
        run_block (64, evts);
        evts.clear();
        // 0.01 s at 48000 Hz is 480 samples, so block k ends at k * 64 / 480: block 7 ends at
        // 0.933, and block 8 (512 samples) is clipped to 1.
        const double expected_end = std::min (blk * 64 / 480.0, 1.0);
        EXPECT_NEAR (st (2).get_val_beg_nrm(), expected_beg, 1e-12) << blk;
        EXPECT_NEAR (st (2).get_val_end_nrm(), expected_end, 1e-12) << blk;
        // The ramp still counts as running on block 8, even though its end value reached the
        // target.
        EXPECT_TRUE (st (2).is_ramping()) << blk;
        EXPECT_EQ (st (2).get_val_tgt_nrm(), 1.0);
        expected_beg = expected_end;
    }
    EXPECT_EQ (st (2).get_val_end_nrm(), 1.0); // reached exactly

    run_block (64);
    // The next block finishes the ramp: begin catches up with end and the change bit clears.
    EXPECT_EQ (st (2).get_val_beg_nrm(), 1.0);
    EXPECT_EQ (st (2).get_val_end_nrm(), 1.0);
    EXPECT_FALSE (states.use_change_bits().get_bit (2));
}

TEST_F (ParamStateSetTest, SameDirectionKeepsTheFasterStepReversalTakesTheNewOne)
{
    states.set_sample_freq (48000);
    states.set_ramp_time (0, 0.01);
    // The reciprocal of the ramp length in samples: 0.01 s at 48000 Hz is 480.
    const double rate = 1.0 / 480;

    run_block (64, {param_evt (0, 1.f)});
    // From 0 to 1 the step is (1 - 0) * rate = 1 / 480.
    EXPECT_NEAR (st (0).use_ramp().step, rate, 1e-15);
    const double cur = st (0).use_ramp().cur;

    // Further the same way but slower from here: the running step stays.
    run_block (0, {param_evt (0, 1.f)});
    EXPECT_NEAR (st (0).use_ramp().step, rate, 1e-15);

    // Far beyond the current one, the new step is faster: taken.
    states.set_val (0, 3.0);
    // The step is measured from the current value: 3 - cur is more than 1, so the step is larger
    // than 1 / 480 and replaces the old one.
    EXPECT_NEAR (st (0).use_ramp().step, (3.0 - cur) * rate, 1e-15);

    // The opposite way: taken at once.
    states.set_val (0, 0.0);
    // A target below the current value reverses the direction, and the new negative step applies
    // whatever its size.
    EXPECT_NEAR (st (0).use_ramp().step, (0.0 - cur) * rate, 1e-15);
    EXPECT_LT (st (0).use_ramp().step, 0);
}

TEST_F (ParamStateSetTest, RampKeepsItsDurationWhenTheRateChanges)
{
    states.set_sample_freq (48000);
    states.set_ramp_time (0, 0.01);
    states.set_val (0, 1.0);
    const double step = st (0).use_ramp().step;
    states.use_state (0).set_sample_freq (96000);
    // Doubling the rate halves the step, so the ramp still lasts 0.01 s: 480 samples at 48 kHz
    // becomes 960 at 96 kHz.
    EXPECT_NEAR (st (0).use_ramp().step, step / 2, 1e-15);
    EXPECT_NEAR (st (0).use_ramp().rate, 1.0 / 960, 1e-15);
}

TEST_F (ParamStateSetTest, SetSampleFreqLeavesEveryParameterAtItsTarget)
{
    // 0.1 s at the default 44100 Hz rate.
    states.set_ramp_time (0, 0.1);
    states.set_val (0, 0.8);
    states.set_val (2, 0.3); // no ramp: jumps
    const int notified = obs[0].count;
    // Changing the rate ends every ramp at its target, sets each change bit and notifies parameter
    // 0 exactly once.
    states.set_sample_freq (96000);
    for (int i = 0; i < nbr_param; ++i)
    {
        EXPECT_EQ (st (i).get_val_beg_nrm(), st (i).get_val_tgt_nrm()) << i;
        EXPECT_EQ (st (i).get_val_end_nrm(), st (i).get_val_tgt_nrm()) << i;
        EXPECT_FALSE (st (i).use_ramp().is_ramping()) << i;
        EXPECT_TRUE (states.use_change_bits().get_bit (i)) << i;
        EXPECT_EQ (st (i).use_ramp().sample_freq, 96000) << i;
    }
    EXPECT_EQ (st (0).get_val_end_nrm(), 0.8);
    EXPECT_EQ (obs[0].count, notified + 1);
    // 0.1 s at 96000 Hz is 9600 samples.
    EXPECT_NEAR (st (0).use_ramp().rate, 1.0 / 9600, 1e-15);
}

TEST_F (ParamStateSetTest, ResetEventMakesEveryParameterJump)
{
    states.set_sample_freq (48000);
    for (int i = 0; i < nbr_param; ++i)
        states.set_ramp_time (i, 0.1);
    // Parameters 0 and 2 start 0.1 s ramps; parameter 1 gets no event and stays idle.
    run_block (64, {param_evt (0, 1.f), param_evt (2, 0.5f)});
    ASSERT_TRUE (st (0).is_ramping());
    const int before0 = obs[0].count;
    const int before1 = obs[1].count;

    run_block (64, {reset_evt (true, false)});
    EXPECT_TRUE (evt_proc.is_reset());
    EXPECT_FALSE (evt_proc.is_clear());
    // The reset lands parameter 0 on its target within this block instead of ramping on.
    EXPECT_EQ (st (0).get_val_beg_nrm(), 1.0);
    EXPECT_EQ (st (0).get_val_end_nrm(), 1.0);
    EXPECT_EQ (st (2).get_val_end_nrm(), 0.5);
    // Ramping: notified before and after the jump; idle: once.
    EXPECT_EQ (obs[0].count, before0 + 2);
    EXPECT_EQ (obs[1].count, before1 + 1);

    run_block (64);
    // The reset flag lasts only the block in which the event came.
    EXPECT_FALSE (evt_proc.is_reset());
}

TEST_F (ParamStateSetTest, ClearRequestLastsOneBlock)
{
    run_block (64, {reset_evt (false, true)});
    EXPECT_TRUE (evt_proc.is_clear());
    EXPECT_FALSE (evt_proc.is_reset());
    run_block (64);
    EXPECT_FALSE (evt_proc.is_clear());
}

TEST_F (ParamStateSetTest, PendingResetActsAtTheNextBlock)
{
    states.set_ramp_time (1, 0.1);
    states.set_val (1, 0.9);
    ASSERT_TRUE (st (1).use_ramp().is_ramping());
    // The request is made outside any event list and takes effect at the next handle_events call.
    evt_proc.request_reset();
    run_block (64);
    EXPECT_TRUE (evt_proc.is_reset());
    EXPECT_EQ (st (1).get_val_end_nrm(), 0.9);
    EXPECT_FALSE (st (1).use_ramp().is_ramping());
    run_block (64);
    EXPECT_FALSE (evt_proc.is_reset());
}

TEST_F (ParamStateSetTest, EventsOutsideTheStateVectorAreDropped)
{
    // -1 and 3 fall just outside the three states, and 1000000 far outside; only the event for
    // index 1 applies.
    run_block (64, {param_evt (-1, 0.5f), param_evt (3, 0.5f), param_evt (1000000, 0.5f),
                    param_evt (1, 0.75f)});
    EXPECT_EQ (st (1).get_val_end_nrm(), 0.75);
    // Parameters 0 and 2 keep the value 0 that init gave them.
    EXPECT_EQ (st (0).get_val_end_nrm(), 0);
    EXPECT_EQ (st (2).get_val_end_nrm(), 0);
}

TEST_F (ParamStateSetTest, EventsApplyInTimestampOrder)
{
    // Given out of order; sorted before the call, the later one wins.
    run_block (64, {param_evt (0, 0.9f, 10), param_evt (0, 0.1f, 0)});
    EXPECT_FLOAT_EQ (float (st (0).get_val_end_nrm()), 0.9f);
}

TEST_F (ParamStateSetTest, OtherEventTypesAreIgnored)
{
    piapi::Event e = param_evt (0, 0.5f);
    // Type 3 is neither the parameter type (2) nor the reset type (4).
    e.type = 3;
    run_block (64, {e});
    EXPECT_EQ (st (0).get_val_end_nrm(), 0);
    EXPECT_EQ (obs[0].count, 0);
}

TEST_F (ParamStateSetTest, SetValNatConvertsThroughTheDescriptor)
{
    // 60 on the linear 20 to 100 range is normalised 0.5.
    states.set_val_nat (desc_set, 1, 60);
    EXPECT_DOUBLE_EQ (st (1).get_val_tgt_nrm(), 0.5);
    EXPECT_DOUBLE_EQ (states.get_val_tgt_nat (1), 60);
    // Index 7 is past the three states: nothing throws and nothing changes.
    states.set_val_nat (desc_set, 7, 60); // no such parameter: ignored
}

TEST_F (ParamStateSetTest, FlagsCascadeFromParameters)
{
    fstb::util::NotificationFlag main_flag;
    fstb::util::NotificationFlagCascadeSingle group;
    // Parameter 1 notifies the group, and the group passes the notification on to main_flag.
    group.add_observer (main_flag);
    states.add_observer (1, group);
    run_block (64, {param_evt (1, 0.5f)});
    EXPECT_TRUE (group.get_state());
    EXPECT_TRUE (main_flag.get_state());
    group.clear();
    main_flag.clear();
    run_block (64);
    // An idle block sends parameter 1's observers nothing, so the cleared group stays clear.
    EXPECT_FALSE (group.get_state());
}

TEST_F (ParamStateSetTest, ReinitKeepsObserversOfSurvivingStates)
{
    pi::ParamDescSet bigger (40);
    for (int i = 0; i < 40; ++i)
        bigger.add_glob (i, std::make_shared<pi::param::Simple> ("P"));
    // After the new init, the observers of states 0 to 2 still fire, and 40 elements need two
    // change-bit levels.
    states.init (bigger);
    EXPECT_EQ (states.get_nbr_param(), 40);
    EXPECT_EQ (states.use_change_bits().get_nbr_levels(), 2);
    const int before = obs[2].count;
    states.set_val (2, 0.4);
    EXPECT_EQ (obs[2].count, before + 1);
    states.set_val (37, 0.4);
    // States 3 to 36 were never set, so a search from 3 stops at 37, which set_val marked.
    EXPECT_EQ (states.use_change_bits().find_next (3), 37);
}

} // namespace
} // namespace param_state_set_test
