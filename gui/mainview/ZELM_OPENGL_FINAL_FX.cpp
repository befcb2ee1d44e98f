// The main view's component, its box layout and the processor snapshots it shows.

#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"

#include "base/StepRules.h"
#include "gui/MillisecondClock.h"
#include "shapegen/Shape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
// Used by the edit scope to poll the render flag in one-millisecond steps instead of spinning.
void sleepOneMs()
{
    std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

// Tests only the first byte, so an empty label never begins with '+' or '*', the two tags that
// renameSnapshot and changeBoxValue look for.
bool labelBeginsWith (const GuiFeedSnapshot& box, char c) noexcept
{
    return box.label[0] == c;
}

/** Copies text into a box text field: at most the field's size, cut at a UTF-8 character,
    always terminated. */
void copyBoxText (char (&field)[GuiFeedSnapshot::textSize], const char* text) noexcept
{
    // Counts at most one byte fewer than the field holds, leaving room for the terminator; text
    // must not be null, which renameSnapshot checks before calling.
    size_t n = 0;
    while (n < sizeof (field) - 1 && text[n] != 0)
        ++n;
    // Do not end inside a multi-byte character.
    if (text[n] != 0)
        while (n > 0 && (static_cast<unsigned char> (text[n]) & 0xc0) == 0x80)
            --n;
    // When the text was cut and the next byte is a continuation byte, the loop above steps back
    // onto the lead byte, so the partial character is dropped whole: with a two-byte character
    // whose lead byte is the last that fits, n ends just before that lead byte.
    std::memcpy (field, text, n);
    field[n] = 0;
}

/** The box label as a String, read no further than its field. */
juce::String labelOf (const GuiFeedSnapshot& box)
{
    // strnlen stops at the field's end, so a label that fills its field without a terminator is
    // not read past.
    return juce::String::fromUTF8 (box.label, (int)strnlen (box.label, GuiFeedSnapshot::textSize));
}
} // namespace

//==================================================================================================
// Hand-shake with the render thread

class ZELM_OPENGL_FINAL_FX::EditScope
{
public:
    // Blocks the message thread until no frame is running. setSnapshots, updateSnapshot and
    // replaceSnapshotShape each open one around their changes.
    explicit EditScope (ZELM_OPENGL_FINAL_FX& v) noexcept : view (v)
    {
        // The edit raises its flag first and then waits for a frame in progress to end; a frame
        // that starts meanwhile sees the flag and backs off (beginFrame). Both flags are
        // sequentially consistent, so the two sides can never both pass.
        view.editingFlag.store (true);
        // A frame that started before the flag went up clears renderingFlag in endFrame; one that
        // starts after backs off in beginFrame. Either way this loop ends.
        while (view.renderingFlag.load())
            sleepOneMs();
    }

    // The display area is refreshed while frames are still held off. The flag is cleared last, so
    // a frame that passes beginFrame afterwards sees the new signature together with the edited
    // boxes.
    ~EditScope()
    {
        view.refreshDisplayArea();
        view.editingFlag.store (false);
    }

    EditScope (const EditScope&) = delete;
    EditScope& operator= (const EditScope&) = delete;

private:
    ZELM_OPENGL_FINAL_FX& view;
};

bool ZELM_OPENGL_FINAL_FX::beginFrame() noexcept
{
    // The flag must be raised before editingFlag is read. Checked first, an edit could raise its
    // flag and find renderingFlag still false in the gap, and both sides would go on.
    renderingFlag.store (true);
    if (! editingFlag.load())
        return true;
    // An edit is under way: this frame leaves the boxes alone rather than hold the edit up.
    renderingFlag.store (false);
    return false;
}

void ZELM_OPENGL_FINAL_FX::endFrame() noexcept
{
    renderingFlag.store (false);
}

//==================================================================================================
// Construction

ZELM_OPENGL_FINAL_FX::ZELM_OPENGL_FINAL_FX()
{
    // The empty list installed next makes boxCount 0 and boxAt null until the first setSnapshots.
    // The cell vectors are reserved for the largest grid so that filling them later does not
    // allocate.
    refreshDisplayArea();
    boxes = std::make_unique<GuiFeedSnapshotList>();
    frameCells.reserve (maxGridCells);
    paintCells.reserve (maxGridCells);
    // Starting the tick clock here makes the first 10 ms timer step measure from construction.
    lastTickTime = MillisecondClock::current().now();
    startTimer (10);
    setSize (600, 400);
}

