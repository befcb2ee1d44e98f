#pragma once

#include "shapegen/Shape.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

class ShapeGenerator;

/** Shapes as XML elements. A segment is "S" + index with "a" = x0 x 64, "b" = floor (y0 x 100000),
    "c"/"d" = floor (a/b x 100000) only when not 0.5, "e" = x1 x 64, "f" = floor (y1 x 100000), all
    written as JUCE double attributes. A shape element holds "nos", "ST", "SP", "LI" and its
    segments. Readers clamp every coordinate and curve parameter to 0..1 (NaN to 0.5). */

/** Appends segment `segmentIndex` of `shape` to `parent` as an element named `name`; false when
    there is no such segment. */
bool writeShapeSegment (juce::XmlElement& parent, const Shape& shape, int segmentIndex,
                        const juce::String& name);

/** Appends `shape` to `parent` as an element named `name`; false, with nothing appended, when the
    shape has no segments. */
bool writeShapeElement (juce::XmlElement& parent, const Shape& shape, const juce::String& name);

/** Appends morph-set shape `shapeIndex` of `generator`; false, with nothing appended, when there is
    no such shape or it has no segments. */
bool writeShape (const ShapeGenerator& generator, juce::XmlElement& parent, int shapeIndex,
                 const juce::String& name);

/** Reads one segment element; missing attributes take a fresh segment's values. Never fails. */
ShapeSegment readShapeSegment (const juce::XmlElement& element) noexcept;

/** Reads a shape element: null for a null element, or when a counted segment child is missing or
    the count is beyond what any document of ours holds. */
std::unique_ptr<Shape> readShape (const juce::XmlElement* element);

/** Sane ceilings for counts read from documents. */
constexpr int maxShapeSegments = 65536;
constexpr int maxMorphShapes = 256;

/** Reads an attribute as JUCE's integer getter does (the leading number of the text, 0 when
    there is none), wrapping instead of overflowing on huge numbers. */
int32_t readIntAttribute (const juce::XmlElement& element, const juce::String& name,
                          int32_t absent) noexcept;

/** Reads an attribute as JUCE's real-number getter does (the leading number of the text, 0 when
    there is none; "nan" and "inf" included), without the integer overflow its parser has on
    exponents of many digits: those read as the infinity or zero they stand for. */
double readRealAttribute (const juce::XmlElement& element, const juce::String& name, double absent);

/** The child named `name`, trying `cursor` first and moving it past a hit; children written in
    order are thus found in one walk. Falls back to a search of all children. */
const juce::XmlElement* findChildInOrder (const juce::XmlElement& parent, const juce::String& name,
                                          const juce::XmlElement*& cursor) noexcept;
