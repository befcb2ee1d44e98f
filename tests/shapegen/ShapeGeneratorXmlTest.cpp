/*
 * Tests how ShapeGenerator reads its parameters and morph set from XML through loadFromXml, under
 * either the short or the long attribute keys, and how writeEditorState and readEditorState
 * round-trip the editor's state for each mode. Each test builds a fresh generator, feeds it an
 * element that is parsed from text or built by hand, then checks the params fields, the shapes
 * list and the morphSetChanged flag. Short-key reals are stored as integers scaled by 100000, so
 * most cases trace a number through that scaling. Parameterised suites cover reading values in and
 * rounding them on the way out.
 */
#include "ShapeTestHelpers.h"

#include "shapegen/ShapeGenerator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace shape_generator_xml_test
{
namespace
{
// Parses XML text with juce::parseXML, which returns null when the text cannot be parsed.
std::unique_ptr<juce::XmlElement> xml (const juce::String& s)
{
    return juce::parseXML (s);
}

// Builds a default generator and loads one element into it. shortNames picks which key set is
// read, so the same text read with the other flag gives the absent values.
std::unique_ptr<ShapeGenerator> loaded (const juce::String& element, bool shortNames)
{
    auto g = std::make_unique<ShapeGenerator>();
    g->loadFromXml (xml (element).get(), shortNames);
    return g;
}

// Collects attribute names in their stored order, so a test can check both which attributes were
// written and the order writeEditorState wrote them in.
std::vector<std::string> attributeNames (const juce::XmlElement& e)
{
    std::vector<std::string> names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.push_back (e.getAttributeName (i).toStdString());
    return names;
}
} // namespace

// A null element resets every checked parameter to its absent value, which can differ from a fresh
// generator's default. The shape list is left as it was, and no morph-pair rebuild is flagged.
TEST (GeneratorXml, NullElementGivesTheAbsentValuesAndKeepsTheShapes)
{
    ShapeGenerator g;
    g.clearShapes();
    g.shapes.push_back (makeFlatShape (0.3f));
    g.shapes.push_back (makeFlatShape (0.6f));
    g.params->SG_MODE = 5;
    g.params->SGC_GUI_CURRENT_IN[SGI_RATE] = 0.2f;
    // Cleared first, so the final EXPECT_FALSE shows that loadFromXml did not set it.
    g.morphSetChanged = false;

    g.loadFromXml (nullptr, true);
    const auto& p = *g.params;
    EXPECT_EQ (p.SG_MODE, 0); // absent 0, where a new generator has 1
    EXPECT_EQ (p.SGC_GUI_CURRENT_IN[SGI_RATE], 0.0f);
    EXPECT_EQ (p.SG_VPG[ZELM_VPG_PRESET], -1);
    EXPECT_EQ (p.SGC_P[3], -1);
    EXPECT_EQ (p.SG_GUI_W, 0.1f);
    EXPECT_EQ (p.SG_MASTER_GUI_X, -1.0f);
    EXPECT_EQ (p.SG_MASTER_FINAL_UNIT_HSIZE, 0.25f);
    EXPECT_EQ (p.FFX_PARAM[52], 1.0f);
    EXPECT_EQ (p.FFX_PARAM[53], 0.341f);
    EXPECT_EQ (p.METAINT[0], -1);
    EXPECT_EQ (p.SG_GRID_X, 16);
    EXPECT_EQ (p.SG_SYNC_BAR_IN_SECOND, 4.0);
    EXPECT_TRUE (p.SG_STICK_SECOND_LFO_TO_HOST);
    EXPECT_EQ (p.SG_NAME[0], '\0');

    EXPECT_EQ (g.shapeCount(), 2);
    EXPECT_FALSE (g.morphSetChanged); // no pair rebuild
}

// One short-key case: the attribute text placed inside <SG .../>, an accessor that picks the field
// to check, and the float it should hold.
struct ShortRealCase
{
    const char* name;
    const char* attributes;
    float (*field) (const ShapeGeneratorParams&);
    float expected;
};

class ShortKeyReals : public testing::TestWithParam<ShortRealCase>
{
};

// Short-key reals are integers divided by 100000, so PA="98438" gives 0.98438 and "-2" gives
// -0.00002. -1 reads as the field's absent value (0 for PA, 0.1 for MC). Decimal text is read as
// an integer first, so "0.5" gives 0 and "1.0" gives one step, 0.00001.
TEST_P (ShortKeyReals, ReadAsIntegersOver100000)
{
    const auto g = loaded (juce::String ("<SG ") + GetParam().attributes + "/>", true);
    EXPECT_FLOAT_EQ (GetParam().field (*g->params), GetParam().expected);
}

// Some keys depend on others. With PN="6" and no I52, FFX_PARAM[52] and [53] take 1.0 and 0.341,
// while PN="2" leaves both at 0, and an explicit I52 wins. The unit size takes NG's value when NK
// is absent (15100 gives 0.151), but NK wins when present (0.2). The unit font takes NH's value.
// inputValues sums two indexed keys: 0.81 + 0.25 = 1.06.
INSTANTIATE_TEST_SUITE_P (
    Values, ShortKeyReals,
    testing::Values (
        ShortRealCase{"pa98438", "PA=\"98438\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_GUI_POS_CURRENT_IN; },
                      0.98438f},
        ShortRealCase{"paMinusOne", "PA=\"-1\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_GUI_POS_CURRENT_IN; }, 0.0f},
        ShortRealCase{"paMinusTwo", "PA=\"-2\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_GUI_POS_CURRENT_IN; },
                      -0.00002f},
        ShortRealCase{"paDecimalHalf", "PA=\"0.5\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_GUI_POS_CURRENT_IN; }, 0.0f},
        ShortRealCase{"paDecimalOne", "PA=\"1.0\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_GUI_POS_CURRENT_IN; },
                      0.00001f},
        ShortRealCase{"mcMinusOne", "MC=\"-1\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_GUI_W; }, 0.1f},
        ShortRealCase{"knob52", "PN=\"6\"",
                      [] (const ShapeGeneratorParams& p) { return p.FFX_PARAM[52]; }, 1.0f},
        ShortRealCase{"knob53", "PN=\"6\"",
                      [] (const ShapeGeneratorParams& p) { return p.FFX_PARAM[53]; }, 0.341f},
        ShortRealCase{"other52", "PN=\"2\"",
                      [] (const ShapeGeneratorParams& p) { return p.FFX_PARAM[52]; }, 0.0f},
        ShortRealCase{"other53", "PN=\"2\"",
                      [] (const ShapeGeneratorParams& p) { return p.FFX_PARAM[53]; }, 0.0f},
        ShortRealCase{"explicit52", "PN=\"1\" I52=\"0\"",
                      [] (const ShapeGeneratorParams& p) { return p.FFX_PARAM[52]; }, 0.0f},
        ShortRealCase{"unitSizeFollowsLabel", "NG=\"15100\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_MASTER_FINAL_UNIT_HSIZE; },
                      0.151f},
        ShortRealCase{"unitSizeOwn", "NG=\"15100\" NK=\"20000\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_MASTER_FINAL_UNIT_HSIZE; },
                      0.2f},
        ShortRealCase{"unitFontFollowsLabel", "NH=\"30000\"",
                      [] (const ShapeGeneratorParams& p) { return p.SG_MASTER_FINAL_UNIT_FONT; },
                      0.3f},
        ShortRealCase{"inputValues", "PQ5=\"81000\" PS4=\"25000\"",
                      [] (const ShapeGeneratorParams& p)
                      { return p.SGC_GUI_CURRENT_IN[5] + p.SGC_GUI_FOLLOW_OUT[4]; },
                      1.06f}),
    [] (const auto& info) { return std::string (info.param.name); });

// Colours and the bar length are parsed as real-number text rather than as scaled integers under
// both key sets, so PG="2.0" stays 2.0 instead of being divided by 100000.
TEST (GeneratorXml, ColoursAndBarLengthAreRealTextUnderBothKeySets)
{
    // Both texts give the all-ones 32-bit pattern: one as its unsigned value, the other as -1
    // carried into an unsigned field.
    for (const char* colour : {"4.294967295e9", "-1"})
    {
        const auto g = loaded (juce::String ("<SG H7=\"") + colour + "\" PG=\"2.0\"/>", true);
        EXPECT_EQ (g->params->SG_COLOR[7], 0xFFFFFFFFu) << colour;
        EXPECT_EQ (g->params->SG_SYNC_BAR_IN_SECOND, 2.0);
    }
    // Long keys carry the array index in the name, so SG_COLOR_12 sets SG_COLOR[12].
    const auto g = loaded ("<SG SG_COLOR_12=\"16711680\" SG_SYNC_BAR_IN_SECOND=\"2.0\"/>", false);
    EXPECT_EQ (g->params->SG_COLOR[12], 0x00FF0000u);
    EXPECT_EQ (g->params->SG_SYNC_BAR_IN_SECOND, 2.0);

    // Numbers no colour can be read as nothing rather than as undefined bits.
    EXPECT_EQ (loaded ("<SG H0=\"1e300\" H1=\"nan\"/>", true)->params->SG_COLOR[0], 0u);
}

// Each key set is read only when the flag matches it. Long names read with shortNames=true, or
// short names read with false, leave every checked field at its absent value.
TEST (GeneratorXml, TheOtherKeySetIsIgnored)
{
    const char* longOnly = "<SG SG_MODE=\"4\" SG_GUI_POS_CURRENT_IN=\"0.5\" SGC_P3=\"7\"/>";
    // The same values in short form: PA="50000" is 0.5 once scaled by 100000, whereas the long key
    // takes the real text "0.5" directly.
    const char* shortOnly = "<SG O=\"4\" PA=\"50000\" PT3=\"7\"/>";

    const auto longRead = loaded (longOnly, false);
    EXPECT_EQ (longRead->params->SG_MODE, 4);
    EXPECT_EQ (longRead->params->SG_GUI_POS_CURRENT_IN, 0.5f);
    EXPECT_EQ (longRead->params->SGC_P[3], 7);

    const auto shortRead = loaded (shortOnly, true);
    EXPECT_EQ (shortRead->params->SG_MODE, 4);
    EXPECT_EQ (shortRead->params->SG_GUI_POS_CURRENT_IN, 0.5f);
    EXPECT_EQ (shortRead->params->SGC_P[3], 7);

    // Crossed flags: each generator sees only keys from the set it does not read.
    for (const auto& g : {loaded (longOnly, true), loaded (shortOnly, false)})
    {
        EXPECT_EQ (g->params->SG_MODE, 0);
        EXPECT_EQ (g->params->SG_GUI_POS_CURRENT_IN, 0.0f);
        EXPECT_EQ (g->params->SGC_P[3], -1);
    }
}

// SG_NAME holds at most 127 bytes of text and is cut only between whole UTF-8 characters, so a
// multi-byte character that would straddle the limit is dropped together with everything after it.
// SG_FINAL_LABEL, being short, is copied whole.
TEST (GeneratorXml, LongNamesAreCutAtACharacterBoundary)
{
    // 126 ASCII bytes and then a three-byte character: only the ASCII part fits in 127 bytes.
    const juce::String name =
        juce::String::repeatedString ("n", 126) + juce::String::fromUTF8 ("\xe2\x82\xac") + "tail";
    juce::XmlElement e ("SG");
    e.setAttribute ("E", name);
    e.setAttribute ("F", "Gain:WTSAL3:");

    ShapeGenerator g;
    g.loadFromXml (&e, true);
    EXPECT_EQ (std::strlen (g.params->SG_NAME), 126u);
    EXPECT_STREQ (g.params->SG_FINAL_LABEL, "Gain:WTSAL3:");

    // 125 ASCII bytes plus a two-byte character fill exactly 127 bytes, so that character is kept
    // and only the "x" is cut: 127 bytes but 126 characters.
    e.setAttribute ("E", juce::String::repeatedString ("n", 125) +
                             juce::String::fromUTF8 ("\xc3\xa9") + "x");
    g.loadFromXml (&e, true);
    EXPECT_EQ (std::strlen (g.params->SG_NAME), 127u);
    EXPECT_EQ (juce::String::fromUTF8 (g.params->SG_NAME).length(), 126);
}

// Grid sizes are clamped into 2..64: PJ="1" gives 2 and PK="1000" gives 64. Plain integers skip
// leading spaces and stop at trailing junk, so " 12abc" gives 12, and the lowest int is kept as
// is.
TEST (GeneratorXml, GridIsClampedAndIntegersReadLikeJuce)
{
    auto g = loaded ("<SG PJ=\"1\" PK=\"1000\" A=\" 12abc\" B=\"-2147483648\" C=\"99999999999\"/>",
                     true);
    EXPECT_EQ (g->params->SG_GRID_X, 2);
    EXPECT_EQ (g->params->SG_GRID_Y, 64);
    EXPECT_EQ (g->params->ID_RK, 12);
    // Written as -2147483647 - 1 because the positive literal 2147483648 does not fit in an int.
    EXPECT_EQ (g->params->ID_LV, -2147483647 - 1);

    // Long keys go through the same clamp: -5 gives 2, while 33 is in range and kept.
    g = loaded ("<SG SG_GRID_X=\"-5\" SG_GRID_Y=\"33\"/>", false);
    EXPECT_EQ (g->params->SG_GRID_X, 2);
    EXPECT_EQ (g->params->SG_GRID_Y, 33);
}

// Without an all_shapes child the generator keeps its single default shape, yet still flags the
// pairs for rebuild. With one, the shapes are replaced and pairs rebuilt: two shapes give one
// pair, whose from-shape has 2 segments even though SH0 has only 1.
TEST (GeneratorXml, ElementWithoutShapesKeepsTheMorphSetAndRebuildsPairs)
{
    ShapeGenerator g;
    g.morphSetChanged = false;
    g.loadFromXml (xml ("<SG O=\"1\"/>").get(), true);
    ASSERT_EQ (g.shapeCount(), 1);
    EXPECT_EQ (g.shapes[0]->segments[0].y1, 1.0f);
    EXPECT_TRUE (g.morphSetChanged);

    // In segment elements b and f are y values scaled by 100000 (30000 gives 0.3), and a and e are
    // x values in 64ths (32 gives 0.5). SH1 declares nos="2", so it needs both S0 and S1.
    g.loadFromXml (xml ("<SG><all_shapes HS=\"2\"><SH0><S0 b=\"30000\" f=\"30000\"/></SH0>"
                        "<SH1 nos=\"2\"><S0 e=\"32\"/><S1 a=\"32\"/></SH1></all_shapes></SG>")
                       .get(),
                   true);
    ASSERT_EQ (g.shapeCount(), 2);
    EXPECT_EQ (g.pairFrom.size(), 1u);
    EXPECT_EQ (g.pairFrom[0]->segmentCount(), 2);
}

//==================================================================================================

class EditorState : public testing::Test
{
protected:
    // A fresh generator per test, so each test starts from the default parameters and the single
    // default shape.
    ShapeGenerator g;
};

// In mode 6, writeEditorState emits its attributes in a fixed order and then the all_shapes child,
// and readEditorState restores them. Positions are written as integers rounded over 100000:
// 0.123456 becomes "12346" and reads back as 0.12346, so only five decimals survive.
TEST_F (EditorState, AttributesInTheirOrder)
{
    auto& p = *g.params;
    p.SG_MODE = 6;
    p.SG_GUI_POS_CURRENT_IN = 0.98438f;
    p.SG_GUI_POS_CURRENT_OUT = 1.0f;
    p.SG_GUI_POS_FOLLOW_OUT = 0.123456f;
    p.SG_GRID_X = 8;
    p.SG_SHAPE_MORPH_MODE = 2;
    p.METAFLOAT[0] = 0.5f;
    p.METAFLOAT[1] = 0.25f;
    p.METAINT[0] = 3;
    p.METAINT[1] = 4;
    p.METABOOL[0] = true;

    juce::XmlElement e ("PR1");
    g.writeEditorState (e, true);

    EXPECT_EQ (attributeNames (e),
               (std::vector<std::string>{"PA", "PB", "PC", "HS", "PI", "PJ", "PK", "PL", "PM", "PU",
                                         "PW0", "PW1", "PX0", "PX1", "PY0"}));
    EXPECT_EQ (e.getStringAttribute ("PA"), "98438");
    EXPECT_EQ (e.getStringAttribute ("PB"), "100000");
    EXPECT_EQ (e.getStringAttribute ("PC"), "12346");
    EXPECT_EQ (e.getStringAttribute ("HS"), "1");
    EXPECT_EQ (e.getStringAttribute ("PJ"), "8");
    EXPECT_EQ (e.getStringAttribute ("PU"), "2");
    EXPECT_EQ (e.getStringAttribute ("PW0"), "50000");
    EXPECT_EQ (e.getStringAttribute ("PX1"), "4");
    EXPECT_EQ (e.getStringAttribute ("PY0"), "1");
    ASSERT_EQ (e.getNumChildElements(), 1);
    EXPECT_EQ (e.getFirstChildElement()->getTagName(), "all_shapes");

    ShapeGenerator back;
    // The reader is set to mode 6 as well, because meta values are read only in that mode.
    back.params->SG_MODE = 6;
    back.readEditorState (&e, true);
    const auto& q = *back.params;
    EXPECT_FLOAT_EQ (q.SG_GUI_POS_CURRENT_IN, 0.98438f);
    EXPECT_EQ (q.SG_GUI_POS_CURRENT_OUT, 1.0f);
    EXPECT_FLOAT_EQ (q.SG_GUI_POS_FOLLOW_OUT, 0.12346f);
    EXPECT_EQ (q.SG_GRID_X, 8);
    EXPECT_EQ (q.SG_SHAPE_MORPH_MODE, 2);
    EXPECT_EQ (q.METAFLOAT[1], 0.25f);
    EXPECT_EQ (q.METAINT[0], 3);
    EXPECT_TRUE (q.METABOOL[0]);
}

// In mode 0 only HS is written, here "0", with no all_shapes child. Reading it back zeroes the
// positions but leaves the grid at 5, flags pairs as changed and leaves one shape.
TEST_F (EditorState, RestingGeneratorWritesOnlyHs)
{
    g.params->SG_MODE = 0;
    juce::XmlElement e ("PR4");
    g.writeEditorState (e, false);
    EXPECT_EQ (attributeNames (e), (std::vector<std::string>{"HS"}));
    EXPECT_EQ (e.getStringAttribute ("HS"), "0");
    EXPECT_EQ (e.getNumChildElements(), 0);

    ShapeGenerator back;
    back.params->SG_GUI_POS_CURRENT_IN = 0.7f;
    back.params->SG_GUI_POS_FOLLOW_OUT = 0.7f;
    back.params->SG_GRID_X = 5;
    back.morphSetChanged = false;
    back.readEditorState (&e, true);
    EXPECT_EQ (back.params->SG_GUI_POS_CURRENT_IN, 0.0f);
    EXPECT_EQ (back.params->SG_GUI_POS_FOLLOW_OUT, 0.0f);
    EXPECT_EQ (back.params->SG_GRID_X, 5);
    EXPECT_TRUE (back.morphSetChanged);
    EXPECT_EQ (back.shapeCount(), 1);
}

// A two-segment shape and a flat shape survive the write and read with their break points intact,
// and the reader rebuilds one morph pair from the two.
TEST_F (EditorState, ShapeGeneratorRoundTripsItsMorphSet)
{
    g.clearShapes();
    g.shapes.push_back (makeShape ({{0.0f, 0.25f}, {0.5f, 0.75f}, {1.0f, 0.25f}}));
    g.shapes.push_back (makeFlatShape (0.5f));
    g.rebuildMorphPairs();

    juce::XmlElement e ("PR2");
    g.writeEditorState (e, true);

    ShapeGenerator back;
    back.readEditorState (&e, true);
    ASSERT_EQ (back.shapeCount(), 2);
    EXPECT_EQ (back.shapes[0]->segmentCount(), 2);
    EXPECT_EQ (back.shapes[0]->segments[1].y0, 0.75f);
    EXPECT_EQ (back.pairFrom.size(), 1u);
}

// A missing HS counts as having shapes, so the grid link, grid sizes and morph mode take their
// absent values (1, 16, 16, 1) instead of keeping 5, 6 and 0. The shape itself stays, because
// there is no all_shapes child to read.
TEST_F (EditorState, MissingHsCountsAsShapes)
{
    g.params->SG_GRID_X = 5;
    g.params->SG_GRID_Y = 6;
    g.params->SG_SHAPE_MORPH_MODE = 0;
    g.clearShapes();
    g.shapes.push_back (makeFlatShape (0.4f));
    g.morphSetChanged = false;

    g.readEditorState (xml ("<PR1 PA=\"25000\"/>").get(), true);
    EXPECT_EQ (g.params->SG_GUI_POS_CURRENT_IN, 0.25f);
    EXPECT_EQ (g.params->SG_GRID_XY_LINK, 1);
    EXPECT_EQ (g.params->SG_GRID_X, 16);
    EXPECT_EQ (g.params->SG_GRID_Y, 16);
    EXPECT_EQ (g.params->SG_SHAPE_MORPH_MODE, 1);
    ASSERT_EQ (g.shapeCount(), 1);
    EXPECT_EQ (g.shapes[0]->segments[0].y0, 0.4f);
    EXPECT_FALSE (g.morphSetChanged); // no "all_shapes": pairs stay as they were

    // has_shape is the long-key counterpart of HS, and the grid value 99 clamps to 64.
    g.readEditorState (
        xml ("<PR1 has_shape=\"1\" SG_GRID_X=\"99\" SG_GUI_POS_CURRENT_IN=\"0.75\"/>").get(),
        false);
    EXPECT_EQ (g.params->SG_GRID_X, 64);
    EXPECT_EQ (g.params->SG_GUI_POS_CURRENT_IN, 0.75f);

    g.readEditorState (nullptr, true); // nothing happens
    EXPECT_EQ (g.params->SG_GUI_POS_CURRENT_IN, 0.75f);
}

// Meta values are written and read only in mode 6. In mode 1 no PX0 or PW0 is written, and PX0 is
// ignored on read, so METAINT[0] keeps 9.
TEST_F (EditorState, MetaValuesBelongToModeSix)
{
    g.params->SG_MODE = 1;
    g.params->METAINT[0] = 9;
    g.params->METAFLOAT[0] = 0.5f;
    juce::XmlElement e ("PR3");
    g.writeEditorState (e, false);
    EXPECT_FALSE (e.hasAttribute ("PX0"));
    EXPECT_FALSE (e.hasAttribute ("PW0"));

    g.readEditorState (xml ("<PR3 HS=\"0\" PX0=\"5\"/>").get(), true);
    EXPECT_EQ (g.params->METAINT[0], 9);

    // Mode 6 leaves zero and -1 out, and they read back as such.
    g.params->SG_MODE = 6;
    g.params->METAINT[0] = -1;
    g.params->METAINT[1] = -1;
    g.params->METAFLOAT[0] = 0.0f;
    juce::XmlElement quiet ("PR3");
    g.writeEditorState (quiet, false);
    EXPECT_EQ (attributeNames (quiet), (std::vector<std::string>{"HS"}));
    g.params->METAINT[0] = 2;
    g.readEditorState (&quiet, true);
    EXPECT_EQ (g.params->METAINT[0], -1);
    EXPECT_EQ (g.params->METAFLOAT[0], 0.0f);
}

// One rounding case: a position and the PA text it should be written as.
struct RoundingCase
{
    float value;
    const char* written; // null: left out
};

class PositionRounding : public testing::TestWithParam<RoundingCase>
{
};

// PA holds value × 100000 rounded to an integer: 0.000004 gives "0", 0.123456 gives 12345.6 and
// then "12346", and 1e30 saturates at 2147483647. Only an exact 0 is left out.
TEST_P (PositionRounding, RoundsToTheNearestStep)
{
    ShapeGenerator g;
    g.params->SG_GUI_POS_CURRENT_IN = GetParam().value;
    juce::XmlElement e ("PR1");
    g.writeEditorState (e, false);
    if (GetParam().written == nullptr)
        EXPECT_FALSE (e.hasAttribute ("PA"));
    else
        EXPECT_EQ (e.getStringAttribute ("PA"), GetParam().written);
}

// Test names come from the index, because the float values would not make valid names.
INSTANTIATE_TEST_SUITE_P (
    Values, PositionRounding,
    testing::Values (RoundingCase{0.0f, nullptr}, RoundingCase{0.000004f, "0"},
                     RoundingCase{0.00001f, "1"}, RoundingCase{0.123456f, "12346"},
                     RoundingCase{0.98438f, "98438"}, RoundingCase{1.0f, "100000"},
                     RoundingCase{1e30f, "2147483647"}),
    [] (const auto& info) { return "case" + std::to_string (info.index); });
} // namespace shape_generator_xml_test
