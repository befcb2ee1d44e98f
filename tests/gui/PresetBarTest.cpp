#include "GuiTestSupport.h"
#include "base/DataFolders.h"
#include "gui/DialogLayer.h"
#include "gui/FileIdentity.h"
#include "gui/MillisecondClock.h"
#include "gui/PresetItemText.h"
#include "gui/editor/ZELM_GUI_PRESET.h"
#include "support/SpecialFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace preset_bar_test
{
namespace
{
const juce::String header ("QORV Quellar_PRESET");

/** Ends the test program when it is still alive `seconds` after this was made and this has not
    been destroyed yet: work that never ends then fails instead of hanging. */
class Deadline
{
public:
    explicit Deadline (int seconds)
        : watcher (
              [this, seconds]
              {
                  std::unique_lock<std::mutex> lock (mutex);
                  if (! ended.wait_for (lock, std::chrono::seconds (seconds),
                                        [this] { return done; }))
                  {
                      std::fprintf (stderr, "still running after %d s\n", seconds);
                      std::abort();
                  }
              })
    {
    }

    ~Deadline()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            done = true;
        }
        ended.notify_one();
        watcher.join();
    }

private:
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::thread watcher;
};

class PresetBar : public testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    RecordingDialogLayer dialogs;
    DialogLayer::ScopedOverride useDialogs{dialogs};
    CommandRecorder parent;
    ZELM_GUI_PRESET bar;
    juce::File presets = getPresetsFolder();

    PresetBar()
    {
        parent.addAndMakeVisible (bar);
        bar.setBounds (0, 0, 1514, 52);
        bar.setRackName ("QORV Quellar");
    }

    void preset (const juce::String& relative, const juce::String& trailer = {},
                 const juce::String& head = header)
    {
        const auto file = presets.getChildFile (relative + ".txt");
        writeTestPreset (file, head,
                         trailer.isNotEmpty() ? trailer : file.getFileNameWithoutExtension());
    }

    juce::StringArray items() { return bar.getSelector().getItems(); }

    /** The names of the bar's categories, sorted. */
    juce::StringArray categoryNames()
    {
        juce::StringArray names;
        for (const auto& category : bar.getSelector().getCategories())
            names.add (category->name);
        names.sort (false);
        return names;
    }

    /** The records the bar posted since the last call, with their texts. */
    std::vector<std::pair<int32_t, juce::String>> takePosted() { return takePosted (bar); }

    std::vector<std::pair<int32_t, juce::String>> takePosted (ZELM_GUI_PRESET& from)
    {
        std::vector<std::pair<int32_t, juce::String>> posted;
        CommandList records;
        from.collectCommands (records);
        for (const auto& record : records)
        {
            EXPECT_EQ (record->sender, 1);
            posted.emplace_back (record->code, record->payload ? record->payload.toString()
                                                               : juce::String (record->intValue));
        }
        return posted;
    }

    void choose (int index)
    {
        bar.getSelector().applyPresetMenuResult (index + 1);
        drainMessages();
    }
};

TEST_F (PresetBar, ListsThisRacksPresetsInKeyOrderWithInitFirst)
{
    for (const char* name : {"Pad", "Pad 2", "pad 1", "Bass"})
        preset (name);
    preset ("Keys/init");
    preset ("Other", {}, "Other rack_PRESET");
    preset ("Fav", "Fav(A01)");
    presets.getChildFile ("notes.txt").replaceWithText ("not a preset");
    // Hidden files and folders (a temporary file left behind, say) are no presets.
    preset (".Pad_temp1");
    preset (".cache/Lost");

    bar.rebuildPresetList();
    EXPECT_EQ (items(),
               juce::StringArray ({"Keys/init", "Bass", "Fav(A01)", "Pad", "pad 1", "Pad 2"}));
    ASSERT_EQ (bar.getSelector().getCategories().size(), 1u);
    EXPECT_EQ (bar.getSelector().getCategories()[0]->name, "Keys");
}

/** A layout of folders, links and presets below the Presets folder (see
    `specialfiles::makeEntry`; an entry "a/b.txt" is a preset of this rack named "b"), and the
    menu's items for it in order. Where the walk meets a folder by two spellings, the order in
    which the file system lists the folder's entries picks the one shown: an item's alternatives
    are separated by "|". */
struct WalkCase
{
    const char* name;
    std::vector<juce::String> layout;
    std::vector<juce::String> items;
    juce::String select; ///< the preset to select, shown selected; none when empty
    /** The trailer of every preset, as a file manager's copy or a renamed file keeps the name it
        was saved under; empty: each preset's own name, as the plug-in writes it. */
    juce::String trailer = {};
    /** Category menus to expect, each as "name: text, text", the texts in any order. */
    std::vector<juce::String> menus = {};
};

void PrintTo (const WalkCase& c, std::ostream* os)
{
    *os << c.name;
}

/** How many of the texts differ from each other, case counting. */
int distinctCount (juce::StringArray texts)
{
    texts.removeDuplicates (false);
    return texts.size();
}

class PresetWalk : public PresetBar, public testing::WithParamInterface<WalkCase>
{
protected:
    /** Makes the case's layout. */
    void makeLayout()
    {
        for (const auto& entry : GetParam().layout)
        {
            if (entry.endsWith (".txt") && ! entry.contains (" -> "))
            {
                const auto file = specialfiles::entryPath (presets, home.path(), entry);
                writeTestPreset (file, header,
                                 GetParam().trailer.isNotEmpty() ? GetParam().trailer
                                                                 : file.getFileNameWithoutExtension());
            }
            else
            {
                ASSERT_TRUE (specialfiles::makeEntry (presets, home.path(), entry)) << entry;
            }
        }
    }
};

