/*
 * Implements a selector whose mode sets its behaviour. Mode 0 is a list with a popup and step
 * arrows, 1 a checkbox, 2 a momentary round button, and 3 a preset browser with a categorised
 * menu, a third arrow and a name field for saving. Items are kept twice in step: items with their
 * tag and itemNames without, so tagOfItem cuts the tag off by length. PresetCategory records group
 * presets with parallel preset and path lists. Choices reach the parent as command messages:
 * postChoice sends selectorId, and other codes report stopped audio, committed names and hover.
 * Menus return asynchronously through DialogLayer.
 */
#include "gui/ZELM_SG_SELECTOR.h"

#include "base/SoundText.h"
#include "gui/CategoryIcon.h"
#include "gui/DialogLayer.h"
#include "gui/FontFallback.h"
#include "gui/PresetItemText.h"

#include <algorithm>

const juce::Colour ZELM_SG_SELECTOR::selectorForeground (0xffffffff);
const juce::Colour ZELM_SG_SELECTOR::selectorBackground (0xff000000);

namespace
{
// The fixed menu id ranges: "All Presets" 1..10000, folder category k 10001 + 1000 k + position
// below the link item; anything past them takes a spare id.
constexpr int allPresetsIdLimit = 10000;
constexpr int categoryIdBase = 10001;
constexpr int categoryIdStride = 1000;
constexpr int firstSpareId = 30000001;

// Returns the fixed id for a position in category k, or 0 when the position overflows its
// 1000-slot block or the id reaches linkItemId. A 0 makes idFor hand out a spare id instead. For
// example, k 2 and position 5 give 10001 + 2000 + 5 = 12006.
int fixedCategoryId (int k, int position)
{
    if (position >= categoryIdStride)
        return 0;
    // Computed in 64 bits so a large k cannot overflow int before the comparison with linkItemId.
    const juce::int64 id = categoryIdBase + (juce::int64)categoryIdStride * k + position;
    return id < ZELM_SG_SELECTOR::linkItemId ? (int)id : 0;
}

juce::String refusedNameCharacters()
{
    // These characters are stripped from an entered preset name in commitName.
    return "\\/:*?|<>\"";
}

void setUpPopupLook()
{
    // This changes the process-wide default LookAndFeel, so every popup using it takes these
    // colours, not only this selector's menus.
    auto& look = juce::LookAndFeel::getDefaultLookAndFeel();
    look.setDefaultSansSerifTypefaceName (resolveFontFamily ("Arial Unicode MS"));
    look.setColour (juce::PopupMenu::backgroundColourId,
                    ZELM_SG_SELECTOR::selectorBackground.brighter (0.05f));
    look.setColour (juce::PopupMenu::textColourId,
                    ZELM_SG_SELECTOR::selectorForeground.darker (0.1f));
    look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff555555));
    look.setColour (juce::PopupMenu::highlightedTextColourId, ZELM_SG_SELECTOR::selectorForeground);
}
} // namespace

//==============================================================================
bool PresetCategory::addPreset (const juce::String& categoryName,
                                const juce::String& categoryFolder, const juce::String& preset,
                                const juce::String& path)
{
    // Without a path, the preset is keyed as "category/preset".
    const auto presetPath = path.isNotEmpty() ? path : categoryName + "/" + preset;
    // The first preset claims an unused record for its category. Later calls accept only the same
    // category name, case ignored; a false return makes addPresetToCategory try the next record.
    if (! used)
    {
        used = true;
        name = categoryName;
        folder = categoryFolder;
        presets.push_back (preset);
        paths.push_back (presetPath);
        return true;
    }
    if (! name.equalsIgnoreCase (categoryName))
        return false;

    // Every file has an entry of its own: presets of one name in folders below the category, or
    // in folders whose names differ only in case, are presets apart. A preset offered by its name
    // alone is known by that name.
    const bool known =
        path.isNotEmpty()
            ? std::find (paths.begin(), paths.end(), presetPath) != paths.end()
            : std::any_of (presets.begin(), presets.end(),
                           [&] (const juce::String& p) { return p.equalsIgnoreCase (preset); });
    if (! known)
    {
        // The list is kept sorted: inserting in place sorts it as a re-sort would.
        const auto at = std::upper_bound (presets.begin(), presets.end(), preset,
                                          PresetItemText::comparePresetKeys);
        paths.insert (paths.begin() + (at - presets.begin()), presetPath);
        presets.insert (at, preset);
    }
    return true;
}

