#include "ScreenInput.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>

namespace screeninput
{
namespace
{
Display* xDisplay (void* d)
{
    return static_cast<Display*> (d);
}
} // namespace

Input::Input() : display (XOpenDisplay (nullptr)) {}

Input::~Input()
{
    if (display != nullptr)
        XCloseDisplay (xDisplay (display));
}

bool Input::isOpen() const
{
    return display != nullptr;
}

void Input::moveTo (int x, int y)
{
    XTestFakeMotionEvent (xDisplay (display), -1, x, y, 0);
}

void Input::button (int number, bool down)
{
    XTestFakeButtonEvent (xDisplay (display), (unsigned)number, down ? True : False, 0);
}

void Input::wheel (int notches)
{
    const unsigned b = notches >= 0 ? 4u : 5u;
    for (int i = 0; i < std::abs (notches); ++i)
    {
        XTestFakeButtonEvent (xDisplay (display), b, True, 0);
        XTestFakeButtonEvent (xDisplay (display), b, False, 0);
    }
}

void Input::flush()
{
    XFlush (xDisplay (display));
}

bool writeScreenshot (const juce::File& file)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const Window root = DefaultRootWindow (display);
    XWindowAttributes attributes;
    XGetWindowAttributes (display, root, &attributes);
    XImage* image = XGetImage (display, root, 0, 0, (unsigned)attributes.width,
                               (unsigned)attributes.height, AllPlanes, ZPixmap);
    bool ok = false;
    if (image != nullptr)
    {
        juce::Image out (juce::Image::RGB, attributes.width, attributes.height, false);
        juce::Image::BitmapData pixels (out, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const unsigned long p = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                     (juce::uint8) ((p >> 8) & 0xff),
                                                     (juce::uint8) (p & 0xff)));
            }
        XDestroyImage (image);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        ok = stream.openedOk() && png.writeImageToStream (out, stream);
    }
    XCloseDisplay (display);
    return ok;
}

juce::Image readScreen (juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return {};
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    XImage* image =
        XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                   (unsigned)area.getWidth(), (unsigned)area.getHeight(), AllPlanes, ZPixmap);
    juce::Image out;
    if (image != nullptr)
    {
        out = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        juce::Image::BitmapData pixels (out, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const unsigned long p = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                     (juce::uint8) ((p >> 8) & 0xff),
                                                     (juce::uint8) (p & 0xff)));
            }
        XDestroyImage (image);
    }
    XCloseDisplay (display);
    return out;
}
} // namespace screeninput
