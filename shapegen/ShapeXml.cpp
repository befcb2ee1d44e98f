/*
 * Writes shapes as XML elements, reads them back, and supplies the attribute readers this needs.
 * Writing runs writeShape, then writeShapeElement, then writeShapeSegment for each segment. x is
 * scaled by 64, while y values and curve parameters are scaled by 100000 and floored. Reading runs
 * readShape, then readShapeSegment, which reverses the scales and clamps through readScaled.
 * readIntAttribute and readRealAttribute parse the attribute text themselves so oversized numbers
 * cannot overflow. findChildInOrder lets readShape find children written in index order in a
 * single walk.
 */
#include "shapegen/ShapeXml.h"

#include "shapegen/ShapeGenerator.h"

#include <cmath>
#include <string>

namespace
{
// Products in single precision, floored in double, as stored files have them.
double scaled (float v)
{
    // Flooring rather than rounding means a value read back can sit up to 0.00001 below the one
    // written.
    return std::floor (static_cast<double> (v * 100000.0f));
}

float readScaled (const juce::XmlElement& e, const char* name, double absent, double scale)
{
    // Scaling is done in double and clamping after narrowing, so an infinite attribute ends as 0
    // or 1 and a NaN one as 0.5, never outside 0..1.
    return clampShapeValue (static_cast<float> (readRealAttribute (e, name, absent) * scale));
}

float finiteOr (double v, float absent)
{
    return std::isfinite (v) ? static_cast<float> (v) : absent;
}
} // namespace

int32_t readIntAttribute (const juce::XmlElement& element, const juce::String& name,
                          int32_t absent) noexcept
{
    const auto* text = element.hasAttribute (name) ? &element.getStringAttribute (name) : nullptr;
    if (text == nullptr)
        return absent;

    auto s = text->getCharPointer().findEndOfWhitespace();
    // Only a leading minus is honoured; a plus sign is not a digit, so the loop stops at once and
    // the result is 0.
    const bool negative = *s == '-';
    if (negative)
        ++s;

    uint32_t v = 0;
    for (;;)
    {
        const auto c = s.getAndAdvance();
        if (c < '0' || c > '9')
            break;
        // Unsigned arithmetic wraps modulo 2^32 on long digit runs instead of overflowing.
        v = v * 10u + static_cast<uint32_t> (c - '0');
    }
    // Negating in unsigned keeps the lowest value exact: "-2147483648" gives v = 2147483648, and
    // 0u - v is again 2147483648, which casts to INT32_MIN.
    if (negative)
        v = 0u - v;
    return static_cast<int32_t> (v);
}

double readRealAttribute (const juce::XmlElement& element, const juce::String& name, double absent)
{
    if (! element.hasAttribute (name))
        return absent;

    // Any exponent of five or more significant digits lies beyond every double; shorten it to
    // 9999 so the parser's int exponent cannot overflow. Digit runs elsewhere stay as they are.
    std::string text = element.getStringAttribute (name).toStdString();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != 'e' && text[i] != 'E')
            continue;
        size_t start = i + 1;
        if (start < text.size() && (text[start] == '+' || text[start] == '-'))
            ++start;
        size_t first = start;
        while (first < text.size() && text[first] == '0')
            ++first;
        size_t end = first;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        // Leading zeros are skipped before counting, so "1e00005" is left alone while "1e12345"
        // becomes "1e9999"; replacing from start keeps any sign.
        if (end - first > 4)
            text.replace (start, end - start, "9999");
    }
    return juce::String::fromUTF8 (text.c_str()).getDoubleValue();
}

const juce::XmlElement* findChildInOrder (const juce::XmlElement& parent, const juce::String& name,
                                          const juce::XmlElement*& cursor) noexcept
{
    if (cursor != nullptr && cursor->hasTagName (name))
    {
        const auto* hit = cursor;
        cursor = cursor->getNextElement();
        return hit;
    }
    // A miss leaves the cursor where it was, so one out-of-order child costs a full search without
    // spoiling later in-order hits.
    return parent.getChildByName (name);
}

