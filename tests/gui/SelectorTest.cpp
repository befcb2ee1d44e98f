/*
 * Exercises ZELM_SG_SELECTOR without drawing it: shown text, index clamping, checks on entered
 * names, favourite tags, categories, the preset menu's ids and what choosing one does, stepping
 * through a group, and the toggle, button and list modes. The fixture nests the selector in a
 * parent inside a grandparent, both CommandRecorders, so each test can read which command ids
 * reached which level. It also routes dialog and menu requests to a RecordingDialogLayer for the
 * fixture's lifetime, so a test can inspect the requests and answer a menu itself.
 */
#include "GuiTestSupport.h"
#include "gui/DialogLayer.h"
#include "gui/PresetItemText.h"
#include "gui/ZELM_SG_SELECTOR.h"

#include <gtest/gtest.h>

#include <set>

namespace selector_test
{
namespace
{
class Selector : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    RecordingDialogLayer dialogs;
    // Members are built in declaration order and torn down in reverse, so the override is
    // installed after dialogs exists and removed before it is destroyed.
    DialogLayer::ScopedOverride useDialogs{dialogs};
    CommandRecorder grandparent;
    CommandRecorder parent;
    // Built last so parent and grandparent already exist; across these tests the first constructor
    // argument is the id the parent receives when the choice changes (5108 here; 4, 5186 and 0 for
    // the selectors built below).
    ZELM_SG_SELECTOR selector{5108, 3};

    Selector()
    {
        // Commands posted upward reach parent, and the link item's reach grandparent, so the whole
        // chain must be in place before any test runs.
        grandparent.addAndMakeVisible (parent);
        parent.addAndMakeVisible (selector);
    }

    void addItems (std::initializer_list<const char*> texts)
    {
        for (const char* text : texts)
            selector.addItem (text);
    }

    /** The ids and texts of a menu's items, sub-menus flattened, in order. */
    static std::vector<std::pair<int, juce::String>> flatten (const juce::PopupMenu& menu)
    {
        std::vector<std::pair<int, juce::String>> entries;
        // The true argument makes the iterator descend into sub-menus, so category entries follow
        // the All Presets entries in menu order; separators and sub-menu headers are skipped,
        // leaving only choosable items.
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        {
            const auto& item = it.getItem();
            if (! item.isSeparator && item.subMenu == nullptr)
                entries.emplace_back (item.itemID, item.text);
        }
        return entries;
    }

    // Unlike flatten, stays on the top level and keeps the sub-menu headers, yielding the captions
    // seen first, such as "All Presets (4)", the category names and the link.
    static juce::StringArray topLevelTexts (const juce::PopupMenu& menu)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (! it.getItem().isSeparator)
                texts.add (it.getItem().text);
        return texts;
    }
};

TEST_F (Selector, ShowsInitWithoutASelection)
{
    addItems ({"Pad", "Lead/Bass(A01)"});
    // With no selection the shown text is INIT; a selected "Lead/Bass(A01)" shows only "Bass",
    // without folder or tag, while getSelectedText keeps the folder but drops the tag.
    EXPECT_EQ (selector.getShownText(), "INIT");
    selector.setInitShown (true);
    EXPECT_EQ (selector.getShownText(), "* INIT *");
    selector.setSelectedIndex (1);
    EXPECT_EQ (selector.getShownText(), "* Bass *");
    EXPECT_EQ (selector.getSelectedText(), "Lead/Bass");
}

TEST_F (Selector, SelectedIndexIsKeptInsideTheList)
{
    addItems ({"a", "b"});
    // Out-of-range indices clamp to the ends: with two items -5 becomes 0 and 7 becomes 1; with no
    // items any index gives -1.
    selector.setSelectedIndex (-5);
    EXPECT_EQ (selector.getSelectedIndex(), 0);
    selector.setSelectedIndex (7);
    EXPECT_EQ (selector.getSelectedIndex(), 1);
    selector.clearItems();
    selector.setSelectedIndex (3);
    EXPECT_EQ (selector.getSelectedIndex(), -1);
}

