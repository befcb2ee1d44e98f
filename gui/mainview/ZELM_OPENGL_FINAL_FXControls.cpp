// The passes of curve boxes, knobs and buttons, and the passes after the box loop that read the
// records they leave: knob glows and needles, button glows and the sparks of trail boxes.

#include "gui/mainview/ZELM_OPENGL_FINAL_FXFrame.h"

#include "base/RadioGridCounts.h"

using namespace MainViewUniforms;
using namespace MainViewRender;

//==================================================================================================
// Curve boxes

void ZELM_OPENGL_FINAL_FX::drawCurveBox (RenderFrame& f, const GuiFeedSnapshot& box, int index)
{
    if (editingFlag.load())
    {
        // The message thread waits for the boxes: give them back now.
        endFrame();
        // Setting f.ended records on the frame that endFrame has already run for it, and nothing
        // more is drawn for this box.
        f.ended = true;
        return;
    }
    // An index outside 0..maxBoxes-1, or a slot with no stored shape, draws nothing for this box.
    if (index < 0 || index >= maxBoxes || boxShapes[(size_t)index] == nullptr)
        return;
    {
        const auto& source = *boxShapes[(size_t)index];
        // Keeps its capacity: after the first frames the copy does not allocate.
        frameShape.segments.assign (source.segments.begin(), source.segments.end());
        // ST, SP and bandData are copied along with the segments, so every pass below reads the
        // same snapshot of the shape.
        frameShape.ST = source.ST;
        frameShape.SP = source.SP;
        frameShape.bandData = source.bandData;
    }
    // Checked again after the copy: if an edit started while the copy was being made, this box is
    // not drawn this frame.
    if (editingFlag.load())
        return;

    const auto& S = frameShape;
    const float* s = box.style;
    const float W = f.W, H = f.H;
    const float bx = box.bounds[0], by = box.bounds[1], bw = box.bounds[2], bh = box.bounds[3];
    const bool trail = box.kind == kindCurveWithTrail;

    // With limit > 0 the factor is bandData[0] * 7 clamped to [1 - limit, 1]. For example, limit
    // 0.4 and bandData[0] 0.05 give 0.35, which is raised to 0.6. A limit of 0 or less gives 1, so
    // there is no fade.
    auto fade = [&] (float limit)
    { return limit > 0.0f ? std::clamp (S.bandData[0] * 7.0f, 1.0f - limit, 1.0f) : 1.0f; };
    // fo darkens the grid background below; fl scales the alpha of the curve line.
    const float fo = fade (s[36]);
    const float fl = fade (s[37]);
    const auto c1 = colourOf (box, 1);
    // Only the RGB of colour 1 is scaled by fo; its alpha is kept as it is.
    const auto gridBack =
        juce::Colour ((juce::uint8) (c1.getRed() * fo), (juce::uint8) (c1.getGreen() * fo),
                      (juce::uint8) (c1.getBlue() * fo), c1.getAlpha());
    const auto lineColour = colourOf (box, 4);

    // E is the box in pixels. A is E grown by 3 pixels on each side, and most passes below are
    // bounded by A.
    const auto E = f.boxPixels (box);
    const auto A = E.expanded (3);

    // p is the play position across the box, from 0 to 1. A trail box uses the clamped input.
    // Otherwise it is the fractional part of SP * currentIn: SP 2 and currentIn 0.7 give 1.4, so p
    // is 0.4. With ST at 0, an input of exactly 1 keeps p at 1 instead of wrapping to 0. A
    // non-finite product gives 0.
    float p = 0.0f;
    if (trail)
        p = clamp01 (box.currentIn);
    else if (S.ST == 0.0f && box.currentIn == 1.0f)
        p = 1.0f;
    else
    {
        const float v = S.SP * box.currentIn;
        p = std::isfinite (v) ? v - std::floor (v) : 0.0f;
    }
    const float xp = p * bw + bx;
    // yp is measured up from the window bottom. For by 0.2, bh 0.5 and currentOut 0.5, yp is 0.55,
    // and the horizontal line lands at (1 - 0.55) * H, which is halfway down the box.
    const float yp = bh * box.currentOut + 1.0f - bh - by;

    // 1. Back box, as four pieces around the curve area.
    if (s[0] > 0.0f)
    {
        CurveBox back{};
        static_cast<Frame&> (back) = f.size();
        // The back box reaches past the box by s[2] and s[4] tenths of bw and bh on the left and
        // top, and by s[3] and s[5] tenths on the right and bottom. For example, bx 0.2, bw 0.5
        // and s[2] 1 put x at 0.15 * W.
        back.x = (bx - bw * 0.1f * s[2]) * W;
        back.y = (by - bh * 0.1f * s[4]) * H;
        back.w = ((s[3] * 0.1f + 1.0f) * bw + bx) * W - back.x;
        back.h = ((s[5] * 0.1f + 1.0f) * bh + by) * H - back.y;
        back.alpha = s[0];
        back.factor = s[1];
        back.colour = colourOf (box, 0);
        // B is the back box in pixels, grown by 1 and clipped to f.clip.
        const auto B =
            widened ({back.x, back.y, back.w, back.h}).expanded (1).getIntersection (f.clip);
        const int m = 3 * f.intScale;
        // The top and bottom pieces overlap A by m pixels. The side pieces fill the rows between
        // them and reach m pixels into A, so this pass leaves out the middle of A shrunk by m.
        const auto top =
            ltrb (B.getX(), B.getY(), B.getRight(), std::min (B.getBottom(), A.getY() + m));
        const auto bottom =
            ltrb (B.getX(), std::max (B.getY(), A.getBottom() - m), B.getRight(), B.getBottom());
        // When a piece is empty, because B does not reach past A on that side, the side pieces
        // start or end at B's own edge.
        const int midTop = top.isEmpty() ? B.getY() : top.getBottom();
        const int midBottom = bottom.isEmpty() ? B.getBottom() : bottom.getY();
        const auto left = ltrb (B.getX(), midTop, A.getX() + m, midBottom).getIntersection (B);
        const auto right =
            ltrb (A.getRight() - m, midTop, B.getRight(), midBottom).getIntersection (B);
        for (const auto& piece : {top, bottom, left, right})
            f.pass (roundedBoxShader, curveBoxSetter, back, piece);
    }

    // 2. Grid.
    if (s[6] > 0.0f)
    {
        // The grid background is colour 10 while the trail is active; otherwise it is the faded
        // colour 1. The grid area is A reduced by 2.7 * scale.
        const Grid grid{(float)box.gridX,
                        (float)box.gridY,
                        colourOf (box, 2),
                        box.trailActive != 0 ? colourOf (box, 10) : gridBack,
                        widened (A.toFloat().reduced ((float)(2.7 * f.scale))),
                        s[23],
                        3.0f * s[24]};
        f.pass (gridShader, gridSetter, grid, grid.area);
    }

    // 3. Play-position lines.
    {
        const auto c6 = colourOf (box, 6);
        // The width is s[27] * 7 + 0.1. Each line pass covers a band about 4 * m pixels wide,
        // centred on the line, where m is the width but at least 2.
        const Line line{f.size(), xp, yp, c6.getFloatAlpha(), s[27] * 7.0f + 0.1f, c6};
        const float m = std::max (line.width, 2.0f);
        const auto vertical = A.withX (toInt (xp * W - 2.0f * m)).withWidth (toInt (4.0f * m));
        // A plain curve box gets both a vertical and a horizontal line through the play point. A
        // trail box gets only the vertical line, and only when s[27] > 0.
        if (! trail)
        {
            f.pass (verticalLineShader, lineSetter, line, vertical);
            f.pass (horizontalLineShader, lineSetter, line,
                    A.withY (toInt ((1.0f - yp) * H - 2.0f * m)).withHeight (toInt (4.0f * m)));
        }
        else if (s[27] > 0.0f)
        {
            f.pass (verticalLineShader, lineSetter, line, vertical);
        }
    }

    // 4. Level bar.
    if (box.trailShown != 0 && audioRunning && s[12] > 0.0f && box.followOut > 0.01f)
    {
        // x0 and yb are the left and bottom pixel edges of the box, and aw is its width in pixels.
        const float x0 = bx * W, yb = (by + bh) * H, aw = (bw + bx) * W - x0;
        LevelBar bar{};
        static_cast<Frame&> (bar) = f.size();
        // The bar rises from the box bottom by followOut * bh * H pixels, and its height is what
        // lies between that top and the bottom.
        bar.y = yb - box.followOut * bh * H;
        bar.w = (s[14] + 0.0001f) * aw;
        // The bar is s[14] of the box width wide, and the 0.0001 keeps that width above zero.
        // s[15] from 0 to 1 places its left edge from -0.2 to 1.2 box widths.
        bar.x = x0 + (s[15] * 1.4f - 0.2f) * aw;
        bar.h = yb - bar.y;
        bar.colour = colourOf (box, 5);
        bar.alpha = s[12];
        bar.factor = s[13];
        f.pass (roundedBoxShader, levelBarSetter, bar,
                widened ({bar.x, bar.y, bar.w, bar.h}).expanded (2));
    }

    // 5. Phase marker.
    {
        // A negative ST is shifted up by 1, so -0.25 gives 0.75. A t of exactly 0 draws no marker.
        const float t = clamp01 (S.ST < 0.0f ? S.ST + 1.0f : S.ST);
        if (t != 0.0f)
        {
            const float xm = t * bw + bx;
            const Line marker{f.size(), xm, 0.0f, 0.68f, 3.0f, juce::Colour (255, 165, 0)};
            f.pass (verticalLineShader, markerLineSetter, marker,
                    A.withX (toInt (xm * W - 6.0f)).withWidth (12));
        }
    }

    // 6. Curve segments.
    if (prefWaveform)
    {
        // One Curve is shared by all segments. Only P1, PC, P2 and l are rewritten for each
        // segment.
        Curve curve{};
        static_cast<Frame&> (curve) = f.size();
        const auto c3 = colourOf (box, 3);
        const bool recording = box.trailActive != 0;
        // A recording trail box fills with colour 11 and halves the line alpha; otherwise the fill
        // is colour 3.
        setRgba (curve.fill, trail && recording ? colourOf (box, 11) : c3);
        curve.line[0] = lineColour.getFloatRed();
        curve.line[1] = lineColour.getFloatGreen();
        curve.line[2] = lineColour.getFloatBlue();
        curve.lineAlpha = lineColour.getFloatAlpha() * fl * (trail && recording ? 0.5f : 1.0f);
        curve.g1 = s[18];
        curve.g2 = s[19];
        curve.gMult = 1.0f / (H * bh);
        curve.gAdd = H * by;
        curve.playX = xp;
        setRgba (curve.pen, colourOf (box, 12));
        // For example, s[26] 0.5 gives a thickness of 1.75 * scale.
        curve.thickness = (float)((3.0f * s[26] + 0.25f) * f.scale);
        // The play position is nudged forward by 0.0002 and wrapped below 1, so currentIn 0.9999
        // gives 0.0001.
        float ph = box.currentIn + 0.0002f;
        if (ph >= 1.0f)
            ph -= 1.0f;
        const bool flashes = box.trailShown != 0 && audioRunning;

        // previousRight is the right edge of the last segment area. A new area starts no further
        // left than 2 pixels before it, so neighbouring segments overlap by at most 2 columns.
        int previousRight = -1;
        // S is this frame's own copy: an edit that starts meanwhile cannot touch it, so the
        // curve is drawn whole.
        for (const auto& seg : S.segments)
        {
            // The segment ends are mapped from box-relative 0..1 into window coordinates, with y
            // measured upwards as for yp.
            const float x0 = seg.x0 * bw + bx, x1 = seg.x1 * bw + bx;
            const float y0 = seg.y0 * bh + 1.0f - by - bh, y1 = seg.y1 * bh + 1.0f - by - bh;
            // The x ends are snapped to whole pixel columns, and P1 and P2 take their x from those
            // columns, so adjacent segments meet on pixel edges. The control point PC is only
            // clamped.
            const int X0 = toInt (std::floor (W * x0)), X1 = toInt (std::floor (W * x1));
            curve.P1[0] = clamp01 ((float)X0 / W);
            curve.P1[1] = clamp01 (y0);
            curve.PC[0] = clamp01 (seg.a);
            curve.PC[1] = clamp01 (seg.b);
            curve.P2[0] = clamp01 ((float)X1 / W);
            curve.P2[1] = clamp01 (y1);
            // A segment whose ends fall in the same pixel column, with a rise of at most 1.5
            // pixels, is skipped.
            const bool vertical = curve.P1[0] == curve.P2[0];
            if (vertical && std::abs (curve.P2[1] - curve.P1[1]) <= 1.5f / H)
                continue;
            // A vertical segment gets 2 extra columns so that its area is not zero wide.
            const int right = X1 + (vertical ? 2 : 0);
            const int top = toInt (H * by), bottomEdge = toInt (H * (by + bh));
            auto area = juce::Rectangle<int> (std::max (X0, previousRight - 2), top, right - X0,
                                              bottomEdge - top);
            previousRight = right;
            // previousRight is already updated here, so a segment that lies wholly within the
            // earlier overlap still moves the boundary on.
            if (area.getWidth() <= 0)
                continue;
            if (! trail)
            {
                f.pass (curvePencilShader, pencilSetter, curve, area);
            }
            else
            {
                // Segments that start at or before ph flash, fading out over a quarter of the box.
                // With ph 0.5, a segment at x0 0.4 gets 0.6, so l is 0.48. One at x0 0.2 gets 0.
                // Segments after ph, and all segments when audio is not running, get 0.
                const float flash =
                    flashes && seg.x0 <= ph ? clamp01 (1.0f - (ph - seg.x0) * 4.0f) : 0.0f;
                curve.l = 0.8f * flash;
                // For a trail box, the area top is lowered to 3 pixels above the higher end of the
                // segment, but never below the area bottom, so the height stays at 0 or more.
                const int newTop = toInt (H * (1.0f - std::max (curve.P1[1], curve.P2[1])) - 3.0f);
                area = area.withTop (std::min (newTop, area.getBottom()));
                f.pass (curveSegmentShader, segmentSetter, curve, area);
            }
        }
    }

    // 7. Vignette, as one pass or four pieces around its clear middle.
    if (s[20] > 0.0f && s[25] > 0.0f && A.getHeight() > 0)
    {
        // The vignette inset is d pixels vertically and d * width / height pixels horizontally,
        // keeping A's proportions: A at 200 by 100 with d 15 gives 30 and 15. The height check
        // above keeps this division away from zero.
        const float d = 30.0f * s[22];
        Vignette vignette{};
        static_cast<Frame&> (vignette) = f.size();
        vignette.area =
            A.reduced (toInt ((float)A.getWidth() * d / (float)A.getHeight()), toInt (d));
        // The strength grows with the window width and is capped at 1.
        vignette.strength = clamp01 (W * s[20] * 0.001f);
        vignette.sharpness = 1.0f - s[21];
        if (s[25] == 1.0f)
        {
            f.pass (vignetteShader, vignetteSetter, vignette, A);
        }
        else
        {
            // The clear middle is inset by s[25] * size / 1.8 on each side: for s[25] 0.5 and a
            // width of 180, that is 50 pixels. The four pieces reach 3 pixels into it.
            const auto hole = A.reduced (toInt (s[25] * (float)A.getWidth() / 1.8f),
                                         toInt (s[25] * (float)A.getHeight() / 1.8f));
            const auto top = ltrb (A.getX(), A.getY(), A.getRight(), hole.getY() + 3);
            const auto bottom = ltrb (A.getX(), hole.getBottom() - 3, A.getRight(), A.getBottom());
            const int midTop = top.isEmpty() ? A.getY() : top.getBottom();
            const int midBottom = bottom.isEmpty() ? A.getBottom() : bottom.getY();
            const auto left = ltrb (A.getX(), midTop, hole.getX() + 3, midBottom);
            const auto right = ltrb (hole.getRight() - 3, midTop, A.getRight(), midBottom);
            for (const auto& piece : {top, bottom, left, right})
                f.pass (vignetteShader, vignetteSetter, vignette, piece);
        }
    }

    // 8. LCD grid.
    if (s[34] > 0.0f && f.scale >= 1.0)
    {
        // The LCD pattern is drawn only at a scale of 1 or more, with s[35] scaled by that factor.
        const Lcd lcd{f.size(), (float)f.scale, s[34], (float)(s[35] * f.scale)};
        f.pass (lcdShader, lcdSetter, lcd, A);
    }
}

