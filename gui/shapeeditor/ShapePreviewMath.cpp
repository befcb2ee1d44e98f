/*
 * Helpers for the shape editor preview: stepping a grid division up or down a fixed ladder,
 * picking a generator's colour from two rows of hues blended into grey, and sampling a shape's
 * segments into a fixed-length value table. No function keeps state between calls.
 */
#include "gui/shapeeditor/ShapePreviewMath.h"

#include "shapegen/CurveBank.h"
#include "shapegen/Shape.h"

#include <algorithm>
#include <cmath>

int nextGridDivision (int a, bool fine) noexcept
{
    // Values above 63 wrap to the bottom of the ladder. This is checked before `fine`, so fine
    // stepping wraps too: 64 gives 2.
    if (a > 63)
        return 2;
    if (fine)
        return a + 1;
    // A coarse step picks the first rung above a, so an off-ladder value snaps up: 5 gives 6, and
    // 2 gives 3.
    for (int v : {3, 4, 6, 8, 12, 16, 24, 32, 48, 64})
        if (v > a)
            return v;
    return 2;
}

int previousGridDivision (int a, bool fine) noexcept
{
    if (a <= 2)
        return 64;
    if (fine)
        return a - 1;
    // Takes the first rung below a; 3 has no rung below it and falls through to 2.
    for (int v : {48, 32, 24, 16, 12, 8, 6, 4, 3})
        if (a > v)
            return v;
    return 2;
}

namespace
{
juce::Colour greyTowardsHue (float grey, float hue, float amount) noexcept
{
    const auto tint = juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f);
    auto channel = [&] (juce::uint8 c)
    {
        // The grey level is truncated to a whole channel value, then each channel of the
        // full-saturation hue is mixed in by amount: grey 0.5 gives 127, and a channel of 255 at
        // amount 0.21 gives 127 + 128 * 0.21, stored as 153.
        const float g = (float)(int)(255.0f * grey);
        return (juce::uint8) (int)(g + ((float)c - g) * amount);
    };
    return juce::Colour (channel (tint.getRed()), channel (tint.getGreen()),
                         channel (tint.getBlue()), (juce::uint8)255);
}
} // namespace

juce::Colour generatorColour (int index) noexcept
{
    static constexpr float firstRow[10] = {0.0f,  0.12f, 0.4f, 0.6f, 0.8f,
                                           0.02f, 0.3f,  0.5f, 0.7f, 0.9f};
    static constexpr float secondRow[10] = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f,
                                            0.1f, 0.3f, 0.5f, 0.7f, 0.9f};
    if (index >= 0 && index < 10)
        return greyTowardsHue (0.57636887f, firstRow[index], 0.21f);
    if (index >= 10 && index < 20)
        return greyTowardsHue (0.33344448f, secondRow[index - 10], 0.27f);
    const auto g = (juce::uint8) (int)(255.0f * 0.5555556f);
    return juce::Colour (g, g, g, (juce::uint8)255);
}

void sampleShape (const Shape& shape, const CurveBank* bank, std::vector<float>& table)
{
    const int n = (int)table.size();
    if (n == 0)
        return;
    if (shape.isEmpty())
    {
        std::fill (table.begin(), table.end(), 0.0f);
        return;
    }
    // -1 marks columns not yet written; every column still at -1 after the start pass is filled by
    // evaluating the shape.
    std::fill (table.begin(), table.end(), -1.0f);
    for (const auto& s : shape.segments)
    {
        // With n = 8, x0 = 0.3 lands on column 2.
        const int p = juce::jlimit (0, n - 1, (int)std::floor ((float)n * s.x0));
        if (table[(size_t)p] == -1.0f)
            table[(size_t)p] = s.y0;
        else
            table[(size_t)std::min (p + 1, n - 1)] = s.y0;
    }
    table[(size_t)(n - 1)] = shape.segments.back().y1;

    size_t k = 0;
    for (int i = 0; i < n; ++i)
    {
        if (table[(size_t)i] != -1.0f)
            continue;
        const float x = (float)i / (float)n;
        // k only moves forward as i grows, so segments are taken in x order; each column uses the
        // first segment whose end lies past x.
        while (k < shape.segments.size() && ! (x < shape.segments[k].x1))
            ++k;
        if (k >= shape.segments.size())
        {
            table[(size_t)i] = 0.5f;
            continue;
        }
        const auto& s = shape.segments[k];
        const float xc = juce::jlimit (s.x0, s.x1, x);
        table[(size_t)i] =
            bank != nullptr
                ? bank->segmentValue (xc, s.x0, s.x1, s.y0, s.y1, s.a, s.b, s.x1 - s.x0,
                                      s.y1 - s.y0)
                : s.y0 + (s.y1 - s.y0) * (s.x1 > s.x0 ? (xc - s.x0) / (s.x1 - s.x0) : 1.0f);
    }
}
