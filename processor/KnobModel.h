#pragma once

#include <array>
#include <cstdint>
#include <memory>

class Shape;

/** The value record behind a knob of the editor panels. A knob widget draws `value` with its
    needle and `liveValue` with its arcs, edits `value` by dragging and restores `defaultValue`
    on a double-click; `style` picks the arc (0 unipolar from the start of the scale, 1 bipolar
    from the top, anything else none). The other fields belong to the panels that own the record;
    the constructor gives them their resting values. Message thread. */
class KnobModel
{
public:
    KnobModel();
    ~KnobModel();

    KnobModel (const KnobModel&) = delete;
    KnobModel& operator= (const KnobModel&) = delete;

    /** The id kept in the fourth word of the header block. */
    int32_t getId() const noexcept { return header[3]; }
    void setId (int32_t id) noexcept { header[3] = id; }

    /** The three ARGB colours kept at the start of the colour block. */
    uint32_t getColour (int index) const noexcept;
    void setColour (int index, uint32_t argb) noexcept;

    /** Takes the shape the record carries (null drops it); the record frees it. */
    void setShape (std::unique_ptr<Shape> newShape) noexcept;
    Shape* getShape() const noexcept { return shape.get(); }

    std::array<int32_t, 68> header{};
    float value = 0.0f;     // 0..1, the needle
    float liveValue = 0.0f; // 0..1, the arcs; set together with the value by the panels
    int32_t style = 0;      // 0 unipolar arc, 1 bipolar arc, other values no arc
    int32_t flags = 0;
    float defaultValue = 0.0f; // restored by a double-click
    std::array<int32_t, 8> ids;
    std::array<int32_t, 3> moreIds;
    std::array<uint32_t, 14> colourBlock{};
    int32_t moreFlags = 0;
    std::array<float, 6> ranges{{0.1f, 1.0f, 0.1f, 1.0f, 0.5f, 100.0f}};
    uint8_t flagByte = 0;

private:
    struct ShapeDeleter
    {
        /** Frees the segments, then the shape. */
        void operator() (Shape* s) const noexcept;
    };

    std::unique_ptr<Shape, ShapeDeleter> shape;
};
