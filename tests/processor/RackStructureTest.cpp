// Structure editing and normalisation on small structures: ids made contiguous, empty levels
// closed, generators that drive nothing dropped, display styles and boxes, adding and removing
// generators, lookups and the tree walks.

#include "StructureTestSupport.h"

#include "fxchain/FxSlot.h"
#include "processor/RealTimePools.h"
#include "shapegen/TransportPosition.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace rack_structure_test
{
namespace
{
/** A rack read from a document body (short keys) holding an FX chain and a structure. */
class SmallRack : public testing::Test
{
protected:
    // Wraps one FX module and the given structure elements into a document with short keys. The
    // chain count is fixed at 1 and the structure count is passed as As. SHO="1" is always set on
    // PGUI, followed by any extra attributes. The document is then loaded into the root with the
    // test's slots.
    void read (const juce::String& fxModule, const juce::String& structure, int count,
               const juce::String& pguiExtra = {})
    {
        const auto xml = "<DFX><ALL_FX><FXC><FXCHAIN A=\"1\">" + fxModule +
                         "</FXCHAIN></FXC><SGC><SGCHAIN><Structure As=\"" + juce::String (count) +
                         "\">" + structure + "</Structure></SGCHAIN></SGC><PGUI SHO=\"1\" " +
                         pguiExtra + "/></ALL_FX></DFX>";
        rack.root.loadStructureDocument (*parsed (xml), &rack.slots);
    }

    // Looks up by position in the generator list, not by id.
    ShapeGenerator& at (size_t i) { return *rack.root.generators.at (i); }
    // Takes the i-th parameter generator of the first, and here only, module.
    ShapeGenerator& parameter (int i) { return *rack.root.children.at (0)->parameterGenerator (i); }

    TestRack rack;
};

/** A Delay module (six parameters) whose parameters 0.. follow the given (level, id) parents. */
juce::String delayFollowing (std::initializer_list<std::pair<int, int>> parents)
{
    // Type 0 is the Delay that a missing module element also produces. Module parameters sit at
    // level -1, each with D set to its index, and GA/GB name the generator id and level that
    // parameter follows.
    juce::String xml = "<FX0 A=\"0\" B=\"-1\" C=\"0\" D=\"0\">";
    int i = 0;
    for (const auto& [lv, sg] : parents)
    {
        xml << "<SG" << i << " B=\"-1\" D=\"" << i << "\" GA=\"" << sg << "\" GB=\"" << lv
            << "\"/>";
        ++i;
    }
    return xml + "</FX0>";
}
} // namespace

//==================================================================================================
// Normalisation

TEST_F (SmallRack, IdsOfALevelBecomeContiguousAndEveryLinkFollows)
{
    // Level-0 ids 9, 2 and 5 renumber by id order: 2 becomes 0, 5 becomes 1 and 9 becomes 2. The
    // PT3 input link to 5 therefore becomes 1, the follower's link to 9 becomes 2, and the module
    // parameters that followed 2, 5 and 9 now follow 0, 1 and 2.
    read (delayFollowing ({{0, 2}, {0, 5}, {0, 9}, {1, 0}}),
          "<SG0 B=\"0\" D=\"9\" E=\"nine\" PT3=\"5\"/>"
          "<SG1 B=\"0\" D=\"2\" E=\"two\"/>"
          "<SG2 B=\"0\" D=\"5\" E=\"five\"/>"
          "<SG3 B=\"1\" D=\"0\" E=\"follower\" GC=\"9\" GD=\"0\"/>",
          4);
    rack.root.normaliseStructure();

    ASSERT_EQ (rack.root.generators.size(), 4u);
    EXPECT_EQ (idsOf (rack.root.generators),
               (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}}));
    EXPECT_STREQ (at (0).params->SG_NAME, "two");
    EXPECT_STREQ (at (1).params->SG_NAME, "five");
    EXPECT_STREQ (at (2).params->SG_NAME, "nine");

    EXPECT_EQ (at (2).params->SGC_P[3], 1);
    EXPECT_EQ (at (3).params->CONNECTED_TO_CHILD_GUI_FOLLOW_LV, 0);
    EXPECT_EQ (at (3).params->CONNECTED_TO_CHILD_GUI_FOLLOW_SG, 2);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (parameter (i).params->CONNECTED_TO_PARENT_LV, 0);
        EXPECT_EQ (parameter (i).params->CONNECTED_TO_PARENT_SG, i);
    }
}

