/*
 * Implements the editor's top bar and the file work behind its star. The constructor builds the
 * child widgets and a star path, then starts a 10 ms timer. Each tick fades the help panel, the
 * settings panel and the view button towards their open or hovered state, calling resized and
 * repaint while they move. Widget commands arrive in handleCommandMessage: loads, saves and meter
 * changes leave as command records through postText and postValue, while view and other editor
 * codes go on to the parent. Layout and painting scale every position from the bar's width and
 * height, reading the same fade amounts and meter mode that the commands set. markPresetFavourite
 * rewrites a preset file's trailer through a temporary file, and the logo is drawn once into a
 * static image.
 */
#include "gui/editor/ZELM_GUI_PRESET.h"

#include "base/BoundedFile.h"
#include "base/DataFolders.h"
#include "base/SoundText.h"
#include "gui/DialogLayer.h"
#include "gui/FontFallback.h"
#include "gui/MillisecondClock.h"
#include "gui/PresetItemText.h"
#include "processor/PresetFiles.h"

#include <cmath>

namespace
{
/** The integer nearest to x, halves to the even neighbour. */
int R (double x)
{
    // Every layout coordinate and hit area goes through this, so resized, paint and the mouse
    // tests round the same fractions alike.
    return (int)std::nearbyint (x);
}

juce::String presetsFolderPath()
{
    return getPresetsFolder().getFullPathName();
}

/** The file of a preset: `name` is its path below the Presets folder without ".txt" (a listed
    preset's, folders joined by "/", or a name entered for a save), spelled as it is.
    `juce::File::getChildFile` would read a first folder or name that starts with "~" as a home
    folder, or as a path from the host's working folder. */
juce::File presetFileNamed (const juce::String& name)
{
    return juce::File (juce::File::addTrailingSeparator (presetsFolderPath()) + name + ".txt");
}

/** `name` whole when it counts at most `maxBytes` UTF-8 bytes, else its longest start of whole
    characters that does. It counts as juce::String::getNumBytesAsUTF8 does (the name's bytes, as
    they are) and keeps what dropping the last character until the count fits keeps, but walks the
    name once and only as far as the limit: dropping one at a time copies and counts the whole name
    per character. */
juce::String withinCountedBytes (const juce::String& name, size_t maxBytes)
{
    const auto start = name.getCharPointer();
    for (auto p = start; ! p.isEmpty();)
    {
        auto next = p;
        ++next;
        // Each step advances one whole character, and the offset of the next character's start is
        // the UTF-8 length of the prefix that includes it. For example, with maxBytes 3 and "abé",
        // the offset after "ab" is 4 because é takes two bytes; 4 is over 3, so "ab" is returned.
        if (static_cast<size_t> (next.getAddress() - start.getAddress()) > maxBytes)
            return juce::String (start, p);
        p = next;
    }
    // The loop only ends here when every character fit, so the name comes back unchanged.
    return name;
}

/** Moves a fade towards its target by 4.9 dt; true when it moved. */
bool fadeTowards (float& amount, bool up, float dt)
{
    const float target = up ? 1.0f : 0.0f;
    // When the fade is already at its target, no step is taken, so the caller neither lays out nor
    // repaints once a fade has settled.
    if (amount == target)
        return false;
    // At 4.9 per second a full fade takes about 0.2 s, and each 10 ms step moves 0.049. The clamp
    // stops the last step exactly on 0 or 1, so the equality test above ends the fade.
    amount = juce::jlimit (0.0f, 1.0f, amount + (up ? 4.9f : -4.9f) * dt);
    return true;
}
} // namespace

