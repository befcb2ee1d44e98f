/*
 * Tests how a rack turns generator state into command records for the editor: the snapshot list,
 * periodic snapshot updates, label texts and band curves, and how learned band thresholds, presets
 * and dice reach bound host parameters. GuiFeedTest builds a root rack over a built CurveBank and
 * a host-parameter list the fixture owns, adds generators in code, and reads back what the rack
 * queued through posted(). The tests call rebuildStructureGenerators after adding generators and
 * before binding parameters or feeding, because bindParameter resolves the structure index at bind
 * time. The last group drives the same feed through the processor with a headless exchange
 * attached.
 */
#include "processor/GuiFeedSnapshot.h"
#include "processor/RackNode.h"

#include "CommandTestSupport.h"
#include "StructureTestSupport.h"
#include "mfx/support/AllocationCounter.h"
#include "processor/RackNodeInternal.h"
#include "shapegen/CurveBank.h"
#include "shapegen/TransportPosition.h"

#include "base/ParameterValueFormatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace gui_feed_test
{
namespace
{
/** A root rack with its own host-parameter list, generators made in code. */
class GuiFeedTest : public testing::Test
{
protected:
    // Built in SetUp before the rack is made; the rack keeps only its address.
    CurveBank bank;
    RackNode::InputSlots slots{};
    // HostParameterEntry keeps raw pointers into these, so they must outlive the entries in
    // hostList that use them.
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> parameters; // the test owns them
    // Declared before rack, so members are destroyed in reverse order and the rack, which holds
    // this list's address, goes first.
    HostParameterList hostList;
    std::unique_ptr<RackNode> rack;
    // Handed to feedWaveforms by address; addBandRecord appends to it and per-row resets clear it.
    WaveformFeedList bandRecords;

    void SetUp() override
    {
        // The bank must be built before the rack that reads it is constructed.
        bank.build();
        rack = std::make_unique<RackNode> (0, 0, -1, &bank, &slots, &hostList);
        // At 44.1 kHz a 64-sample slice lasts 64 / 44100 = 1.451 ms, the unit the band-feed timing
        // test counts in.
        rack->setSampleRate (44100.0, 0);
    }

    /** A level generator shown on the main view with display code `showsAs`. */
    ShapeGenerator& addShown (int lv, int sg, int showsAs, const char* label = "")
    {
        auto g = std::make_unique<ShapeGenerator>();
        auto& p = *g->params;
        p.ID_LV = lv;
        p.ID_SG = sg;
        // Only generators connected to the master are fed;
        // MastersAndHiddenGeneratorsOnlyLoseTheirFlags turns this off to hide one.
        p.SG_IS_CONNECTED_TO_MASTER = true;
        p.SG_GUI_SHOWS_AS = showsAs;
        RackNodeInternal::copyText (p.SG_FINAL_LABEL, label);
        rack->generators.push_back (std::move (g));
        // The reference stays valid when the vector grows, because the generator lives behind a
        // unique_ptr and never moves.
        return *rack->generators.back();
    }

    /** A float host parameter bound to the structure copy of (lv, sg), at value `value`. */
    juce::AudioProcessorParameter& bindParameter (int lv, int sg, float value)
    {
        // n is both the parameter's index here and its host index: the first bound parameter gets
        // ID "0", name "P0" and hostIndex 0.
        const int n = static_cast<int> (parameters.size());
        // A range of 0..1 with no step, so the parameter holds any value it is given exactly,
        // which the host-value test relies on.
        parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID (juce::String (n), 1), "P" + juce::String (n),
            juce::NormalisableRange<float> (0.0f, 1.0f), value));
        auto entry = std::make_unique<HostParameterEntry>();
        entry->hostIndex = n;
        entry->floatParameter = parameters.back().get();
        // The index is looked up once, now; a structure copy rebuilt later is not reflected here,
        // so bind after rebuildStructureGenerators.
        entry->structureIndex = rack->indexOfStructureGenerator (0, lv, 0, sg);
        hostList.push_back (std::move (entry));
        return *parameters.back();
    }

    WaveformFeedRecord& addBandRecord (int lv, int sg)
    {
        bandRecords.push_back (std::make_unique<WaveformFeedRecord>());
        auto& r = *bandRecords.back();
        r.levelId = lv;
        r.generatorId = sg;
        // Every band starts at -1, a value the threshold table shows is ignored, so only the bands
        // a test sets report anything.
        for (auto& v : r.learnedValues)
            v = -1.0f;
        return r;
    }

    // Skips null slots. The pointers stay valid only while the rack keeps those records queued and
    // the rack itself is not replaced.
    std::vector<const CommandRecord*> posted (int32_t code) const
    {
        std::vector<const CommandRecord*> found;
        for (const auto& r : rack->getCommands())
            if (r != nullptr && r->code == code)
                found.push_back (r.get());
        return found;
    }

    // One empty segment plus a start value, so tests can tell shapes apart by ST alone.
    static std::unique_ptr<Shape> shapeWithStart (float st)
    {
        auto s = std::make_unique<Shape>();
        s->segments.push_back ({});
        s->ST = st;
        return s;
    }

    static std::string textOf (const CommandRecord& r)
    {
        // An absent payload reads as the empty string; otherwise the payload is read up to its
        // terminating zero.
        return r.payload ? std::string (r.payload.data()) : std::string();
    }
};

