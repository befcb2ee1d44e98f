#include "gui/editor/ZELM_GUI_MAIN.h"

#include "gui/DialogLayer.h"
#include "gui/LinkOpener.h"
#include "gui/MillisecondClock.h"
#include "gui/editor/EditorSizing.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include <cstring>

ZELM_GUI_MAIN::ZELM_GUI_MAIN()
{
    presetBar = std::make_unique<ZELM_GUI_PRESET>();
    addChildComponent (*presetBar);
    presetBar->setEnabled (false);
    presetBar->setBounds ({});

    setOpaque (true);
    lastTickTime = MillisecondClock::current().now();

    mainView = std::make_unique<ZELM_OPENGL_FINAL_FX>();
    addChildComponent (*mainView);
    mainView->setBounds ({});

    startTimer (5);
}

ZELM_GUI_MAIN::~ZELM_GUI_MAIN()
{
    stopTimer();
    mainView.reset();
    presetBar.reset();
}

void ZELM_GUI_MAIN::timerCallback()
{
    tick (MillisecondClock::current().now());
}

void ZELM_GUI_MAIN::tick (uint32_t now)
{
    const float dt = (float)(now - lastTickTime) * 0.001f;
    lastTickTime = now;

    // Every fifth tick the layout is checked against the width: a host may size the window
    // without telling the component.
    if (tickCount++ % 5 == 0)
    {
        const int h = EditorSizing::mainViewHeight (getWidth(), getHeight(), mainViewAspect);
        if (mainViewBounds != juce::Rectangle<int> (0, getHeight() - h, getWidth(), h) ||
            presetBarBounds != juce::Rectangle<int> (0, 0, getWidth(), getHeight() - h))
            resized();
    }

    if (coverFade > 0.0f)
    {
        coverFade = juce::jlimit (0.0f, 10.0f, coverFade - 3.0f * dt);
        if (presetBar != nullptr)
        {
            presetBar->setDimAmount (juce::jlimit (0.0f, 1.0f, coverFade));
            presetBar->repaint();
        }
        mainView->panelFade = juce::jlimit (0.0f, 1.0f, coverFade);
        mainView->repaint();
        repaint();
    }
}

void ZELM_GUI_MAIN::resized()
{
    const int h = EditorSizing::mainViewHeight (getWidth(), getHeight(), mainViewAspect);
    mainViewBounds = {0, getHeight() - h, getWidth(), h};
    presetBarBounds = {0, 0, getWidth(), getHeight() - h};
    if (! getLocalBounds().isEmpty())
    {
        panelsShown = true;
        mainView->setBounds (mainViewBounds);
        mainView->setVisible (true);
        mainView->setEnabled (true);
    }
    if (presetBar != nullptr && panelsShown)
    {
        presetBar->setVisible (true);
        presetBar->setEnabled (true);
        presetBar->setBounds (presetBarBounds);
    }
    repaint();
}

void ZELM_GUI_MAIN::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1c1f24));
    if (! panelsShown)
        return;
    g.setColour (juce::Colour (0xff2a2e35));
    g.fillRect (presetBarBounds);
    g.setColour (juce::Colour (0xff101215));
    g.fillRect (mainViewBounds);
}

void ZELM_GUI_MAIN::paintOverChildren (juce::Graphics& g)
{
    const float veil = juce::jlimit (0.0f, 1.0f, coverFade);
    if (veil > 0.0f)
        g.fillAll (juce::Colours::black.withAlpha (veil));
}

void ZELM_GUI_MAIN::setDisplayChanged (bool changed) noexcept
{
    displayChanged = changed;
    if (mainView->displayChanged != changed)
    {
        mainView->displayChanged = changed;
        mainView->repaint();
    }
}

void ZELM_GUI_MAIN::setAudioRunning (bool running)
{
    mainView->audioRunning = running;
    if (running != audioRunning)
        repaint();
    audioRunning = running;
    if (presetBar != nullptr)
        presetBar->setAudioRunning (running);
}

