/*
 * The shape editor's frame. It owns the curve canvas, the tool panel and the library view. The
 * canvas and panel sit side by side at splitFraction, unless libraryShown gives the whole frame to
 * the library. GUI commands from the children arrive in handleCommandMessage, which forwards them
 * to the panel, applies them to the canvas, or does file and processor work itself.
 * Processor-bound commands carry the generator's ids and the current shape index. collectCommands
 * gathers the queued commands of the frame, panel and library. Commands coming back from the
 * processor go only to whichever view is shown.
 */
#include "gui/shapeeditor/ZELM_SG_EDITOR_COMMON.h"

#include "gui/shapeeditor/EditedGenerator.h"
#include "gui/shapeeditor/ShapeLibraryFiles.h"
#include "gui/shapeeditor/ZELM_ARRAY.h"
#include "gui/shapeeditor/ZELM_KNOB_SHOW.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_LOAD.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS.h"
#include "gui/shapeeditor/ZELM_SG_KNOB.h"
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

namespace
{
// The first argument of every post from this file.
constexpr uint8_t fromGui = 1;
} // namespace

void sendShapeToSlot (POST_COMMAND& list, const int32_t ids[4], int shapeIndex, int gridDivisions,
                      std::unique_ptr<Shape> shape)
{
    // The shape's ownership moves into the command data through release, so the caller's pointer
    // is empty afterwards.
    list.post (fromGui, 1025, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f, shapeIndex,
               gridDivisions, CommandData::own (shape.release()));
}

ZELM_SG_EDITOR_COMMON::ZELM_SG_EDITOR_COMMON (ShapeGenerator* g)
{
    setOpaque (true);
    generator = g;
    currentShapeIndex = computeCurrentShapeIndex();
    canvas = std::make_unique<ZELM_SG_EDITOR_CURVE_GL> (generator, curveBank);
    addAndMakeVisible (*canvas);
    // The previews read the curve table the frame holds when they are made.
    toolPanel = std::make_unique<ZELM_SG_EDITOR_PROPS> (
        generator, ids[0], ids[1], ids[2], ids[3], this,
        [] (int rackId, int levelId, int fxId, int generatorId, int index, void* opaque)
        {
            // The frame arrives as the opaque pointer, so each preview built later reads the
            // frame's generator and curve bank as they are at that moment.
            auto* frame = static_cast<ZELM_SG_EDITOR_COMMON*> (opaque);
            const int32_t previewIds[4] = {rackId, levelId, fxId, generatorId};
            return std::unique_ptr<ToolPanelPreview> (
                std::make_unique<ZELM_SHAPE_PREVIEW_CONTAINER> (frame->generator, previewIds, index,
                                                                frame->curveBank));
        });
    addAndMakeVisible (*toolPanel);
    library = std::make_unique<ZELM_SG_EDITOR_LOAD> (generator, ids, curveBank);
    addAndMakeVisible (*library);
    setSize (600, 400);
    // Marked stale so that the first openLibrary rescans.
    libraryStale = true;
}

ZELM_SG_EDITOR_COMMON::~ZELM_SG_EDITOR_COMMON()
{
    if (canvas != nullptr)
        removeChildComponent (canvas.get());
    canvas.reset();
    if (toolPanel != nullptr)
        removeChildComponent (toolPanel.get());
    toolPanel.reset();
    if (library != nullptr)
        removeChildComponent (library.get());
    library.reset();
}

void ZELM_SG_EDITOR_COMMON::handleProcessorCommands (CommandList& records)
{
    for (auto& record : records)
        if (record != nullptr)
            handleProcessorCommand (*record);
}

void ZELM_SG_EDITOR_COMMON::handleProcessorCommand (CommandRecord& record)
{
    // Only the shown view receives processor commands; the hidden one does not see them.
    if (libraryShown)
    {
        if (library != nullptr)
            library->handleProcessorCommand (record);
    }
    else if (toolPanel != nullptr)
        toolPanel->handleProcessorCommand (record);
}

void ZELM_SG_EDITOR_COMMON::collectCommands (CommandList& target) noexcept
{
    // The frame's own queue goes first, then the panel's, then the library's.
    POST_COMMAND::collectCommands (target);
    if (toolPanel != nullptr)
        toolPanel->collectCommands (target);
    if (library != nullptr)
        library->collectCommands (target);
}

int ZELM_SG_EDITOR_COMMON::computeCurrentShapeIndex() const noexcept
{
    return editedShapeIndex (generator);
}

