// The readers of structure documents: the editor settings, the per-level tables, the structure
// generators and the rules that keep outside input inside the rack's tables.

#include "StructureTestSupport.h"

#include "processor/StructureAttributes.h"

#include <gtest/gtest.h>


namespace structure_reader_test
{
namespace
{
// Wraps a body in the DFX and ALL_FX elements that loadStructureDocument looks for; the test with
// an XFD root shows that any other root leaves the rack as it was.
std::unique_ptr<juce::XmlElement> document (const juce::String& body)
{
    return parsed ("<DFX><ALL_FX>" + body + "</ALL_FX></DFX>");
}
} // namespace

TEST (RackNodeConstruction, AFreshRootHasNoStructureYet)
{
    CurveBank bank;
    RackNode::InputSlots slots{};
    // A negative sample rate is passed to the constructor, and the fresh root keeps -1 as its
    // sampleRate until setSampleRate is called, as TestRack does.
    RackNode root (0, 0, -1, &bank, &slots, nullptr);

    EXPECT_TRUE (root.generators.empty());
    EXPECT_TRUE (root.children.empty());
    EXPECT_EQ (root.sampleRate, -1.0);
    EXPECT_EQ (root.currentPresetName, "INIT");
    EXPECT_EQ (root.aspectRatio, 6.5f);
    EXPECT_EQ (root.layoutMode, 0);

    // Only the form of the default rack name is checked: DEV followed by one to six decimal
    // digits.
    const juce::String name (root.rackName);
    EXPECT_TRUE (name.startsWith ("DEV"));
    const auto digits = name.substring (3);
    EXPECT_TRUE (digits.length() >= 1 && digits.length() <= 6 && digits.containsOnly ("0123456789"))
        << name;

    // The names and codes are indexed by the same i as layers, so they hold one entry per layer,
    // in the order of layers; the codes skip 11.
    const char* names[] = {"BACK",        "FRONT",       "PLAQUE 1",   "PLAQUE 2",
                           "SUPERFORM 1", "SUPERFORM 2", "SUPERFORM 3"};
    const int codes[] = {7, 8, 9, 10, 12, 13, 14};
    for (int i = 0; i < RackNode::layerCount; ++i)
    {
        const auto& p = *root.layers[(size_t)i]->params;
        EXPECT_STREQ (p.SG_NAME, names[i]);
        EXPECT_STREQ (p.SG_FINAL_LABEL, names[i]);
        EXPECT_EQ (p.SG_GUI_SHOWS_AS, codes[i]);
        EXPECT_TRUE (p.editorLayer);
    }
    for (int i = 0; i < RackNode::levelCount; ++i)
    {
        // Every level starts with size 13, int 21 and shown, before any document is read.
        EXPECT_EQ (root.levelSize[(size_t)i], 13.0f);
        EXPECT_EQ (root.levelInt[(size_t)i], 21);
        EXPECT_TRUE (root.levelShown[(size_t)i]);
    }
}

//==================================================================================================

struct AspectCase
{
    const char* pgui;
    float aspect;
};

class PguiAspect : public testing::TestWithParam<AspectCase>
{
};

TEST_P (PguiAspect, ReadsTheRatioUnderItsKeySet)
{
    TestRack rack;
    // A document holding only a PGUI element is enough to set the aspect ratio; no structure is
    // needed.
    rack.root.loadStructureDocument (*document (GetParam().pgui), &rack.slots);
    EXPECT_FLOAT_EQ (rack.root.aspectRatio, GetParam().aspect);
    // Every case expects layoutMode 2 after a PGUI is read, whatever its attributes, including
    // F="0".
    EXPECT_EQ (rack.root.layoutMode, 2);
}

// SHO="1" selects the short keys: A is then a scaled integer with five decimals (446097 gives
// 4.46097), and the long key is ignored; without SHO only QORV_Lock_WH_Proportion counts. In each
// case where the wrong key is used, or the value is -1, NaN or too large for a float, the ratio
// stays at the default 6.5.
INSTANTIATE_TEST_SUITE_P (
    Keys, PguiAspect,
    testing::Values (AspectCase{"<PGUI QORV_Lock_WH_Proportion=\"4.5\"/>", 4.5f},
                     AspectCase{"<PGUI SHO=\"1\" A=\"446097\"/>", 4.46097f},
                     AspectCase{"<PGUI SHO=\"1\" A=\"-1\"/>", 6.5f},
                     AspectCase{"<PGUI SHO=\"1\" QORV_Lock_WH_Proportion=\"4.5\"/>", 6.5f},
                     AspectCase{"<PGUI A=\"446097\"/>", 6.5f},
                     // Not a number: the editor could not lay itself out with it.
                     AspectCase{"<PGUI QORV_Lock_WH_Proportion=\"nan\"/>", 6.5f},
                     AspectCase{"<PGUI QORV_Lock_WH_Proportion=\"1e400\"/>", 6.5f},
                     AspectCase{"<PGUI SHO=\"1\" F=\"0\"/>", 6.5f}));

TEST (PguiSettings, ReadsEverySettingAndTheLevelTablesUpToTheHighestLevel)
{
    TestRack rack;
    // The structure's highest level is 2 (SG1 has B="2"), so the level tables are read for levels
    // 0 to 2 and EN3/EC3 are ignored. G="50000" with five decimals gives the screen division 0.5,
    // and EP0="1000000" gives a level size of 10.
    rack.root.loadStructureDocument (
        *document ("<SGC><SGCHAIN><Structure As=\"2\">"
                   "<SG0 B=\"0\" D=\"0\"/><SG1 B=\"2\" D=\"0\"/>"
                   "</Structure></SGCHAIN></SGC>"
                   "<PGUI SHO=\"1\" B=\"1\" D=\"25\" F=\"0\" G=\"50000\" H=\"My Rack\""
                   " EP0=\"1000000\" EC0=\"5\" ES0=\"0\" EN0=\"zero\""
                   " EP1=\"-1\" EC2=\"7\" EN2=\"two\" EN3=\"three\" EC3=\"9\"/>"),
        &rack.slots);

    auto& r = rack.root;
    EXPECT_TRUE (r.aspectLock);
    EXPECT_EQ (r.openGlEditedValue, 25);
    EXPECT_EQ (r.layoutMode, 2);
    EXPECT_FLOAT_EQ (r.screenDivision, 0.5f);
    EXPECT_STREQ (r.rackName, "My Rack");

    EXPECT_FLOAT_EQ (r.levelSize[0], 10.0f);
    EXPECT_EQ (r.levelInt[0], 5);
    EXPECT_FALSE (r.levelShown[0]);
    EXPECT_STREQ (r.levelName[0].data(), "zero");
    // EP1="-1" counts as absent, so level 1 keeps the default size 13.
    EXPECT_FLOAT_EQ (r.levelSize[1], 13.0f);
    EXPECT_EQ (r.levelInt[2], 7);
    EXPECT_STREQ (r.levelName[2].data(), "two");

    // Level 3 lies above every generator: its attributes are not read.
    EXPECT_EQ (r.levelInt[3], 21);
    EXPECT_STREQ (r.levelName[3].data(), "");
}

TEST (PguiSettings, AnEmptyNameKeepsTheRackName)
{
    TestRack rack;
    const juce::String before (rack.root.rackName);
    // An empty H is treated as absent rather than as a new, empty rack name.
    rack.root.loadStructureDocument (*document ("<PGUI SHO=\"1\" H=\"\"/>"), &rack.slots);
    EXPECT_EQ (juce::String (rack.root.rackName), before);
}

TEST (StructureDocumentReading, WithoutPguiTheRackIsEmptied)
{
    TestRack rack;
    rack.root.generators.push_back (generatorAt (0, 0));
    // The stored generator and the layout settings are reset even though the document holds a
    // valid structure, because it lacks a PGUI element.
    rack.root.loadStructureDocument (
        *document ("<SGC><SGCHAIN><Structure As=\"1\"><SG0/></Structure></SGCHAIN></SGC>"),
        &rack.slots);
    EXPECT_TRUE (rack.root.generators.empty());
    EXPECT_TRUE (rack.root.children.empty());
    EXPECT_EQ (rack.root.aspectRatio, 6.5f);
    EXPECT_EQ (rack.root.layoutMode, 0);
}

TEST (StructureDocumentReading, ARootOtherThanDfxChangesNothing)
{
    TestRack rack;
    rack.root.generators.push_back (generatorAt (0, 0));
    rack.root.loadStructureDocument (*parsed ("<XFD><ALL_FX><PGUI/></ALL_FX></XFD>"), &rack.slots);
    EXPECT_EQ (rack.root.generators.size(), 1u);
}

TEST (StructureDocumentReading, LayersKeepTheirFlagAndTakeTheirElements)
{
    TestRack rack;
    // SG_PLAQUE2 maps to layers[3], following the order checked in the fresh-root test. E sets the
    // name and PN the display code, while editorLayer stays true even with O="1" present.
    rack.root.loadStructureDocument (
        *document ("<SG_PLAQUE2 E=\"Plate\" PN=\"10\" O=\"1\"/><SG_BACK/><PGUI SHO=\"1\"/>"),
        &rack.slots);
    const auto& plaque = *rack.root.layers[3]->params;
    EXPECT_STREQ (plaque.SG_NAME, "Plate");
    EXPECT_EQ (plaque.SG_GUI_SHOWS_AS, 10);
    EXPECT_TRUE (plaque.editorLayer);

    // Read from an element without a display code: absent gives 0.
    EXPECT_EQ (rack.root.layers[0]->params->SG_GUI_SHOWS_AS, 0);
    EXPECT_TRUE (rack.root.layers[0]->params->editorLayer);

    // No element: the layer keeps what it had.
    EXPECT_STREQ (rack.root.layers[1]->params->SG_NAME, "FRONT");
}

//==================================================================================================

TEST (StructureXml, ReadsTheGeneratorsPresentInIndexOrder)
{
    // B becomes the level (ID_LV) and D the id (ID_SG). SG1 is missing and SG2 comes before SG0 in
    // the text, but the list follows the index: SG0 first, then SG2.
    const auto structure = parsed ("<Structure As=\"3\"><SG2 B=\"2\"/><SG0 B=\"0\"/></Structure>");
    const auto list = RackNode::readStructureXml (structure.get(), true);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (idsOf (*list), (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}}));

    // A count of 0 and a null element both give no list at all, rather than an empty one.
    EXPECT_EQ (
        RackNode::readStructureXml (parsed ("<Structure As=\"0\"><SG0/></Structure>").get(), true),
        nullptr);
    EXPECT_EQ (RackNode::readStructureXml (nullptr, true), nullptr);

    // The long key under long names only.
    EXPECT_EQ (
        RackNode::readStructureXml (parsed ("<Structure As=\"1\"><SG0/></Structure>").get(), false),
        nullptr);
    const auto longList = RackNode::readStructureXml (
        parsed ("<Structure structure_size=\"1\"><SG0 ID_LV=\"4\"/></Structure>").get(), false);
    ASSERT_NE (longList, nullptr);
    EXPECT_EQ (idsOf (*longList), (std::vector<std::pair<int, int>>{{4, 0}}));
}

