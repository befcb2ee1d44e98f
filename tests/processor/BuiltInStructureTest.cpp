// The built-in structure document, read through the rack's own readers, against the facts it
// must carry: the product module and its parameters' parents, one generator per level with its
// names, modes and host bindings, the editor layers and the per-level tables.

#include "StructureTestSupport.h"

#include "processor/StructureDocument.h"

#include <gtest/gtest.h>

#include <map>

namespace built_in_structure_test
{
namespace
{
// One level that the built-in document binds to a host parameter, with the values it must carry.
struct HostBinding
{
    int level;
    int hostIndex;
    int lockSet;
    const char* name; // of the host parameter: the final label up to its first ':'
    int displayCode;
    int unit;
};

// Preset slots equal the host indices.
const HostBinding hostBindings[] = {
    {59, 0, 0, "SUB Thr", 0, 14},         {57, 1, 1, "SOLO", 3, 11},
    {56, 2, 0, "LOW Thr", 0, 14},         {54, 3, 1, "SOLO", 3, 11},
    {53, 4, 0, "LOW MID Thr", 0, 14},     {51, 5, 1, "SOLO", 3, 11},
    {50, 6, 0, "MID LOW Thr", 0, 14},     {48, 7, 1, "SOLO", 3, 11},
    {47, 8, 0, "MID Thr", 0, 14},         {45, 9, 1, "SOLO", 3, 11},
    {44, 10, 0, "MID HIGH Thr", 0, 14},   {42, 11, 1, "SOLO", 3, 11},
    {41, 12, 0, "HIGH Thr", 0, 14},       {39, 13, 1, "SOLO", 3, 11},
    {38, 14, 0, "HIGHER Thr", 0, 14},     {36, 15, 1, "SOLO", 3, 11},
    {35, 16, 3, "GATE INVERT", 3, 11},    {34, 17, 3, "BYPASS", 3, 11},
    {32, 18, 3, "NOISE GATE", 2, 11},     {31, 19, 3, "CLEANING GATE", 2, 11},
    {30, 20, 3, "TRANSIENT GATE", 2, 11},
};

// Expected name of a level, before ":Quellar". Levels 1 to 8 give "META 8" to "META 1", and levels
// 14 to 21 give "7 SOLO" to "0 SOLO". From level 36, levels go in threes per band, from band 7
// down to band 0.
juce::String levelName (int level)
{
    if (level == 0)
        return "Dry/Wet";
    if (level <= 8)
        return "META " + juce::String (9 - level);
    const char* fixed[] = {"GENERAL", "QUELLAR", "CLEAN", "GATE", "LR Link"};
    if (level <= 13)
        return fixed[level - 9];
    if (level <= 21)
        return juce::String (21 - level) + " SOLO";
    if (level <= 29)
        return juce::String (29 - level) + " SUB";
    const char* upper[] = {"QUELLAR", "CLEAN", "GATE", "On", "On", "Gain"};
    if (level <= 35)
        return upper[level - 30];
    // For example, level 59 gives (59-36)/3 = 7, so band 7-7 = 0, with remainder 2, giving "0
    // SUB". Level 57 gives band 0 with remainder 0, giving "0 SOLO".
    const int band = 7 - (level - 36) / 3;
    return juce::String (band) + ((level - 36) % 3 == 0 ? " SOLO" : " SUB");
}

// Expected colour number of a level. Levels 7 and 8 have their own values, levels 34 to 59 index
// the table from 34 (34 gives 17, 59 gives 0), and all other levels give 21.
int levelColourNumber (int level)
{
    const int high[] = {17, 16, 15, 14, 14, 13, 12, 12, 11, 10, 10, 9, 8,
                        8,  7,  6,  6,  5,  4,  4,  3,  2,  2,  1,  0, 0};
    if (level == 7)
        return 19;
    if (level == 8)
        return 18;
    return level >= 34 ? high[level - 34] : 21;
}

// Parameters 0 to 15 alternate SUB and SOLO per band, so i = 5 gives "2 SOLO". Parameters 24 to 31
// are "META 1" to "META 8", 32 is "Dry/Wet" and 33 is "On".
juce::String moduleParameterName (int i)
{
    if (i < 16)
        return juce::String (i / 2) + (i % 2 == 0 ? " SUB" : " SOLO");
    const char* named[] = {"LR Link", "GATE",   "CLEAN",  "QUELLAR",
                           "GENERAL", "FUTUR1", "FUTUR2", "FUTUR3"};
    if (i < 24)
        return named[i - 16];
    if (i < 32)
        return "META " + juce::String (i - 23);
    return i == 32 ? "Dry/Wet" : "On";
}

/** Parent level of module parameter i, -1 for none. */
int moduleParameterParent (int i)
{
    // The SUB parameter of band b follows level 29-b and its SOLO parameter follows level 21-b.
    // These are the levels that levelName names "b SUB" and "b SOLO".
    const int bands[] = {29, 21, 28, 20, 27, 19, 26, 18, 25, 17, 24, 16, 23, 15, 22, 14};
    if (i < 16)
        return bands[i];
    const int rest[] = {13, 12, 11, 10, 9, -1, -1, -1};
    if (i < 24)
        return rest[i - 16];
    // META n, at i = 23+n, follows level 9-n. For example, i = 24 gives level 8, which is "META
    // 1".
    if (i < 32)
        return 8 - (i - 24);
    return i == 32 ? 0 : -1;
}

/** The name a host parameter gets from a final label. */
juce::String hostName (const char* label)
{
    // For example, "*SUB Thr:WTSAL0::" gives "SUB Thr".
    auto text = juce::String (label).trimCharactersAtStart ("*+");
    return text.upToFirstOccurrenceOf (":", false, false);
}

class BuiltInStructure : public testing::Test
{
protected:
    void SetUp() override
    {
        // The built-in text is decoded and then loaded into the rack, together with the slots it
        // owns.
        root = StructureDocument::decode (StructureDocument::builtInText());
        ASSERT_NE (root, nullptr);
        rack.root.loadStructureDocument (*root, &rack.slots);
    }

