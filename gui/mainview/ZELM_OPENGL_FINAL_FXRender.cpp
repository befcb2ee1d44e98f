// The main view's OpenGL frame: the shader set, the frame procedure and the passes of every box
// kind. Everything here runs on the view's render thread with its context current.

#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include "base/RadioGridCounts.h"
#include "base/StepRules.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FXFrame.h"
#include "gui/resources/MainViewShaders.h"

#include <algorithm>
#include <cmath>
#include <thread>

using namespace MainViewUniforms;
using namespace MainViewRender;

//==================================================================================================
// Shader set

std::array<std::unique_ptr<juce::OpenGLGraphicsContextCustomShader>*, 26>
ZELM_OPENGL_FINAL_FX::shaderSet()
{
    // The order of these 26 members must match the order of the sources in initialise, which pairs
    // them by index; shutdown, render and drawFrame walk the same list.
    return {&discShader,         &starShader,         &gridShader,
            &curveSegmentShader, &curvePencilShader,  &roundedBoxShader,
            &fillShader,         &lcdShader,          &grainShader,
            &screwShader,        &backgroundShader,   &knobScaleShader,
            &knobCapShader,      &knobShadowShader,   &buttonShader,
            &buttonGlowShader,   &knobBodyShader,     &knobGlowShader,
            &knobNeedleShader,   &superformShader,    &superformGradientShader,
            &plaqueFrameShader,  &verticalLineShader, &horizontalLineShader,
            &glowPointShader,    &vignetteShader};
}

void ZELM_OPENGL_FINAL_FX::initialise()
{
    namespace S = MainViewShaders;
    // Index i here compiles into the member at index i of shaderSet, so a reordering on either
    // side silently gives a member the wrong program.
    const std::array<const char*, 26> sources = {
        S::disc,         S::star,         S::grid,
        S::curveSegment, S::curvePencil,  S::roundedBox,
        S::fill,         S::lcd,          S::grain,
        S::screw,        S::background,   S::knobScale,
        S::knobCap,      S::knobShadow,   S::button,
        S::buttonGlow,   S::knobBody,     S::knobGlow,
        S::knobNeedle,   S::superform,    S::superformGradient,
        S::plaqueFrame,  S::verticalLine, S::horizontalLine,
        S::glowPoint,    S::vignette};
    auto members = shaderSet();
    for (size_t i = 0; i < members.size(); ++i)
        *members[i] = std::make_unique<CustomShader> (sources[i]);
    // Clearing the flag makes the debug build check and report compilation again on the next drawn
    // frame.
    shadersReported = false;
}

void ZELM_OPENGL_FINAL_FX::shutdown()
{
    // After this every member is null, so render returns at its null check until initialise runs
    // again.
    for (auto* member : shaderSet())
        member->reset();
}

//==================================================================================================
// Frame procedure