juce::StringArray PresetCategory::menuTexts() const
{
    juce::StringArray names, nearPaths, wholePaths;
    for (size_t p = 0; p < presets.size(); ++p)
    {
        names.add (presets[p]);
        // nearPaths drop everything up to the first "/", so "Bass/Sub/Deep" becomes "Sub/Deep".
        // namesToldApart gets the names plus both path forms to separate repeated names.
        nearPaths.add (paths[p].fromFirstOccurrenceOf ("/", false, false));
        wholePaths.add (paths[p]);
    }
    return PresetItemText::namesToldApart (names, nearPaths, wholePaths);
}

//==============================================================================
mylabel::mylabel() : juce::Label ("saveasfile", {}) {}

void mylabel::editorShown (juce::TextEditor* editor)
{
    // Only a change of the text itself counts: the label also reads a loss of focus as one.
    touched = false;
    // touched is reset for each editing session, and the hook marks it on any change the editor
    // reports.
    if (editor != nullptr)
        editor->onTextChange = [this] { touched = true; };
    juce::Label::editorShown (editor);
}

void mylabel::textEditorReturnKeyPressed (juce::TextEditor& editor)
{
    // Keeps the text and whether it was edited, then posts 5095; handleCommandMessage reads both
    // back.
    enteredText = editor.getText();
    enteredUntouched = ! touched;
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (5095);
}

//==============================================================================
ZELM_SG_SELECTOR::ZELM_SG_SELECTOR (int id, int modeToUse) : selectorId (id), mode (modeToUse)
{
    caption = juce::translate ("All Presets");
    setUpPopupLook();

    // The two step arrows are always made; the third only in mode 3, so randomArrow is null
    // elsewhere and resized checks for that.
    previousArrow = std::make_unique<ZELM_SG_SELECTOR_ARROW> (0, 0);
    nextArrow = std::make_unique<ZELM_SG_SELECTOR_ARROW> (1, 0);
    addAndMakeVisible (*previousArrow);
    addAndMakeVisible (*nextArrow);
    if (mode == 3)
    {
        randomArrow = std::make_unique<ZELM_SG_SELECTOR_ARROW> (0, 1);
        addAndMakeVisible (*randomArrow);
    }

    nameEntry = std::make_unique<mylabel>();
    nameEntry->setFont (makeEditorFont ("Arial Unicode MS", 15.0f));
    nameEntry->setJustificationType (juce::Justification::centred);
    // Editable by double click only; losing focus discards the typed text.
    nameEntry->setEditable (false, true, true);
    const auto background = selectorBackground.withAlpha ((juce::uint8)255);
    nameEntry->setColour (juce::Label::backgroundColourId, background);
    // Text, background and outline all share the background colour, so the idle label shows
    // nothing. Only the TextEditor colours below make typing visible.
    nameEntry->setColour (juce::Label::textColourId, background);
    nameEntry->setColour (juce::Label::outlineColourId, background);
    nameEntry->setColour (juce::Label::outlineWhenEditingColourId, juce::Colours::transparentBlack);
    nameEntry->setColour (juce::TextEditor::backgroundColourId, selectorBackground);
    nameEntry->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff0000ff));
    // Typed text must stand out on the black field.
    nameEntry->setColour (juce::TextEditor::textColourId, selectorForeground.darker (0.1f));
    nameEntry->setColour (juce::CaretComponent::caretColourId, selectorForeground);
    nameEntry->addListener (this);
    addAndMakeVisible (*nameEntry);
    // Kept hidden until startNameEntry shows it.
    nameEntry->setVisible (false);

    // The 40 ms timer only watches the name field (see timerCallback).
    startTimer (40);
    setSize (700, 100);
}

ZELM_SG_SELECTOR::~ZELM_SG_SELECTOR()
{
    stopTimer();
    // Stops listening before nameEntry is destroyed along with this object.
    nameEntry->removeListener (this);
}

