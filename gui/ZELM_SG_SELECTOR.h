#pragma once

#include "base/POST_COMMAND.h"
#include "gui/ZELM_SG_SELECTOR_ARROW.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

/** One folder category of the preset list: its name, its folder and its presets' names, kept
    sorted by preset key, each beside the path of the file it stands for. */
struct PresetCategory
{
    bool used = false;
    juce::String name;
    juce::String folder;
    std::vector<juce::String> presets;
    /** Beside each name, the path of its preset below the Presets folder (folders joined by "/",
        no ".txt"): the item that the entry selects. */
    std::vector<juce::String> paths;

    /** A record not yet in use takes the name, the folder and the preset; a used one accepts only
        its own name (ignoring case) and adds the preset once per file. `path` is the preset's
        path below the Presets folder; empty, the preset lies directly in the category's folder
        (categoryName + "/" + preset) and is added once per name (ignoring case). Returns whether
        it accepted. */
    bool addPreset (const juce::String& categoryName, const juce::String& categoryFolder,
                    const juce::String& preset, const juce::String& path = {});

    /** What the menu shows for each preset, in order: its name, unless another preset of the
        category has that name too (ignoring case); then its path below the category's folder,
        and where that still reads the same (in folders whose names differ only in case), its
        whole path. */
    juce::StringArray menuTexts() const;
};

/** The preset selector's text field: the return key keeps the whole text in `enteredText`, and
    in `enteredUntouched` whether it is still the text the field opened with, and posts 5095 to
    the parent; it neither closes the editor nor changes the label's text. */
class mylabel : public juce::Label
{
public:
    mylabel();

    juce::String enteredText;
    /** No key, paste or cut changed the text between the field's opening and the return key. */
    bool enteredUntouched = false;

protected:
    void editorShown (juce::TextEditor* editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;

private:
    bool touched = false;
};

/** The editor's general-purpose choice widget. By mode: 0 a list with previous/next arrows, 1 an
    on/off toggle with a caption, 2 a circle push button, 3 the preset selector with its
    categorised menu, previous/next/dice arrows and the name entry. Every choice goes to the
    parent as the selector's id (a GUI command); the parent reads the new state back. Menus and
    message boxes go through the dialog layer. Message thread. */
class ZELM_SG_SELECTOR : public juce::Component,
                         public POST_COMMAND,
                         public juce::Label::Listener,
                         private juce::Timer
{
public:
    ZELM_SG_SELECTOR (int id, int mode);
    ~ZELM_SG_SELECTOR() override;

    /** Adds the item text + suffix. Mode 3 reads it as a preset's path below the Presets folder
        (folders joined by "/", no ".txt") with a tag from its last "(" on, if any. */
    void addItem (const juce::String& text, const juce::String& suffix = {});

    /** Mode 3: adds a preset as the list found it: the item is name + tag, where name is its path
        below the Presets folder (folders joined by "/", no ".txt") and tag what the list puts
        after it (empty, or from a "(" on). Loading, favourites and menus use the name as given,
        whatever "(" it holds. */
    void addPresetItem (const juce::String& name, const juce::String& tag);

    void clearItems();
    const juce::StringArray& getItems() const noexcept { return items; }

    /** A negative index selects item 0; others are limited to the last item (-1 on an empty
        list). Clears the committed-name mark. */
    void setSelectedIndex (int index);
    int getSelectedIndex() const noexcept { return selectedIndex; }

    /** Selects no item and shows the name in place of "INIT" (the preset that stays loaded
        when its file has gone); an empty name shows "INIT". Any later selection of an index
        forgets it. */
    void showUnlistedName (const juce::String& name);

    /** The edited mark: the name shows as "* name *". Repaints only on a change. */
    void setInitShown (bool shown);
    bool isInitShown() const noexcept { return initShown; }

    /** Mode 3: the selected item without its tag ("folder/name"); other modes: the item. Empty
        when nothing valid is selected. */
    juce::String getSelectedText() const;

    /** The name as drawn: "INIT" or "* INIT *" (or the unlisted name shown, wrapped the same
        way) with nothing selected, else the selected item (mode 3: without tag and folder),
        wrapped as "* name *" while the edited mark is on. An index outside the list is first
        brought back into it. */
    juce::String getShownText();

    /** Mode 3: opens the text field for naming a preset, holding the selected preset's name as
        it is shown. The return key while the field still holds it passes on that preset's own
        file name, cleaned as `commitEnteredName` cleans a typed one: the text shown has U+FFFD
        for bytes that decode to nothing, and would name another file. */
    void startNameEntry();

    /** Cleans a typed name of "\\/:*?|<>\"" and passes it on (5182) when it is not empty and
        fits; otherwise tells the user why not. */
    void commitEnteredName (const juce::String& text);

    /** Longest name, in UTF-8 bytes, that the owner can carry (its file path must fit the
        command's payload); -1 for no limit. */
    void setNameByteLimit (int bytes) noexcept { nameByteLimit = bytes; }

    /** Sets or clears the favourite mark of the selected item's tag; returns the item's old and
        new text and its name without the tag. A tag of another length than 3 changes nothing
        (newText empty). */
    void setSelectedFavourite (bool favourite, juce::String& oldText, juce::String& newText,
                               juce::String& name);

    /** Mode 3: the tag of item `index` becomes `tag` (empty, or from a "(" on), as its preset's
        file now holds it; an index outside the list changes nothing. */
    void setItemTag (int index, const juce::String& tag);

    /** Strips tag and folder from text and tells whether the item is in the category. */
    static bool isInPresetCategory (juce::String& text, int category);

    /** Whether item `index` is in the category (0 all, 1 user presets, 2 favourites, 3..9 the
        letters "A".."G") by its tag alone; an index outside the list has no tag. */
    bool isItemInCategory (int index, int category) const;

    /** Offers the preset to the category records (see `PresetCategory::addPreset`); a new record
        takes it when none accepts it. */
    void addPresetToCategory (const juce::String& name, const juce::String& folder,
                              const juce::String& preset, const juce::String& path = {});
    const std::vector<std::unique_ptr<PresetCategory>>& getCategories() const noexcept
    {
        return categories;
    }

    /** The caption of the category last chosen in the menu ("All Presets" by default). */
    juce::String getCategoryCaption();

    void labelTextChanged (juce::Label* label) override;

    // Input, callable directly (the mouse callbacks use these).
    void handleMouseDown();
    void setHovered (bool isHovered);

    /** The preset menu (mode 3) as it would open now. */
    juce::PopupMenu buildPresetMenu();
    /** What a preset-menu item id does (0: dismissed). */
    void applyPresetMenuResult (int itemId);
    /** What a list-menu item id does (mode 0). */
    void applyListMenuResult (int itemId);

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int code) override;