TEST_F (Selector, CommittedNameLosesRefusedCharacters)
{
    // The slash is refused, so "ab" is committed and 5182 is posted to the parent, with no dialog.
    selector.commitEnteredName ("a/b");
    EXPECT_EQ (selector.getEnteredName(), "ab");
    EXPECT_EQ (parent.take(), std::vector<int> ({5182}));
    EXPECT_TRUE (dialogs.requests.empty());

    // Each of these strings is empty once refused characters are removed, so nothing is posted and
    // the too-short dialog is requested instead.
    for (const char* empty : {"", "??", "\\/:*?|<>\""})
    {
        selector.commitEnteredName (empty);
        EXPECT_TRUE (parent.take().empty()) << empty;
        ASSERT_FALSE (dialogs.requests.empty());
        EXPECT_EQ (dialogs.requests.back().title, "Preset Name too Short");
        EXPECT_EQ (dialogs.requests.back().text,
                   "Preset Name is too Short, please enter at least 1 character");
    }
}

TEST_F (Selector, NameWhosePathWouldNotFitIsRefused)
{
    // The escaped string is 10 bytes, exactly the limit, so it is accepted (the limit counts
    // bytes, not characters); "eleven char" is 11 bytes and is refused with one dialog.
    selector.setNameByteLimit (10);
    selector.commitEnteredName (
        juce::String::fromUTF8 ("\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"));
    EXPECT_EQ (parent.take(), std::vector<int> ({5182})); // ten bytes fit
    selector.commitEnteredName ("eleven char");
    EXPECT_TRUE (parent.take().empty());
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "Preset Name too Long");
}

TEST_F (Selector, ReturnKeyCommitsThroughTheParent)
{
    selector.getNameEntry().enteredText = "Deep/Pad";
    selector.setAudioRunning (false); // naming works without audio
    // 5095 commits the entry's text through the same checks as commitEnteredName, even with audio
    // stopped, so the slash is dropped here as well.
    selector.handleCommandMessage (5095);
    EXPECT_TRUE (selector.isNameCommitted());
    EXPECT_EQ (selector.getEnteredName(), "DeepPad");
    EXPECT_EQ (parent.take(), std::vector<int> ({5182}));
}

TEST_F (Selector, FavouriteMarkRewritesTheTag)
{
    struct Case
    {
        const char* item;
        bool favourite;
        const char* newText;
        /** Set: the item is a listed preset of this name, the rest of the item its tag. */
        const char* name = nullptr;
    } cases[] = {{"Pad(B00)", true, "Pad(B01)"},
                 {"Pad", true, "Pad(A01)"},
                 {"Pad", false, "Pad(A00)"},
                 {"Lead/Pad(C11)", false, "Lead/Pad(C10)"},
                 {"Pad(X1)", true, ""},
                 {"Drums (live)", true, "Drums (live)(A01)", "Drums (live)"},
                 {"Drums (live)(B00)", true, "Drums (live)(B01)", "Drums (live)"},
                 {"Live (2019)/x(C11)", false, "Live (2019)/x(C10)", "Live (2019)/x"}};
    // Tags are a letter and two digits, and the second digit follows the favourite flag: "(B00)"
    // marked becomes "(B01)", "(C11)" unmarked becomes "(C10)", an untagged item gains "(A01)" or
    // "(A00)", and "(X1)" is no tag, so newText stays empty.
    for (const auto& c : cases)
    {
        ZELM_SG_SELECTOR one (5108, 3);
        const juce::String item (c.item);
        if (c.name != nullptr)
            one.addPresetItem (c.name, item.substring (juce::String (c.name).length()));
        else
            one.addItem (item);
        one.setSelectedIndex (0);
        juce::String oldText, newText, name;
        one.setSelectedFavourite (c.favourite, oldText, newText, name);
        EXPECT_EQ (oldText, c.item);
        EXPECT_EQ (newText, c.newText) << c.item;
        // A rewrite that yields no text leaves the stored item as it was.
        EXPECT_EQ (one.getItems()[0], newText.isEmpty() ? c.item : c.newText);
        if (newText.isNotEmpty())
            EXPECT_EQ (one.isItemInCategory (0, 2), c.favourite) << c.item;
        if (c.name != nullptr)
        {
            EXPECT_EQ (name, c.name);
            EXPECT_EQ (one.getSelectedText(), c.name);
            // The shown text is the name's part after its last slash: "Live (2019)/x" shows "x".
            EXPECT_EQ (one.getShownText(), PresetItemText::afterLastSlash (c.name));
        }
    }
}

