#include "base/DataFolders.h"
#include "base/PreferenceFlags.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>

namespace data_folders_test
{
class DataFoldersTest : public testing::Test
{
protected:
    TempHome home;
    juce::File product() const { return home.appData().getChildFile ("QORV/QORV Quellar"); }
};

TEST_F (DataFoldersTest, DeepFolderCreatesTheWholeChain)
{
    const auto lfo = getLfoShapesFolder();
    EXPECT_EQ (lfo, home.appData().getChildFile ("QORV/Shapes/LFO"));
    EXPECT_TRUE (lfo.isDirectory());
    EXPECT_TRUE (getProductDataFolder().isDirectory());
    EXPECT_EQ (getPreferencesFolder(), product().getChildFile ("Preferences"));
}

TEST_F (DataFoldersTest, PresetsAndUpdatesTellWhetherTheyExisted)
{
    bool existed = true;
    EXPECT_EQ (getPresetsFolder (&existed), product().getChildFile ("Presets"));
    EXPECT_FALSE (existed);
    getPresetsFolder (&existed);
    EXPECT_TRUE (existed);

    getUpdatesFolder (&existed);
    EXPECT_FALSE (existed);
    getUpdatesFolder (&existed);
    EXPECT_TRUE (existed);
}

TEST_F (DataFoldersTest, MissingFlagFilesReadTheirDefaults)
{
    const bool expected[] = {true, true, true, false, false, true, true, false, true, true, false};
    for (int i = 0; i < PreferenceFlag::count; ++i)
        EXPECT_EQ (readPreferenceFlagFile (i), expected[i]) << "flag " << i;

    EXPECT_FALSE (readPreferenceFlagFile (-1));
    EXPECT_FALSE (readPreferenceFlagFile (11));
    EXPECT_FALSE (writePreferenceFlagFile (11, true));
}

TEST_F (DataFoldersTest, OnlyExactOnReadsOn)
{
    const auto file = getPreferencesFolder().getChildFile ("Latency.txt");
    struct Case
    {
        const char* text;
        bool on;
    };
    for (const auto& c : {Case{"ON", true}, Case{"on", false}, Case{"ON\n", false},
                          Case{"OFF", false}, Case{"", false}})
    {
        ASSERT_TRUE (file.replaceWithText (c.text));
        EXPECT_EQ (readPreferenceFlagFile (PreferenceFlag::latency), c.on) << '"' << c.text << '"';
    }

    // A folder where the file should be counts as missing.
    file.deleteFile();
    file.createDirectory();
    EXPECT_TRUE (readPreferenceFlagFile (PreferenceFlag::latency));
}

TEST_F (DataFoldersTest, WrittenFlagsHoldExactlyOnOrOff)
{
    ASSERT_TRUE (writePreferenceFlagFile (PreferenceFlag::latency, false));
    const auto file = getPreferencesFolder().getChildFile ("Latency.txt");
    EXPECT_EQ (file.loadFileAsString(), "OFF");
    EXPECT_FALSE (readPreferenceFlagFile (PreferenceFlag::latency));

    ASSERT_TRUE (writePreferenceFlagFile (PreferenceFlag::latency, true));
    EXPECT_EQ (file.getSize(), 2);
    EXPECT_TRUE (readPreferenceFlagFile (PreferenceFlag::latency));
}

TEST_F (DataFoldersTest, FlagFilesHaveTheirExactNames)
{
    const char* names[] = {"Allow_ESC_Key.txt",     "OpenGLFast.txt",   "use_MIDIINNOTE.txt",
                           "show_clicksforOBS.txt", "use_MIDITHRU.txt", "show_Animation.txt",
                           "show_Flux.txt",         "MouseWheel.txt",   "Latency.txt",
                           "Waveform.txt",          "MouseHide.txt"};
    for (int i = 0; i < PreferenceFlag::count; ++i)
    {
        ASSERT_TRUE (writePreferenceFlagFile (i, i % 2 == 0));
        const auto file = product().getChildFile ("Preferences").getChildFile (names[i]);
        EXPECT_EQ (file.loadFileAsString(), i % 2 == 0 ? "ON" : "OFF") << names[i];
    }

    // Only the eleven files, hidden ones counted: no temporary left behind.
    EXPECT_EQ (getPreferencesFolder().getNumberOfChildFiles (juce::File::findFiles, "*"),
               PreferenceFlag::count);
}

TEST_F (DataFoldersTest, FailedWriteLeavesWhatWasThere)
{
    // A non-empty folder in the file's place cannot be replaced, not even by root.
    const auto blocker = getPreferencesFolder().getChildFile ("use_MIDITHRU.txt");
    ASSERT_TRUE (blocker.createDirectory());
    ASSERT_TRUE (blocker.getChildFile ("keep").replaceWithText ("x"));

    EXPECT_FALSE (writePreferenceFlagFile (PreferenceFlag::midiThru, true));
    EXPECT_TRUE (blocker.getChildFile ("keep").existsAsFile());
    EXPECT_FALSE (readPreferenceFlagFile (PreferenceFlag::midiThru)); // reads as missing: off
    EXPECT_EQ (getPreferencesFolder().getNumberOfChildFiles (juce::File::findFiles, "*"), 0);
}

TEST_F (DataFoldersTest, RootFollowsTheVariableOnlyWhenItHoldsAnAbsolutePath)
{
    // The fixture points the root at its own folder, on every platform.
    EXPECT_EQ (getDataRoot(), home.appData());
    EXPECT_EQ (getMakerDataFolder(), home.appData().getChildFile ("QORV"));

    // Anything else leaves the user's application-data folder in place (only read here: nothing
    // is created outside the fixture's folder).
    const auto system = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    for (const char* value : {"", "relative/folder"})
    {
        const testenv::ScopedVariable other (dataRootVariable, value);
        EXPECT_EQ (getDataRoot(), system) << '"' << value << '"';
    }
}

// A root named in any bytes, ending in a separator as a variable often does, holds the folders
// under exactly its bytes: a name in an older encoding, bytes that belong to no character, and the
// 4-byte form JUCE writes for a value above U+3FFFFF, which reads as four such bytes. The string's
// cut of the separator counted these shorter than it copied them and wrote past its memory.
TEST_F (DataFoldersTest, ARootNamedInAnyBytesAndEndingInASeparatorHoldsTheFolders)
{
    std::string overlong;
    for (int i = 0; i < 16; ++i)
        overlong += "\xf0\x80\x80\x80";
    const std::string separator = juce::String (juce::File::getSeparatorString()).toStdString();
    const std::string base = home.appData().getFullPathName().toStdString() + separator;
    const std::string latin1 = "Caf\xe9 \xa9", strays = "\x80\x80\x80 x",
                      utf8 = "Gr\xc3\xb6\xc3\x9f";
    for (const auto& name : {overlong, latin1, strays, utf8})
    {
        const testenv::ScopedVariable root (dataRootVariable, base + name + separator);
        EXPECT_EQ (std::string (getDataRoot().getFullPathName().toRawUTF8()), base + name);
        const auto presets = getPresetsFolder();
        EXPECT_TRUE (presets.isDirectory());
        EXPECT_EQ (std::string (presets.getFullPathName().toRawUTF8()),
                   base + name + separator + "QORV" + separator + "QORV Quellar" + separator +
                       "Presets");
    }
}
} // namespace data_folders_test
