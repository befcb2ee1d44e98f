/*
 * Tests the product module that the FX module builds for type 12: the latency handed to its delay,
 * the knob-to-module mapping, the band waveform feeds written into records, the hand-over of
 * learned levels and the absence of allocation while processing. The helpers build a slot from
 * XML, set knobs through their generators and reach the module by casting the slot's DSP.
 * ProductSlotRun then pushes slices of noise through the slot together with a feed list, as the
 * rack does. The knob test compares the slot, bit for bit, with a QuellarSlotRig given the same
 * settings directly.
 */
#include "QuellarSlotRig.h"

#include "../../mfx/support/AllocationCounter.h"
#include "fxchain/FxSlot.h"
#include "fxchain/adaptors/QuellarSlotRow.h"
#include "shapegen/ShapeGenerator.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>

namespace quellar_slot_row_test
{
namespace
{
using quellar_test::Block;
using quellar_test::noise;
using quellar_test::QuellarSlotRig;
using quellar_test::reportedLatency;

// The slot's ID_FX. Feed records are matched against this value, so records made with moduleFxId +
// 1 or 7 belong to another module and must stay untouched.
constexpr int moduleFxId = 3;

std::unique_ptr<FxSlot> makeProductSlot()
{
    juce::XmlElement e ("FX0");
    e.setAttribute ("ID_RK", 1);
    e.setAttribute ("ID_LV", 2);
    e.setAttribute ("ID_FX", moduleFxId);
    e.setAttribute ("ID_SG", 12);
    return std::make_unique<FxSlot> (&e, 44100.0, 0, false, nullptr);
}

void setKnob (FxSlot& slot, int k, float v)
{
    // The tests rely on the slot reading this generator position as the knob's value in the next
    // process call.
    slot.getGenerator (k)->params->SG_GUI_POS_CURRENT_IN = v;
}

QuellarSlot& moduleOf (FxSlot& slot)
{
    // The cast holds only for a slot whose DSP is a QuellarSlot, that is, one built by
    // makeProductSlot.
    return *static_cast<QuellarSlot*> (slot.getDsp());
}

std::unique_ptr<WaveformFeedRecord> record (int fxId, int parameterIndex)
{
    auto r = std::make_unique<WaveformFeedRecord>();
    r->fxId = fxId;
    r->parameterIndex = parameterIndex;
    return r;
}

/** Drives a product slot the way the rack does: slices of noise, a feed list, the display
    preference. */
struct ProductSlotRun
{
    std::unique_ptr<FxSlot> slot = makeProductSlot();
    WaveformFeedList feeds;
    SliceScratchRecord scratch{};
    uint8_t transportFollow = 0;
    std::mt19937 gen{21};
    int slices = 0;

    // A nonzero latency lets the module delay its signal; waveformEnabled stands for the display
    // preference, under which full tables become drawn shapes.
    explicit ProductSlotRun (int latency = 0)
    {
        slot->prepare (44100.0, latency, nullptr);
        slot->waveformEnabled = true;
    }