ZELM_GUI_PRESET::ZELM_GUI_PRESET()
{
    presetSelector = std::make_unique<ZELM_SG_SELECTOR> (5108, 3);
    inputMeter = std::make_unique<ZELM_VUMETER> (0);
    outputMeter = std::make_unique<ZELM_VUMETER> (1);
    settingsToggle = std::make_unique<ZELM_PREFERENCE_SHOW>();
    settingsPage = std::make_unique<ZELM_SETTINGS>();
    helpToggle = std::make_unique<ZELM_HELP_SHOW>();
    helpPanel = std::make_unique<ZELM_HELP>();
    newPresetButton = std::make_unique<ZELM_FX_LOAD>();
    newPresetButton->setClickPosts (true);

    // The casts give the initializer list one element type. Children added later sit above earlier
    // ones.
    for (juce::Component* child :
         {(juce::Component*)presetSelector.get(), (juce::Component*)inputMeter.get(),
          (juce::Component*)outputMeter.get(), (juce::Component*)settingsToggle.get(),
          (juce::Component*)settingsPage.get(), (juce::Component*)helpToggle.get(),
          (juce::Component*)helpPanel.get(), (juce::Component*)newPresetButton.get()})
        addAndMakeVisible (child);

    // A five-pointed star of outer radius 10 and inner radius 4.23 around the origin.
    for (int i = 0; i <= 10; ++i)
    {
        // Even steps lie on the inner radius and odd steps on the outer, spaced 0.628 rad (36
        // degrees) apart. Step 0 is at (0, 4.23), so the outer point at step 5 is at (0, -10), the
        // star's top tip. Step 10 would repeat the first point, so the path is closed there
        // instead.
        const float r = (i % 2 == 1) ? 10.0f : 4.23f;
        const float a = (float)i * 0.62831855f;
        if (i == 0)
            starPath.startNewSubPath (std::sin (a) * r, std::cos (a) * r);
        else if (i < 10)
            starPath.lineTo (std::sin (a) * r, std::cos (a) * r);
        else
            starPath.closeSubPath();
    }

    setOpaque (true);
    // The clock is read before the timer starts, so the first tick's dt spans only the time since
    // construction.
    lastTickTime = MillisecondClock::current().now();
    startTimer (10);
    // setSize runs resized, so the children already have bounds for 800 by 50 before any outside
    // layout.
    setSize (800, 50);
}

ZELM_GUI_PRESET::~ZELM_GUI_PRESET()
{
    stopTimer();
}

//==============================================================================
void ZELM_GUI_PRESET::setRackName (const juce::String& name)
{
    // The rack keeps its name in 128 bytes with a terminator.
    auto kept = name;
    // The loop drops one character at a time and recounts, so a multi-byte character at the cut is
    // never split. For example, 126 ASCII bytes plus a two-byte character (128 bytes in all) loses
    // that character and keeps 126 bytes.
    while (kept.getNumBytesAsUTF8() > 127)
        kept = kept.dropLastCharacters (1);
    rackName = kept;
}

void ZELM_GUI_PRESET::setAudioRunning (bool running)
{
    if (! running)
    {
        // A stopped rack zeroes both meters so they do not keep showing the last levels.
        inputMeter->setLevels (0.0f, 0.0f);
        outputMeter->setLevels (0.0f, 0.0f);
    }
    if (running != audioRunning)
        repaint();
    // The selector and both arrows are told on every call, whether the state changed or not.
    presetSelector->setAudioRunning (running);
    presetSelector->getPreviousArrow().setAudioRunning (running);
    presetSelector->getNextArrow().setAudioRunning (running);
    audioRunning = running;
}

void ZELM_GUI_PRESET::setEditedMark (bool edited)
{
    presetSelector->setInitShown (edited);
}

void ZELM_GUI_PRESET::restoreState (const juce::String& presetName, bool edited, bool helpIsOpen,
                                    bool settingsIsOpen, int mode)
{
    // The name is cut to what one payload carries, so postText can send it back as it is kept.
    rackPresetName = withinCountedBytes (presetName, (size_t)payloadTextBytes);
    // Only a listed name moves the selector onto this preset's item; an unlisted one leaves an old
    // index, which is why favourite also needs listed.
    const bool listed = rebuildPresetList (rackPresetName);
    // The star shows the mark of the file found, as it did when that file was loaded.
    favourite = listed && presetSelector->isItemInCategory (presetSelector->getSelectedIndex(), 2);
    presetSelector->setInitShown (edited);

    helpOpen = helpIsOpen;
    // The amounts jump straight to open or closed, so a reopened editor shows the panels without
    // fading them in.
    helpAmount = helpIsOpen ? 1.0f : 0.0f;
    helpToggle->setOn (helpIsOpen);
    helpToggle->setHovered (false);

    settingsOpen = settingsIsOpen;
    settingsAmount = settingsIsOpen ? 1.0f : 0.0f;

    // Mode 0 shows both meters at half height, mode 1 only the input meter and mode 2 only the
    // output meter, as resized lays them out.
    meterMode = mode;
    inputMeter->setSelected (mode == 1);
    outputMeter->setSelected (mode == 2);

    // Layout runs before the repaint, so the panels and meters take the restored amounts and mode
    // at once.
    resized();
    repaint();
}

