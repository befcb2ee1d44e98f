/*
 * Checks how a rack writes its controls into a Preset_Data element, reads them back, and saves or
 * loads preset files, using a rack assembled in code. PresetRack adds one generator per call at
 * the next level, and finish() then rebuilds the structure copies and binds one host parameter to
 * each copy. The tests write XML or files, change the live values, read back, and compare the
 * values, shapes, restored editor state and posted command codes. All addControl calls must come
 * before finish(), and finish() before any write or read, because the host entries index the
 * copies built there.
 */
#include "StructureTestSupport.h"

#include "base/CommandRecord.h"
#include "processor/PresetFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <climits>

namespace preset_xml_test
{
namespace
{
std::unique_ptr<Shape> shapeThrough (std::initializer_list<Shape::Point> points)
{
    auto s = std::make_unique<Shape>();
    const Shape::Point* previous = nullptr;
    for (const auto& p : points)
    {
        if (previous != nullptr)
            s->segments.push_back ({previous->x, previous->y, 0.5f, 0.5f, p.x, p.y});
        previous = &p;
    }
    return s;
}

// Flattens the break points of every shape, in order, so that two states of a generator compare as
// a single vector.
std::vector<std::pair<float, float>> pointsOf (const ShapeGenerator& g)
{
    std::vector<std::pair<float, float>> points;
    for (const auto& shape : g.shapes)
        for (const auto& p : shape->breakPoints())
            points.emplace_back (p.x, p.y);
    return points;
}

/** A rack built in code: host-bound, preset-bound controls on levels 1.., one per call. */
struct PresetRack : TestRack
{
    HostParameterList hostList;
    std::vector<std::unique_ptr<juce::AudioParameterFloat>> parameters;

    // Sets the fields that bind the generator to the host and to presets: rack and effect id zero,
    // connected to master, mode, preset slot and lock set. It also sets both the default and the
    // current value to defaultValue.
    ShapeGenerator& addControl (int slot, int mode, int lockSet, float defaultValue = 0.0f)
    {
        // The level is one above the number of generators already added, so the first call gets
        // level 1 and the second level 2.
        const int lv = static_cast<int> (root.generators.size()) + 1;
        auto g = generatorAt (lv, 0);
        auto& p = *g->params;
        p.ID_RK = 0;
        p.ID_FX = 0;
        p.SG_IS_CONNECTED_TO_MASTER = true;
        p.SG_GUI_SHOWS_AS = 0;
        p.SG_MODE = mode;
        p.SG_VPG[ZELM_VPG_PRESET] = slot;
        p.SG_VPG[ZELM_VPG_LOCK] = lockSet;
        p.SG_GUI_POS_DEFAULT = defaultValue;
        p.SG_GUI_POS_CURRENT_IN = defaultValue;
        // Root owns the generator from here on, and the reference returned is to the object its
        // stored pointer refers to.
        root.generators.push_back (std::move (g));
        return *root.generators.back();
    }

    /** Builds the copies and one host parameter per copy, in copy order. */
    void finish()
    {
        // The copies must exist before the loop, which makes one host entry per copy.
        root.rebuildStructureGenerators();
        for (size_t i = 0; i < root.structureGenerators.size(); ++i)
        {
            auto entry = std::make_unique<HostParameterEntry>();
            // Each parameter's id is its index and its name is "P" plus the index. Host and
            // structure index are equal, so copy i drives parameter i.
            parameters.push_back (std::make_unique<juce::AudioParameterFloat> (
                juce::String ((int)i), "P" + juce::String ((int)i), 0.0f, 1.0f, 0.0f));
            entry->floatParameter = parameters.back().get();
            entry->hostIndex = (int32_t)i;
            entry->structureIndex = (int32_t)i;
            hostList.push_back (std::move (entry));
        }
        // Root only points at hostList, which lives as long as the rack.
        root.hostParameters = &hostList;
    }

