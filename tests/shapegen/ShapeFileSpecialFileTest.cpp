#include "shapegen/ShapeFile.h"

#include "support/SpecialFiles.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace shape_file_special_file_test
{
// A FIFO as the shape clipboard (or any shape file) is a file that does not decode: no shape,
// at once, and the FIFO stays.
TEST (ShapeFileSpecialFile, AFifoAsTheClipboardHoldsNoShape)
{
    if (const auto* why = specialfiles::whyNone())
        GTEST_SKIP() << why;
#if ! defined(_WIN32)
    TempHome home;
    const auto file = getClipboardShapeFile();
    ASSERT_TRUE (specialfiles::makeFifo (file));

    bool none = false;
    EXPECT_TRUE (specialfiles::returnsWithoutBlocking (file, [&]
                                                       { none = loadClipboardShape() == nullptr; }))
        << "the shape reader waited for a writer";
    EXPECT_TRUE (none);
    EXPECT_TRUE (specialfiles::isFifo (file));
#endif
}
} // namespace shape_file_special_file_test
