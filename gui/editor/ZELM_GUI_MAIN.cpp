/*
 * Hosts the editor's preset bar, main view and shape editor, and routes processor command records
 * and the panels' own command codes to them. Records go through handleProcessorCommands one at a
 * time, and each one handled is marked inactive before it acts. resized places the bar and main
 * view by EditorSizing::panelLayout and gives the shape editor the whole panel. Whether the shape
 * editor is visible decides which side is shown and enabled. A 5 ms timer re-checks the layout
 * against the component's size and fades the black veil that coverFade starts.
 */
#include "gui/editor/ZELM_GUI_MAIN.h"

#include "gui/DialogLayer.h"
#include "gui/LinkOpener.h"
#include "gui/MillisecondClock.h"
#include "gui/editor/EditorSizing.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"
#include "gui/shapeeditor/ZELM_KNOB_SHOW.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_COMMON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_LOAD.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS_LABEL.h"
#include "gui/shapeeditor/ZELM_SG_KNOB.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"
#include "shapegen/SliceRecords.h"

#include <cmath>
#include <cstring>

namespace
{
juce::Rectangle<int> toRectangle (const EditorSizing::Box& box)
{
    return {box.x, box.y, box.width, box.height};
}
} // namespace

// The children start hidden with empty bounds, and the bar and shape editor also start disabled;
// only resized gives them bounds and shows the side in use. The shape editor is handed
// editedGenerator's pointer, so the generator is made first.
ZELM_GUI_MAIN::ZELM_GUI_MAIN()
{
    editedGenerator = std::make_unique<ShapeGenerator>();
    shapeEditor = std::make_unique<ZELM_SG_EDITOR_COMMON> (editedGenerator.get());
    addChildComponent (*shapeEditor);
    shapeEditor->setEnabled (false);
    shapeEditor->setBounds ({});

    mainView = std::make_unique<ZELM_OPENGL_FINAL_FX>();
    addChildComponent (*mainView);
    mainView->setBounds ({});

    presetBar = std::make_unique<ZELM_GUI_PRESET>();
    addChildComponent (*presetBar);
    presetBar->setEnabled (false);
    presetBar->setBounds ({});

    // Taking the clock here keeps the first tick's dt near the 5 ms period rather than the time
    // since the clock's zero.
    lastTickTime = MillisecondClock::current().now();
    startTimer (5);
    setOpaque (true);
}

// The timer stops first so that no tick reaches a child being destroyed, and the shape editor goes
// before the generator whose pointer it was given.
ZELM_GUI_MAIN::~ZELM_GUI_MAIN()
{
    stopTimer();
    shapeEditor.reset();
    mainView.reset();
    editedGenerator.reset();
    presetBar.reset();
}

void ZELM_GUI_MAIN::timerCallback()
{
    tick (MillisecondClock::current().now());
}

void ZELM_GUI_MAIN::tick (uint32_t now)
{
    // At the 5 ms period dt is about 0.005 s, so the veil loses about 0.015 per tick.
    const float dt = (float)(now - lastTickTime) * 0.001f;
    lastTickTime = now;

    // Every fifth tick the layout is checked against the size: a host may size the window
    // without telling the component.
    if (tickCount++ % 5 == 0)
    {
        // At the 5 ms timer this check runs about every 25 ms. resized runs only when the cached
        // bounds differ from a freshly computed layout.
        const auto layout = EditorSizing::panelLayout (getWidth(), getHeight(), mainViewAspect);
        if (mainViewBounds != toRectangle (layout.mainView) ||
            presetBarBounds != toRectangle (layout.presetBar))
            resized();
    }

    if (coverFade > 0.0f)
    {
        // The veil falls at three units per second. From 1.05 it stays fully opaque for about 17
        // ms, then clears in a third of a second. Every panel sees the value clamped to 0 .. 1.
        coverFade = juce::jlimit (0.0f, 10.0f, coverFade - 3.0f * dt);
        if (presetBar != nullptr)
        {
            presetBar->setDimAmount (juce::jlimit (0.0f, 1.0f, coverFade));
            presetBar->repaint();
        }
        const float a = juce::jlimit (0.0f, 1.0f, coverFade);
        mainView->panelFade = a;
        mainView->repaint();
        if (shapeEditor->canvas != nullptr)
        {
            shapeEditor->canvas->coverAlpha = a;
            shapeEditor->canvas->repaint();
        }
        if (shapeEditor->toolPanel != nullptr)
        {
            shapeEditor->toolPanel->coverOpacity = a;
            shapeEditor->toolPanel->repaint();
        }
        repaint();
    }
}