    // Returns the codes of the commands posted to root so far, oldest first. Tests call
    // discardCommands to start from an empty list.
    std::vector<int32_t> postedCodes() const
    {
        std::vector<int32_t> codes;
        for (const auto& r : root.getCommands())
            codes.push_back (r->code);
        return codes;
    }
};

// Reads the current value, which is the value that presets write and restore.
float valueOf (const ShapeGenerator& g)
{
    return g.params->SG_GUI_POS_CURRENT_IN;
}
} // namespace

// Each row lists sets -1 to 6, and set + 1 picks the column. For example, group 1 locks sets 1, 3,
// 5 and 6. Set 6 is locked by all three groups, set -1 by none, and group -1 locks nothing.
TEST (PresetLocks, GroupsLockTheirSets)
{
    const bool expected[4][8] = {
        // lock set -1..6 under group 0, 1, 2 and none
        {false, true, false, false, true, true, false, true},
        {false, false, true, false, true, false, true, true},
        {false, false, false, true, false, true, true, true},
        {false, false, false, false, false, false, false, false},
    };
    const int groups[4] = {0, 1, 2, -1};
    for (int g = 0; g < 4; ++g)
        for (int set = -1; set <= 6; ++set)
            EXPECT_EQ (RackNode::isLockedUnder (set, groups[g]), expected[g][set + 1])
                << "group " << groups[g] << " set " << set;
    // A group outside 0 to 2 locks even set 0.
    EXPECT_FALSE (RackNode::isLockedUnder (0, 3));
}

// A mode 1 copy is written with HS="1" and an all_shapes child, and a mode 0 copy with HS="0" and
// no shapes. Height 0 and an empty preset name leave out GUIH and LP.
TEST (PresetXml, ShapesTravelOnlyForModeOneCopiesAndComeBack)
{
    PresetRack rack;
    auto& drawn = rack.addControl (0, 1, -1);
    drawn.shapes.clear();
    drawn.shapes.push_back (shapeThrough ({{0.0f, 0.25f}, {0.5f, 0.75f}, {1.0f, 0.5f}}));
    drawn.shapes.push_back (shapeThrough ({{0.0f, 1.0f}, {0.25f, 0.0f}, {1.0f, 0.125f}}));
    drawn.params->SG_GUI_POS_CURRENT_IN = 0.375f;
    auto& plain = rack.addControl (1, 0, -1);
    plain.shapes.clear();
    plain.shapes.push_back (shapeThrough ({{0.0f, 0.5f}, {1.0f, 0.25f}}));
    rack.finish();

    const auto drawnPoints = pointsOf (drawn);
    const auto plainPoints = pointsOf (plain);

    juce::XmlElement root ("PRESET");
    rack.root.writePresetXml (root, 0, false);
    ASSERT_EQ (root.getNumChildElements(), 1);
    const auto* data = root.getFirstChildElement();
    ASSERT_EQ (data->getTagName(), "Preset_Data");
    EXPECT_EQ (data->getStringAttribute ("SHO"), "1");
    EXPECT_FALSE (data->hasAttribute ("GUIH"));
    EXPECT_FALSE (data->hasAttribute ("LP"));
    ASSERT_EQ (data->getNumChildElements(), 2);
    // Elements are numbered from 1, so the slot 0 control is PR1 and the slot 1 control is PR2.
    EXPECT_EQ (data->getChildElement (0)->getTagName(), "PR1");
    EXPECT_EQ (data->getChildElement (0)->getStringAttribute ("HS"), "1");
    EXPECT_NE (data->getChildElement (0)->getChildByName ("all_shapes"), nullptr);
    EXPECT_EQ (data->getChildElement (1)->getTagName(), "PR2");
    EXPECT_EQ (data->getChildElement (1)->getStringAttribute ("HS"), "0");
    EXPECT_EQ (data->getChildElement (1)->getChildByName ("all_shapes"), nullptr);

    // Through the binary chunk, as state and preset files carry it.
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    const auto back =
        juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int)chunk.getSize());
    ASSERT_NE (back, nullptr);

    // Overwrites shapes and values first, so that anything matching afterwards can only have come
    // from the preset.
    drawn.shapes.clear();
    drawn.shapes.push_back (ShapeGenerator::makeDefaultShape());
    drawn.params->SG_GUI_POS_CURRENT_IN = 0.0f;
    plain.shapes.clear();
    plain.shapes.push_back (shapeThrough ({{0.0f, 0.0f}, {1.0f, 1.0f}}));

    // readPresetXml takes the Preset_Data element, not the PRESET root.
    rack.root.readPresetXml (back->getFirstChildElement(), false);
    EXPECT_EQ (pointsOf (drawn), drawnPoints);
    EXPECT_FLOAT_EQ (valueOf (drawn), 0.375f);
    EXPECT_NE (pointsOf (plain), plainPoints); // its shapes were never in the preset
}