void ZELM_SG_EDITOR_COMMON::setGenerator (ShapeGenerator* g)
{
    generator = g;
    // A null generator keeps the previous ids.
    if (g != nullptr)
        copyGeneratorIds (*g, ids);
    // Kept so that the canvas can tell whether the edited shape changed and retake its capture
    // snapshot only then (or when it has none).
    const int previousIndex = currentShapeIndex;
    currentShapeIndex = computeCurrentShapeIndex();
    if (canvas != nullptr)
    {
        canvas->loadGenerator (g);
        // Capture puts this back: the shape as it was before editing it here began.
        if (canvas->handOverSnapshot == nullptr || previousIndex != currentShapeIndex)
            canvas->takeCaptureSnapshot();
    }
    if (library != nullptr)
        library->setGenerator (g);
    if (toolPanel != nullptr)
        toolPanel->rebuildFromGenerator (g);
}

void ZELM_SG_EDITOR_COMMON::setCurveBank (CurveBank* bank)
{
    // The bank reaches the canvas and the library; the panel's previews keep the one they were
    // built with.
    curveBank = bank;
    if (canvas != nullptr)
        canvas->curveBank = bank;
    if (library != nullptr)
        library->curveBank = bank;
}

void ZELM_SG_EDITOR_COMMON::refreshFromGenerator()
{
    const int previousIndex = currentShapeIndex;
    currentShapeIndex = computeCurrentShapeIndex();
    if (canvas != nullptr)
    {
        canvas->loadGenerator (generator);
        if (previousIndex != currentShapeIndex)
            canvas->takeCaptureSnapshot();
    }
    if (library != nullptr && library->morphStrip != nullptr)
    {
        // The strips are repainted and laid out again, so their items pick up the shapes as they
        // are now.
        library->morphStrip->repaintAll();
        library->morphStrip->resized();
    }
    if (toolPanel != nullptr)
    {
        auto& knob = toolPanel->getKnob (ZELM_SG_EDITOR_PROPS::shapeInput);
        // The user's own drag wins over the processor's echo.
        if (generator != nullptr && ! knob.getKnob().isPressed())
            knob.setValue (generator->params->SGC_GUI_CURRENT_IN[SGI_MORPH]);
        toolPanel->getStrip().repaintAll();
        toolPanel->getStrip().resized();
    }
}

void ZELM_SG_EDITOR_COMMON::flashEditedShape()
{
    if (canvas == nullptr || canvas->editShape == nullptr)
        return;
    auto& shape = *canvas->editShape;
    for (int i = 0; i < shape.segmentCount(); ++i)
    {
        // Every segment gets full marks at both ends, and together with the glow flag this makes
        // the canvas flash the whole shape.
        shape.segment (i).startMark = 1.0f;
        shape.segment (i).endMark = 1.0f;
    }
    canvas->editGlowActive = true;
    canvas->repaint();
}

void ZELM_SG_EDITOR_COMMON::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    g.fillAll (juce::Colour (0xFF000000));
    if (libraryShown)
        return;
    g.setColour (juce::Colour (0xFF555555));
    // The lines are a bottom rule from just left of the split, the split itself, and the last 10 %
    // of the right edge.
    const int split = juce::roundToInt ((float)w * splitFraction);
    g.drawLine ((float)(split - 2), (float)(h - 1), (float)w, (float)(h - 1));
    g.drawLine ((float)split, 0.0f, (float)split, (float)(h - 1));
    g.drawLine ((float)(w - 1), (float)juce::roundToInt (0.9f * (float)h), (float)(w - 1),
                (float)(h - 1));
}

void ZELM_SG_EDITOR_COMMON::resized()
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    // The canvas takes [0, split). The panel starts 2 pixels after the split and is 96 % of the
    // height. The library covers everything and is enabled only while shown.
    const int split = juce::roundToInt ((float)w * splitFraction);
    if (canvas != nullptr)
    {
        canvas->setBounds (0, 0, split, h);
        canvas->setVisible (! libraryShown);
    }
    if (toolPanel != nullptr)
    {
        toolPanel->setBounds (split + 2, 0,
                              juce::roundToInt ((1.0f - splitFraction) * (float)w) - 2,
                              juce::roundToInt (0.96f * (float)h));
        toolPanel->setVisible (! libraryShown);
    }
    if (library != nullptr)
    {
        library->setBounds (0, 0, w, h);
        library->setVisible (libraryShown);
        library->setEnabled (libraryShown);
    }
}