void ZELM_GUI_MAIN::resized()
{
    // A zero-size panel is skipped, and the cached bounds keep their last values.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    // A host that ignores the window's fixed ratio still gets both panels at their ratio, so
    // that nothing in them is cut or runs into its neighbour; the rest stays black.
    const auto layout = EditorSizing::panelLayout (getWidth(), getHeight(), mainViewAspect);
    mainViewBounds = toRectangle (layout.mainView);
    presetBarBounds = toRectangle (layout.presetBar);
    // The shape editor, while shown, covers the whole panel in place of the other two.
    const bool editing = shapeEditor->isVisible();
    if (! getLocalBounds().isEmpty())
    {
        // The preset bar below is laid out only once a non-empty layout has set this flag.
        panelsShown = true;
        shapeEditor->setVisible (editing);
        shapeEditor->setEnabled (editing);
        shapeEditor->setBounds (getLocalBounds());
        mainView->setBounds (mainViewBounds);
        mainView->setVisible (! editing);
        mainView->setEnabled (! editing);
    }
    if (presetBar != nullptr && panelsShown)
    {
        presetBar->setVisible (! editing);
        presetBar->setEnabled (! editing);
        presetBar->setBounds (presetBarBounds);
    }
    repaint();
}

void ZELM_GUI_MAIN::paint (juce::Graphics& g)
{
    // The panels cover it all; black wherever one has not drawn yet.
    if (getWidth() >= 1 && getHeight() >= 1)
        g.fillAll (juce::Colours::black);
}

void ZELM_GUI_MAIN::paintOverChildren (juce::Graphics& g)
{
    const float veil = juce::jlimit (0.0f, 1.0f, coverFade);
    // This is the same clamped value the tick hands to the panels, so this veil and theirs fade
    // together.
    if (veil > 0.0f)
        g.fillAll (juce::Colours::black.withAlpha (veil));
}

// A child is touched only when its flag differs, so a repeated call costs no repaint.
void ZELM_GUI_MAIN::setDisplayChanged (bool changed) noexcept
{
    displayChanged = changed;
    if (mainView->displayChanged != changed)
    {
        mainView->displayChanged = changed;
        mainView->repaint();
    }
    if (auto* canvas = shapeEditor->canvas.get();
        canvas != nullptr && canvas->displayChanged != changed)
    {
        canvas->displayChanged = changed;
        canvas->repaint();
    }
}

void ZELM_GUI_MAIN::setAudioRunning (bool running)
{
    audioRunning = running;
    if (presetBar != nullptr)
        presetBar->setAudioRunning (running);
    // A repaint is asked for only on a change. JUCE queues it, so setting the flag after the call
    // still reaches the painted frame.
    if (mainView->audioRunning != running)
        mainView->repaint();
    mainView->audioRunning = running;
}

void ZELM_GUI_MAIN::setDropHint (bool on, const juce::String& packName)
{
    // No repaint: the main view's timer fades the hint in and out.
    mainView->dropPackShown = on;
    mainView->dropPackName = packName;
}

void ZELM_GUI_MAIN::setDropUpdateNumber (int number) noexcept
{
    mainView->dropUpdateNumber = number;
}

bool ZELM_GUI_MAIN::isDropPackShown() const noexcept
{
    return mainView->dropPackShown;
}

