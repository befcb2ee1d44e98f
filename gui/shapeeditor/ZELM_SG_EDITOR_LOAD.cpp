/*
 * Shows a shape library beside a strip of the edited generator's own shapes, lets the user drag or
 * double-click a library item to load it, and turns those gestures into records posted to the
 * processor. rescan builds one preview per built-in shape and one per morph set found in the
 * mode's folder, and gives each item codes in the ranges that handleCommandMessage decodes.
 * resized and layoutGrid place the items, and the paged morph grid leaves pageIndex and lastPage
 * behind for the arrow buttons. setGenerator and the processor's 502/503/504 records fill the
 * strip's slots. A 10 ms timer drives tick, which animates the drop-target glow and keeps the
 * black close frames coming; paint counts those frames down and then posts 5208 to the parent.
 */
#include "gui/shapeeditor/ZELM_SG_EDITOR_LOAD.h"

#include "gui/MillisecondClock.h"
#include "gui/shapeeditor/EditedGenerator.h"
#include "gui/shapeeditor/ShapeLibraryFiles.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_COMMON.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <cmath>

namespace
{
// First argument of every post from this class.
constexpr uint8_t guiSender = 1;
} // namespace

ZELM_SG_EDITOR_LOAD::ZELM_SG_EDITOR_LOAD (ShapeGenerator* g, const int32_t newIds[4],
                                          CurveBank* bank)
    : generator (g), curveBank (bank)
{
    // A null id table leaves all four ids at zero.
    for (int i = 0; i < 4; ++i)
        ids[i] = newIds != nullptr ? newIds[i] : 0;
    addAndMakeVisible (previousArrow);
    addAndMakeVisible (nextArrow);
    addAndMakeVisible (closeButton);
    // The strip exists from construction on, so 504 records can add slots before setGenerator has
    // ever run.
    morphStrip = makeStrip();
    setSize (400, 400);
    // Seeds the clock so the first tick measures its step from construction and not from zero.
    lastTick = MillisecondClock::current().now();
    startTimer (10);
}

ZELM_SG_EDITOR_LOAD::~ZELM_SG_EDITOR_LOAD()
{
    // The timer stops first so no tick runs while members are torn down.
    stopTimer();
    // The strip drops its items before clearSlots destroys the previews that were handed to it by
    // addItem.
    if (morphStrip != nullptr)
        morphStrip->clearItems();
    clearSlots();
}

std::unique_ptr<ZELM_ARRAY> ZELM_SG_EDITOR_LOAD::makeStrip()
{
    auto strip =
        std::make_unique<ZELM_ARRAY> (0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.05f);
    addAndMakeVisible (*strip);
    return strip;
}

void ZELM_SG_EDITOR_LOAD::clearSlots()
{
    // Each slot is detached from the strip before its preview is destroyed; with no strip, slots
    // are still reset.
    for (auto& slot : slots)
    {
        if (slot != nullptr && morphStrip != nullptr)
            morphStrip->removeChildComponent (slot.get());
        slot.reset();
    }
}

int ZELM_SG_EDITOR_LOAD::currentShapeIndex() const noexcept
{
    return editedShapeIndex (generator);
}

void ZELM_SG_EDITOR_LOAD::setGenerator (ShapeGenerator* g)
{
    // The pointer is stored even when null; ids and mode are then left as they were.
    generator = g;
    if (g != nullptr)
    {
        copyGeneratorIds (*g, ids);
        generatorMode = g->params->SG_MODE;
    }
    // The old strip and its slots go first: assigning morphStrip below destroys the old strip, so
    // it must already be out of the child list.
    if (morphStrip != nullptr)
    {
        morphStrip->clearItems();
        clearSlots();
        removeChildComponent (morphStrip.get());
    }
    morphStrip = makeStrip();
    closeButton.setVisible (true);
    // Sets read from files may be longer than the strip's ten slots: only the first ten show.
    const int n = g != nullptr ? std::min (g->shapeCount(), slotCount) : 0;
    // Each shape j gets slot j, added with weight 1.5 at position j; a generator with 14 shapes
    // fills slots 0 to 9.
    for (int j = 0; j < n; ++j)
    {
        slots[(size_t)j] = std::make_unique<ZELM_SHAPE_PREVIEW_CONTAINER> (g, ids, j, curveBank);
        morphStrip->addItem (slots[(size_t)j].get(), 1.5f, j);
        slots[(size_t)j]->setGenerator (g, true);
        slots[(size_t)j]->closeButton.setVisible (false);
    }
    std::vector<ZELM_SHAPE_PREVIEW_CONTAINER*> list;
    for (auto& item : builtInItems)
        list.push_back (item.get());
    // The same refresh runs on both library lists, with the flag false for built-ins and true for
    // morph sets.
    refreshPreviewList (list, g, false);
    list.clear();
    for (auto& item : morphItems)
        list.push_back (item.get());
    refreshPreviewList (list, g, true);
    // Lays out the new strip, which has no bounds until then.
    resized();
}