TEST_F (Selector, CategoriesOfAnItem)
{
    struct Case
    {
        int category;
        bool in;
    } cases[] = {{0, true}, {1, true},  {2, true},  {3, false}, {4, false},
                 {5, true}, {6, false}, {9, false}, {10, false}};
    for (const auto& c : cases)
    {
        juce::String text ("Lead/Pad 2(C11)");
        // Besides answering, each call rewrites text to its shown name, "Lead/Pad 2(C11)" to "Pad
        // 2", whatever the answer; the string is rebuilt every pass for that reason.
        EXPECT_EQ (ZELM_SG_SELECTOR::isInPresetCategory (text, c.category), c.in) << c.category;
        EXPECT_EQ (text, "Pad 2");
    }
    juce::String untagged ("Pad");
    // An untagged name counts as category 0 but not category 2.
    EXPECT_TRUE (ZELM_SG_SELECTOR::isInPresetCategory (untagged, 0));
    EXPECT_FALSE (ZELM_SG_SELECTOR::isInPresetCategory (untagged, 2));
}

TEST_F (Selector, CategoryPresetsSortByKey)
{
    // "low" matches "Low" ignoring case, so Sub joins it and the first folder stays; "BASS" is
    // dropped as the same key as "Bass", and the rest sort ignoring case, character by character,
    // so "bass 10" comes before "Bass 2".
    for (const char* name : {"Bass 2", "bass 10", "Bass", "BASS"})
        selector.addPresetToCategory ("Low", "/presets/Low/", name);
    selector.addPresetToCategory ("low", "/elsewhere/", "Sub");
    selector.addPresetToCategory ("High", "/presets/High/", "Air");
    const auto& categories = selector.getCategories();
    // No menu has been built yet, and Low, added first, is still first.
    ASSERT_EQ (categories.size(), 2u);
    EXPECT_EQ (categories[0]->folder, "/presets/Low/");
    EXPECT_EQ (categories[0]->presets,
               (std::vector<juce::String>{"Bass", "bass 10", "Bass 2", "Sub"}));
    EXPECT_EQ (categories[1]->presets, (std::vector<juce::String>{"Air"}));
    EXPECT_TRUE (PresetItemText::comparePresetKeys ("Pad", "pad 1"));
    EXPECT_FALSE (PresetItemText::comparePresetKeys ("Pad 2", "pad 1"));
}

TEST_F (Selector, PresetMenuListsAllThenCategoriesThenTheLink)
{
    addItems ({"INIT", "Lead/Pad 2(C11)", "Bass", "Air/Wind"});
    selector.addPresetToCategory ("Lead", "/p/Lead/", "Pad 2");
    selector.addPresetToCategory ("Air", "/p/Air/", "Wind");

    // All Presets entries take 1 plus their list index; each category, in sorted order, takes its
    // own block starting at 10001, so Air holds 10001 and Lead 11001 although Lead was added
    // first; the link takes linkItemId.
    const auto menu = selector.buildPresetMenu();
    EXPECT_EQ (topLevelTexts (menu),
               juce::StringArray ({"All Presets (4)", "Air", "Lead",
                                   "Visit QORV for more presets and video tips..."}));
    const auto entries = flatten (menu);
    const std::vector<std::pair<int, juce::String>> expected{
        {1, "INIT"},
        {2, "Pad 2"},
        {3, "Bass"},
        {4, "Wind"},
        {10001, "Wind"},
        {11001, "Pad 2"},
        {ZELM_SG_SELECTOR::linkItemId, entries.back().second}};
    EXPECT_EQ (entries, expected);

    // Choosing through a category selects that entry's list item and names the category in the
    // caption; an All Presets id, 3 for index 2, resets the caption.
    selector.applyPresetMenuResult (11001); // Lead, after sorting
    EXPECT_EQ (selector.getSelectedIndex(), 1);
    EXPECT_EQ (selector.getCategoryCaption(), "Lead");
    selector.applyPresetMenuResult (3);
    EXPECT_EQ (selector.getSelectedIndex(), 2);
    EXPECT_EQ (selector.getCategoryCaption(), "All Presets");
    EXPECT_EQ (parent.take(), std::vector<int> ({5108, 5108}));
}

