/*
 * Runs the shape editor's tool panel: a ten-row grid of tool and operation buttons, grid-size
 * controls, one input knob, a help panel and a strip of shape previews. Clicks arrive as command
 * codes in handleCommandMessage, which forwards them to the parent with toParent, posts records to
 * the processor with send or post, or both. Processor records come back through
 * handleProcessorCommand to flash previews or refill the strip. tick polls Shift, Alt, Ctrl and
 * Escape through latches, so held keys switch tools or snap for a while and restore toolMode when
 * released. rebuildFromGenerator resets previews, ids and button states from a generator's params;
 * ids address the processor, while previewIds, fixed at construction, go to the preview factory.
 */
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS.h"

#include "base/KeyStateSource.h"
#include "base/StepRules.h"
#include "gui/FontFallback.h"
#include "gui/ZELM_FX_LOAD.h"
#include "gui/ZELM_HELP.h"
#include "gui/ZELM_SG_SELECTOR.h"
#include "gui/shapeeditor/ToolHints.h"
#include "gui/shapeeditor/ZELM_ARRAY.h"
#include "gui/shapeeditor/ZELM_KNOB_SHOW.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CLOSE.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS_LABEL.h"
#include "gui/shapeeditor/ZELM_SG_KNOB.h"
#include "processor/KnobModel.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <algorithm>
#include <cmath>

namespace
{
// Tool buttons by role.
constexpr int pointEditor = 0, linePencil = 1, stepPencil = 2, unnamedTool = 3, brushToggle = 4,
              blockSelect = 5, gridSnap = 6, gridXButton = 7, linkGrid = 8, gridYButton = 9,
              morphModeButton = 10, firstOperation = 11, lastOperation = 29;

// Ascending coarse grid sizes that stepGridUp and stepGridDown walk through.
constexpr std::array<int, 11> coarseSteps{2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};

// Used when the generator's colour entry 12 is zero.
constexpr juce::uint32 defaultBlockColour = 0xff008000;

// Where a button sits in the ten-row grid: row, left edge and width as fractions of the row.
struct Place
{
    int button;
    int row;
    float from;
    float width;
};

// Every button except unnamedTool, morphModeButton and the save button 28 has a place here;
// resized places morphModeButton itself, and saveButtonPlace below takes the right half of row 9.
constexpr std::array<Place, 27> places{{
    {gridSnap, 0, 0.0f, 0.5f},
    {27, 0, 0.5f, 0.5f},
    {gridXButton, 1, 0.0f, 0.375f},
    {linkGrid, 1, 0.375f, 0.25f},
    {gridYButton, 1, 0.625f, 0.375f},
    {pointEditor, 2, 0.0f, 0.75f},
    {linePencil, 2, 0.75f, 0.25f},
    {blockSelect, 3, 0.0f, 0.75f},
    {stepPencil, 3, 0.75f, 0.25f},
    {brushToggle, 4, 0.4f, 0.25f},
    {15, 5, 0.0f, 0.25f},
    {16, 5, 0.25f, 0.25f},
    {23, 5, 0.5f, 0.25f},
    {14, 5, 0.75f, 0.25f},
    {17, 6, 0.0f, 0.25f},
    {18, 6, 0.25f, 0.25f},
    {24, 6, 0.5f, 0.25f},
    {13, 6, 0.75f, 0.25f},
    {21, 7, 0.0f, 0.25f},
    {22, 7, 0.25f, 0.25f},
    {19, 7, 0.5f, 0.25f},
    {12, 7, 0.75f, 0.25f},
    {25, 8, 0.0f, 0.25f},
    {26, 8, 0.25f, 0.25f},
    {20, 8, 0.5f, 0.25f},
    {11, 8, 0.75f, 0.25f},
    {29, 9, 0.0f, 0.5f},
}};
constexpr Place saveButtonPlace{28, 9, 0.5f, 0.5f};

// Rounds a double to the nearest int.
int nint (double x) noexcept
{
    return juce::roundToInt (x);
}
} // namespace