// Every existing item is detached and destroyed before the lists are rebuilt, so the item indexes
// match the codes given below.
void ZELM_SG_EDITOR_LOAD::rescan()
{
    for (auto& item : builtInItems)
        removeChildComponent (item.get());
    for (auto& item : morphItems)
        removeChildComponent (item.get());
    builtInItems.clear();
    morphItems.clear();

    // Built-in item i gets codes 10000+i, 20000+i and 30000+i, which handleCommandMessage turns
    // back into i.
    for (int i = 0; i < builtInShapeCount; ++i)
    {
        auto item = std::make_unique<ZELM_SHAPE_PREVIEW_CONTAINER> (generator, ids, i, curveBank);
        item->interactive = true;
        item->setInterceptsMouseClicks (true, true);
        item->downCode = 10000 + i;
        item->dropCode = 20000 + i;
        item->doubleClickCode = 30000 + i;
        item->setShape (*makeBuiltInShape (i));
        item->closeButton.setVisible (false); // built-in shapes cannot be deleted
        addAndMakeVisible (*item);
        builtInItems.push_back (std::move (item));
    }
    builtInCount = builtInShapeCount;

    // The folder follows generatorMode, which only setGenerator changes.
    auto entries = scanShapeFiles (getShapeLibraryFolder (generatorMode));
    // fileCount counts files found; morphCount below counts the groups built from them.
    fileCount = (int)entries.size();
    // Sorting comes before grouping, so set.front() refers to an entry in sorted order.
    sortByPointCount (entries);
    int k = 0;
    // Each group becomes one item: the third group (k = 2) gets codes 40002, 50002 and 60002.
    for (const auto& set : groupMorphSets (entries))
    {
        const auto& first = entries[(size_t)set.front()];
        auto item = std::make_unique<ZELM_SHAPE_PREVIEW_CONTAINER> (generator, ids, k, curveBank);
        item->interactive = true;
        item->setInterceptsMouseClicks (true, true);
        item->path = first.file.getFullPathName();
        item->name = first.name;
        item->downCode = 40000 + k;
        item->dropCode = 50000 + k;
        item->doubleClickCode = 60000 + k;
        // Each member is copied into a new Shape, so the item keeps its shapes after the local
        // entries are destroyed.
        for (int e : set)
            item->addMorphShape (std::make_unique<Shape> (*entries[(size_t)e].shape));
        item->setShape (*first.shape);
        item->closeButton.setVisible (false); // shown while Alt is held
        addAndMakeVisible (*item);
        morphItems.push_back (std::move (item));
        ++k;
    }
    morphCount = k;
    builtInTop = 0.015f;
    resized();
}

void ZELM_SG_EDITOR_LOAD::handleProcessorCommands (CommandList& records)
{
    // Null records in the list are skipped.
    for (auto& r : records)
        if (r != nullptr)
            handleProcessorCommand (*r);
}