TEST_F (SmallRack, AnEmptyLevelIsClosed)
{
    // Levels 0, 2 and 3 close up to 0, 1 and 2. The level names and sizes move with their levels,
    // and the entries of the empty level 1 ("one", 1100000) are dropped. EP2 = 1200000 reads back
    // as a level size of 12.0 under its new index 1.
    read (delayFollowing ({{0, 0}, {2, 0}, {3, 0}}),
          "<SG0 B=\"0\"/><SG1 B=\"2\" E=\"two\"/><SG2 B=\"3\" E=\"three\"/>", 3,
          "EP0=\"1000000\" EN0=\"zero\" EP1=\"1100000\" EN1=\"one\" EP2=\"1200000\" EN2=\"two\""
          " EP3=\"1300000\" EN3=\"three\"");

    rack.root.finishStructure();

    EXPECT_EQ (idsOf (rack.root.generators),
               (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
    EXPECT_STREQ (at (1).params->SG_NAME, "two");
    EXPECT_EQ (parameter (1).params->CONNECTED_TO_PARENT_LV, 1);
    EXPECT_EQ (parameter (2).params->CONNECTED_TO_PARENT_LV, 2);

    EXPECT_STREQ (rack.root.levelName[0].data(), "zero");
    EXPECT_STREQ (rack.root.levelName[1].data(), "two");
    EXPECT_STREQ (rack.root.levelName[2].data(), "three");
    EXPECT_FLOAT_EQ (rack.root.levelSize[1], 12.0f);
    EXPECT_FLOAT_EQ (rack.root.levelSize[2], 13.0f);
}

TEST_F (SmallRack, AChainThatDrivesNothingGoesWhole)
{
    // A feeds B's input, B drives nothing; C drives the module and stays.
    read (delayFollowing ({{1, 0}}),
          "<SG0 B=\"0\" D=\"0\" E=\"A\"/><SG1 B=\"0\" D=\"1\" E=\"B\" PT2=\"0\"/>"
          "<SG2 B=\"1\" D=\"0\" E=\"C\"/>",
          3);
    // The pointer stays usable after normalising because dropped generators move to
    // retiredGenerators rather than being destroyed. Their ids are set to -1.
    ShapeGenerator* a = &at (0);

    rack.root.normaliseStructure();
    ASSERT_EQ (rack.root.generators.size(), 1u);
    EXPECT_STREQ (at (0).params->SG_NAME, "C");
    EXPECT_EQ (a->params->ID_SG, -1);
    EXPECT_EQ (a->params->ID_LV, -1);
    // C moved down to level 0 only when levels are closed; normalising alone keeps it.
    EXPECT_EQ (at (0).params->ID_LV, 1);

    // The dropped generators live on until the modulation nodes are rebuilt.
    EXPECT_EQ (rack.root.retiredGenerators.size(), 2u);
    // finishStructure both empties the retired list and closes levels. So C falls to level 0, and
    // the parameter that follows it is relinked to level 0 too.
    rack.root.finishStructure();
    EXPECT_TRUE (rack.root.retiredGenerators.empty());
    EXPECT_EQ (at (0).params->ID_LV, 0);
    EXPECT_EQ (parameter (0).params->CONNECTED_TO_PARENT_LV, 0);
}

struct StyleCase
{
    int forced;
    int leafShows;
    int expected;
};

class DisplayStyle : public testing::TestWithParam<StyleCase>
{
};

TEST_P (DisplayStyle, FollowsTheLeavesUnlessForced)
{
    TestRack rack;
    const auto c = GetParam();
    // The chain is top (level 0) driving the follower (level 1), which drives the leaf module
    // parameter with display style PO. PP forces the top's style, and -1 means not forced.
    const auto xml =
        "<DFX><ALL_FX><FXC><FXCHAIN A=\"1\"><FX0 D=\"0\"><SG0 B=\"-1\" GA=\"0\" GB=\"1\" PO=\"" +
        juce::String (c.leafShows) +
        "\"/></FX0></FXCHAIN></FXC><SGC><SGCHAIN><Structure As=\"2\">" + "<SG0 B=\"0\" PP=\"" +
        juce::String (c.forced) + "\" MC=\"5000\"/>" +
        "<SG1 B=\"1\" GA=\"0\" GB=\"0\" MC=\"5000\"/></Structure></SGCHAIN></SGC>" +
        "<PGUI SHO=\"1\"/></ALL_FX></DFX>";
    rack.root.loadStructureDocument (*parsed (xml), &rack.slots);
    // Normalising is all it takes for the display styles to be assigned here.
    rack.root.normaliseStructure();

    const auto& top = *rack.root.findGenerator (0, 0, 0, 0)->params;
    const auto& follower = *rack.root.findGenerator (0, 1, 0, 0)->params;
    EXPECT_EQ (top.SG_GUI_SHOWS_AS, c.expected);
    EXPECT_EQ (follower.SG_GUI_SHOWS_AS, 5); // follows a parent
}

// An unforced top copies its leaf's style 0..3, and leaf style 14 comes out as 3. A forced value
// wins in either direction (3 over 0, 0 over 3).
INSTANTIATE_TEST_SUITE_P (Leaves, DisplayStyle,
                          testing::Values (StyleCase{-1, 0, 0}, StyleCase{-1, 1, 1},
                                           StyleCase{-1, 2, 2}, StyleCase{-1, 3, 3},
                                           StyleCase{-1, 14, 3}, StyleCase{3, 0, 3},
                                           StyleCase{0, 3, 0}));

TEST (DisplayBoxes, AWideBoxFollowingAParentIsNarrowedKeepingItsRightEdge)
{
    TestRack rack;
    // This generator follows a parent at level 1 id 0, which makes it a follower box (style 5).
    auto g = generatorAt (0, 0);
    auto& p = *g->params;
    p.CONNECTED_TO_PARENT_LV = 1;
    p.CONNECTED_TO_PARENT_SG = 0;
    p.SG_GUI_X = 0.3f;
    p.SG_GUI_W = 0.2f;
    p.SG_GUI_H = 0.1f;
    rack.root.generators.push_back (std::move (g));

    rack.root.assignDisplayStyles();
    const auto& q = *rack.root.generators[0]->params;
    EXPECT_EQ (q.SG_GUI_SHOWS_AS, 5);
    // Narrowed from 0.2 to 0.1176 while the right edge stays at 0.3 + 0.2 = 0.5, so x moves by
    // 0.0824 to 0.3824.
    EXPECT_NEAR (q.SG_GUI_W, 0.1176f, 1e-4f);
    EXPECT_NEAR (q.SG_GUI_X, 0.3f + 0.0824f, 1e-4f);
    EXPECT_NEAR (q.SG_GUI_X + q.SG_GUI_W, 0.5f, 1e-6f);
}

TEST (DisplayBoxes, AnLfoBoxIsWidenedUnlessAlreadyWide)
{
    TestRack rack;
    for (float width : {0.05f, 0.2f})
    {
        auto g = generatorAt (0, 0);
        // SG_MODE 1 marks these generators as LFOs.
        g->params->SG_MODE = 1;
        g->params->SG_GUI_X = 0.5f;
        g->params->SG_GUI_W = width;
        rack.root.generators.push_back (std::move (g));
    }
    rack.root.assignDisplayStyles();
    const auto& narrow = *rack.root.generators[0]->params;
    const auto& wide = *rack.root.generators[1]->params;
    EXPECT_EQ (narrow.SG_GUI_SHOWS_AS, 5);
    // The 0.05 box grows to 0.085 while keeping its right edge at 0.5 + 0.05 = 0.55. The 0.2 box
    // is already wider, so it is left alone.
    EXPECT_NEAR (narrow.SG_GUI_W, 0.085f, 1e-6f);
    EXPECT_NEAR (narrow.SG_GUI_X + narrow.SG_GUI_W, 0.55f, 1e-6f);
    EXPECT_EQ (wide.SG_GUI_W, 0.2f);
}

TEST (Deletion, TakesTheGeneratorsThatFeedItAlong)
{
    TestRack rack;
    auto& list = rack.root.generators;
    for (int sg : {3, 7, 8, 9})
        list.push_back (generatorAt (0, sg));
    list[0]->params->SGC_P[3] = 7; // 7 feeds 3
    list[1]->params->SGC_P[0] = 8; // 8 feeds 7
    list[2]->params->SGC_P[5] = 3; // and 3 feeds 8: the loop ends all the same

    // Deleting 3 follows its feeders: 7, then 8, which feeds 7. Generator 8's own feeder 3 is
    // already marked, so the walk stops instead of looping. Generator 9 feeds nothing in the chain
    // and keeps its id.
    rack.root.markGeneratorDeleted (*list[0]);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (list[(size_t)i]->params->ID_SG, -1) << i;
        EXPECT_TRUE (list[(size_t)i]->rackMark) << i;
    }
    EXPECT_EQ (list[3]->params->ID_SG, 9);
    EXPECT_FALSE (list[3]->rackMark);
}

//==================================================================================================
// Adding and removing

struct FreeIdCase
{
    std::vector<int> ids;
    int expected;
};

class AddGenerator : public testing::TestWithParam<FreeIdCase>
{
};

TEST_P (AddGenerator, TakesTheLowestFreeIdOfItsLevel)
{
    TestRack rack;
    for (int sg : GetParam().ids)
        rack.root.generators.push_back (generatorAt (4, sg));
    // The level-5 generator with id 0 would hide the free 0 in some cases if levels were mixed.
    rack.root.generators.push_back (generatorAt (5, 0)); // another level does not count

    ShapeGenerator templ;
    templ.params->ID_LV = 4;
    templ.params->SG_GUI_POS_CURRENT_IN = 0.25f;
    // The new generator takes its level and current position from the template. It also takes the
    // name, display style 3 as both shown and current style, unit 11 and sync 2, with forced style
    // reset to -1. It is appended at the end of the list.
    auto* added = rack.root.addGenerator (&templ, "Added", 3, 0, 11, 2);
    ASSERT_NE (added, nullptr);
    EXPECT_EQ (added, rack.root.generators.back().get());

    const auto& p = *added->params;
    EXPECT_EQ (p.ID_LV, 4);
    EXPECT_EQ (p.ID_SG, GetParam().expected);
    EXPECT_EQ (p.SG_GUI_SHOWS_AS, 3);
    EXPECT_EQ (p.SG_GUI_SHOWS_IS, 3);
    EXPECT_EQ (p.SG_GUI_SHOWS_AS_FORCED, -1);
    EXPECT_EQ (p.SG_UNIT, 11);
    EXPECT_EQ (p.SG_SYNC, 2);
    EXPECT_STREQ (p.SG_NAME, "Added");
    EXPECT_EQ (p.SG_GUI_POS_CURRENT_IN, 0.25f);
}

// Free-id cases: 0, 1, 3 gives 2; 1, 2 gives 0; empty gives 0; 0, 1, 2 gives 3; and 2, 0 gives 1,
// which shows that list order does not matter.
INSTANTIATE_TEST_SUITE_P (Ids, AddGenerator,
                          testing::Values (FreeIdCase{{0, 1, 3}, 2}, FreeIdCase{{1, 2}, 0},
                                           FreeIdCase{{}, 0}, FreeIdCase{{0, 1, 2}, 3},
                                           FreeIdCase{{2, 0}, 1}));

TEST (AddGenerator, NeedsATemplate)
{
    TestRack rack;
    // Without a template, nothing is added and nullptr is returned.
    EXPECT_EQ (rack.root.addGenerator (nullptr, "x", 0, 0, 0, 0), nullptr);
    EXPECT_TRUE (rack.root.generators.empty());
}

TEST_F (SmallRack, RemovingAGeneratorRenumbersItsLevel)
{
    read (delayFollowing ({{0, 2}, {0, 0}}),
          "<SG0 B=\"0\" D=\"0\" E=\"g0\" PT2=\"2\"/><SG1 B=\"0\" D=\"1\" E=\"g1\" PT0=\"3\"/>"
          "<SG2 B=\"0\" D=\"2\" E=\"g2\"/><SG3 B=\"0\" D=\"3\" E=\"g3\"/><SG4 B=\"1\" D=\"0\"/>",
          5);

    const auto& level = at (1);
    // Removes id 1 on the level of the referenced generator. g3 fed g1 through PT0, so it goes
    // with g1. g2 then renumbers to 1, and every link to it follows, including g0's PT2 and module
    // parameter 0. Parameter 1, which followed g0, keeps 0. The level-1 generator is untouched.
    rack.root.removeGenerator (1, level);

    // g1 and g3, which fed it, are gone; g2 took id 1 and every link to it follows.
    ASSERT_EQ (rack.root.generators.size(), 3u);
    EXPECT_STREQ (at (0).params->SG_NAME, "g0");
    EXPECT_STREQ (at (1).params->SG_NAME, "g2");
    EXPECT_EQ (idsOf (rack.root.generators),
               (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ (at (0).params->SGC_P[2], 1);
    EXPECT_EQ (parameter (0).params->CONNECTED_TO_PARENT_SG, 1);
    EXPECT_EQ (parameter (1).params->CONNECTED_TO_PARENT_SG, 0);
}

TEST_F (SmallRack, RemovingAnIdNobodyHasChangesNothing)
{
    read (delayFollowing ({{0, 1}}), "<SG0 B=\"0\" D=\"0\"/><SG1 B=\"0\" D=\"1\"/>", 2);
    // Id 7 is absent on level 0, so the ids and every link are left exactly as they were.
    rack.root.removeGenerator (7, at (0));
    EXPECT_EQ (idsOf (rack.root.generators), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}}));
    EXPECT_EQ (parameter (0).params->CONNECTED_TO_PARENT_SG, 1);
}

