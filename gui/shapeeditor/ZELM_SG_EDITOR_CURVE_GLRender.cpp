// The curve canvas's OpenGL frame: its programs and the passes that draw the grid, guides, the
// block selection, the shape, its points and the edit sparkles. Everything here runs on the
// canvas's render thread with its context current; the message thread's fields are read once at
// the start of the frame.

#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"

#include "gui/resources/CurveCanvasShaders.h"
#include "gui/shapeeditor/CurveCanvasSetters.h"

#include <algorithm>
#include <cmath>
#include <thread>

using namespace CurveCanvasUniforms;

namespace
{
using Shader = juce::OpenGLGraphicsContextCustomShader;

// Single-precision pi, used below for quarter-turn arrow angles (pi / 2).
constexpr float pi = 3.14159265f;

// Depends only on the area's position, not its size: (10, 20) gives 30 * 30 + 20 * 20 = 1300.
// render compares this value with the last one to detect a move.
int signatureOf (juce::Rectangle<int> area) noexcept
{
    // Wrapping 32-bit arithmetic: only a change of the value matters.
    const uint32_t x = (uint32_t)area.getX(), y = (uint32_t)area.getY();
    return (int)((x + y) * (x + y) + y * y);
}

float clamp01 (float v) noexcept
{
    return std::clamp (v, 0.0f, 1.0f);
}

juce::Colour withAlpha (juce::Colour c, float v) noexcept
{
    return c.withAlpha ((juce::uint8)juce::roundToInt (255.0f * clamp01 (v)));
}

/** Fills r of g with shader, its uniforms set by setUniforms when the program is activated. The
    callback holds a reference only (no allocation) and is removed after the fill. */
template <typename SetUniforms>
void fillWith (Shader& shader, juce::LowLevelGraphicsContext& g, juce::Rectangle<int> r,
               const SetUniforms& setUniforms)
{
    using namespace juce::gl;
    // An empty rectangle returns before the callback is installed or any GL state changes.
    if (r.isEmpty())
        return;
    // The lambda captures setUniforms by reference, which is valid only during this call. Clearing
    // onShaderActivated after fillRect keeps a later activation from calling into a destroyed
    // object.
    shader.onShaderActivated = [&setUniforms] (juce::OpenGLShaderProgram& program)
    {
        ProgramUniformSink sink (program);
        setUniforms (sink);
    };
    // Alpha blending is enabled again for each fill, so each pass composites over the ones drawn
    // before it.
    glEnable (GL_BLEND);
    glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    shader.fillRect (g, r);
    shader.onShaderActivated = nullptr;
}

/** The edges of a rectangle F as four bars: left, right, top, bottom. */
std::array<juce::Rectangle<int>, 4> frameBars (juce::Rectangle<int> F) noexcept
{
    // Each bar is 3 px thick and overlaps its edge by one pixel. F = (100, 50, 40, 30) gives w =
    // 38 and h = 28: a left bar at x 99, y 51, 3 x 28; a right bar at x 138; and top and bottom
    // bars 42 wide at y 48 and y 79.
    const int w = std::max (F.getWidth() - 2, 0), h = std::max (F.getHeight() - 2, 0);
    return {juce::Rectangle<int> (F.getX() - 1, F.getY() + 1, 3, h),
            juce::Rectangle<int> (F.getX() + w, F.getY() + 1, 3, h),
            juce::Rectangle<int> (F.getX() - 1, F.getY() - 2, w + 4, 3),
            juce::Rectangle<int> (F.getX() - 1, F.getY() + 1 + h, w + 4, 3)};
}

// The two column positions may come in either order; the result spans the full height of area.
juce::Rectangle<int> columns (juce::Rectangle<int> area, int from, int to) noexcept
{
    return juce::Rectangle<int>::leftTopRightBottom (std::min (from, to), area.getY(),
                                                     std::max (from, to), area.getBottom());
}

juce::Rectangle<int> centred (float cx, float cy, int w, int h) noexcept
{
    return {(int)cx - w / 2, (int)cy - h / 2, w, h};
}
} // namespace

//==================================================================================================
// Programs

void ZELM_SG_EDITOR_CURVE_GL::initialise()
{
    namespace S = CurveCanvasShaders;
    // sources[i] becomes shaders[i], and drawFrame finds a program by using a ShaderSlot as the
    // index, so this order decides which program each slot names.
    const std::array<const char*, shaderCount> sources = {
        S::grid,      S::tiltedLine,   S::verticalLine, S::arrow,      S::cross,
        S::segment,   S::segmentPhase, S::roundedBox,   S::rainbow,    S::fill,
        S::pointGlow, S::sparkle,      S::ring,         S::startMarker};
    for (size_t i = 0; i < shaders.size(); ++i)
        shaders[i] = std::make_unique<Shader> (sources[i]);
}

void ZELM_SG_EDITOR_CURVE_GL::shutdown()
{
    // Destroys the programs in reverse order of creation; the null entries left behind make
    // render's ready check skip drawing.
    for (auto it = shaders.rbegin(); it != shaders.rend(); ++it)
        it->reset();
}

// Full size up to 40 sparkles, then 1% smaller for each extra one, with a floor of 0.4: 60 gives
// 0.8, and 100 or more gives 0.4.
float ZELM_SG_EDITOR_CURVE_GL::sparkleScale (int count) noexcept
{
    if (count <= 40)
        return 1.0f;
    return std::clamp (1.0f - 0.01f * (float)(count - 40), 0.4f, 1.0f);
}

//==================================================================================================
// Frame