ZELM_OPENGL_FINAL_FX::~ZELM_OPENGL_FINAL_FX()
{
    // The render thread stops before anything it reads is freed.
    shutdownOpenGL();
    // Runs after shutdownOpenGL, so no frame can still be reading the boxes or drawing copies
    // being freed.
    freeBoxes();
    for (auto& slot : boxShapes)
        slot.reset();
    juce::ImageCache::releaseUnusedImages();
    stopTimer();
    // Records still posted here belong to the editor's exchange, which collects them before it
    // deletes the panels; any left are freed with the list.
}

// Reads the display under the view's screen position. It returns early off the message thread or
// when no display is found, keeping the previous area and signature.
void ZELM_OPENGL_FINAL_FX::refreshDisplayArea()
{
    // Only the message thread changes the area; the render thread compares the signature.
    if (! juce::MessageManager::getInstance()->isThisTheMessageThread())
        return;
    const auto* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForPoint (getScreenPosition());
    if (display == nullptr)
        return;
    displayArea = display->userArea;
    // Wrapping 32-bit arithmetic: only a change of the value matters.
    const uint32_t x = (uint32_t)displayArea.getX(), y = (uint32_t)displayArea.getY();
    // For example, x = 100 and y = 50 give 150 × 150 + 50 × 50 = 25000. Negative coordinates wrap
    // through the unsigned cast.
    displaySignature = (int32_t)((x + y) * (x + y) + y * y);
}

void ZELM_OPENGL_FINAL_FX::resized()
{
    // A zero-sized component keeps the previous aspect, which starts at 3, instead of dividing by
    // zero.
    if (getWidth() > 0 && getHeight() > 0)
        aspect = (float)getWidth() / (float)getHeight();
}

void ZELM_OPENGL_FINAL_FX::applyPreferenceToView (int index, bool on)
{
    // Only stores the flag; no repaint is requested here.
    switch (index)
    {
    case 5:
        prefShowAnimation = on;
        break;
    case 6:
        prefShowFlux = on;
        break;
    case 7:
        prefMouseWheel = on;
        break;
    case 9:
        prefWaveform = on;
        break;
    case 10:
        prefMouseHide = on;
        break;
    default:
        break;
    }
}

bool ZELM_OPENGL_FINAL_FX::isNoteBox (const GuiFeedSnapshot& box)
{
    const auto label = labelOf (box);
    const int colon = label.indexOfChar (':');
    // For example, "Note:Vel" is a note box but "Vel:Note" is not, since only "Vel" is searched. A
    // label without ':' is searched whole. The match is case-sensitive.
    return (colon >= 0 ? label.substring (0, colon) : label).contains ("Note");
}

void ZELM_OPENGL_FINAL_FX::sendGuiCommand (int code)
{
    // With no parent the command is dropped.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
}

//==================================================================================================
// Radio grid cells

std::vector<juce::Rectangle<float>>
ZELM_OPENGL_FINAL_FX::gridCellBounds (const GuiFeedSnapshot& box, int columns, int rows,
                                      int extraCount, float marginX, float marginY)
{
    std::vector<juce::Rectangle<float>> cells;
    gridCellBounds (box, columns, rows, extraCount, marginX, marginY, cells);
    return cells;
}

void ZELM_OPENGL_FINAL_FX::gridCellBounds (const GuiFeedSnapshot& box, int columns, int rows,
                                           int extraCount, float marginX, float marginY,
                                           std::vector<juce::Rectangle<float>>& cells)
{
    // Cleared first so that every early return leaves the vector empty.
    cells.clear();
    // One extra row is added below the normal rows whenever there is at least one extra cell.
    const int r = rows + (extraCount >= 1 ? 1 : 0);
    if (columns <= 0 || r <= 0 || rows < 0)
        return;

    const float X = box.bounds[0], Y = box.bounds[1], W = box.bounds[2], H = box.bounds[3];
    const float cw = W / (float)columns;
    const float ch = H / (float)r;
    // Each margin unit takes 35% of a cell from each side. For example, W = 0.6 over 3 columns
    // gives cw = 0.2; marginX = 1 gives mx = 0.07 and a cell width of 0.06.
    const float mx = cw * 0.35f * marginX;
    const float my = ch * 0.35f * marginY;
    const float w = cw - 2.0f * mx;
    const float h = ch - 2.0f * my;

    cells.reserve ((size_t)(columns * rows + std::max (extraCount, 0)));
    if (extraCount > 0)
    {
        // The extra row sits at row index rows, below every normal row, and is emitted first.
        const float y = (float)rows * ch + my + Y;
        for (int i = 0; i < extraCount; ++i)
        {
            // Fewer extras than columns are centred: with 4 columns and 2 extras the offset is one
            // cell width, putting them under columns 1 and 2. Otherwise they step by W /
            // extraCount from the left edge.
            const float x = extraCount < columns
                                ? (float)i * cw + mx + (float)(columns - extraCount) * 0.5f * cw + X
                                : (W / (float)extraCount) * (float)i + mx + X;
            cells.emplace_back (x, y, w, h);
        }
    }
    // Rows go from the last one up to row 0, so a cell's index counts the extra row first.
    for (int row = rows - 1; row >= 0; --row)
        for (int i = 0; i < columns; ++i)
            cells.emplace_back ((float)i * cw + mx + X, (float)row * ch + my + Y, w, h);
}