ZELM_SG_EDITOR_PROPS::ZELM_SG_EDITOR_PROPS (ShapeGenerator* generatorToEdit, int rackId,
                                            int levelId, int fxId, int generatorId,
                                            void* opaqueForPreviews,
                                            ToolPanelPreviewFactory previewFactory)
    : keys (&KeyStateSource::standard()), previewIds{rackId, levelId, fxId, generatorId},
      opaque (opaqueForPreviews), makePreview (std::move (previewFactory))
{
    caption = std::make_unique<ZELM_SG_EDITOR_PROPS_LABEL>();
    // The caption and the mode selector are added hidden, and updateControlVisibility keeps them
    // so.
    addChildComponent (*caption);

    closeButton = std::make_unique<ZELM_SG_EDITOR_CLOSE>();
    addAndMakeVisible (*closeButton);

    modeSelector = std::make_unique<ZELM_SG_SELECTOR> (modeSelectorId, 0);
    for (const char* item : {"FLW", "LFO", "SEQ", "ENV", "WAV"})
        modeSelector->addItem (item);
    addChildComponent (*modeSelector);

    for (int i = 0; i < buttonCount; ++i)
    {
        buttons[(size_t)i] = std::make_unique<ZELM_SG_EDITOR_BUTTON> (i);
        addAndMakeVisible (*buttons[(size_t)i]);
    }

    // The strip must exist before rebuildFromGenerator, whose clearPreviews calls
    // strip->clearItems.
    newStrip();

    addButton = std::make_unique<ZELM_FX_LOAD>();
    addButton->setClickPosts (true);
    addAndMakeVisible (*addButton);

    help = std::make_unique<ZELM_HELP>();
    help->setPanelVariant (true);
    addAndMakeVisible (*help);

    for (int k = 0; k < inputCount; ++k)
    {
        // Each knob's codes are offset by its index k.
        knobs[(size_t)k] = std::make_unique<ZELM_KNOB_SHOW> (ZELM_KNOB_SHOW::firstChangeCode + k,
                                                             5143 + k, 5162 + k);
        addChildComponent (*knobs[(size_t)k]);
    }
    // The last three inputs ("Other", "Proc", "Mixer") glow; the mixer is bipolar around 0.5.
    for (int k = inputCount - 3; k < inputCount; ++k)
        knobs[(size_t)k]->getKnob().glow = true;
    // The last knob gets style 1 and resets to 0.5.
    knobs[inputCount - 1]->getModel().style = 1;
    knobs[inputCount - 1]->getModel().defaultValue = 0.5f;

    rebuildFromGenerator (generatorToEdit);
    // Setting the size runs resized once every child exists.
    setSize (600, 600);
    startTimer (10);
}

ZELM_SG_EDITOR_PROPS::~ZELM_SG_EDITOR_PROPS()
{
    // The timer stops first, then the strip drops its items.
    stopTimer();
    if (strip != nullptr)
        strip->clearItems();
}

//==================================================================================================
// Helpers

void ZELM_SG_EDITOR_PROPS::toParent (int code)
{
    // With no parent the code is dropped.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
}

void ZELM_SG_EDITOR_PROPS::send (int code, int value)
{
    // Posts with sender 1, this panel's ids and value in the integer field.
    post (1, code, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f, value, 0);
}

int ZELM_SG_EDITOR_PROPS::shapeCount() const noexcept
{
    // Zero with no generator.
    return generator != nullptr ? (int)generator->shapes.size() : 0;
}

int ZELM_SG_EDITOR_PROPS::currentShapeIndex() const noexcept
{
    // With no generator or params the first shape counts as current.
    if (generator == nullptr || generator->params == nullptr)
        return 0;
    return normalisedToStepIndex (generator->params->SGC_GUI_CURRENT_IN[shapeInput], shapeCount());
}

ToolPanelPreview* ZELM_SG_EDITOR_PROPS::getPreview (int slot) const noexcept
{
    // Out-of-range slots and empty ones both give null.
    if (slot < 0 || slot >= previewSlots)
        return nullptr;
    return previews[(size_t)slot].get();
}

// Cycles the grid size upwards: above 63 it wraps to 2, fine steps add 1, and coarse steps take
// the next larger entry, so 5 goes to 6 and 63 goes to 64.
int ZELM_SG_EDITOR_PROPS::stepGridUp (int n, bool fine) noexcept
{
    if (n > 63)
        return 2;
    if (fine)
        return n + 1;
    for (int step : coarseSteps)
        if (step > n)
            return step;
    return 64;
}

// Mirrors stepGridUp downwards: 2 or less wraps to 64, fine steps subtract 1, and coarse steps
// take the next smaller entry, so 7 goes to 6 and 100 goes to 64.
int ZELM_SG_EDITOR_PROPS::stepGridDown (int n, bool fine) noexcept
{
    if (n <= 2)
        return 64;
    if (fine)
        return n - 1;
    for (auto it = coarseSteps.rbegin(); it != coarseSteps.rend(); ++it)
        if (*it < n)
            return *it;
    return 2;
}

//==================================================================================================
// Commands

