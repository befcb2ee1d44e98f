// The shape editor's commands as the editor sends them: records go through the command exchange,
// the next block handles them, and the next exchange brings the answers back.

#include "CommandTestSupport.h"

#include "base/PreferenceFlags.h"
#include "base/StepRules.h"
#include "shapegen/Shape.h"

#include <cstring>
#include <string>

namespace shape_editor_command_test
{
namespace
{
/** A shape told apart by its speed value. */
Shape* taggedShape (float tag)
{
    // makeDefaultShape hands back an owner, and release passes the raw pointer on to whoever takes
    // it next: the shape list in setShapes, or CommandData::own when a shape goes out with a
    // record. The speed value is the tag because no command in these tests sets it, except
    // shapeSpeed.
    auto shape = ShapeGenerator::makeDefaultShape();
    shape->SP = tag;
    return shape.release();
}

// The tags are read in list order, so comparing them with an expected vector checks both which
// shapes the set holds and where each one sits.
std::vector<float> tagsOf (const ShapeGenerator& g)
{
    std::vector<float> tags;
    for (const auto& s : g.shapes)
        tags.push_back (s->SP);
    return tags;
}

// Fills the set with n shapes tagged 0 to n-1. The morph pairs are rebuilt last, from the new list
// rather than the cleared one.
void setShapes (ShapeGenerator& g, int n)
{
    g.clearShapes();
    for (int i = 0; i < n; ++i)
        g.shapes.emplace_back (taggedShape (static_cast<float> (i)));
    g.rebuildMorphPairs();
}
} // namespace

// Each test posts records with send, then handle delivers them, runs one block and brings back
// that block's answers. countReceived and lastReceived then see only those answers, because handle
// clears received before the block runs.
class ShapeEditorCommandTest : public ProcessorFixture
{
protected:
    CommandExchange exchange{processor};
    RackNode& rack = *processor.getEngine();

    // What the last exchanges brought, beyond the plain values the fixture notes.
    int inputPositionRecords = 0;
    SharedContextRecord lastInputPositions{};
    std::string lastLabel;
    // Points into copies, which takes ownership of every generator copy released from a record, so
    // a copy outlives the record that carried it.
    const ShapeGenerator* lastCopy = nullptr;
    std::vector<std::unique_ptr<ShapeGenerator>> copies;

    void SetUp() override
    {
        ProcessorFixture::SetUp();
        ASSERT_NE (processor.getEngine(), nullptr);
        // The first block's answers are drained here, so every count a test checks starts from
        // that test's own commands.
        runBlock();
        collect();
    }

    /** A generator of a level of the rack (FX id 0) that has a node in the modulation graph, so
        its inputs have constant nodes the editor can move. */
    ShapeGenerator& linkedGenerator()
    {
        // Picks a node that has a generator and a first constant input, sits on a level with FX id
        // 0, and whose ids lead findGenerator back to this same generator. Commands addressed by
        // those ids therefore reach it.
        for (const auto& node : rack.linkedNodes)
        {
            if (node == nullptr || node->generator == nullptr || node->constantInputs[0] == nullptr)
                continue;
            const auto& p = *node->generator->params;
            if (p.ID_LV >= 0 && p.ID_FX == 0 &&
                rack.findGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG) == node->generator)
                return *node->generator;
        }
        // Throws instead of asserting: a gtest ASSERT cannot appear in a function that returns a
        // reference, and the uncaught exception fails the test.
        throw std::runtime_error ("the built-in structure has no linked level generator");
    }

    // Every record is addressed by the generator's four ids. The data is moved into the record, so
    // the record owns any shape, table or generator attached to it.
    void send (int32_t code, const ShapeGenerator& g, int32_t intValue = 0, float float0 = 0.0f,
               int32_t flagInt = 0, CommandData data = {})
    {
        const auto& p = *g.params;
        exchange.getOutgoing().post (1, code, false, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, float0,
                                     0.0f, 0.0f, intValue, flagInt, std::move (data));
    }

    /** Delivers what was sent, runs one block to handle it, and collects the answers. */
    void handle()
    {
        // This first exchange delivers the posted records and drains answers still pending.
        // Clearing received afterwards throws those answers away, so after handle it holds only
        // what the one block answered.
        collect();
        received.clear();
        runBlock();
        collect();
    }