void ZELM_SG_SELECTOR::addItem (const juce::String& text, const juce::String& suffix)
{
    const auto item = text + suffix;
    // The tag is whatever follows the stripped name, so items[i] always begins with itemNames[i].
    const auto name = PresetItemText::withoutTag (item);
    addPresetItem (name, item.substring (name.length()));
}

void ZELM_SG_SELECTOR::addPresetItem (const juce::String& name, const juce::String& tag)
{
    items.add (name + tag);
    itemNames.add (name);
}

void ZELM_SG_SELECTOR::clearItems()
{
    items.clear();
    items.minimiseStorageOverheads();
    itemNames.clear();
    itemNames.minimiseStorageOverheads();
}

void ZELM_SG_SELECTOR::setSelectedIndex (int index)
{
    // Clamps the index into 0..size−1; for example, 9 with 4 items gives 3. An empty list gives
    // −1, meaning no selection. Clearing unlistedName makes getShownText show the item again.
    selectedIndex = index < 0 ? 0 : juce::jmin (index, items.size() - 1);
    if (items.isEmpty())
        selectedIndex = -1;
    unlistedName = {};
    repaint();
    nameCommitted = false;
}

void ZELM_SG_SELECTOR::showUnlistedName (const juce::String& name)
{
    // A selection of −1 plus a name makes getShownText and paint show a name that is not in the
    // list.
    selectedIndex = -1;
    unlistedName = SoundText::of (name);
    repaint();
}

void ZELM_SG_SELECTOR::setInitShown (bool shown)
{
    // Repaints only on a real change.
    if (shown == initShown)
        return;
    initShown = shown;
    repaint();
}

juce::String ZELM_SG_SELECTOR::getSelectedText() const
{
    if (! juce::isPositiveAndBelow (selectedIndex, items.size()))
        return {};
    // The selection is always an item of the list, however long it is: every preset item is
    // named without its tag.
    return mode == 3 ? itemNames[selectedIndex] : items[selectedIndex];
}

void ZELM_SG_SELECTOR::postToParent (int code)
{
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (code);
}

void ZELM_SG_SELECTOR::postChoice()
{
    postToParent (selectorId);
}

//==============================================================================
void ZELM_SG_SELECTOR::startNameEntry()
{
    nameEntry->setVisible (true);
    nameEntry->setAlwaysOnTop (true);
    nameEntry->toFront (false);
    // The suggestion is the selection after its last slash. It is kept unconverted so that an
    // untouched entry can be matched against it on 5095.
    suggestedName = PresetItemText::afterLastSlash (getSelectedText());
    nameEntry->setText (SoundText::of (suggestedName), juce::dontSendNotification);
    nameEntry->showEditor();
    repaint();
}

void ZELM_SG_SELECTOR::commitEnteredName (const juce::String& text)
{
    // Pasted text may hold characters above U+10FFFF, which neither a state nor a preset can hold.
    commitName (SoundText::of (text));
}

void ZELM_SG_SELECTOR::commitName (const juce::String& name)
{
    // Refused characters are stripped first, so a name made only of them counts as empty below.
    enteredName = name.removeCharacters (refusedNameCharacters());
    // The return key leaves the field's editor open; the typed text has been taken.
    nameEntry->hideEditor (true);
    nameEntry->setVisible (false);
    repaint();

    if (enteredName.isEmpty())
    {
        DialogLayer::current().showMessage (
            *this, juce::translate ("Preset Name too Short"),
            juce::translate ("Preset Name is too Short, please enter at least 1 character"));
        repaint();
        return;
    }

    // The preset's path travels in a fixed-size payload: a longer name would lose its ending.
    if (nameByteLimit >= 0 && (int)enteredName.getNumBytesAsUTF8() > nameByteLimit)
    {
        DialogLayer::current().showMessage (
            *this, juce::translate ("Preset Name too Long"),
            juce::translate ("Preset Name is too Long, please enter a shorter name"));
        repaint();
        return;
    }

    nameEntry->setVisible (false);
    repaint();
    // 5182 tells the parent that enteredName holds an accepted name.
    postToParent (5182);
}

void ZELM_SG_SELECTOR::labelTextChanged (juce::Label* label)
{
    // Any text change the label reports for the name field goes through the same commit path as
    // the Return key.
    if (label == nameEntry.get())
        commitEnteredName (nameEntry->getText());
}