// With no structure copies, no Preset_Data element is added, even when a height and the second
// flag are given.
TEST (PresetXml, EmptyStructureWritesNoPresetData)
{
    TestRack rack;
    rack.root.clearStructureGenerators();
    juce::XmlElement root ("PRESET");
    rack.root.writePresetXml (root, 700, true);
    EXPECT_EQ (root.getNumChildElements(), 0);
}

// lp becomes currentPresetName, height is passed to writePresetXml, and pending is whether the
// editor state should come back.
struct PendingCase
{
    const char* lp;
    int height;
    bool pending;
};

class PendingEditorState : public testing::TestWithParam<PendingCase>
{
};

// The editor state is restored only for a name of at least three characters together with a
// non-zero height. "IN", height 0 and the empty name each fail one of these.
TEST_P (PendingEditorState, NeedsANameOfThreeCharactersAndAHeight)
{
    PresetRack rack;
    auto& control = rack.addControl (0, 0, -1);
    rack.finish();
    rack.root.currentPresetName = GetParam().lp;
    control.params->SG_GUI_POS_CURRENT_IN = 0.625f;

    juce::XmlElement root ("PRESET");
    rack.root.writePresetXml (root, GetParam().height, true);
    // Cleared so that the last check can only pass if the read restored the value.
    control.params->SG_GUI_POS_CURRENT_IN = 0.0f;

    rack.root.readPresetXml (root.getFirstChildElement(), false);
    const auto& restored = rack.root.getRestoredEditorState();
    EXPECT_EQ (restored.hasName(), GetParam().pending);
    EXPECT_EQ (restored.getHeight(), GetParam().pending ? GetParam().height : 0);
    if (GetParam().pending)
        EXPECT_EQ (restored.getName(), GetParam().lp);
    EXPECT_FLOAT_EQ (valueOf (control), 0.625f); // the values are read either way
}

INSTANTIATE_TEST_SUITE_P (Cases, PendingEditorState,
                          testing::Values (PendingCase{"INIT", 700, true},
                                           PendingCase{"IN", 700, false},
                                           PendingCase{"INIT", 0, false},
                                           PendingCase{"", 500, false}));

// The number comes from the digits alone, so RPR1 is 1 and P1R2 is 12, which is slot 11. PA is the
// value times 100000, so 50000 gives 0.5. Names with no number, another letter, zero, a minus sign
// or a number too large for an int match no control, otherwise one of the two values would end at
// 0.99999.
TEST (PresetXml, ElementNumbersIgnoreEveryPAndR)
{
    PresetRack rack;
    auto& first = rack.addControl (0, 0, -1);
    auto& twelfth = rack.addControl (11, 0, -1);
    rack.finish();

    auto data = parsed (R"(<Preset_Data SHO="1">
        <RPR1 PA="50000" HS="0"/>
        <P1R2 PA="25000" HS="0"/>
        <PR PA="99999" HS="0"/>
        <X1 PA="99999" HS="0"/>
        <PR0 PA="99999" HS="0"/>
        <PR-4 PA="99999" HS="0"/>
        <PR99999999999999999999 PA="99999" HS="0"/>
        </Preset_Data>)");
    rack.root.readPresetXml (data.get(), false);
    EXPECT_FLOAT_EQ (valueOf (first), 0.5f);
    EXPECT_FLOAT_EQ (valueOf (twelfth), 0.25f);
}

