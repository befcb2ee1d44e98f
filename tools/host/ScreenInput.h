#pragma once

#include <juce_graphics/juce_graphics.h>

/** Real input and screen pixels for the editor command, through the platform's own window
    system (X11 with its XTest extension; Windows' SendInput and GDI), so that the plug-in's
    editor sees what a user's mouse does and the screenshot shows what the screen shows. */
namespace screeninput
{
class Input
{
public:
    Input();
    ~Input();
    Input (const Input&) = delete;
    Input& operator= (const Input&) = delete;

    /** False when there is no screen to send to (no X display). */
    bool isOpen() const;

    /** Moves the pointer to a point in screen coordinates. */
    void moveTo (int x, int y);
    /** Presses or releases button 1 (left), 2 (middle) or 3 (right). */
    void button (int number, bool down);
    /** Turns the wheel by `notches`, positive away from the user. */
    void wheel (int notches);
    /** Sends what is queued. */
    void flush();

private:
    void* display = nullptr;
};

/** Writes the whole screen as a PNG file. */
bool writeScreenshot (const juce::File& file);

/** The pixels of an area of the screen (screen coordinates, within the screen); an invalid image
    when the screen cannot be read. Quick enough to poll a small area. */
juce::Image readScreen (juce::Rectangle<int> area);
} // namespace screeninput