void ZELM_SG_SELECTOR::timerCallback()
{
    // A focus loss closes the field's editor and discards the text; the field goes with it.
    if (nameEntry->isVisible() && ! nameEntry->isBeingEdited())
    {
        nameEntry->setVisible (false);
        repaint();
    }
}

//==============================================================================
void ZELM_SG_SELECTOR::setSelectedFavourite (bool favourite, juce::String& oldText,
                                             juce::String& newText, juce::String& name)
{
    // The outputs are cleared first, so callers get empty strings when there is no valid
    // selection.
    oldText = {};
    newText = {};
    name = {};
    if (! juce::isPositiveAndBelow (selectedIndex, items.size()))
        return;

    const auto item = items[selectedIndex];
    oldText = item;
    name = itemNames[selectedIndex];

    // Only the tag that the list put after the name holds the mark: a "(" of the name is no tag.
    const auto tag = tagOfItem (selectedIndex).containsChar ('(') && item.containsChar (')')
                         ? item.substring (item.lastIndexOfChar ('('))
                         : juce::String();
    // An empty mark result leaves the item unchanged, while oldText and name stay filled in.
    const auto marked = PresetItemText::withFavouriteMark (tag, favourite);
    if (marked.isEmpty())
        return;
    newText = name + marked;
    // oldText is the whole item, so the replace swaps the entire item for newText.
    items.set (selectedIndex, item.replace (oldText, newText));
    repaint();
}

void ZELM_SG_SELECTOR::setItemTag (int index, const juce::String& tag)
{
    if (! juce::isPositiveAndBelow (index, items.size()))
        return;
    // Rebuilds the item from its stored name, keeping items[i] beginning with itemNames[i].
    items.set (index, itemNames[index] + tag);
    repaint();
}

bool ZELM_SG_SELECTOR::isInPresetCategory (juce::String& text, int category)
{
    return PresetItemText::isInPresetCategory (text, category);
}

bool ZELM_SG_SELECTOR::isItemInCategory (int index, int category) const
{
    return PresetItemText::isTagInPresetCategory (tagOfItem (index), category);
}

juce::String ZELM_SG_SELECTOR::tagOfItem (int index) const
{
    // A favourite mark rewrites the tag only: the item still begins with its name.
    return items[index].substring (itemNames[index].length());
}

void ZELM_SG_SELECTOR::addPresetToCategory (const juce::String& name, const juce::String& folder,
                                            const juce::String& preset, const juce::String& path)
{
    // Existing records are tried in order, and the first to accept ends the search. Otherwise a
    // new record is appended for the category.
    for (auto& record : categories)
        if (record != nullptr && record->addPreset (name, folder, preset, path))
            return;
    auto record = std::make_unique<PresetCategory>();
    record->addPreset (name, folder, preset, path);
    categories.push_back (std::move (record));
}

juce::String ZELM_SG_SELECTOR::getCategoryCaption()
{
    if (captionChanged)
    {
        captionChanged = false;
        // A choiceGroup below 10 means All Presets (0) or nothing (−1), and 10 + k means record k.
        // The caption is recomputed only after selectChoice sets captionChanged; an out-of-range
        // group keeps the old caption.
        if (choiceGroup < 10)
            caption = "All Presets";
        else if (juce::isPositiveAndBelow (choiceGroup - 10, (int)categories.size()) &&
                 categories[(size_t)(choiceGroup - 10)] != nullptr)
            caption = SoundText::of (categories[(size_t)(choiceGroup - 10)]->name);
    }
    return caption;
}

