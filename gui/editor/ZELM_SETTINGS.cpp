/*
 * Builds the preferences page of eleven one-item selectors, one per option; only those listed in
 * the place table are shown, enabled and laid out by fractions of the page's size. A command
 * message whose code is an option index becomes a setPreference post carrying that option's
 * current on state, and codes 5111 to 5122 go to the parent. restartReveal starts a 30 ms timer
 * whose ticks raise the reveal amount toward 1, turning the painted cog, and stop the timer when
 * it arrives.
 */
#include "gui/editor/ZELM_SETTINGS.h"

#include "gui/MillisecondClock.h"
#include "gui/ZELM_HELP_SHOW.h"

#include <cmath>

namespace
{
// Indexed by option index; each caption goes through juce::translate when its selector is made.
const char* const optionCaptions[ZELM_SETTINGS::optionCount] = {
    "ESC Exits Editor",   "Fast OpenGL",      "MIDI to Note", "OBS MouseClick",
    "MIDI Thru",          "OpenGL Knob",      "OpenGL Anim",  "MouseWheel",
    "Latency Compensate", "Waveform Graphic", "Mouse Hide"};

// Where an offered option sits: x, y, w and h are fractions of the page's width and height.
struct Place
{
    int index;
    float x, y, w, h;
};

// Only the six options listed here are offered; any index missing from this table stays hidden and
// disabled. E.g. on a 500 × 100 page option 1 gets bounds (50, 1, 85, 40).
constexpr Place optionPlaces[] = {{1, 0.1f, 0.01f, 0.17f, 0.4f},   {5, 0.1f, 0.3f, 0.17f, 0.4f},
                                  {9, 0.24f, 0.3f, 0.17f, 0.4f},   {7, 0.405f, 0.01f, 0.17f, 0.4f},
                                  {10, 0.405f, 0.3f, 0.17f, 0.4f}, {8, 0.7f, 0.01f, 0.27f, 0.4f}};
} // namespace

ZELM_SETTINGS::ZELM_SETTINGS()
{
    for (int i = 0; i < optionCount; ++i)
    {
        auto option = std::make_unique<ZELM_SG_SELECTOR> (i, 1);
        addAndMakeVisible (*option);
        option->clearItems();
        option->addItem (juce::translate (optionCaptions[i]));
        option->setHighlightIndex (i);
        options[(size_t)i] = std::move (option);
    }
}

ZELM_SETTINGS::~ZELM_SETTINGS()
{
    stopTimer();
}

ZELM_SG_SELECTOR* ZELM_SETTINGS::getOption (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, optionCount) ? options[(size_t)index].get() : nullptr;
}

bool ZELM_SETTINGS::isOptionOffered (int index) noexcept
{
    for (const auto& place : optionPlaces)
        if (place.index == index)
            return true;
    return false;
}

void ZELM_SETTINGS::restartReveal()
{
    revealAmount = 0.0f;
    lastTime = MillisecondClock::current().now();
    startTimer (30);
}

void ZELM_SETTINGS::timerCallback()
{
    tick (MillisecondClock::current().now());
}

void ZELM_SETTINGS::tick (uint32_t now)
{
    // Unsigned subtraction keeps dt right across a wrap of the millisecond clock; lastTime moves
    // on even after the reveal has finished.
    const float dt = (float)(now - lastTime) * 0.001f;
    lastTime = now;
    if (revealAmount >= 1.0f)
        return;
    // The step shrinks as the page opens: at 0 the amount grows 0.5 per second (0.015 in a 30 ms
    // tick), near 1 only 0.02 per second.
    revealAmount += (5.0f - 4.8f * revealAmount) * dt * 0.1f;
    if (revealAmount >= 1.0f)
    {
        revealAmount = 1.0f;
        stopTimer();
    }
    repaint();
}

void ZELM_SETTINGS::postPreference (int index, bool on)
{
    post (1, CommandCode::setPreference, false, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, index, on ? 1 : 0);
}

void ZELM_SETTINGS::handleCommandMessage (int code)
{
    if (auto* option = getOption (code))
    {
        postPreference (code, option->getOn());
        return;
    }
    // A code that is no option index is passed up only within this range; any other is dropped.
    if (code >= 5111 && code <= 5122)
        if (auto* parent = getParentComponent())
            parent->postCommandMessage (code);
}

void ZELM_SETTINGS::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    const float W = (float)w, H = (float)h;
    g.fillAll (juce::Colours::black);

    const float R = 0.3f * 2.3f * H;
    // The square root turns the cog fastest early in the reveal; at full reveal the last argument
    // reaches 7 × 0.31415927, about 2.2.
    drawCogWheel (g, juce::Colour (0xffc0c0c0).withMultipliedBrightness (0.9f),
                  {0.21f * H, 0.95f * H}, R, 0.33f * 2.3f * H,
                  std::sqrt (revealAmount) * 0.31415927f * 7.0f);

    g.setColour (juce::Colour (0xff303030));
    g.drawRect (juce::Rectangle<float> (-1.0f, -1.0f, W + 1.0f, H + 1.0f), 1.0f);
}

void ZELM_SETTINGS::resized()
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    const float W = (float)w, H = (float)h;
    for (int i = 0; i < optionCount; ++i)
    {
        auto* option = options[(size_t)i].get();
        const bool offered = isOptionOffered (i);
        // Hidden options are disabled as well, so they take no mouse clicks.
        option->setVisible (offered);
        option->setEnabled (offered);
    }
    for (const auto& place : optionPlaces)
        options[(size_t)place.index]->setBounds (
            juce::roundToInt (place.x * W), juce::roundToInt (place.y * H),
            juce::roundToInt (place.w * W), juce::roundToInt (place.h * H));
}