void ZELM_SG_EDITOR_LOAD::handleProcessorCommand (CommandRecord& r)
{
    // Records already handled elsewhere are ignored; unknown codes return from the switch early
    // and stay active.
    if (! r.active)
        return;
    const int n = r.intValue;
    // Slot numbers come from the processor: anything outside the strip is dropped.
    const bool inStrip = n >= 0 && n < slotCount;
    switch (r.code)
    {
    // Flashes an existing slot; an empty or out-of-range slot does nothing.
    case 502:
        if (inStrip && slots[(size_t)n] != nullptr)
            slots[(size_t)n]->flash();
        break;
    // Empties the strip and destroys every slot, ready for a run of 504 records.
    case 503:
        if (morphStrip != nullptr)
            morphStrip->clearItems();
        clearSlots();
        break;
    // Creates slot n on first use with the ids carried by the record rather than this view's ids,
    // then shows the shape only if n lies within the measured extent.
    case 504:
        if (inStrip && morphStrip != nullptr)
        {
            if (slots[(size_t)n] == nullptr)
            {
                int32_t recordIds[4] = {r.rackId, r.levelId, r.fxId, r.generatorId};
                slots[(size_t)n] = std::make_unique<ZELM_SHAPE_PREVIEW_CONTAINER> (
                    generator, recordIds, n, curveBank);
                morphStrip->addItem (slots[(size_t)n].get(), 1.5f, n);
            }
            morphStrip->measureItems();
            if (auto* shape = r.typedData.get<Shape>())
                if (n < (int)morphStrip->getExtent())
                    slots[(size_t)n]->setShape (*shape);
        }
        // The attached data is released in every 504 case, even when n was outside the strip.
        r.typedData.reset();
        break;
    default:
        return;
    }
    r.active = false;
}

void ZELM_SG_EDITOR_LOAD::startDrag (ZELM_SHAPE_PREVIEW_CONTAINER* item)
{
    // A null item starts no drag.
    if (item == nullptr)
        return;
    startDragging (dragDescription, item, juce::ScaledImage(), false);
    // dragging makes tick ramp the glow up; 5185 clears it again.
    dragging = true;
    dragGlow = pulsePhase = pulse = 0.0f;
}

void ZELM_SG_EDITOR_LOAD::handleCommandMessage (int code)
{
    // Hands the shape's ownership to the record, with value in the integer field.
    auto postShape = [this] (int processorCode, int value, std::unique_ptr<Shape> shape)
    {
        post (guiSender, processorCode, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f,
              value, 0, CommandData::own (shape.release()));
    };
    // Item-press codes are bounded by the live item count, while drop and double-click codes are
    // bounded by builtInShapeCount because they build a fresh shape instead of indexing an item.
    if (code >= 10000 && code < 10000 + (int)builtInItems.size())
        return startDrag (builtInItems[(size_t)(code - 10000)].get());
    if (code >= 20000 && code < 20000 + builtInShapeCount)
    {
        // Code 20003 sends built-in shape 3 to the currently edited shape index.
        sendShapeToSlot (*this, ids, currentShapeIndex(), 0, makeBuiltInShape (code - 20000));
        return;
    }
    if (code >= 30000 && code < 30000 + builtInShapeCount)
    {
        // Appending posts only while the generator holds fewer than ten shapes; with no generator
        // nothing is posted.
        if (generator != nullptr && generator->shapeCount() < slotCount)
            postShape (1030, 0, makeBuiltInShape (code - 30000));
        return;
    }
    if (code >= 40000 && code < 40000 + (int)morphItems.size())
        return startDrag (morphItems[(size_t)(code - 40000)].get());
    // Drop and double-click on a morph item do the same thing: a copy of the item's morphGenerator
    // goes to the processor, and an item without one posts nothing.
    for (int base : {50000, 60000})
        if (code >= base && code < base + (int)morphItems.size())
        {
            const auto& item = *morphItems[(size_t)(code - base)];
            if (item.morphGenerator != nullptr)
            {
                auto copy = std::make_unique<ShapeGenerator> (*item.morphGenerator);
                post (guiSender, 1026, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f, 0,
                      0, CommandData::own (copy.release()));
            }
            return;
        }

    switch (code)
    {
    // Starts the close: paint counts closeCountdown from 5 down to -1, so six black paints happen
    // before 5208 goes to the parent.
    case 5000:
        closeCountdown = 5;
        blackFramesPainted = 0;
        repaint();
        break;
    // The arrows only page when more than one page exists.
    case 5093:
        if (lastPage >= 1 && pageIndex > 0)
        {
            --pageIndex;
            resized();
            repaint();
        }
        break;
    case 5094:
        if (lastPage >= 1 && pageIndex < lastPage)
        {
            ++pageIndex;
            resized();
            repaint();
        }
        break;
    // Deletion needs at least two shapes in the strip; the highest marked slot wins, so marks on 2
    // and 5 post 5, and every mark is cleared either way.
    case 5184:
        if (morphStrip != nullptr && morphStrip->getNumItems() > 1)
        {
            int chosen = -1;
            const int n = std::min (morphStrip->getNumItems(), slotCount);
            for (int i = 0; i < n; ++i)
                if (slots[(size_t)i] != nullptr && slots[(size_t)i]->deleteMark)
                    chosen = i;
            for (auto& slot : slots)
                if (slot != nullptr)
                    slot->deleteMark = false;
            if (chosen >= 0)
                post (guiSender, 1031, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f,
                      chosen, 0);
        }
        break;
    case 5185:
        dragging = false;
        break;
    // A new order of fewer than two entries is not sent.
    case 5190:
        if (morphStrip != nullptr && morphStrip->newOrderCount > 1)
        {
            const int n = morphStrip->newOrderCount;
            auto* order = new int32_t[(size_t)n]; // owned by the record
            for (int i = 0; i < n; ++i)
                order[i] = morphStrip->newOrder[(size_t)i];
            post (guiSender, 1032, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f, n, 0,
                  CommandData::ownArray (order));
        }
        break;
    case 5191:
        // Only a click on an existing item posts its index.
        if (morphStrip != nullptr && morphStrip->clickedIndex >= 0 &&
            morphStrip->clickedIndex < morphStrip->getNumItems())
            post (guiSender, 1033, false, ids[0], ids[1], ids[2], ids[3], 0.0f, 0.0f, 0.0f,
                  morphStrip->clickedIndex, 0);
        break;
    default:
        break;
    }
}