TEST_F (Selector, LinkItemGoesToTheGrandparentAndChangesNothing)
{
    addItems ({"a", "b"});
    // Id 2 selects index 1, so the checks below can see that the link leaves both the selection
    // and the choice position alone.
    selector.applyPresetMenuResult (2);
    parent.take();
    selector.applyPresetMenuResult (ZELM_SG_SELECTOR::linkItemId);
    // The link's id skips the parent and reaches the grandparent.
    EXPECT_EQ (grandparent.take(), std::vector<int> ({5073}));
    EXPECT_TRUE (parent.take().empty());
    EXPECT_EQ (selector.getSelectedIndex(), 1);
    EXPECT_EQ (selector.getChoicePosition(), 1);
}

TEST_F (Selector, MouseDownOpensTheMenuOnlyWithAudioAndItems)
{
    // The width 300 is what the menu request gets as its minimum width.
    selector.setBounds (0, 0, 300, 40);
    // No items: the press posts nothing and opens nothing.
    selector.handleMouseDown();
    EXPECT_TRUE (dialogs.requests.empty());
    addItems ({"a"});
    selector.setAudioRunning (false);
    // Items but no audio: the press posts 5110 to the parent instead of requesting a menu.
    selector.handleMouseDown();
    EXPECT_TRUE (dialogs.requests.empty());
    EXPECT_EQ (parent.take(), std::vector<int> ({5110}));

    selector.setAudioRunning (true);
    selector.handleMouseDown();
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].minimumWidth, 300);
    // Menu item 1 is the first All Presets entry, list index 0, and choosing it posts 5108.
    dialogs.chooseMenuItem (1);
    EXPECT_EQ (selector.getSelectedIndex(), 0);
    EXPECT_EQ (parent.take(), std::vector<int> ({5108}));
}

TEST_F (Selector, IdsBeyondTheFixedRangesMapToTheirOwnPresets)
{
    // 10,001 presets in all and 1,001 in one category: the fixed ids would run into the
    // categories' range and into the next category.
    for (int i = 0; i <= 10000; ++i)
        selector.addItem ("P" + juce::String (i), i == 10000 ? "(A01)" : "");
    // Each of Big's entries stands for the listed preset of its name.
    for (int i = 0; i <= 1000; ++i)
        selector.addPresetToCategory ("Big", "/p/Big/", "P" + juce::String (i),
                                      "P" + juce::String (i));
    // Big sorts before Next, so Next's single entry comes right after Big's 1,001 entries in the
    // flattened menu.
    selector.addPresetToCategory ("Next", "/p/Next/", "P5");

    const auto entries = flatten (selector.buildPresetMenu());
    std::set<int> ids;
    // Ids must stay unique, including those given to entries beyond the fixed blocks.
    for (const auto& entry : entries)
        EXPECT_TRUE (ids.insert (entry.first).second) << "duplicate id " << entry.first;

    const auto idOf = [&] (size_t index) { return entries[index].first; };
    // All Presets: index 10000 is entry 10000; Big's position 1000 is entry 10001 + 1000.
    EXPECT_EQ (idOf (9999), 10000);
    selector.applyPresetMenuResult (idOf (10000));
    EXPECT_EQ (selector.getSelectedIndex(), 10000);
    EXPECT_EQ (selector.getSelectedText(), "P10000");
    EXPECT_EQ (selector.getChoiceGroup(), 0);

    // Big's positions 0 to 999 take 10001 to 11000; position 1000 overflows, yet still maps to
    // Big's 1001st preset after sorting, in group 10, the first category.
    EXPECT_EQ (idOf (10001 + 999), 10001 + 999);
    selector.applyPresetMenuResult (idOf (10001 + 1000));
    EXPECT_EQ (selector.getSelectedText(), selector.getCategories()[0]->presets[1000]);
    EXPECT_EQ (selector.getChoiceGroup(), 10);
    EXPECT_EQ (selector.getChoicePosition(), 1000);
    EXPECT_EQ (idOf (10001 + 1001), 11001); // Next keeps its own range
}