const juce::String& ZELM_GUI_MAIN::getDropPackName() const noexcept
{
    return mainView->dropPackName;
}

int ZELM_GUI_MAIN::getDropUpdateNumber() const noexcept
{
    return mainView->dropUpdateNumber;
}

void ZELM_GUI_MAIN::importPresetPack (const juce::String& path)
{
    if (presetBar != nullptr)
        presetBar->importPresetPack (path);
}

void ZELM_GUI_MAIN::openWebLink()
{
    LinkOpener::current().open (LinkOpener::makerWebPage());
}

void ZELM_GUI_MAIN::handleProcessorCommands (const CommandList& records)
{
    // Null entries in the list are skipped.
    for (const auto& record : records)
        if (record != nullptr)
            handleProcessorCommand (*record);
}

void ZELM_GUI_MAIN::showAlert (const juce::String& text)
{
    DialogLayer::current().showMessage (*this, juce::translate ("Failed to Load..."),
                                        juce::translate (text));
}

void ZELM_GUI_MAIN::handleProcessorCommand (CommandRecord& record)
{
    const int32_t code = record.code;
    // Records that are already inactive, and codes outside layout .. preferenceApplied, return
    // here untouched, so such a record stays active.
    if (! record.active || code < CommandCode::layout || code > CommandCode::preferenceApplied)
        return;

    // Consumed before anything else: an alert opened below must not see it again.
    record.active = false;

    switch (code)
    {
    case CommandCode::layout:
        // An aspect that is not finite, or is outside 1 .. 20, becomes 6.5 before any layout uses
        // it.
        mainViewAspect = EditorSizing::saneAspect (record.float0);
        // Every new editor is sent the layout at once: the flash must not cut the opening
        // veil short.
        coverFade = juce::jmax (coverFade, 1.05f);
        repaint();
        // The panels are laid out at the new aspect at once, rather than at the next layout check
        // in the tick.
        resized();
        break;

    case CommandCode::presetSaved:
        if (presetBar != nullptr)
            presetBar->showSavedPreset (record.payload ? record.payload.toString()
                                                       : juce::String());
        record.payload = {};
        break;

    case CommandCode::inputLevel:
        if (presetBar != nullptr)
        {
            presetBar->getInputMeter().setLevels (record.float0, record.float1);
            // Only the input meter can show bypass, when intValue is 1; the output meter always
            // clears it.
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
    case CommandCode::presetXmlMissing:
    case CommandCode::presetPathInvalid:
    case CommandCode::presetFileTooShort:
    {
        // A file that vanished or was cut short after the list was read fails like any other
        // (errors 8 and 9: the error number is always code - 513).
        if (code == CommandCode::presetXmlMissing)
            showAlert ("There was an error loading this file, it could be a permission problem, "
                       "please check your permissions.(error 6)");
        else
            showAlert ("Could not load Preset...(error " + juce::String (code - 513) + ")");
        // The bar showed the chosen preset as it asked for it; the processor kept the one
        // that is loaded and names it here, with its edited flag.
        if (record.payload && presetBar != nullptr)
            presetBar->showLoadedPreset (record.payload.toString(), record.intValue == 1);
        // The payload is cleared whether or not the bar was there to take it.
        record.payload = {};
        break;
    }

    case CommandCode::outputFolderMissing:
        showAlert ("There was an error saving this file, output folder doesn't exist.(error 7)");
        // The bar cleared the edited mark and the star as it asked for the save; the processor
        // kept the preset that was shown and names it here, as after a failed load.
        if (record.payload && presetBar != nullptr)
            presetBar->showLoadedPreset (record.payload.toString(), record.intValue == 1);
        record.payload = {};
        break;

    case CommandCode::snapshotList:
        mainView->setSnapshots (
            std::unique_ptr<GuiFeedSnapshotList> (record.typedData.release<GuiFeedSnapshotList>()));
        record.typedData.reset();
        break;

    case CommandCode::snapshotUpdate:
        // The shape and the trail are only lent for this call, since the record's data is reset
        // right after it. Every snapshot update also closes the shape editor, which does nothing
        // when the editor is already hidden.
        mainView->updateSnapshot (record.intValue, record.flagInt, record.spareInt0,
                                  record.spareInt1, record.float0, record.float1, record.float2,
                                  record.typedData.get<Shape>(),
                                  record.sparePointer.get<GuiFeedTrail>());
        record.typedData.reset();
        record.payload = {};
        record.sparePointer.reset();
        hideShapeEditor();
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
        // Copying at most textSize bytes into a zeroed buffer one byte longer leaves the last byte
        // 0, so the text is terminated even when the block fills it. Without a payload the main
        // view gets nullptr, not an empty string.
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
        // This only relays the layout; nothing else in the record is read here.
        resized();
        break;

    case CommandCode::openGeneratorCopy:
    case CommandCode::generatorCopy:
        openShapeEditor (record, code == CommandCode::openGeneratorCopy);
        break;

    case CommandCode::openCopyShape:
        if (const auto* shape = record.typedData.get<Shape>())
        {
            // An index outside the generator's shapes drops the shape without copying it, and the
            // data is reset either way.
            if (record.intValue >= 0 && record.intValue < editedGenerator->shapeCount())
                editedGenerator->shapes[(size_t)record.intValue]->assign (*shape);
            record.typedData.reset();
        }
        break;

    case CommandCode::morphSnapStarted:
        // A morph snap sends no shape at its start and end, with true at the start and false at
        // the end. currentShape sends the shape itself with true.
        shapeEditor->canvas->setOverlayShape (nullptr, true);
        break;

    case CommandCode::currentShape:
        if (const auto* shape = record.typedData.get<Shape>())
        {
            shapeEditor->canvas->setOverlayShape (shape, true);
            record.typedData.reset();
        }
        break;

    case CommandCode::morphSnapEnded:
        shapeEditor->canvas->setOverlayShape (nullptr, false);
        break;

    case CommandCode::morphPositionSpare:
    case CommandCode::morphPosition:
        // The refresh reads the generator, so the value must be in its params before the call.
        editedGenerator->params->SGC_GUI_CURRENT_IN[SGI_MORPH] = record.float0;
        shapeEditor->refreshFromGenerator();
        break;

    case CommandCode::pencilView:
        shapeEditor->toolPanel->handleCommandMessage (5009);
        break;

    case CommandCode::generatorMode:
        editedGenerator->params->SG_MODE = record.intValue;
        // Control visibility is recomputed before the tool panel is laid out, so the layout sees
        // the controls of the new mode.
        shapeEditor->toolPanel->updateControlVisibility();
        shapeEditor->toolPanel->resized();
        shapeEditor->toolPanel->repaint();
        shapeEditor->library->resized();
        shapeEditor->library->repaint();
        break;

    case CommandCode::shapeSpeedChanged:
    {
        const int index = record.intValue;
        // The generator's shape is range-checked. The canvas's edit shape takes the speed only
        // when the editor shows that same index.
        if (index >= 0 && index < editedGenerator->shapeCount())
            editedGenerator->shapes[(size_t)index]->SP = record.float0;
        if (shapeEditor->currentShapeIndex == index && shapeEditor->canvas->editShape != nullptr)
            shapeEditor->canvas->editShape->SP = record.float0;
        break;
    }

    case CommandCode::shapesChanged:
        shapeEditor->flashEditedShape();
        break;

    case CommandCode::inputPositions:
        if (const auto* context = record.typedData.get<SharedContextRecord>())
        {
            // The block the canvas and the knobs read: the input values at 1..18, the second
            // values at 19..36, the play position and level at 49 and 50, whether the transport
            // plays at 51 (an int), the envelope level at 55.
            float block[56] = {};
            // The bound k < 18 keeps the two runs in slots 1..18 and 19..36, even if SGI_COUNT is
            // larger.
            for (int k = 0; k < SGI_COUNT && k < 18; ++k)
            {
                block[1 + k] = context->inputValues[k];
                block[19 + k] = context->secondInputValues[k];
            }
            block[49] = context->selectedIn;
            block[50] = context->selectedOut;
            const int32_t playing = context->playing ? 1 : 0;
            // memcpy stores the int's bits in the float slot unchanged, where a cast would store
            // 1.0f.
            std::memcpy (&block[51], &playing, sizeof (playing));
            block[55] = context->selectedOut;
            showPlayPositions (block);
            record.typedData.reset();
        }
        break;

    case CommandCode::inputLabel:
        if (record.payload)
        {
            char text[129] = {};
            // At most 128 bytes are copied, so the buffer's last byte stays 0 and the text is
            // terminated.
            std::memcpy (text, record.payload.data(),
                         juce::jmin (record.payload.capacity(), sizeof (text) - 1));
            auto& caption = shapeEditor->toolPanel->getCaption();
            caption.text = juce::String::fromUTF8 (text);
            caption.opacity = 4.0f;
            caption.fadingIn = false;
            caption.repaint();
        }
        record.payload = {};
        break;

    case CommandCode::shapeEditorClosed:
        // The explicit resized below runs even when hideShapeEditor returned early because the
        // editor was already hidden.
        hideShapeEditor();
        mainView->clearFlashes();
        mainView->repaint();
        resized();
        break;

    case CommandCode::preferenceApplied:
        // The panels go first, with notify set, so preference 8 from the processor shows the
        // restart message; then the view takes the preference.
        applyPreferenceToPanels (record.intValue, record.flagInt == 1, true);
        applyPreferenceToView (record.intValue, record.flagInt == 1);
        break;

    default:
        // The panels these are for are not part of the editor yet; any data stays in the
        // record and goes with it.
        break;
    }
}

void ZELM_GUI_MAIN::openShapeEditor (CommandRecord& record, bool opening)
{
    // Release, then reset, so the record keeps no pointer to the generator now owned here. Without
    // a copy nothing changes, not even the editor's visibility.
    auto* copy = record.typedData.release<ShapeGenerator>();
    record.typedData.reset();
    if (copy == nullptr)
        return;
    // The frame and its panels point at the generator: they take the new one before the old
    // one goes.
    std::unique_ptr<ShapeGenerator> old (editedGenerator.release());
    editedGenerator.reset (copy);
    shapeEditor->setGenerator (editedGenerator.get());
    old.reset();

    // generatorCopy only swaps the generator and shows the editor if it is hidden. The note base,
    // the split and the canvas state stay as they were.
    if (! opening)
    {
        if (! shapeEditor->isVisible())
        {
            showShapeEditor();
            resized();
        }
        return;
    }

    auto& canvas = *shapeEditor->canvas;
    canvas.noteBase = record.flagInt;
    // The processor's screen division; a value that is no fraction leaves the split as it was.
    if (std::isfinite (record.float0) && record.float0 > 0.0f && record.float0 < 1.0f)
        shapeEditor->splitFraction = record.float0;
    // The frame is laid out again so that a new split takes effect. A value of 0, 1 or NaN leaves
    // the split as it was, while 0.4 sets it.
    shapeEditor->resized();

    if (! shapeEditor->isVisible())
    {
        showShapeEditor();
        shapeEditor->setMouseClickGrabsKeyboardFocus (true);
        shapeEditor->setInterceptsMouseClicks (true, true);
        resized();
    }

    canvas.pencilActive = false;
    canvas.pencilArmed = false;
    canvas.lastPencilX = canvas.lastPencilY = 0.0f;
    canvas.dragging = false;
    canvas.zoom = 1.0f;
    // The plot follows the zoom only when it is laid out again; the frame's layout above kept the
    // canvas's size, so it was not.
    canvas.resized();
    if (canvas.editShape != nullptr)
        canvas.editShape->clearSelection();
    canvas.takeCaptureSnapshot();
}

void ZELM_GUI_MAIN::showShapeEditor()
{
    // The main view's OpenGL context goes before the canvas's comes. Both draw on JUCE's one
    // render thread: a context torn down here while that thread draws the other one can crash the
    // driver (Mesa's does).
    mainView->setVisible (false);
    mainView->setEnabled (false);
    shapeEditor->setVisible (true);
    shapeEditor->setEnabled (true);
}

void ZELM_GUI_MAIN::hideShapeEditor()
{
    // When the editor is already hidden there is no layout pass, so repeated snapshot updates cost
    // nothing.
    if (! shapeEditor->isVisible())
        return;
    // The canvas's context goes first here, before the layout shows the main view.
    shapeEditor->setVisible (false);
    // resized reads the new visibility: it disables the editor, and it shows and enables the main
    // view and the bar.
    resized();
}

void ZELM_GUI_MAIN::showPlayPositions (const float* block)
{
    if (block == nullptr)
        return;
    shapeEditor->canvas->showPlayPositions (block);
    auto& panel = *shapeEditor->toolPanel;
    // Reads block[1 .. inputCount] and block[19 .. 18 + inputCount]. A pressed knob keeps the
    // user's value, while the live value follows whenever it differs.
    for (int k = 0; k < ZELM_SG_EDITOR_PROPS::inputCount; ++k)
    {
        auto& knob = panel.getKnob (k);
        if (! knob.getKnob().isPressed() && block[1 + k] != knob.getValue())
            knob.setValue (block[1 + k]);
        if (block[19 + k] != knob.getLiveValue())
            knob.setLiveValue (block[19 + k]);
    }
}

void ZELM_GUI_MAIN::applyPreferenceToPanels (int index, bool on, bool notify)
{
    switch (index)
    {
    // Only indices 0, 3 and 8 act here. Index 8 stores nothing; it only shows the restart message
    // when notify is set.
    case 0:
        escapeClosesEditor = on;
        shapeEditor->toolPanel->escapeClosesEditor = on;
        break;
    case 3:
        clickMarkers = on;
        if (shapeEditor->canvas != nullptr)
            shapeEditor->canvas->clickMarkers = on;
        break;
    case 8:
        if (notify)
            DialogLayer::current().showMessage (
                *this, juce::String (productName) + juce::translate (" need restart."),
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
    // Every index reaches the main view. Only 5, 6, 7, 9 and 10 are also kept here for
    // getViewPreference, and only those cause a repaint.
    if (index == 5 || index == 6 || index == 7 || index == 9 || index == 10)
    {
        viewPreferences[(size_t)index] = on;
        repaint();
    }
}

bool ZELM_GUI_MAIN::getViewPreference (int index) const noexcept
{
    // Indices out of range read as false, without touching the array.
    return index >= 0 && index < PreferenceFlag::count && viewPreferences[(size_t)index];
}

void ZELM_GUI_MAIN::setPreferenceToggle (int index, bool on)
{
    // An out-of-range index is not stored here, but it is still offered to the settings page,
    // which may return no option for it.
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
    // Closing posts the close command, then raises the veil through 5071.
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
        // At 1 the veil is fully black, and the tick clears it in about a third of a second.
        coverFade = 1.0f;
        repaint();
        break;

    case 5072:
        if (presetBar != nullptr)
            presetBar->getHelpPanel().showHelpText (mainView->hoverHelpText, mainView->hoverIndex);
        break;

    case 5073:
        openWebLink();
        break;

    case 5098:
    case 5099:
    case 5100:
    case 5101:
        // Codes 5098..5101 post code - 5099, so -1 to 2. For example, 5100 posts 1 and sets the
        // pair to {false, true}, while 5098 and 5101 clear both.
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
        // Codes 5111..5122 map to -1..10. A value of -1 clears the hover but leaves shownOption,
        // so the last option shown stays. Repeating the current hover does nothing.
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
