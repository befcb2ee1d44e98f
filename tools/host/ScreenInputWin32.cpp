/*
 * Windows side of the screen input and editor watching: mouse and key input go out through
 * SendInput, screen pixels come from a GDI copy into a 32-bit DIB section that is turned into a
 * JUCE RGB image, and writeScreenshot saves the primary screen as PNG. The EditorWatch waits all
 * run `pump` in 5 ms steps and judge from the calling thread's message queue and the window's
 * client rectangle. Native holds only static helpers and the watch never makes one.
 * waitUntilSettled and waitForDrawingOfItsOwn are built on waitUntilHandled.
 */
#include "ScreenInput.h"

#include <windows.h>

namespace screeninput
{
namespace
{
// One mouse event per call; x and y only count when `flags` holds MOUSEEVENTF_MOVE, and `data`
// carries the wheel amount.
void send (DWORD flags, LONG x = 0, LONG y = 0, DWORD data = 0)
{
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = x;
    input.mi.dy = y;
    input.mi.mouseData = data;
    input.mi.dwFlags = flags;
    ::SendInput (1, &input, sizeof (input));
}
} // namespace

// The Windows desktop is always there: nothing to open.
Input::Input() = default;
Input::~Input() = default;

bool Input::isOpen() const
{
    return true;
}

void Input::moveTo (int x, int y)
{
    // Absolute moves are in 0..65535 over the primary screen.
    const int w = juce::jmax (2, ::GetSystemMetrics (SM_CXSCREEN));
    const int h = juce::jmax (2, ::GetSystemMetrics (SM_CYSCREEN));
    // Rounds to the nearest unit so both screen edges land on 0 and 65535: with w = 1920, x = 1919
    // gives (1919 * 65535 + 959) / 1919 = 65535. The jmax keeps w - 1 at least 1.
    send (MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, LONG ((x * 65535 + (w - 1) / 2) / (w - 1)),
          LONG ((y * 65535 + (h - 1) / 2) / (h - 1)));
}

void Input::button (int number, bool down)
{
    switch (number)
    {
    case 2:
        send (down ? MOUSEEVENTF_MIDDLEDOWN : MOUSEEVENTF_MIDDLEUP);
        break;
    case 3:
        send (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
        break;
    // Button 1 and any number other than 2 or 3 press the left button.
    default:
        send (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
        break;
    }
}

void Input::wheel (int notches)
{
    // Windows reads the wheel's mouseData as signed, so -2 notches becomes -240 and turns toward
    // the user.
    send (MOUSEEVENTF_WHEEL, 0, 0, DWORD (notches * WHEEL_DELTA));
}

bool Input::key (const juce::String& name)
{
    WORD code = 0;
    if (name == "Escape")
        code = VK_ESCAPE;
    else if (name == "Return")
        code = VK_RETURN;
    else if (name == "Tab")
        code = VK_TAB;
    else if (name == "space")
        code = VK_SPACE;
    else
        return false;
    // A key press followed by its release, with the same virtual key.
    for (const DWORD flags : {DWORD (0), DWORD (KEYEVENTF_KEYUP)})
    {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.dwFlags = flags;
        ::SendInput (1, &input, sizeof (input));
    }
    return true;
}

// SendInput has already handed the input over; the waits below find when the host's thread has
// taken it.
void Input::flush() {}

bool writeScreenshot (const juce::File& file)
{
    const int w = ::GetSystemMetrics (SM_CXSCREEN);
    const int h = ::GetSystemMetrics (SM_CYSCREEN);
    // Covers the primary screen only, from its top-left corner.
    const auto image = readScreen ({0, 0, w, h});
    if (! image.isValid())
        return false;
    // JUCE's FileOutputStream writes after an existing file's contents, so the old file goes
    // first.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream);
}

//==================================================================================================
// EditorWatch. The plug-in's windows belong to the host's own thread here: input sent with
// SendInput is handled once that thread's queue has no input left and the loop has been round,
// and RedrawWindow with RDW_UPDATENOW paints every window before it returns.

struct EditorWatch::Native
{
    static HWND handleOf (juce::Component& w) { return (HWND)w.getWindowHandle(); }

    // Zero only when no message of any kind waits for the calling thread, so this holds only when
    // called on the host's message thread.
    static bool queueEmpty() { return ::GetQueueStatus (QS_ALLINPUT) == 0; }

    static juce::Rectangle<int> screenBoundsOf (HWND h)
    {
        RECT r{};
        POINT p{0, 0};
        if (h == nullptr || ! ::GetClientRect (h, &r) || ! ::ClientToScreen (h, &p))
            return {};
        // Empty when the handle is null or a call fails, so it then differs from any non-empty
        // component bounds.
        return {(int)p.x, (int)p.y, (int)(r.right - r.left), (int)(r.bottom - r.top)};
    }
};

EditorWatch::EditorWatch (juce::Component& w, Pump p) : window (w), pump (std::move (p)) {}

EditorWatch::~EditorWatch() = default;

bool EditorWatch::waitUntilShown (int timeoutMs)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    // The unsigned subtraction stays right when the millisecond counter wraps.
    while ((int)(juce::Time::getMillisecondCounter() - start) < timeoutMs)
    {
        pump (5);
        const HWND h = Native::handleOf (window);
        if (h != nullptr && ::IsWindowVisible (h) &&
            Native::screenBoundsOf (h) == window.getScreenBounds())
        {
            ::RedrawWindow (h, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // The RDW_UPDATENOW redraw above has painted the window and all its children before
            // this returns.
            return true;
        }
    }
    failure = "the editor was not shown within " + juce::String (timeoutMs) + " ms";
    return false;
}

bool EditorWatch::waitUntilSettled (int timeoutMs)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    while ((int)(juce::Time::getMillisecondCounter() - start) < timeoutMs)
    {
        const auto placed = window.getScreenBounds();
        // If the bounds moved while the queue was being emptied, both comparisons below fail and
        // the loop takes another turn.
        if (! waitUntilHandled (timeoutMs))
            return false;
        if (Native::screenBoundsOf (Native::handleOf (window)) == placed &&
            window.getScreenBounds() == placed)
            return true;
        pump (5);
    }
    failure = "the editor was not laid out within " + juce::String (timeoutMs) + " ms";
    return false;
}

bool EditorWatch::waitUntilHandled (int timeoutMs)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    int emptyTurns = 0;
    while ((int)(juce::Time::getMillisecondCounter() - start) < timeoutMs)
    {
        pump (5);
        // Two empty looks in a row are needed; any pending message resets the count to 0.
        emptyTurns = Native::queueEmpty() ? emptyTurns + 1 : 0;
        if (emptyTurns >= 2)
            return true;
    }
    failure = "the editor's queue did not empty within " + juce::String (timeoutMs) + " ms";
    return false;
}

bool EditorWatch::waitForFreshFrames (int timeoutMs)
{
    if (! waitUntilHandled (timeoutMs))
        return false;
    ::RedrawWindow (Native::handleOf (window), nullptr, nullptr,
                    RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    ::GdiFlush();
    // GdiFlush sends GDI drawing still batched by this thread, so a screen read next sees the
    // redraw.
    return true;
}

bool EditorWatch::waitForDrawingOfItsOwn (int times, int timeoutMs)
{
    // Each turn of the loop with no input left runs the plug-in's due timers, which draw.
    for (int i = 0; i < times; ++i)
        if (! waitUntilHandled (timeoutMs))
            return false;
    return true;
}

juce::Image readScreen (juce::Rectangle<int> area)
{
    const int w = area.getWidth(), h = area.getHeight();
    if (w <= 0 || h <= 0)
        return {};
    HDC screen = ::GetDC (nullptr);
    HDC memory = ::CreateCompatibleDC (screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = w;
    // A negative height gives a top-down bitmap.
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image out;
    if (bitmap != nullptr && bits != nullptr)
    {
        const HGDIOBJ old = ::SelectObject (memory, bitmap);
        ::BitBlt (memory, 0, 0, w, h, screen, area.getX(), area.getY(), SRCCOPY | CAPTUREBLT);
        ::GdiFlush();
        // The fourth byte of each pixel is dropped; the image has no alpha.
        out = juce::Image (juce::Image::RGB, w, h, false);
        {
            juce::Image::BitmapData pixels (out, juce::Image::BitmapData::writeOnly);
            const auto* p = static_cast<const juce::uint8*> (bits); // B, G, R, unused
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x, p += 4)
                    pixels.setPixelColour (x, y, juce::Colour (p[2], p[1], p[0]));
        }
        ::SelectObject (memory, old);
    }
    // Cleanup runs whether or not the copy happened; `out` stays invalid on failure.
    if (bitmap != nullptr)
        ::DeleteObject (bitmap);
    ::DeleteDC (memory);
    ::ReleaseDC (nullptr, screen);
    return out;
}
} // namespace screeninput