    void setAudioRunning (bool running) noexcept { audioRunning = running; }
    bool isAudioRunning() const noexcept { return audioRunning; }
    void setOn (bool on) noexcept { isOn = on; }
    bool getOn() const noexcept { return isOn; }
    void setHighlightIndex (int index) noexcept { highlightIndex = index; }
    int getHighlightIndex() const noexcept { return highlightIndex; }
    int getSelectorId() const noexcept { return selectorId; }
    int getMode() const noexcept { return mode; }
    bool isHovered() const noexcept { return hovered; }
    bool isNameCommitted() const noexcept { return nameCommitted; }
    const juce::String& getEnteredName() const noexcept { return enteredName; }

    /** The last menu choice: its group (-1 none, 0 "All Presets", 10 + k folder category k) and
        its position inside the group. */
    int getChoiceGroup() const noexcept { return choiceGroup; }
    int getChoicePosition() const noexcept { return choicePosition; }

    ZELM_SG_SELECTOR_ARROW& getPreviousArrow() noexcept { return *previousArrow; }
    ZELM_SG_SELECTOR_ARROW& getNextArrow() noexcept { return *nextArrow; }
    ZELM_SG_SELECTOR_ARROW* getRandomArrow() noexcept { return randomArrow.get(); }
    mylabel& getNameEntry() noexcept { return *nameEntry; }

    /** Menu id of the link to the maker's page. */
    static constexpr int linkItemId = 20000002;

    static const juce::Colour selectorForeground;
    static const juce::Colour selectorBackground;

private:
    void timerCallback() override;
    void postToParent (int code);
    void postChoice();
    void stepPreset (int code);
    void stepList (int code);
    juce::String tagOfItem (int index) const;
    bool selectChoice (int group, int position);
    /** `commitEnteredName` for a name made sound, or a listed file's own name. */
    void commitName (const juce::String& name);

    const int selectorId;
    const int mode;
    juce::StringArray items;
    /** Beside each item, the preset's path that it stands for (see `addPresetItem`): the item
        begins with it, and only the rest of the item is its tag. */
    juce::StringArray itemNames;
    int selectedIndex = -1;
    int choiceGroup = -1;
    int choicePosition = -1;
    int highlightIndex = -1;
    bool hovered = false;
    bool initShown = false;
    bool isOn = false;
    bool audioRunning = true;
    bool nameCommitted = false;
    juce::String enteredName;
    /** The file name of the preset selected when the name field opened (the field shows it made
        sound); empty when none was. */
    juce::String suggestedName;
    juce::String unlistedName;
    juce::String caption;
    bool captionChanged = false;
    int nameByteLimit = -1;

    std::unique_ptr<ZELM_SG_SELECTOR_ARROW> previousArrow, nextArrow, randomArrow;
    std::unique_ptr<mylabel> nameEntry;
    std::vector<std::unique_ptr<PresetCategory>> categories;

    /** Menu ids beyond the fixed ranges (more than 10,000 presets, or 1,000 in a category): id
        firstSpareId + i stands for the group and position at i. */
    std::vector<std::pair<int, int>> spareIds;
};