void ZELM_SG_EDITOR_PROPS::handleCommandMessage (int code)
{
    switch (code)
    {
    case 5000:
        toParent (5000);
        break;
    case 5005:
        // Each tool code sets toolMode and lights its button, then forwards itself and sends the
        // processor a pencil mode; 5007 and 5008 both send 3, and 5009 and 5010 both select block
        // mode with 4.
        selectTool (0, pointEditor, 5005, 0);
        break;
    case 5006:
        selectTool (1, linePencil, 5006, 1);
        break;
    case 5007:
        selectTool (2, stepPencil, 5007, 3);
        break;
    case 5008:
        selectTool (3, unnamedTool, 5008, 3);
        break;
    case 5009:
    case 5010:
        selectTool (5, blockSelect, code, 4);
        break;
    case 5011:
    case 5012:
        toParent (code);
        // Snap goes both to the canvas through the parent and to the processor, with 1 for 5011
        // and 0 for 5012.
        send (CommandCode::gridSnap, code == 5011 ? 1 : 0);
        break;
    case 5013:
    case 5014:
        // 5013/5014 step the X grid down and up, and 5015/5016 do the same for Y.
        changeGrid (true, code == 5014);
        break;
    case 5015:
    case 5016:
        changeGrid (false, code == 5016);
        break;
    case 5017:
        send (CommandCode::gridLink, 1);
        if (generator != nullptr)
            generator->params->SG_GRID_XY_LINK = 1;
        // Linking copies the X value onto Y so both axes start equal.
        setGrid (false, buttons[gridXButton]->getNumber());
        toParent (5021);
        break;
    case 5018:
        send (CommandCode::gridLink, 0);
        if (generator != nullptr)
            generator->params->SG_GRID_XY_LINK = 0;
        toParent (5021);
        break;
    case 5022:
    case 5023:
    case 5024:
        toParent (code);
        break;
    case 5025:
        buttonHover();
        break;
    case 5026:
    case 5027:
    case 5028:
    case 5029:
        elementHover (code);
        break;
    case 5050:
        toParent (code);
        break;
    case 5053:
    case 5054:
        toParent (code);
        // Both codes flash every preview after forwarding.
        flashAll();
        break;
    case 5055:
    case 5056:
    case 5057:
        // 5055, 5056 and 5057 send morph modes 0, 1 and 2.
        send (CommandCode::morphMode, code == 5055 ? 0 : (code == 5056 ? 1 : 2));
        break;
    case 5060:
    case 5061:
        brushState = code == 5060;
        break;
    case 5128:
        // The knob's value goes in the first float field and the input number in the integer
        // field.
        post (1, CommandCode::inputPosition, false, ids[0], ids[1], ids[2], ids[3],
              knobs[shapeInput]->getValue(), 0.0f, 0.0f, shapeInput, 0);
        break;
    case 5147:
        post (1, CommandCode::hostAutomation, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f,
              0.0f, shapeInput, knobs[shapeInput]->connected ? 1 : 0);
        break;
    case 5166:
        post (1, CommandCode::inputValue, false, ids[0], ids[1], ids[2], ids[3],
              knobs[shapeInput]->getValue(), 0.0f, 0.0f, shapeInput, 0);
        break;
    case 5181:
        addShape();
        break;
    case 5184:
        removeShape();
        break;
    case 5190:
        reorderShapes();
        break;
    case 5191:
    case 5192:
        selectShape();
        break;
    case 5199:
        sendSpeeds();
        break;
    default:
        // Operation codes are forwarded, and then the current shape's preview flashes.
        if ((code >= 5030 && code <= 5041) || (code >= 5044 && code <= 5049))
        {
            toParent (code);
            flashCurrent();
        }
        break;
    }
}

void ZELM_SG_EDITOR_PROPS::lightTools (int lit)
{
    // Lights at most one of the five tool buttons; any other index unlights them all.
    for (int b : {pointEditor, linePencil, stepPencil, unnamedTool, blockSelect})
        buttons[(size_t)b]->setState (b == lit ? 1 : 0);
}

void ZELM_SG_EDITOR_PROPS::selectTool (int mode, int lit, int code, int pencilMode)
{
    // Runs in a set order: state, lights, parent, processor, visibility.
    toolMode = mode;
    lightTools (lit);
    toParent (code);
    send (CommandCode::pencilMode, pencilMode);
    updateControlVisibility();
}

void ZELM_SG_EDITOR_PROPS::setGrid (bool xAxis, int value)
{
    // Updates the button, the processor and the generator's params, in that order.
    buttons[xAxis ? gridXButton : gridYButton]->setNumber (value);
    send (xAxis ? CommandCode::gridX : CommandCode::gridY, value);
    if (generator != nullptr)
        (xAxis ? generator->params->SG_GRID_X : generator->params->SG_GRID_Y) = value;
}