//==============================================================================
juce::PopupMenu ZELM_SG_SELECTOR::buildPresetMenu()
{
    // Spare ids are rebuilt with each menu, so a result is only meaningful against the menu it
    // came from.
    spareIds.clear();
    const auto idFor = [this] (int group, int position, int fixedId)
    {
        // For example, the 10001st All Presets item gets fixed id 0 and becomes firstSpareId plus
        // its index in spareIds.
        if (fixedId > 0)
            return fixedId;
        spareIds.emplace_back (group, position);
        return firstSpareId + (int)spareIds.size() - 1;
    };

    // "All Presets" shows names as a category does: where names repeat, each item's path below
    // the Presets folder (its folders before the name shown) tells them apart.
    juce::StringArray shownNames, itemPaths;
    for (int i = 0; i < items.size(); ++i)
    {
        const auto shown = PresetItemText::shownName (itemNames[i], tagOfItem (i));
        shownNames.add (shown);
        const auto& name = itemNames[i];
        // Each path is the name's folders up to and including its last slash, followed by the
        // shown name.
        itemPaths.add ((name.containsChar ('/') ? name.upToLastOccurrenceOf ("/", true, false)
                                                : juce::String()) +
                       shown);
    }
    const auto allTexts = PresetItemText::namesToldApart (shownNames, itemPaths, itemPaths);
    juce::PopupMenu all;
    for (int i = 0; i < items.size(); ++i)
        all.addItem (idFor (0, i, i < allPresetsIdLimit ? i + 1 : 0), SoundText::of (allTexts[i]),
                     true, choiceGroup == 0 && choicePosition == i);

    juce::PopupMenu menu;
    menu.addSubMenu (juce::translate ("All Presets (") + juce::String (items.size()) +
                         juce::translate (")"),
                     all, true, nullptr, choiceGroup <= 0);
    menu.addSeparator();

    if (categories.size() > 1)
    {
        // The last choice names its category by position: it must follow its record through
        // the sort, or a category added since (a pack import) takes over its place.
        const PresetCategory* chosen = nullptr;
        if (choiceGroup >= 10 &&
            juce::isPositiveAndBelow (choiceGroup - 10, (int)categories.size()))
            chosen = categories[(size_t)(choiceGroup - 10)].get();
        // Stable, case-ignoring sort by name. Returning a != nullptr when either side is null puts
        // null records last.
        std::stable_sort (categories.begin(), categories.end(),
                          [] (const auto& a, const auto& b)
                          {
                              if (a == nullptr || b == nullptr)
                                  return a != nullptr;
                              return a->name.compareIgnoreCase (b->name) < 0;
                          });
        if (chosen != nullptr)
            for (size_t k = 0; k < categories.size(); ++k)
                if (categories[k].get() == chosen)
                    choiceGroup = 10 + (int)k;
    }

    // Built once and shared by every menu this process builds.
    static const juce::Image icon = makeCategoryIcon();
    for (size_t k = 0; k < categories.size(); ++k)
    {
        if (k > 0)
            menu.addSeparator();
        const auto* record = categories[k].get();
        if (record == nullptr)
            continue;
        // The group and fixed ids use the record's index after the sort, and applyPresetMenuResult
        // decodes them back the same way.
        const int group = 10 + (int)k;
        juce::PopupMenu sub;
        const auto texts = record->menuTexts();
        for (size_t p = 0; p < record->presets.size(); ++p)
            sub.addItem (idFor (group, (int)p, fixedCategoryId ((int)k, (int)p)),
                         SoundText::of (texts[(int)p]), true,
                         choiceGroup == group && choicePosition == (int)p);
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage (icon);
        menu.addSubMenu (SoundText::of (record->name), sub, true, std::move (drawable),
                         choiceGroup == group);
    }

    menu.addSeparator();
    // applyPresetMenuResult checks linkItemId before decoding any id range.
    menu.addItem (linkItemId, juce::translate ("Visit QORV for more presets and video tips..."));
    return menu;
}

// Group 0 selects by item index. A category selects the item whose name equals the entry's stored
// path. An invalid choice returns false and changes nothing. A valid one records the choice, flags
// the caption for recomputing and clears nameCommitted.
bool ZELM_SG_SELECTOR::selectChoice (int group, int position)
{
    if (group == 0)
    {
        if (! juce::isPositiveAndBelow (position, items.size()))
            return false;
        selectedIndex = position;
    }
    else
    {
        const int k = group - 10;
        if (! juce::isPositiveAndBelow (k, (int)categories.size()) ||
            categories[(size_t)k] == nullptr)
            return false;
        const auto& paths = categories[(size_t)k]->paths;
        if (! juce::isPositiveAndBelow (position, (int)paths.size()))
            return false;
        // The entry stands for one file, whatever other presets share its name. One that matches
        // no item is no choice: the selection stays as it was.
        const int index = itemNames.indexOf (paths[(size_t)position]);
        if (index < 0)
            return false;
        selectedIndex = index;
    }
    choiceGroup = group;
    choicePosition = position;
    captionChanged = true;
    nameCommitted = false;
    return true;
}