void ZELM_SG_EDITOR_COMMON::handleCommandMessage (int code)
{
    switch (code)
    {
    case 5000:
        // With the library open, close only closes the library, and without posting 1004;
        // otherwise the parent handles it.
        if (libraryShown)
            closeLibrary (false);
        else if (auto* parent = getParentComponent())
            parent->postCommandMessage (5000);
        break;
    case 5001:
    case 5002:
        if (toolPanel != nullptr)
        {
            // A second click on the chosen tool switches between point and block editing.
            if (toolPanel->getButton (0).getState() == 0)
                toolPanel->postCommandMessage (5005);
            else
                toolPanel->postCommandMessage (code == 5001 ? 5009 : 5010);
        }
        break;
    case 5003:
        // 5003 and 5004 send a copy of the edited shape as 1023 and 1024.
        sendEditedShape (1023);
        break;
    case 5004:
        sendEditedShape (1024);
        break;
    case 5019:
        if (toolPanel != nullptr)
            toolPanel->postCommandMessage (5014);
        break;
    case 5020:
        if (toolPanel != nullptr)
            toolPanel->postCommandMessage (5013);
        break;
    case 5021:
        if (canvas != nullptr)
            canvas->wheelAccumulator = 0.5f;
        break;
    case 5037:
        copySelectionToClipboard();
        break;
    case 5038:
        pasteClipboardIntoSelection();
        break;
    case 5040:
        openLibrary();
        break;
    case 5050:
        captureEditedShape();
        break;
    case 5051:
        passHoveredOperation();
        break;
    case 5052:
        if (library != nullptr)
            library->rescan();
        break;
    case 5053:
        saveMorphSet();
        break;
    case 5054:
        chopAllShapes();
        break;
    case 5084:
        if (toolPanel != nullptr)
        {
            toolPanel->setBlockSelectState (5084);
            toolPanel->setPreviewsExpanded (true);
        }
        break;
    case 5088:
        if (toolPanel != nullptr && canvas != nullptr)
            toolPanel->setHeaderMeasure (canvas->lengthInSteps, true);
        break;
    case 5089:
        if (toolPanel != nullptr)
            toolPanel->setHeaderMeasure (0.0f, false);
        break;
    case 5090:
        if (toolPanel != nullptr && canvas != nullptr)
            toolPanel->showMouseModeHint (canvas->hintIndex);
        break;
    case 5091:
        // A shape was added: the canvas flashes its tool-help tint, which then fades.
        if (canvas != nullptr)
            canvas->toolHelpAlpha = 1.0f;
        break;
    case 5208:
        closeLibrary (true);
        break;
    default:
        // The tool, grid and operation codes that go to the canvas.
        if ((code >= 5005 && code <= 5012) || (code >= 5030 && code <= 5036) || code == 5039 ||
            (code >= 5044 && code <= 5049))
            performCanvasCommand (code);
        break;
    }
}

void ZELM_SG_EDITOR_COMMON::performCanvasCommand (int code)
{
    if (canvas == nullptr)
        return;
    canvas->handleCanvasCommand (code);
    if (toolPanel != nullptr)
        toolPanel->setPreviewsExpanded (canvas->toolMode == 4);
}

void ZELM_SG_EDITOR_COMMON::passHoveredOperation()
{
    if (canvas == nullptr || toolPanel == nullptr)
        return;
    const int hovered = toolPanel->hoveredOperation;
    // The request follows the hover, even to -1.
    canvas->captionRequest = hovered;
    // The caption keeps naming the last operation while it fades out.
    if (hovered != canvas->operationCaptionId && hovered >= 0)
        canvas->operationCaptionId = hovered;
    canvas->repaint();
}

void ZELM_SG_EDITOR_COMMON::sendEditedShape (int processorCode)
{
    if (canvas == nullptr)
        return;
    // The index is refreshed even when there is no shape to send.
    currentShapeIndex = computeCurrentShapeIndex();
    if (canvas->editShape == nullptr)
        return;
    // A copy is sent, so the canvas keeps its own shape.
    auto shape = std::make_unique<Shape> (*canvas->editShape);
    post (fromGui, processorCode, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f,
          currentShapeIndex, 0, CommandData::own (shape.release()));
}