//==================================================================================================
// The structure-generator list

TEST (StructureCopies, PlaceWithoutAMasterPlaceFollowsAGrid)
{
    TestRack rack;
    for (int i = 0; i < 40; ++i)
    {
        auto g = generatorAt (0, i);
        // Three of the 40 are connected to the master. Number 5 also carries a VST position but
        // uses display code 7.
        g->params->SG_IS_CONNECTED_TO_MASTER = i == 23 || i == 37 || i == 5;
        g->params->SG_GUI_SHOWS_AS = i == 5 ? 7 : 0; // display code 7 is never shown
        g->params->SG_VPG[ZELM_VPG_VST] = i == 5 ? 3 : -1;
        rack.root.generators.push_back (std::move (g));
    }
    rack.root.rebuildStructureGenerators();

    // The seven layers, except that with no other copies every layer still comes in its pass.
    const auto& copies = rack.root.structureGenerators;
    // Seven layer copies plus the two shown master generators, 23 and 37. The hidden 5 gets no
    // copy.
    ASSERT_EQ (copies.size(), 9u);
    const auto* first = rack.root.findStructureGenerator (0, 0, 0, 23);
    const auto* second = rack.root.findStructureGenerator (0, 0, 0, 37);
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    // With no master place given, the copies are placed on a grid: 23 in a 0.1 by 0.5 cell at
    // (0.3, 0.0), and 37 at (0.7, 0.5).
    EXPECT_FLOAT_EQ (first->params->SG_GUI_X, 0.3f);
    EXPECT_FLOAT_EQ (first->params->SG_GUI_Y, 0.0f);
    EXPECT_FLOAT_EQ (first->params->SG_GUI_W, 0.1f);
    EXPECT_FLOAT_EQ (first->params->SG_GUI_H, 0.5f);
    EXPECT_FLOAT_EQ (second->params->SG_GUI_X, 0.7f);
    EXPECT_FLOAT_EQ (second->params->SG_GUI_Y, 0.5f);
    EXPECT_EQ (rack.root.findStructureGenerator (0, 0, 0, 5), nullptr);
}