void ZELM_OPENGL_FINAL_FX::drawSparks (RenderFrame& f, const GuiFeedSnapshot& box)
{
    // A box whose trail is not shown gets no sparks.
    if (box.trailShown == 0)
        return;
    const float bx = box.bounds[0], by = box.bounds[1], bw = box.bounds[2], bh = box.bounds[3];
    auto& random = juce::Random::getSystemRandom();
    for (int j = 0; j < GuiFeedSnapshot::trailLength; ++j)
    {
        // The walk starts at slot (trailHead + 7) mod 8 and steps through the slots in order. The
        // second + 8 and % 8 keep i in 0..7 when the head is negative: a head of 3 with j 0 gives
        // slot 2.
        const int i = (int)(((int64_t)j + box.trailHead + 7) % 8 + 8) % 8;
        const float g = box.trailGlow[i];
        // The test !(g > 0) also rejects NaN, and isfinite rejects infinity.
        if (! (g > 0.0f) || ! std::isfinite (g))
            continue;
        GlowPoint point{};
        static_cast<Frame&> (point) = f.size();
        point.x = clamp01 (box.trailX[i]) * bw + bx;
        point.y = clamp01 (1.0f - box.trailY[i]) * bh + by;
        // Each spark gets a new random time on every frame.
        point.time = random.nextFloat() * 100.0f;
        // g - 1 is clamped to 0..1, giving 0.25..2.2, which is capped at 2 and then scaled by
        // 0.91. For example, g 1.5 gives 1.35 * 0.91, about 1.23.
        point.size = std::min (clamp01 (g - 1.0f) * 2.2f + 0.25f, 2.0f) * 0.91f;
        // When phaseCounter is 0 on an active trail, the size is redrawn at random from 1.1 to
        // 2.1. Cubing the random value biases it towards the small end.
        if (phaseCounter == 0 && box.trailActive != 0)
        {
            const float r = random.nextFloat();
            point.size = r * r * r + 1.1f;
        }
        // r is the square of size * 10.6 * g. The quad is 2r * H pixels on each side, using H for
        // both axes so that it is square in pixels.
        const float r = (point.size * 10.6f * g) * (point.size * 10.6f * g);
        f.pass (glowPointShader, glowPointSetter, point,
                {toInt (point.x * f.W - r * f.H), toInt ((point.y - r) * f.H),
                 toInt (2.0f * r * f.H), toInt (2.0f * r * f.H)});
    }
}