void ZELM_SG_EDITOR_PROPS::changeGrid (bool xAxis, bool up)
{
    // Steps from the number shown on the button; a held Shift makes the step fine, so X showing 8
    // goes to 12 coarse or 9 fine.
    const int shown = buttons[xAxis ? gridXButton : gridYButton]->getNumber();
    const int value = up ? stepGridUp (shown, shiftLatch) : stepGridDown (shown, shiftLatch);
    setGrid (xAxis, value);
    // With the axes linked, the other axis takes the same value.
    if (generator != nullptr && generator->params->SG_GRID_XY_LINK == 1)
        setGrid (! xAxis, value);
    toParent (5021);
}

//==================================================================================================
// Held keys

void ZELM_SG_EDITOR_PROPS::tick()
{
    auto* parent = getParentComponent();
    // Keys are only polled while the panel is usable and the parent is on screen.
    if (! isEnabled() || ! isVisible() || parent == nullptr || ! parent->isShowing() ||
        keys == nullptr)
        return;

    const bool esc = keys->isKeyDown (KeyStateSource::Key::escape);
    // The latch makes Escape close the editor once per press, not on every tick while held.
    if (escapeClosesEditor)
    {
        if (esc && ! escLatch)
        {
            toParent (5000);
            escLatch = true;
        }
        else if (! esc)
            escLatch = false;
    }

    const bool shift = keys->isKeyDown (KeyStateSource::Key::shift);
    // Shift acts only on its press and release edges.
    if (shift && ! shiftLatch)
        holdSnap (true);
    else if (! shift && shiftLatch)
        holdSnap (false);

    const bool alt = keys->isKeyDown (KeyStateSource::Key::alt);
    // Alt shows the step pencil while held; toolMode is left alone so that releasing Alt returns
    // to the chosen tool, or to the point editor if the step pencil was itself chosen.
    if (alt && ! altLatch)
        holdStepPencil();
    else if (! alt && altLatch)
    {
        altLatch = false;
        if (toolMode == 2)
            toolMode = 0;
        applyToolMode();
    }

    // Ctrl works the same way for the line pencil.
    const bool ctrl = keys->isKeyDown (KeyStateSource::Key::ctrl);
    if (ctrl && ! ctrlLatch)
        holdLinePencil();
    else if (! ctrl && ctrlLatch)
    {
        ctrlLatch = false;
        if (toolMode == 1)
            toolMode = 0;
        applyToolMode();
    }
}

void ZELM_SG_EDITOR_PROPS::holdSnap (bool on)
{
    // The processor keeps its snap setting; only the canvas snaps while SHIFT is held.
    shiftLatch = on;
    // While held, shiftLatch also makes changeGrid take fine steps.
    buttons[gridSnap]->setState (on ? 1 : 0);
    toParent (on ? 5011 : 5012);
}

void ZELM_SG_EDITOR_PROPS::holdStepPencil()
{
    // Only lights and tells the parent; toolMode is kept for the release.
    altLatch = true;
    lightTools (stepPencil);
    toParent (5007);
}

void ZELM_SG_EDITOR_PROPS::holdLinePencil()
{
    ctrlLatch = true;
    lightTools (linePencil);
    toParent (5006);
}

void ZELM_SG_EDITOR_PROPS::applyToolMode()
{
    // Modes 0, 1, 2 and 5 relight and announce their tool; any other mode changes nothing.
    switch (toolMode)
    {
    case 0:
        lightTools (pointEditor);
        toParent (5005);
        break;
    case 1:
        lightTools (linePencil);
        toParent (5006);
        break;
    case 2:
        lightTools (stepPencil);
        toParent (5007);
        break;
    case 5:
        lightTools (blockSelect);
        toParent (5009);
        break;
    default:
        break;
    }
}

void ZELM_SG_EDITOR_PROPS::setBlockSelectState (int code)
{
    // 5083 lights the point editor and 5084 lights block select; 5085 leaves block mode for the
    // point editor, or else restores the current tool. Other codes are ignored.
    if (code == 5083)
        lightTools (pointEditor);
    else if (code == 5084)
        lightTools (blockSelect);
    else if (code == 5085)
    {
        if (toolMode == 5)
            toolMode = 0;
        applyToolMode();
    }
}

//==================================================================================================
// Hints