//==================================================================================================
// Snapshot list

TEST_F (GuiFeedTest, SnapshotListHoldsOneFilledSnapshotPerCopyInListOrder)
{
    // Display code 4 with mode 0 maps to kind 7 with a shape, per the box-kind table below.
    auto& g = addShown (1, 0, 4, "CURVE");
    g.params->SG_MODE = 0;
    // The expected colour puts the three lower bytes first and the highest byte (128) last.
    g.params->SG_COLOR[3] = 0x80FF4020u; // bytes 128, 255, 64, 32 from the highest down
    g.params->SG_GRID_X = 8;
    g.params->SG_VPG[ZELM_VPG_LOCK] = 2;
    g.params->FFX_PARAM[13] = 0.75f;
    addShown (1, 1, 0, "KNOB");
    rack->aspectRatio = 5.0f;
    rack->openGlEditedValue = 3;

    // Posts one snapshotList record whose typed data holds the whole list.
    rack->postSnapshotList();

    const auto lists = posted (CommandCode::snapshotList);
    ASSERT_EQ (lists.size(), 1u);
    const auto& record = *lists.front();
    // The rack's aspect ratio rides in float0 and its edited-value field in intValue.
    EXPECT_EQ (record.float0, 5.0f);
    EXPECT_EQ (record.intValue, 3);
    EXPECT_TRUE (record.hasIds (0, 0, 0, 0));
    const auto* list = record.typedData.get<GuiFeedSnapshotList>();
    ASSERT_NE (list, nullptr);
    // One snapshot per structure copy, in the same order, so indexOfStructureGenerator also
    // indexes the list.
    ASSERT_EQ (list->size(), rack->structureGenerators.size());

    const int index = rack->indexOfStructureGenerator (0, 1, 0, 0);
    ASSERT_GE (index, 0);
    const auto& s = *(*list)[static_cast<size_t> (index)];
    EXPECT_EQ (s.levelId, 1);
    EXPECT_EQ (s.generatorId, 0);
    EXPECT_EQ (s.kind, 7);
    EXPECT_NE (s.shape, nullptr);
    EXPECT_EQ (s.gridX, 8);
    EXPECT_EQ (s.lockGroup, 2);
    EXPECT_EQ (s.style[13], 0.75f);
    EXPECT_EQ (s.rackAspect, 5.0f);
    EXPECT_STREQ (s.label, "CURVE");
    EXPECT_EQ (s.colour[3][0], 255.0f);
    EXPECT_EQ (s.colour[3][1], 64.0f);
    EXPECT_EQ (s.colour[3][2], 32.0f);
    EXPECT_EQ (s.colour[3][3], 128.0f);

    // Display code 0 maps to kind 15 without a shape.
    const auto& knob = *(*list)[static_cast<size_t> (rack->indexOfStructureGenerator (0, 1, 0, 1))];
    EXPECT_EQ (knob.kind, 15);
    EXPECT_EQ (knob.shape, nullptr);

    // A copy of a snapshot never owns a shape.
    const GuiFeedSnapshot copy (s);
    // Copying keeps the fields, such as kind, but leaves shape null.
    EXPECT_EQ (copy.shape, nullptr);
    EXPECT_EQ (copy.kind, 7);
}

TEST_F (GuiFeedTest, SnapshotListPostsTheStarredLabelsAgain)
{
    // A label starting with '*' is posted again as a labelText record when the list is posted,
    // here with layout mode 2; its intValue is the structure index.
    addShown (1, 0, 0, "*MID Thr:WTSAL4::help");
    rack->layoutMode = 2;
    rack->postSnapshotList();

    const auto labels = posted (CommandCode::labelText);
    ASSERT_EQ (labels.size(), 1u);
    EXPECT_EQ (labels.front()->intValue, rack->indexOfStructureGenerator (0, 1, 0, 0));
    EXPECT_FALSE (textOf (*labels.front()).empty());
}

struct BoxCase
{
    int showsAs;
    int mode;
    int kind;
    bool hasShape;
};