    // Finds the level's generator in rack 0, effect 0, slot 0. This uses EXPECT because ASSERT can
    // only be used in functions that return void.
    const ShapeGeneratorParams& level (int lv)
    {
        const auto* g = rack.root.findGenerator (0, lv, 0, 0);
        EXPECT_NE (g, nullptr) << "level " << lv;
        return *g->params;
    }

    std::unique_ptr<juce::XmlElement> root;
    TestRack rack;
};
} // namespace

TEST_F (BuiltInStructure, ReadsTheEditorSettingsAndTheRackName)
{
    const auto& r = rack.root;
    EXPECT_STREQ (r.rackName, "QORV Quellar");
    EXPECT_FLOAT_EQ (r.aspectRatio, 4.46097f);
    EXPECT_TRUE (r.aspectLock);
    EXPECT_EQ (r.openGlEditedValue, 25);
    EXPECT_EQ (r.layoutMode, 2);
    EXPECT_FLOAT_EQ (r.screenDivision, 0.75f);
}

TEST_F (BuiltInStructure, HasOneGeneratorPerLevelWithItsNameAndMode)
{
    ASSERT_EQ (rack.root.generators.size(), 60u);
    for (int lv = 0; lv < 60; ++lv)
    {
        const auto& g = *rack.root.generators[(size_t)lv];
        const auto& p = *g.params;
        EXPECT_EQ (p.ID_RK, 0);
        EXPECT_EQ (p.ID_LV, lv);
        EXPECT_EQ (p.ID_FX, 0);
        EXPECT_EQ (p.ID_SG, 0);
        EXPECT_EQ (juce::String (p.SG_NAME), levelName (lv) + ":Quellar") << lv;
        // Mode 6 is expected exactly on levels 1 to 8, the meta levels.
        EXPECT_EQ (p.SG_MODE == 6, lv >= 1 && lv <= 8) << lv;

        // Levels 0, 9 to 29 and 33 are the ones not connected to the master.
        const bool master = (lv >= 1 && lv <= 8) || (lv >= 30 && lv <= 32) || lv >= 34;
        EXPECT_EQ (p.SG_IS_CONNECTED_TO_MASTER, master) << lv;
    }
}

TEST_F (BuiltInStructure, BindsTwentyOneLevelsToHostParameters)
{
    // Levels missing from this map must have no host index.
    std::map<int, const HostBinding*> byLevel;
    for (const auto& b : hostBindings)
        byLevel[b.level] = &b;

    for (int lv = 0; lv < 60; ++lv)
    {
        const auto& p = level (lv);
        const auto found = byLevel.find (lv);
        if (found == byLevel.end())
        {
            EXPECT_EQ (p.SG_VPG[ZELM_VPG_VST], -1) << lv;
            // The meta controls are in presets without being host parameters: slots 21..28.
            EXPECT_EQ (p.SG_VPG[ZELM_VPG_PRESET], lv >= 1 && lv <= 8 ? 20 + lv : -1) << lv;
            continue;
        }
        const auto& b = *found->second;
        // The host index and the preset slot are the same number, as the table says.
        EXPECT_EQ (p.SG_VPG[ZELM_VPG_VST], b.hostIndex) << lv;
        EXPECT_EQ (p.SG_VPG[ZELM_VPG_PRESET], b.hostIndex) << lv;
        EXPECT_EQ (p.SG_VPG[ZELM_VPG_LOCK], b.lockSet) << lv;
        EXPECT_EQ (hostName (p.SG_FINAL_LABEL), b.name) << lv;
        EXPECT_EQ (p.SG_UNIT, b.unit) << lv;
        EXPECT_TRUE (p.SG_IS_CONNECTED_TO_MASTER) << lv;
    }

    // The thresholds are starred and tagged with their band; the band labels name the bands.
    for (int band = 0; band < 8; ++band)
    {
        // Band 0's threshold is level 59 and band 7's is level 38. The label one level below each
        // threshold names its band.
        const int threshold = 59 - 3 * band;
        const juce::String label (level (threshold).SG_FINAL_LABEL);
        EXPECT_TRUE (label.startsWith ("*")) << label;
        EXPECT_TRUE (label.contains (":WTSAL" + juce::String (band) + ":")) << label;
        EXPECT_TRUE (juce::String (level (threshold - 1).SG_FINAL_LABEL)
                         .contains (":BAND" + juce::String (band)))
            << band;
    }
    EXPECT_TRUE (juce::String (level (59).SG_FINAL_LABEL).startsWith ("*SUB Thr:WTSAL0::"));
    EXPECT_TRUE (juce::String (level (58).SG_FINAL_LABEL).startsWith ("SUB:BAND0::"));
}

TEST_F (BuiltInStructure, LevelsFollowTheirParents)
{
    // Levels 0, 9 to 29 and 33 follow levels 30 to 58.
    const std::map<int, int> parents = {{29, 58}, {21, 57}, {0, 33}, {9, 33}, {33, 34}};
    for (const auto& [child, parent] : parents)
    {
        EXPECT_EQ (level (child).CONNECTED_TO_PARENT_LV, parent) << child;
        EXPECT_EQ (level (child).CONNECTED_TO_PARENT_SG, 0) << child;
    }
    for (int lv = 0; lv < 60; ++lv)
    {
        const auto& p = level (lv);
        // Following levels must point at a parent level between 30 and 58. Of the rest, the levels
        // at 37, 40 and so on up to 58 are not checked. Every other level must have no parent
        // slot.
        const bool follows = lv == 0 || (lv >= 9 && lv <= 29) || lv == 33;
        if (follows)
            EXPECT_TRUE (p.CONNECTED_TO_PARENT_LV >= 30 && p.CONNECTED_TO_PARENT_LV <= 58) << lv;
        else if (lv < 36 || (lv - 36) % 3 != 1)
            EXPECT_EQ (p.CONNECTED_TO_PARENT_SG, -1) << lv;
    }
}

TEST_F (BuiltInStructure, FillsTheLevelTablesUpToLevel59)
{
    const auto& r = rack.root;
    // The tables can be longer than the document's 60 levels. Entries from 60 on keep colour 21
    // and an empty name, but their size and visibility are filled in too.
    for (int lv = 0; lv < RackNode::levelCount; ++lv)
    {
        const auto u = (size_t)lv;
        EXPECT_FLOAT_EQ (r.levelSize[u], 13.0f);
        EXPECT_TRUE (r.levelShown[u]);
        if (lv < 60)
        {
            EXPECT_EQ (r.levelInt[u], levelColourNumber (lv)) << lv;
            EXPECT_EQ (juce::String (r.levelName[u].data()), levelName (lv) + ":Quellar") << lv;
        }
        else
        {
            EXPECT_EQ (r.levelInt[u], 21) << lv;
            EXPECT_STREQ (r.levelName[u].data(), "") << lv;
        }
    }
}

TEST_F (BuiltInStructure, ReadsTheSevenLayers)
{
    const char* names[] = {"BACK",        "FRONT",       "PLAQUE 1",   "PLAQUE 2",
                           "SUPERFORM 1", "SUPERFORM 2", "SUPERFORM 3"};
    // Display code of each layer, in the order of names.
    const int codes[] = {7, 8, 9, 10, 12, 13, 14};
    for (int i = 0; i < RackNode::layerCount; ++i)
    {
        const auto& layer = *rack.root.layers[(size_t)i];
        const auto& p = *layer.params;
        EXPECT_STREQ (p.SG_NAME, names[i]);
        EXPECT_STREQ (p.SG_FINAL_LABEL, names[i]);
        EXPECT_EQ (p.SG_MODE, 1);
        EXPECT_EQ (p.SG_GUI_SHOWS_AS, codes[i]);
        EXPECT_TRUE (p.editorLayer);
        EXPECT_EQ (p.ID_RK + p.ID_LV + p.ID_FX + p.ID_SG, 0);
        ASSERT_EQ (layer.shapeCount(), 1);
        const auto& s = *layer.shapes.front();
        ASSERT_EQ (s.segmentCount(), 1);
        // Each layer is a single diagonal segment from (0,0) to (1,1).
        EXPECT_EQ (s.segments[0].x0, 0.0f);
        EXPECT_EQ (s.segments[0].y0, 0.0f);
        EXPECT_EQ (s.segments[0].x1, 1.0f);
        EXPECT_EQ (s.segments[0].y1, 1.0f);
    }
}

TEST_F (BuiltInStructure, BuildsOneProductModuleWithItsParameters)
{
    ASSERT_EQ (rack.root.children.size(), 1u);
    const auto& child = *rack.root.children.front();
    ASSERT_NE (child.slot, nullptr);
    // The product module sits at level -1, first in the chain, and carries the 34 parameters named
    // by moduleParameterName.
    EXPECT_EQ (child.level, -1);
    EXPECT_EQ (child.chainIndex, 0);
    EXPECT_EQ (child.sampleRate, 44100.0);
    ASSERT_EQ (child.parameterCount(), 34);

    for (int i = 0; i < 34; ++i)
    {
        const auto& p = *child.parameterGenerator (i)->params;
        EXPECT_EQ (p.ID_RK, 0);
        EXPECT_EQ (p.ID_LV, -1);
        EXPECT_EQ (p.ID_FX, 0);
        EXPECT_EQ (p.ID_SG, i);
        EXPECT_EQ (juce::String (p.SG_NAME), moduleParameterName (i) + ":Quellar") << i;
        // Only the META parameters, 24 to 31, have mode 6.
        EXPECT_EQ (p.SG_MODE, i >= 24 && i < 32 ? 6 : 0) << i;
        const int parent = moduleParameterParent (i);
        EXPECT_EQ (p.CONNECTED_TO_PARENT_LV, parent) << i;
        // A parameter with a parent follows slot 0 of its parent level. One without a parent has
        // -1 for both.
        EXPECT_EQ (p.CONNECTED_TO_PARENT_SG, parent < 0 ? -1 : 0) << i;
    }
}

//==================================================================================================
// After the structure is finished: what the processor builds at construction.

namespace
{
class FinishedBuiltInStructure : public BuiltInStructure
{
protected:
    void SetUp() override
    {
        BuiltInStructure::SetUp();
        // finishStructure runs after loading, on the same rack that the base SetUp filled.
        rack.root.finishStructure();
    }
};

struct CopyRun
{
    int count;
    int displayCode; // -1: a layer
    std::vector<int> levels;
};
} // namespace

TEST_F (FinishedBuiltInStructure, KeepsEveryLevelWithItsDisplayCode)
{
    ASSERT_EQ (rack.root.generators.size(), 60u);
    EXPECT_TRUE (rack.root.retiredGenerators.empty());

    // Expected display codes come from three sources: the host bindings, the band-label levels 58,
    // 55 and so on down to 37 (code 5), and the meta levels (code 11). Levels not in this map are
    // not checked.
    std::map<int, int> codes;
    for (const auto& b : hostBindings)
        codes[b.level] = b.displayCode;
    for (int band = 0; band < 8; ++band)
        codes[58 - 3 * band] = 5;
    for (int lv = 1; lv <= 8; ++lv)
        codes[lv] = 11;

    for (int lv = 0; lv < 60; ++lv)
    {
        const auto& p = *rack.root.generators[(size_t)lv]->params;
        EXPECT_EQ (p.ID_LV, lv);
        EXPECT_EQ (p.ID_SG, 0);
        if (codes.count (lv) != 0)
            EXPECT_EQ (p.SG_GUI_SHOWS_AS, codes[lv]) << lv;
    }

    // Parameters still find their parents.
    const auto& child = *rack.root.children.front();
    for (int i = 0; i < 34; ++i)
        EXPECT_EQ (child.parameterGenerator (i)->params->CONNECTED_TO_PARENT_LV,
                   moduleParameterParent (i))
            << i;
}

TEST_F (FinishedBuiltInStructure, ShowsFortyFourCopiesInDrawingOrder)
{
    const auto& copies = rack.root.structureGenerators;
    // The 44 copies are 6 layers, then 29 level copies (8 band displays, 8 thresholds and 13
    // switches), then FRONT at index 35, then the 8 meta levels.
    ASSERT_EQ (copies.size(), 44u);

    const char* layersFirst[] = {"BACK",        "PLAQUE 1",    "PLAQUE 2",
                                 "SUPERFORM 1", "SUPERFORM 2", "SUPERFORM 3"};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ (copies[(size_t)i]->params->SG_NAME, layersFirst[i]);
        EXPECT_TRUE (copies[(size_t)i]->params->editorLayer);
    }