// Four controls with lock sets 0, 1, 3 and -1 and defaults 0.5, 0, 1 and 0.125. values() lists
// them in that order.
class PresetFileFixture : public testing::Test
{
protected:
    TempHome home;
    PresetRack rack;
    juce::File folder = home.path().getChildFile ("Presets");
    ShapeGenerator* threshold = nullptr;
    ShapeGenerator* solo = nullptr;
    ShapeGenerator* gateSwitch = nullptr;
    ShapeGenerator* meta = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE (folder.createDirectory());
        // Under group 1, sets 1 and 3 are locked, so solo and gateSwitch are protected while
        // threshold (set 0) and meta (set -1) are not.
        threshold = &rack.addControl (0, 0, 0, 0.5f);
        solo = &rack.addControl (1, 0, 1, 0.0f);
        gateSwitch = &rack.addControl (2, 0, 3, 1.0f);
        meta = &rack.addControl (3, 0, -1, 0.125f);
        rack.finish();
    }

    void setAll (float v)
    {
        for (auto* g : {threshold, solo, gateSwitch, meta})
            g->params->SG_GUI_POS_CURRENT_IN = v;
    }

    std::vector<float> values() const
    {
        return {valueOf (*threshold), valueOf (*solo), valueOf (*gateSwitch), valueOf (*meta)};
    }

    juce::String path (const juce::String& name) const
    {
        return folder.getChildFile (name).getFullPathName();
    }
};

// Saving and loading post no commands. The file's text opens with the rack name plus "_PRESET:"
// and closes with ":END" and the name without its extension. A single entry in the folder
// afterwards shows that no temporary files remain.
TEST_F (PresetFileFixture, ASavedPresetLoadsBackAndLeavesNoWorkFiles)
{
    setAll (0.75f);
    ASSERT_TRUE (rack.root.savePresetFile (path ("Drums.txt")).wasOk());
    EXPECT_TRUE (rack.postedCodes().empty());

    const auto text = folder.getChildFile ("Drums.txt").loadFileAsString();
    EXPECT_TRUE (text.startsWith (juce::String (rack.root.rackName) + "_PRESET:"));
    EXPECT_TRUE (text.endsWith (":ENDDrums"));

    setAll (0.0f);
    EXPECT_EQ (rack.root.loadPresetFile (path ("Drums.txt")), 0);
    EXPECT_EQ (values(), (std::vector<float>{0.75f, 0.75f, 0.75f, 0.75f}));
    EXPECT_TRUE (rack.postedCodes().empty());

    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetFileFixture, LockedControlsKeepTheirValuesOthersResetOrLoad)
{
    setAll (0.75f);
    ASSERT_TRUE (rack.root.savePresetFile (path ("Mix.txt")).wasOk());
    // Remove the meta control from the file: it is reset to its default instead.
    setAll (0.25f);

    juce::XmlElement root ("PRESET");
    rack.root.writePresetXml (root, 0, false);
    auto* data = root.getFirstChildElement();
    // Removes meta's element and sets every remaining PA to 75000, which loads as 0.75. The file
    // written here replaces the one saved above.
    data->removeChildElement (data->getChildByName ("PR4"), true);
    for (auto* pr : data->getChildIterator())
        pr->setAttribute ("PA", 75000);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    ASSERT_TRUE (writePresetText (folder.getChildFile ("Mix.txt"), chunk,
                                  presetFileHeader (rack.root.rackName), "Mix")
                     .wasOk());

    rack.root.lockGroup = 1; // protects the solo switches and the five switches
    EXPECT_EQ (rack.root.loadPresetFile (path ("Mix.txt")), 0);
    // Threshold loads 0.75, solo and gateSwitch keep 0.25 because they are locked, and meta
    // returns to its default of 0.125.
    EXPECT_EQ (values(), (std::vector<float>{0.75f, 0.25f, 0.25f, 0.125f}));

    setAll (0.25f);
    rack.root.lockGroup = -1;
    EXPECT_EQ (rack.root.loadPresetFile (path ("Mix.txt")), 0);
    EXPECT_EQ (values(), (std::vector<float>{0.75f, 0.75f, 0.75f, 0.125f}));
}