TEST_P (PresetWalk, ListsEachPresetOnceAndLoadsItWhereItLies)
{
    if (const auto* why = specialfiles::whyNone())
        GTEST_SKIP() << why;
#if ! defined(_WIN32)
    ASSERT_NO_FATAL_FAILURE (makeLayout());

    {
        const Deadline limit (60);
        bar.rebuildPresetList (GetParam().select);
    }
    const auto listed = items();
    ASSERT_EQ (listed.size(), (int)GetParam().items.size()) << listed.joinIntoString (", ");
    EXPECT_EQ (distinctCount (listed), listed.size()) << listed.joinIntoString (", ");
    juce::StringArray categories;
    for (int i = 0; i < listed.size(); ++i)
    {
        EXPECT_TRUE (juce::StringArray::fromTokens (GetParam().items[(size_t)i], "|", "")
                         .contains (listed[i]))
            << listed.joinIntoString (", ");
        if (listed[i].containsChar ('/'))
            categories.addIfNotAlreadyThere (listed[i].upToFirstOccurrenceOf ("/", false, false));
    }
    if (GetParam().select.isNotEmpty())
        EXPECT_EQ (bar.getSelector().getSelectedText(), GetParam().select);
    // A category for each first folder that the items show.
    categories.sort (false);
    EXPECT_EQ (categoryNames(), categories);

    // Choosing an item loads the file it names, by the spelling shown.
    const auto fileOf = [&] (const juce::String& item)
    { return presets.getFullPathName() + "/" + item + ".txt"; };
    const auto expectLoadPosted = [&] (const std::vector<std::pair<int32_t, juce::String>>& posted,
                                       const juce::String& item, const char* how)
    {
        ASSERT_FALSE (posted.empty()) << item << " " << how;
        EXPECT_EQ (posted[0].first, 1010) << how;
        EXPECT_EQ (posted[0].second, fileOf (item)) << how;
        EXPECT_TRUE (juce::File (posted[0].second).existsAsFile()) << posted[0].second;
        ASSERT_GE (posted.size(), 2u) << how;
        EXPECT_EQ (posted[1], std::make_pair (1014, item)) << how;
        EXPECT_EQ (bar.getSelector().getShownText(), PresetItemText::afterLastSlash (item)) << how;
    };
    const auto expectLoaded = [&] (const juce::String& item, const char* how)
    { expectLoadPosted (takePosted(), item, how); };
    for (int i = 0; i < listed.size(); ++i)
    {
        choose (i);
        expectLoaded (listed[i], "by the menu");
    }

    // The arrows step through the same files, down and back up.
    choose (0);
    takePosted();
    for (int i = 1; i < listed.size(); ++i)
    {
        bar.getSelector().getNextArrow().press();
        drainMessages();
        expectLoaded (listed[i], "by the next arrow");
    }
    for (int i = listed.size() - 2; i >= 0; --i)
    {
        bar.getSelector().getPreviousArrow().press();
        drainMessages();
        expectLoaded (listed[i], "by the previous arrow");
    }

    // "All Presets" shows each item by its name alone, or where other items have that name too
    // (case aside), by its path. Building the menu sorts the categories as it shows them.
    const auto menu = bar.getSelector().buildPresetMenu();
    juce::StringArray menuTexts, names;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (juce::isPositiveAndNotGreaterThan (it.getItem().itemID, listed.size()) &&
            it.getItem().itemID > 0)
            menuTexts.add (it.getItem().text);
    for (const auto& item : listed)
    {
        const auto name = PresetItemText::afterLastSlash (item);
        const auto sharing = std::count_if (
            listed.begin(), listed.end(),
            [&] (const juce::String& other)
            { return PresetItemText::afterLastSlash (other).equalsIgnoreCase (name); });
        names.add (sharing > 1 ? item : name);
    }
    EXPECT_EQ (menuTexts, names);

    // A category's menu lists its presets by name, or where names repeat in it, by their paths
    // below it; each entry loads a file of that category, and every file there has its entry.
    const auto& records = bar.getSelector().getCategories();
    std::vector<juce::StringArray> loadedByEntry (records.size());
    juce::StringArray reached, shownMenus;
    for (size_t k = 0; k < records.size(); ++k)
    {
        juce::StringArray texts;
        for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
            if (it.getItem().itemID >= 10001 + 1000 * (int)k &&
                it.getItem().itemID < 11001 + 1000 * (int)k)
                texts.add (it.getItem().text);
        ASSERT_EQ (texts.size(), (int)records[k]->presets.size()) << records[k]->name;
        for (size_t p = 0; p < records[k]->presets.size(); ++p)
        {
            bar.getSelector().applyPresetMenuResult (10001 + 1000 * (int)k + (int)p);
            drainMessages();
            const auto posted = takePosted();
            ASSERT_FALSE (posted.empty()) << records[k]->name << "/" << records[k]->presets[p];
            const auto item =
                posted[0]
                    .second.fromFirstOccurrenceOf (presets.getFullPathName() + "/", false, false)
                    .dropLastCharacters (4);
            EXPECT_TRUE (listed.contains (item)) << item;
            EXPECT_TRUE (item.startsWith (records[k]->name + "/")) << item;
            EXPECT_EQ (PresetItemText::afterLastSlash (item), records[k]->presets[p]);
            EXPECT_TRUE (("/" + item).endsWith ("/" + texts[(int)p]))
                << item << " shown as " << texts[(int)p];
            expectLoadPosted (posted, item, "by its category");
            loadedByEntry[k].add (item);
            reached.add (item);
        }
        EXPECT_EQ (distinctCount (texts), texts.size())
            << records[k]->name << ": " << texts.joinIntoString (", ");
        texts.sort (false);
        shownMenus.add (records[k]->name + ": " + texts.joinIntoString (", "));
    }
    for (const auto& item : listed)
        if (item.containsChar ('/'))
            EXPECT_EQ (std::count (reached.begin(), reached.end(), item), 1)
                << item << " is reached by the category entries " << reached.joinIntoString (", ");
    for (const auto& expected : GetParam().menus)
        EXPECT_TRUE (shownMenus.contains (expected)) << shownMenus.joinIntoString ("; ");

    // Within a category the arrows step through its own files, in the menu's order.
    for (size_t k = 0; k < records.size(); ++k)
    {
        bar.getSelector().applyPresetMenuResult (10001 + 1000 * (int)k);
        drainMessages();
        takePosted();
        for (int p = 1; p < loadedByEntry[k].size(); ++p)
        {
            bar.getSelector().getNextArrow().press();
            drainMessages();
            expectLoaded (loadedByEntry[k][p], "by the next arrow in its category");
        }
        for (int p = loadedByEntry[k].size() - 2; p >= 0; --p)
        {
            bar.getSelector().getPreviousArrow().press();
            drainMessages();
            expectLoaded (loadedByEntry[k][p], "by the previous arrow in its category");
        }
    }

    // The favourite star rewrites the trailer of the chosen preset's file and of no other, the
    // tag after whatever name the trailer holds.
    const auto clickStar = [&]
    {
        bar.handleMouseMove (bar.getStarArea().getCentre());
        bar.handleMouseDown (bar.getStarArea().getCentre());
    };
    juce::StringArray unmarked;
    for (const auto& item : listed)
        unmarked.add (juce::File (fileOf (item)).loadFileAsString());
    for (int i = 0; i < listed.size(); ++i)
    {
        juce::StringArray before;
        for (const auto& item : listed)
            before.add (juce::File (fileOf (item)).loadFileAsString());
        choose (i);
        takePosted();
        ASSERT_FALSE (bar.isFavourite()) << listed[i];
        clickStar();
        EXPECT_TRUE (bar.isFavourite()) << listed[i];
        for (int j = 0; j < listed.size(); ++j)
        {
            const auto after = juce::File (fileOf (listed[j])).loadFileAsString();
            if (j != i)
                EXPECT_EQ (after, before[j]) << listed[i] << " changed " << listed[j];
            else
                EXPECT_EQ (after, before[j] + "(A01)") << listed[i];
        }
    }
    // Read afresh, each preset whose trailer took the mark is a favourite; its star clears it.
    bar.rebuildPresetList();
    ASSERT_EQ (items().size(), listed.size());
    for (int i = 0; i < listed.size(); ++i)
    {
        const int index = items().indexOf (listed[i] + "(A01)");
        ASSERT_GE (index, 0) << listed[i] << " in " << items().joinIntoString (", ");
        choose (index);
        EXPECT_TRUE (bar.isFavourite()) << listed[i];
        clickStar();
        EXPECT_FALSE (bar.isFavourite()) << listed[i];
        EXPECT_EQ (juce::File (fileOf (listed[i])).loadFileAsString(), unmarked[i] + "(A00)");
    }
#endif
}

