#include "gui/editor/EditorSizing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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
} // namespace