void ZELM_SG_SELECTOR::applyPresetMenuResult (int itemId)
{
    if (itemId <= 0)
        return;
    if (itemId == linkItemId)
    {
        if (auto* parent = getParentComponent())
            if (auto* grandparent = parent->getParentComponent())
                grandparent->postCommandMessage (5073);
        return;
    }

    int group = -1, position = -1;
    // Decoding mirrors buildPresetMenu: spare ids first, then 1..10000 as group 0, then the
    // category blocks. For example, 12006 gives 12005 / 1000 = group 12 (k 2) and position 5.
    if (itemId >= firstSpareId)
    {
        const auto i = (size_t)(itemId - firstSpareId);
        if (i >= spareIds.size())
            return;
        group = spareIds[i].first;
        position = spareIds[i].second;
    }
    else if (itemId <= allPresetsIdLimit)
    {
        group = 0;
        position = itemId - 1;
    }
    else if (itemId < linkItemId)
    {
        group = (itemId - 1) / categoryIdStride; // 10 + k
        position = (itemId - 1) % categoryIdStride;
    }

    // Ids that fall in none of the ranges leave group at −1 and are ignored.
    if (group < 0 || ! selectChoice (group, position))
        return;
    postChoice();
    repaint();
}

void ZELM_SG_SELECTOR::applyListMenuResult (int itemId)
{
    // Mode 0 menu ids are item index + 1; 0 means the menu was dismissed.
    if (itemId <= 0 || itemId > items.size())
        return;
    selectedIndex = itemId - 1;
    postChoice();
    repaint();
}

//==============================================================================
void ZELM_SG_SELECTOR::stepList (int code)
{
    // 5093 steps back and 5094 forward. At either end the selection stays and nothing is posted.
    if (code == 5093 && selectedIndex > 0)
        --selectedIndex;
    else if (code == 5094 && selectedIndex < items.size() - 1)
        ++selectedIndex;
    else
        return;
    postChoice();
    repaint();
}

void ZELM_SG_SELECTOR::stepPreset (int code)
{
    if (choiceGroup < 10)
    {
        // With one item, a step selects it again and posts again. choiceGroup becomes −1 if
        // nothing was selected.
        if (items.size() == 1)
        {
            choiceGroup = selectedIndex >= 0 ? 0 : -1;
            choicePosition = selectedIndex;
            postChoice();
            return;
        }
        if (code == 5093 && selectedIndex > 0)
            --selectedIndex;
        else if (code == 5094 && selectedIndex < items.size() - 1)
            ++selectedIndex;
        else
            return;
        choiceGroup = 0;
        choicePosition = selectedIndex;
        nameCommitted = false;
        postChoice();
        repaint();
        return;
    }

    const int k = choiceGroup - 10;
    if (! juce::isPositiveAndBelow (k, (int)categories.size()) || categories[(size_t)k] == nullptr)
        return;
    const int count = (int)categories[(size_t)k]->presets.size();
    const int p = choicePosition;
    int next = -1;
    // jmin handles a position past the end after the category shrank: p 7 in a 5-preset category
    // steps back to 4.
    if (code == 5093 && p > 0)
        next = juce::jmin (p, count) - 1;
    else if (code == 5094 && p + 1 < count)
        next = p + 1;
    if (next < 0 || ! selectChoice (choiceGroup, next))
        return;
    postChoice();
    repaint();
}

void ZELM_SG_SELECTOR::handleCommandMessage (int code)
{
    // While audio is not running, every code except the mode 3 name commit is refused by posting
    // 5110 to the parent.
    if (! audioRunning && ! (mode == 3 && code == 5095))
    {
        postToParent (5110);
        return;
    }

    if (mode == 0)
    {
        if (code == 5093 || code == 5094)
            stepList (code);
        return;
    }
    if (mode != 3)
        return;

    switch (code)
    {
    case 5093:
    case 5094:
        stepPreset (code);
        break;
    case 5095:
        // Setting nameCommitted stops paintOverChildren from drawing the prompt.
        nameCommitted = true;
        // The name suggested for a listed preset, kept as it is, names that preset's file, which
        // the shown text does not where the file's name holds bytes that decode to nothing. A
        // name typed is the name typed, whatever it reads as.
        if (nameEntry->enteredUntouched && suggestedName.isNotEmpty() &&
            nameEntry->enteredText == SoundText::of (suggestedName))
            commitName (suggestedName);
        else
            commitEnteredName (nameEntry->enteredText);
        break;
    case 5097:
        // 5097 is forwarded as 5109, and 5098..5101 pass through unchanged.
        postToParent (5109);
        break;
    case 5098:
    case 5099:
    case 5100:
    case 5101:
        postToParent (code);
        break;
    default:
        break;
    }
}