TEST (StructureXml, AnEmptyStructureLeavesNoGenerators)
{
    TestRack rack;
    rack.root.loadStructureDocument (
        *document ("<SGC><SGCHAIN><Structure As=\"0\"/></SGCHAIN></SGC><PGUI SHO=\"1\"/>"),
        &rack.slots);
    EXPECT_TRUE (rack.root.generators.empty());
}

TEST (StructureXml, CountsAreCappedByWhatIsThere)
{
    // Only elements named SG followed by a plain decimal index are read: SG01 and SGx are skipped,
    // and the huge count does not invent generators beyond those present.
    const auto list = RackNode::readStructureXml (
        parsed (
            "<Structure As=\"2147483647\"><SG0/><SG1 B=\"1\"/><SG01 B=\"5\"/><SGx/></Structure>")
            .get(),
        true);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (idsOf (*list), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}}));

    // Beyond the sane maximum nothing more is read.
    juce::String many = "<Structure As=\"1000\">";
    // B cycles through 0 to 499 and D is 0 or 1, so all 600 ids are distinct and within the
    // tables; only the maximum cuts the list.
    for (int i = 0; i < 600; ++i)
        many << "<SG" << i << " B=\"" << (i % 500) << "\" D=\"" << (i / 500) << "\"/>";
    many << "</Structure>";
    const auto capped = RackNode::readStructureXml (parsed (many).get(), true);
    ASSERT_NE (capped, nullptr);
    EXPECT_EQ ((int)capped->size(), RackNode::maxStructureGenerators);
}