TEST (StructureCopies, LayerCopiesAreNeverFoundByIds)
{
    TestRack rack;
    rack.root.rebuildStructureGenerators();
    // Even an empty rack builds the seven layer copies. Lookups by ids skip them, so ids (0,0,0,0)
    // find nothing until a real generator with those ids exists.
    ASSERT_EQ (rack.root.structureGenerators.size(), 7u);
    EXPECT_EQ (rack.root.findStructureGenerator (0, 0, 0, 0), nullptr);
    EXPECT_EQ (rack.root.indexOfStructureGenerator (0, 0, 0, 0), -1);

    rack.root.generators.push_back (generatorAt (0, 0));
    rack.root.generators.back()->params->SG_IS_CONNECTED_TO_MASTER = true;
    rack.root.rebuildStructureGenerators();
    // The generator's copy is placed among the layer copies rather than after all seven.
    EXPECT_EQ (rack.root.indexOfStructureGenerator (0, 0, 0, 0), 6); // after BACK and the plaques
}

TEST (StructureCopies, LayoutModeZeroPostsNoMode)
{
    TestRack rack;
    // An aspect lock shows up as flagInt 1 in the single layout record posted. Layout mode 0 posts
    // intValue 0.
    rack.root.aspectLock = true;
    rack.root.postLayout();
    const auto& records = rack.root.getCommands();
    ASSERT_EQ (records.size(), 1u);
    EXPECT_EQ (records[0]->code, CommandCode::layout);
    EXPECT_EQ (records[0]->intValue, 0);
    EXPECT_EQ (records[0]->flagInt, 1);
    EXPECT_EQ (records[0]->float0, 6.5f);
}

