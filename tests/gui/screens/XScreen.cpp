/*
 * Opens a private Xlib connection in the constructor, closes it in the destructor, and uses it to
 * fake pointer motion and first-button presses through XTest, to post a data-free client message
 * to a window, to read a window's map state and root-relative bounds, and to grab root-window
 * pixels into a JUCE image. The connection and window handles travel as void* so the header needs
 * no X11 includes, and the two helpers in the anonymous namespace cast them back. The query and
 * input methods hand the connection straight to Xlib, so they assume isOpen() is true.
 */
#include "XScreen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace
{
// Casts the opaque connection pointer back to Xlib's type; nothing is checked.
Display* xDisplay (void* d)
{
    return static_cast<Display*> (d);
}

::Window xWindow (void* handle)
{
    // The handle holds an X window ID in a pointer; going through juce::pointer_sized_uint turns
    // it back into an integer without narrowing first.
    return (::Window) (juce::pointer_sized_uint)handle;
}
} // namespace

// A null name makes XOpenDisplay use $DISPLAY; on failure display stays null and isOpen() reports
// false.
XScreen::XScreen() : display (XOpenDisplay (nullptr)) {}

XScreen::~XScreen()
{
    // Guards against handing a null connection to XCloseDisplay when the open failed.
    if (display != nullptr)
        XCloseDisplay (xDisplay (display));
}

void XScreen::movePointerTo (int x, int y)
{
    auto* d = xDisplay (display);
    // Screen -1 moves the pointer on the screen it is already on, and CurrentTime asks for no
    // delay.
    XTestFakeMotionEvent (d, -1, x, y, CurrentTime);
    // XSync waits until the server has processed the fake event, so the pointer has moved when
    // this returns.
    XSync (d, False);
}

void XScreen::pressButton (bool down)
{
    auto* d = xDisplay (display);
    // Button 1 is the first button; the same call serves the press (down true) and the release.
    XTestFakeButtonEvent (d, 1, down ? True : False, CurrentTime);
    XSync (d, False);
}

void XScreen::wake (void* window)
{
    auto* d = xDisplay (display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xWindow (window);
    // With only_if_exists False the atom is created if the server does not have it yet, so the
    // first call still yields a valid message type.
    event.xclient.message_type = XInternAtom (d, "QUELLAR_TEST_WAKE", False);
    event.xclient.format = 32;
    // An empty event mask sends the message to the window's creating client, whose connection then
    // has data to read. XFlush only pushes the request out and does not wait for a round trip.
    XSendEvent (d, xWindow (window), False, NoEventMask, &event);
    XFlush (d);
}

bool XScreen::isViewable (void* window)
{
    XWindowAttributes attributes{};
    // A zero status means the attributes were not filled, and the && stops before map_state is
    // read. IsViewable also needs every ancestor to be mapped.
    return XGetWindowAttributes (xDisplay (display), xWindow (window), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

juce::Rectangle<int> XScreen::screenBounds (void* window)
{
    auto* d = xDisplay (display);
    XWindowAttributes attributes{};
    // An unknown or destroyed window gives an empty rectangle, which capture() then turns into an
    // invalid image.
    if (XGetWindowAttributes (d, xWindow (window), &attributes) == 0)
        return {};
    int x = 0, y = 0;
    ::Window child = 0;
    // The attribute x and y are relative to the parent, so the window's own origin (0, 0) is
    // translated into root coordinates instead. The child window it reports is not used.
    if (! XTranslateCoordinates (d, xWindow (window), DefaultRootWindow (d), 0, 0, &x, &y, &child))
        return {};
    return {x, y, attributes.width, attributes.height};
}

juce::Image XScreen::capture (juce::Rectangle<int> area)
{
    auto* d = xDisplay (display);
    // An empty area returns an invalid image before any server request is made.
    if (area.isEmpty())
        return {};
    // Pending drawing requests are processed first, so the grab shows them.
    XSync (d, False);
    // Reading the root window, not the target window, picks up whatever is composited on screen in
    // that area, OpenGL content included.
    XImage* image =
        XGetImage (d, DefaultRootWindow (d), area.getX(), area.getY(), (unsigned)area.getWidth(),
                   (unsigned)area.getHeight(), AllPlanes, ZPixmap);
    if (image == nullptr)
        return {};
    // The image is not cleared because the loop below writes every pixel.
    juce::Image out (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    {
        // The inner block ends the BitmapData's lifetime before the image is returned.
        juce::Image::BitmapData pixels (out, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                // Red is taken from bits 16–23, green from 8–15 and blue from 0–7, so a pixel
                // value of 0x336699 becomes the colour (0x33, 0x66, 0x99).
                const unsigned long p = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y,
                                       juce::Colour ((juce::uint8) ((p >> 16) & 0xff),
                                                     (juce::uint8) ((p >> 8) & 0xff),
                                                     (juce::uint8) (p & 0xff)));
            }
    }
    // The XImage and its pixel buffer are freed here; out holds its own pixels.
    XDestroyImage (image);
    return out;
}