class GuiFeedBoxKind : public testing::TestWithParam<BoxCase>
{
};

TEST_P (GuiFeedBoxKind, KindAndShapeFollowTheDisplayCodeAndMode)
{
    const auto c = GetParam();
    // A lone generator, no rack needed: fillFrom reads only the generator and the float given.
    ShapeGenerator g;
    g.params->SG_GUI_SHOWS_AS = c.showsAs;
    g.params->SG_MODE = c.mode;
    GuiFeedSnapshot s;
    s.fillFrom (g, 6.5f);
    EXPECT_EQ (s.kind, c.kind);
    EXPECT_EQ (s.shape != nullptr, c.hasShape);
}

// Display code 4 carries a shape only in modes 0 and 1; code 5 keeps one in modes 0, 1 and 4 but
// turns into kind 9 without one in mode 2; codes -1 and 15 fall through to kind 0.
INSTANTIATE_TEST_SUITE_P (Table, GuiFeedBoxKind,
                          testing::Values (BoxCase{0, 1, 15, false}, BoxCase{6, 0, 15, false},
                                           BoxCase{3, 0, 21, false}, BoxCase{4, 1, 7, true},
                                           BoxCase{4, 0, 7, true}, BoxCase{4, 4, 7, false},
                                           BoxCase{5, 1, 8, true}, BoxCase{5, 0, 7, true},
                                           BoxCase{5, 4, 7, true}, BoxCase{5, 2, 9, false},
                                           BoxCase{7, 0, 1, false}, BoxCase{8, 0, 27, false},
                                           BoxCase{11, 0, 33, false}, BoxCase{14, 0, 6, false},
                                           BoxCase{-1, 0, 0, false}, BoxCase{15, 1, 0, false}));

//==================================================================================================
// Periodic feed

TEST_F (GuiFeedTest, FeedsBeforeCollectionLeaveOnePendingUpdateWithTheNewestValues)
{
    auto& g = addShown (1, 0, 4);
    auto& other = addShown (1, 1, 0);
    // Both generators need structure copies before the feed, which writes their values into them.
    rack->rebuildStructureGenerators();
    auto& p = *g.params;

    p.SG_GUI_POS_CURRENT_IN = 0.2f;
    p.SG_GRID_X = 8;
    p.shapeChanged = true;
    g.currentShapeCache = shapeWithStart (0.25f);
    other.params->valuesChanged = true;
    // The second argument says an editor is attached; with false, the feed posts nothing (see the
    // next test).
    rack->feedGui (nullptr, true);

    p.SG_GUI_POS_CURRENT_IN = 0.6f;
    p.SG_GUI_POS_FOLLOW_OUT = 0.7f;
    p.SG_GRID_X = 32;
    p.shapeChanged = true;
    g.currentShapeCache = shapeWithStart (0.75f);
    TransportPosition playing;
    playing.isPlaying = true;
    p.trailUpdated = true;
    p.trailIndex = 3;
    // Fed again before anything collected the first pass; g's pending update is rewritten rather
    // than a second one added.
    rack->feedGui (&playing, true);

    const auto updates = posted (CommandCode::snapshotUpdate);
    // Two records: one for g, with both passes folded in, and one for the other generator flagged
    // in the first pass.
    ASSERT_EQ (updates.size(), 2u);
    const auto& r = *updates.front();
    EXPECT_TRUE (r.hasIds (0, 1, 0, 0));
    EXPECT_EQ (r.intValue, rack->indexOfStructureGenerator (0, 1, 0, 0));
    EXPECT_EQ (r.float0, 0.6f);
    EXPECT_EQ (r.float2, 0.7f);
    EXPECT_EQ (r.flagInt, 8); // grid and shape count keep their first values
    EXPECT_EQ (r.spareInt1, g.shapeCount());
    const auto* shape = r.typedData.get<Shape>();
    ASSERT_NE (shape, nullptr);
    // The shape is the newest (0.75) even though grid and shape count kept the first pass's
    // values.
    EXPECT_EQ (shape->ST, 0.75f);
    const auto* trail = r.sparePointer.get<GuiFeedTrail>();
    ASSERT_NE (trail, nullptr);
    EXPECT_EQ (trail->trailIndex, 3);
    EXPECT_EQ (trail->transportPlaying, 1);

    // The structure copy follows the generator, and the flags are cleared.
    const auto* copy = rack->findStructureGenerator (0, 1, 0, 0);
    EXPECT_EQ (copy->params->SG_GUI_POS_CURRENT_IN, 0.6f);
    // All three change flags are cleared once the update is posted.
    EXPECT_FALSE (p.valuesChanged || p.shapeChanged || p.trailUpdated);

    // Nothing changed: nothing new.
    rack->feedGui (nullptr, true);
    EXPECT_EQ (posted (CommandCode::snapshotUpdate).size(), 2u);
}