    void collect()
    {
        inputPositionRecords = 0;
        // A failed exchange fails the test here.
        ASSERT_TRUE (exchange.exchangeCommands (
            [this] (CommandRecord& r)
            {
                // Keeps the plain values that countReceived and lastReceived look at.
                received.push_back ({r.code, r.intValue, r.flagInt, r.float0, r.float1});
                if (r.code == CommandCode::inputPositions)
                {
                    ++inputPositionRecords;
                    // Only data typed as a SharedContextRecord is copied out. The copy is made by
                    // value because the record is given back at the end of this callback.
                    if (auto* record = r.typedData.get<SharedContextRecord>())
                        lastInputPositions = *record;
                }
                if (r.code == CommandCode::inputLabel && r.payload)
                    lastLabel = r.payload.data();
                // release takes the copy out of the record so it is not freed along with it, and
                // copies keeps it alive until the fixture ends.
                if (r.code == CommandCode::openGeneratorCopy)
                    if (auto* copy = r.typedData.release<ShapeGenerator>())
                    {
                        copies.emplace_back (copy);
                        lastCopy = copy;
                    }
                // Marks the record handled, so the exchange can take it back.
                r.active = false;
            }));
    }

    // Fails unless the block that handled the open command left a generator open.
    void open (const ShapeGenerator& g, int32_t code = CommandCode::openGenerator)
    {
        send (code, g);
        handle();
        ASSERT_TRUE (processor.isGeneratorOpen());
    }

    // Host-automation generators are found by name, built as "label:generator name", with the
    // stored name read as UTF-8.
    ShapeGenerator* generatorNamed (const juce::String& name) const
    {
        for (const auto& g : rack.generators)
            if (g != nullptr && juce::String::fromUTF8 (g->params->SG_NAME) == name)
                return g.get();
        return nullptr;
    }
};

//==================================================================================================
// Morph set

struct InsertCase
{
    int shapes;
    int32_t position;
    std::vector<float> expected; // speeds as tags; 99 is the new shape
};

class InsertShape : public ShapeEditorCommandTest, public testing::WithParamInterface<InsertCase>
{
};

TEST_P (InsertShape, GoesBehindTheGivenShapeUnlessTheSetIsFull)
{
    auto& g = linkedGenerator();
    setShapes (g, GetParam().shapes);
    // The record owns the new shape, and the test keeps no pointer to it.
    send (CommandCode::insertShape, g, GetParam().position, 0.0f, 0,
          CommandData::own (taggedShape (99.0f)));
    handle();
    EXPECT_EQ (tagsOf (g), GetParam().expected);
}

// Three shapes 0, 1 and 2: position 0 puts 99 behind shape 0. Position 7 lies past the end, so 99
// is appended. Position -4 is taken like 0. A set of ten shapes counts as full and stays
// unchanged.
INSTANTIATE_TEST_SUITE_P (Cases, InsertShape,
                          testing::Values (InsertCase{3, 0, {0, 99, 1, 2}},
                                           InsertCase{3, 7, {0, 1, 2, 99}},
                                           InsertCase{3, -4, {0, 99, 1, 2}},
                                           InsertCase{10, 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));

TEST_F (ShapeEditorCommandTest, DeletingAShapeKeepsTheCurrentOne)
{
    auto& g = linkedGenerator();
    setShapes (g, 3);
    // Morph 1.0 marks the last of the three shapes as current. After shape 0 goes it is still last
    // in {1, 2}, so the position stays 1.0.
    g.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = 1.0f; // C current
    send (CommandCode::deleteShape, g, 0);
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{1, 2}));
    EXPECT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_MORPH], 1.0f);
    // A delete that changes the set answers with one generator copy.
    EXPECT_EQ (countReceived (CommandCode::openGeneratorCopy), 1u);

    setShapes (g, 1);
    // Deleting the only shape is refused: the set keeps its shape and nothing is posted back.
    send (CommandCode::deleteShape, g, 0);
    handle();
    EXPECT_EQ (g.shapeCount(), 1);
    EXPECT_EQ (countReceived (CommandCode::openGeneratorCopy), 0u);
}