//==================================================================================================
// Lookups and walks

class BuiltInRack : public testing::Test
{
protected:
    void SetUp() override
    {
        // The built-in structure is loaded and then finished, so levels are closed and retired
        // generators are released before each test.
        rack.root.loadDefaultStructure (&rack.slots);
        rack.root.finishStructure();
    }

    TempHome home; // no update document of the real home may stand in
    TestRack rack;
};

TEST_F (BuiltInRack, FindsModuleParametersWithTheIndexClamped)
{
    const auto& child = *rack.root.children.at (0);
    // With level -1 the lookup goes to a module parameter. Its index clamps into 0..33, so 99
    // gives parameter 33 and -5 gives 0. A module index outside the chain, or a negative one,
    // gives nullptr. Any other level is passed on to findGenerator.
    EXPECT_EQ (rack.root.findGeneratorInChain (0, -1, 0, 99), child.parameterGenerator (33));
    EXPECT_EQ (rack.root.findGeneratorInChain (0, -1, 0, -5), child.parameterGenerator (0));
    EXPECT_EQ (rack.root.findGeneratorInChain (0, -1, 1, 0), nullptr);
    EXPECT_EQ (rack.root.findGeneratorInChain (0, -1, -1, 0), nullptr);
    EXPECT_EQ (rack.root.findGeneratorInChain (0, 59, 0, 0), rack.root.findGenerator (0, 59, 0, 0));

    // Preset numbers map onto generators by a mapping that is not by order: 17 gives level 34 and
    // 21 gives level 1. Number 29 matches nothing.
    EXPECT_EQ (rack.root.findGeneratorByPresetNumber (17), rack.root.findGenerator (0, 34, 0, 0));
    EXPECT_EQ (rack.root.findGeneratorByPresetNumber (21), rack.root.findGenerator (0, 1, 0, 0));
    EXPECT_EQ (rack.root.findGeneratorByPresetNumber (29), nullptr);
}