TEST_F (GuiFeedTest, WithoutAnEditorTheFeedPostsAndAllocatesNothingAndKeepsTheFlags)
{
    auto& g = addShown (1, 0, 4);
    rack->rebuildStructureGenerators();
    g.params->shapeChanged = true;
    g.params->valuesChanged = true;
    g.currentShapeCache = shapeWithStart (0.5f);

    // Counts heap allocations made inside the feed only.
    long allocations = 0;
    {
        const mfx_test::AllocationCounter counter;
        rack->feedGui (nullptr, false);
        allocations = counter.get_count();
    }
    EXPECT_EQ (rack->getNumCommands(), 0u);
    // The counter works only where the platform supports it; elsewhere the count is not checked.
    if (mfx_test::AllocationCounter::is_available())
        EXPECT_EQ (allocations, 0);
    // The flags survive an editor-less feed, which is why the next feed with an editor still has
    // something to send.
    EXPECT_TRUE (g.params->shapeChanged && g.params->valuesChanged);

    // The first feed with an editor sends what changed meanwhile.
    rack->feedGui (nullptr, true);
    EXPECT_EQ (posted (CommandCode::snapshotUpdate).size(), 1u);
}

TEST_F (GuiFeedTest, MastersAndHiddenGeneratorsOnlyLoseTheirFlags)
{
    auto& hidden = addShown (1, 0, 0);
    // Not connected to the master: hidden.
    hidden.params->SG_IS_CONNECTED_TO_MASTER = false;
    hidden.params->valuesChanged = true;
    auto& master = addShown (1, 1, 0);
    master.params->SG_IS_MASTER = true;
    master.params->valuesChanged = true;
    rack->rebuildStructureGenerators();

    // Both had valuesChanged set, yet neither posts; their flags are cleared anyway.
    rack->feedGui (nullptr, true);
    EXPECT_EQ (rack->getNumCommands(), 0u);
    EXPECT_FALSE (hidden.params->valuesChanged);
    EXPECT_FALSE (master.params->valuesChanged);
}

TEST_F (GuiFeedTest, FollowSourceAndRecordingDecideTheFollowValue)
{
    auto& g = addShown (1, 0, 0);
    auto& source = addShown (2, 0, 0);
    // The source is hidden, yet its follow-out value still feeds g through the follow link.
    source.params->SG_IS_CONNECTED_TO_MASTER = false;
    source.params->SG_GUI_POS_FOLLOW_OUT = 0.4f;
    g.params->CONNECTED_TO_CHILD_GUI_FOLLOW_LV = 2;
    g.params->CONNECTED_TO_CHILD_GUI_FOLLOW_SG = 0;
    rack->rebuildStructureGenerators();

    // A follow source alone is reason enough to feed.
    rack->feedGui (nullptr, true);
    auto updates = posted (CommandCode::snapshotUpdate);
    ASSERT_EQ (updates.size(), 1u);
    EXPECT_EQ (updates.front()->float2, 0.4f);

    // With recording active the follow value comes from the trail instead: with trailIndex 0, the
    // test expects trailValue[7].
    g.params->recordingActive = true;
    g.params->trailIndex = 0;
    g.params->trailValue[7] = 0.9f;
    rack->feedGui (nullptr, true);
    // The first update is still uncollected, so the same record takes the new follow value.
    EXPECT_EQ (posted (CommandCode::snapshotUpdate).front()->float2, 0.9f);
}

TEST_F (GuiFeedTest, ChildLabelUnderHostControlIsPostedInEveryPass)
{
    auto& g = addShown (1, 0, 0, "Rate");
    auto& child = addShown (3, 2, 0);
    child.params->ID_FX = 5;
    child.params->SG_IS_CONNECTED_TO_MASTER = false;
    child.params->SG_GUI_POS_CURRENT_IN = 0.3f;
    child.params->SG_UNIT = 44;
    child.params->SG_SYNC = 2;
    // The label link points at the child by level 3, module 5 and generator 2, matching the
    // child's ID_FX of 5.
    g.params->CONNECTED_TO_CHILD_FX_LABEL_LV = 3;
    g.params->CONNECTED_TO_CHILD_FX_LABEL_FX = 5;
    g.params->CONNECTED_TO_CHILD_FX_LABEL_SG = 2;
    g.params->hostForced = true;
    rack->rebuildStructureGenerators();

    // Two passes with nothing changed still give two labels, one per pass.
    rack->feedGui (nullptr, true);
    rack->feedGui (nullptr, true);

    const auto labels = posted (CommandCode::labelText);
    ASSERT_EQ (labels.size(), 2u);
    char expected[128];
    // The child's sync decides how its value reads here.
    formatParameterValue (expected, sizeof (expected), child.rateDisplayType(), 0.3f);
    for (const auto* r : labels)
    {
        EXPECT_EQ (r->flagInt, 0);
        EXPECT_EQ (textOf (*r), expected);
        EXPECT_TRUE (r->hasIds (0, 1, 0, 0));
    }
    // Only labels were posted: the label path raises no snapshot update.
    EXPECT_TRUE (posted (CommandCode::snapshotUpdate).empty());

    // Without the host's hold no label follows.
    g.params->hostForced = false;
    rack->feedGui (nullptr, true);
    EXPECT_EQ (posted (CommandCode::labelText).size(), 2u);
}