//==============================================================================
void ZELM_GUI_PRESET::timerCallback()
{
    tick (MillisecondClock::current().now());
}

void ZELM_GUI_PRESET::tick (uint32_t now)
{
    // Unsigned subtraction gives the right interval even when the millisecond count wraps past
    // 2^32.
    const float dt = (float)(now - lastTickTime) * 0.001f;
    lastTickTime = now;

    // The help and settings fades only move their panels, so they only lay out. The view fades
    // also change the painted button, so they repaint too.
    if (fadeTowards (helpAmount, helpOpen, dt))
        resized();
    if (fadeTowards (settingsAmount, settingsOpen, dt))
        resized();
    // A viewCounter of 1 or 2 fades the icon towards red, and 0 fades it back to grey.
    if (fadeTowards (viewAmount, viewCounter > 0, dt))
    {
        resized();
        repaint();
    }
    if (fadeTowards (viewHoverAmount, viewHover, dt))
    {
        resized();
        repaint();
    }
}

//==============================================================================
void ZELM_GUI_PRESET::resized()
{
    const int iw = getWidth(), ih = getHeight();
    // A bar with no area leaves the children where they are.
    if (iw < 1 || ih < 1)
        return;
    const double w = iw, h = ih;

    // At 800 by 50 the selector sits at (157, 9) with a size of 160 by 32. The square cells are 50
    // wide, counted from the right: settings at 750, help at 700 and the view button at 650.
    presetSelector->setBounds (R (0.196 * w), R (0.18 * h), R (0.2 * w), R (0.64 * h));
    newPresetButton->setBounds (R (0.373 * w), 0, R (0.05 * w), R (h));
    settingsToggle->setBounds (R (w) - R (h), 0, R (h), R (h));
    helpToggle->setBounds (R (w) - 2 * R (h), 0, R (h), R (h));
    // The view button is not a child component; its area is kept only for paint and the hit tests.
    viewButtonArea = juce::Rectangle<int> (R (w) - 3 * R (h), 0, R (h), R (h)).toFloat();

    // At 800 by 50 the meters start at x 350 and are 300 wide, ending 50 px left of the view
    // button.
    const int meterX = R (0.5 * w) - R (h);
    const int meterW = R (0.5 * w) - 2 * R (h);
    // Only a fully open panel hides and disables the meters; while a panel is still fading, the
    // meters stay shown under it.
    const bool panelFull = helpAmount >= 1.0f || settingsAmount >= 1.0f;
    const auto place = [&] (ZELM_VUMETER& meter, bool shown, int y, int height)
    {
        meter.setBounds (meterX, y, meterW, height);
        meter.setVisible (shown && ! panelFull);
        meter.setEnabled (shown && ! panelFull);
    };
    if (meterMode == 1)
    {
        // The unselected meter still gets full-height bounds, but it is hidden and disabled.
        place (*inputMeter, true, 0, R (h));
        place (*outputMeter, false, 0, R (h));
    }
    else if (meterMode == 2)
    {
        place (*outputMeter, true, 0, R (h));
        place (*inputMeter, false, 0, R (h));
    }
    else
    {
        // Split mode stacks the input meter over the output meter, each half the bar's height.
        place (*inputMeter, true, 0, R (0.5 * h));
        place (*outputMeter, true, R (0.5 * h), R (0.5 * h));
    }

    // The panels grow leftwards from the help toggle.
    const int E = R (0.566 * w) - 2 * R (h);
    // At 800 by 50, E = 453 - 100 = 353 and G = 347 + 353 = 700, which is the help toggle's left
    // edge. A panel therefore spans at most 353 px, ending at x 700.
    const int G = R (0.434 * w) + E;
    const auto placePanel = [&] (juce::Component& panel, float amount)
    {
        // The square root makes a panel widen fast at first. For example, amount 0.25 gives half
        // of E, which is 176 px at 800 wide, spanning x 524 to 700.
        const int F = (int)(std::sqrt (amount) * (float)E);
        if (F > 0)
        {
            panel.setBounds ((int)(G - F), 0, F, ih);
            panel.setVisible (true);
            // The panel is kept above the meters and the selector that it overlaps while opening.
            panel.setAlwaysOnTop (true);
        }
        else
        {
            // At zero width the panel is hidden, and its x stays at G, the edge it grows from.
            panel.setBounds ((int)(G - F), 0, 0, ih);
            panel.setVisible (false);
        }
    };
    // Help is placed before settings; both use the same area.
    placePanel (*helpPanel, helpAmount);
    placePanel (*settingsPage, settingsAmount);
}