TEST_F (BuiltInRack, SampleRateReachesTheModuleAndTheGenerators)
{
    // The 912 passed in becomes the slot's latency. The slice length and every generator's
    // blockSize come out as 64 regardless of it.
    rack.root.setSampleRate (48000.0, 912);
    const auto& child = *rack.root.children.at (0);
    EXPECT_EQ (child.sampleRate, 48000.0);
    EXPECT_EQ (child.slot->getSampleRate(), 48000.0);
    EXPECT_EQ (child.slot->getLatencySamples(), 912);
    EXPECT_EQ (child.slot->getMaxSliceLength(), 64);
    for (const auto& g : rack.root.generators)
    {
        EXPECT_EQ (g->params->sampleRate, 48000.0);
        EXPECT_EQ (g->params->blockSize, 64);
    }
}

TEST_F (BuiltInRack, AResyncMarksOnlyPhaseRunningGenerators)
{
    // Linking the modulation asks every phase-running generator to relock once; start clean.
    for (auto& g : rack.root.generators)
        g->params->resyncRequest = false;
    // Only generator 3 is switched to mode 1, so it alone must ask for a resync when the position
    // is set.
    rack.root.generators[3]->params->SG_MODE = 1;
    rack.root.setPosition (TransportPosition{}, true, false, 48000.0);
    for (size_t i = 0; i < rack.root.generators.size(); ++i)
        EXPECT_EQ (rack.root.generators[i]->params->resyncRequest, i == 3) << i;
}

