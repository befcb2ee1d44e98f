/*
 * Derives window and panel sizes from display sizes, stored heights, host heights and the main
 * view's aspect, all at the one width-to-height ratio that windowRatio gives. Each derived double
 * passes through toSize, which truncates it into 1 .. maxSize.
 */
#include "gui/editor/EditorSizing.h"

#include <algorithm>
#include <cmath>

namespace EditorSizing
{
namespace
{
// Truncates, so 273.9 gives 273. NaN, infinities and values below 1 give 1, and values from
// maxSize up give maxSize.
int toSize (double value) noexcept
{
    if (! std::isfinite (value) || value < 1.0)
        return 1;
    return value >= maxSize ? maxSize : (int)value;
}
} // namespace

double saneAspect (double aspect) noexcept
{
    if (! std::isfinite (aspect) || aspect < minAspect || aspect > maxAspect)
        return defaultAspect;
    return aspect;
}

double windowRatio (double aspect) noexcept
{
    // Aspect 6.5 gives 2000 / (307.7 + 68), about 5.32. At that ratio the 200-pixel minimum height
    // means a minimum width of 1064.
    return 2000.0 / (2000.0 / saneAspect (aspect) + 68.0);
}

Layout initialLayout (int smallestUserHeight, int userWidth, double aspect,
                      int storedHeight) noexcept
{
    Layout layout;
    const double g = saneAspect (aspect);
    // The constants are single precision widened to double, as the window always used them.
    const double w0 = (double)smallestUserHeight * (double)1.618f * (double)0.9f;
    // A smallest user height of 1000 gives w0 of about 1456.2 and a width of 1456. At ratio 5.32
    // the height is then 273.
    const int width0 = toSize (w0);
    layout.ratio = windowRatio (g);
    layout.minWidth = toSize (200.0 * layout.ratio);
    layout.minHeight = 200;

    if (storedHeight == -1)
    {
        layout.width = width0;
        layout.height = toSize (width0 / layout.ratio);
    }
    else
    {
        layout.height = toSize (storedHeight);
        layout.width = toSize (layout.height * layout.ratio);
    }

    // A window wider than the display leaves its right-hand side, with the settings and the
    // resize corner, out of reach.
    if (layout.width > userWidth)
    {
        // The minimum width wins over the display: on a display 1000 wide the width is 1064. The
        // height, 199 after truncation, is then raised to 200.
        layout.width = std::max (userWidth, layout.minWidth);
        layout.height = std::max (layout.minHeight, toSize (layout.width / layout.ratio));
        layout.fitted = true;
    }
    return layout;
}

Size cornerMaximum (int sizeWidth, int sizeHeight, int screenRight, int screenBottom, int left,
                    int top, int minWidth, int minHeight) noexcept
{
    // In 64 bits: the edges and corners come from any display layout.
    const auto most = [] (int size, int edge, int from, int least)
    {
        // A window already past the edge gives a negative reach, which the clamp lifts to the
        // minimum. For example, left 1000, right edge 1920 and minimum width 1064 give 1064, not
        // 920.
        const long long reach = (long long)edge - (long long)from;
        const long long limit = std::min ((long long)size, reach);
        const long long lowest = std::clamp (least, 1, maxSize);
        return (int)std::clamp (limit, lowest, (long long)maxSize);
    };
    Size size;
    size.width = most (sizeWidth, screenRight, left, minWidth);
    size.height = most (sizeHeight, screenBottom, top, minHeight);
    return size;
}

int widthForHeight (int height, double ratio) noexcept
{
    return toSize (height * (ratio > 0.0 ? ratio : 0.5));
}

int limitHostHeight (int height, int tallestUserHeight) noexcept
{
    const int top = std::max (minHostHeight, std::min (tallestUserHeight, maxSize));
    return std::clamp (height, minHostHeight, top);
}

int fitHostHeight (int height, double ratio, int tallestUserHeight, int widestUserWidth) noexcept
{
    const int limited = limitHostHeight (height, tallestUserHeight);
    if (! (ratio > 0.0) || widthForHeight (limited, ratio) <= widestUserWidth)
        return limited;
    // Height 400 at ratio 5.32 needs width 2129. On a display 1920 wide the height becomes 360,
    // which is 1920 / 5.32 truncated, within 200 .. 400.
    return std::clamp (toSize (widestUserWidth / ratio), minHostHeight, limited);
}

int heightToAskFor (int width, int height, double ratio) noexcept
{
    // Width 1064 at ratio 5.32 goes with height 199.9. A host height of 300, above 201.9, asks for
    // 200, while a height of 201 gives 0.
    if (! (ratio > 0.0) || width <= 0 || ! (height > width / ratio + ratioTolerancePixels))
        return 0;
    return std::max (minHostHeight, toSize (width / ratio));
}

int mainViewHeight (int width, int panelHeight, double aspect) noexcept
{
    const double h = (double)std::max (width, 0) / saneAspect (aspect);
    return std::clamp ((int)std::min (h, (double)maxSize), 0, std::max (panelHeight, 0));
}

PanelLayout panelLayout (int width, int height, double aspect) noexcept
{
    const double g = saneAspect (aspect);
    const double ratio = windowRatio (g);
    int x = 0, y = 0;
    int w = std::max (width, 0), h = std::max (height, 0);

    const double heightAtRatio = w / ratio;
    // Too tall: 1064 x 300 keeps a height of 200 from y 50. The main view takes 163 (1064 / 6.5
    // truncated) from y 87, and the bar takes the 37 above it.
    if (h > heightAtRatio + ratioTolerancePixels)
    {
        const int fitted = (int)std::lround (heightAtRatio);
        y = (h - fitted) / 2;
        h = fitted;
    }
    else if (h < heightAtRatio - ratioTolerancePixels)
    {
        const int fitted = std::min ((int)std::lround (h * ratio), w);
        x = (w - fitted) / 2;
        w = fitted;
    }

    const int mainHeight = mainViewHeight (w, h, g);
    PanelLayout layout;
    layout.mainView = {x, y + h - mainHeight, w, mainHeight};
    layout.presetBar = {x, y, w, h - mainHeight};
    return layout;
}
} // namespace EditorSizing
