#pragma once

/** The editor window's size rules. The design is 2000 units wide: the main view is 2000 / aspect
    units high and the preset bar above it 68 units. Pure arithmetic, any thread. */
namespace EditorSizing
{
constexpr double defaultAspect = 6.5;

/** Main-view aspects outside this range (or not finite) are taken as the default. */
constexpr double minAspect = 1.0;
constexpr double maxAspect = 20.0;

/** The X server's window sizes are 16-bit: no size goes beyond this. */
constexpr int maxSize = 32767;

/** Heights the host state may set are limited to this from below. */
constexpr int minHostHeight = 200;

/** The aspect as used: the default for a value that is not finite or out of range. */
double saneAspect (double aspect) noexcept;

/** The window's fixed aspect ratio (width / height) for a main-view aspect. */
double windowRatio (double aspect) noexcept;

struct Layout
{
    int width = 0;
    int height = 0;
    int minWidth = 0;
    int minHeight = 200;
    double ratio = 0.0;
    /** The size was brought down to fit the display: it is the screen's, not a size to keep. */
    bool fitted = false;
};

/** The window's first size. smallestUserHeight is the smallest display user-area height and
    userWidth the user-area width of that display (1000000 each without a display);
    storedHeight is the height file's value or -1. A window wider than that user area (from the
    display rule or from a stored height) is brought down to its width, never below the minimum
    width, the height following at the ratio: every part of the editor stays on the screen. */
Layout initialLayout (int smallestUserHeight, int userWidth, double aspect,
                      int storedHeight) noexcept;

struct Size
{
    int width = 0, height = 0;
};

/** The largest width and height the resize corner may give the window: no more than the width
    and height of the user area that limits the first size (sizeWidth x sizeHeight), and no more
    than reaches from the window's top-left corner (left, top) to the right and bottom edges of
    the user area of the display the window is on (screenRight, screenBottom), so that the corner
    stays on the screen; never below the minimum size (minWidth x minHeight). All in pixels of
    the screen. */
Size cornerMaximum (int sizeWidth, int sizeHeight, int screenRight, int screenBottom, int left,
                    int top, int minWidth, int minHeight) noexcept;

/** The width going with a height at a fixed ratio (0.5 when the ratio is 0). */
int widthForHeight (int height, double ratio) noexcept;

/** A height from the host state, limited to 200 .. the tallest display's user-area height. */
int limitHostHeight (int height, int tallestUserHeight) noexcept;

/** A height from the host state as the window takes it: limitHostHeight, then, when the width
    going with it at the ratio is wider than the widest display's user area, the height whose
    width fits (the minimum height 200 at least). */
int fitHostHeight (int height, double ratio, int tallestUserHeight, int widestUserWidth) noexcept;

/** For a window whose width the screen limits (the first size or a host height brought down to
    fit it): the height to ask the host for when it has made the window width x height, taller
    than the width's height at the ratio by more than ratioTolerancePixels. The width's height
    at the ratio, as the first size takes it (the minimum height at least); 0 when the height
    is at the ratio or less, and the window keeps its size. */
int heightToAskFor (int width, int height, double ratio) noexcept;

/** Height of the main view in a panel of that width (the preset bar takes the rest), at most
    panelHeight and never negative. */
int mainViewHeight (int width, int panelHeight, double aspect) noexcept;

struct Box
{
    int x = 0, y = 0, width = 0, height = 0;
    bool operator== (const Box& other) const noexcept
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

struct PanelLayout
{
    Box presetBar;
    Box mainView;
};

/** A panel whose height is within this many pixels of width / window ratio counts as being at
    the ratio: the constrainer, the first size and hosts that re-derive one side from the other
    round to the nearest pixel or truncate. */
constexpr double ratioTolerancePixels = 2.0;

/** Where the preset bar and the main view go in the editor's panel of width x height. At the
    window ratio the main view takes mainViewHeight along the bottom and the preset bar the
    rest above it. Off the ratio (a host that sizes the window freely) both keep it: they fill
    the largest area at the ratio, centred in the panel, split the same way (the preset bar 68
    of the 2000-unit design); the rest of the panel is left to its black ground. */
PanelLayout panelLayout (int width, int height, double aspect) noexcept;
} // namespace EditorSizing