struct RejectCase
{
    const char* attributes;
    bool kept;
};

class StructureIds : public testing::TestWithParam<RejectCase>
{
};

TEST_P (StructureIds, LevelsAndIdsOutsideTheTablesAreRefused)
{
    // A refused generator is dropped from the list, but the list itself is still returned, so it
    // is non-null with size 0.
    const auto list =
        RackNode::readStructureXml (parsed (juce::String ("<Structure As=\"1\"><SG0 ") +
                                            GetParam().attributes + "/></Structure>")
                                        .get(),
                                    true);
    ASSERT_NE (list, nullptr);
    EXPECT_EQ (list->size(), GetParam().kept ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P (
    Tables, StructureIds,
    testing::Values (RejectCase{"B=\"0\" D=\"0\"", true}, RejectCase{"B=\"511\" D=\"511\"", true},
                     RejectCase{"B=\"512\"", false}, RejectCase{"B=\"-1\"", false},
                     RejectCase{"D=\"512\"", false}, RejectCase{"D=\"-1\"", false},
                     RejectCase{"B=\"99999999999\"", false}));

TEST (StructureXml, LinksOutsideTheTablesAreCut)
{
    // GA is the parent's id and GB its level, as the loop test's comment shows. Because GB="700"
    // is out of range, both parent halves are reset to -1, not just the bad one; the same happens
    // to the follow pair, where GC="600" is out of range. Each PTn fills SGC_P[n], and values
    // outside 0 to 511 become -1.
    const auto list = RackNode::readStructureXml (
        parsed ("<Structure As=\"1\"><SG0 B=\"3\" GA=\"0\" GB=\"700\" GC=\"600\" GD=\"1\""
                " PT0=\"-7\" PT1=\"512\" PT2=\"4\" PT3=\"-1\"/></Structure>")
            .get(),
        true);
    ASSERT_NE (list, nullptr);
    ASSERT_EQ (list->size(), 1u);
    const auto& p = *list->front()->params;
    EXPECT_EQ (p.CONNECTED_TO_PARENT_LV, -1);
    EXPECT_EQ (p.CONNECTED_TO_PARENT_SG, -1);
    EXPECT_EQ (p.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, -1);
    EXPECT_EQ (p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG, -1);
    EXPECT_EQ (p.SGC_P[0], -1);
    EXPECT_EQ (p.SGC_P[1], -1);
    EXPECT_EQ (p.SGC_P[2], 4);
    EXPECT_EQ (p.SGC_P[3], -1);
}

TEST (StructureXml, LoopsOfParentAndInputLinksAreCutOnRead)
{
    TestRack rack;
    // Level 1 id 0 follows level 2 id 0, which follows level 1 id 0; and on level 3 two
    // generators feed each other's inputs.
    rack.root.loadStructureDocument (
        *document ("<SGC><SGCHAIN><Structure As=\"4\">"
                   "<SG0 B=\"1\" GA=\"0\" GB=\"2\"/><SG1 B=\"2\" GA=\"0\" GB=\"1\"/>"
                   "<SG2 B=\"3\" D=\"0\" PT0=\"1\"/><SG3 B=\"3\" D=\"1\" PT4=\"0\"/>"
                   "</Structure></SGCHAIN></SGC><PGUI SHO=\"1\"/>"),
        &rack.slots);

    const auto& g = rack.root.generators;
    ASSERT_EQ (g.size(), 4u);
    const bool parentLoop =
        g[0]->params->CONNECTED_TO_PARENT_SG != -1 && g[1]->params->CONNECTED_TO_PARENT_SG != -1;
    const bool inputLoop = g[2]->params->SGC_P[0] != -1 && g[3]->params->SGC_P[4] != -1;
    EXPECT_FALSE (parentLoop);
    EXPECT_FALSE (inputLoop);
    // One link of each loop stays.
    EXPECT_TRUE (g[0]->params->CONNECTED_TO_PARENT_SG != -1 ||
                 g[1]->params->CONNECTED_TO_PARENT_SG != -1);
    EXPECT_TRUE (g[2]->params->SGC_P[0] != -1 || g[3]->params->SGC_P[4] != -1);
    // After reading, no cycle remains for cutLinkCycles to cut, so it returns 0.
    EXPECT_EQ (rack.root.cutLinkCycles(), 0);
}

//==================================================================================================

struct ScaledCase
{
    bool shortNames;
    const char* xml;
    int precision;
    double expected;
};

class ScaledAttribute : public testing::TestWithParam<ScaledCase>
{
};

TEST_P (ScaledAttribute, FollowsTheKeySetAndPrecision)
{
    const auto e = parsed (GetParam().xml);
    EXPECT_DOUBLE_EQ (readScaledDoubleAttribute (GetParam().shortNames, e.get(), "LONG", "S", 7.0,
                                                 GetParam().precision),
                      GetParam().expected);
}

// With long names, LONG is read as written. With short names, S is divided by ten to the
// precision: 250000 at precision 5 gives 2.5, 15 at 1 gives 1.5, and 1.5 at 0 stays 1.5. S="-1", a
// missing key, or S under long names all give the default of 7.
INSTANTIATE_TEST_SUITE_P (
    Keys, ScaledAttribute,
    testing::Values (ScaledCase{false, "<e LONG=\"2.5\" S=\"9\"/>", 5, 2.5},
                     ScaledCase{true, "<e LONG=\"2.5\" S=\"250000\"/>", 5, 2.5},
                     ScaledCase{true, "<e S=\"-1\"/>", 5, 7.0}, ScaledCase{true, "<e/>", 5, 7.0},
                     ScaledCase{true, "<e S=\"1.5\"/>", 0, 1.5},
                     ScaledCase{true, "<e S=\"15\"/>", 1, 1.5},
                     ScaledCase{false, "<e S=\"15\"/>", 1, 7.0}));

TEST (BoolAttribute, FollowsTheKeySetAndJuceRule)
{
    // The boolean follows juce::XmlElement::getBoolAttribute: leading spaces are skipped and the
    // first character decides, so "yes" is true and " 0" is false even when the default is true. A
    // null element or a missing key gives the default.
    const auto e = parsed ("<e L=\"yes\" S=\" 0\"/>");
    EXPECT_TRUE (readBoolAttribute (false, e.get(), "L", "S", false));
    EXPECT_FALSE (readBoolAttribute (true, e.get(), "L", "S", true));
    EXPECT_TRUE (readBoolAttribute (true, nullptr, "L", "S", true));
    EXPECT_FALSE (readBoolAttribute (true, e.get(), "L", "X", false));
}
} // namespace structure_reader_test