//==============================================================================
void ZELM_SG_SELECTOR::setHovered (bool isHovered)
{
    hovered = isHovered;
    if (isHovered)
    {
        // With a highlight index, hovering is reported to the parent as 5112 + index instead of
        // repainting. Leaving reports 5111.
        if (highlightIndex >= 0)
            postToParent (5112 + highlightIndex);
        else
            repaint();
        return;
    }
    if (highlightIndex >= 0)
        postToParent (5111);
    repaint();
}

void ZELM_SG_SELECTOR::mouseEnter (const juce::MouseEvent&)
{
    setHovered (true);
}

void ZELM_SG_SELECTOR::mouseExit (const juce::MouseEvent&)
{
    setHovered (false);
}

void ZELM_SG_SELECTOR::mouseDown (const juce::MouseEvent&)
{
    handleMouseDown();
}

void ZELM_SG_SELECTOR::mouseUp (const juce::MouseEvent&)
{
    if (mode == 2)
    {
        // Mode 2 is momentary: on while pressed, off at mouse up.
        isOn = false;
        repaint();
    }
}

void ZELM_SG_SELECTOR::handleMouseDown()
{
    if (! audioRunning)
    {
        postToParent (5110);
        return;
    }

    // The async menu callbacks check this pointer, so a result arriving after the selector is
    // deleted is dropped.
    juce::Component::SafePointer<ZELM_SG_SELECTOR> self (this);
    switch (mode)
    {
    case 0:
    {
        if (items.isEmpty())
            return;
        juce::PopupMenu menu;
        for (int i = 0; i < items.size(); ++i)
            menu.addItem (i + 1, items[i], true, i == selectedIndex);
        DialogLayer::current().showMenu (
            menu, nullptr,
            [self] (int result)
            {
                if (self != nullptr)
                    self->applyListMenuResult (result);
            },
            0, this);
        break;
    }
    case 1:
        isOn = ! isOn;
        repaint();
        postChoice();
        break;
    case 2:
        isOn = true;
        repaint();
        postChoice();
        break;
    case 3:
    {
        if (items.isEmpty())
            return;
        DialogLayer::current().showMenu (
            buildPresetMenu(), this,
            [self] (int result)
            {
                if (self != nullptr)
                    self->applyPresetMenuResult (result);
            },
            getWidth());
        break;
    }
    default:
        break;
    }
}

//==============================================================================
juce::String ZELM_SG_SELECTOR::getShownText()
{
    if (selectedIndex == -1)
    {
        if (unlistedName.isNotEmpty())
            return initShown ? "* " + unlistedName + " *" : unlistedName;
        return initShown ? juce::translate ("* INIT *") : juce::translate ("INIT");
    }

    // Pulls a stale index back into range if the list shrank; this writes the member even when
    // called from paint.
    selectedIndex = juce::jlimit (0, items.size() - 1, selectedIndex);
    auto text = items[selectedIndex];
    if (mode == 3)
        text = PresetItemText::afterLastSlash (itemNames[selectedIndex]);
    // Items keep a file's name as the file system gave it (loading finds the file by it); what
    // is shown has U+FFFD where its bytes do not decode.
    text = SoundText::of (text);
    return initShown ? "* " + text + " *" : text;
}