std::unique_ptr<GuiFeedSnapshotList>
ZELM_OPENGL_FINAL_FX::layoutGridCells (const GuiFeedSnapshot& box, int columns, int rows,
                                       int extraCount, float marginX, float marginY)
{
    const auto cells = gridCellBounds (box, columns, rows, extraCount, marginX, marginY);
    // A null result tells the caller there is no grid to draw.
    if (cells.empty())
        return nullptr;
    auto list = std::make_unique<GuiFeedSnapshotList>();
    list->reserve (cells.size());
    for (const auto& c : cells)
    {
        auto cell = std::make_unique<GuiFeedSnapshot> (box);
        cell->bounds[0] = c.getX();
        cell->bounds[1] = c.getY();
        cell->bounds[2] = c.getWidth();
        cell->bounds[3] = c.getHeight();
        list->push_back (std::move (cell));
    }
    return list;
}

//==================================================================================================
// Snapshots

void ZELM_OPENGL_FINAL_FX::freeBoxes() noexcept
{
    // Leaves boxes null; boxCount treats that as zero boxes until the next list is installed.
    boxes.reset();
}

int ZELM_OPENGL_FINAL_FX::boxCount() const noexcept
{
    return boxes != nullptr ? (int)boxes->size() : 0;
}

GuiFeedSnapshot* ZELM_OPENGL_FINAL_FX::boxAt (int index) const noexcept
{
    // Checking against boxCount covers both a missing list and an index out of range; the stored
    // entry may itself still be null.
    if (index < 0 || index >= boxCount())
        return nullptr;
    return (*boxes)[(size_t)index].get();
}

HostParameterEntry* ZELM_OPENGL_FINAL_FX::entryOf (const GuiFeedSnapshot& box) const noexcept
{
    // Null when the view is not bound, the box has no parameter index, the index lies outside the
    // list, or the entry has no parameter.
    if (boundParameters == nullptr || box.hostParameterIndex < 0 ||
        box.hostParameterIndex >= (int)boundParameters->size())
        return nullptr;
    auto* entry = (*boundParameters)[(size_t)box.hostParameterIndex].get();
    return entry != nullptr && entry->parameter() != nullptr ? entry : nullptr;
}

void ZELM_OPENGL_FINAL_FX::setSnapshots (std::unique_ptr<GuiFeedSnapshotList> list)
{
    {
        EditScope edit (*this);
        if (list == nullptr || list->size() >= (size_t)maxBoxes)
            return; // the view keeps its boxes; a refused list is freed with its boxes

        freeBoxes();
        boxes = std::move (list);
        // Index i of the list is slot i of boxShapes. The size check above keeps i below maxBoxes,
        // the array's length.
        for (size_t i = 0; i < boxes->size(); ++i)
        {
            const auto* box = (*boxes)[i].get();
            if (box == nullptr || box->shape == nullptr)
                continue;
            if (box->kind == kindCurve || box->kind == kindCurveWithTrail ||
                box->kind == kindCurveHidden)
            {
                auto copy = std::make_unique<DisplayShape>();
                DisplayShape::buildFromShape (*box->shape, *copy);
                boxShapes[i] = std::move (copy);
            }
        }
    }
    // Requested only after the scope has ended, so the flags are already released.
    repaint();
}