void ZELM_OPENGL_FINAL_FX::render()
{
    using namespace juce::gl;
    RenderFrame f;
    // Reset before any early return, so a skipped or blanked frame reports zero passes.
    framePasses = 0;
    f.bands = bandState;
    if (displaySignature != renderedSignature)
    {
        // A new signature blanks this frame and the next seven: 7 passes the check and drops to 6,
        // and so on down to 0, which gives eight black frames before blankFrames reaches -1.
        blankFrames = 7;
        renderedSignature = displaySignature;
    }

    juce::OpenGLHelpers::clear (juce::Colours::transparentBlack);
    if (panelFade >= 1.0f || blankFrames >= 0)
    {
        // A panel faded fully out, or a blanking frame, shows opaque black and draws nothing else.
        juce::OpenGLHelpers::clear (juce::Colours::black);
        if (blankFrames >= 0)
            --blankFrames;
        return;
    }

    f.scale = openGLContext.getRenderingScale();
    // A scale below 0.5, a context that is not current on this thread, or an inactive context
    // skips the frame without clearing it to black.
    if (f.scale < 0.5 || juce::OpenGLContext::getCurrentContext() != &openGLContext ||
        ! openGLContext.isActive())
        return;
    // Any null shader, before initialise or after shutdown, skips the whole frame.
    for (auto* member : shaderSet())
        if (*member == nullptr)
            return;
    // Truncates, so a scale of 1.5 gives 1 and 2.0 gives 2; only the outer plate outline uses it.
    f.intScale = (int)f.scale;

    // The message thread holds the boxes for one edit at most; a frame waits no longer than that
    // and is skipped otherwise.
    bool begun = false;
    // Up to 16 tries at beginFrame, sleeping 1 ms after each failure, so the wait is bounded at
    // roughly 16 ms.
    for (int attempt = 0; attempt < 16 && ! begun; ++attempt)
    {
        begun = beginFrame();
        if (! begun)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    if (! begun)
        return;
    // beginFrame succeeded, so endFrame must still be called to pair with it even though there is
    // nothing to draw.
    if (boxes == nullptr)
    {
        endFrame();
        return;
    }

    glClearColor (0.0f, 0.0f, 0.0f, 0.0f);
    drawFrame (f);
    framePasses = f.passes;
    // When resumeAfterEdit failed, the frame was already ended inside it and is not begun again,
    // so a second endFrame is skipped.
    if (! f.ended)
        endFrame();
}

void ZELM_OPENGL_FINAL_FX::drawFrame (RenderFrame& f)
{
    using namespace juce::gl;
    // The graphics context works in physical pixels: the component size times the rendering scale,
    // rounded.
    f.context =
        juce::createOpenGLGraphicsContext (openGLContext, juce::roundToInt (getWidth() * f.scale),
                                           juce::roundToInt (getHeight() * f.scale));
    if (f.context == nullptr)
        return;
    // W and H come from these clip bounds, so every box lays itself out in context pixels.
    f.clip = f.context->getClipBounds();
#if JUCE_DEBUG
    // A program that does not compile only leaves its own passes empty; say which, once.
    if (! shadersReported)
    {
        shadersReported = true;
        for (auto* member : shaderSet())
            if (const auto result = (*member)->checkCompilation (*f.context); result.failed())
                DBG ("Main view shader failed: " << result.getErrorMessage());
    }
#endif
    f.W = (float)f.clip.getWidth();
    f.H = (float)f.clip.getHeight();
    // Rechecked after each box, because resumeAfterEdit can let the message thread replace the
    // list mid-frame; a missing, empty or more-than-128-entry list stops drawing.
    auto listOk = [this] { return boxes != nullptr && ! boxes->empty() && boxes->size() <= 128; };
    if (f.W < 2.0f || f.H < 2.0f || ! listOk())
        return;

    juce::OpenGLHelpers::clear (juce::Colours::transparentBlack);
    glEnable (GL_BLEND);
    // Advances by a fixed step per drawn frame and wraps by subtracting 1000, so the value stays
    // between about 0 and 1000.
    animationTime += 0.05641203f;
    if (animationTime > 1000.0f)
        animationTime -= 1000.0f;

    for (size_t i = 0; i < boxes->size(); ++i)
    {
        const GuiFeedSnapshot* box = (*boxes)[i].get();
        // Curve boxes are where the message thread's edits are taken; other kinds are drawn
        // without checking the flag.
        if (box != nullptr && (box->kind == kindCurve || box->kind == kindCurveWithTrail) &&
            editingFlag.load())
        {
            // The message thread waits for the boxes: let its edit through, then go on with the
            // list as it is now. Ending the frame here instead would show a half-drawn frame.
            if (! resumeAfterEdit())
            {
                f.ended = true;
                // The frame is already ended and cannot be resumed, so the context is dropped and
                // nothing more is drawn.
                f.context.reset();
                return;
            }
            // The list may have shrunk or gone invalid during the edit. Returning here skips the
            // knob, button and spark passes and the frame counter; render still ends the frame
            // begun by resumeAfterEdit.
            if (! listOk() || i >= boxes->size())
                return;
            // Fetched again, because the pointer read before the edit may no longer belong to the
            // list.
            box = (*boxes)[i].get();
        }
        if (box != nullptr)
        {
            // Kinds without a case, including a null entry, draw nothing and the loop goes on to
            // the next box.
            switch (box->kind)
            {
            case 1:
                drawBackgroundPanel (f, *box);
                break;
            case 2:
            case 3:
                drawPlate (f, *box);
                break;
            case 4:
            case 5:
            case 6:
                drawSuperform (f, *box);
                break;
            case 27:
                drawGrain (f, *box);
                break;
            case kindCurve:
            case kindCurveWithTrail:
                drawCurveBox (f, *box, (int)i);
                break;
            case kindKnob:
                drawKnob (f, *box, (int)i);
                break;
            case kindButton:
                drawButton (f, *box);
                break;
            default:
                break;
            }
        }
        // The draw calls take the frame by reference, so an ended frame is noticed after each box,
        // the context is released and render skips endFrame.
        if (f.ended)
        {
            f.context.reset();
            return;
        }
        if (! listOk())
            return;
    }

    // These run after every box, so knob overlays blend over all box passes; their count and
    // records are whatever the knob passes left in the frame.
    for (int k = 0; k < f.knobCount; ++k)
        drawKnobPost (f, *knobDrawRecords[(size_t)k]);
    for (int k = 0; k < f.buttonCount; ++k)
    {
        const ButtonGlow in{f.size(), buttonGlowRecords[(size_t)k].get()};
        const auto& r = *in.record;
        // Entries 14 to 17 of each record give the pixel rectangle as x, y, width and height.
        f.pass (buttonGlowShader, buttonGlowSetter, in,
                {toInt (r[14]), toInt (r[15]), toInt (r[16]), toInt (r[17])});
    }

    // Cycles 0, 1, 2, 3 once per frame that reaches this point.
    phaseCounter = (phaseCounter + 1) % 4;
    // Sparks are drawn in a second walk over the list, only for trail curves and only while audio
    // runs.
    if (audioRunning)
        for (const auto& box : *boxes)
            if (box != nullptr && box->kind == kindCurveWithTrail)
                drawSparks (f, *box);
    ++frameCounter;
}

bool ZELM_OPENGL_FINAL_FX::resumeAfterEdit() noexcept
{
    // The frame is ended first so the message thread can take the boxes. It is then polled up to
    // 160 times at 100 µs intervals, about 16 ms in all. True means a new frame has begun; false
    // means none is open.
    endFrame();
    // An edit takes microseconds; a burst of them (one per box) well under a millisecond.
    for (int attempt = 0; attempt < 160; ++attempt)
    {
        if (! editingFlag.load() && beginFrame())
            return true;
        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
    return false;
}

//==================================================================================================
// Panels

void ZELM_OPENGL_FINAL_FX::drawBackgroundPanel (RenderFrame& f, const GuiFeedSnapshot& box)
{
    const float* s = box.style;
    const float W = f.W, H = f.H;

    const Background background{f.size(), s[0], s[1], s[2], s[3], colourOf (box, 0)};
    f.pass (backgroundShader, backgroundSetter, background, f.clip);

    // Up to seven stars, each using four style entries from 4 + 4j: size, spin, then centre x and
    // y. A spin that is not above zero disables the star, NaN included. For example, j = 2 reads
    // entries 12 to 15 and colour 3.
    for (int j = 0; j < 7; ++j)
    {
        if (! (s[5 + 4 * j] > 0.0f))
            continue;
        const Star star{f.size(), s[6 + 4 * j],         s[7 + 4 * j],         s[4 + 4 * j],
                        0.05f,    s[5 + 4 * j] * 6.28f, colourOf (box, 1 + j)};
        // The star's square side is its size times 1.1 of the view height, so its clip stays
        // square whatever the width.
        const float R = s[4 + 4 * j] * H * 1.1f;
        const auto square =
            juce::Rectangle<float> (star.cx * W - R / 2.0f, star.cy * H - R / 2.0f, R, R)
                .getIntersection ({0.0f, 0.0f, W, H});
        f.pass (starShader, starSetter, star, widened (square).getIntersection (f.clip));
    }

    // Entry 32 is both the switch and the thickness source for the four corner slots with their
    // screws.
    if (! (s[32] > 0.0f))
        return;
    // Seeded from entry 37, so the screw rotations are the same every frame. The first draw is
    // discarded.
    juce::Random random (toInt (s[37] * 10000.0f));
    random.nextFloat();
    const float sx = s[33] * 0.1f, sy = s[34] * 0.4f;
    const float t = (s[32] + 0.01f) * 0.1f;
    // For example, s[32] = 0.5 gives t = 0.051, and s[35] = 0 gives L = 0.75 × 0.051 ≈ 0.038.
    const float L = (s[35] * 1.5f + 0.75f) * t;
    const float d = (s[37] - 0.5f) * 0.02f;
    const auto slotColour = colourOf (box, 8);
    for (int i = 0; i < 4; ++i)
    {
        // i = 0 is top left, 1 bottom left, 2 top right and 3 bottom right; sx and sy are the
        // insets from the edges.
        const float yc = (i == 1 || i == 3) ? 1.0f - sy : sy;
        const float xc = i >= 2 ? 1.0f - sx : sx;

        // Length is L times the height in pixels, so slots keep their proportions when only the
        // width changes. The bar is centred on xc.
        const auto bar = widened ({(xc - L * H / W / 2.0f) * W, (yc - t / 2.0f) * H, L * H, t * H})
                             .getIntersection (f.clip);
        const Fill fill{slotColour};
        f.pass (fillShader, fillSetter, fill, bar);

        const float bx = (float)bar.getX(), by = (float)bar.getY();
        const float bw = (float)bar.getWidth(), bh = (float)bar.getHeight();
        const float radius = bh * 0.52f / H;
        // Rounded ends: discs at each end of the clipped bar, with a radius just over half its
        // height. Each clip is the bar shifted half its width outward and grown by 2 pixels.
        const Disc left{f.size(),  bx / W, (by + bh / 2.0f) / H, radius, radius * 0.001f + 0.003f,
                        slotColour};
        f.pass (discShader, discSetter, left, bar.translated (-bar.getWidth() / 2, 0).expanded (2));
        const Disc right{f.size(), (bx + bw) / W, (by + bh / 2.0f) / H,
                         radius,   0.0035f,       slotColour};
        f.pass (discShader, discSetter, right, bar.translated (bar.getWidth() / 2, 0).expanded (2));

        // d is within ±0.01 for s[37] in 0..1. A positive d moves the left screws right and the
        // right screws left, so both move inward.
        const float xs = i >= 2 ? xc - d : xc + d;
        const float size = t * (s[36] + 0.8f) * 0.5f * H;
        const float e = 2.0f * s[38];
        const float g = 2.0f * s[39];
        Screw screw{};
        static_cast<Frame&> (screw) = f.size();
        screw.x = xs;
        screw.y = yc;
        screw.size = size;
        // e runs 0..2 and folds. Up to 1, only screw1 grows. Above 1, both take 2 − e: s[38] =
        // 0.75 gives e = 1.5 and both values 0.5 × 250 / H.
        screw.screw1 = (e <= 1.0f ? e : 2.0f - e) * 250.0f / H;
        screw.screw2 = e <= 1.0f ? 0.0f : (2.0f - e) * 250.0f / H;
        screw.thick = (g <= 1.0f ? g : 2.0f - g) * 0.01f + 0.001f;
        screw.aa2 = g > 1.0f ? 0.0021f : 0.021f;
        screw.rad = random.nextFloat() * pi;
        screw.ring = colourOf (box, 9);
        screw.head = colourOf (box, 10);
        screw.shine = colourOf (box, 11);
        // The clip square is 2.73 times the screw size, centred on the screw.
        const int side = toInt (size * 2.73f);
        f.pass (screwShader, screwSetter, screw,
                juce::Rectangle<int> (side, side).withCentre ({toInt (xs * W), toInt (yc * H)}));
    }
}

void ZELM_OPENGL_FINAL_FX::drawPlate (RenderFrame& f, const GuiFeedSnapshot& box)
{
    const float* s = box.style;
    // A plate with neither width nor height positive draws nothing, not even its rivets or bars.
    if (! (s[2] > 0.0f || s[3] > 0.0f))
        return;
    const float W = f.W, H = f.H;
    // Above 0.67 the plate uses the alternate set: style entries 16 further on and colours 7
    // further on.
    const bool alternate = s[32] > 0.67f;
    auto T = [&] (int i) { return alternate ? s[i + 16] : s[i]; };
    auto A = [&] (int i) { return colourOf (box, alternate ? i + 7 : i); };

    Plaque plaque{};
    static_cast<Frame&> (plaque) = f.size();
    // Horizontal plaque values are multiplied by aspect, vertical ones are not.
    plaque.cx = (s[0] + s[2] / 2.0f) * aspect;
    plaque.cy = s[1] + s[3] / 2.0f;
    plaque.zx = s[2] / 2.0f * aspect;
    plaque.zy = s[3] / 2.0f;
    const juce::Rectangle<int> P (toInt (clamp01 (s[0]) * W), toInt (clamp01 (s[1]) * H),
                                  toInt (clamp01 (s[2]) * W), toInt (clamp01 (s[3]) * H));

    auto drawOutline = [&] (int Q, int R, bool limitRound)
    {
        // Corner squares are R by R and edge strips Q thick around the plate grown by Q. With
        // limitRound, R is capped at half the height and the height set to 2R, so an odd height of
        // 41 with R = 30 becomes R = 20 and height 40.
        auto F = P.expanded (Q);
        if (limitRound && R > F.getHeight() / 2)
        {
            R = F.getHeight() / 2;
            F.setHeight (2 * R);
        }
        const int x = F.getX(), y = F.getY(), w = F.getWidth(), h = F.getHeight();
        const int right = F.getRight(), bottom = F.getBottom();
        const juce::Rectangle<int> pieces[] = {{x, y, R, R},
                                               {right - R, y, R, R},
                                               {right - R, bottom - R, R, R},
                                               {x, bottom - R, R, R},
                                               {x + R, y, w - 2 * R, Q},
                                               {x, y + R, Q, h - 2 * R},
                                               {x + R, bottom - Q, w - 2 * R, Q},
                                               {right - Q, y + R, Q, h - 2 * R}};
        for (const auto& piece : pieces)
            f.pass (plaqueFrameShader, plaqueSetter, plaque, piece);
        // Interior strips between the corners are only drawn when the glow colour has any alpha.
        if (plaque.glow.getAlpha() == 0)
            return;
        f.interiorPass (plaqueFrameShader, {x + R, y + Q, w - 2 * R, R - Q});
        f.interiorPass (plaqueFrameShader, {x + R, bottom - R, w - 2 * R, R - Q});
        f.interiorPass (plaqueFrameShader, {x + Q, y + R, w - 2 * Q, h - 2 * R});
    };

    if (T (5) > 0.0f && s[0] + s[1] + s[2] + s[3] > 0.0f)
    {
        plaque.outer = A (0);
        plaque.glow = A (1);
        plaque.roundValue = T (4);
        plaque.expandValue = T (6);
        plaque.thicknessValue = T (5);
        // For example, T(5) = 1 gives Q = 16 × intScale; with T(4) = 0, R = 16 + 2 = 18 at scale
        // 1.
        const int Q = toInt (T (5) * 13.0f + 3.0f) * f.intScale;
        drawOutline (Q, toInt (T (4) * 19.0f + (float)Q + 2.0f), true);
    }
    if (T (8) > 0.0f)
    {
        plaque.outer = A (2);
        plaque.glow = A (3);
        plaque.roundValue = T (7);
        plaque.thicknessValue = T (8);
        // The inner outline's expand value is s[9] whether or not the alternate set is active.
        plaque.expandValue = s[9];
        const int Q = toInt (T (8) * 13.0f + 3.0f);
        drawOutline (Q, toInt (T (7) * 19.0f + (float)Q + 2.0f), false);
    }

    if (s[10] > 0.0f || s[11] > 0.0f)
    {
        Screw rivet{};
        static_cast<Frame&> (rivet) = f.size();
        rivet.size = H * 0.067f * T (15) + 1.0f;
        const float e = 2.0f * T (12), g = 2.0f * T (14);
        rivet.screw1 = e <= 1.0f ? e : 2.0f - e;
        rivet.screw2 = e <= 1.0f ? 0.0f : 2.0f - e;
        rivet.thick = (g <= 1.0f ? g : 2.0f - g) * 0.01f + 0.001f;
        rivet.aa2 = g > 1.0f ? 0.0021f : 0.021f;
        rivet.ring = A (4);
        rivet.head = A (5);
        const auto frame = juce::Rectangle<float> (clamp01 (s[0]) * W, clamp01 (s[1]) * H,
                                                   clamp01 (s[2]) * W, clamp01 (s[3]) * H)
                               .reduced (H * (T (13) - 0.5f) * 34.0f * 0.005f);
        juce::Random random (toInt (T (13) * 10000.0f));
        random.nextFloat();
        // Slots 0 to 3 hold the corners; top, bottom, left and right edges get 30 slots each, from
        // 4, 34, 64 and 94. Unused slots stay at (0, 0).
        std::array<juce::Point<float>, 124> points{};
        points[0] = frame.getTopLeft();
        points[1] = frame.getTopRight();
        points[2] = frame.getBottomRight();
        points[3] = frame.getBottomLeft();
        // For example, s[10] = 0.5 gives nx = 17, so 15 rivets sit between the corners along the
        // top and the bottom, each 1/16 of the width apart.
        const int nx = std::clamp (1 + toInt (32.0f * s[10]), 1, 32);
        const int ny = std::clamp (1 + toInt (32.0f * s[11]), 1, 32);
        for (int k = 1; nx > 2 && k <= nx - 2; ++k)
        {
            const float x = frame.getX() + (float)k * frame.getWidth() / (float)(nx - 1);
            points[(size_t)(4 + k - 1)] = {x, frame.getY()};
            points[(size_t)(34 + k - 1)] = {x, frame.getBottom()};
        }
        for (int k = 1; ny > 2 && k <= ny - 2; ++k)
        {
            const float y = frame.getY() + (float)k * frame.getHeight() / (float)(ny - 1);
            points[(size_t)(64 + k - 1)] = {frame.getX(), y};
            points[(size_t)(94 + k - 1)] = {frame.getRight(), y};
        }
        const int side = 5 + toInt (H * rivet.size * 0.005f);
        for (const auto& p : points)
        {
            // This skips the unused (0, 0) slots, and also any rivet lying exactly on the left or
            // top edge.
            if (! (p.x > 0.0f && p.y > 0.0f))
                continue;
            rivet.x = p.x / W;
            rivet.y = p.y / H;
            rivet.rad = random.nextFloat() * pi;
            f.pass (screwShader, rivetSetter, rivet,
                    juce::Rectangle<int> (side, side).withCentre ({toInt (p.x), toInt (p.y)}));
        }
    }

    // Bars need entry 33 above 0.25 and a non-zero area; below 0.5 they form a row, otherwise a
    // column.
    if (s[33] > 0.25f && ! (s[36] <= 0.0f && s[37] <= 0.0f))
    {
        // A document may hold any value: the count stays within what 0..1 gives (1..100).
        const int n = (int)std::floor (clamp01 (s[38]) * 99.0f + 1.0f);
        // Each bar fills this part of its cell, from 0.001 up to 1 for s[39] in 0..1; the rest is
        // the gap.
        const float fillPart = s[39] * 0.999f + 0.001f;
        const bool row = s[33] < 0.5f;
        const float cell = (row ? s[36] : s[37]) / (float)n;
        Bar bar{};
        static_cast<Frame&> (bar) = f.size();
        bar.colour = colourOf (box, 6);
        bar.factor = s[40];
        for (int k = 0; k < n; ++k)
        {
            float x = s[34], y = s[35], w = s[36], h = s[37];
            if (row)
            {
                x += (float)k * cell;
                w = fillPart * cell;
            }
            else
            {
                y += (float)k * cell;
                h = fillPart * cell;
            }
            bar.x = x * W;
            bar.y = y * H;
            bar.w = w * W;
            bar.h = h * H;
            const auto area = widened ({bar.x, bar.y, bar.w, bar.h}).expanded (2);
            f.pass (roundedBoxShader, row ? barRowSetter : barColumnSetter, bar, area);
        }
    }
}

void ZELM_OPENGL_FINAL_FX::drawSuperform (RenderFrame& f, const GuiFeedSnapshot& box)
{
    const float* s = box.style;
    Superform in{};
    static_cast<Frame&> (in) = f.size();
    // The parameter indices match the style indices; entries 0 to 3 of a stay zero because they
    // hold the placement.
    for (int i = 4; i <= 28; ++i)
        in.a[(size_t)i] = s[i];
    in.c0 = colourOf (box, 0);
    in.c1 = colourOf (box, 1);
    in.c2 = colourOf (box, 2);
    in.c3 = colourOf (box, 3);
    const juce::Rectangle<int> area (toInt (s[0] * f.W), toInt (s[1] * f.H), toInt (s[2] * f.W),
                                     toInt (s[3] * f.H));
    // Entry 24 is both a shader parameter and the choice between the flat and the gradient
    // program.
    if (s[24] <= 0.5f)
        f.pass (superformShader, superformSetter, in, area.expanded (2));
    else
        f.pass (superformGradientShader, superformGradientSetter, in, area.expanded (2));
}

void ZELM_OPENGL_FINAL_FX::drawGrain (RenderFrame& f, const GuiFeedSnapshot& box)
{
    const float* s = box.style;
    // Grain whose first entry is not above zero draws nothing. Otherwise it covers the whole clip
    // and moves with animationTime.
    if (! (s[0] > 0.0f))
        return;
    const Grain in{f.size(), s[0], s[1], s[2], s[3], animationTime, colourOf (box, 0)};
    f.pass (grainShader, grainSetter, in, f.clip);
}