//==================================================================================================
// Knobs

namespace
{
/** lerp (X, K20, u) in pixels: each edge moved towards K20's, then clamped, scaled, truncated. */
juce::Rectangle<int> towards (juce::Rectangle<float> X, juce::Rectangle<float> K20, float u,
                              float W, float H) noexcept
{
    // u 0 gives X and u 1 gives K20. Edges are clamped to 0..1 before scaling, so the result never
    // leaves the window.
    auto mix = [u] (float a, float b) { return a * (1.0f - u) + b * u; };
    const float l = mix (X.getX(), K20.getX()), r = mix (X.getRight(), K20.getRight());
    const float t = mix (X.getY(), K20.getY()), b = mix (X.getBottom(), K20.getBottom());
    const int x0 = toInt (clamp01 (l) * W), x1 = toInt (clamp01 (r) * W);
    const int y0 = toInt (clamp01 (t) * H), y1 = toInt (clamp01 (b) * H);
    return {x0, y0, x1 - x0, y1 - y0};
}
} // namespace

void ZELM_OPENGL_FINAL_FX::drawKnob (RenderFrame& f, const GuiFeedSnapshot& box, int index)
{
    const float* s = box.style;
    const float W = f.W, H = f.H;
    const float bx = box.bounds[0], by = box.bounds[1], bw = box.bounds[2], bh = box.bounds[3];

    // n is s[48] read in hundredths: 0.05 gives 5 steps. Only 3 to 99 counts as stepped, and s[48]
    // at 1 or more marks full scale.
    const int n = std::isfinite (s[48]) ? toInt (std::floor (s[48] * 100.0f)) : 0;
    const bool stepped = n >= 3 && n <= 99;
    const bool fullScale = n > 2 && s[48] >= 1.0f;
    const float value = stepped ? snapToSteps (box.currentIn, n) : box.currentIn;

    float hl = 0.0f, ha = 0.0f;
    // Only the knob being dragged gets the highlight and afterglow.
    if (dragIndex == index)
    {
        hl = dragHighlight * dragHighlight * morphPulse;
        ha = dragAfterglow * 0.04f;
    }

    float level = box.followOut;
    float s17 = s[17];
    // When the box follows a band, the level comes from that band's third value, and s17 is raised
    // by its first value.
    if (const int band = wtsalBand (box); band >= 0)
    {
        level = f.bands[(size_t)band][2];
        s17 = clamp01 (s17 + f.bands[(size_t)band][0]);
    }
    if (stepped)
        level = snapToSteps (level, n);

    const float cx = (bx + bw / 2.0f) * aspect, cy = by + bh / 2.0f;
    const float zoom = 1.51f * 1.02f / (aspect * bw);
    const float r = bh / 2.0f;
    // K is a square of side bh in pixels, since its width is divided by aspect, centred on the
    // box. K20 has the same centre and is 20 times larger; it is the far end that towards moves
    // pass areas to.
    const juce::Rectangle<float> K (bx + bw / 2.0f - r / aspect, cy - r, 2.0f * r / aspect,
                                    2.0f * r);
    const juce::Rectangle<float> K20 (bx + bw / 2.0f - 20.0f * r / aspect, cy - 20.0f * r,
                                      40.0f * r / aspect, 40.0f * r);
    // av sweeps 270 degrees: value 0 gives 0.75π, 0.5 gives 0, and 1 gives -0.75π.
    const float av = -(value * 1.5f * pi - 0.75f * pi);

    // 1. Scale.
    const auto c9 = colourOf (box, 9);
    if (c9.getAlpha() != 0 && s[32] > 0.0f)
    {
        // With s[32] exactly 1 and a fractional s[48] giving n > 2, the ticks follow the steps:
        // s[48] 0.05 gives n 5 and 4 divisions. Otherwise the count is floor(s[32] * 99.9 + 1).
        KnobScale scale{};
        static_cast<Frame&> (scale) = f.size();
        scale.colour = c9;
        scale.cx = cx;
        scale.cy = cy;
        scale.zoom = zoom;
        // A document may hold any value: the tick count stays within what 0..1 gives (1..100).
        scale.ndiv = (s[32] == 1.0f && s[48] > 0.0f && s[48] < 1.0f && n > 2)
                         ? (float)(n - 1)
                         : std::floor (clamp01 (s[32]) * 99.9f + 1.0f);
        scale.thin = s[33];
        scale.outer = s[35];
        scale.inner = s[34];
        // The area moves s[36] * 0.05 of the way to K20. At s[36] 1, each edge moves out by 0.95
        // of the radius, so the area is 1.95 times K.
        f.pass (knobScaleShader, knobScaleSetter, scale, towards (K, K20, s[36] * 0.05f, W, H));
    }

    // 2. Shadow.
    if (prefShowAnimation && s[10] > 0.0f)
    {
        const KnobShadow shadow{f.size(), s[10], cx, cy, zoom, s[52]};
        f.pass (knobShadowShader, knobShadowSetter, shadow, towards (K, K20, s[50] * 0.05f, W, H));
    }

    // 3. Body.
    KnobBody body{};
    static_cast<Frame&> (body) = f.size();
    body.b0 = s[0];
    body.b1 = s[1];
    body.b2 = s[2];
    body.b3 = s[3];
    body.b4 = s[4];
    body.b5 = s[5];
    // Only b6 is divided by the display scale; the other body values are copied as they are.
    body.b6 = (float)(s[6] / (2.0 * f.scale));
    body.b7 = s[7];
    body.b8 = s[8];
    body.b9 = s[9];
    body.b11 = s[11];
    body.b15 = s[15];
    body.b28 = s[28];
    body.b29 = s[29];
    body.b30 = s[30];
    body.b31 = s[31];
    body.c1 = colourOf (box, 1);
    body.c2 = colourOf (box, 2);
    body.c3 = colourOf (box, 3);
    body.cx = cx;
    body.cy = cy;
    body.zoom = zoom;
    body.black = s[53];
    body.av = av;
    // The body area starts from half of K, so s[51] at 0 keeps it at half the knob square.
    const auto half = K.withSizeKeepingCentre (K.getWidth() / 2.0f, K.getHeight() / 2.0f);
    const auto bodyArea = towards (half, K20, s[51] * 0.05f, W, H);
    f.pass (knobBodyShader, knobBodySetter, body, bodyArea);

    // 4. The record for the glow and needle passes.
    if (f.knobCount < recordSlots)
    {
        auto& slot = knobDrawRecords[(size_t)f.knobCount];
        if (slot == nullptr)
            slot = std::make_unique<KnobDrawRecord>();
        auto& R = *slot;
        ++f.knobCount;
        // e is 1 when a step value is set but the knob is not full scale.
        const float e = (n > 0 && ! fullScale) ? 1.0f : 0.0f;
        const float k = clamp01 (s[22] + ha);
        R[0] = cx;
        R[1] = cy;
        R[2] = zoom;
        // With a cap, R[3] matches cap.scale; without one, it is 1.45.
        R[3] = s[38] > 0.0f ? (1.0f - s[38]) * 7.8f : 1.45f;
        R[4] = bw;
        R[5] = s[53];
        R[6] = (s[15] * s[15] * 4.0f + H * 0.001f) * 0.015f;
        // s[55] 0 gives -7, 0.5 gives -2, and 1 gives 3.
        R[7] = -2.0f - (1.0f - 2.0f * s[55]) * 5.0f;
        // R[8] and R[9] are negated halves of s[12] and s[13]. drawKnobPost uses them as the
        // needle's end offsets along its direction.
        R[8] = -s[12] / 2.0f;
        R[9] = -s[13] / 2.0f;
        R[10] = (s[14] + 0.3f) * 0.05f;
        R[11] = av;
        R[12] = s[54];
        R[13] = level;
        // A document may hold any value: the orb count stays within what 0..1 gives (2..152).
        R[14] = std::floor (clamp01 (s[16]) * 150.0f + 2.0f);
        R[15] = (e * 0.2f + 0.1f) * s17 + 0.01f;
        R[16] = hl * s[18];
        R[17] = s[19] * 0.5f + 0.2f;
        R[18] = 1.0f - s[20] * 0.9f;
        R[19] = 2.0f * s[21] + 0.01f;
        R[20] = 3.0f * k * k * k;
        R[21] = s[38] > 0.0f ? 0.0f : 1.0f;
        R[22] = e;
        R[23] = fullScale ? 1.0f : 0.0f;
        R[24] = s[49] * 0.2f;
        const auto c0 = colourOf (box, 0), c6 = colourOf (box, 6), c4 = colourOf (box, 4);
        R[25] = c0.getFloatRed();
        R[26] = c0.getFloatGreen();
        R[27] = c0.getFloatBlue();
        R[28] = c6.getFloatRed();
        R[29] = c6.getFloatGreen();
        R[30] = c6.getFloatBlue();
        R[31] = c4.getFloatRed();
        R[32] = c4.getFloatGreen();
        R[33] = c4.getFloatBlue();
        // R[34..37] hold the body area and R[38..41] the glow area, in pixels, for drawKnobPost.
        R[34] = (float)bodyArea.getX();
        R[35] = (float)bodyArea.getY();
        R[36] = (float)bodyArea.getWidth();
        R[37] = (float)bodyArea.getHeight();
        const auto glowArea = towards (K, K20, s[23], W, H);
        R[38] = (float)glowArea.getX();
        R[39] = (float)glowArea.getY();
        R[40] = (float)glowArea.getWidth();
        R[41] = (float)glowArea.getHeight();
    }

    // 5. Cap.
    if (s[38] > 0.0f)
    {
        KnobCap cap{};
        static_cast<Frame&> (cap) = f.size();
        cap.around = colourOf (box, 10);
        cap.cup = colourOf (box, 11);
        cap.brush = colourOf (box, 12);
        cap.line = colourOf (box, 4);
        cap.cx = cx;
        cap.cy = cy;
        cap.zoom = zoom;
        cap.edge = s[37];
        cap.notches = std::floor (s[39] * 50.0f + 2.0f);
        cap.scale = (1.0f - s[38]) * 7.8f;
        cap.shape = s[40] + 0.01f;
        cap.depth = s[41];
        cap.value = value;
        cap.addValue = s[42];
        cap.shine = s[43];
        cap.brushSize = s[44];
        cap.shineY = (1.0f - s[45]) + 0.5f;
        cap.aaValue = s[46] * 0.1f;
        cap.smooth = s[47];
        cap.k12 = s[12];
        cap.k13 = s[13];
        cap.k14 = s[14];
        f.pass (knobCapShader, knobCapSetter, cap, bodyArea);
    }
}