void ZELM_SG_SELECTOR::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    const auto bounds = getLocalBounds();

    switch (mode)
    {
    case 0:
        g.fillAll (selectorBackground);
        if (! items.isEmpty())
        {
            g.setColour (selectorForeground.darker (0.1f));
            g.setFont (makeEditorFont ("Verdana", juce::jmax (8.0f, 0.61f * (float)h)));
            g.drawText (getShownText(), bounds, juce::Justification::centred, true);
        }
        g.setColour (selectorForeground.withAlpha (0.18f));
        g.drawRect (bounds, 2);
        break;

    case 1:
    {
        if (items.isEmpty())
            break;
        g.setColour (selectorForeground.withAlpha (0.5f));
        const auto side = juce::roundToInt (0.4f * (float)h);
        const juce::Rectangle<int> box (0, juce::roundToInt (0.3f * (float)h), side, side);
        if (isOn)
            g.fillRect (box);
        g.drawRect (box, 1);
        g.setColour (selectorForeground.withAlpha (0.8f));
        g.setFont (makeEditorFont ("Verdana", 0.6f * (float)h));
        g.drawText (items[0], h, 0, juce::jmax (0, w - h), h, juce::Justification::centredLeft,
                    true);
        break;
    }

    case 2:
    {
        g.setColour (selectorForeground.withAlpha (0.8f));
        const int r = juce::roundToInt (0.45f * (float)h);
        const int cx = juce::roundToInt (0.5f * (float)w), cy = juce::roundToInt (0.5f * (float)h);
        const juce::Rectangle<float> circle ((float)(cx - r), (float)(cy - r), 2.0f * (float)r,
                                             2.0f * (float)r);
        if (hovered)
            g.fillEllipse (circle);
        g.drawEllipse (circle, 1.7f);
        break;
    }

    case 3:
    {
        g.fillAll (juce::Colour (0xff0a0c0e));
        // The gradient runs from nearly opaque black at the top to transparent at half height,
        // over the dark base fill.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xf0000000), 0.0f, 0.0f,
                                                 juce::Colours::transparentBlack, 0.0f,
                                                 0.5f * (float)h, false));
        g.fillRect (bounds);
        if (! items.isEmpty() || (selectedIndex == -1 && unlistedName.isNotEmpty()))
        {
            const auto text = getShownText();
            float height = 0.68f * 0.9f * (float)h;
            // Long texts shrink the font in proportion: at h 50 the base height is 30.6, and a
            // 30-character text gets 30.6 × 21/30 ≈ 21.4.
            if (text.length() > 22)
                height *= 21.0f / (float)text.length();
            g.setColour (selectorForeground.darker (0.25f));
            g.setFont (makeEditorFont ("Arial Unicode MS", height));
            g.drawText (text, bounds, juce::Justification::centred, true);
        }
        g.setColour (selectorForeground.withAlpha (0.058f));
        g.drawRect (bounds, 2);
        break;
    }

    default:
        break;
    }
}

void ZELM_SG_SELECTOR::paintOverChildren (juce::Graphics& g)
{
    // The prompt is drawn over the editor only while it is open and before a name is committed.
    if (! nameEntry->isVisible() || ! nameEntry->isBeingEdited() || nameCommitted)
        return;
    const auto field = nameEntry->getBounds().reduced (4, 0);
    g.setColour (selectorForeground.withAlpha ((juce::uint8)0x66));
    g.setFont (makeEditorFont ("Impact", 0.61f * (float)nameEntry->getHeight()));
    g.drawFittedText (juce::translate ("ENTER PRESET NAME"), field,
                      juce::Justification::centredRight, 4);
}

void ZELM_SG_SELECTOR::resized()
{
    const int w = getWidth(), h = getHeight();
    if (w < 1 || h < 1)
        return;
    // Margin c is h/5, and the arrows are squares of side h − 2c; h 100 gives c 20 and 60 × 60
    // arrows. In mode 3 the next arrow sits right of the previous one; otherwise it sits at the
    // right edge.
    const int c = h / 5;
    const int s = juce::jmax (0, h - 2 * c);
    previousArrow->setBounds (c, c, s, s);
    nextArrow->setBounds (mode == 3 ? c + 2 * h / 3 : c + w - h, c, s, s);
    const bool arrowsShown = mode == 0 || mode == 3;
    previousArrow->setVisible (arrowsShown);
    nextArrow->setVisible (arrowsShown);
    if (randomArrow != nullptr)
        randomArrow->setBounds (2 * h / 3 + w - 3 * h / 2, c, s, s);
    // The name field covers the whole selector, inset by 2 pixels.
    nameEntry->setBounds (2, 2, w - 4, h - 4);
}