bool writeShapeSegment (juce::XmlElement& parent, const Shape& shape, int segmentIndex,
                        const juce::String& name)
{
    if (segmentIndex < 0 || segmentIndex >= shape.segmentCount())
        return false;

    const auto& s = shape.segments[static_cast<size_t> (segmentIndex)];
    auto* e = parent.createNewChildElement (name);
    // x positions are scaled by 64 and not floored, unlike the y values.
    e->setAttribute ("a", static_cast<double> (s.x0 * 64.0f));
    e->setAttribute ("b", scaled (s.y0));
    // Neutral curve parameters are left out; readShapeSegment's absent value 50000 x 0.00001
    // restores 0.5.
    if (s.a != 0.5f)
        e->setAttribute ("c", scaled (s.a));
    if (s.b != 0.5f)
        e->setAttribute ("d", scaled (s.b));
    e->setAttribute ("e", static_cast<double> (s.x1 * 64.0f));
    e->setAttribute ("f", scaled (s.y1));
    return true;
}

bool writeShapeElement (juce::XmlElement& parent, const Shape& shape, const juce::String& name)
{
    if (shape.isEmpty())
        return false;

    auto e = std::make_unique<juce::XmlElement> (name);
    e->setAttribute ("nos", shape.segmentCount());
    e->setAttribute ("ST", static_cast<double> (shape.ST));
    e->setAttribute ("SP", static_cast<double> (shape.SP));
    e->setAttribute ("LI", shape.LI ? 1.0 : 0.0);
    for (int i = 0; i < shape.segmentCount(); ++i)
        writeShapeSegment (*e, shape, i, "S" + juce::String (i));

    parent.addChildElement (e.release());
    return true;
}

bool writeShape (const ShapeGenerator& generator, juce::XmlElement& parent, int shapeIndex,
                 const juce::String& name)
{
    if (shapeIndex < 0 || shapeIndex >= generator.shapeCount())
        return false;
    return writeShapeElement (parent, *generator.shapes[static_cast<size_t> (shapeIndex)], name);
}

ShapeSegment readShapeSegment (const juce::XmlElement& element) noexcept
{
    constexpr double xScale = 1.0 / 64.0;
    constexpr double yScale = 0.00001;

    ShapeSegment s;
    s.x0 = readScaled (element, "a", 0.0, xScale);
    s.y0 = readScaled (element, "b", 0.0, yScale);
    s.a = readScaled (element, "c", 50000.0, yScale);
    s.b = readScaled (element, "d", 50000.0, yScale);
    s.x1 = readScaled (element, "e", 64.0, xScale);
    s.y1 = readScaled (element, "f", 100000.0, yScale);
    return s;
}

std::unique_ptr<Shape> readShape (const juce::XmlElement* element)
{
    if (element == nullptr)
        return nullptr;

    // A missing "nos" counts as one segment; a negative count passes both checks, skips the loop
    // and yields a shape with no segments.
    const int count = readIntAttribute (*element, "nos", 1);

    // More segments than children means a child is missing.
    if (count > maxShapeSegments || count > element->getNumChildElements())
        return nullptr;

    auto shape = std::make_unique<Shape>();
    // finiteOr runs after parsing, so "inf" or "nan" in ST or SP falls back to the same default as
    // a missing attribute.
    shape->ST = finiteOr (readRealAttribute (*element, "ST", 0.0), 0.0f);
    shape->SP = finiteOr (readRealAttribute (*element, "SP", 1.0), 1.0f);
    shape->LI = element->getBoolAttribute ("LI", false);

    if (count > 0)
        shape->segments.reserve (static_cast<size_t> (count));

    const juce::XmlElement* cursor = element->getFirstChildElement();
    for (int i = 0; i < count; ++i)
    {
        // Children are found by name, not position, so reordered or extra children still read; the
        // first missing name discards the whole shape.
        const auto* child = findChildInOrder (*element, "S" + juce::String (i), cursor);
        if (child == nullptr)
            return nullptr;
        shape->segments.push_back (readShapeSegment (*child));
    }
    return shape;
}