// At 800 wide the star area covers x 141 to 157 at full height, just left of the selector;
// handleMouseMove tests it for hover.
juce::Rectangle<int> ZELM_GUI_PRESET::getStarArea() const noexcept
{
    const double w = getWidth(), h = getHeight();
    return {R (0.176 * w), 0, R (0.02 * w), R (h)};
}

//==============================================================================
void ZELM_GUI_PRESET::paint (juce::Graphics& g)
{
    const double w = getWidth(), h = getHeight();
    // The whole bar is filled before the size check, as setOpaque requires every pixel to be
    // painted.
    g.fillAll (juce::Colour (0xff0a0c0e));
    if (w < 1 || h < 1)
        return;
    const float hf = (float)h;

    // Category caption.
    g.setColour (juce::Colour (0xff555555));
    g.setFont (makeEditorFont ("Arial", 0.34f * hf));
    // The caption is right-aligned in x 84 to 140 at 800 wide, on up to two lines.
    g.drawFittedText (presetSelector->getCategoryCaption(),
                      juce::Rectangle<int> (R (0.105 * w), 0, R (0.07 * w), R (h)),
                      juce::Justification::centredRight, 2);

    // Favourite star.
    const auto star =
        juce::AffineTransform::scale (hf / 55.0f).translated ((float)(0.186 * w), (float)(0.5 * h));
    // The star is scaled by h/55, so at height 50 its outer radius is about 9.1 px, centred at
    // 0.186 w and mid-height.
    if (favourite)
    {
        // The fill is the midpoint of yellow and orange, and hovering adds a grey outline.
        g.setColour (juce::Colour (0xffffff00).interpolatedWith (juce::Colour (0xffffa500), 0.5f));
        g.fillPath (starPath, star);
        if (starHover)
        {
            g.setColour (juce::Colour (0xff555555));
            g.strokePath (starPath, juce::PathStrokeType (0.5f), star);
        }
    }
    else
    {
        g.setColour (starHover ? juce::Colour (0xff808080) : juce::Colour (0xff555555));
        g.strokePath (starPath, juce::PathStrokeType (0.5f), star);
    }

    // View button.
    const int bx = (int)viewButtonArea.getX(), bw = (int)viewButtonArea.getWidth();
    // The view button cell is painted black, with grey lines on its left, right and bottom edges.
    g.setColour (juce::Colours::black);
    g.fillRect (bx, 0, bw, (int)h);
    g.setColour (juce::Colour (0xff555555));
    g.drawLine ((float)bx, 0.0f, (float)bx, hf, 0.8f);
    g.drawLine ((float)(bx + bw - 1), 0.0f, (float)(bx + bw - 1), hf, 0.8f);
    g.drawLine ((float)bx, hf, (float)(bx + bw - 1), hf, 0.8f);

    // viewAmount blends grey towards red. lift then moves each channel towards 255, keeping a
    // fraction 1/(1 + hover) of its distance: at full hover, grey 85 becomes 170.
    auto icon = juce::Colour (0xff555555).interpolatedWith (juce::Colour (0xffff0000), viewAmount);
    const auto lift = [this] (juce::uint8 c)
    { return (juce::uint8) (255.0f - (255.0f - (float)c) / (1.0f + viewHoverAmount)); };
    icon = juce::Colour (lift (icon.getRed()), lift (icon.getGreen()), lift (icon.getBlue()),
                         icon.getAlpha());
    // At height 50, the 50 px cell gives k = 13.5 and a 23 px icon: a rounded body 17 px tall,
    // under a lens circle of radius about 6.3 centred on the body's top edge.
    const float k = 0.27f * hf;
    const float s = juce::jmax (viewButtonArea.getWidth() - 2.0f * k, 0.0f);
    const auto inner = viewButtonArea.reduced (k);
    g.setColour (icon);
    const float bodyTop = inner.getY() + 0.286f * s;
    g.fillRoundedRectangle (inner.getX(), bodyTop, s, 0.74f * s, 0.13f * k);
    const float lens = 0.37f * 0.74f * s;
    g.drawEllipse (inner.getX() + s / 2.0f - lens, bodyTop - lens, 2.0f * lens, 2.0f * lens,
                   0.19f * k);
    // The second view setting is marked with a "2" in the cell's corner.
    if (viewCounter == 2)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)201));
        g.setFont (makeEditorFont ("Arial", 0.35f * hf));
        g.drawFittedText ("2",
                          viewButtonArea.reduced (0.2f * viewButtonArea.getHeight()).toNearestInt(),
                          juce::Justification::topLeft, 2);
    }

    // Meter captions.
    g.setFont (makeEditorFont ("Arial", 0.204f * hf));
    // At 800 by 50 the captions start at x 274 and end at 346, just before the meters at 350.
    const int x0 = R (0.405 * w) - R (h);
    // In split mode both captions are dimmer and half height; a single meter's caption is brighter
    // and full height.
    if (meterMode == 0)
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)64));
        g.drawText (juce::translate ("Input"), x0, 0, R (0.09 * w), R (0.5 * h),
                    juce::Justification::centredRight, true);
        g.drawText (juce::translate ("Output"), x0, R (0.5 * h), R (0.09 * w), R (0.5 * h),
                    juce::Justification::centredRight, true);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8)128));
        g.drawText (juce::translate (meterMode == 1 ? "Input" : "Output"), x0, 0, R (0.085 * w),
                    R (h), juce::Justification::centredRight, true);
    }

    // Logo.
    const auto& logo = quellarLogoImage();
    // The logo is brighter while the pointer is over the logo area that handleMouseMove tests.
    g.setOpacity (logoHover ? 198.0f / 255.0f : 128.0f / 255.0f);
    // The logo box starts at a slightly negative x (-18 at 800 wide), and the image is centred in
    // it with its aspect kept.
    g.drawImageWithin (logo, R (-0.022 * w), R (0.22 * h), R (0.15 * w), R (0.56 * h),
                       juce::RectanglePlacement::centred);
}

