#include "gui/editor/EditorHeightFile.h"

#include "support/SpecialFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace editor_height_special_file_test
{
// A FIFO in the height file's place holds no height: -1, at once, and the FIFO stays.
TEST (EditorHeightSpecialFile, AFifoHoldsNoHeight)
{
    if (const auto* why = specialfiles::whyNone())
        GTEST_SKIP() << why;
#if ! defined(_WIN32)
    TempHome home;
    const auto folder = home.path().getChildFile ("Preferences");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = EditorHeightFile::location (folder);
    ASSERT_TRUE (specialfiles::makeFifo (file));

    int height = 0;
    EXPECT_TRUE (specialfiles::returnsWithoutBlocking (
        file, [&] { height = EditorHeightFile::load (folder); }))
        << "the height reader waited for a writer";
    EXPECT_EQ (height, -1);
    EXPECT_TRUE (specialfiles::isFifo (file));
#endif
}
} // namespace editor_height_special_file_test