// Lays a list out in a grid of equal cells. When paged, it keeps as many whole items per page as
// fit below top and stores pageSize, lastPage and pageIndex for the arrows.
void ZELM_SG_EDITOR_LOAD::layoutGrid (
    std::vector<std::unique_ptr<ZELM_SHAPE_PREVIEW_CONTAINER>>& list, float top, bool paged)
{
    if (list.empty())
        return;
    const int W = getWidth(), H = getHeight();
    // Column width uses the share left of the strip less 0.1; at W = H = 400, listWidthFraction is
    // 0.877, so c = 310 / 12 = 25, cells are 16 high and rows 17 apart.
    const int c = (int)((listWidthFraction - 0.1f) * (float)W) / columns;
    const int cellHeight = 2 * c / 3;
    const int pitch = c * 207 / 300;
    const int y0 = (int)((top + 0.03f + 0.02f) * (float)H);
    const int count = (int)list.size();
    int first = 0;
    if (paged)
    {
        int p = -1;
        // p ends at the last index whose row still fits on a page.
        for (int q = 0; q < count; ++q)
            if (y0 + pitch * (q / columns) + cellHeight < H)
                p = q;
        // With no cell that fits the page still holds one item, so the paging never divides by 0.
        pageSize = std::max (1, p + 1);
        if (pageSize < count)
        {
            // With 36 items per page and 50 items, lastPage = 49 / 36 = 1; a pageIndex left past
            // the last page falls back to the first.
            lastPage = (count - 1) / pageSize;
            if (pageIndex > lastPage)
                pageIndex = 0;
        }
        else
            pageIndex = lastPage = 0;
        first = pageSize * pageIndex;
    }
    for (int i = 0; i < count; ++i)
    {
        auto& item = *list[(size_t)i];
        // Items on earlier pages are hidden; positions of the rest count from the page's first
        // item.
        if (i < first)
        {
            item.setVisible (false);
            continue;
        }
        const int j = i - first;
        const int x = (j % columns) * c;
        const int y = y0 + pitch * (j / columns);
        // Cells below the bottom or past the page are hidden and parked at the origin.
        const bool fits = y + cellHeight < H && (! paged || j < pageSize);
        if (fits)
            item.setBounds (x, y, c, cellHeight);
        else
            item.setBounds (0, 0, c, cellHeight);
        item.setVisible (fits);
    }
}