TEST_F (ShapeEditorCommandTest, GridCommandsFollowTheLink)
{
    auto& g = linkedGenerator();
    auto& p = *g.params;
    p.SG_GRID_XY_LINK = 1;
    p.SG_GRID_X = p.SG_GRID_Y = 4;
    send (CommandCode::gridX, g, 8);
    handle();
    EXPECT_EQ (p.SG_GRID_X, 8);
    EXPECT_EQ (p.SG_GRID_Y, 8);

    // Both records go in one block and are handled in the order they were posted. The link is off
    // by the time gridY arrives, so X keeps 8.
    send (CommandCode::gridLink, g, 0);
    send (CommandCode::gridY, g, 16);
    handle();
    EXPECT_EQ (p.SG_GRID_XY_LINK, 0);
    EXPECT_EQ (p.SG_GRID_X, 8);
    EXPECT_EQ (p.SG_GRID_Y, 16);

    // A grid outside 2..64 cells is taken at the nearest size.
    send (CommandCode::gridX, g, 1000);
    handle();
    EXPECT_EQ (p.SG_GRID_X, 64);
}

struct MorphIndexCase
{
    int shapes;
    int32_t index;
    float position;
};

class MorphIndex : public ShapeEditorCommandTest, public testing::WithParamInterface<MorphIndexCase>
{
};

// The position is index / (shapes - 1), with the index held inside the set. For three shapes,
// index 5 is taken as 2, giving 1.0, and index -2 gives 0.0. For five shapes, index 3 gives 3/4 =
// 0.75. A single shape gives 1.0.
TEST_P (MorphIndex, SetsAndPostsTheMorphPosition)
{
    auto& g = linkedGenerator();
    setShapes (g, GetParam().shapes);
    send (CommandCode::selectShape, g, GetParam().index);
    handle();
    // Exact: 1 / (n - 1) times a small whole number, rounded once in single precision.
    EXPECT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_MORPH], GetParam().position);
    ASSERT_NE (lastReceived (CommandCode::morphPosition), nullptr);
    EXPECT_EQ (lastReceived (CommandCode::morphPosition)->float0, GetParam().position);
}

INSTANTIATE_TEST_SUITE_P (Cases, MorphIndex,
                          testing::Values (MorphIndexCase{3, 5, 1.0f}, MorphIndexCase{3, 1, 0.5f},
                                           MorphIndexCase{3, 0, 0.0f}, MorphIndexCase{1, 0, 1.0f},
                                           MorphIndexCase{5, 3, 0.75f},
                                           MorphIndexCase{3, -2, 0.0f}));

// Only a table that holds every index 0 to n-1 exactly once, with a count equal to the set size,
// reorders the set.
TEST_F (ShapeEditorCommandTest, ReorderTakesOnlyAPermutationOfTheWholeSet)
{
    auto& g = linkedGenerator();
    setShapes (g, 3);
    struct Case
    {
        std::vector<int> order;
        int32_t count;
    };
    // Wrong count, a repeated index, an index outside the set: the set stays as it is.
    for (const auto& c : {Case{{2, 0, 1}, 2}, Case{{2, 0, 1}, 4}, Case{{0, 0, 1}, 3},
                          Case{{0, 1, 3}, 3}, Case{{-1, 0, 1}, 3}})
    {
        // ownArray gives the record this table, so the record frees it whether the reorder is
        // taken or refused.
        auto* order = new int[c.order.size()];
        std::copy (c.order.begin(), c.order.end(), order);
        send (CommandCode::reorderMorphSet, g, c.count, 0.0f, 0, CommandData::ownArray (order));
        handle();
        EXPECT_EQ (tagsOf (g), (std::vector<float>{0, 1, 2}));
    }
    // A missing table changes nothing either.
    send (CommandCode::reorderMorphSet, g, 3);
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{0, 1, 2}));

    g.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = 0.0f; // shape 0 current
    // Order {2, 0, 1} puts old shape 2 first. Old shape 0, the current one, lands at index 1 of 3,
    // so the morph position follows it to 1/2.
    send (CommandCode::reorderMorphSet, g, 3, 0.0f, 0, CommandData::ownArray (new int[3]{2, 0, 1}));
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{2, 0, 1}));
    EXPECT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_MORPH], 0.5f); // shape 0 moved to the middle
}

