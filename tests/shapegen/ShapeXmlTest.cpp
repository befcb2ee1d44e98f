/*
 * Tests ShapeXml: writing a Shape or a single segment as an element and reading it back, clamping
 * bad attribute values, the nos segment count, and the generator's reading and writing of the
 * all_shapes morph set. In a segment element the x values (a, e) are stored in 64ths, and the y
 * values (b, f) and controls (c, d) are scaled by 100000, all written as real text ending in ".0".
 * Controls at 0.5 are left out.
 */
#include "ShapeTestHelpers.h"

#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeXml.h"

#include <gtest/gtest.h>

namespace shape_xml_test
{
namespace
{
// Single line with no XML header, so the exact text can be compared.
juce::String text (const juce::XmlElement& e)
{
    return e.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// Returns null when parsing fails, so tests assert non-null before dereferencing.
std::unique_ptr<juce::XmlElement> xml (const char* s)
{
    return juce::parseXML (juce::String (s));
}
} // namespace

// A straight 0 to 1 line writes one S0 without c and d, because its controls are 0.5, while the
// shape's ST, SP and LI are always written. Reading it back restores the controls to 0.5.
TEST (ShapeXml, NeutralRisingLineWritesTheShortForm)
{
    juce::XmlElement parent ("P");
    ASSERT_TRUE (writeShapeElement (parent, *makeShape ({{0.0f, 0.0f}, {1.0f, 1.0f}}), "Shape"));
    EXPECT_EQ (text (*parent.getFirstChildElement()),
               "<Shape nos=\"1\" ST=\"0.0\" SP=\"1.0\" LI=\"0.0\">"
               "<S0 a=\"0.0\" b=\"0.0\" e=\"64.0\" f=\"100000.0\"/></Shape>");

    const auto back = readShape (parent.getFirstChildElement());
    ASSERT_NE (back, nullptr);
    ASSERT_EQ (back->segmentCount(), 1);
    const auto& s = back->segments[0];
    EXPECT_EQ (s.x0, 0.0f);
    EXPECT_EQ (s.y0, 0.0f);
    EXPECT_EQ (s.a, 0.5f);
    EXPECT_EQ (s.b, 0.5f);
    EXPECT_EQ (s.x1, 1.0f);
    EXPECT_EQ (s.y1, 1.0f);
}

struct SegmentTextCase
{
    ShapeSegment segment;
    const char* attribute;
    const char* written; // null: attribute left out
    float readBack;
};

class SegmentText : public testing::TestWithParam<SegmentTextCase>
{
};

TEST_P (SegmentText, WritesAndReadsBack)
{
    const auto& c = GetParam();
    Shape shape;
    shape.segments.push_back (c.segment);
    juce::XmlElement parent ("P");
    ASSERT_TRUE (writeShapeSegment (parent, shape, 0, "S0"));
    const auto* e = parent.getChildByName ("S0");
    ASSERT_NE (e, nullptr);

    if (c.written == nullptr)
        EXPECT_FALSE (e->hasAttribute (c.attribute));
    else
        EXPECT_EQ (e->getStringAttribute (c.attribute), c.written);

    const auto back = readShapeSegment (*e);
    const float fields[] = {back.x0, back.y0, back.a, back.b, back.x1, back.y1};
    // The attribute letter indexes the fields in segment order, a to f being x0, y0, a, b, x1 and
    // y1.
    EXPECT_EQ (fields[c.attribute[0] - 'a'], c.readBack);
}

// y = 0.123456 gives 12345.6, which is written as "12345.0", so scaled values are cut rather than
// rounded and read back as 0.12345.
INSTANTIATE_TEST_SUITE_P (
    Fields, SegmentText,
    testing::Values (SegmentTextCase{{0.25f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}, "a", "16.0", 0.25f},
                     SegmentTextCase{{0.0f, 0.7f, 0.5f, 0.5f, 1.0f, 1.0f}, "b", "70000.0", 0.7f},
                     SegmentTextCase{
                         {0.0f, 0.123456f, 0.5f, 0.5f, 1.0f, 1.0f}, "b", "12345.0", 0.12345f},
                     SegmentTextCase{{0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}, "c", nullptr, 0.5f},
                     SegmentTextCase{{0.0f, 0.0f, 0.3f, 0.5f, 1.0f, 1.0f}, "c", "30000.0", 0.3f},
                     SegmentTextCase{{0.0f, 0.0f, 0.5f, 0.9f, 1.0f, 1.0f}, "d", "90000.0", 0.9f},
                     SegmentTextCase{{0.0f, 0.0f, 0.5f, 0.5f, 0.75f, 1.0f}, "e", "48.0", 0.75f}),
    [] (const auto& info)
    { return std::string (info.param.attribute) + std::to_string (info.index); });

struct ClampCase
{
    const char* element;
    ShapeSegment expected;
};

const char* const clampCaseNames[] = {"absent", "outOfRange", "unreadable"};

class SegmentClamp : public testing::TestWithParam<ClampCase>
{
};

// Absent attributes give 0, 0, 0.5, 0.5, 1, 1, and out-of-range numbers clamp into 0..1 (e="640"
// is 10, so 1; d="-5" gives 0). NaN or unreadable text gives that field's absent value,
// overflowing text clamps like infinity, and e="32" gives 0.5.
TEST_P (SegmentClamp, OutsideValuesLandInRange)
{
    const auto e = xml (GetParam().element);
    ASSERT_NE (e, nullptr);
    const auto s = readShapeSegment (*e);
    const auto& x = GetParam().expected;
    EXPECT_EQ (s.x0, x.x0);
    EXPECT_EQ (s.y0, x.y0);
    EXPECT_EQ (s.a, x.a);
    EXPECT_EQ (s.b, x.b);
    EXPECT_EQ (s.x1, x.x1);
    EXPECT_EQ (s.y1, x.y1);
}

INSTANTIATE_TEST_SUITE_P (
    Values, SegmentClamp,
    testing::Values (
        ClampCase{"<S0/>", {0.0f, 0.0f, 0.5f, 0.5f, 1.0f, 1.0f}},
        ClampCase{"<S0 a=\"-64\" b=\"200000\" c=\"nan\" d=\"-5\" e=\"640\" f=\"inf\"/>",
                  {0.0f, 1.0f, 0.5f, 0.0f, 1.0f, 1.0f}},
        ClampCase{"<S0 a=\"junk\" b=\"1e400\" c=\"-nan\" d=\"99999\" e=\"32\" f=\"-inf\"/>",
                  {0.0f, 1.0f, 0.5f, 0.99999f, 0.5f, 0.0f}}),
    [] (const auto& info) { return std::string (clampCaseNames[info.index]); });

// Without nos a shape has one segment. Every Sk for k < nos must be present, in any order, or
// readShape returns null, as it does for a null element. nos="0" gives an empty shape that still
// carries ST, SP and LI.
TEST (ShapeXml, SegmentCountDefaultsToOneAndNeedsEveryChild)
{
    const auto one =
        readShape (xml ("<Shape><S0 a=\"0\" b=\"50000\" e=\"64\" f=\"50000\"/></Shape>").get());
    ASSERT_NE (one, nullptr);
    EXPECT_EQ (one->segmentCount(), 1);

    EXPECT_EQ (readShape (xml ("<Shape><S1/></Shape>").get()), nullptr);
    EXPECT_EQ (readShape (xml ("<Shape nos=\"3\"><S0/><S2/><S1/></Shape>").get())->segmentCount(),
               3);
    EXPECT_EQ (readShape (xml ("<Shape nos=\"3\"><S0/><S1/></Shape>").get()), nullptr);
    EXPECT_EQ (readShape (nullptr), nullptr);

    const auto none = readShape (xml ("<Shape nos=\"0\" ST=\"0.25\" SP=\"2\" LI=\"1.0\"/>").get());
    ASSERT_NE (none, nullptr);
    EXPECT_TRUE (none->isEmpty());
    EXPECT_EQ (none->ST, 0.25f);
    EXPECT_EQ (none->SP, 2.0f);
    EXPECT_TRUE (none->LI);
}

// shape_size takes precedence over HS as the count, so only SH0 and SH1 are read. HS="0" empties
// the set, and an empty set has no pairs.
TEST (ShapeXml, MorphSetCountPrefersShapeSize)
{
    ShapeGenerator g;
    const auto e = xml (
        "<all_shapes shape_size=\"2\" HS=\"5\"><SH0><S0/></SH0><SH1><S0/></SH1><SH2><S0/></SH2>"
        "<SH3><S0/></SH3><SH4><S0/></SH4></all_shapes>");
    EXPECT_TRUE (g.readAllShapes (e.get()));
    EXPECT_EQ (g.shapeCount(), 2);

    EXPECT_TRUE (
        g.readAllShapes (xml ("<all_shapes HS=\"0\"><SH0><S0/></SH0></all_shapes>").get()));
    EXPECT_EQ (g.shapeCount(), 0);

    g.rebuildMorphPairs();
    EXPECT_TRUE (g.pairFrom.empty());
}

// readAllShapes returns false for null, leaving the shapes alone, or for a missing or broken SHk.
// Reading stops at a missing shape and keeps those before it, while a broken shape is skipped and
// later ones move up, so no entry is null.
TEST (ShapeXml, MissingOrBrokenShapesReadAsFalse)
{
    ShapeGenerator g;
    EXPECT_FALSE (g.readAllShapes (nullptr));
    EXPECT_EQ (g.shapeCount(), 1); // untouched

    EXPECT_FALSE (g.readAllShapes (
        xml ("<all_shapes HS=\"3\"><SH0><S0/></SH0><SH2><S0/></SH2></all_shapes>").get()));
    EXPECT_EQ (g.shapeCount(), 1); // stops at the missing SH1

    // A broken SH1 leaves no gap: SH2 closes up behind it.
    EXPECT_FALSE (
        g.readAllShapes (xml ("<all_shapes HS=\"3\"><SH0><S0/></SH0><SH1 nos=\"2\"><S0/></SH1>"
                              "<SH2><S0/></SH2></all_shapes>")
                             .get()));
    EXPECT_EQ (g.shapeCount(), 2);
    for (const auto& s : g.shapes)
        EXPECT_NE (s, nullptr);
}

// writeAllShapes records the full count in HS but skips shapes without segments, so a reader finds
// SH1 missing, keeps only SH0 and returns false.
TEST (ShapeXml, ShapesWithoutSegmentsAreLeftOutOfTheMorphSet)
{
    ShapeGenerator g;
    g.clearShapes();
    g.shapes.push_back (makeFlatShape (0.25f));
    g.shapes.push_back (std::make_unique<Shape>());
    g.shapes.push_back (makeFlatShape (0.75f));

    juce::XmlElement parent ("PR1");
    ASSERT_TRUE (g.writeAllShapes (parent, true));
    const auto* all = parent.getChildByName ("all_shapes");
    ASSERT_NE (all, nullptr);
    EXPECT_EQ (all->getStringAttribute ("HS"), "3");
    EXPECT_NE (all->getChildByName ("SH0"), nullptr);
    EXPECT_EQ (all->getChildByName ("SH1"), nullptr);
    EXPECT_NE (all->getChildByName ("SH2"), nullptr);

    ShapeGenerator reader;
    EXPECT_FALSE (reader.readAllShapes (all));
    ASSERT_EQ (reader.shapeCount(), 1);
    EXPECT_EQ (reader.shapes[0]->segments[0].y0, 0.25f);
}

// writeShape refuses an index outside the list, including any index once the list is empty, and
// adds nothing, so only the one successful call leaves a child.
TEST (ShapeXml, WriteShapeRefusesMissingShapes)
{
    ShapeGenerator g;
    juce::XmlElement parent ("P");
    EXPECT_FALSE (writeShape (g, parent, 1, "SH1"));
    EXPECT_FALSE (writeShape (g, parent, -1, "SH1"));
    EXPECT_TRUE (writeShape (g, parent, 0, "SH0"));
    g.clearShapes();
    EXPECT_FALSE (writeShape (g, parent, 0, "SH0"));
    EXPECT_EQ (parent.getNumChildElements(), 1);
}
} // namespace shape_xml_test