// A root tag of STATE instead of PRESET gives presetLoadError4. The code is both returned and
// posted once, the values stay as they were, and no Other.xml is left behind.
TEST_F (PresetFileFixture, AChunkThatIsNotAPresetChangesNothingAndPosts517)
{
    setAll (0.25f);
    juce::XmlElement root ("STATE");
    root.createNewChildElement ("Preset_Data")
        ->createNewChildElement ("PR1")
        ->setAttribute ("PA", 90000);
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    ASSERT_TRUE (writePresetText (folder.getChildFile ("Other.txt"), chunk,
                                  presetFileHeader (rack.root.rackName), "Other")
                     .wasOk());

    EXPECT_EQ (rack.root.loadPresetFile (path ("Other.txt")), CommandCode::presetLoadError4);
    EXPECT_EQ (values(), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_EQ (rack.postedCodes(), (std::vector<int32_t>{CommandCode::presetLoadError4}));
    EXPECT_FALSE (folder.getChildFile ("Other.xml").exists());
}

TEST_F (PresetFileFixture, FileFailuresPostTheirCodeAndChangeNothing)
{
    setAll (0.25f);
    ASSERT_TRUE (folder.getChildFile ("Short.txt").replaceWithText ("QORV:END"));
    ASSERT_TRUE (
        folder.getChildFile ("Foreign.txt").replaceWithText ("Other_PRESET:AAAA:ENDForeign"));

    // A missing file, an empty path and a relative path each give presetPathInvalid. Every failure
    // posts exactly the code it returns, in call order.
    EXPECT_EQ (rack.root.loadPresetFile (path ("Missing.txt")), CommandCode::presetPathInvalid);
    EXPECT_EQ (rack.root.loadPresetFile ({}), CommandCode::presetPathInvalid);
    EXPECT_EQ (rack.root.loadPresetFile ("relative/Drums.txt"), CommandCode::presetPathInvalid);
    EXPECT_EQ (rack.root.loadPresetFile (path ("Short.txt")), CommandCode::presetFileTooShort);
    EXPECT_EQ (rack.root.loadPresetFile (path ("Foreign.txt")), CommandCode::presetLoadError1);
    EXPECT_EQ (
        rack.postedCodes(),
        (std::vector<int32_t>{CommandCode::presetPathInvalid, CommandCode::presetPathInvalid,
                              CommandCode::presetPathInvalid, CommandCode::presetFileTooShort,
                              CommandCode::presetLoadError1}));
    EXPECT_EQ (values(), (std::vector<float>{0.25f, 0.25f, 0.25f, 0.25f}));
}

TEST_F (PresetFileFixture, NamesThatCouldNotLoadAgainAreRefusedWith520)
{
    ASSERT_TRUE (rack.root.savePresetFile (path ("Keep.txt")).wasOk());
    const auto before = folder.getChildFile ("Keep.txt").loadFileAsString();

    // Each refused name posts outputFolderMissing alone, which is why the commands are discarded
    // before each one.
    for (const auto* bad : {"A:B.txt", "..txt", ""})
    {
        rack.root.discardCommands();
        EXPECT_TRUE (rack.root.savePresetFile (folder.getFullPathName() + "/" + bad).failed())
            << bad;
        EXPECT_EQ (rack.postedCodes(), (std::vector<int32_t>{CommandCode::outputFolderMissing}))
            << bad;
    }

    rack.root.discardCommands();
    // A prefix containing a colon, and a subfolder that does not exist when no prefix is given,
    // each fail and post one code. Keep.txt keeps its text.
    EXPECT_TRUE (rack.root.savePresetFile (path ("Keep.txt"), "a:b").failed());
    EXPECT_TRUE (rack.root.savePresetFile (path ("Nowhere/Keep.txt")).failed());
    EXPECT_EQ (rack.postedCodes().size(), 2u);
    EXPECT_EQ (folder.getChildFile ("Keep.txt").loadFileAsString(), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // A prefix makes its folder; the prefix heads the name in the trailer.
    rack.root.discardCommands();
    EXPECT_TRUE (rack.root.savePresetFile (path ("Cat/Kick.txt"), "User ").wasOk());
    EXPECT_TRUE (
        folder.getChildFile ("Cat/Kick.txt").loadFileAsString().endsWith (":ENDUser Kick"));
    EXPECT_TRUE (rack.postedCodes().empty());
}

// Only the file name's extension is replaced (.xml becomes .txt); the ".txt" inside the folder
// name stays.
TEST_F (PresetFileFixture, OnlyTheExtensionOfTheGivenPathChanges)
{
    const auto odd = folder.getChildFile ("a.txt.folder");
    ASSERT_TRUE (odd.createDirectory());
    ASSERT_TRUE (
        rack.root.savePresetFile (odd.getChildFile ("Bass.xml").getFullPathName()).wasOk());
    EXPECT_TRUE (odd.getChildFile ("Bass.txt").existsAsFile());
    EXPECT_EQ (rack.root.loadPresetFile (odd.getChildFile ("Bass.txt").getFullPathName()), 0);
}
} // namespace preset_xml_test