TEST_F (ShapeEditorCommandTest, ShapeEditingAnswers)
{
    auto& g = linkedGenerator();
    setShapes (g, 2);

    // The appended shape goes last and becomes current: morph 1.0, and shapeChanged reports its
    // index, 2.
    send (CommandCode::appendShape, g, 0, 0.0f, 0, CommandData::own (taggedShape (7.0f)));
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{0, 1, 7}));
    EXPECT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_MORPH], 1.0f);
    ASSERT_NE (lastReceived (CommandCode::shapeChanged), nullptr);
    EXPECT_EQ (lastReceived (CommandCode::shapeChanged)->intValue, 2);

    // Replacing shape 1 answers with both copies of the shape (504 then 527).
    send (CommandCode::replaceShape, g, 1, 0.0f, 0, CommandData::own (taggedShape (5.0f)));
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{0, 5, 7}));
    EXPECT_EQ (countReceived (CommandCode::morphSetShape), 1u);
    EXPECT_EQ (countReceived (CommandCode::openCopyShape), 1u);

    // Speed of a shape: out of range still answers.
    send (CommandCode::shapeSpeed, g, 0, 2.5f);
    send (CommandCode::shapeSpeed, g, 9, 3.0f);
    handle();
    EXPECT_EQ (g.shapes[0]->SP, 2.5f);
    EXPECT_EQ (countReceived (CommandCode::shapeSpeedChanged), 2u);

    // The whole set becomes the one sent shape.
    send (CommandCode::replaceMorphSetByShape, g, 0, 0.0f, 0,
          CommandData::own (taggedShape (4.0f)));
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{4}));
}

TEST_F (ShapeEditorCommandTest, MalformedRecordsChangeNothingAndLeakNothing)
{
    auto& g = linkedGenerator();
    setShapes (g, 3);
    // Counts how many times the Probe sent as typed data is destroyed.
    std::atomic<int> deaths{0};

    // Typed data of the wrong type, a missing shape, unknown ids, input indices outside 0..17.
    send (CommandCode::insertShape, g, 0, 0.0f, 0, CommandData::own (new Probe (deaths)));
    send (CommandCode::appendShape, g, 0);
    send (CommandCode::replaceShape, g, 0);
    send (CommandCode::replaceShapeResampled, g, 7, 0.0f, 4, CommandData::own (taggedShape (8.0f)));
    exchange.getOutgoing().postDataInt (1, CommandCode::insertShape, 0, 77, 0, 3, 0,
                                        CommandData::own (taggedShape (9.0f)));
    // -1, 18 and 1000 fall outside the inputs 0 to 17, so each of the four commands must ignore
    // them.
    for (const int32_t k : {-1, 18, 1000})
    {
        send (CommandCode::inputPosition, g, k, 0.3f);
        send (CommandCode::inputValue, g, k, 0.3f);
        send (CommandCode::hostAutomation, g, k, 0.0f, 1);
        send (CommandCode::hostAutomation, g, k, 0.0f, 0);
    }
    // Read before the block runs, so any generator a bad hostAutomation record added would show up
    // as a larger count.
    const auto generatorCount = rack.generators.size();
    handle();

    EXPECT_EQ (tagsOf (g), (std::vector<float>{0, 1, 2}));
    // Exactly one destruction: the wrongly typed Probe was freed once, neither leaked nor freed
    // twice.
    EXPECT_EQ (deaths, 1);
    EXPECT_EQ (rack.generators.size(), generatorCount);
    EXPECT_EQ (countReceived (CommandCode::inputLabel), 0u);
    EXPECT_EQ (countReceived (CommandCode::layout), 0u);
    // Every record, malformed or not, was taken up by the one block.
    EXPECT_EQ (processor.getNumQueuedCommands(), 0u);
}

//==================================================================================================
// Opening, closing, selection