TEST_F (Selector, CategoryEntriesStandForTheirOwnFiles)
{
    // One name in two categories, beside them, in folders below a category and in folders whose
    // names differ only in case (merged into one category, as ever).
    const juce::StringArray listed ({"Deep", "Bass/Deep", "Keys/Deep", "keys/Deep",
                                     "Keys/Soft/Deep", "Keys/soft/Deep", "Keys/Pad"});
    for (int round = 0; round < 2; ++round) // the list offers them again on every rebuild
        for (const auto& item : listed)
            if (item.containsChar ('/'))
            {
                // The category is the first folder, so "Keys/Soft/Deep" joins Keys; the last
                // argument is the listed item the entry stands for.
                const auto folder = item.upToFirstOccurrenceOf ("/", false, false);
                selector.addPresetToCategory (folder, "/p/" + folder + "/",
                                              PresetItemText::afterLastSlash (item), item);
            }
    for (const auto& item : listed)
        selector.addItem (item);

    const auto entries = flatten (selector.buildPresetMenu());
    // Skips the seven All Presets entries and the trailing link, leaving only category entries.
    const std::vector<std::pair<int, juce::String>> categoryEntries (entries.begin() + 7,
                                                                     entries.end() - 1);
    // Keys and keys merge into one category, and the second round added no duplicates; the
    // clashing Deep files show more of their paths, while the lone Pad shows just its name.
    const std::vector<std::pair<int, juce::String>> expected{
        {10001, "Deep"},      {11001, "Keys/Deep"}, {11002, "keys/Deep"},
        {11003, "Soft/Deep"}, {11004, "soft/Deep"}, {11005, "Pad"}};
    EXPECT_EQ (categoryEntries, expected);

    const juce::StringArray chosen (
        {"Bass/Deep", "Keys/Deep", "keys/Deep", "Keys/Soft/Deep", "Keys/soft/Deep", "Keys/Pad"});
    for (size_t i = 0; i < expected.size(); ++i)
    {
        // Each entry selects its own listed file, not the first item that happens to end in Deep.
        selector.applyPresetMenuResult (expected[i].first);
        EXPECT_EQ (selector.getSelectedText(), chosen[(int)i]) << expected[i].second;
    }
    // The arrows walk the category's own files.
    selector.applyPresetMenuResult (11001);
    for (int i = 2; i < chosen.size(); ++i)
    {
        // 5094 steps forward through Keys' entries, in entry order, one file at a time.
        selector.handleCommandMessage (5094);
        EXPECT_EQ (selector.getSelectedText(), chosen[i]);
    }
    for (int i = chosen.size() - 2; i >= 1; --i)
    {
        // 5093 walks back through the same entries, stopping at the category's first.
        selector.handleCommandMessage (5093);
        EXPECT_EQ (selector.getSelectedText(), chosen[i]);
    }

    // An entry whose file is no longer listed is no choice, whatever else has its name.
    selector.clearItems();
    for (const auto& item : listed)
        if (item != "Keys/Deep")
            selector.addItem (item);
    // 11002's file "keys/Deep" is still listed and is selected; 11001's file was removed, so that
    // choice changes nothing and "keys/Deep" stays.
    selector.applyPresetMenuResult (11002);
    selector.applyPresetMenuResult (11001);
    EXPECT_EQ (selector.getSelectedText(), "keys/Deep");
}

TEST_F (Selector, PreviousAndNextWalkTheChosenGroup)
{
    addItems ({"A", "Lead/B", "Lead/C", "D"});
    selector.addPresetToCategory ("Lead", "/p/Lead/", "B");
    selector.addPresetToCategory ("Lead", "/p/Lead/", "C");
    selector.buildPresetMenu();

    selector.handleCommandMessage (5094); // from nothing to the first item
    EXPECT_EQ (selector.getSelectedIndex(), 0);
    selector.handleCommandMessage (5093); // at the start: nothing
    // Only the first step changed the choice, so 5108 was posted just once.
    EXPECT_EQ (parent.take(), std::vector<int> ({5108}));

    selector.applyPresetMenuResult (10001); // Lead/B
    EXPECT_EQ (selector.getSelectedIndex(), 1);
    selector.handleCommandMessage (5093); // first of its category: nothing
    selector.handleCommandMessage (5094);
    EXPECT_EQ (selector.getSelectedIndex(), 2);
    selector.handleCommandMessage (5094); // last of its category: nothing
    EXPECT_EQ (selector.getSelectedIndex(), 2);
    // One 5108 from the menu choice and one from the step to C; the refused steps at either end of
    // Lead post nothing.
    EXPECT_EQ (parent.take(), std::vector<int> ({5108, 5108}));

    selector.setAudioRunning (false);
    selector.handleCommandMessage (5093);
    selector.handleCommandMessage (5097);
    // With audio stopped, the step and 5097 are each answered with 5110 rather than acting.
    EXPECT_EQ (parent.take(), std::vector<int> ({5110, 5110}));
    selector.setAudioRunning (true);
    selector.handleCommandMessage (5097);
    selector.handleCommandMessage (5100);
    // With audio running, 5097 posts 5109 and 5100 is passed on as 5100.
    EXPECT_EQ (parent.take(), std::vector<int> ({5109, 5100}));
}

