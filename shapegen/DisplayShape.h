#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Shape;
class EditShape;

/** The drawing copy of one curve segment: its six values, then the editor's marks. Built from a
    `Shape`, the flags and drawing values are 0; built from an `EditShape`, they carry the edit
    segment's state for the curve canvas. Plain data. */
struct DisplaySegment
{
    float x0 = 0.0f;
    float y0 = 0.0f;
    float a = 0.5f;
    float b = 0.5f;
    float x1 = 1.0f;
    float y1 = 1.0f;

    uint8_t valid = 0;
    uint8_t editorFlag = 0;
    uint8_t startSelected = 0;
    uint8_t handleSelected = 0;
    uint8_t endSelected = 0;

    float startGlow = 0.0f;
    float handleGlow = 0.0f;
    float endGlow = 0.0f;
    float controlX = 0.0f; ///< absolute control point, x0 + a * (x1 - x0)
    float controlY = 0.0f; ///< absolute control point, y0 + b * (y1 - y0)
    float startMark = 0.0f;
    float endMark = 0.0f;
};

/** Copies every field of src into dst and returns dst. */
DisplaySegment& copyDisplaySegment (DisplaySegment& dst, const DisplaySegment& src) noexcept;

/** The drawing copy of a shape, read by a render thread: its segments, the link flag, start phase,
    speed and the three band words (a band shape's final gain, raw gain and peak). Owned by one
    view; built on the message thread under the view's hand-shake, copied by the render thread. */
class DisplayShape
{
public:
    /** Empty: no segments, link 0, ST 0, SP 1, band words 0. */
    DisplayShape() = default;

    /** Full copy of every segment and of the header. Allocates. */
    DisplayShape (const DisplayShape& source);
    DisplayShape& operator= (const DisplayShape&) = delete;

    /** Replaces target's segments by the six values of every segment of source (flags and drawing
        values 0) and copies ST, SP and the band words; target's link flag stays. */
    static void buildFromShape (const Shape& source, DisplayShape& target);

    /** Replaces target's segments by the edit segments with their state (validity, editor flag,
        selection, glows, absolute control point, marks) and copies LI, ST and SP. */
    static void buildFromEditShape (const EditShape& source, DisplayShape& target);

    /** Frees every segment. */
    void release() noexcept;

    int segmentCount() const noexcept { return static_cast<int> (segments.size()); }

    std::vector<DisplaySegment> segments;
    uint8_t LI = 0;
    float ST = 0.0f;
    float SP = 1.0f;
    std::array<float, 3> bandData{0.0f, 0.0f, 0.0f};
};