TEST_F (ShapeEditorCommandTest, OpeningPostsTheCopyAndPencilModeItsView)
{
    auto& g = linkedGenerator();
    open (g);
    EXPECT_EQ (countReceived (CommandCode::openGeneratorCopy), 1u);
    EXPECT_EQ (countReceived (CommandCode::pencilView), 0u);
    ASSERT_NE (lastCopy, nullptr);
    EXPECT_EQ (lastCopy->params->ID_SG, g.params->ID_SG);
    // The copy answer carries the rack's screen division in float0.
    EXPECT_EQ (lastReceived (CommandCode::openGeneratorCopy)->float0, rack.screenDivision);
    EXPECT_EQ (g.params->SG_PENCIL_MODE, 0);
    EXPECT_TRUE (rack.selectionFlag);
    EXPECT_EQ (rack.selectedSG, g.params->ID_SG);

    open (g, CommandCode::openGeneratorPencil);
    // received was cleared by this second handle, so a count of 1 means the pencil open posted its
    // own copy, along with a pencil view.
    EXPECT_EQ (countReceived (CommandCode::openGeneratorCopy), 1u);
    EXPECT_EQ (countReceived (CommandCode::pencilView), 1u);
    EXPECT_EQ (g.params->SG_PENCIL_MODE, 4);

    // While it is open the selected inputs reach the editor every block.
    EXPECT_GE (countReceived (CommandCode::inputPositions), 1u);
}

// Two blocks run between exchanges. The second block's inputPositions record replaces the one
// still pending from the first, so a single record arrives, holding 0.75.
TEST_F (ShapeEditorCommandTest, PublishingTwiceBeforeAnExchangeLeavesOneRecordWithTheNewerValues)
{
    auto& g = linkedGenerator();
    open (g);
    g.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.25f;
    runBlock();
    g.params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP] = 0.75f;
    runBlock();
    collect();
    EXPECT_EQ (inputPositionRecords, 1);
    EXPECT_EQ (lastInputPositions.inputValues[SGI_SLIDE_UP], 0.75f);
}

TEST_F (ShapeEditorCommandTest, TheShapeInputMovesFreelyAndSnapsOnRelease)
{
    auto& g = linkedGenerator();
    setShapes (g, 5);
    open (g);
    auto* node = (*rack.selectedInputSlots)[SGI_MORPH];
    ASSERT_NE (node, nullptr);

    // A position is taken as given, both in the generator's inputs and in the selected constant
    // node. It starts a snap and reports the shape under the input with its label.
    send (CommandCode::inputPosition, g, SGI_MORPH, 0.55f);
    handle();
    EXPECT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_MORPH], 0.55f);
    EXPECT_EQ (node->in, 0.55f);
    EXPECT_EQ (countReceived (CommandCode::morphSnapStarted), 1u);
    EXPECT_EQ (countReceived (CommandCode::currentShape), 1u); // the shape under the input
    // rfind from position 0 returning 0 is a starts-with check on the label.
    EXPECT_EQ (lastLabel.rfind (juce::translate ("Shape : ").toStdString(), 0), 0u);

    send (CommandCode::inputValue, g, SGI_MORPH, 0.55f);
    handle();
    // The release snaps to the nearest shape: with five shapes the steps are 0.25, and 0.55 × 4 =
    // 2.2 rounds to 2, giving 0.5.
    EXPECT_EQ (node->in, 0.5f); // shape 2 of 5
    EXPECT_EQ (countReceived (CommandCode::morphSnapEnded), 1u);
}

TEST_F (ShapeEditorCommandTest, OnlyTheSelectedGeneratorsInputsMove)
{
    auto& g = linkedGenerator();
    open (g);
    // Takes the first generator unless it is the open one, and the last generator otherwise.
    auto* other = rack.generators.front().get() != &g ? rack.generators.front().get()
                                                      : rack.generators.back().get();
    const float before = other->params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP];
    send (CommandCode::inputPosition, *other, SGI_SLIDE_UP, 0.9f);
    handle();
    EXPECT_EQ (other->params->SGC_GUI_CURRENT_IN[SGI_SLIDE_UP], before);
    EXPECT_EQ (countReceived (CommandCode::inputLabel), 1u); // the label still answers
}