namespace
{
/** A selection with both ends at 0 stands for none: the whole shape. */
struct WholeShapeWhenUnselected
{
    // Turns off select mode while a 0..0 selection is in place and restores the previous mode when
    // the guard leaves scope, so copy and paste act on the whole shape.
    explicit WholeShapeWhenUnselected (ZELM_SG_EDITOR_CURVE_GL& c) : canvas (c)
    {
        wasSelecting = canvas.selectMode;
        if (canvas.selectMode && canvas.selectionStart == 0.0f && canvas.selectionEnd == 0.0f)
            canvas.selectMode = false;
    }
    ~WholeShapeWhenUnselected() { canvas.selectMode = wasSelecting; }

    ZELM_SG_EDITOR_CURVE_GL& canvas;
    bool wasSelecting = false;
};
} // namespace

void ZELM_SG_EDITOR_COMMON::copySelectionToClipboard()
{
    if (canvas == nullptr || canvas->editShape == nullptr)
        return;
    std::unique_ptr<EditShape> part;
    {
        WholeShapeWhenUnselected whole (*canvas);
        // The inner block ends the guard before the file is written.
        part = canvas->copySelection();
    }
    if (part == nullptr)
        return;
    const Shape shape (*part);
    // A clipboard that cannot be written is left as it was; paste then uses the old one.
    (void)writeShapeFile (shape, getClipboardShapeFile());
}

void ZELM_SG_EDITOR_COMMON::pasteClipboardIntoSelection()
{
    if (canvas == nullptr || canvas->editShape == nullptr)
        return;
    auto shape = loadClipboardShape();
    if (shape == nullptr)
        return;
    // Here the guard lasts to the end of the function, covering the paste and the repaint request.
    WholeShapeWhenUnselected whole (*canvas);
    canvas->pasteIntoSelection (*shape);
    canvas->repaint();
}

void ZELM_SG_EDITOR_COMMON::captureEditedShape()
{
    // Capture needs the snapshot taken in setGenerator or refreshFromGenerator and sends a copy of
    // it as 1029.
    if (canvas == nullptr || canvas->handOverSnapshot == nullptr)
        return;
    currentShapeIndex = computeCurrentShapeIndex();
    auto shape = std::make_unique<Shape> (*canvas->handOverSnapshot);
    post (fromGui, 1029, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f, currentShapeIndex,
          0, CommandData::own (shape.release()));
}

void ZELM_SG_EDITOR_COMMON::saveMorphSet()
{
    if (generator == nullptr)
        return;
    const auto folder = getShapeLibraryFolder (generator->params->SG_MODE);
    (void)saveMorphSetFiles (*generator, folder, now());
    flashEditedShape();
    libraryStale = true;
}

void ZELM_SG_EDITOR_COMMON::chopAllShapes()
{
    if (generator == nullptr)
        return;
    const int n = generator->shapeCount();
    const int grid = generator->params->SG_GRID_X;
    const auto clipboard = getClipboardShapeFile();
    for (int i = 0; i < n; ++i)
    {
        // Each shape round-trips through the clipboard file. Slots whose save fails or whose
        // reload gives nothing are skipped, and the clipboard ends up holding the last shape
        // saved.
        if (! generator->saveShapeFile (clipboard, i).wasOk())
            continue;
        if (auto shape = loadClipboardShape())
            sendShapeToSlot (*this, ids, i, grid, std::move (shape));
    }
}

void ZELM_SG_EDITOR_COMMON::openLibrary()
{
    // Opening twice does nothing the second time.
    if (libraryShown)
        return;
    libraryShown = true;
    if (libraryStale && library != nullptr)
    {
        library->rescan();
        libraryStale = false;
    }
    if (toolPanel != nullptr)
    {
        toolPanel->updateControlVisibility();
        toolPanel->resized();
    }
    // 1006 is posted after the panel's controls are refreshed and before it is hidden.
    post (fromGui, 1006, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f, 0, 0);
    if (toolPanel != nullptr)
        toolPanel->setVisible (false);
    // resized applies the new visibility to all three children.
    resized();
    repaint();
}

void ZELM_SG_EDITOR_COMMON::closeLibrary (bool notify)
{
    if (toolPanel != nullptr)
    {
        toolPanel->updateControlVisibility();
        toolPanel->resized();
    }
    // Only the 5208 path posts 1004; closing with 5000 does not.
    if (notify)
        postCodeFromGui (1004);
    libraryShown = false;
    resized();
    repaint();
}
