#pragma once

/** The fragment programs of the main view, one per custom shader, for
    `juce::OpenGLGraphicsContextCustomShader`: no version line, `pixelPos` (pixels, origin top-left,
    y down) is declared by JUCE in front of each text. Every text except `fill` declares an
    `iResolution` (vec2) uniform. */
namespace MainViewShaders
{
extern const char* const disc;
extern const char* const star;
extern const char* const grid;
extern const char* const curveSegment;
extern const char* const curvePencil;
extern const char* const roundedBox;
extern const char* const fill;
extern const char* const lcd;
extern const char* const grain;
extern const char* const screw;
extern const char* const background;
extern const char* const knobScale;
extern const char* const knobCap;
extern const char* const knobShadow;
extern const char* const buttonGlow;
extern const char* const button;
extern const char* const knobBody;
extern const char* const knobGlow;
extern const char* const knobNeedle;
extern const char* const superform;
extern const char* const superformGradient;
extern const char* const plaqueFrame;
extern const char* const horizontalLine;
extern const char* const verticalLine;
extern const char* const glowPoint;
extern const char* const vignette;

/** The largest tick count of the knob scale and orb count of the knob glow that style values in
    0..1 can ask for; the shaders never loop further. */
constexpr int maxScaleTicks = 100;
constexpr int maxGlowParticles = 152;
} // namespace MainViewShaders