void ZELM_SG_EDITOR_PROPS::buttonHover()
{
    int hovered = -1;
    // The lowest hovered index wins; its number doubles as the help id.
    for (int i = 0; i < buttonCount && hovered < 0; ++i)
        if (buttons[(size_t)i]->isHovered())
            hovered = i;

    if (hovered >= 0)
        help->showHelpText (ToolHints::buttonText (hovered), hovered);

    // Buttons 11 to 29 are operations; the parent hears 5051 only when the hovered operation
    // changes, including when the pointer leaves one (-1).
    const int operation = hovered >= firstOperation && hovered <= lastOperation ? hovered : -1;
    if (operation != hoveredOperation)
    {
        hoveredOperation = operation;
        toParent (5051);
    }
}

void ZELM_SG_EDITOR_PROPS::elementHover (int code)
{
    // The knob's hover code counts only while the shape knob is really hovered.
    if (code == ZELM_KNOB_SHOW::hoverCode && ! knobs[shapeInput]->isHovered())
        return;
    help->showHelpText (ToolHints::elementText (code), ToolHints::elementHelpId (code));
}

void ZELM_SG_EDITOR_PROPS::showMouseModeHint (int mode)
{
    if (mode < 0 || mode >= ToolHints::mouseModeCount)
        return;
    help->showHelpText (ToolHints::mouseModeText (mode), mode);
}

//==================================================================================================
// Shapes

void ZELM_SG_EDITOR_PROPS::addShape()
{
    // A full strip takes no more shapes; otherwise the current shape is duplicated and the parent
    // told.
    if (strip->getNumItems() >= previewSlots)
        return;
    send (CommandCode::duplicateShape, currentShapeIndex());
    toParent (5091);
}

void ZELM_SG_EDITOR_PROPS::removeShape()
{
    const int count = strip->getNumItems();
    // The last shape cannot be removed.
    if (count <= 1)
        return;
    int flagged = -1;
    // Every flag in range is cleared, and the highest flagged index is the one deleted.
    for (int i = 0; i < std::min (count, (int)previewSlots); ++i)
    {
        auto* preview = previews[(size_t)i].get();
        if (preview != nullptr && preview->removalRequested)
        {
            preview->removalRequested = false;
            flagged = i;
        }
    }
    if (flagged >= 0 && flagged < count)
        send (CommandCode::deleteShape, flagged);
}