TEST_F (BuiltInRack, SetsValuesThroughTheirIds)
{
    // A value set through rack, level, FX and generator ids lands in SG_GUI_POS_CURRENT_IN.
    rack.root.setGeneratorValue (0, 59, 0, 0, 0.4f, 0, 0, false);
    EXPECT_EQ (rack.root.findGenerator (0, 59, 0, 0)->params->SG_GUI_POS_CURRENT_IN, 0.4f);

    // A module parameter through its position in the chain.
    rack.root.setGeneratorValue (0, -1, 0, 20, 0.6f, 0, 0, false);
    EXPECT_EQ (rack.root.children[0]->parameterGenerator (20)->params->SG_GUI_POS_CURRENT_IN, 0.6f);

    // Mode 5 stores the value too; mode 2 only refreshes the label.
    rack.root.setGeneratorValue (0, 57, 0, 0, 1.0f, 5, 0, false);
    EXPECT_EQ (rack.root.findGenerator (0, 57, 0, 0)->params->SG_GUI_POS_CURRENT_IN, 1.0f);
    rack.root.setGeneratorValue (0, 57, 0, 0, 0.0f, 2, 0, false);
    EXPECT_EQ (rack.root.findGenerator (0, 57, 0, 0)->params->SG_GUI_POS_CURRENT_IN, 1.0f);

    // Ids that name nothing, or a module outside the chain, do nothing.
    rack.root.setGeneratorValue (0, 99, 0, 0, 0.5f, 0, 0, false);
    rack.root.setGeneratorValue (0, -1, 5, 0, 0.5f, 0, 0, false);
    rack.root.setGeneratorValue (0, -1, 0, 99, 0.5f, 0, 0, false);
}

TEST_F (BuiltInRack, MarksEveryGeneratorChanged)
{
    // Both change flags are set on every generator, so the next pass redraws the shapes and
    // resends the values.
    rack.root.markAllGeneratorsChanged();
    for (const auto& g : rack.root.generators)
    {
        EXPECT_TRUE (g->params->valuesChanged);
        EXPECT_TRUE (g->params->shapeChanged);
    }
}