TEST_F (ShapeEditorCommandTest, TheSyncInputSetsTheRateModeAndTheSharedValue)
{
    auto& g = linkedGenerator();
    g.params->SG_SYNC = 0;
    rack.selectGenerator (true, g.params->ID_RK, g.params->ID_LV, g.params->ID_SG);
    // Cleared first, so the check below shows that setSelectedInput raised it.
    rack.forceResync = false;
    rack.setSelectedInput (g, SGI_SYNC, 0.5f);
    EXPECT_EQ (g.params->SG_SYNC, 5); // floor ((0.5 + 0.5 / 9) * 9)
    EXPECT_TRUE (rack.forceResync);
    // 5 x 0.11111111 rounds to the float nearest 5 / 9.
    EXPECT_EQ (rack.sharedContext->inputValues[SGI_SYNC], 0.5555556f);
}

TEST_F (ShapeEditorCommandTest, ClosingWithoutHostParametersLeavesTheMorphPositionInTheMiddle)
{
    auto& g = linkedGenerator();
    setShapes (g, 3);
    open (g);
    g.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = 1.0f;

    // Held and put back right after the block, so later code finds the list it had.
    auto* hostList = rack.hostParameters;
    rack.hostParameters = nullptr;
    send (CommandCode::closeShapeEditor, g);
    handle();
    rack.hostParameters = hostList;

    // Without a host parameter list, closing leaves the morph position at 0.5 rather than the 1.0
    // set above.
    EXPECT_EQ (g.params->SGC_GUI_CURRENT_IN[SGI_MORPH], 0.5f);
    EXPECT_FALSE (processor.isGeneratorOpen());
    EXPECT_FALSE (rack.selectionFlag);
    EXPECT_EQ (countReceived (CommandCode::shapeEditorClosed), 1u);

    // Reopening after a close finds no generator: only the open flag is set.
    send (CommandCode::reopenGenerator, g);
    handle();
    EXPECT_TRUE (processor.isGeneratorOpen());
    EXPECT_FALSE (rack.selectionFlag);
    EXPECT_EQ (countReceived (CommandCode::openGeneratorCopy), 0u);
}

//==================================================================================================
// Host automation

struct AssignCase
{
    int32_t input;
    const char* label;
    int32_t unit; // -1: the generator's rate display type
    float defaultValue;
    int32_t shownAs;
};

class AssignHostParameter : public ShapeEditorCommandTest,
                            public testing::WithParamInterface<AssignCase>
{
};

TEST_P (AssignHostParameter, AddsANamedControlAndFinishesTheStructure)
{
    const auto& c = GetParam();
    auto& g = linkedGenerator();
    auto& p = *g.params;
    // For the mixer case, the follow value of the processing input is first set to step 15 of 48.
    if (c.input == SGI_MIXER)
        p.SGC_GUI_FOLLOW_OUT[SGI_PROC] = stepIndexToNormalised (15, 48);
    p.SGC_GUI_CURRENT_IN[c.input] = 0.3f;
    const auto name = juce::String (c.label) + ":" + juce::String::fromUTF8 (p.SG_NAME);
    // -1 in the case means the unit is whatever the generator's rateDisplayType returns.
    const int32_t unit = c.unit == -1 ? g.rateDisplayType() : c.unit;

    send (CommandCode::hostAutomation, g, c.input, 0.0f, 1);
    handle();

    auto* added = generatorNamed (name);
    ASSERT_NE (added, nullptr) << name;
    const auto& a = *added->params;
    EXPECT_EQ (a.SG_UNIT, unit);
    EXPECT_EQ (a.SG_GUI_POS_DEFAULT, c.defaultValue);
    EXPECT_EQ (a.SG_GUI_SHOWS_IS, c.shownAs);
    EXPECT_EQ (a.SG_MODE, 0);
    // It starts at the input's value (its out and follow values are evaluated from it since).
    EXPECT_EQ (a.SG_GUI_POS_CURRENT_IN, 0.3f);
    // The input now refers to the added generator by its SG id.
    EXPECT_EQ (p.SGC_P[c.input], a.ID_SG);
    EXPECT_EQ (countReceived (CommandCode::layout), 1u);
    EXPECT_EQ (countReceived (CommandCode::rackName), 1u);

    // Removing it points the input back at nothing and finishes the structure again.
    send (CommandCode::hostAutomation, g, c.input, 0.0f, 0);
    handle();
    // -1 means the input refers to no generator.
    EXPECT_EQ (p.SGC_P[c.input], -1);
    EXPECT_EQ (generatorNamed (name), nullptr);
    EXPECT_EQ (countReceived (CommandCode::layout), 1u);
    EXPECT_EQ (countReceived (CommandCode::rackName), 1u);
}