void ZELM_GUI_PRESET::paintOverChildren (juce::Graphics& g)
{
    // dimAmount starts at 1, so the whole bar is covered in black until the amount is set lower.
    // At or below 0, nothing is drawn.
    if (getWidth() < 1 || getHeight() < 1 || dimAmount <= 0.0f)
        return;
    g.fillAll (juce::Colours::black.withAlpha (juce::jmin (1.0f, dimAmount)));
}

//==============================================================================
void ZELM_GUI_PRESET::handleMouseMove (juce::Point<int> point)
{
    const double w = getWidth(), h = getHeight();
    // The logo hit area is the top-left 10% of the width by 80% of the height.
    const bool logo = juce::Rectangle<int> (0, 0, R (0.1 * w), R (0.8 * h)).contains (point);
    const bool star = getStarArea().contains (point);
    // A change of view hover causes no repaint here; the tick fades viewHoverAmount and repaints
    // as it moves.
    viewHover = viewButtonArea.contains (point.toFloat());
    if (logo != logoHover || star != starHover)
    {
        logoHover = logo;
        starHover = star;
        repaint();
    }
}

void ZELM_GUI_PRESET::mouseMove (const juce::MouseEvent& e)
{
    handleMouseMove (e.getPosition());
}

void ZELM_GUI_PRESET::mouseExit (const juce::MouseEvent&)
{
    if (starHover)
    {
        starHover = false;
        repaint();
    }
    // Clearing viewHover lets the tick fade the icon back down.
    viewHover = false;
    if (logoHover)
    {
        logoHover = false;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        repaint();
    }
}

void ZELM_GUI_PRESET::mouseDown (const juce::MouseEvent& e)
{
    handleMouseDown (e.getPosition());
}

void ZELM_GUI_PRESET::handleMouseDown (juce::Point<int> point)
{
    // The view button answers even with audio stopped. The star answers only while running, and it
    // relies on starHover from the last mouse move rather than testing this point.
    if (viewButtonArea.contains (point.toFloat()))
    {
        clickViewButton();
        return;
    }
    if (audioRunning && starHover)
        toggleFavourite();
}

