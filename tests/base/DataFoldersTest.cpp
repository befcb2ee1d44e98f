#include "base/DataFolders.h"
#include "base/PreferenceFlags.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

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
    const bool expected[] = { true, true, true, false, false, true, true, false, true, true, false };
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
    for (const auto& c : { Case { "ON", true }, Case { "on", false }, Case { "ON\n", false },
                           Case { "OFF", false }, Case { "", false } })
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