/** Every canvas field a frame reads, as it was at the frame's start. */
struct ZELM_SG_EDITOR_CURVE_GL::FrameValues
{
    int width = 0, height = 0;
    // Taken from selectedGlowCount, which the previous frame's sparkle pass wrote, so sparkle size
    // follows how many sparkles the last frame drew.
    int glowCount = 0;
    // These fields have no defaults; takeFrameValues assigns each one, so a FrameValues is only
    // meaningful once that function has filled it.
    float plotWidthFraction, plotHeightFraction, plotWidth, plotHeight, cursorX, cursorY,
        livePositionX, livePositionY, selectionStart, selectionEnd, selectedPointHoverAlpha,
        bandGlow, leftEdgeGlow, rightEdgeGlow, blockFrom, blockTo, blockMoveGlow,
        moveIndividuallyAlpha, selectModeAlpha, pointsAlpha, livePhase, gridColourMix,
        cursorYReadoutAlpha, cursorXReadoutAlpha, bendAmount, bendVisual, liveLevel, outsideAlpha,
        toolHelpAlpha, rangeFlashAlpha, rangeFlashFrom, rangeFlashTo, cursorHoverAlpha,
        bottomHandleGlow, topHandleGlow, rectSelectAlpha, rectX0, rectY0, rectX1, rectY1,
        gradientTop, gradientBottom;
    int generatorMode, gridX, gridY, toolMode, xHoldState;
    bool selectMode, noteSnapMode, snapToGrid, builtInColours, livePhaseValid, draggingStart,
        linkEnds;
    juce::Colour accentColour, backgroundColour, gridColour, gridColourAlt, levelBarColour,
        curveColour, curveColourSelect, lineColour;
    std::array<float, repeatMarkCount> repeatMarkAlpha, repeatMarkLo, repeatMarkHi;
    std::array<float, 4> cornerGlow;
};

ZELM_SG_EDITOR_CURVE_GL::FrameValues ZELM_SG_EDITOR_CURVE_GL::takeFrameValues() const
{
    // render calls this after beginFrame succeeds and before endFrame, so the copied values form
    // one snapshot that drawFrame can read without holding the canvas.
    FrameValues f;
    f.width = getWidth();
    f.height = getHeight();
    f.glowCount = selectedGlowCount;
    f.plotWidthFraction = plotWidthFraction;
    f.plotHeightFraction = plotHeightFraction;
    f.plotWidth = plotWidth;
    f.plotHeight = plotHeight;
    f.cursorX = cursorX;
    f.cursorY = cursorY;
    f.livePositionX = livePositionX;
    f.livePositionY = livePositionY;
    f.selectionStart = selectionStart;
    f.selectionEnd = selectionEnd;
    f.selectedPointHoverAlpha = selectedPointHoverAlpha;
    f.bandGlow = bandGlow;
    f.leftEdgeGlow = leftEdgeGlow;
    f.rightEdgeGlow = rightEdgeGlow;
    f.blockFrom = blockFrom;
    f.blockTo = blockTo;
    f.blockMoveGlow = blockMoveGlow;
    f.moveIndividuallyAlpha = moveIndividuallyAlpha;
    f.selectModeAlpha = selectModeAlpha;
    f.pointsAlpha = pointsAlpha;
    f.livePhase = livePhase;
    f.gridColourMix = gridColourMix;
    f.cursorYReadoutAlpha = cursorYReadoutAlpha;
    f.cursorXReadoutAlpha = cursorXReadoutAlpha;
    f.bendAmount = bendAmount;
    f.bendVisual = bendVisual;
    f.liveLevel = liveLevel;
    f.outsideAlpha = outsideAlpha;
    f.toolHelpAlpha = toolHelpAlpha;
    f.rangeFlashAlpha = rangeFlashAlpha;
    f.rangeFlashFrom = rangeFlashFrom;
    f.rangeFlashTo = rangeFlashTo;
    f.cursorHoverAlpha = cursorHoverAlpha;
    f.bottomHandleGlow = bottomHandleGlow;
    f.topHandleGlow = topHandleGlow;
    f.rectSelectAlpha = rectSelectAlpha;
    f.rectX0 = rectX0;
    f.rectY0 = rectY0;
    f.rectX1 = rectX1;
    f.rectY1 = rectY1;
    f.gradientTop = gradientTop;
    f.gradientBottom = gradientBottom;
    f.generatorMode = generatorMode;
    f.gridX = gridX;
    f.gridY = gridY;
    f.toolMode = toolMode;
    f.xHoldState = xHoldState;
    f.selectMode = selectMode;
    f.noteSnapMode = noteSnapMode;
    f.snapToGrid = snapToGrid;
    f.builtInColours = builtInColours;
    f.livePhaseValid = livePhaseValid;
    f.draggingStart = draggingStart;
    f.linkEnds = linkEnds;
    f.accentColour = accentColour;
    f.backgroundColour = backgroundColour;
    f.gridColour = gridColour;
    f.gridColourAlt = gridColourAlt;
    f.levelBarColour = levelBarColour;
    f.curveColour = curveColour;
    f.curveColourSelect = curveColourSelect;
    f.lineColour = lineColour;
    f.repeatMarkAlpha = repeatMarkAlpha;
    f.repeatMarkLo = repeatMarkLo;
    f.repeatMarkHi = repeatMarkHi;
    f.cornerGlow = cornerGlow;
    return f;
}