#if defined(_WIN32)
/** The system's queries of a folder's identity, but the first `refusedForms`, which are refused
    as a network share can refuse them. Counts the forms it gives. */
class RefusingQueries : public FileIdentity::WindowsQueries
{
public:
    explicit RefusingQueries (int refusedForms) : refused (refusedForms) {}

    bool normalisedName (void* handle, juce::String& name) const override
    {
        return give (0, [&] { return system.normalisedName (handle, name); });
    }

    bool openedName (void* handle, juce::String& name) const override
    {
        return give (1, [&] { return system.openedName (handle, name); });
    }

    bool volumeAndIndex (void* handle, juce::uint32& volume, juce::uint64& index) const override
    {
        return give (2, [&] { return system.volumeAndIndex (handle, volume, index); });
    }

    mutable int given[3] = {};

private:
    template <typename Ask> bool give (int form, Ask ask) const
    {
        if (form < refused || ! ask())
            return false;
        ++given[form];
        return true;
    }

    const FileIdentity::WindowsQueries& system = FileIdentity::WindowsQueries::current();
    int refused;
};

// A folder is known by the first form of identity the system gives: whichever forms it refuses,
// all of them included, the walk lists the same.
TEST_P (PresetWalk, ListsTheSameWhicheverFormsOfAFoldersIdentityTheSystemRefuses)
{
    const auto& layout = GetParam().layout;
    if (std::any_of (layout.begin(), layout.end(),
                     [] (const juce::String& entry) { return entry.contains (" -> "); }))
        GTEST_SKIP() << "the tests make links on POSIX systems only";
    ASSERT_NO_FATAL_FAILURE (makeLayout());
    juce::StringArray expected;
    juce::StringArray categories;
    for (const auto& item : GetParam().items)
    {
        expected.add (item);
        if (item.containsChar ('/'))
            categories.addIfNotAlreadyThere (item.upToFirstOccurrenceOf ("/", false, false));
    }
    categories.sort (false);

    for (int refused = 0; refused <= 3; ++refused)
    {
        SCOPED_TRACE (testing::Message() << refused << " forms refused");
        const RefusingQueries queries (refused);
        const FileIdentity::WindowsQueries::ScopedOverride useQueries (queries);
        bar.rebuildPresetList (GetParam().select);
        EXPECT_EQ (items().joinIntoString (", "), expected.joinIntoString (", "));
        if (GetParam().select.isNotEmpty())
            EXPECT_EQ (bar.getSelector().getSelectedText(), GetParam().select);
        EXPECT_EQ (categoryNames().joinIntoString (", "), categories.joinIntoString (", "));
        // The form after those refused is the system's own answer here, not a fake one.
        if (refused < 3)
            EXPECT_GT (queries.given[refused], 0);
    }
}
#endif