void ZELM_SG_EDITOR_LOAD::resized()
{
    const int W = getWidth(), H = getHeight();
    // An empty view keeps its previous layout.
    if (W < 1 || H < 1)
        return;
    builtInTop = 0.015f;
    const int P = (W / columns) * 207 / 300;
    const int count = (int)builtInItems.size();
    // The morph list starts below the built-in rows: at W = H = 400 with 12 built-ins, P = 22 and
    // one row gives listTop = 0.045 + 22/400 + 0.05 = 0.15.
    listTop =
        count > 0 ? 0.045f + (float)(((count - 1) / columns + 1) * P) / (float)H + 0.05f : 0.045f;
    closeButton.setBounds (
        W - juce::roundToInt (0.045f * (float)H), juce::roundToInt (0.01f * (float)H),
        juce::roundToInt (0.0405f * (float)H), juce::roundToInt (0.0405f * (float)H));
    // u is the strip width; at H = 400 it is 49.2, giving a strip at x 351 that is 49 wide and 332
    // high.
    const float u = (float)juce::roundToInt (0.82f * (float)H) / 10.0f * 1.5f;
    listWidthFraction = ((float)W - u) / (float)W;
    if (morphStrip != nullptr)
        morphStrip->setBounds (
            juce::roundToInt ((float)W * listWidthFraction), juce::roundToInt (0.09f * (float)H),
            juce::roundToInt ((1.0f - listWidthFraction) * (float)W), (int)(u * 10.0f / 1.48f));
    const int arrowY = juce::roundToInt ((float)H * (listTop + 0.005f));
    const int arrowSize = juce::roundToInt (0.03f * (float)H);
    previousArrow.setBounds (juce::roundToInt (0.0995f * (float)W), arrowY, arrowSize, arrowSize);
    nextArrow.setBounds (juce::roundToInt (0.11415f * (float)W), arrowY, arrowSize, arrowSize);

    // The built-ins are laid out first; the paged morph layout then sets the paging state that the
    // arrows read below.
    layoutGrid (builtInItems, builtInTop, false);
    layoutGrid (morphItems, listTop, true);
    // layoutGrid returns early on an empty list, so the paging is reset here.
    if (morphItems.empty())
        pageIndex = lastPage = 0;

    previousArrow.setVisible (lastPage > 0 && pageIndex > 0);
    nextArrow.setVisible (lastPage > 0 && pageIndex < lastPage);
}

