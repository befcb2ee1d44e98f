#include "base/DataFolders.h"
#include "base/PreferenceFlags.h"
#include "support/SpecialFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace preference_flag_special_file_test
{
// A FIFO in a flag file's place holds no "ON": the flag reads off, at once, and the FIFO stays.
TEST (PreferenceFlagSpecialFile, AFifoReadsAsNotOn)
{
    if (const auto* why = specialfiles::whyNone())
        GTEST_SKIP() << why;
#if ! defined(_WIN32)
    TempHome home;
    const auto file =
        getPreferencesFolder().getChildFile (PreferenceFlag::fileName (PreferenceFlag::latency));
    ASSERT_TRUE (specialfiles::makeFifo (file));

    bool on = true;
    EXPECT_TRUE (specialfiles::returnsWithoutBlocking (
        file, [&] { on = readPreferenceFlagFile (PreferenceFlag::latency); }))
        << "the flag's reader waited for a writer";
    EXPECT_FALSE (on);
    EXPECT_TRUE (specialfiles::isFifo (file));
#endif
}
} // namespace preference_flag_special_file_test