INSTANTIATE_TEST_SUITE_P (Inputs, AssignHostParameter,
                          testing::Values (AssignCase{SGI_MORPH, "Morph", 7, 0.0f, 0},
                                           AssignCase{SGI_RATE, "LFO Rate", -1, 0.81f, 0},
                                           AssignCase{SGI_RELEASE, "R", 0, 0.2f, 0},
                                           AssignCase{SGI_RETRIG, "LFO Retrig", 11, 0.0f, 2},
                                           AssignCase{SGI_MIXER, "Mixer", 42, 0.5f, 0}));

TEST_F (ShapeEditorCommandTest, RemovingTheShapeInputOfAFollowerCutsItsParentLink)
{
    auto& g = linkedGenerator();
    auto& p = *g.params;
    send (CommandCode::hostAutomation, g, SGI_MORPH, 0.0f, 1);
    handle();
    const int32_t added = p.SGC_P[SGI_MORPH];
    ASSERT_NE (added, -1);

    const int32_t mode = p.SG_MODE;
    // Makes the generator a follower of the added one. The mode is restored at the end of the
    // test.
    p.SG_MODE = 1;
    p.CONNECTED_TO_PARENT_SG = added;
    p.CONNECTED_TO_PARENT_LV = p.ID_LV;
    send (CommandCode::hostAutomation, g, SGI_MORPH, 0.0f, 0);
    handle();
    EXPECT_EQ (p.SGC_P[SGI_MORPH], -1);
    EXPECT_EQ (p.CONNECTED_TO_PARENT_SG, -1);
    EXPECT_EQ (p.CONNECTED_TO_PARENT_LV, -1);
    p.SG_MODE = mode;
}

//==================================================================================================
// A new editor

TEST_F (ShapeEditorCommandTest, ANewEditorGetsTheOpenGeneratorTheLayoutAndTheFlagFiles)
{
    // Each flag file holds the opposite of the field set just below it, so the checks show that
    // sendEditorState read the files.
    ASSERT_TRUE (writePreferenceFlagFile (PreferenceFlag::openGlFast, false));
    ASSERT_TRUE (writePreferenceFlagFile (PreferenceFlag::midiInNote, true));
    ASSERT_TRUE (writePreferenceFlagFile (PreferenceFlag::midiThru, true));
    processor.openGlFast = true;
    processor.midiToNote = false;
    processor.midiThru = false;

    received.clear();
    processor.sendEditorState();
    collect();
    EXPECT_FALSE (processor.openGlFast.load());
    EXPECT_TRUE (processor.midiToNote.load());
    EXPECT_TRUE (processor.midiThru.load());
    EXPECT_EQ (countReceived (CommandCode::layout), 1u);
    // With no generator open, a new editor gets the layout but no generator copy.
    EXPECT_EQ (countReceived (CommandCode::openGeneratorCopy), 0u);

    auto& g = linkedGenerator();
    open (g, CommandCode::openGeneratorPencil);
    received.clear();
    processor.sendEditorState();
    collect();
    EXPECT_EQ (countReceived (CommandCode::openGeneratorCopy), 1u);
    EXPECT_EQ (countReceived (CommandCode::pencilView), 1u);
    EXPECT_EQ (countReceived (CommandCode::layout), 1u);
    EXPECT_EQ (countReceived (CommandCode::inputPositions), 1u);
}

//==================================================================================================
// Input slots