TEST_F (GuiFeedTest, GeneratorLabelDecidesByItsOwnSyncAndShowsTheChildValue)
{
    auto& g = addShown (1, 0, 0, "*Rate");
    auto& child = addShown (3, 2, 0);
    child.params->SG_IS_CONNECTED_TO_MASTER = false;
    child.params->SG_GUI_POS_CURRENT_IN = 0.3f;
    child.params->SG_UNIT = 44;
    child.params->SG_SYNC = 2;
    g.params->CONNECTED_TO_CHILD_FX_LABEL_LV = 3;
    g.params->CONNECTED_TO_CHILD_FX_LABEL_FX = 0;
    g.params->CONNECTED_TO_CHILD_FX_LABEL_SG = 2;
    g.params->SG_SYNC = 0;
    rack->rebuildStructureGenerators();

    // With its own sync at 0 the label shows the child's value in the child's own unit, 44, not in
    // its rate display.
    rack->updateGeneratorLabel (g, true);

    const auto labels = posted (CommandCode::labelText);
    ASSERT_EQ (labels.size(), 1u);
    char expected[128];
    formatParameterValue (expected, sizeof (expected), 44, 0.3f);
    EXPECT_EQ (textOf (*labels.front()), expected);
    // Posted with true here, the record's flagInt is 1; the per-pass labels above carry 0.
    EXPECT_EQ (labels.front()->flagInt, 1);
}

TEST_F (GuiFeedTest, LabelOfAChainParameterShowsTheModulesClampedParameter)
{
    // One chain holding a single module; the module's parameters become generators of that child.
    const auto fxc = parsed ("<FXC><FXCHAIN A=\"1\"><FX0 D=\"0\"/></FXCHAIN></FXC>");
    rack->readFxChainXml (fxc.get(), &slots, true);
    ASSERT_EQ (rack->children.size(), 1u);
    const int last = rack->children[0]->parameterCount() - 1;
    ASSERT_GE (last, 0);
    auto* parameter = rack->children[0]->parameterGenerator (last);
    parameter->params->SG_GUI_POS_CURRENT_IN = 0.8f;

    auto& g = addShown (1, 0, 0, "*Time");
    // Level -1 with module 0 points into the chain rather than at a generator level.
    g.params->CONNECTED_TO_CHILD_FX_LABEL_LV = -1;
    g.params->CONNECTED_TO_CHILD_FX_LABEL_FX = 0;
    g.params->CONNECTED_TO_CHILD_FX_LABEL_SG = last + 5; // past the end: the last parameter
    rack->rebuildStructureGenerators();

    rack->updateGeneratorLabel (g, false);

    const auto labels = posted (CommandCode::labelText);
    ASSERT_EQ (labels.size(), 1u);
    char expected[128];
    formatParameterValue (expected, sizeof (expected), parameter->params->SG_UNIT, 0.8f);
    EXPECT_EQ (textOf (*labels.front()), expected);

    // A module outside the chain is no child: the generator's own value shows.
    g.params->CONNECTED_TO_CHILD_FX_LABEL_FX = 3;
    g.params->SG_GUI_POS_CURRENT_IN = 0.1f;
    rack->updateGeneratorLabel (g, false);
    formatParameterValue (expected, sizeof (expected), g.params->SG_UNIT, 0.1f);
    EXPECT_EQ (textOf (*posted (CommandCode::labelText).back()), expected);
}