INSTANTIATE_TEST_SUITE_P (
    Links, PresetWalk,
    testing::Values (
        // A shared folder linked in, and a preset file linked in from elsewhere. Links back into
        // the tree: two to the Presets folder itself, one from the shared folder by its absolute
        // path, one relative from a category.
        WalkCase{"Back",
                 {"Keys/Pad.txt", "{home}/Shared/Lead.txt", "{home}/Elsewhere/Solo.txt",
                  "Shared -> {home}/Shared", "Solo.txt -> {home}/Elsewhere/Solo.txt", "a -> .",
                  "b -> .", "{home}/Shared/back -> {presets}", "Keys/up -> .."},
                 {"Shared/Lead", "Keys/Pad", "Solo"},
                 "Solo"},
        // ".." after a link goes up from where the link leads, not from where it lies: these
        // lead back to the Presets folder.
        WalkCase{"DotDotAfterALink",
                 {"e/f/Deep.txt", "Top.txt", "d -> e/f", "l1 -> d/../.."},
                 {"e/f/Deep|d/Deep", "Top"}},
        WalkCase{"TwoDotDotAfterALink",
                 {"e/f/Deep.txt", "Top.txt", "d -> e/f", "l1 -> d/../..", "l2 -> d/../.."},
                 {"e/f/Deep|d/Deep", "Top"}},
        // A name that starts with "~" is a name like any other, in a link's target too.
        WalkCase{"UpThroughATildeName", {"x/a.txt", "x/~y/", "x/lnk -> ~y/.."}, {"x/a"}},
        WalkCase{"FolderNamedTilde",
                 {"~/Inner.txt", "~/up -> ..", "t1 -> ~", "Top.txt"},
                 {"~/Inner|t1/Inner", "Top"}},
        WalkCase{"TwoLinksToAFolderNamedTilde",
                 {"~/Inner.txt", "~/up -> ..", "t1 -> ~", "t2 -> ~", "Top.txt"},
                 {"~/Inner|t1/Inner|t2/Inner", "Top"}},
        WalkCase{"SameTildeTextInTwoFolders",
                 {"A/~d/Ad.txt", "A/l -> ~d", "B/~d/Bd.txt", "B/l -> ~d"},
                 {"A/~d/Ad|A/l/Ad", "B/~d/Bd|B/l/Bd"}},
        // No link: a first folder or preset whose name starts with "~" is loaded where it lies.
        WalkCase{"TildeNamesFirst", {"~/Inner.txt", "~Top.txt"}, {"~/Inner", "~Top"}},
        // Copies of a preset saved as "Pad", named as file managers name copies, in a folder
        // whose name holds parentheses too: no text after a "(" of a name is a tag.
        WalkCase{"CopiesWithParentheses",
                 {"plain.txt", "cat/p.txt", "x (2).txt", "Drums (live).txt", "Live (2019)/x.txt"},
                 {"Drums (live)", "cat/p", "plain", "x (2)", "Live (2019)/x"},
                 "x (2)",
                 "Pad"},
        // The same names saved by the plug-in: each trailer repeats its name.
        WalkCase{"SavedWithParentheses",
                 {"x (2).txt", "Drums (live).txt", "Live (2019)/x.txt"},
                 {"Drums (live)", "x (2)", "Live (2019)/x"},
                 "Drums (live)"},
        // Presets renamed in a file manager: each trailer keeps the name it was saved under.
        WalkCase{"Renamed",
                 {"Lead.txt", "Keys/Bass.txt", "Keys/Soft/Air (2).txt"},
                 {"Keys/Soft/Air (2)", "Keys/Bass", "Lead"},
                 "Lead",
                 "Warm Pad"},
        // Names like a tag: the mark goes after the name, and reads back as the mark.
        WalkCase{"NamedLikeTags",
                 {"(A01).txt", "Keys/(B10).txt", "(A00).txt"},
                 {"(A00)", "(A01)", "Keys/(B10)"},
                 "(A01)"},
        // No link: categories, a folder in one, and a preset beside them.
        WalkCase{"Folders",
                 {"Keys/Pad.txt", "Keys/Soft/Deep.txt", "Bass/Low.txt", "Top.txt"},
                 {"Keys/Soft/Deep", "Bass/Low", "Keys/Pad", "Top"}}),
    [] (const testing::TestParamInfo<WalkCase>& info) { return std::string (info.param.name); });

#if ! defined(_WIN32)
// Not on Windows: there "\" separates folders, so the rows with backslashes list other presets;
// and the walk there compares the listing whole, while presets of one name are listed in the
// order the file system gives them.
INSTANTIATE_TEST_SUITE_P (
    Names, PresetWalk,
    testing::Values (
        // A backslash is a character of a name here, in a folder's name or a preset's.
        WalkCase{"Backslashes", {"a\\b/in.txt", "x\\y.txt"}, {"a\\b/in", "x\\y"}, "x\\y"},
        WalkCase{"CopiesWithBackslashes",
                 {"a\\b/in.txt", "x\\y.txt"},
                 {"a\\b/in", "x\\y"},
                 "x\\y",
                 "Pad"},
        // One name in two categories and beside them: each category's entry loads its own.
        WalkCase{"EqualNamesInTwoFolders",
                 {"Bass/Deep.txt", "Keys/Deep.txt", "Keys/Pad.txt", "Deep.txt"},
                 {"Bass/Deep|Keys/Deep|Deep", "Bass/Deep|Keys/Deep|Deep",
                  "Bass/Deep|Keys/Deep|Deep", "Keys/Pad"},
                 {},
                 {},
                 {"Bass: Deep", "Keys: Deep, Pad"}},
        // One name in a category and in folders below it: an entry each, the deeper ones shown
        // with their paths below the category.
        WalkCase{"EqualNamesInAFolderAndItsSubfolders",
                 {"Keys/Deep.txt", "Keys/Soft/Deep.txt", "Keys/Hard/Deep.txt", "Keys/Pad.txt"},
                 {"Keys/Deep|Keys/Soft/Deep|Keys/Hard/Deep",
                  "Keys/Deep|Keys/Soft/Deep|Keys/Hard/Deep",
                  "Keys/Deep|Keys/Soft/Deep|Keys/Hard/Deep", "Keys/Pad"},
                 {},
                 {},
                 {"Keys: Deep, Hard/Deep, Pad, Soft/Deep"}},
        // Copies of one preset in a category and below it, and in another: each is marked in
        // its own file.
        WalkCase{"CopiesWithEqualNames",
                 {"Keys/Pad (2).txt", "Keys/Soft/Pad (2).txt", "Bass/Pad (2).txt"},
                 {"Keys/Pad (2)|Keys/Soft/Pad (2)|Bass/Pad (2)",
                  "Keys/Pad (2)|Keys/Soft/Pad (2)|Bass/Pad (2)",
                  "Keys/Pad (2)|Keys/Soft/Pad (2)|Bass/Pad (2)"},
                 {},
                 "Pad",
                 {"Bass: Pad (2)", "Keys: Pad (2), Soft/Pad (2)"}}),
    [] (const testing::TestParamInfo<WalkCase>& info) { return std::string (info.param.name); });
#endif

TEST_F (PresetBar, SelectsTheNamedPresetWhateverItsFolder)
{
    preset ("Deep");
    preset ("Bass/Deep");
    preset ("Bass/Low");
    bar.rebuildPresetList ("Bass_PRESET/Deep");
    // "Deep" and "Bass/Deep" sort as equals, in either order: the last of them is selected.
    const auto list = items();
    const int lastDeep = juce::jmax (list.indexOf ("Deep"), list.indexOf ("Bass/Deep"));
    EXPECT_EQ (bar.getSelector().getSelectedIndex(), lastDeep);
    bar.rebuildPresetList ("Low");
    EXPECT_EQ (bar.getSelector().getSelectedText(), "Bass/Low");
    bar.rebuildPresetList();
    EXPECT_EQ (bar.getSelector().getSelectedText(), "Bass/Low");

    // A preset two folders deep is loaded under its whole relative name; that name, given back
    // when the editor reopens, selects it again.
    preset ("Lead/Deeper/Pad", "Pad(C11)");
    bar.rebuildPresetList ("Lead/Deeper/Pad");
    EXPECT_EQ (bar.getSelector().getSelectedText(), "Lead/Deeper/Pad");
}