void ZELM_OPENGL_FINAL_FX::drawKnobPost (RenderFrame& f, const KnobDrawRecord& R)
{
    if (prefShowAnimation)
    {
        auto& random = juce::Random::getSystemRandom();
        // The glow gets two new random values on every frame and covers the glow area stored in
        // the record.
        KnobGlow glow{f.size(), &R, 0.0f, 0.0f};
        glow.rand1 = random.nextFloat();
        glow.rand2 = random.nextFloat();
        f.pass (knobGlowShader, knobGlowSetter, glow,
                {toInt (R[38]), toInt (R[39]), toInt (R[40]), toInt (R[41])});
    }

    const KnobNeedle needle{f.size(), &R};
    const juce::Rectangle<int> body (toInt (R[34]), toInt (R[35]), toInt (R[36]), toInt (R[37]));
    const auto centre = body.getCentre().toFloat();
    // L is the needle length in pixels. It scales with the body width in R[36] and with R[3].
    const float L = R[4] * 0.85f * R[2] * R[3] * R[36];
    // For value 0.5, av is 0 and the direction is (0, 1), which points down in pixel rows. The
    // negated R[8] and R[9] then place the ends above the centre when s[12] and s[13] are
    // positive.
    const float theta = pi / 2.0f - R[11];
    const juce::Point<float> direction (std::cos (theta), std::sin (theta));
    const auto a = centre + direction * (L * R[8]);
    const auto b = centre + direction * (L * R[9]);
    // The needle pass covers the rectangle between its two ends, grown by 11 * scale.
    const auto span = juce::Rectangle<float> (a, b).expanded ((float)(11.0 * f.scale));
    f.pass (knobNeedleShader, knobNeedleSetter, needle, widened (span));
}

