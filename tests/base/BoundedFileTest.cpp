#include "base/BoundedFile.h"
#include "support/SpecialFiles.h"

#include <gtest/gtest.h>

namespace bounded_file_test
{
namespace
{
constexpr juce::int64 cap = 64;

enum class Kind
{
    regular,
    linkToRegular,
    folder,
    missing,
    fifo,
    linkToDevNull,
    linkToDevZero
};

struct Case
{
    const char* name;
    Kind kind;
    juce::int64 bytes; ///< content of the regular file (also the one a link points to)
    bool readable;
};

/** Bytes 0, 1, 2 ... so that a short or shifted read shows. */
juce::MemoryBlock pattern (juce::int64 bytes)
{
    juce::MemoryBlock data ((size_t)bytes);
    for (size_t i = 0; i < data.getSize(); ++i)
        data[i] = (char)(i * 7 + 1);
    return data;
}
} // namespace

class BoundedFileRead : public testing::TestWithParam<Case>
{
protected:
    juce::TemporaryFile folderHolder{".folder"};
    juce::File folder = folderHolder.getFile();

    void SetUp() override { ASSERT_TRUE (folder.createDirectory()); }
    void TearDown() override { folder.deleteRecursively(); }

    /** Puts the case's kind of file at "data.txt" and returns it. */
    juce::File make (const Case& c)
    {
        const auto path = folder.getChildFile ("data.txt");
        const auto regular = folder.getChildFile ("regular.bin");
        switch (c.kind)
        {
        case Kind::regular:
            // JUCE deletes a file it is asked to fill with nothing: make it empty first.
            EXPECT_TRUE (path.create().wasOk());
            if (c.bytes > 0)
            {
                EXPECT_TRUE (path.replaceWithData (pattern (c.bytes).getData(), (size_t)c.bytes));
            }
            break;
        case Kind::folder:
            EXPECT_TRUE (path.createDirectory());
            break;
        case Kind::missing:
            break;
#if ! defined(_WIN32)
        case Kind::linkToRegular:
            EXPECT_TRUE (regular.replaceWithData (pattern (c.bytes).getData(), (size_t)c.bytes));
            EXPECT_TRUE (specialfiles::makeLink (path, regular.getFullPathName().toRawUTF8()));
            break;
        case Kind::fifo:
            EXPECT_TRUE (specialfiles::makeFifo (path));
            break;
        case Kind::linkToDevNull:
            EXPECT_TRUE (specialfiles::makeLink (path, "/dev/null"));
            break;
        case Kind::linkToDevZero:
            EXPECT_TRUE (specialfiles::makeLink (path, "/dev/zero"));
            break;
#else
        default:
            break;
#endif
        }
        return path;
    }
};

// Devices and FIFOs report size 0, links to them look like files to juce::File: only a regular
// file at the end of the links is read, and never more than the cap.
TEST_P (BoundedFileRead, ReadsRegularFilesUpToTheCapAndRefusesEverythingElse)
{
    const auto& c = GetParam();
    const bool special =
        c.kind != Kind::regular && c.kind != Kind::folder && c.kind != Kind::missing;
    if (special && specialfiles::whyNone() != nullptr)
        GTEST_SKIP() << specialfiles::whyNone();

    const auto path = make (c);
    juce::MemoryBlock data ("left over", 9);
    juce::Result result = juce::Result::ok();
    const auto read = [&] { result = BoundedFile::read (path, cap, data); };
#if defined(_WIN32)
    read();
#else
    // Only a FIFO could hold the reader; a regression there fails instead of hanging the test.
    ASSERT_TRUE (specialfiles::returnsWithoutBlocking (path, read)) << "blocked on a FIFO";
#endif

    EXPECT_EQ (result.wasOk(), c.readable) << result.getErrorMessage();
    EXPECT_EQ (BoundedFile::isRegularFile (path),
               c.kind == Kind::regular || c.kind == Kind::linkToRegular);
    if (c.readable)
    {
        EXPECT_EQ (data, pattern (c.bytes));
    }
    else
    {
        EXPECT_EQ (data.getSize(), 0u);
    }

    juce::String text ("left over");
    const auto textResult = BoundedFile::readText (path, cap, text);
    EXPECT_EQ (textResult.wasOk(), c.readable);
    if (! c.readable)
    {
        EXPECT_TRUE (text.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P (
    Kinds, BoundedFileRead,
    testing::Values (Case{"Empty", Kind::regular, 0, true},
                     Case{"AtTheCap", Kind::regular, cap, true},
                     Case{"OneOverTheCap", Kind::regular, cap + 1, false},
                     Case{"LinkToRegular", Kind::linkToRegular, cap, true},
                     Case{"LinkToRegularOverTheCap", Kind::linkToRegular, cap + 1, false},
                     Case{"Folder", Kind::folder, 0, false},
                     Case{"Missing", Kind::missing, 0, false}, Case{"Fifo", Kind::fifo, 0, false},
                     Case{"LinkToDevNull", Kind::linkToDevNull, 0, false},
                     Case{"LinkToDevZero", Kind::linkToDevZero, 0, false}),
    [] (const testing::TestParamInfo<Case>& info) { return std::string (info.param.name); });

// A file larger than any buffer the reader starts with comes back whole.
TEST (BoundedFile, ReadsALargeFileWhole)
{
    juce::TemporaryFile file (".bin");
    const auto data = pattern (300000);
    ASSERT_TRUE (file.getFile().replaceWithData (data.getData(), data.getSize()));
    juce::MemoryBlock back;
    ASSERT_TRUE (BoundedFile::read (file.getFile(), 300000, back).wasOk());
    EXPECT_EQ (back, data);
}

// Text decodes as juce::File::loadFileAsString decodes it, byte-order marks included.
TEST (BoundedFile, TextDecodesAsJuceLoadsIt)
{
    juce::TemporaryFile file (".txt");
    const char utf16[] = {'\xff', '\xfe', 'O', 0, 'N', 0};
    const char utf8[] = {'\xef', '\xbb', '\xbf', 'a', '\xc3', '\xa9', 'b'};
    for (const auto& bytes :
         {juce::MemoryBlock (utf16, sizeof (utf16)), juce::MemoryBlock (utf8, sizeof (utf8))})
    {
        ASSERT_TRUE (file.getFile().replaceWithData (bytes.getData(), bytes.getSize()));
        juce::String text;
        ASSERT_TRUE (BoundedFile::readText (file.getFile(), 100, text).wasOk());
        EXPECT_EQ (text, file.getFile().loadFileAsString());
    }
}
} // namespace bounded_file_test