TEST_F (GuiFeedTest, LabelsWithoutAStructureCopyPostNothingAndDropTextPostsNoText)
{
    auto& g = addShown (1, 0, 0);
    rack->rebuildStructureGenerators();

    // (0, 9, 0, 9) names no structure copy, so nothing is queued.
    rack->postLabelText (0, 9, 0, 9, false, "lost", 0);
    EXPECT_EQ (rack->getNumCommands(), 0u);

    // With the drop flag set the record carries no payload; the last argument still lands in
    // flagInt.
    rack->postLabelText (0, 1, 0, 0, true, "dropped", 1);
    const auto labels = posted (CommandCode::labelText);
    ASSERT_EQ (labels.size(), 1u);
    EXPECT_FALSE (labels.front()->payload);
    EXPECT_EQ (labels.front()->flagInt, 1);

    // A long text is cut to 127 bytes and terminated.
    const std::string longText (300, 'x');
    rack->postLabelText (0, 1, 0, 0, false, longText.c_str(), 0);
    EXPECT_EQ (textOf (*posted (CommandCode::labelText).back()).size(), 127u);
    // g is only needed for its structure copy; this silences the unused-variable warning.
    juce::ignoreUnused (g);
}

//==================================================================================================
// Band feed

TEST_F (GuiFeedTest, BandShapesAreHandedOverEveryTwentyMillisecondsOfAudio)
{
    addShown (1, 0, 4);
    rack->rebuildStructureGenerators();
    auto& record = addBandRecord (1, 0);

    int postedAt = 0;
    // Stops at the first slice that posts, after at most 28 slices, about 40 ms.
    for (int slice = 1; slice <= 28 && postedAt == 0; ++slice)
    {
        // The shape is refilled each slice until a pass hands it over and leaves the record empty.
        if (record.shape == nullptr)
            record.shape = shapeWithStart (0.1f);
        rack->feedWaveforms (&bandRecords, 64, true);
        if (! posted (CommandCode::bandCurve).empty())
            postedAt = slice;
    }
    // 20 / 1.451 is about 13.8, so the fourteenth slice is the first at or past 20 ms.
    EXPECT_EQ (postedAt, 14); // 13 x 1.451 ms < 20 ms <= 14 x 1.451 ms
    const auto& r = *posted (CommandCode::bandCurve).front();
    // Band curves carry -1 as their third id, where snapshot updates carry 0.
    EXPECT_TRUE (r.hasIds (0, 1, -1, 0));
    EXPECT_EQ (r.intValue, rack->indexOfStructureGenerator (0, 1, 0, 0));
    EXPECT_NE (r.typedData.get<Shape>(), nullptr);
    EXPECT_EQ (record.shape, nullptr);

    // New thresholds force a pass at once; a second shape for the same generator is dropped
    // while the first waits.
    record.shape = shapeWithStart (0.2f);
    // A learned flag forces a pass at once; the pass clears it and takes the new shape, but since
    // one band curve for this generator is still queued, the new shape is dropped.
    record.learned = true;
    rack->feedWaveforms (&bandRecords, 64, true);
    EXPECT_EQ (posted (CommandCode::bandCurve).size(), 1u);
    EXPECT_EQ (record.shape, nullptr);
    EXPECT_FALSE (record.learned);
    EXPECT_EQ (posted (CommandCode::bandCurve).front()->typedData.get<Shape>()->ST, 0.1f);
}

TEST_F (GuiFeedTest, WithoutAnEditorShapesStayInTheRecordsAndNothingIsAllocated)
{
    // The label's tag ties this parameter to band 1, whose learned value is 0.25.
    auto& g = addShown (1, 0, 0, "*LOW Thr:WTSAL1::help");
    g.params->SG_GUI_POS_CURRENT_IN = 0.9f;
    rack->rebuildStructureGenerators();
    auto& parameter = bindParameter (1, 0, 0.9f);
    auto& record = addBandRecord (1, 0);
    record.shape = shapeWithStart (0.1f);
    record.learned = true;
    record.learnedValues[1] = 0.25f;

    long allocations = 0;
    {
        const mfx_test::AllocationCounter counter;
        // 100 slices are about 145 ms, well past the 20 ms period, yet without an editor nothing
        // is posted.
        for (int slice = 0; slice < 100; ++slice)
            rack->feedWaveforms (&bandRecords, 64, false);
        allocations = counter.get_count();
    }
    if (mfx_test::AllocationCounter::is_available())
        EXPECT_EQ (allocations, 0);
    EXPECT_EQ (rack->getNumCommands(), 0u);
    // The shape stays in the record, waiting for an editor.
    EXPECT_NE (record.shape, nullptr);

    // The thresholds reach the host all the same.
    EXPECT_FLOAT_EQ (parameter.getValue(), 0.25f);
    // The generator takes the host parameter's new value as well.
    EXPECT_FLOAT_EQ (g.params->SG_GUI_POS_CURRENT_IN, 0.25f);
}

struct ThresholdCase
{
    const char* label;
    int band;
    float threshold;
    float expected; // the parameter starts at 0.9
};