void ZELM_OPENGL_FINAL_FX::replaceDrawingCopy (int index, const Shape& shape)
{
    // The new copy is built in full before it is assigned, and the assignment frees the old one.
    // Callers pass only indices that boxAt accepted.
    auto copy = std::make_unique<DisplayShape>();
    DisplayShape::buildFromShape (shape, *copy);
    boxShapes[(size_t)index] = std::move (copy);
}

void ZELM_OPENGL_FINAL_FX::updateSnapshot (int index, int gridX, int gridY, int shapeCount,
                                           float currentIn, float currentOut, float followOut,
                                           const Shape* shape, const GuiFeedTrail* trail)
{
    bool changedSpeed = false;
    {
        EditScope edit (*this);
        auto* b = boxAt (index);
        if (b == nullptr)
            return;

        if (shape != nullptr && b->shape != nullptr)
        {
            const bool hadCopy = boxShapes[(size_t)index] != nullptr;
            // With no earlier copy, old is -1 and no change is recorded, so a box's first drawing
            // copy never counts as a speed change.
            const float old = hadCopy ? b->shape->SP : -1.0f;
            replaceDrawingCopy (index, *shape);
            const float now = boxShapes[(size_t)index]->SP;
            if (hadCopy && now != old)
            {
                // A changed speed is stored into the box's own shape clamped to 0..1000, with NaN
                // as 0. For example, 1500 is stored as 1000.
                b->shape->SP = std::isnan (now) ? 0.0f : std::clamp (now, 0.0f, 1000.0f);
                changedSpeed = true;
            }
        }

        bool takeIn = true, takeOut = true;
        if (index == dragIndex)
        {
            // The knob being dragged shows the drag's value; only a follower's output and a
            // choice (which the processor quantises) come from the processor.
            const auto* entry = entryOf (*b);
            // With no entry, neither value is taken while the box is being dragged.
            takeIn = entry != nullptr && entry->isChoice;
            takeOut = entry != nullptr && (entry->isChoice || entry->followerFlag);
        }
        if (takeIn)
            b->currentIn = currentIn;
        if (takeOut)
        {
            b->currentOut = currentOut;
            b->followOut = followOut;
        }

        b->gridX = gridX;
        b->gridY = gridY;
        b->shapeCount = shapeCount;

        if (trail != nullptr)
        {
            // Copies whole arrays; the assertion checks that only the position arrays match in
            // size.
            static_assert (sizeof (b->trailX) == sizeof (trail->trailPosition));
            std::memcpy (b->trailX, trail->trailPosition, sizeof (b->trailX));
            std::memcpy (b->trailY, trail->trailValue, sizeof (b->trailY));
            std::memcpy (b->trailGlow, trail->trailIntensity, sizeof (b->trailGlow));
            b->trailHead = trail->trailIndex;
            b->trailActive = trail->recordingActive;
            b->trailShown = trail->transportPlaying;
        }
    }
    // Repaints after the scope so the render thread is not held up meanwhile.
    if (changedSpeed)
        repaint();
}

void ZELM_OPENGL_FINAL_FX::replaceSnapshotShape (int index, const Shape* shape)
{
    EditScope edit (*this);
    auto* b = boxAt (index);
    if (b == nullptr || shape == nullptr || b->shape == nullptr)
        return;

    const bool hadCopy = boxShapes[(size_t)index] != nullptr;
    const float old = hadCopy ? b->shape->SP : -1.0f;
    replaceDrawingCopy (index, *shape);

    const auto label = labelOf (*b);
    // The lowest band whose tag appears wins. For example, a label containing ":BAND3" takes the
    // shape's band words into bandState[3].
    for (int band = 0; band < (int)bandState.size(); ++band)
        if (label.contains (":BAND" + juce::String (band)))
        {
            bandState[(size_t)band] = shape->bandData;
            break;
        }

    const float now = boxShapes[(size_t)index]->SP;
    // Same clamping as updateSnapshot, but no repaint is requested here.
    if (hadCopy && now != old)
        b->shape->SP = std::isnan (now) ? 0.0f : std::clamp (now, 0.0f, 1000.0f);
}

void ZELM_OPENGL_FINAL_FX::renameSnapshot (int index, const char* text, bool flash)
{
    auto* b = boxAt (index);
    if (b == nullptr)
        return;

    // The comparison is bounded by the field, so repeating the shown text does nothing. Both text
    // fields take the new text together.
    if (text != nullptr && std::strncmp (text, b->displayText, sizeof (b->displayText)) != 0)
    {
        copyBoxText (b->displayText, text);
        copyBoxText (b->displayTextCopy, text);
        if (labelBeginsWith (*b, '+') || labelBeginsWith (*b, '*'))
            repaint();
    }

    // A flashing box keeps its label but shows no text. Buttons flash at 3 and other boxes at 1.
    if ((text == nullptr || flash) && labelBeginsWith (*b, '+'))
    {
        b->displayText[0] = 0;
        b->flash = b->kind == kindButton ? 3.0f : 1.0f;
        repaint();
    }
}

