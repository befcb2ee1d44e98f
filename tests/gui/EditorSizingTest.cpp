#include "gui/editor/EditorSizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace editor_sizing_test
{
namespace
{
struct SizingCase
{
    int userHeight, userWidth; ///< the display with the smallest user-area height
    double aspect;
    int storedHeight;
    int width, height, minWidth;
};

class InitialLayout : public testing::TestWithParam<SizingCase>
{
};

TEST_P (InitialLayout, FollowsDisplayAspectAndStoredHeight)
{
    const auto& c = GetParam();
    const auto layout =
        EditorSizing::initialLayout (c.userHeight, c.userWidth, c.aspect, c.storedHeight);
    EXPECT_EQ (layout.width, c.width);
    EXPECT_EQ (layout.height, c.height);
    EXPECT_EQ (layout.minWidth, c.minWidth);
    EXPECT_EQ (layout.minHeight, 200);
}

const double inf = std::numeric_limits<double>::infinity();
const double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P (
    Cases, InitialLayout,
    testing::Values (
        // 1080-pixel display with a 40-pixel task bar (or a 1040-pixel screen), 1920 wide.
        SizingCase{1040, 1920, 6.5, -1, 1514, 284, 1064},
        SizingCase{1040, 1920, 6.5, 300, 1597, 300, 1064},
        // The built-in structure's aspect.
        SizingCase{1040, 1920, 4.46097, -1, 1514, 390, 774},
        SizingCase{1040, 1920, 4.46097, 300, 1162, 300, 774},
        // A display exactly as wide as the window, and one pixel narrower: the width is
        // limited, the height follows (1513 / 3.8735 = 390.6).
        SizingCase{1040, 1514, 4.46097, -1, 1514, 390, 774},
        SizingCase{1040, 1513, 4.46097, -1, 1513, 390, 774},
        // 1280 x 1024: the display rule's 1491 pixels would leave the right-hand side off the
        // screen; the window takes the screen's width instead (1280 / 3.8735 = 330.5), and so
        // does a stored height that no longer fits. One that fits stays.
        SizingCase{1024, 1280, 4.46097, -1, 1280, 330, 774},
        SizingCase{1024, 1280, 4.46097, 390, 1280, 330, 774},
        SizingCase{1024, 1280, 4.46097, 1000, 1280, 330, 774},
        SizingCase{1024, 1280, 4.46097, 300, 1162, 300, 774},
        SizingCase{1024, 1280, 6.5, -1, 1280, 240, 1064},
        SizingCase{1024, 1280, 6.5, 300, 1280, 240, 1064},
        // A display narrower than the smallest window: the minimum size holds.
        SizingCase{800, 600, 4.46097, -1, 774, 200, 774},
        // Aspects that cannot be used count as the default.
        SizingCase{1040, 1920, nan, -1, 1514, 284, 1064},
        SizingCase{1040, 1920, inf, -1, 1514, 284, 1064},
        SizingCase{1040, 1920, 0.0, -1, 1514, 284, 1064},
        SizingCase{1040, 1920, -4.0, -1, 1514, 284, 1064},
        SizingCase{1040, 1920, 1.0e30, -1, 1514, 284, 1064},
        // No display: the window is kept within the X server's 16-bit sizes.
        SizingCase{1000000, 1000000, 6.5, -1, 32767, 6155, 1064}));

TEST (EditorSizing, ASizeBroughtDownToTheDisplayIsMarkedAsFitted)
{
    // The built-in structure's aspect (ratio 3.8735): the screen's size is not the user's.
    const struct
    {
        int userHeight, userWidth, storedHeight;
        bool fitted;
    } cases[] = {
        {1040, 1920, -1, false},  {1040, 1920, 390, false}, {1040, 1514, -1, false},
        {1040, 1513, -1, true},   {1024, 1280, -1, true},   {1024, 1280, 390, true},
        {1024, 1280, 300, false}, {800, 600, -1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ (
            EditorSizing::initialLayout (c.userHeight, c.userWidth, 4.46097, c.storedHeight).fitted,
            c.fitted)
            << c.userWidth << " x " << c.userHeight << ", stored " << c.storedHeight;
}

TEST (EditorSizing, TheCornerReachesNoFurtherThanTheScreen)
{
    const struct
    {
        const char* what;
        int sizeWidth, sizeHeight, screenRight, screenBottom, left, top;
        int width, height;
    } cases[] = {
        // At the screen's corner: the user area's size.
        {"1280 x 1024 at its corner", 1280, 1024, 1280, 1024, 0, 0, 1280, 1024},
        {"1920 x 1040 at its corner", 1920, 1040, 1920, 1040, 0, 0, 1920, 1040},
        // Further in: only as far as the user area's right and bottom edges.
        {"1920 x 1040 at 300, 200", 1920, 1040, 1920, 1040, 300, 200, 1620, 840},
        // A task bar at the top: the user area starts lower, the bottom edge stays.
        {"under a task bar", 1920, 1000, 1920, 1040, 0, 40, 1920, 1000},
        // On a second, larger display to the right: the first size's display limits the size,
        // the one the window is on its corner.
        {"on a larger second display", 1280, 1024, 1280 + 2560, 1440, 1280 + 1500, 100, 1060, 1024},
        {"at the left of a larger display", 1280, 1024, 1280 + 2560, 1440, 1280, 0, 1280, 1024},
        // Partly off the screen's left or top: the size is still the user area's at most.
        {"off the left and the top", 1280, 1024, 1280, 1024, -500, -300, 1280, 1024},
        // Too near the edges for the minimum: the minimum holds.
        {"at the bottom right", 1280, 1024, 1280, 1024, 1000, 900, 774, 200},
        {"beyond the screen", 1280, 1024, 1280, 1024, 3000, 3000, 774, 200},
        // No display known: the X server's 16-bit sizes.
        {"no display", 1000000, 1000000, 1000000, 1000000, 0, 0, 32767, 32767},
    };
    for (const auto& c : cases)
    {
        const auto most = EditorSizing::cornerMaximum (c.sizeWidth, c.sizeHeight, c.screenRight,
                                                       c.screenBottom, c.left, c.top, 774, 200);
        EXPECT_EQ (most.width, c.width) << c.what;
        EXPECT_EQ (most.height, c.height) << c.what;
    }
}

TEST (EditorSizing, AspectFourStaysValid)
{
    EXPECT_DOUBLE_EQ (EditorSizing::saneAspect (4.0), 4.0);
    EXPECT_DOUBLE_EQ (EditorSizing::saneAspect (6.5), 6.5);
    // 2000 / (2000 / 6.5 + 68) = 5.3235...
    EXPECT_NEAR (EditorSizing::windowRatio (6.5), 5.32351, 1.0e-5);
}

TEST (EditorSizing, HostHeightIsLimitedToMinimumAndTallestDisplay)
{
    const struct
    {
        int height, tallest, expected;
    } cases[] = {{1, 1040, 200},     {199, 1040, 200}, {200, 1040, 200}, {300, 1040, 300},
                 {5000, 1040, 1040}, {300, 0, 200},    {300, 100, 200}};
    for (const auto& c : cases)
        EXPECT_EQ (EditorSizing::limitHostHeight (c.height, c.tallest), c.expected)
            << c.height << " on " << c.tallest;
}

TEST (EditorSizing, HostHeightWhoseWidthIsWiderThanEveryDisplayIsBroughtDown)
{
    const double ratio = EditorSizing::windowRatio (4.46097); // 3.8735
    const struct
    {
        int height, tallest, widest, expected;
    } cases[] = {
        {390, 1040, 1920, 390},    // 1510 wide: fits
        {390, 1024, 1280, 330},    // from a larger screen: 1280 / 3.8735 = 330.5
        {100000, 1040, 1920, 495}, // 1920 / 3.8735 = 495.7
        {300, 1024, 1280, 300},    {300, 1024, 600, 200}, // not below the minimum
        {300, 0, 0, 200},                                 // no display known: the minimum
    };
    for (const auto& c : cases)
    {
        const int height = EditorSizing::fitHostHeight (c.height, ratio, c.tallest, c.widest);
        EXPECT_EQ (height, c.expected) << c.height << " on " << c.widest << " x " << c.tallest;
        if (c.expected > 200)
            EXPECT_LE (EditorSizing::widthForHeight (height, ratio), c.widest);
    }
}

TEST (EditorSizing, AWindowTheScreenNarrowsAsksForTheHeightOfItsWidth)
{
    const double ratio = EditorSizing::windowRatio (4.46097); // 3.8735
    const struct
    {
        int width, height;
        double ratio;
        int asked;
    } cases[] = {
        // A host's 445 rows kept from a larger screen, the width the screen's: 1278 / 3.8735 =
        // 329.9 and 1280 / 3.8735 = 330.5, truncated as the first size is.
        {1278, 445, ratio, 329},
        {1280, 445, ratio, 330},
        // Within two pixels of the ratio, or lower than it: the size stays.
        {1280, 332, ratio, 0},
        {1280, 333, ratio, 330},
        {1280, 330, ratio, 0},
        {1280, 200, ratio, 0},
        // Never below the smallest height.
        {500, 400, ratio, 200},
        // No ratio or no width: nothing to ask.
        {1280, 445, 0.0, 0},
        {0, 445, ratio, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ (EditorSizing::heightToAskFor (c.width, c.height, c.ratio), c.asked)
            << c.width << " x " << c.height << " at " << c.ratio;
}

TEST (EditorSizing, WidthForHeightUsesHalfWithoutRatio)
{
    EXPECT_EQ (EditorSizing::widthForHeight (300, EditorSizing::windowRatio (6.5)), 1597);
    EXPECT_EQ (EditorSizing::widthForHeight (300, 0.0), 150);
}

TEST (EditorSizing, MainViewHeightStaysInsideThePanel)
{
    EXPECT_EQ (EditorSizing::mainViewHeight (1514, 284, 6.5), 232);
    EXPECT_EQ (EditorSizing::mainViewHeight (1514, 284, 4.0), 284); // wider than it can be shown
    EXPECT_EQ (EditorSizing::mainViewHeight (1514, 1000, 4.0), 378);
    EXPECT_EQ (EditorSizing::mainViewHeight (1514, 284, nan), 232);
    EXPECT_EQ (EditorSizing::mainViewHeight (0, 0, 6.5), 0);
    EXPECT_EQ (EditorSizing::mainViewHeight (-5, 10, 6.5), 0);
}

struct PanelCase
{
    int width, height;
    double aspect;
    EditorSizing::Box bar, view;
};

class PanelLayout : public testing::TestWithParam<PanelCase>
{
};

TEST_P (PanelLayout, PutsTheBarAboveTheViewAtTheWindowRatio)
{
    const auto& c = GetParam();
    const auto layout = EditorSizing::panelLayout (c.width, c.height, c.aspect);
    const auto text = [] (const EditorSizing::Box& b)
    {
        return std::to_string (b.x) + "," + std::to_string (b.y) + " " + std::to_string (b.width) +
               "x" + std::to_string (b.height);
    };
    EXPECT_EQ (layout.presetBar, c.bar) << text (layout.presetBar);
    EXPECT_EQ (layout.mainView, c.view) << text (layout.mainView);
}

INSTANTIATE_TEST_SUITE_P (
    Cases, PanelLayout,
    testing::Values (
        // At the window ratio (the built-in structure's 3.8735: 1514 / 3.8735 = 390.9 high) the
        // main view takes 1514 / 4.46097 = 339.4 and the bar the rest, and so within two pixels
        // of that height.
        PanelCase{1514, 390, 4.46097, {0, 0, 1514, 51}, {0, 51, 1514, 339}},
        PanelCase{1514, 392, 4.46097, {0, 0, 1514, 53}, {0, 53, 1514, 339}},
        PanelCase{1514, 389, 4.46097, {0, 0, 1514, 50}, {0, 50, 1514, 339}},
        PanelCase{1514, 284, 6.5, {0, 0, 1514, 52}, {0, 52, 1514, 232}},
        PanelCase{1514, 430, 4.0, {0, 0, 1514, 52}, {0, 52, 1514, 378}},
        // Too tall, as a host that sizes freely makes it: 1900 / 3.8735 = 490.5 rows in the
        // middle, the bar 66 of them (68 / 2000 x 1900 = 64.6), the view 425.
        PanelCase{1900, 800, 4.46097, {0, 154, 1900, 66}, {0, 220, 1900, 425}},
        PanelCase{1750, 520, 4.46097, {0, 34, 1750, 60}, {0, 94, 1750, 392}},
        PanelCase{1514, 393, 4.46097, {0, 1, 1514, 52}, {0, 53, 1514, 339}},
        // Too wide: 380 x 3.8735 = 1471.9 columns in the middle.
        PanelCase{1900, 380, 4.46097, {214, 0, 1472, 51}, {214, 51, 1472, 329}},
        // A window at the 6.5 ratio showing a 4.0 main view: 284 x 3.521 = 1000 columns.
        PanelCase{1514, 284, 4.0, {257, 0, 1000, 34}, {257, 34, 1000, 250}}));

TEST (EditorSizing, PanelLayoutKeepsTheDesignShareAtEverySize)
{
    // Whatever size a host gives, the bar sits right above the view, both inside the panel and
    // as wide as each other, the view width / aspect high, the bar near 68 / 2000 of the width.
    // The bar is the content height (within 0.5 of width / ratio off the ratio, within 2 on
    // it) less the truncated view height (up to 1 below width / aspect): together 3 pixels.
    const double aspect = 4.46097;
    for (int width = 774; width <= 2600; width += 37)
        for (int height = 200; height <= 1400; height += 29)
        {
            const auto l = EditorSizing::panelLayout (width, height, aspect);
            const auto& bar = l.presetBar;
            const auto& view = l.mainView;
            SCOPED_TRACE (std::to_string (width) + " x " + std::to_string (height));
            EXPECT_EQ (bar.x, view.x);
            EXPECT_EQ (bar.width, view.width);
            EXPECT_EQ (bar.y + bar.height, view.y);
            EXPECT_GE (bar.x, 0);
            EXPECT_GE (bar.y, 0);
            EXPECT_LE (bar.x + bar.width, width);
            EXPECT_LE (view.y + view.height, height);
            EXPECT_EQ (view.height, (int)(view.width / aspect));
            EXPECT_NEAR (bar.height, 68.0 / 2000.0 * bar.width, 3.0);
        }
}
} // namespace
} // namespace editor_sizing_test