class GuiFeedThresholds : public GuiFeedTest, public testing::WithParamInterface<ThresholdCase>
{
};

TEST_P (GuiFeedThresholds, TaggedFloatParametersTakeTheirBandsThreshold)
{
    const auto c = GetParam();
    auto& g = addShown (1, 0, 0, c.label);
    g.params->SG_GUI_POS_CURRENT_IN = 0.9f;
    // A bystander checks that a threshold change marks every generator changed, not just the
    // tagged one.
    auto& bystander = addShown (1, 1, 0);
    rack->rebuildStructureGenerators();
    auto& parameter = bindParameter (1, 0, 0.9f);

    // Records every host notification; an unchanged parameter must raise none.
    struct Listener : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float v) override { values.push_back (v); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> values;
    } listener;
    parameter.addListener (&listener);

    auto& record = addBandRecord (1, 0);
    record.learned = true;
    record.learnedValues[c.band] = c.threshold;
    record.learnedValues[5] = 0.5f; // band 5 always reports
    rack->feedWaveforms (&bandRecords, 64, true);
    parameter.removeListener (&listener);

    EXPECT_FLOAT_EQ (parameter.getValue(), c.expected);
    EXPECT_FLOAT_EQ (g.params->SG_GUI_POS_CURRENT_IN, c.expected);
    EXPECT_FLOAT_EQ (rack->findStructureGenerator (0, 1, 0, 0)->params->SG_GUI_POS_CURRENT_IN,
                     c.expected);
    // Notifications come only when the threshold actually changed the value.
    if (c.expected != 0.9f)
        EXPECT_FALSE (listener.values.empty());
    else
        EXPECT_TRUE (listener.values.empty());

    // Every generator is fed again afterwards.
    EXPECT_TRUE (bystander.params->valuesChanged && bystander.params->shapeChanged);
}

INSTANTIATE_TEST_SUITE_P (Labels, GuiFeedThresholds,
                          testing::Values (ThresholdCase{"*MID Thr:WTSAL2::help", 2, 0.3f, 0.3f},
                                           ThresholdCase{"*MID Thr::help", 2, 0.3f, 0.9f},
                                           ThresholdCase{"*MID Thr:WTSAL2::help", 2, -1.0f, 0.9f},
                                           ThresholdCase{"*MID Thr:WTSAL2::help", 2,
                                                         std::numeric_limits<float>::quiet_NaN(),
                                                         0.9f},
                                           ThresholdCase{"*MID Thr:WTSAL2", 2, 0.3f, 0.9f},
                                           ThresholdCase{"Thr:WTSAL2:x", 2, 0.0f, 0.0f},
                                           ThresholdCase{"*Thr:WTSAL2::WTSAL5::", 2, 0.3f, 0.5f}));

//==================================================================================================
// A value the rack gives a host parameter by itself

/** Who gives the threshold parameter (polled at 0.9) a value by itself. */
enum class Writer
{
    learn,      // the band reports a learned threshold of 0.25
    presetLoad, // the rack holds 0.25 from a preset and tells the host
    dice        // dice for every " Thr" parameter, below 0.61
};

