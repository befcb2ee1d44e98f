#pragma once

/** The fragment programs of the shape editor's curve canvas, one per custom shader, for
    `juce::OpenGLGraphicsContextCustomShader`: no version line, `pixelPos` (pixels of the rendering
    target, origin top-left, y down) is declared by JUCE in front of each text. Colours are
    non-premultiplied RGBA; the canvas draws them with source-alpha blending. */
namespace CurveCanvasShaders
{
extern const char* const grid;
extern const char* const tiltedLine;
extern const char* const verticalLine;
extern const char* const arrow;
extern const char* const cross;
extern const char* const segment;
extern const char* const segmentPhase;
extern const char* const roundedBox;
extern const char* const rainbow;
extern const char* const fill;
extern const char* const pointGlow;
extern const char* const sparkle;
extern const char* const ring;
extern const char* const startMarker;

/** The most polyline pieces the segment programs sample a curve with (the loop bound of their
    text); a curve asks for its length in quarter plot heights plus 20, far below this. */
constexpr int maxSegmentPieces = 256;
} // namespace CurveCanvasShaders