void ZELM_GUI_PRESET::clickViewButton()
{
    // Starting from 0, successive clicks post 5099 (counter 1), then 5100 (counter 2), then 5098
    // with the counter back at 0. A load made while the counter was above 0 sets viewResetPending,
    // so the next click goes straight to 0 and posts 5098.
    ++viewCounter;
    repaint();
    int code;
    if (viewCounter > 2 || viewResetPending)
    {
        viewCounter = 0;
        viewResetPending = false;
        code = 5098;
    }
    else
        code = 5098 + viewCounter;
    // The code goes to the parent as a GUI command; with no parent, the counter still changes.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
    resized();
}

void ZELM_GUI_PRESET::toggleFavourite()
{
    // The mark is the file's: the star shows what the file holds once it is written, and stays
    // as it was when no file could take it.
    auto& selector = *presetSelector;
    // The index and text are read before the file is written, so the new tag goes back to the same
    // item.
    const int index = selector.getSelectedIndex();
    const auto name = selector.getSelectedText();
    juce::String tag;
    // With an empty selection or a failed write, favourite stays as it was.
    if (name.isNotEmpty() &&
        markPresetFavourite (presetFileNamed (name), presetFileHeader (rackName), ! favourite, tag)
            .wasOk())
    {
        selector.setItemTag (index, tag);
        // favourite follows the selector's category 2 after the new tag is set, not the value that
        // was requested.
        favourite = selector.isItemInCategory (index, 2);
    }
    repaint();
}

//==============================================================================
bool ZELM_GUI_PRESET::postText (int32_t code, int32_t intValue, const juce::String& text)
{
    // A path cut to fit would name another file: such a text is not sent at all.
    if ((int)text.getNumBytesAsUTF8() > payloadTextBytes)
        return false;
    // The payload block is one byte larger than the text limit, for the terminator. The result is
    // true only when post returned a record.
    return post (1, code, false, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, intValue, 0, {},
                 CommandPayload::fromString (text, (size_t)payloadTextBytes + 1)) != nullptr;
}

void ZELM_GUI_PRESET::postValue (int32_t code, int32_t value)
{
    post (1, code, false, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, value, 0);
}

int ZELM_GUI_PRESET::nameByteLimit() const
{
    // The folder path with its separator and the 4 bytes of ".txt" come off 511. A 40-byte folder
    // leaves 466 bytes for the name, and a long enough folder leaves 0.
    const auto folder = presetsFolderPath() + juce::File::getSeparatorString();
    return juce::jmax (0, payloadTextBytes - (int)folder.getNumBytesAsUTF8() - 4);
}

void ZELM_GUI_PRESET::loadChosenPreset()
{
    const auto name = presetSelector->getSelectedText();
    if (name.isEmpty())
        return;
    // The same limit that postText applies is checked here first, so an overlong path gets a
    // message instead of being dropped without notice.
    const auto path = presetFileNamed (name).getFullPathName();
    if ((int)path.getNumBytesAsUTF8() > payloadTextBytes)
    {
        DialogLayer::current().showMessage (
            *this, juce::translate ("Failed to Load..."),
            juce::translate ("The preset's path is too long. Please move it to a folder with "
                             "a shorter name."));
        return;
    }

    // This is set before the load is posted, so the next view click resets the view to 0 instead
    // of stepping.
    viewResetPending = viewCounter > 0;
    postText (CommandCode::loadPresetFile, 0, path);
    // rackPresetName only changes when the name reached the processor.
    if (postText (CommandCode::setPresetName, 0, name))
        rackPresetName = name;

    favourite = presetSelector->isItemInCategory (presetSelector->getSelectedIndex(), 2);
    repaint();

    // A freshly loaded preset counts as unedited, so the edited mark and flag A are cleared.
    presetSelector->setInitShown (false);
    postValue (CommandCode::presetBarFlagA, 0);
}