void ZELM_SG_EDITOR_LOAD::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    if (W < 1 || H < 1)
        return;
    // During the close, each paint draws black, hides every child and either asks for the next
    // frame or, on the last one, tells the parent.
    if (closeCountdown >= 0)
    {
        g.fillAll (juce::Colours::black);
        --closeCountdown;
        ++blackFramesPainted;
        for (auto& item : builtInItems)
            item->setVisible (false);
        for (auto& item : morphItems)
            item->setVisible (false);
        closeButton.setVisible (false);
        if (morphStrip != nullptr)
            morphStrip->setVisible (false);
        if (closeCountdown < 0)
        {
            if (auto* parent = getParentComponent())
                parent->postCommandMessage (5208);
        }
        else
            repaint();
        return;
    }

    g.fillAll (juce::Colour (0xFF282828));
    const int F = juce::roundToInt (0.03f * (float)H);
    // Drop-target alpha runs from 0.25 at rest to 1.0 at full glow.
    const auto target =
        juce::Colour (0xFF808080).withAlpha (juce::jlimit (0.0f, 1.0f, dragGlow * 0.75f + 0.25f));
    float gShift = 0.0f;
    if (morphStrip != nullptr)
    {
        const auto r = morphStrip->getBounds().toFloat();
        const float e = 0.12f * r.getWidth();
        g.setColour (target);
        g.drawRoundedRectangle (r.expanded (e), e, e * 0.5f);
        // gShift is zero unless the user is dragging, so the arrows and the "Drag here" text only
        // sway during a drag.
        gShift = r.getWidth() * pulse * dragGlow * 0.15f;
        // Thirteen arrows sit at the middle of thirteen equal bands; at H = 400 the first is at y
        // 15.4 and the rest follow 30.8 apart.
        for (int k = 0; k <= 12; ++k)
        {
            const float y = (float)k * (float)H / 13.0f + (float)H / 26.0f;
            g.drawArrow (juce::Line<float> ((float)W - 1.78f * r.getWidth() - gShift, y,
                                            (float)W - 1.3f * r.getWidth() - gShift, y),
                         0.2f * (float)H / 13.0f, (float)H / 26.0f, 0.24f * r.getWidth());
        }
    }
    const int titleHeight = juce::roundToInt (0.05f * (float)H);
    g.setColour (juce::Colour (0xFFD3D3D3));
    g.setFont (
        juce::Font ("Arial", (float)titleHeight * 0.67f, juce::Font::bold | juce::Font::italic));
    g.drawText (juce::translate ("Drag or double-click to load"), 0, 0, W, titleHeight,
                juce::Justification::centred, true);
    g.setColour (target);
    g.setFont (juce::Font ("Arial", (float)juce::roundToInt (0.2f * (float)H) * 0.67f,
                           juce::Font::bold | juce::Font::italic));
    g.drawText (juce::translate ("Drag here"),
                juce::Rectangle<float> ((float)juce::roundToInt (0.5f * (float)W) - 1.7f * gShift,
                                        (float)juce::roundToInt (0.7f * listTop * (float)H),
                                        (float)juce::roundToInt (0.5f * (float)W),
                                        (float)juce::roundToInt (0.2f * (float)H)),
                juce::Justification::centredTop, false);

    auto caption = [&] (const juce::String& text, float top)
    {
        const juce::Rectangle<int> box (juce::roundToInt (0.005f * (float)W),
                                        juce::roundToInt ((float)H * (top + 0.005f)),
                                        juce::roundToInt (0.125f * (float)W), F);
        g.setColour (juce::Colour (0xFFB5B5B5));
        g.fillRoundedRectangle (box.toFloat(), (float)F / 8.0f);
        g.setColour (juce::Colours::black);
        g.setFont (juce::Font ("Tahoma", 0.9f * (float)F, juce::Font::plain));
        g.drawText (text, box.withLeft (juce::roundToInt (0.01f * (float)W)),
                    juce::Justification::centredLeft, true);
    };
    // "Shapes" needs built-in items; "Morphs" shows whenever files were found.
    if (! builtInItems.empty())
        caption (juce::translate ("Shapes"), builtInTop);
    if (fileCount > 0)
        caption (juce::translate ("Morphs"), listTop);
}

void ZELM_SG_EDITOR_LOAD::tick (juce::ModifierKeys mods)
{
    const uint32_t now = MillisecondClock::current().now();
    // While hidden or disabled only the clock moves on, so showing the view again gives no large
    // step.
    if (! isShowing() || ! isEnabled())
    {
        lastTick = now;
        return;
    }
    if (closeCountdown >= 0)
        repaint();
    // Unsigned subtraction keeps the step right across a clock wrap.
    const float dt = (float)(now - lastTick) * 0.001f;
    lastTick = now;
    if (dragging)
    {
        // The glow rises at 4 per second (0 to 1 in 0.25 s) while dragging and falls at 3 per
        // second afterwards.
        dragGlow = std::min (1.0f, dragGlow + 4.0f * dt);
        repaint();
    }
    else if (dragGlow > 0.0f)
    {
        dragGlow = std::max (0.0f, dragGlow - 3.0f * dt);
        repaint();
    }
    pulsePhase += 3.0f * dt;
    // pulse stays in 0..1 and repeats about every 2.1 s.
    pulse = 0.5f * std::sin (pulsePhase) + 0.5f;
    const bool shift = mods.isShiftDown();
    // Point counts switch on built-in items only, and only when Shift changes.
    if (shift != pointCountShown)
    {
        pointCountShown = shift;
        for (auto& item : builtInItems)
            item->setShowPointCount (shift);
    }
}