#if ! defined(_WIN32)
// Presets named in Latin-1 bytes (outside Windows a file name is bytes), whose names read alike
// once made sound, as a restored name is: a name in one file's very bytes selects that file, a
// sound name the one file it reads as. Where it reads as files of different names, by path or by
// what follows its last "/", it selects none and shows unlisted; files of one name in different
// folders are told apart by folder alone, as with any name.
TEST_F (PresetBar, ANameSelectsTheFileOfItsBytesAndNoneOfSeveralItReadsAs)
{
    const auto fromBytes = [] (const std::string& bytes)
    { return juce::String (juce::CharPointer_UTF8 (bytes.c_str())); };
    const auto grosse = std::string ("Gr\xf6\xdf") + "e";
    const auto grusse = std::string ("Gr\xfc\xdf") + "e";
    for (const auto& path : {grosse, grusse, "Cat/" + grosse, std::string ("Keys/Voil\xe0"),
                             std::string ("Pads/Voil\xe0")})
        preset (fromBytes (path));
    bar.rebuildPresetList();
    const auto shownAlike = juce::String::fromUTF8 ("Gr\xef\xbf\xbd\xef\xbf\xbd") + "e";
    const auto list = items();
    const auto lastVoila = list[juce::jmax (list.indexOf (fromBytes ("Keys/Voil\xe0")),
                                            list.indexOf (fromBytes ("Pads/Voil\xe0")))];

    const struct
    {
        const char* what;
        juce::String name;
        juce::String selected; // empty: none
    } cases[] = {
        {"the first file's bytes", fromBytes (grosse), fromBytes (grosse)},
        {"the second file's bytes", fromBytes (grusse), fromBytes (grusse)},
        {"a sound path that reads as two files", shownAlike, {}},
        {"a sound path that reads as one file", "Cat/" + shownAlike, fromBytes ("Cat/" + grosse)},
        {"a name from elsewhere that reads as files of two names", "Old/" + shownAlike, {}},
        {"a name from elsewhere that reads as one name in two folders",
         juce::String::fromUTF8 ("Old/Voil\xef\xbf\xbd"), lastVoila},
    };
    for (const auto& c : cases)
    {
        bar.getSelector().setSelectedIndex (0);
        EXPECT_EQ (bar.rebuildPresetList (c.name), c.selected.isNotEmpty()) << c.what;
        EXPECT_EQ (bar.getSelector().getSelectedText(), c.selected) << c.what;
        if (c.selected.isEmpty())
        {
            EXPECT_EQ (bar.getSelector().getSelectedIndex(), -1) << c.what;
            EXPECT_EQ (bar.getSelector().getShownText(), shownAlike) << c.what;
        }
    }
}
#endif

TEST_F (PresetBar, LoadPostsPathNameAndEditedMark)
{
    preset ("Bass");
    preset ("Lead/Deeper/Pad", "Pad(C11)");
    bar.rebuildPresetList();
    bar.getSelector().setInitShown (true);

    choose (0);
    const auto posted = takePosted();
    ASSERT_EQ (posted.size(), 3u);
    EXPECT_EQ (posted[0],
               std::make_pair (1010, presets.getChildFile ("Bass.txt").getFullPathName()));
    EXPECT_EQ (posted[1], std::make_pair (1014, juce::String ("Bass")));
    EXPECT_EQ (posted[2], std::make_pair (1018, juce::String ("0")));
    EXPECT_FALSE (bar.getSelector().isInitShown());
    EXPECT_FALSE (bar.isFavourite());

    // Two folders deep: loaded where it lies, listed under its first folder.
    choose (1);
    const auto deep = takePosted();
    ASSERT_EQ (deep.size(), 3u);
    EXPECT_EQ (deep[0].second, presets.getChildFile ("Lead/Deeper/Pad.txt").getFullPathName());
    EXPECT_TRUE (juce::File (deep[0].second).existsAsFile());
    EXPECT_TRUE (bar.isFavourite());
    EXPECT_EQ (bar.getSelector().getCategories()[0]->name, "Lead");
}

TEST_F (PresetBar, WithoutAudioAChoicePostsNotPlayingAndNoLoad)
{
    preset ("Bass");
    bar.rebuildPresetList();
    bar.setAudioRunning (false);
    choose (0);
    EXPECT_EQ (parent.take(), std::vector<int> ({5110}));
    EXPECT_TRUE (takePosted().empty());
    bar.getSelector().handleMouseDown();
    EXPECT_EQ (parent.take(), std::vector<int> ({5110}));
    EXPECT_TRUE (dialogs.requests.empty());
}

TEST_F (PresetBar, SavePostsWithoutAskingForANewName)
{
    bar.getSelector().commitEnteredName ("New/One");
    drainMessages();
    const auto posted = takePosted();
    ASSERT_EQ (posted.size(), 3u);
    EXPECT_EQ (posted[0],
               std::make_pair (1011, presets.getChildFile ("NewOne.txt").getFullPathName()));
    EXPECT_EQ (posted[1], std::make_pair (1014, juce::String ("NewOne")));
    EXPECT_EQ (posted[2], std::make_pair (1018, juce::String ("0")));
    EXPECT_TRUE (dialogs.requests.empty());

    // A name that starts with "~" is a name in the Presets folder, not a home folder nor a path
    // from the host's working folder.
    for (const juce::String name : {"~Pad", "~", "~/Pad"})
    {
        bar.getSelector().commitEnteredName (name);
        drainMessages();
        const auto tilde = takePosted();
        const auto stored = name.removeCharacters ("/");
        ASSERT_EQ (tilde.size(), 3u) << name;
        EXPECT_EQ (tilde[0].second,
                   juce::File (presets.getFullPathName() + "/" + stored + ".txt").getFullPathName())
            << name;
        EXPECT_EQ (tilde[1].second, stored) << name;
    }
}

