#include "ScreenInput.h"

#include <windows.h>

namespace screeninput
{
namespace
{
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
    default:
        send (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
        break;
    }
}

void Input::wheel (int notches)
{
    send (MOUSEEVENTF_WHEEL, 0, 0, DWORD (notches * WHEEL_DELTA));
}

void Input::flush() {}

bool writeScreenshot (const juce::File& file)
{
    const int w = ::GetSystemMetrics (SM_CXSCREEN);
    const int h = ::GetSystemMetrics (SM_CYSCREEN);
    if (w <= 0 || h <= 0)
        return false;

    HDC screen = ::GetDC (nullptr);
    HDC memory = ::CreateCompatibleDC (screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection (screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    bool ok = false;
    if (bitmap != nullptr && bits != nullptr)
    {
        const HGDIOBJ old = ::SelectObject (memory, bitmap);
        ::BitBlt (memory, 0, 0, w, h, screen, 0, 0, SRCCOPY | CAPTUREBLT);
        ::GdiFlush();
        juce::Image out (juce::Image::RGB, w, h, false);
        {
            juce::Image::BitmapData pixels (out, juce::Image::BitmapData::writeOnly);
            const auto* p = static_cast<const juce::uint8*> (bits); // B, G, R, unused
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x, p += 4)
                    pixels.setPixelColour (x, y, juce::Colour (p[2], p[1], p[0]));
        }
        ::SelectObject (memory, old);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        ok = stream.openedOk() && png.writeImageToStream (out, stream);
    }
    if (bitmap != nullptr)
        ::DeleteObject (bitmap);
    ::DeleteDC (memory);
    ::ReleaseDC (nullptr, screen);
    return ok;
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
    if (bitmap != nullptr)
        ::DeleteObject (bitmap);
    ::DeleteDC (memory);
    ::ReleaseDC (nullptr, screen);
    return out;
}
} // namespace screeninput