    void run (int n, int count = 64, bool withFeeds = true)
    {
        std::uniform_real_distribution<float> dist (-0.3f, 0.3f);
        for (int i = 0; i < n; ++i)
        {
            // Loud and quiet stretches, so every band's level moves.
            const float scale = (slices / 32) % 2 == 0 ? 1.0f : 0.1f;
            Block l, r;
            for (size_t k = 0; k < 64; ++k)
            {
                l[k] = scale * dist (gen);
                r[k] = scale * dist (gen);
            }
            slot->process (l.data(), r.data(), nullptr, nullptr, nullptr, nullptr, &scratch,
                           transportFollow, withFeeds ? &feeds : nullptr, nullptr, 0, 0, count);
            ++slices;
        }
    }
};
} // namespace

TEST (QuellarSlotRow, TypeTwelveBuildsTheProductModuleAndHandsItTheLatency)
{
    const auto slot = makeProductSlot();
    ASSERT_TRUE (slot->hasDsp());
    slot->prepare (44100.0, reportedLatency (44100), nullptr);
    // 44100 × 19 ms is 837.9 samples, truncated to 837; at 48000 it is exactly 912, and latency 0
    // gives no delay.
    EXPECT_EQ (moduleOf (*slot).getDelayLength(), 837);
    slot->prepare (48000.0, 0, nullptr);
    EXPECT_EQ (moduleOf (*slot).getDelayLength(), 0);
    slot->prepare (48000.0, reportedLatency (48000), nullptr);
    EXPECT_EQ (moduleOf (*slot).getDelayLength(), 912);
}

TEST (QuellarSlotRow, KnobsReachTheModuleInItsOrder)
{
    // The same settings once through the FX module's knobs and once handed over directly.
    const auto slot = makeProductSlot();
    slot->prepare (44100.0, reportedLatency (44100), nullptr);
    QuellarSlotRig rig (44100.0, reportedLatency (44100));

    for (int b = 0; b < QuellarSlot::bandCount; ++b)
    {
        const float level = 0.3f + 0.04f * static_cast<float> (b);
        setKnob (*slot, 2 * b, level);
        rig.sub[b].fill (level);
        // Knob 2b carries band b's level and knob 2b + 1 its solo; knob 20 is the general level,
        // 32 the dry/wet and 33 the on switch.
        setKnob (*slot, 2 * b + 1, b == 5 ? 1.0f : 0.0f);
        rig.solo[b] = b == 5;
    }
    for (int k = 21; k < 32; ++k)
        setKnob (*slot, k, 1.0f); // parameters the module does not read
    setKnob (*slot, 20, 0.7f);
    rig.general = 0.7f;
    setKnob (*slot, 32, 0.6f);
    rig.setDryWet (0.6f);

    const auto in = noise (64 * 40, 22, 0.4f);
    uint8_t follow = 0;
    float energy = 0.0f;
    for (size_t pos = 0; pos < in.size(); pos += 64)
    {
        if (pos == 64 * 30)
        {
            setKnob (*slot, 16, 1.0f); // "LR Link": inversion
            rig.invert = true;
        }
        if (pos == 64 * 35)
        {
            setKnob (*slot, 33, 0.0f); // "On"
            rig.on = false;
        }
        Block a, b;
        std::copy (in.begin() + static_cast<long> (pos), in.begin() + static_cast<long> (pos) + 64,
                   a.begin());
        // Both paths get the same mono input on both channels, so comparing the left outputs is
        // enough to check the mapping.
        Block ar = a, br = a;
        b = a;
        slot->process (a.data(), ar.data(), nullptr, nullptr, nullptr, nullptr, nullptr, follow,
                       nullptr, nullptr, 0, 0, 64);
        rig.slice (b.data(), br.data(), 64);
        // Equality has to hold across the switch to inversion at slice 30 and the switch off at
        // slice 35 as well.
        ASSERT_EQ (a, b) << "slice " << pos / 64;
        for (float v : a)
            energy += v * v;
    }
    // Without this check, two silent outputs would also compare equal.
    EXPECT_GT (energy, 1.0f);
}

TEST (QuellarSlotRow, BandFeedFillsMatchingRecordsEveryEighthSlice)
{
    ProductSlotRun run;
    // Parameter index 4 is band 2's level knob, 6 is band 3's, and 5 is band 2's solo, which
    // carries no band data.
    run.feeds.push_back (record (moduleFxId, 4));     // band 2
    run.feeds.push_back (record (moduleFxId + 1, 4)); // another module's
    run.feeds.push_back (record (moduleFxId, 6));     // band 3
    run.feeds.push_back (record (moduleFxId, 5));     // a "SOLO": no band data
    auto& band2 = *run.feeds[0];

    run.run (1, 32);
    EXPECT_EQ (band2.fillIndex, 0); // only band 0 had fresh data
    // With 32-sample slices, slice 8 writes 32 values and slice 16 writes the next 32, filling the
    // 64-value table so the index wraps to 0.
    run.run (8, 32);                // slice 8 feeds band 2's data of slice 2
    EXPECT_EQ (band2.fillIndex, 32);
    EXPECT_EQ (run.feeds[2]->fillIndex, 32);
    run.run (7, 32); // no feed in between
    EXPECT_EQ (band2.fillIndex, 32);
    EXPECT_EQ (band2.shape, nullptr);

    run.run (1, 32); // slice 16 fills the table
    EXPECT_EQ (band2.fillIndex, 0);
    ASSERT_NE (band2.shape, nullptr);
    const auto& latest = moduleOf (*run.slot).getBandSnapshot (2);
    for (size_t i = 0; i < 32; ++i)
        EXPECT_EQ (band2.table[32 + i], latest.wave[i]) << i;
    EXPECT_EQ (band2.finalGain, latest.finalGain);
    EXPECT_EQ (band2.rawGain, latest.rawGain);
    EXPECT_EQ (band2.peak, latest.peak);
    EXPECT_EQ (band2.shape->bandData,
               (std::array<float, 3>{band2.finalGain, band2.rawGain, band2.peak}));
    EXPECT_GT (band2.shape->segments.size(), 1u); // drawn from the values

    EXPECT_EQ (run.feeds[1]->fillIndex, 0);
    EXPECT_EQ (run.feeds[1]->shape, nullptr);
    EXPECT_EQ (run.feeds[3]->fillIndex, 0);
    EXPECT_EQ (run.slot->bandFeedCounter, 1);

    // An untaken shape is kept; the table goes on filling.
    const Shape* waiting = band2.shape.get();
    // Sixteen more slices bring two feed slices, 64 values, so the index wraps again; the waiting
    // shape is neither replaced nor dropped.
    run.run (16, 32);
    EXPECT_EQ (band2.shape.get(), waiting);
    EXPECT_EQ (band2.fillIndex, 0);

    // Without the display preference a full table gives the flat line.
    band2.shape.reset();
    run.slot->waveformEnabled = false;
    // With the preference off, a full table yields a single flat segment at height 0.5.
    run.run (16, 32);
    ASSERT_NE (band2.shape, nullptr);
    ASSERT_EQ (band2.shape->segments.size(), 1u);
    EXPECT_EQ (band2.shape->segments[0].y0, 0.5f);
}

TEST (QuellarSlotRow, LearnedLevelsGoToTheFirstMatchingRecord)
{
    ProductSlotRun run;
    run.feeds.push_back (record (moduleFxId + 1, 0));
    run.feeds.push_back (record (moduleFxId, 5));
    run.feeds.push_back (record (moduleFxId, 2));
    // Slice 2048 is a feed slice, so the knob change lands on slice 2050. The new values then wait
    // through slice 2055 and are taken at slice 2056.
    run.run (2050);

    setKnob (*run.slot, 19, 1.0f); // "QUELLAR", two slices past a feed slice
    run.run (1);
    EXPECT_TRUE (moduleOf (*run.slot).hasNewBandValues());
    run.run (5);
    EXPECT_TRUE (moduleOf (*run.slot).hasNewBandValues());
    run.run (1); // the next feed slice takes them
    EXPECT_FALSE (moduleOf (*run.slot).hasNewBandValues());

    EXPECT_FALSE (run.feeds[0]->learned);
    // Only the first record with this module's fxId receives the levels, whatever its parameter
    // index: the record with index 5 wins over the later one with index 2.
    ASSERT_TRUE (run.feeds[1]->learned);
    EXPECT_FALSE (run.feeds[2]->learned);
    for (float v : run.feeds[1]->learnedValues)
    {
        EXPECT_GT (v, 0.0f);
        EXPECT_LE (v, 1.0f);
    }
}

TEST (QuellarSlotRow, FeedLeavesOutOfRangeFillIndexesInside)
{
    ProductSlotRun run;
    run.feeds.push_back (record (moduleFxId, 0));
    // The index lies beyond the table. Writing starts again from 0, and one 64-sample slice fills
    // the table and wraps the index.
    run.feeds[0]->fillIndex = 5000;
    run.run (1);
    EXPECT_EQ (run.feeds[0]->fillIndex, 0); // 64 values from index 0: a full table
    EXPECT_NE (run.feeds[0]->shape, nullptr);
}

TEST (QuellarSlotRow, ProcessingDoesNotAllocateWhileShapesWait)
{
    if (! mfx_test::AllocationCounter::is_available())
        GTEST_SKIP() << "allocations cannot be counted in this build";

    ProductSlotRun run (reportedLatency (44100));
    for (int p = 0; p < 16; ++p)
        run.feeds.push_back (record (p % 3 == 0 ? moduleFxId : 7, p));
    run.run (2100);
    for (auto& r : run.feeds)
        if (r->shape == nullptr)
            r->shape = std::make_unique<Shape>(); // the editor has not taken it yet

    long allocations = 0;
    {
        const mfx_test::AllocationCounter counter;
        run.run (40);
        setKnob (*run.slot, 17, 1.0f);
        // Covers a knob change, odd 17-sample slices, switching off and running without a feed
        // list.
        run.run (40, 17);
        setKnob (*run.slot, 33, 0.0f);
        run.run (40);
        run.run (40, 64, false);
        allocations = counter.get_count();
    }
    EXPECT_EQ (allocations, 0);
}
} // namespace quellar_slot_row_test