TEST_F (Selector, ChosenCategoryFollowsItsRecordThroughTheSort)
{
    addItems ({"Lead/B", "Lead/C"});
    selector.addPresetToCategory ("Lead", "/p/Lead/", "B");
    selector.addPresetToCategory ("Lead", "/p/Lead/", "C");
    // Building the menu sorts the categories; with Lead alone it is group 10.
    selector.buildPresetMenu();
    selector.applyPresetMenuResult (10001); // Lead/B
    EXPECT_EQ (selector.getCategoryCaption(), "Lead");

    // A pack adds a category that sorts first: the next menu puts it in front of "Lead".
    addItems ({"Ambient/X", "Ambient/Y"});
    selector.addPresetToCategory ("Ambient", "/p/Ambient/", "X");
    selector.addPresetToCategory ("Ambient", "/p/Ambient/", "Y");
    selector.buildPresetMenu();
    ASSERT_EQ (selector.getCategories()[0]->name, "Ambient");
    // Ambient now sorts first, so the chosen category's group moves from 10 to 11 with Lead's
    // record instead of pointing at Ambient.
    EXPECT_EQ (selector.getChoiceGroup(), 11);

    // Next still walks "Lead".
    parent.take();
    // Next from B moves to C inside Lead, not into Ambient.
    selector.handleCommandMessage (5094);
    EXPECT_EQ (selector.getSelectedText(), "Lead/C");
    EXPECT_EQ (parent.take(), std::vector<int> ({5108}));
}

TEST_F (Selector, SingleItemRepostsItsChoice)
{
    addItems ({"Only"});
    selector.setSelectedIndex (0);
    // With one item, both steps post 5108 though the index cannot move, unlike the end-of-group
    // steps above, which post nothing.
    selector.handleCommandMessage (5093);
    selector.handleCommandMessage (5094);
    EXPECT_EQ (parent.take(), std::vector<int> ({5108, 5108}));
}

TEST_F (Selector, ToggleAndButtonModes)
{
    ZELM_SG_SELECTOR toggle (4, 1);
    ZELM_SG_SELECTOR button (5186, 2);
    parent.addAndMakeVisible (toggle);
    parent.addAndMakeVisible (button);
    toggle.addItem ("MIDI Thru");
    toggle.setHighlightIndex (4);
    toggle.handleMouseDown();
    EXPECT_TRUE (toggle.getOn());
    toggle.setHovered (true);
    toggle.setHovered (false);
    button.handleMouseDown();
    EXPECT_TRUE (button.getOn());
    // Each press turns its selector on, and the posts of the toggle's press, its hover changes and
    // the button's press reach the shared parent in call order.
    EXPECT_EQ (parent.take(), std::vector<int> ({4, 5116, 5111, 5186}));
}

TEST_F (Selector, ListModeMenuAndSteps)
{
    ZELM_SG_SELECTOR list (0, 0);
    parent.addAndMakeVisible (list);
    list.addItem ("FLW");
    list.addItem ("LFO");
    list.handleMouseDown();
    ASSERT_EQ (dialogs.requests.size(), 1u);
    // List mode's menu holds just its own items, two here; choosing item 2 selects index 1.
    EXPECT_EQ (dialogs.requests[0].menuItemCount, 2);
    dialogs.chooseMenuItem (2);
    EXPECT_EQ (list.getSelectedIndex(), 1);
    list.handleCommandMessage (5094); // at the end: no wrap
    list.handleCommandMessage (5093);
    EXPECT_EQ (list.getSelectedIndex(), 0);
    // The list posts its id 0 for the menu choice and the step back; the forward step at the end
    // posts nothing.
    EXPECT_EQ (parent.take(), std::vector<int> ({0, 0}));
}
} // namespace
} // namespace selector_test