void ZELM_GUI_PRESET::postSave (const juce::String& path, const juce::String& name)
{
    // A path too long to post ends the save with nothing sent and the name unchanged.
    if (! postText (CommandCode::savePresetFile, 1, path))
        return;
    if (postText (CommandCode::setPresetName, 0, name))
        rackPresetName = name;
    presetSelector->setInitShown (false);
    postValue (CommandCode::presetBarFlagA, 0);
    // A preset just saved starts without the star.
    favourite = false;
    repaint();
}

void ZELM_GUI_PRESET::saveEnteredPreset()
{
    // Only the text after the last "/" is kept, so an entered name always saves directly into the
    // Presets folder.
    const auto name = PresetItemText::afterLastSlash (presetSelector->getEnteredName());
    if (name.isEmpty())
        return;
    const auto file = presetFileNamed (name);
    const auto path = file.getFullPathName();

    // A new file is saved at once; an existing one asks first.
    if (! file.existsAsFile())
    {
        postSave (path, name);
        return;
    }

    // The processor replaces the file only once the new one is complete: nothing is deleted
    // here, so a failed save keeps the old preset.
    juce::Component::SafePointer<ZELM_GUI_PRESET> self (this);
    // The dialog answers later, so SafePointer makes the callback do nothing if the bar was
    // deleted in the meantime. Path and name are captured by value.
    DialogLayer::current().showOkCancel (
        *this, juce::translate ("Replace Preset ?"),
        SoundText::of (file.getFileNameWithoutExtension()) +
            juce::translate (" already exists.\n\nDo you want to overwrite this preset ?"),
        [self, path, name] (bool ok)
        {
            if (ok && self != nullptr)
                self->postSave (path, name);
        });
}

void ZELM_GUI_PRESET::changeMeterMode (int code)
{
    // From split mode, 5188 picks input (1) and 5189 picks output (2). From either single mode,
    // both codes return to split.
    if (meterMode == 0)
    {
        meterMode = code == 5188 ? 1 : 2;
        inputMeter->setSelected (meterMode == 1);
        outputMeter->setSelected (meterMode == 2);
    }
    else
    {
        meterMode = 0;
        inputMeter->setSelected (false);
        outputMeter->setSelected (false);
    }
    // The mode is posted so the rack keeps it for restoreState.
    postValue (CommandCode::presetBarValueD, meterMode);
    resized();
    repaint();
}

void ZELM_GUI_PRESET::handleCommandMessage (int code)
{
    auto* parent = getParentComponent();
    // With audio stopped, load (5108), randomise (5109) and 5110 are all answered by forwarding
    // 5110 to the parent, and nothing else happens.
    if (! audioRunning && (code == 5108 || code == 5109 || code == 5110))
    {
        if (parent != nullptr)
            parent->postCommandMessage (5110);
        return;
    }

    switch (code)
    {
    // Settings follow the settings toggle's state and help closes; flag C is posted only when
    // settings open.
    case 5078:
        helpOpen = false;
        settingsOpen = settingsToggle->isOn();
        if (settingsOpen)
        {
            settingsPage->restartReveal();
            postValue (CommandCode::presetBarFlagC, 1);
        }
        helpPanel->setShown (false);
        postValue (CommandCode::presetBarFlagB, 0);
        break;

    // This case opens help and closes settings unconditionally.
    case 5079:
        helpOpen = true;
        settingsOpen = false;
        helpPanel->setShown (true);
        postValue (CommandCode::presetBarFlagB, 1);
        postValue (CommandCode::presetBarFlagC, 0);
        break;

    // Help follows the help toggle's state. Settings close, and the settings reveal restarts even
    // when help stays closed.
    case 5080:
        helpOpen = helpToggle->isOn();
        if (helpOpen)
        {
            helpPanel->setShown (true);
            postValue (CommandCode::presetBarFlagB, 1);
        }
        settingsOpen = false;
        settingsPage->restartReveal();
        postValue (CommandCode::presetBarFlagC, 0);
        break;

    // This case opens settings and closes help unconditionally.
    case 5081:
        helpOpen = false;
        settingsOpen = true;
        settingsPage->restartReveal();
        postValue (CommandCode::presetBarFlagB, 0);
        postValue (CommandCode::presetBarFlagC, 1);
        break;

    case 5108:
        loadChosenPreset();
        break;

    case 5109:
        postCodeFromGui (CommandCode::randomise);
        break;

    case 5181:
        // The name entry is limited so that folder, name and ".txt" together fit one payload.
        presetSelector->setNameByteLimit (nameByteLimit());
        presetSelector->startNameEntry();
        break;

    case 5182:
        saveEnteredPreset();
        break;

    case 5188:
    case 5189:
        changeMeterMode (code);
        break;

    default:
        // The listed view and editor codes go to the parent unchanged; any other code is dropped.
        if ((code >= 5098 && code <= 5101) || code == 5110 || (code >= 5111 && code <= 5122))
            if (parent != nullptr)
                parent->postCommandMessage (code);
        break;
    }
}