void ZELM_OPENGL_FINAL_FX::highlight (int index, bool on)
{
    // Sets the box's first style value only; no repaint is requested.
    if (auto* b = boxAt (index))
        b->style[0] = on ? 0.2f : 0.0f;
}

void ZELM_OPENGL_FINAL_FX::clearFlashes()
{
    for (int i = 0; i < boxCount(); ++i)
        if (auto* b = boxAt (i))
            b->flash = 0.0f;
}

void ZELM_OPENGL_FINAL_FX::syncBoundParameters (const HostParameterList* entries)
{
    // Once bound, later lists are ignored, so the first non-null list stays for the view's
    // lifetime.
    if (boundParameters != nullptr || entries == nullptr)
        return;
    boundParameters = entries;

    for (const auto& e : *entries)
    {
        if (e == nullptr || e->parameter() == nullptr)
            continue;
        auto* b = boxAt (e->structureIndex);
        if (b == nullptr)
            continue;

        float value = 0.0f;
        if (e->isChoice)
        {
            const int n = e->choiceParameter->getIndex();
            const int s = e->stepCount;
            if (s > 0)
            {
                const int k = std::min (n, s - 1);
                // For example, 5 steps with choice index 2 gives 2 / 4 = 0.5, and index 7 is
                // limited to step 4, giving 1. A step count of 0 or less leaves 0.
                value = k >= s - 1 ? 1.0f : k <= 0 ? 0.0f : (float)k / (float)(s - 1);
            }
        }
        else
        {
            value =
                e->floatParameter->getNormalisableRange().convertTo0to1 (e->floatParameter->get());
        }

        // While a gesture holds forceFlag, the user's value stays on the box and the parameter's
        // value is not taken.
        if (value != b->currentIn && ! e->forceFlag.load())
        {
            b->currentIn = value;
            if (e->isChoice)
                b->currentOut = b->followOut = value;
        }
    }
}

//==================================================================================================
// Value editing

float ZELM_OPENGL_FINAL_FX::valueToSend (const GuiFeedSnapshot& box, float value) noexcept
{
    value = std::isnan (value) ? 0.0f : std::clamp (value, 0.0f, 1.0f);
    const float s48 = box.style[48];
    if (s48 > 0.0f && s48 < 1.0f)
    {
        // A style value strictly between 0 and 1 holds a step count in hundredths: 0.255 gives 25
        // steps. Counts below 3 leave the value unsnapped.
        const int n = (int)std::floor (s48 * 100.0f);
        if (n >= 3)
            value = stepIndexToNormalised (normalisedToStepIndex (value, n), n);
    }
    return value;
}

bool ZELM_OPENGL_FINAL_FX::changeBoxValue (int index, int gesture, float value)
{
    auto* b = boxAt (index);
    if (boundParameters == nullptr || b == nullptr)
        return false;

    // Clamped and snapped before the entry lookup; an unbound box still returns false.
    value = valueToSend (*b, value);

    auto* entry = entryOf (*b);
    if (entry == nullptr)
        return false;

    auto* parameter = entry->parameter();
    switch (gesture)
    {
    case gestureNone:
        parameter->setValueNotifyingHost (value);
        break;
    case gestureBegin:
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        // forceFlag stays raised from begin to end, which keeps syncBoundParameters off the box
        // and lets the view show the dragged value.
        entry->forceFlag.store (true);
        break;
    case gestureEnd:
        parameter->endChangeGesture();
        entry->forceFlag.store (false);
        break;
    case gestureWhole:
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (value);
        parameter->endChangeGesture();
        break;
    default:
        // An unknown gesture changes neither the parameter nor the box.
        return false;
    }

    // Only float parameters inside an open begin gesture take the value locally. A follower's
    // outputs keep coming from the processor.
    if (! entry->isChoice && entry->forceFlag.load())
    {
        b->currentIn = value;
        if (! entry->followerFlag)
            b->currentOut = b->followOut = value;
    }

    return labelBeginsWith (*b, '+') || labelBeginsWith (*b, '*');
}