TEST_F (ShapeEditorCommandTest, TheInputSlotsFollowTheSelectionAndOutliveRebuilds)
{
    auto& g = linkedGenerator();
    const auto nodeOf = [this] (const ShapeGenerator& generator) -> ShapeGeneratorNode*
    {
        for (const auto& node : rack.linkedNodes)
            if (node != nullptr && node->generator == &generator)
                return node.get();
        return nullptr;
    };
    // True only when every one of the SGI_COUNT selected slots is the matching constant input of
    // the generator's linked node.
    const auto slotsAreInputsOf = [&] (const ShapeGenerator& generator)
    {
        auto* node = nodeOf (generator);
        if (node == nullptr)
            return false;
        for (int k = 0; k < SGI_COUNT; ++k)
            if ((*rack.selectedInputSlots)[static_cast<size_t> (k)] != node->constantInputs[k])
                return false;
        return true;
    };

    open (g);
    EXPECT_TRUE (slotsAreInputsOf (g));

    // A rebuild while it is open links the slots to the new constant nodes.
    send (CommandCode::hostAutomation, g, SGI_SLIDE_UP, 0.0f, 1);
    handle();
    EXPECT_TRUE (slotsAreInputsOf (g));
    send (CommandCode::inputPosition, g, SGI_SLIDE_DOWN, 0.25f);
    handle();
    // The moved input reaches the node the slot now points to, so the slot is linked to a live
    // node.
    EXPECT_EQ ((*rack.selectedInputSlots)[SGI_SLIDE_DOWN]->in, 0.25f);

    // Closed and rebuilt: the slots fall back to the processor's own nodes, never freed ones.
    send (CommandCode::closeShapeEditor, g);
    send (CommandCode::hostAutomation, g, SGI_SLIDE_UP, 0.0f, 0);
    handle();
    EXPECT_EQ (*rack.selectedInputSlots, rack.ownInputSlots);
}

TEST_F (ShapeEditorCommandTest, DuplicatingPuttingAndReplacingTheSet)
{
    auto& g = linkedGenerator();
    auto& morph = g.params->SGC_GUI_CURRENT_IN[SGI_MORPH];

    // The current shape (0) doubled behind shape 0; the copy becomes current.
    setShapes (g, 3);
    morph = 0.0f;
    send (CommandCode::duplicateShape, g, 0);
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{0, 0, 1, 2}));
    // The copy sits at index 1 of 4 and becomes current: 1/3.
    EXPECT_EQ (morph, 1.0f / 3.0f); // index 1 of 4, one single-precision rounding either way
    ASSERT_NE (lastReceived (CommandCode::shapeChanged), nullptr);
    EXPECT_EQ (lastReceived (CommandCode::shapeChanged)->intValue, 1);

    // The sent shape takes the current one's place (1); the old one goes behind position 1.
    setShapes (g, 3);
    // 0.5 with three shapes makes shape 1 current.
    morph = 0.5f;
    send (CommandCode::putShape, g, 1, 0.0f, 0, CommandData::own (taggedShape (9.0f)));
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{0, 9, 1, 2}));
    // 2/3 marks index 2 of 4, where the old current shape now sits, behind the sent shape 9.
    EXPECT_EQ (morph, (1.0f / 3.0f) * 2.0f);
    EXPECT_EQ (lastReceived (CommandCode::shapeChanged)->intValue, 2);

    // A whole set from a generator, with one 502 per shape.
    auto* source = new ShapeGenerator();
    // Emptied first, so the source holds only the two tagged shapes.
    source->clearShapes();
    source->shapes.emplace_back (taggedShape (5.0f));
    source->shapes.emplace_back (taggedShape (6.0f));
    // The record owns the source generator, and the test keeps no pointer to it after this call.
    send (CommandCode::replaceMorphSet, g, 0, 0.0f, 0, CommandData::own (source));
    handle();
    EXPECT_EQ (tagsOf (g), (std::vector<float>{5, 6}));
    EXPECT_EQ (countReceived (CommandCode::shapeChanged), 2u);
    EXPECT_EQ (countReceived (CommandCode::shapesChanged), 1u);

    // Replacing the set without a shape leaves it empty.
    send (CommandCode::replaceMorphSetByShape, g);
    handle();
    EXPECT_EQ (g.shapeCount(), 0);
}
} // namespace shape_editor_command_test