    // Then the band displays, the thresholds and the switches, each run in level order.
    std::vector<int> expected;
    for (int lv = 37; lv <= 58; lv += 3)
        expected.push_back (lv);
    for (int lv = 38; lv <= 59; lv += 3)
        expected.push_back (lv);
    for (int lv : {30, 31, 32, 34, 35, 36, 39, 42, 45, 48, 51, 54, 57})
        expected.push_back (lv);
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& p = *copies[6 + i]->params;
        EXPECT_EQ (p.ID_LV, expected[i]) << i;
        EXPECT_TRUE (p.SG_IS_MASTER);
        EXPECT_FALSE (p.SG_IS_CONNECTED_TO_MASTER);
        EXPECT_FALSE (p.editorLayer);
    }

    // FRONT is drawn after the level copies and before the meta controls, unlike the layer order
    // of ReadsTheSevenLayers.
    EXPECT_STREQ (copies[35]->params->SG_NAME, "FRONT");
    EXPECT_TRUE (copies[35]->params->editorLayer);

    for (int i = 0; i < 8; ++i)
    {
        const auto& p = *copies[36 + (size_t)i]->params;
        EXPECT_EQ (p.ID_LV, i + 1);
        EXPECT_EQ (p.SG_GUI_SHOWS_AS, 11);
    }

    // A master copy sits where its source's master place says.
    const auto& threshold = *rack.root.findGenerator (0, 59, 0, 0)->params;
    // Threshold level 59 is used as the example of a copy placed at its source's master position.
    const auto* copy = rack.root.findStructureGenerator (0, 59, 0, 0);
    ASSERT_NE (copy, nullptr);
    EXPECT_EQ (copy->params->SG_GUI_X, threshold.SG_MASTER_GUI_X);
    EXPECT_EQ (copy->params->SG_GUI_W, threshold.SG_MASTER_GUI_W);
}