void ZELM_SG_EDITOR_CURVE_GL::render()
{
    using namespace juce::gl;
    // The first clear is opaque black, and that is what stays on screen when the cover is full or
    // generator mode 4 is active.
    glClearColor (0.0f, 0.0f, 0.0f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (coverAlpha >= 1.0f || generatorMode == 4)
        return;

    // A moved display area restarts the skip count. With skipFrames at 7, the check below returns
    // on eight frames (7 down to 0), and drawing resumes at -1.
    const int signature = signatureOf (displayArea);
    if (signature != renderedSignature)
    {
        skipFrames = 7;
        renderedSignature = signature;
    }
    // Cleared again to transparent, so skipped and abandoned frames show nothing rather than
    // black.
    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (skipFrames >= 0)
    {
        --skipFrames;
        return;
    }

    // A tick holds the canvas for a few hundred microseconds; a frame waits a few milliseconds at
    // most and draws the cleared frame otherwise. The tick never waits for a frame to start.
    bool begun = false;
    // Each failed beginFrame sleeps 1 ms, including the eighth, so a frame gives up after about 8
    // ms and keeps the transparent clear.
    for (int attempt = 0; attempt < 8 && ! begun; ++attempt)
    {
        begun = beginFrame();
        if (! begun)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    if (! begun)
        return;
    // Counts each frame that obtained the canvas, including one whose drawFrame is then skipped.
    ++framesDrawn;
    // The frame holds the canvas only while it takes its values and its copy of the shape; it
    // draws from them with the canvas free for the next tick.
    const auto values = takeFrameValues();
    // frameShape is reused from frame to frame, and drawFrame rewrites its segment coordinates in
    // place, so it must be refilled from the canvas before each draw.
    copyDisplayShape (frameShape);
    endFrame();

    // Requires all programs to exist, which is false before initialise and after shutdown.
    const bool ready =
        std::all_of (shaders.begin(), shaders.end(), [] (const auto& s) { return s != nullptr; });
    if (ready && juce::OpenGLContext::getCurrentContext() == &openGLContext &&
        openGLContext.isActive())
        drawFrame (values);

    // Leaves no array or element buffer bound, however the frame ended after the copy.
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, 0);
}

void ZELM_SG_EDITOR_CURVE_GL::drawFrame (const FrameValues& f)
{
    // The graphics context is sized in physical pixels, so clip, Wi and Hi below are too: a canvas
    // 400 px wide at scale 2 gives 800.
    const float scale = (float)openGLContext.getRenderingScale();
    auto context =
        juce::createOpenGLGraphicsContext (openGLContext, juce::roundToInt ((float)f.width * scale),
                                           juce::roundToInt ((float)f.height * scale));
    // Without a graphics context nothing is drawn, and the cleared frame stays.
    if (context == nullptr)
        return;
    auto& g = *context;
    const auto clip = g.getClipBounds();
    const int Wi = clip.getWidth(), Hi = clip.getHeight();
    if (Wi < 1 || Hi < 1)
        return;
    const float W = (float)Wi, H = (float)Hi;
    const Frame frame{W, H};

    // Values of the frame start.
    const float pwf = f.plotWidthFraction, phf = f.plotHeightFraction;
    const float pw = f.plotWidth, ph = f.plotHeight;
    const float fw = W * pwf, fh = H * phf;
    // P is the plot rectangle, centred in the clip and sized by the plot fractions: W = 800 with
    // plotWidthFraction 0.9 gives fw = 720 and a left edge at clip.getX() + 400 - 360.
    const juce::Rectangle<int> P (juce::roundToInt ((float)clip.getX() + W / 2.0f - fw / 2.0f),
                                  juce::roundToInt ((float)clip.getY() + H / 2.0f - fh / 2.0f),
                                  juce::roundToInt (fw), juce::roundToInt (fh));
    // X and Y map normalised shape coordinates into frame fractions. With plotWidthFraction 0.9
    // and plotWidth 100, sx = 0.89 and ox = 0.065, so X (0) = 0.065 and X (1) = 0.955.
    const float sx = pwf - 1.0f / pw, ox = (1.0f - sx) / 2.0f + 1.0f / pw;
    const float sy = phf - 0.5f / ph, oy = (1.0f - sy) / 2.0f - 0.5f / ph;
    const auto X = [=] (float x) { return sx * x + ox; };
    const auto Y = [=] (float y) { return sy * y + oy; };
    const juce::Point<float> C (X (f.cursorX), Y (f.cursorY));
    const juce::Point<float> L (X (f.livePositionX), Y (f.livePositionY));
    const float a = std::min (f.selectionStart, f.selectionEnd);
    const float b = std::max (f.selectionStart, f.selectionEnd);
    // partial is false only when the selection covers exactly 0 to 1, and the centre handles are
    // drawn only when it is true.
    const bool partial = ! (a == 0.0f && b == 1.0f);
    // The centre handles' size follows the range's width whichever way round its ends are stored.
    const float halfW = std::min (0.05f, std::abs (f.selectionEnd - f.selectionStart)) / 2.0f;
    // k grows as the selection narrows below 0.05: a width of 0.01 gives halfW 0.005 and k = 10,
    // wider ranges give k = 2, and an empty range gives 0, which turns off the handle arrows.
    const float k = halfW > 0.0f ? 0.05f / halfW : 0.0f;
    const bool inSelectMode = f.selectMode;
    // Select mode passes a different phase constant to the rainbow tints, 3.05 instead of 2.5.
    const float phase = inSelectMode ? 3.05f : 2.5f;
    const float q = f.selectedPointHoverAlpha;
    // While q is positive, each edge glow is reduced by q and clamped: glow 0.8 with q 0.3 becomes
    // 0.5.
    const auto faded = [q] (float glow) { return q > 0.0f ? clamp01 (glow - q) : glow; };
    const float bandGlowNow = faded (f.bandGlow);
    const float leftGlow = faded (f.leftEdgeGlow);
    const float rightGlow = faded (f.rightEdgeGlow);
    // A block of zero width gets no move highlight.
    const float moveGlow = f.blockFrom == f.blockTo ? 0.0f : f.blockMoveGlow;
    const float mia = f.moveIndividuallyAlpha;
    const float selAlpha = f.selectModeAlpha;
    const float ptsAlpha = f.pointsAlpha;
    const auto accent = f.accentColour;
    const auto white = juce::Colours::white;
    const float phaseX = X (clamp01 (f.livePhase));
    // Stores the mapped phase in livePhaseX; the same value drives the mode-1 phase line, the
    // segment time and the sparkle time below.
    livePhaseX = phaseX;
    const int mode = f.generatorMode;

    const auto shader = [this] (ShaderSlot slot) -> Shader& { return *shaders[(size_t)slot]; };
    // A horizontal band Hi / 256 px either side of row r, limited to the canvas: Hi = 1024 gives 4
    // px each way.
    const auto rowBand = [&] (float r)
    {
        const int top = std::max (0, (int)r - (Hi >> 8)),
                  bottom = std::min (Hi, (int)r + (Hi >> 8));
        return juce::Rectangle<int>::leftTopRightBottom (clip.getX(), top, clip.getRight(), bottom);
    };
    // The same kind of band around column c; plotRows limits it to the plot's rows instead of the
    // whole clip.
    const auto columnBand = [&] (float c, bool plotRows)
    {
        const int left = std::max (0, (int)c - (Wi >> 8)),
                  right = std::min (Wi, (int)c + (Wi >> 8));
        const int top = plotRows ? P.getY() : clip.getY();
        const int bottom = plotRows ? P.getBottom() : clip.getBottom();
        return juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom);
    };
    const auto plotColumns = [&] (float from, float to)
    {
        // Converts fractions of P's width into pixel columns, truncating each end.
        return columns (P, P.getX() + (int)((float)P.getWidth() * from),
                        P.getX() + (int)((float)P.getWidth() * to));
    };
    // Fills each listed rectangle with one colour and alpha.
    const auto fillAt =
        [&] (juce::Colour c, float alpha, std::initializer_list<juce::Rectangle<int>> rs)
    {
        const Fill v{alpha, c};
        const auto set = [&v] (UniformSink& s) { fillAtAlphaSetter (s, v); };
        for (const auto& r : rs)
            fillWith (shader (fillSlot), g, r, set);
    };
    const auto rainbowOver = [&] (float alpha, juce::Rectangle<int> r)
    {
        Rainbow v;
        v.W = W;
        v.H = H;
        v.alpha = alpha;
        v.colour = white;
        v.phase = phase;
        fillWith (shader (rainbowSlot), g, r, [&v] (UniformSink& s) { rainbowSetter (s, v); });
    };

    // 1. Grid.
    if (! (f.noteSnapMode && ! f.snapToGrid))
    {
        Grid v;
        v.area = P;
        v.gx = (float)f.gridX;
        v.gy = (float)f.gridY;
        v.pixelSize = scale;
        v.back = f.builtInColours ? juce::Colours::black : f.backgroundColour;
        v.line = f.builtInColours
                     ? juce::Colour (0xff555555)
                           .interpolatedWith (juce::Colour (0xff808080), f.gridColourMix)
                     : f.gridColour.interpolatedWith (f.gridColourAlt, f.gridColourMix);
        // Tool modes 1 to 3 without grid snapping use the alternative grid colour and set hreduce
        // to 10.
        if (f.toolMode >= 1 && f.toolMode <= 3 && ! f.snapToGrid)
        {
            v.line = f.gridColourAlt;
            v.hreduce = 10.0f;
        }
        fillWith (shader (gridSlot), g, P, [&v] (UniformSink& s) { gridSetter (s, v); });
    }
    // Modes 4 and above draw only the grid; render has already stopped mode 4 before reaching this
    // point.
    if (mode >= 4)
        return;

    // 2. Select-mode cursor guides.
    if (inSelectMode)
    {
        const float yAlpha = f.cursorYReadoutAlpha, xAlpha = f.cursorXReadoutAlpha;
        const float bend = f.bendAmount;
        // theta turns bend into a line angle scaled by the canvas's aspect: bend 0.2 with H / W =
        // 0.5 gives atan (0.05), about 0.05 rad.
        const float theta = std::atan (0.5f * bend * H / W);
        if (yAlpha > 0.0f)
        {
            Line v;
            v.W = W;
            v.H = H;
            v.x = C.x;
            v.y = C.y;
            v.alpha = yAlpha;
            v.angle = theta;
            v.colour = accent;
            // A nearly flat line fits in a thin row band at the cursor's flipped height; a tilted
            // one needs the whole clip.
            const auto r = std::abs (theta) < 0.001f ? rowBand ((1.0f - C.y) * H) : clip;
            fillWith (shader (tiltedLineSlot), g, r,
                      [&v] (UniformSink& s) { angledLineSetter (s, v); });
        }
        if (xAlpha > 0.0f)
        {
            Line v;
            v.W = W;
            v.H = H;
            v.x = C.x;
            v.y = C.y;
            v.alpha = xAlpha;
            v.colour = accent;
            fillWith (shader (verticalLineSlot), g, columnBand (C.x * W, false),
                      [&v] (UniformSink& s) { guide2Setter (s, v); });
        }
        if (f.xHoldState != 0)
        {
            const int side = Hi / 6;
            // The cursor pixel, with y flipped because pixel rows run downward; the arrow square
            // is Hi / 6 on each side around it.
            const float cx = (float)(int)(W * C.x), cy = (float)(int)((1.0f - C.y) * H);
            const juce::Rectangle<int> S ((int)cx - side / 2, (int)cy - side / 2, side, side);
            Notch v;
            v.W = W;
            v.H = H;
            v.x = C.x;
            v.y = C.y;
            if (yAlpha > 0.0f)
            {
                v.colour = withAlpha (accent, yAlpha);
                v.angle = std::atan (0.5f * (f.bendVisual + bend) * H / W);
                // Each arrow's reduce grows from 4.2 to 5.4 with the other guide's alpha.
                v.reduce = 1.2f * xAlpha + 4.2f;
                fillWith (shader (arrowSlot), g, S, [&v] (UniformSink& s) { notchSetter (s, v); });
                if (bend != 0.0f)
                {
                    // The spread arrow brightens with bend: |bend| = 0.1 gives 0.5, and any value
                    // from 0.2 up gives 1. It is drawn at right angles to the tilted guide, in a
                    // square twice the size.
                    const float spread = clamp01 (5.0f * std::abs (bend));
                    Notch w = v;
                    w.colour = withAlpha (white, spread);
                    w.angle = theta + pi / 2.0f;
                    w.reduce = 1.0f;
                    w.spread = spread;
                    const int big = Hi / 3;
                    fillWith (shader (arrowSlot), g,
                              juce::Rectangle<int> ((int)cx - big / 2, (int)cy - big / 2, big, big),
                              [&w] (UniformSink& s) { spreadNotchSetter (s, w); });
                }
            }
            if (xAlpha > 0.0f)
            {
                v.colour = withAlpha (accent, xAlpha);
                v.angle = pi / 2.0f;
                v.reduce = 1.2f * yAlpha + 4.2f;
                fillWith (shader (arrowSlot), g, S, [&v] (UniformSink& s) { notchSetter (s, v); });
            }
        }
    }

    // 3. Live position.
    if (mode == 0)
    {
        Line v;
        v.W = W;
        v.H = H;
        v.x = L.x;
        v.y = L.y;
        v.colour = accent;
        fillWith (shader (tiltedLineSlot), g, rowBand ((1.0f - L.y) * H),
                  [&v] (UniformSink& s) { horizontalLineSetter (s, v); });
        fillWith (shader (tiltedLineSlot), g, columnBand (L.x * W, false),
                  [&v] (UniformSink& s) { verticalAngledLineSetter (s, v); });
    }
    else if (mode == 1 && f.livePhaseValid)
    {
        Line v;
        v.W = W;
        v.H = H;
        v.x = phaseX;
        v.y = 0.5f;
        v.colour = accent;
        fillWith (shader (verticalLineSlot), g, columnBand (phaseX * W, true),
                  [&v] (UniformSink& s) { guideAtColourAlphaSetter (s, v); });
    }

    // The frame's copy of the shape (taken at the frame start): x on whole pixel columns.
    auto& segs = frameShape.segments;
    for (auto& s : segs)
    {
        // Snapping happens before the X mapping in pass 13: W = 800 and x0 = 0.3004 give floor
        // (240.32) / 800 = 0.3.
        s.x0 = std::floor (W * s.x0) / W;
        s.x1 = std::floor (W * s.x1) / W;
    }

    // 4. Start-phase marker.
    const float st = frameShape.ST;
    // Shown whenever select mode is on; otherwise only for a non-empty shape with a non-zero
    // start.
    if ((! segs.empty() && st != 0.0f) || inSelectMode)
    {
        Marker v;
        v.W = W;
        v.H = H;
        // A negative start wraps into 0..1 and turns the marker blue: -0.25 is drawn at 0.75.
        const float stp = st < 0.0f ? st + 1.0f : st;
        v.blue = st < 0.0f ? 1.0f : 0.0f;
        v.position = X (stp);
        v.glow = f.draggingStart ? 1.0f : 1.5f;
        v.alpha = inSelectMode ? selAlpha : 0.15f;
        const int c = (int)(W * X (stp));
        // The band reaches Wi / 256 px left of the marker column and Wi / 32 px right of it,
        // limited to the canvas.
        const int left = std::clamp (c - (Wi >> 8), 0, Wi),
                  right = std::clamp (c + (Wi >> 5), 0, Wi);
        const int top = std::min ((int)(0.005f * (float)P.getWidth()), P.getBottom());
        fillWith (shader (startMarkerSlot), g,
                  juce::Rectangle<int>::leftTopRightBottom (left, top, right, P.getBottom()),
                  [&v] (UniformSink& s) { markerSetter (s, v); });
    }

    // 5. Live level bar.
    if (f.livePhaseValid)
    {
        Box v;
        v.W = W;
        v.H = H;
        // A box 0.032 H wide at the right edge, whose top follows liveLevel inside P: level 0.5
        // puts the top at P.y + 0.5025 P.h, with a height of 0.4965 P.h. The fill covers the whole
        // clip, and the box goes to the shader as uniforms.
        v.x = 0.996f * W - 0.032f * H;
        v.y = (float)P.getY() + (1.0f - f.liveLevel + 0.0025f) * (float)P.getHeight();
        v.w = 0.032f * H;
        v.h = (float)P.getY() + 0.999f * (float)P.getHeight() - v.y;
        v.alpha = 0.2f + 0.18f * f.outsideAlpha;
        v.colour = f.levelBarColour;
        fillWith (shader (roundedBoxSlot), g, clip,
                  [&v] (UniformSink& s) { roundedBoxSetter (s, v); });
    }

    // 6. Repeat marks.
    for (int i = 0; i < repeatMarkCount; ++i)
    {
        const float alpha = f.repeatMarkAlpha[(size_t)i];
        if (alpha > 0.0f)
            fillAt (white, 0.22f * alpha * (1.0f - mia),
                    {plotColumns (f.repeatMarkLo[(size_t)i], f.repeatMarkHi[(size_t)i])});
    }

    // 7. Tool-help tint.
    if (f.toolHelpAlpha > 0.0f)
        rainbowOver (0.19f * f.toolHelpAlpha, a == 0.0f && b == 0.0f ? P : plotColumns (a, b));

    // 8. Range flash.
    if (f.rangeFlashAlpha > 0.0f)
    {
        const float flash = f.rangeFlashAlpha;
        const auto F = plotColumns (f.rangeFlashFrom, f.rangeFlashTo);
        // The flash tint fades with moveIndividuallyAlpha, but its outline does not.
        rainbowOver (0.22f * flash * (1.0f - mia), F);
        // The outline is added only when the flash covers at least one pixel column.
        if (F.getWidth() > 0)
        {
            const auto bars = frameBars (F);
            fillAt (white, 0.6f * flash, {bars[0], bars[1], bars[2], bars[3]});
        }
    }

    // 9. Hover guide.
    if (f.cursorHoverAlpha > 0.0f)
    {
        Line v;
        v.W = W;
        v.H = H;
        v.x = C.x;
        v.y = C.y;
        v.alpha = f.cursorHoverAlpha;
        v.colour = accent;
        fillWith (shader (verticalLineSlot), g, columnBand (C.x * W, true),
                  [&v] (UniformSink& s) { guide15Setter (s, v); });
    }

    // 10. Block move highlight.
    if (moveGlow > 0.0f)
        rainbowOver (0.22f * moveGlow * (1.0f - mia), plotColumns (f.blockFrom, f.blockTo));

    // 11. Block selection.
    if (inSelectMode && a != b)
    {
        const auto F = plotColumns (a, b);
        rainbowOver (0.22f * selAlpha * (1.0f - mia), F);
        if (F.getWidth() > 0)
        {
            const auto bars = frameBars (F);
            const auto EL = bars[0], ER = bars[1];
            // Outline alpha runs from 0.2 with no band glow to 0.6 at full glow.
            fillAt (white, 0.4f * bandGlowNow + 0.2f, {bars[0], bars[1], bars[2], bars[3]});

            const int fh2 = F.getHeight();
            // Tick sizes are fractions of the block height, with a 1 px minimum: height 600 gives
            // e1 = 6, e2 = 4, e3 = 30 and e4 = 40.
            const int e1 = std::max (fh2 / 100, 1), e2 = std::max (fh2 / 150, 1);
            const int e3 = std::max (fh2 / 20, 1), e4 = std::max (fh2 / 15, 1);
            // off shifts a tick right by up to e4 as its glow falls: t = 1 gives 0, t = 0.5 gives
            // 30 of e4 = 40, and t = 0 gives the full 40.
            const auto off = [e4] (float t) { return (int)((1.0f - t * t) * (float)e4); };
            const int topRow = F.getY() + e3 / 3;
            const int bottomRow = F.getY() + F.getHeight() - e3 / 3 - e3;
            // Lights an edge bar and puts an arrow at angle pi / 2 on it at mid-height, Hi / 6
            // wide and Hi / 23 tall.
            const auto edgeArrow = [&] (juce::Rectangle<int> E, float glow)
            {
                fillAt (white, glow, {E});
                Notch v;
                v.W = W;
                v.H = H;
                v.x = ((float)E.getX() + 1.5f) / W;
                v.y = 0.5f;
                v.colour = withAlpha (white, glow);
                v.angle = pi / 2.0f;
                v.reduce = 1.2f * glow + 4.2f;
                const int w6 = Hi / 6, h23 = Hi / 23;
                fillWith (shader (arrowSlot), g,
                          juce::Rectangle<int> ((int)((float)E.getX() + 1.5f) - w6 / 2,
                                                (int)(H / 2.0f) - h23 / 2, w6, h23),
                          [&v] (UniformSink& s) { notchSetter (s, v); });
            };
            // The left handle appears only when the range does not start at 0, and the right one
            // only when it does not end at 1.
            if (a > 0.0f)
            {
                // Corner glows 2 and 0 light the left top and bottom ticks, and 3 and 1 the right
                // ones; each tick takes 70% corner glow plus 30% edge glow, capped at 1.
                const float tA = std::min (1.0f, 0.7f * f.cornerGlow[2] + 0.3f * leftGlow);
                if (tA > 0.0f)
                {
                    // Three ticks spaced e2 + e1 apart, stepping left: F.x = 200, e1 = 6, e2 = 4
                    // and tA = 1 give x = 186, 176 and 166.
                    const int x = F.getX() + off (tA) - 2 * e2 - e1;
                    fillAt (white, tA,
                            {{x, topRow, e1, e3},
                             {x - (e2 + e1), topRow, e1, e3},
                             {x - 2 * (e2 + e1), topRow, e1, e3}});
                }
                const float tB = std::min (1.0f, 0.7f * f.cornerGlow[0] + 0.3f * leftGlow);
                if (tB > 0.0f)
                {
                    const int x = F.getX() + off (tB) - 2 * e2 - e1;
                    // A vertical tick plus a foot e3 / 2 long that ends at the tick's left side.
                    fillAt (white, tB,
                            {{x, bottomRow, e1, e3}, {x - e3 / 2, bottomRow, e3 / 2, e1}});
                }
                if (leftGlow > 0.0f)
                    edgeArrow (EL, leftGlow);
            }
            if (b < 1.0f)
            {
                const int R = F.getX() + F.getWidth() - 1;
                const float tA = std::min (1.0f, 0.7f * f.cornerGlow[3] + 0.3f * rightGlow);
                if (tA > 0.0f)
                {
                    // Mirrors the left ticks from the last column R, stepping right instead of
                    // left.
                    const int x = R + off (tA) - 7 * e2 - e1;
                    fillAt (white, tA,
                            {{x, topRow, e1, e3},
                             {x + (e2 + e1), topRow, e1, e3},
                             {x + 2 * (e2 + e1), topRow, e1, e3}});
                }
                const float tB = std::min (1.0f, 0.7f * f.cornerGlow[1] + 0.3f * rightGlow);
                if (tB > 0.0f)
                {
                    const int x = R + off (tB) - 7 * e2 - e1;
                    fillAt (white, tB, {{x, bottomRow, e1, e3}, {x + e1, bottomRow, e3 / 2, e1}});
                }
                if (rightGlow > 0.0f)
                    edgeArrow (ER, rightGlow);
            }
        }

        if (partial)
        {
            // The centre handles sit on the selection's middle column, 8.5% and 91.5% of the way
            // down the plot.
            const float xC = (float)F.getX() + (float)F.getWidth() / 2.0f;
            const float yT = (float)P.getY() + 0.085f * (float)P.getHeight();
            const float yB = (float)P.getY() + 0.915f * (float)P.getHeight();
            const float gB = f.bottomHandleGlow;
            // The bottom-handle glow enlarges its box and arrow in even steps: gB = 1 adds 4 px of
            // width and 6 px of height, and gB = 0.4 adds 0 and 2.
            const int gw = 2 * (int)(2.0f * gB), gh = 2 * (int)(3.0f * gB);
            const auto handleArrow = [&] (float y, float u)
            {
                Notch v;
                v.W = W;
                v.H = H;
                v.x = xC / W;
                v.y = y / H;
                v.colour = withAlpha (white, 0.7f * u);
                v.reduce = 2.4f * k;
                v.distance = (0.54f * u + 0.9f) / k;
                fillWith (
                    shader (arrowSlot), g,
                    centred (xC, y, std::max (0, 11 * Hi / 60 + gw), std::max (0, Hi / 23 + gh)),
                    [&v] (UniformSink& s) { verticalNotchFlippedSetter (s, v); });
            };
            // Resting alpha is 0.2, and full hover removes it: topHandleGlow 0.5 with q = 0 gives
            // 0.7, while q = 1 gives 0 whatever the glow.
            const float tC = std::min (1.0f, (1.0f - q) * f.topHandleGlow + 0.2f - 0.2f * q);
            if (tC > 0.0f)
            {
                Cross v;
                v.W = W;
                v.H = H;
                v.u = xC / W;
                v.v = yT / H;
                v.colour = withAlpha (white, tC);
                // The cross length follows halfW, so a narrow selection gets a small cross.
                v.length = (0.22f * tC + 1.0f) * halfW;
                v.thickness = 0.1f;
                fillWith (shader (crossSlot), g, centred (xC, yT, Hi / 6, Hi / 6),
                          [&v] (UniformSink& s) { crossSetter (s, v); });
            }
            const float u = (1.0f - q) * f.topHandleGlow;
            if (u > 0.0f && k > 0.0f)
                handleArrow (yT, u);
            // The bottom box follows the same rule as the cross, but uses the bottom-handle glow.
            const float tD = std::min (1.0f, (1.0f - q) * gB + 0.2f - 0.2f * q);
            if (tD > 0.0f)
                fillAt (white, tD,
                        {centred (xC, yB, std::max (0, Hi / 23 + gw), std::max (0, Hi / 17 + gh))});
            const float u2 = (1.0f - q) * gB;
            if (u2 > 0.0f && k > 0.0f)
                handleArrow (yB, u2);
        }
    }

    // 12. Rectangle selection.
    if (mia * f.rectSelectAlpha > 0.0f)
    {
        const float x0 = X (f.rectX0) * W, y0 = Y (f.rectY0) * H;
        const float x1 = X (f.rectX1) * W, y1 = Y (f.rectY1) * H;
        rainbowOver (0.22f * mia * f.rectSelectAlpha,
                     juce::Rectangle<int> ((int)x0, (int)y0, (int)(x1 - x0), (int)(y1 - y0)));
    }

    // 13. The shape.
    const int n = (int)segs.size();
    {
        Segment v;
        v.W = W;
        v.H = H;
        // The fill blends from curveColour to curveColourSelect as select mode fades in.
        const auto under = f.curveColour.interpolatedWith (f.curveColourSelect, selAlpha);
        v.fill[0] = under.getFloatRed();
        v.fill[1] = under.getFloatGreen();
        v.fill[2] = under.getFloatBlue();
        v.fill[3] = under.getFloatAlpha();
        v.line[0] = f.lineColour.getFloatRed();
        v.line[1] = f.lineColour.getFloatGreen();
        v.line[2] = f.lineColour.getFloatBlue();
        // The line is opaque when ptsAlpha is 0 and takes lineColour's own alpha when ptsAlpha is
        // 1: line alpha 0.4 with ptsAlpha 0.5 gives 0.7.
        v.lineAlpha = 1.0f - ptsAlpha * (1.0f - f.lineColour.getFloatAlpha());
        v.gradient1 = f.gradientTop;
        v.gradient2 = f.gradientBottom;
        v.gradientMult = 1.0f / H;
        v.gradientAdd = 0.0f;
        // Mode 0 uses the phase program, timed by the live x, and with built-in colours it uses a
        // fixed 0.9 to 0.5 gradient. Other modes are timed by phaseX, and their cage fades out
        // with select mode.
        const bool phaseFill = mode == 0;
        if (phaseFill)
        {
            v.time = L.x;
            v.cage = ptsAlpha;
            if (f.builtInColours)
            {
                v.gradient1 = 0.9f;
                v.gradient2 = 0.5f;
            }
        }
        else
        {
            v.time = phaseX;
            v.cage = (1.0f - selAlpha) * ptsAlpha;
        }
        const auto set = [&v, phaseFill] (UniformSink& s)
        {
            if (phaseFill)
                segmentPlayFillSetter (s, v);
            else
                segmentSetter (s, v);
        };
        auto& program = shader (phaseFill ? segmentPhaseSlot : segmentSlot);
        int prevR = -1;
        // 1.5 px of plot height as a fraction: a P 300 px tall gives 0.005.
        const float minRise = 1.5f / (float)P.getHeight();
        // Maps each segment into frame fractions in place, so the points and sparkles passes below
        // read the mapped coordinates.
        for (auto& s : segs)
        {
            s.x0 = X (s.x0);
            s.x1 = X (s.x1);
            s.y0 = Y (s.y0);
            s.y1 = Y (s.y1);
            const int xL = (int)std::floor (W * s.x0);
            int xR = (int)std::floor (W * s.x1);
            v.P1[0] = clamp01 ((float)xL / W);
            v.P1[1] = clamp01 (s.y0);
            v.PC[0] = clamp01 (s.a);
            v.PC[1] = clamp01 (s.b);
            v.P2[0] = clamp01 ((float)xR / W);
            v.P2[1] = clamp01 (s.y1);
            // A segment that fits in one pixel column is dropped if it rises no more than minRise;
            // otherwise it is widened by 2 px and drawn as a vertical step.
            if (v.P1[0] == v.P2[0])
            {
                if (std::abs (v.P2[1] - v.P1[1]) <= minRise)
                    continue;
                xR += 2;
            }
            // Each strip starts no more than 2 px left of the previous strip's right column; the
            // first strip, with prevR = -1, starts at xL.
            if (xR - xL > 0)
                fillWith (program, g,
                          juce::Rectangle<int> (std::max (xL, prevR - 2), P.getY(), xR - xL,
                                                std::max (P.getHeight(), 0)),
                          set);
            prevR = xR;
        }
    }

    // 14. Frames.
    {
        // Frame bars are as thick as the whole part of the rendering scale: scale 1.5 gives 1 px
        // and scale 2 gives 2.
        const int t = (int)scale;
        const juce::Colour grey (0xff555555);
        const auto bar = [] (int x, int y, int w, int h)
        { return juce::Rectangle<int> (x, y, std::max (w, 0), std::max (h, 0)); };
        fillAt (grey, 1.0f,
                {bar (P.getX(), P.getY(), t, P.getHeight()),
                 bar (P.getX() + 1 + P.getWidth(), P.getY(), t, P.getHeight()),
                 bar (P.getX(), P.getY() - 1, P.getWidth(), t),
                 bar (P.getX(), P.getY() - 1 + P.getHeight(), P.getWidth(), t)});
        const Fill v{1.0f, grey};
        const auto set = [&v] (UniformSink& s) { fillAtColourAlphaSetter (s, v); };
        // A 1 px grey line down the clip's left edge and along its bottom row.
        fillWith (shader (fillSlot), g, {clip.getX(), clip.getY(), 1, clip.getHeight()}, set);
        fillWith (shader (fillSlot), g, {clip.getX(), clip.getHeight() - 1, clip.getWidth(), 1},
                  set);
    }

    // 15. Points.
    if (ptsAlpha > 0.0f)
    {
        // Plain points have radius Hi / 80 and glowing ones H / 34: Hi = 680 gives 8 and 20 px.
        const int s1 = Hi / 80;
        const float s2 = H / 34.0f;
        Point v;
        v.W = W;
        v.H = H;
        const auto set = [&v] (UniformSink& s) { pointSetter (s, v); };
        const auto point = [&] (float x, float y, float glow, float alpha)
        {
            int r = s1;
            v.sel = 0.0f;
            if (glow > 0.0f)
            {
                v.sel = 0.45f * q + glow;
                r = (int)s2;
            }
            v.x = clamp01 (x);
            v.y = clamp01 (1.0f - y);
            v.alpha = alpha;
            fillWith (
                shader (pointGlowSlot), g,
                {(int)std::floor (W * x) - r, (int)std::floor (H * (1.0f - y)) - r, 2 * r, 2 * r},
                set);
        };
        for (int i = 0; i < n; ++i)
        {
            const auto& s = segs[(size_t)i];
            // Start points dim to half in select mode and gain back brightness from their own
            // glow: ptsAlpha 1, selAlpha 1 and startGlow 0.4 give 0.7.
            point (s.x0, s.y0, s.startGlow,
                   ptsAlpha * (1.0f - 0.5f * selAlpha + 0.5f * s.startGlow));
            // With linkEnds on, an extra plain point sits 0.00864 to the left of the first point,
            // at the same height.
            if (i == 0 && f.linkEnds)
            {
                const float lx = s.x0 - 0.00864f;
                v.sel = 0.0f;
                v.x = clamp01 (lx);
                v.y = clamp01 (1.0f - s.y0);
                v.alpha = ptsAlpha;
                fillWith (shader (pointGlowSlot), g,
                          {(int)std::floor (W * lx) - s1, (int)std::floor (H * (1.0f - s.y0)) - s1,
                           2 * s1, 2 * s1},
                          set);
            }
            // Each segment adds its start point; only the last one also adds its end point.
            if (i == n - 1)
                point (s.x1, s.y1, s.endGlow, ptsAlpha);
        }
    }

    // 16. Curve handles.
    const float ringAlpha = (1.0f - selAlpha) * ptsAlpha;
    if (ringAlpha > 0.0f)
    {
        // Handle rings have radius Hi / 32, and only segments with a non-zero valid flag get one.
        const int r = Hi >> 5;
        Point v;
        v.W = W;
        v.H = H;
        v.alpha = ringAlpha;
        const auto set = [&v] (UniformSink& s) { pointSetter (s, v); };
        for (const auto& s : segs)
        {
            if (s.valid == 0)
                continue;
            v.sel = std::clamp (s.handleGlow + 0.4f, 0.0f, 3.0f);
            // controlX and controlY were not mapped in pass 13, so they go through X and Y here,
            // and y is then flipped.
            const float hx = X (s.controlX), hy = 1.0f - Y (s.controlY);
            v.x = clamp01 (hx);
            v.y = clamp01 (hy);
            fillWith (
                shader (ringSlot), g,
                {(int)std::floor (W * hx) + 1 - r, (int)std::floor (H * hy) + 1 - r, 2 * r, 2 * r},
                set);
        }
    }

    // 17. Edit sparkles.
    {
        const float glowScale = sparkleScale (f.glowCount);
        int count = 0;
        Point v;
        v.W = W;
        v.H = H;
        const auto set = [&v] (UniformSink& s) { flickerPointSetter (s, v); };
        for (int i = 0; i < n; ++i)
        {
            const auto& s = segs[(size_t)i];
            // A random value is drawn for each segment, whether or not it is skipped, so the
            // generator advances by n each frame.
            const float time = renderRandom.nextFloat() + phaseX;
            if (! (s.startMark > 0.0f || s.endMark > 0.0f))
                continue;
            v.time = time;
            v.sel = 0.0f;
            v.x = clamp01 (s.x0);
            v.y = clamp01 (1.0f - s.y0);
            // Squaring the mark makes sparkles fade faster near the end: a mark of 0.5 draws at
            // 0.25 times glowScale.
            v.alpha = s.startMark * s.startMark * glowScale;
            // Each sparkle is filled over the whole clip, with its position passed as uniforms.
            fillWith (shader (sparkleSlot), g, clip, set);
            // count tallies start sparkles only; the last segment's end sparkle is not counted.
            ++count;
            if (i == n - 1)
            {
                v.x = clamp01 (s.x1);
                v.y = clamp01 (1.0f - s.y1);
                v.alpha = s.endMark * s.endMark * glowScale;
                fillWith (shader (sparkleSlot), g, clip, set);
            }
        }
        // The next frame's takeFrameValues reads this back as glowCount, which sets that frame's
        // sparkleScale.
        selectedGlowCount = count;
    }
}