void ZELM_SG_EDITOR_PROPS::reorderShapes()
{
    const int count = strip->newOrderCount;
    // Orders of fewer than two entries or longer than the strip are not sent.
    if (count <= 1 || count > ZELM_ARRAY::slotCount)
        return;
    auto* order = new (std::nothrow) int32_t[(size_t)count];
    // If the allocation fails, nothing is posted.
    if (order == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        order[i] = strip->newOrder[(size_t)i];
    // The record owns the table from here on.
    post (1, CommandCode::reorderMorphSet, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f,
          count, 0, CommandData::ownArray (order));
}

void ZELM_SG_EDITOR_PROPS::selectShape()
{
    const int index = strip->clickedIndex;
    // Only a click on an existing item selects.
    if (index >= 0 && index < strip->getNumItems())
        send (CommandCode::selectShape, index);
}

void ZELM_SG_EDITOR_PROPS::sendSpeeds()
{
    // Each edited speed is posted once with sender 0, the speed in the float field and the slot in
    // the integer field; clearing the flag stops it from being sent again.
    const int count = std::min (strip->getNumItems(), (int)previewSlots);
    for (int i = 0; i < count; ++i)
    {
        auto* preview = previews[(size_t)i].get();
        if (preview == nullptr || ! preview->speedEdited)
            continue;
        preview->speedEdited = false;
        post (0, CommandCode::shapeSpeed, false, ids[0], ids[1], ids[2], ids[3],
              preview->getSpeed(), 0.0f, 0.0f, i, 0);
    }
}

void ZELM_SG_EDITOR_PROPS::flashCurrent()
{
    // No flash when the index has no preview.
    if (auto* preview = getPreview (currentShapeIndex()))
        preview->flash();
}

void ZELM_SG_EDITOR_PROPS::flashAll()
{
    const int count = std::min (shapeCount(), (int)previewSlots);
    for (int i = 0; i < count; ++i)
        if (auto* preview = getPreview (i))
            preview->flash();
}

void ZELM_SG_EDITOR_PROPS::clearPreviews()
{
    // The strip lets go of the previews before they are destroyed.
    strip->clearItems();
    for (auto& preview : previews)
        preview.reset();
    // New previews start with their speed captions hidden.
    previewsExpanded = false;
}

void ZELM_SG_EDITOR_PROPS::newStrip()
{
    // The old strip leaves the child list before the assignment destroys it.
    if (strip != nullptr)
        removeChildComponent (strip.get());
    strip = std::make_unique<ZELM_ARRAY> (0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.05f);
    addAndMakeVisible (*strip);
}

void ZELM_SG_EDITOR_PROPS::handleProcessorCommands (CommandList& records)
{
    for (auto& record : records)
        if (record != nullptr)
            handleProcessorCommand (*record);
}

void ZELM_SG_EDITOR_PROPS::handleProcessorCommand (CommandRecord& record)
{
    // Records are marked inactive before the work; unknown codes stay active.
    if (! record.active)
        return;
    const int n = record.intValue;
    switch (record.code)
    {
    case CommandCode::shapeChanged:
        record.active = false;
        if (auto* preview = getPreview (n))
            preview->flash();
        break;

    case CommandCode::morphSetFollows:
        record.active = false;
        clearPreviews();
        break;

    case CommandCode::morphSetShape:
    {
        record.active = false;
        // Slots beyond the tenth do not exist: a larger set shows its first ten shapes.
        if (n >= 0 && n < previewSlots)
        {
            auto& slot = previews[(size_t)n];
            // A missing slot is made by the factory with the record's ids; if the factory returns
            // null, nothing is added.
            if (slot == nullptr && makePreview)
            {
                slot = makePreview (record.rackId, record.levelId, record.fxId, record.generatorId,
                                    n, opaque);
                if (slot != nullptr)
                    strip->addItem (slot.get(), 1.5f, n);
            }
            // The shape is shown only if n falls within the strip's measured extent.
            strip->measureItems();
            const auto* shape = record.typedData.get<Shape>();
            if (slot != nullptr && shape != nullptr && n < (int)strip->getExtent())
                slot->showShape (*shape);
        }
        // The attached data is released whatever happened above.
        record.typedData.reset();
        break;
    }

    default:
        break;
    }
}

void ZELM_SG_EDITOR_PROPS::setPreviewsExpanded (bool expanded)
{
    // Nothing happens if the state is unchanged; only the previews within shapeCount are touched.
    if (expanded == previewsExpanded)
        return;
    previewsExpanded = expanded;
    const int count = std::min (shapeCount(), (int)previewSlots);
    for (int i = 0; i < count; ++i)
        if (auto* preview = getPreview (i))
            preview->setExpanded (expanded);
}

//==================================================================================================
// Rebuild and visibility

void ZELM_SG_EDITOR_PROPS::rebuildFromGenerator (ShapeGenerator* newGenerator)
{
    const ShapeGeneratorParams* p = newGenerator != nullptr ? newGenerator->params.get() : nullptr;

    for (int k = 0; k < inputCount; ++k)
    {
        auto& knob = *knobs[(size_t)k];
        // A knob counts as connected when its SGC_P entry is not -1; it repaints and relayouts
        // only when that changes.
        const bool connected = p != nullptr && p->SGC_P[k] != -1;
        if (knob.connected != connected)
        {
            knob.connected = connected;
            knob.repaint();
            knob.resized();
        }
    }

    // Old previews go and a fresh strip is built before the generator pointer changes.
    clearPreviews();
    newStrip();

    generator = newGenerator;
    if (p != nullptr)
    {
        // ids follow the params, while previewIds stay as given at construction.
        ids = {p->ID_RK, p->ID_LV, p->ID_FX, p->ID_SG};
        // SG_MODE picks the selector item, clamped to 0..4.
        modeSelector->setSelectedIndex (std::clamp ((int)p->SG_MODE, 0, 4));
    }

    const int count = std::min (shapeCount(), (int)previewSlots);
    // Previews come from the factory, at most ten; a null preview is skipped.
    for (int i = 0; i < count && makePreview; ++i)
    {
        auto& slot = previews[(size_t)i];
        slot = makePreview (previewIds[0], previewIds[1], previewIds[2], previewIds[3], i, opaque);
        if (slot == nullptr)
            continue;
        slot->setMultipleShapes (shapeCount() > 1);
        strip->addItem (slot.get(), 1.5f, i);
        slot->setGeneratorMode (p->SG_MODE);
        slot->showShape (*generator->shapes[(size_t)i]);
        slot->setSpeedCaptionShown (false);
    }

    // Tools and latches start from rest, and buttons 0 to 9 are unlit before the params relight
    // them.
    toolMode = 0;
    shiftLatch = altLatch = ctrlLatch = false;
    for (int i = 0; i < 10; ++i)
        buttons[(size_t)i]->setState (0);

    if (p != nullptr)
    {
        knobs[shapeInput]->setValue (p->SGC_GUI_CURRENT_IN[shapeInput]);

        // Pencil modes 0, 1, 3 and 4 light the point editor, line pencil, step pencil and block
        // select and tell the parent; other values light none.
        switch (p->SG_PENCIL_MODE)
        {
        case 0:
            buttons[pointEditor]->setState (1);
            toParent (5005);
            break;
        case 1:
            buttons[linePencil]->setState (1);
            toParent (5006);
            break;
        case 3:
            buttons[stepPencil]->setState (1);
            toParent (5007);
            break;
        case 4:
            buttons[blockSelect]->setState (1);
            toParent (5009);
            break;
        default:
            break;
        }

        buttons[gridSnap]->setState (p->SG_GRID_SNAP == 1 ? 1 : 0);
        const int morph = p->SG_SHAPE_MORPH_MODE;
        // Only morph modes 1 and 2 show; anything else shows 0.
        buttons[morphModeButton]->setState (morph == 1 || morph == 2 ? morph : 0);
        buttons[gridXButton]->setNumber (p->SG_GRID_X);
        buttons[gridYButton]->setNumber (p->SG_GRID_Y);
        buttons[linkGrid]->setState (p->SG_GRID_XY_LINK == 1 ? 1 : 0);
    }

    updateControlVisibility();
    resized();
    repaint();
}

void ZELM_SG_EDITOR_PROPS::updateControlVisibility()
{
    // unnamedTool and brushToggle stay hidden; every other button is shown.
    for (int i = 0; i < buttonCount; ++i)
        buttons[(size_t)i]->setVisible (i != unnamedTool && i != brushToggle);

    strip->setVisible (true);
    addButton->setVisible (true);
    caption->setVisible (false);
    modeSelector->setVisible (false);

    const int mode = generator != nullptr ? generator->params->SG_MODE : 0;
    for (int k = 0; k < inputCount; ++k)
    {
        // Only the shape knob shows, and only in modes 0 to 2 (FLW, LFO, SEQ in the selector's
        // order); hidden knobs are also disabled.
        const bool shown = k == shapeInput && mode >= 0 && mode <= 2;
        knobs[(size_t)k]->setVisible (shown);
        knobs[(size_t)k]->setEnabled (shown);
    }

    // The block-select button's lit colour is the generator's colour entry 12.
    juce::uint32 colour = generator != nullptr ? generator->params->SG_COLOR[12] : 0u;
    buttons[blockSelect]->setLitColour (juce::Colour (colour != 0 ? colour : defaultBlockColour));
    repaint();
}

//==================================================================================================
// Layout and painting

int ZELM_SG_EDITOR_PROPS::previewWidth() const noexcept
{
    const int H = getHeight();
    // Strip height divided by at least ten, times 1.5: at H = 600 it is 558 / 10 = 55, giving 82;
    // twenty shapes give 40.
    const int h = H * 7 / 100;
    return (int)((float)((H - h) / std::max (shapeCount(), 10)) * 1.5f);
}

juce::Rectangle<int> ZELM_SG_EDITOR_PROPS::cellBounds (juce::Rectangle<float> row, float from,
                                                       float width, float fill) const
{
    // The margin r shrinks as fill grows: fill 95 gives 0.035 of the row height and fill 100 gives
    // 0.01. Vertical insets are 1.2 r, so a 50 px row at fill 95 gives a cell about 46 high.
    const float r = 0.005f * (102.0f - fill) * row.getHeight();
    const float x = row.getX() + from * row.getWidth() + r;
    const float y = row.getY() + 1.2f * r;
    const float w = width * row.getWidth() - 2.0f * r;
    const float hh = row.getHeight() - 2.4f * r;
    return {nint (x), nint (y), nint (w), nint (hh)};
}

void ZELM_SG_EDITOR_PROPS::layoutToolButtons (int areaWidth)
{
    const int H = getHeight();
    const float A = (float)areaWidth;
    const juce::Rectangle<float> area (0.03f * A, (float)(H * 15 / 100), A - 0.048f * A,
                                       (float)(H - H * 15 / 100));
    // Areas too small for the grid keep the buttons' previous bounds.
    if (area.getWidth() < 10.0f || area.getHeight() < 40.0f)
        return;
    const float rowHeight = area.getHeight() / 10.0f;
    auto place = [&] (const Place& pl)
    {
        const juce::Rectangle<float> row (area.getX(), area.getY() + (float)pl.row * rowHeight,
                                          area.getWidth(), rowHeight);
        buttons[(size_t)pl.button]->setBounds (cellBounds (row, pl.from, pl.width, 95.0f));
    };
    for (const auto& pl : places)
        place (pl);
    place (saveButtonPlace);
}

juce::Rectangle<int> ZELM_SG_EDITOR_PROPS::knobSlotBounds (int P, int h) const
{
    const int W = getWidth(), H = getHeight();
    // The box is P / 2 square, grown by 20% on each side horizontally and 35% vertically: P = 82
    // gives 57 × 69.
    const int e = P * 20 / 40;
    const int dx = (int)(0.2f * (float)e);
    const int dy = (int)(0.35f * (float)e);
    return {nint (0.037 * W) - dx, h - nint (0.0079 * H) - dy, std::max (0, e + 2 * dx),
            std::max (0, e + 2 * dy)};
}

void ZELM_SG_EDITOR_PROPS::resized()
{
    const int W = getWidth(), H = getHeight();
    if (W < 1 || H < 1)
        return;
    // h is the header height; the strip fills the right column of width P below it, and A is what
    // remains on the left.
    const int h = H * 7 / 100;
    const int P = previewWidth();

    help->setVisible (true);
    closeButton->setBounds (W - h + 4, 4, h - 9, h - 9);
    strip->setBounds (W - P, h, P, H - h);
    caption->setBounds (nint (0.01 * W), nint (0.15 * H), nint (0.4 * W), nint (0.06 * H));
    modeSelector->setBounds (0, 0, nint (0.233 * W), nint (0.029 * H));

    const int A = W - P;
    layoutToolButtons (A);

    const juce::Rectangle<float> helpArea (0.0f, (float)(H * 15 / 100), (float)A,
                                           (float)(H - H * 15 / 100));
    const float rowHeight = helpArea.getHeight() / 10.0f;
    // The help panel takes row 4 of the same ten-row area, at fill 100.
    help->setBounds (cellBounds (
        {helpArea.getX(), helpArea.getY() + 4.0f * rowHeight, helpArea.getWidth(), rowHeight}, 0.0f,
        1.0f, 100.0f));

    knobs[shapeInput]->setBounds (knobSlotBounds (P, h));

    const int c = P * 20 / 32;
    const int a = nint (0.02 * W), b = nint (0.019 * W), d = nint (0.009 * H);
    const int x0 = 3 * a - b + c;
    // The button spans from x0 to the add button's left edge: at 600 × 600 with P = 82 that is x
    // 79, y 47, 381 wide and 41 high.
    buttons[morphModeButton]->setBounds (x0 + P / 21, h + d, (W - P - 3 * P / 4) - x0, c - 2 * d);

    addButton->setBounds (W - P - 3 * P / 4 - P / 3, h, P, 2 * P / 3);

    caption->setVisible (false);
    // Reapplies visibility, since some children may have been shown above.
    updateControlVisibility();
}

void ZELM_SG_EDITOR_PROPS::setHeaderMeasure (float measure, bool shown)
{
    headerMeasure = measure;
    headerMeasureShown = shown;
    repaint();
}

void ZELM_SG_EDITOR_PROPS::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if (W < 1 || H < 1)
        return;
    const int h = H * 7 / 100;
    g.fillAll (juce::Colour (0xff000000));

    juce::String header;
    // A nonzero measure shows with two decimals; otherwise the generator's name up to the first
    // colon, or all of it if it has none.
    if (headerMeasureShown && headerMeasure != 0.0f)
        header = juce::String (headerMeasure, 2);
    else if (generator != nullptr)
        header = juce::String::fromUTF8 (generator->params->SG_NAME)
                     .upToFirstOccurrenceOf (":", false, false);

    g.setColour (juce::Colour (0xffffffff));
    g.setFont (makeEditorFont ("Arial", 0.67f * (float)h, juce::Font::bold | juce::Font::italic));
    g.drawText (header, juce::Rectangle<int> (0, 0, W - h, h), juce::Justification::centred, true);

    if (buttons[morphModeButton]->isVisible())
    {
        // The separator under the morph button is drawn only while that button is visible.
        g.setColour (juce::Colour (0xffffffff).withAlpha ((juce::uint8)0x66));
        const float y = (float)(h + nint (0.0443 * H));
        g.drawLine (0.12f * (float)W, y, 0.95f * (float)W, y);
    }
}

void ZELM_SG_EDITOR_PROPS::paintOverChildren (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.setColour (juce::Colour (0xff555555));
    // The grey one-pixel edge on the right is drawn over the children.
    g.fillRect (W - 1, 0, 1, H - 1);
    if (coverOpacity > 0.0f)
    {
        // Opacity is capped at 1: 0.5 gives alpha 128.
        g.setColour (juce::Colours::black.withAlpha (
            (juce::uint8)nint (std::min (coverOpacity, 1.0f) * 255.0f)));
        g.fillRect (getLocalBounds());
    }
}