//==================================================================================================
// The FX chain

struct ChainCase
{
    const char* chain;
    std::vector<int> types; // of the modules built, in chain order
};

class FxChainReading : public testing::TestWithParam<ChainCase>
{
};

TEST_P (FxChainReading, BuildsOneModulePerPositionUpToTheLastElementPresent)
{
    TestRack rack;
    // Only the FX chain element is given, with no structure section, so the modules are built from
    // the chain alone.
    rack.root.loadStructureDocument (*parsed (juce::String ("<DFX><ALL_FX><FXC>") +
                                              GetParam().chain +
                                              "</FXC><PGUI SHO=\"1\"/></ALL_FX></DFX>"),
                                     &rack.slots);

    std::vector<int> types;
    for (size_t i = 0; i < rack.root.children.size(); ++i)
    {
        const auto& child = *rack.root.children[i];
        ASSERT_NE (child.slot, nullptr);
        EXPECT_EQ (child.chainIndex, (int)i);
        // Modules built from the chain sit at level -1, and their slots start at 44100 Hz until a
        // sample rate is set.
        EXPECT_EQ (child.level, -1);
        EXPECT_EQ (child.slot->getSampleRate(), 44100.0);
        types.push_back (child.slot->getFxType());
    }
    EXPECT_EQ (types, GetParam().types);
}

INSTANTIATE_TEST_SUITE_P (
    Counts, FxChainReading,
    testing::Values (ChainCase{"<FXCHAIN A=\"1\"><FX0 D=\"12\"/></FXCHAIN>", {12}},
                     // A missing module element still gives a module: a Delay.
                     ChainCase{"<FXCHAIN A=\"3\"><FX2 D=\"6\"/><FX0 D=\"8\"/></FXCHAIN>",
                               {8, 0, 6}},
                     // No more modules than the elements present, whatever the count says.
                     ChainCase{"<FXCHAIN A=\"2147483647\"><FX0 D=\"6\"/></FXCHAIN>", {6}},
                     ChainCase{"<FXCHAIN A=\"5\"/>", {}},
                     ChainCase{"<FXCHAIN A=\"-3\"><FX0/></FXCHAIN>", {}},
                     ChainCase{"<FXCHAIN FXCHAIN_size=\"1\"><FX0 D=\"6\"/></FXCHAIN>", {}},
                     ChainCase{"<FXCHAIN A=\"40\"><FX39 D=\"6\"/></FXCHAIN>",
                               std::vector<int> (RackNode::maxChainLength, 0)}));

TEST (FxChainReading, ModulesBuiltLaterPostFromTheirParentsPools)
{
    // A chain read after the processor shared its feed resources down the tree: the new nodes
    // and slots must not fall back to the heap.
    TestRack rack;
    RealTimePools pools;
    const std::atomic<int> editors{0};
    // The feed resources are shared before the document is read, so the modules created during the
    // load must inherit them from the root.
    rack.root.shareFeed (&pools, &pools.records, &editors);
    rack.root.loadStructureDocument (
        *parsed ("<DFX><ALL_FX><FXC><FXCHAIN A=\"2\"><FX0 A=\"0\"/><FX1 A=\"2\"/></FXCHAIN></FXC>"
                 "<PGUI SHO=\"1\"/></ALL_FX></DFX>"),
        &rack.slots);

    ASSERT_EQ (rack.root.children.size(), 2u);
    for (const auto& child : rack.root.children)
    {
        // Each child and its slot must point at the shared record pool, and each child at the
        // shared pools and the editors counter.
        EXPECT_EQ (child->getRecordPool(), &pools.records);
        EXPECT_EQ (child->pools, &pools);
        EXPECT_EQ (child->attachedEditors, &editors);
        ASSERT_NE (child->slot, nullptr);
        EXPECT_EQ (child->slot->getRecordPool(), &pools.records);
    }
}
} // namespace rack_structure_test