void ZELM_GUI_MAIN::setDropHint (bool on, const juce::String& packName)
{
    dropPackShown = on;
    dropPackName = packName;
}

void ZELM_GUI_MAIN::importPresetPack (const juce::String& path)
{
    if (presetBar != nullptr)
        presetBar->importPresetPack (path);
}

void ZELM_GUI_MAIN::handleProcessorCommands (const CommandList& records)
{
    for (const auto& record : records)
        if (record != nullptr)
            handleProcessorCommand (*record);
}

void ZELM_GUI_MAIN::showAlert (const char* text)
{
    DialogLayer::current().showMessage (juce::translate ("Failed to Load..."),
                                        juce::translate (text));
}

void ZELM_GUI_MAIN::handleProcessorCommand (CommandRecord& record)
{
    const int32_t code = record.code;
    if (! record.active || code < CommandCode::layout || code > CommandCode::preferenceApplied ||
        code == CommandCode::presetPathInvalid || code == CommandCode::presetFileTooShort)
        return;

    // Consumed before anything else: an alert opened below must not see it again.
    record.active = false;

    switch (code)
    {
    case CommandCode::layout:
        mainViewAspect = EditorSizing::saneAspect (record.float0);
        // Every new editor is sent the layout at once: the flash must not cut the opening
        // veil short.
        coverFade = juce::jmax (coverFade, 1.05f);
        repaint();
        resized();
        break;

    case CommandCode::presetSaved:
        if (presetBar != nullptr)
            presetBar->rebuildPresetList (record.payload ? record.payload.toString()
                                                         : juce::String());
        record.payload = {};
        break;

    case CommandCode::inputLevel:
        if (presetBar != nullptr)
        {
            presetBar->getInputMeter().setLevels (record.float0, record.float1);
            presetBar->getInputMeter().setBypassShown (record.intValue == 1);
        }
        break;

    case CommandCode::outputLevel:
        if (presetBar != nullptr)
        {
            presetBar->getOutputMeter().setLevels (record.float0, record.float1);
            presetBar->getOutputMeter().setBypassShown (false);
        }
        break;

    case CommandCode::presetLoadError1:
    case CommandCode::presetLoadError2:
    case CommandCode::presetLoadError3:
    case CommandCode::presetLoadError4:
    case CommandCode::presetLoadError5:
    {
        static const char* const texts[] = {
            "Could not load Preset...(error 1)", "Could not load Preset...(error 2)",
            "Could not load Preset...(error 3)", "Could not load Preset...(error 4)",
            "Could not load Preset...(error 5)"};
        showAlert (texts[code - CommandCode::presetLoadError1]);
        break;
    }

    case CommandCode::presetXmlMissing:
        showAlert ("There was an error loading this file, it could be a permission problem, "
                   "please check your permissions.(error 6)");
        break;

    case CommandCode::outputFolderMissing:
        showAlert ("There was an error saving this file, output folder doesn't exist.(error 7)");
        break;

    case CommandCode::snapshotList:
        mainView->setSnapshots (
            std::unique_ptr<GuiFeedSnapshotList> (record.typedData.release<GuiFeedSnapshotList>()));
        record.typedData.reset();
        break;

    case CommandCode::snapshotUpdate:
        mainView->updateSnapshot (record.intValue, record.flagInt, record.spareInt0,
                                  record.spareInt1, record.float0, record.float1, record.float2,
                                  record.typedData.get<Shape>(),
                                  record.sparePointer.get<GuiFeedTrail>());
        record.typedData.reset();
        record.payload = {};
        record.sparePointer.reset();
        break;

    case CommandCode::bandCurve:
        mainView->replaceSnapshotShape (record.intValue, record.typedData.get<Shape>());
        record.typedData.reset();
        record.payload = {};
        record.sparePointer.reset();
        break;

    case CommandCode::labelText:
    {
        // A block from the processor is read no further than its size, terminated or not.
        char text[GuiFeedSnapshot::textSize + 1] = {};
        if (record.payload)
            std::memcpy (text, record.payload.data(),
                         juce::jmin (record.payload.capacity(), sizeof (text) - 1));
        mainView->renameSnapshot (record.intValue, record.payload ? text : nullptr,
                                  record.flagInt == 1);
        record.payload = {};
        break;
    }

    case CommandCode::highlight:
        mainView->highlight (record.intValue, record.flagInt == 1);
        break;

    case CommandCode::rackName:
        if (record.payload)
        {
            setPresetNameTexts (record.payload.toString());
            record.payload = {};
            repaint();
        }
        break;

    case CommandCode::editorFlags:
        resized();
        break;

    case CommandCode::preferenceApplied:
        applyPreferenceToPanels (record.intValue, record.flagInt == 1, true);
        applyPreferenceToView (record.intValue, record.flagInt == 1);
        break;

    default:
        // The panels these are for are not part of the editor yet; any data stays in the
        // record and goes with it.
        break;
    }
}