TEST_F (PresetBar, ReplacingAsksAndKeepsTheFileUntilTheProcessorWrites)
{
    preset ("Pad");
    const auto file = presets.getChildFile ("Pad.txt");
    const auto before = file.loadFileAsString();

    bar.getSelector().commitEnteredName ("Pad");
    drainMessages();
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "Replace Preset ?");
    EXPECT_EQ (dialogs.requests[0].text,
               "Pad already exists.\n\nDo you want to overwrite this preset ?");
    dialogs.answerOkCancel (false);
    EXPECT_TRUE (takePosted().empty());

    bar.getSelector().commitEnteredName ("Pad");
    drainMessages();
    dialogs.answerOkCancel (true);
    const auto posted = takePosted();
    ASSERT_EQ (posted.size(), 3u);
    EXPECT_EQ (posted[0].first, 1011);
    EXPECT_EQ (file.loadFileAsString(), before);
}

TEST_F (PresetBar, TextsThatWouldNotFitTheirPayloadAreRefused)
{
    // The rack name keeps at most 127 bytes, cut between characters: 63 two-byte characters.
    juce::String longRack;
    for (int i = 0; i < 100; ++i)
        longRack << juce::String::fromUTF8 ("\xc3\xa9");
    bar.setRackName (longRack);
    EXPECT_EQ (bar.getRackName(), longRack.substring (0, 63));
    bar.setRackName ("QORV Quellar");

    // A path of 511 bytes travels; one byte more would lose the end of ".txt".
    const int folderBytes = (int)(presets.getFullPathName() + "/").getNumBytesAsUTF8();
    const auto nameOf = [&] (int pathBytes)
    { return juce::String::repeatedString ("n", pathBytes - folderBytes - 4); };

    bar.handleCommandMessage (5181); // the new-preset button opens the name entry
    bar.getSelector().commitEnteredName (nameOf (512));
    drainMessages();
    EXPECT_TRUE (takePosted().empty());
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "Preset Name too Long");

    bar.handleCommandMessage (5181);
    bar.getSelector().commitEnteredName (nameOf (511));
    drainMessages();
    const auto saved = takePosted();
    ASSERT_EQ (saved.size(), 3u);
    EXPECT_EQ (saved[0].first, 1011);
    EXPECT_TRUE (saved[0].second.endsWith (".txt"));
    EXPECT_EQ ((int)saved[0].second.getNumBytesAsUTF8(), 511);

    // A listed preset whose path would not fit is not loaded, and the user is told.
    bar.getSelector().addItem (nameOf (512));
    choose (0);
    EXPECT_TRUE (takePosted().empty());
    ASSERT_EQ (dialogs.requests.size(), 2u);
    EXPECT_EQ (dialogs.requests[1].title, "Failed to Load...");
}

TEST_F (PresetBar, FirstFavouriteClickTagsTheTrailerOnly)
{
    preset ("Lead/Pad");
    bar.rebuildPresetList();
    choose (0);
    takePosted();
    const auto file = presets.getChildFile ("Lead/Pad.txt");
    const auto before = file.loadFileAsString();

    bar.handleMouseMove (bar.getStarArea().getCentre());
    ASSERT_TRUE (bar.isStarHovered());
    bar.handleMouseDown (bar.getStarArea().getCentre());
    EXPECT_TRUE (bar.isFavourite());
    EXPECT_EQ (items()[0], "Lead/Pad(A01)");

    const auto after = file.loadFileAsString();
    EXPECT_EQ (after, before + "(A01)");
    EXPECT_EQ (after.upToLastOccurrenceOf (":END", true, false),
               before.upToLastOccurrenceOf (":END", true, false));
    EXPECT_EQ (presets.getChildFile ("Lead").getNumberOfChildFiles (juce::File::findFiles, "*"), 1);

    bar.handleMouseDown (bar.getStarArea().getCentre());
    EXPECT_EQ (file.loadFileAsString(), before + "(A00)");
    EXPECT_TRUE (takePosted().empty());
}

TEST_F (PresetBar, FavouriteLeavesOtherFilesAlone)
{
    const auto file = presets.getChildFile ("Pad.txt");
    for (const juce::String text :
         {"Other rack_PRESET:AAAA:ENDPad", "QORV Quellar_PRESET:AAAA Pad"})
    {
        file.replaceWithText (text);
        juce::String tag;
        EXPECT_TRUE (markPresetFavourite (file, header, true, tag).failed());
        EXPECT_EQ (file.loadFileAsString(), text);
    }
    juce::String tag;
    EXPECT_TRUE (
        markPresetFavourite (presets.getChildFile ("None.txt"), header, true, tag).failed());
}

TEST_F (PresetBar, TheStarShowsWhatThePresetFileHolds)
{
    // The preset "Pad (2)" listed with its file's trailer, then the file changed or not; one
    // click on the star.
    const struct
    {
        const char* what;
        const char* trailer;
        std::function<void (const juce::File&)> change;
        bool before, after;    // the star
        const char* fileAfter; // the trailer then, or null: the file as it was (or gone)
    } cases[] = {
        {"a copy of a favourite", "Pad(A01)", [] (const juce::File&) {}, true, false, "Pad(A00)"},
        {"a renamed user preset", "Bass(C10)", [] (const juce::File&) {}, false, true, "Bass(C11)"},
        {"saved under a name with parentheses", "Pad (2)", [] (const juce::File&) {}, false, true,
         "Pad (2)(A01)"},
        {"marked since it was listed", "Pad",
         [] (const juce::File& f) { writeTestPreset (f, header, "Pad(A01)"); }, false, true,
         "Pad(A01)"},
        {"gone", "Pad", [] (const juce::File& f) { f.deleteFile(); }, false, false, nullptr},
        {"a folder now", "Pad",
         [] (const juce::File& f)
         {
             f.deleteFile();
             f.createDirectory();
         },
         false, false, nullptr},
        {"another rack's now", "Pad",
         [] (const juce::File& f) { writeTestPreset (f, "Other rack_PRESET", "Pad"); }, false,
         false, nullptr},
        // Text in parentheses at the end of a trailer that is no mark is the name's own: it
        // stays, and the mark goes after it.
        {"a tag of another length", "Pad(X1)", [] (const juce::File&) {}, false, true,
         "Pad(X1)(A01)"},
        {"a copy of one saved as \"Pad (live)\"", "Pad (live)", [] (const juce::File&) {}, false,
         true, "Pad (live)(A01)"},
        {"a copy of a favourite saved as \"Pad (live)\"", "Pad (live)(A01)",
         [] (const juce::File&) {}, true, false, "Pad (live)(A00)"},
        {"a copy of one saved as \"Take (2) (live)\"", "Take (2) (live)", [] (const juce::File&) {},
         false, true, "Take (2) (live)(A01)"},
    };
    const auto file = presets.getChildFile ("Pad (2).txt");
    for (const auto& c : cases)
    {
        file.deleteRecursively();
        preset ("Pad (2)", c.trailer);
        bar.rebuildPresetList();
        choose (0);
        ASSERT_EQ (bar.isFavourite(), c.before) << c.what;
        const auto item = items()[0];
        c.change (file);
        const auto before = file.loadFileAsString();

        bar.handleMouseMove (bar.getStarArea().getCentre());
        bar.handleMouseDown (bar.getStarArea().getCentre());
        EXPECT_EQ (bar.isFavourite(), c.after) << c.what;
        if (c.fileAfter != nullptr)
        {
            EXPECT_EQ (file.loadFileAsString(),
                       before.upToLastOccurrenceOf (":END", true, false) + c.fileAfter)
                << c.what;
            bar.rebuildPresetList();
            choose (0);
            EXPECT_EQ (bar.isFavourite(), c.after) << c.what << ", read afresh";
        }
        else
        {
            EXPECT_EQ (file.loadFileAsString(), before) << c.what;
            EXPECT_EQ (items()[0], item) << c.what;
        }
    }
}