// The host's next change after the writer, to any value (also the one polled before, and also
// one that a host thread sets between the writer's value and its note), is what the rack holds
// from the next poll on: the generator the sound follows, and the structure copy saves read.
TEST_F (GuiFeedTest, TheHostsNextValueAfterTheRacksOwnReachesTheRack)
{
    // Both the generator and the parameter start at polled; nothing is a marker meaning the host
    // sets no value.
    constexpr float polled = 0.9f;
    constexpr float nothing = -1.0f;
    const struct
    {
        const char* what;
        Writer writer;
        float set;   // what the host sets then
        bool during; // the host sets it while the writer's notification runs, before its note
    } rows[] = {
        {"learn, the value polled before", Writer::learn, polled, false},
        {"learn, another value", Writer::learn, 0.5f, false},
        {"learn, nothing", Writer::learn, nothing, false},
        {"learn, the value polled before, set before the note", Writer::learn, polled, true},
        {"preset load, the value polled before", Writer::presetLoad, polled, false},
        {"preset load, the value polled before, set before the note", Writer::presetLoad, polled,
         true},
        {"preset load, another value, set before the note", Writer::presetLoad, 0.5f, true},
        {"dice, the value polled before", Writer::dice, polled, false},
        {"dice, nothing", Writer::dice, nothing, false},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // A rack of its own per row.
        bandRecords.clear();
        // The old rack is destroyed here, before the host list and then the parameters it points
        // at are cleared, in that order.
        rack = std::make_unique<RackNode> (0, 0, -1, &bank, &slots, &hostList);
        rack->setSampleRate (44100.0, 0);
        hostList.clear();
        parameters.clear();

        // The tag ties this parameter to band 0, where the learn row reports 0.25.
        auto& g = addShown (1, 0, 0, "*SUB Thr:WTSAL0::");
        g.params->SG_GUI_POS_CURRENT_IN = polled;
        rack->rebuildStructureGenerators();
        auto& parameter = bindParameter (1, 0, polled);
        // The host entry's name ends in " Thr", which is what the dice writer looks for.
        RackNodeInternal::copyText (hostList.back()->name, "SUB Thr");
        // The first poll brings the structure copy to the polled value, the baseline each row
        // starts from.
        rack->beginBlock (false);
        const auto& copy = *rack->findStructureGenerator (0, 1, 0, 0)->params;
        ASSERT_EQ (copy.SG_GUI_POS_CURRENT_IN, polled);

        // Armed only for rows that set a value during the notification; otherwise it holds nothing
        // and does nothing when called.
        HostSettingDuringNotification host (parameter, row.during ? row.set : nothing);
        parameter.addListener (&host);

        switch (row.writer)
        {
        case Writer::learn:
        {
            auto& record = addBandRecord (1, 0);
            record.learned = true;
            record.learnedValues[0] = 0.25f;
            rack->feedWaveforms (&bandRecords, 64, false);
            break;
        }
        case Writer::presetLoad:
            g.params->SG_GUI_POS_CURRENT_IN = 0.25f;
            rack->applyPreset();
            break;
        case Writer::dice:
            rack->randomizeParameters();
            break;
        }
        parameter.removeListener (&host);
        // For the during rows this proves the writer notified listeners, since the listener spends
        // its value to nothing only when called.
        ASSERT_EQ (host.value, nothing) << "the writer told no listener";

        // The other rows set the host's value afterwards, the way a host would.
        if (row.set != nothing && ! row.during)
            parameter.setValueNotifyingHost (row.set);
        // The range is 0..1 without steps: the parameter holds what it was given exactly.
        const float expected = parameter.getValue();
        if (row.set != nothing)
            ASSERT_EQ (expected, row.set);
        else
            ASSERT_NE (expected, polled);

        // The next poll must leave both the generator and the copy saves read at the host's latest
        // value.
        rack->beginBlock (false);
        EXPECT_EQ (g.params->SG_GUI_POS_CURRENT_IN, expected) << "the generator";
        EXPECT_EQ (copy.SG_GUI_POS_CURRENT_IN, expected) << "the structure copy";
    }
}

//==================================================================================================
// With the processor and a headless editor exchange

class GuiFeedProcessorTest : public ProcessorFixture
{
};

TEST_F (GuiFeedProcessorTest, TheFeedFollowsTheAttachedExchange)
{
    auto* engine = processor.getEngine();
    ASSERT_NE (engine, nullptr);
    // Drops what the rack queued on its own so the count below reflects only this feed.
    engine->discardCommands();

    {
        CommandExchange exchange (processor);
        // Marks every generator changed so the feed has something to post whenever an editor is
        // attached.
        engine->markAllGeneratorsChanged();
        // isEditorConnected is true while the exchange exists, so the feed posts records.
        engine->feedGui (nullptr, processor.isEditorConnected());
        EXPECT_GT (engine->getNumCommands(), 0u);
        engine->discardCommands();
    }

    // Once the exchange is gone the same feed posts nothing.
    engine->markAllGeneratorsChanged();
    engine->feedGui (nullptr, processor.isEditorConnected());
    EXPECT_EQ (engine->getNumCommands(), 0u);
}

TEST_F (GuiFeedProcessorTest, BuiltInRackPostsOneSnapshotPerCopyWithTheThresholdKnobs)
{
    auto* engine = processor.getEngine();
    ASSERT_NE (engine, nullptr);
    engine->discardCommands();

    engine->postSnapshotList();

    const CommandRecord* list = nullptr;
    for (const auto& r : engine->getCommands())
        if (r->code == CommandCode::snapshotList)
            list = r.get();
    ASSERT_NE (list, nullptr);
    const auto* snapshots = list->typedData.get<GuiFeedSnapshotList>();
    ASSERT_NE (snapshots, nullptr);
    // The built-in rack also keeps one snapshot per structure copy.
    EXPECT_EQ (snapshots->size(), engine->structureGenerators.size());

    int tagged = 0;
    for (const auto& s : *snapshots)
        tagged += std::strstr (s->label, ":WTSAL") != nullptr ? 1 : 0;
    // The built-in structure has eight labels carrying a band tag, the threshold knobs.
    EXPECT_EQ (tagged, 8);
}
} // namespace
} // namespace gui_feed_test