void ZELM_GUI_MAIN::applyPreferenceToPanels (int index, bool on, bool notify)
{
    switch (index)
    {
    case 0:
        escapeClosesEditor = on;
        break;
    case 3:
        clickMarkers = on;
        break;
    case 8:
        if (notify)
            DialogLayer::current().showMessage (
                juce::String (productName) + juce::translate (" need restart."),
                juce::translate ("Changing ") + productName +
                    juce::translate (" latency compensation requires a restart.\n\nPlease "
                                     "save your project and reload it to activate changes."));
        break;
    default:
        break;
    }
}

void ZELM_GUI_MAIN::applyPreferenceToView (int index, bool on)
{
    mainView->applyPreferenceToView (index, on);
    if (index == 5 || index == 6 || index == 7 || index == 9 || index == 10)
    {
        viewPreferences[(size_t)index] = on;
        repaint();
    }
}

bool ZELM_GUI_MAIN::getViewPreference (int index) const noexcept
{
    return index >= 0 && index < PreferenceFlag::count && viewPreferences[(size_t)index];
}

void ZELM_GUI_MAIN::setPreferenceToggle (int index, bool on)
{
    if (index >= 0 && index < PreferenceFlag::count)
        preferenceToggles[(size_t)index] = on;
    if (presetBar != nullptr)
        if (auto* option = presetBar->getSettingsPage().getOption (index))
            option->setOn (on);
}

bool ZELM_GUI_MAIN::getPreferenceToggle (int index) const noexcept
{
    return index >= 0 && index < PreferenceFlag::count && preferenceToggles[(size_t)index];
}

void ZELM_GUI_MAIN::setPresetNameTexts (const juce::String& rackName)
{
    if (presetBar != nullptr)
        presetBar->setRackName (rackName);
    repaint();
}

void ZELM_GUI_MAIN::handleCommandMessage (int code)
{
    switch (code)
    {
    case 5000:
        postCodeFromGui (CommandCode::closeShapeEditor);
        handleCommandMessage (5071);
        break;

    case 5070:
        if (presetBar != nullptr)
            presetBar->setEditedMark (true);
        postInt (1, CommandCode::presetBarFlagA, 0, 0, 0, 0, 1);
        break;

    case 5071:
        coverFade = 1.0f;
        repaint();
        break;

    case 5073:
        LinkOpener::current().open (LinkOpener::makerWebPage());
        break;

    case 5098:
    case 5099:
    case 5100:
    case 5101:
        postInt (1, CommandCode::lockGroup, 0, 0, 0, 0, code - 5099);
        viewChoiceOn = {code == 5099, code == 5100};
        mainView->viewChoiceOn = viewChoiceOn;
        break;

    case 5110:
        hostMessageGlow = 1.0f;
        mainView->hostMessageGlow = 1.0f;
        repaint();
        break;

    default:
        if (code >= 5111 && code <= 5122)
        {
            const int i = code - 5112;
            if (i != hoveredOption)
            {
                hoveredOption = i;
                if (i >= 0)
                    shownOption = i;
                mainView->hoveredOption = hoveredOption;
                mainView->shownOption = shownOption;
                mainView->repaint();
                repaint();
            }
        }
        break;
    }
}