TEST_F (PresetBar, AReopenedBarSelectsMarksAndStepsFromTheFileItLastLoaded)
{
    // One name in two categories, a favourite in one of them, with presets before and after.
    preset ("Air");
    preset ("Bass/Deep", "Deep(A01)");
    preset ("Keys/Deep");
    preset ("Low");
    bar.rebuildPresetList();
    juce::StringArray paths; // the items' paths, in list order ("Deep"s in the walk's order)
    for (const auto& item : items())
        paths.add (PresetItemText::withoutTag (item));
    ASSERT_EQ (paths.size(), 4);
    const auto lastDeep = paths.indexOf ("Bass/Deep") > paths.indexOf ("Keys/Deep")
                              ? juce::String ("Bass/Deep")
                              : juce::String ("Keys/Deep");
    const auto fileOf = [&] (const juce::String& path)
    { return presets.getChildFile (path + ".txt"); };
    juce::StringArray texts;
    for (const auto& path : paths)
        texts.add (fileOf (path).loadFileAsString());

    // The name the processor kept: a loaded preset's path, or one saved on another machine.
    const struct
    {
        const char* name;
        juce::String selected;
    } cases[] = {
        {"Bass/Deep", "Bass/Deep"},
        {"Keys/Deep", "Keys/Deep"},
        {"Strings/Deep", lastDeep}, // no such path: the last preset of that name
        {"Deep", lastDeep},
        {"Bass/Low", "Low"},
        {"Low", "Low"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reopen = [&]
        {
            auto reopened = std::make_unique<ZELM_GUI_PRESET>();
            parent.addAndMakeVisible (*reopened);
            reopened->setBounds (0, 0, 1514, 52);
            reopened->setRackName ("QORV Quellar");
            reopened->restoreState (c.name, false, false, false, 0);
            return reopened;
        };
        const int at = paths.indexOf (c.selected);
        const bool favourite = c.selected == "Bass/Deep";

        {
            const auto reopened = reopen();
            EXPECT_EQ (reopened->getSelector().getSelectedText(), c.selected);
            EXPECT_EQ (reopened->isFavourite(), favourite);

            // The star marks the file shown, and no other.
            reopened->handleMouseMove (reopened->getStarArea().getCentre());
            reopened->handleMouseDown (reopened->getStarArea().getCentre());
            EXPECT_EQ (reopened->isFavourite(), ! favourite);
            for (int i = 0; i < paths.size(); ++i)
            {
                const auto text = fileOf (paths[i]).loadFileAsString();
                if (i != at)
                    EXPECT_EQ (text, texts[i]) << paths[i];
                else
                    EXPECT_EQ (
                        text, texts[i].upToLastOccurrenceOf (":END", true, false) +
                                  (favourite ? juce::String ("Deep(A00)")
                                             : PresetItemText::afterLastSlash (paths[i]) + "(A01)"))
                        << paths[i];
                fileOf (paths[i]).replaceWithText (texts[i]);
            }
        }

        // Each arrow steps from the file shown.
        for (const int step : {-1, 1})
        {
            const auto reopened = reopen();
            auto& selector = reopened->getSelector();
            (step < 0 ? selector.getPreviousArrow() : selector.getNextArrow()).press();
            drainMessages();
            const auto posted = takePosted (*reopened);
            if (! juce::isPositiveAndBelow (at + step, paths.size()))
            {
                EXPECT_TRUE (posted.empty()) << step;
                continue;
            }
            ASSERT_GE (posted.size(), 2u) << step;
            EXPECT_EQ (posted[0],
                       std::make_pair (1010, fileOf (paths[at + step]).getFullPathName()));
            EXPECT_EQ (posted[1], std::make_pair (1014, paths[at + step]));
        }
    }
}

TEST_F (PresetBar, AllPresetsTellsRepeatedNamesApartByTheirPaths)
{
    preset ("Deep");
    preset ("Bass/Deep", "Deep(A01)");
    preset ("Keys/deep");
    preset ("Keys/Pad");
    preset ("Lead", "Lead(C10)");
    bar.rebuildPresetList();
    // Names that repeat, case aside, show their paths; the others show as they did.
    const std::map<juce::String, juce::String> shown{{"Deep", "Deep"},
                                                     {"Bass/Deep", "Bass/Deep"},
                                                     {"Keys/deep", "Keys/deep"},
                                                     {"Keys/Pad", "Pad"},
                                                     {"Lead", "Lead"}};
    const auto listed = items();
    ASSERT_EQ (listed.size(), (int)shown.size());
    const auto menu = bar.getSelector().buildPresetMenu();
    int seen = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
    {
        const int id = it.getItem().itemID;
        if (id < 1 || id > listed.size())
            continue;
        const auto path = PresetItemText::withoutTag (listed[id - 1]);
        EXPECT_EQ (it.getItem().text, shown.at (path)) << path;
        ++seen;
    }
    EXPECT_EQ (seen, listed.size());
}

TEST_F (PresetBar, FavouriteNeedsAudio)
{
    preset ("Pad");
    bar.rebuildPresetList();
    choose (0);
    bar.setAudioRunning (false);
    bar.handleMouseMove (bar.getStarArea().getCentre());
    bar.handleMouseDown (bar.getStarArea().getCentre());
    EXPECT_FALSE (bar.isFavourite());
    EXPECT_EQ (items()[0], "Pad");
}

TEST_F (PresetBar, ViewButtonCyclesAndResetsAfterALoad)
{
    const auto button = bar.getViewButtonArea().getCentre().toInt();
    for (int i = 0; i < 4; ++i)
        bar.handleMouseDown (button);
    EXPECT_EQ (parent.take(), std::vector<int> ({5099, 5100, 5098, 5099}));

    preset ("Pad");
    bar.rebuildPresetList();
    bar.handleMouseDown (button); // state 2
    choose (0);
    parent.take();
    bar.handleMouseDown (button);
    EXPECT_EQ (parent.take(), std::vector<int> ({5098}));
    EXPECT_EQ (bar.getViewCounter(), 0);
}

TEST_F (PresetBar, MeterClicksSwitchTheMeterMode)
{
    bar.getInputMeter().click();
    drainMessages();
    EXPECT_EQ (bar.getMeterMode(), 1);
    EXPECT_TRUE (bar.getInputMeter().isSelected());
    EXPECT_FALSE (bar.getOutputMeter().isVisible());
    EXPECT_EQ (bar.getInputMeter().getHeight(), 52);

    bar.getInputMeter().click();
    drainMessages();
    EXPECT_EQ (bar.getMeterMode(), 0);
    bar.getOutputMeter().click();
    drainMessages();
    EXPECT_EQ (bar.getMeterMode(), 2);
    EXPECT_FALSE (bar.getInputMeter().isVisible());
    EXPECT_TRUE (bar.getOutputMeter().isSelected());

    const auto posted = takePosted();
    ASSERT_EQ (posted.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ (posted[i].first, 1017);
    EXPECT_EQ (posted[0].second, "1");
    EXPECT_EQ (posted[1].second, "0");
    EXPECT_EQ (posted[2].second, "2");
}

TEST_F (PresetBar, HelpOffReopensSettingsWhoseToggleIsOn)
{
    bar.getSettingsToggle().click();
    drainMessages();
    bar.getHelpToggle().click();
    drainMessages();
    EXPECT_TRUE (bar.isHelpOpen());
    EXPECT_FALSE (bar.isSettingsOpen());
    bar.getHelpToggle().click();
    drainMessages();
    EXPECT_TRUE (bar.isSettingsOpen());

    const std::vector<std::pair<int32_t, juce::String>> expected{
        {1015, "0"}, {1016, "1"}, {1015, "1"}, {1016, "0"}, {1016, "1"}, {1015, "0"}};
    EXPECT_EQ (takePosted(), expected);
}

TEST_F (PresetBar, PanelsGrowLeftwardsFromTheHelpToggle)
{
    bar.getHelpToggle().click();
    drainMessages();
    for (int i = 0; i < 30; ++i)
    {
        clock.advance (10);
        bar.tick (clock.now());
    }
    EXPECT_EQ (bar.getHelpAmount(), 1.0f);
    // E = R(0.566 w) - 2 R(h) = 857 - 104 = 753, G = R(0.434 w) + E = 657 + 753.
    EXPECT_EQ (bar.getHelpPanel().getBounds(), juce::Rectangle<int> (657, 0, 753, 52));
    EXPECT_EQ (bar.getHelpPanel().getRight(), bar.getHelpToggle().getX());
    EXPECT_FALSE (bar.getInputMeter().isVisible()); // hidden under the full panel
    EXPECT_FALSE (bar.getSettingsPage().isVisible());
}

TEST_F (PresetBar, RandomiseAndNewPresetButton)
{
    bar.getSelector().getRandomArrow()->press();
    drainMessages();
    CommandList records;
    bar.collectCommands (records);
    ASSERT_EQ (records.size(), 1u);
    EXPECT_EQ (records[0]->code, CommandCode::randomise);

    bar.getNewPresetButton().click();
    drainMessages();
    EXPECT_TRUE (bar.getSelector().getNameEntry().isVisible());
}

TEST_F (PresetBar, RestoreStateRebuildsAndSetsThePanels)
{
    preset ("Bass");
    preset ("Pad");
    bar.restoreState ("Pad", true, false, true, 2);
    EXPECT_EQ (bar.getSelector().getSelectedText(), "Pad");
    EXPECT_TRUE (bar.getSelector().isInitShown());
    EXPECT_TRUE (bar.isSettingsOpen());
    EXPECT_EQ (bar.getSettingsAmount(), 1.0f);
    EXPECT_FALSE (bar.getSettingsToggle().isOn());
    EXPECT_EQ (bar.getMeterMode(), 2);
    EXPECT_TRUE (bar.getOutputMeter().isSelected());
}

TEST_F (PresetBar, PackImportShowsItsMessageAndListsThePresets)
{
    const auto source = home.path().getChildFile ("src");
    writeTestPreset (source.getChildFile ("Warm.txt"), header, "Warm");
    const auto pack = home.path().getChildFile ("QORV Quellar_PACK_Bass.zip");
    {
        juce::ZipFile::Builder builder;
        builder.addFile (source.getChildFile ("Warm.txt"), 9, "Warm.txt");
        juce::FileOutputStream out (pack);
        ASSERT_TRUE (builder.writeToStream (out, nullptr));
    }
    bar.importPresetPack (pack.getFullPathName());
    ASSERT_EQ (dialogs.requests.size(), 1u);
    EXPECT_EQ (dialogs.requests[0].title, "Bass PACK added !");
    EXPECT_EQ (items(), juce::StringArray ({"Bass/Warm"}));

    const auto notPack = home.path().getChildFile ("Bass.zip");
    pack.copyFileTo (notPack);
    bar.importPresetPack (notPack.getFullPathName());
    ASSERT_EQ (dialogs.requests.size(), 2u);
    EXPECT_EQ (dialogs.requests[1].title, "Not a Preset PACK");
}
} // namespace
} // namespace preset_bar_test