//==============================================================================
juce::Result markPresetFavourite (const juce::File& presetFile, const juce::String& header,
                                  bool favourite, juce::String& tag)
{
    // The size is checked before reading, and the read itself is bounded by the same limit.
    if (! presetFile.existsAsFile() || presetFile.getSize() > maxPresetFileBytes)
        return juce::Result::fail ("No preset file to mark.");

    juce::MemoryBlock bytes;
    if (! BoundedFile::read (presetFile, maxPresetFileBytes, bytes).wasOk())
        return juce::Result::fail ("The preset file can't be read.");
    const auto text = juce::String::fromUTF8 ((const char*)bytes.getData(), (int)bytes.getSize());
    const int end = text.lastIndexOf (":END");
    // No write happens unless three checks pass: the header is non-empty, the text starts with it,
    // and the text holds ":END".
    if (header.isEmpty() || ! text.startsWith (header) || end < 0)
        return juce::Result::fail ("Not a preset file of this rack.");

    const auto name = presetFile.getFileNameWithoutExtension();
    const auto current = presetFileTag (text, name);
    auto marked = PresetItemText::withFavouriteMark (current, favourite);
    // open is where the current tag starts, measured back from the text's end. For example, a
    // 300-character text ending in the tag "(A00)", with ":END" at 280, gives open 295. That is
    // past 284, so the rewrite keeps 295 characters and appends "(A01)".
    int open = text.length() - current.length();
    if (marked.isEmpty() || open < end + 4)
    {
        // What reads as a tag but holds no mark is text of the name the file was saved under
        // ("Pad (live)", copied or renamed): it stays, and a mark of its own goes after it, as
        // on a file without a tag. The mark must read back as the file's tag.
        marked = PresetItemText::withFavouriteMark ({}, favourite);
        open = text.length();
        // The appended mark is checked on the joined text before anything is written.
        if (presetFileTag (text + marked, name) != marked)
            return juce::Result::fail ("The preset's tag holds no favourite mark.");
    }
    const auto rewritten = text.substring (0, open) + marked;

    juce::TemporaryFile temporary (presetFile, juce::TemporaryFile::useHiddenFile);
    {
        // The inner block closes the stream before the target is replaced.
        juce::FileOutputStream out (temporary.getFile());
        if (! out.openedOk() || ! out.writeText (rewritten, false, false, nullptr))
            return juce::Result::fail ("The preset file can't be written.");
        // Flushing and then checking the status catches write errors that writeText itself did not
        // report.
        out.flush();
        if (out.getStatus().failed())
            return out.getStatus();
    }
    // Only at this point is the original file touched; every earlier failure leaves it as it was.
    if (! temporary.overwriteTargetFileWithTemporary())
        return juce::Result::fail ("The preset file can't be replaced.");
    // The tag is read from the text that was written, so the caller's selector gets what the file
    // now holds.
    tag = presetFileTag (rewritten, name);
    return juce::Result::ok();
}

//==============================================================================
const juce::Image& quellarLogoImage()
{
    // The image is built once, on the first call; C++ initialises a function-local static a single
    // time.
    static const juce::Image logo = []
    {
        // The image is 400 by 100 and cleared to transparent, so only the white drawing shows.
        juce::Image image (juce::Image::ARGB, 400, 100, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        // A ring with a tail: the Q of the mark.
        g.drawEllipse (8.0f, 10.0f, 80.0f, 80.0f, 10.0f);
        g.drawLine (62.0f, 66.0f, 92.0f, 96.0f, 10.0f);
        g.setFont (makeEditorFont ("Arial", 64.0f, juce::Font::bold));
        g.drawText ("QUELLAR", 104, 10, 296, 80, juce::Justification::centredLeft, false);
        return image;
    }();
    return logo;
}