TEST_F (FinishedBuiltInStructure, PostsTheLayoutAndTheRackName)
{
    const auto& records = rack.root.getCommands();
    // Returns the first posted record with the code, or nullptr if there is none.
    const auto find = [&records] (int32_t code) -> const CommandRecord*
    {
        for (const auto& r : records)
            if (r->code == code)
                return r.get();
        return nullptr;
    };

    const auto* layout = find (CommandCode::layout);
    ASSERT_NE (layout, nullptr);
    // These are the same values as layoutMode and aspectRatio read from the editor settings.
    EXPECT_EQ (layout->intValue, 2);
    EXPECT_EQ (layout->flagInt, 1);
    EXPECT_FLOAT_EQ (layout->float0, 4.46097f);

    const auto* name = find (CommandCode::rackName);
    ASSERT_NE (name, nullptr);
    EXPECT_EQ (name->payload.toString(), "QORV Quellar");
    // The name payload has a fixed capacity of 128 bytes, larger than the name it holds.
    EXPECT_EQ (name->payload.capacity(), 128u);
}

TEST_F (FinishedBuiltInStructure, EveryBandDisplayDrivesExactlyOneParameter)
{
    const auto& child = *rack.root.children.front();
    for (int band = 0; band < 8; ++band)
    {
        // The display of band b is level 58-3b, which is "b SUB". It must drive only parameter 2b,
        // the module's "b SUB" parameter.
        const auto* display = rack.root.findGenerator (0, 58 - 3 * band, 0, 0);
        ASSERT_EQ (display->linkedGenerators.size(), 1u) << band;
        EXPECT_EQ (display->linkedGenerators.front(), child.parameterGenerator (2 * band));
    }
}
} // namespace built_in_structure_test