//==================================================================================================
// Buttons

void ZELM_OPENGL_FINAL_FX::drawButton (RenderFrame& f, const GuiFeedSnapshot& box)
{
    const auto grid = radioGridCounts (box.style);
    const juce::Rectangle<float> bounds (box.bounds[0], box.bounds[1], box.bounds[2],
                                         box.bounds[3]);
    // A box with fewer than 2 cells is a single cell. Its brightness is currentIn, and it uses the
    // view aspect.
    if (grid.cells() < 2)
    {
        drawButtonCell (f, box, bounds, box.currentIn, aspect);
        return;
    }
    // The cell rectangles are written into frameCells, which is reused from frame to frame.
    gridCellBounds (box, grid.columns, grid.rows + 1, grid.extra, box.style[18], box.style[19],
                    frameCells);
    if (frameCells.size() < 2)
        return;
    // The cell chosen by currentIn is drawn fully on (b 1) and the others off (b 0), all using
    // rackAspect.
    const int selected = normalisedToStepIndex (box.currentIn, (int)frameCells.size());
    for (size_t j = 0; j < frameCells.size(); ++j)
        drawButtonCell (f, box, frameCells[j], (int)j == selected ? 1.0f : 0.0f, box.rackAspect);
}

void ZELM_OPENGL_FINAL_FX::drawButtonCell (RenderFrame& f, const GuiFeedSnapshot& box,
                                           juce::Rectangle<float> bounds, float b, float cellAspect)
{
    const float* s = box.style;
    const float W = f.W, H = f.H;
    const float bx = bounds.getX(), by = bounds.getY(), bw = bounds.getWidth(),
                bh = bounds.getHeight();
    const float cx = (bx + bw / 2.0f) * cellAspect, cy = by + bh / 2.0f;
    const float zx = bw * 0.45f * cellAspect, zy = bh * 0.45f;
    // An off cell takes its spread from s[21], an on one from s[12]. The fourth power makes 0.5
    // give 0.0625, and the area then grows by twice that fraction of its width on each side.
    const float qBase = b == 0.0f ? s[21] : s[12];
    const float q = qBase * qBase * qBase * qBase;

    // sx is the left edge of a square of side bh, corrected for cellAspect, centred in the cell.
    const float sx = bx + bw / 2.0f - bh / (2.0f * cellAspect);
    const float l = clamp01 (sx) * W, r = clamp01 (sx + bh / cellAspect) * W;
    const float t = clamp01 (by) * H, bottom = clamp01 (by + bh) * H;
    auto area = juce::Rectangle<float>::leftTopRightBottom (l, t, r, bottom);
    // The width is the height times aspect * bw / bh. A bh of 0 or less gives 0, and a non-finite
    // result draws nothing.
    const float width = bh > 0.0f ? area.getHeight() * aspect * bw / bh : 0.0f;
    if (! std::isfinite (width))
        return;
    area = area.withSizeKeepingCentre (width, area.getHeight());
    area = area.expanded (2.0f * q * area.getWidth());
    area = area.constrainedWithin (f.clip.toFloat());

    // A b between 0 and 1 draws both the face, at alpha 1 - b, and a glow record. A b of 0 draws
    // only the face, and a b of 1 only the record.
    if (b < 1.0f)
    {
        Button face{};
        static_cast<Frame&> (face) = f.size();
        face.cx = cx;
        face.cy = cy;
        face.zx = zx;
        face.zy = zy;
        face.aspect = aspect;
        face.face = colourOf (box, 0);
        face.roundValue = s[6];
        face.shadowValue = std::max (s[7], 0.0f);
        face.aaValue = s[14];
        face.alpha = clamp01 (1.0f - b);
        f.pass (buttonShader, buttonSetter, face, widened (area));
    }
    // Like the knob records, at most recordSlots buttons per frame get a glow record, and slots
    // are allocated once and reused.
    if (b > 0.0f && f.buttonCount < recordSlots)
    {
        auto& slot = buttonGlowRecords[(size_t)f.buttonCount];
        if (slot == nullptr)
            slot = std::make_unique<ButtonGlowRecord>();
        ++f.buttonCount;
        auto& R = *slot;
        const auto c1 = colourOf (box, 1), c5 = colourOf (box, 5);
        R[0] = cx;
        R[1] = cy;
        R[2] = zx;
        R[3] = zy;
        R[4] = c1.getFloatRed();
        R[5] = c1.getFloatGreen();
        R[6] = c1.getFloatBlue();
        R[7] = c5.getFloatRed();
        R[8] = c5.getFloatGreen();
        R[9] = c5.getFloatBlue();
        R[10] = std::min (zx, zy) * s[6] * 2.0f;
        // s[1] 0 gives 200 and 1 gives 0. s[1] 0.0625 has a fourth root of 0.5, giving 100.
        // Negative s[1] counts as 0.
        R[11] = 200.0f - std::pow (std::max (s[1], 0.0f), 0.25f) * 200.0f;
        R[12] = s[14] * 10.0f + 0.1f;
        R[13] = clamp01 (b);
        // R[14..17] keep the final pass area in pixels, after it has been grown and clipped.
        R[14] = area.getX();
        R[15] = area.getY();
        R[16] = area.getWidth();
        R[17] = area.getHeight();
    }
}
