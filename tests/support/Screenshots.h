#pragma once

// Pictures a test takes, kept for a look afterwards: in the folder QUELLAR_SCREENSHOT_DIR names
// (scripts/test.sh points it into the build tree), under the name of the test that took them,
// and named in the output of a test that fails.

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

namespace screentest
{
class KeptScreenshots
{
public:
    KeptScreenshots() = default;
    KeptScreenshots (const KeptScreenshots&) = delete;
    KeptScreenshots& operator= (const KeptScreenshots&) = delete;

    /** At the end of the test's body: a test that failed says where its pictures are. */
    ~KeptScreenshots()
    {
        if (! testing::Test::HasFailure() || offered == 0)
            return;
        if (kept.isEmpty())
        {
            std::cout << "(set QUELLAR_SCREENSHOT_DIR to keep this test's screenshots)\n";
            return;
        }
        std::cout << "screenshots of this run:\n";
        for (const auto& path : kept)
            std::cout << "  " << path << "\n";
        std::cout << std::flush;
    }

    /** Keeps a copy of a picture file as `name`. */
    void keep (const juce::File& picture, const juce::String& name)
    {
        ++offered;
        const auto file = target (name);
        if (file != juce::File() && picture.existsAsFile() && picture.copyFileTo (file))
            kept.add (file.getFullPathName());
    }

    /** Keeps an image as the PNG file `name`. */
    void keep (const juce::Image& image, const juce::String& name)
    {
        ++offered;
        const auto file = target (name);
        if (file == juce::File() || ! image.isValid())
            return;
        file.deleteFile();
        juce::FileOutputStream out (file);
        if (out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out))
            kept.add (file.getFullPathName());
    }

private:
    /** "<folder>/<suite>.<test>-<name>", or no file when no folder is named. */
    static juce::File target (const juce::String& name)
    {
        const char* dir = std::getenv ("QUELLAR_SCREENSHOT_DIR");
        if (dir == nullptr || *dir == 0)
            return {};
        const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (dir));
        if (! folder.createDirectory())
            return {};
        juce::String test = "unknown";
        if (const auto* info = testing::UnitTest::GetInstance()->current_test_info())
            test = juce::String (info->test_suite_name()) + "." + info->name();
        return folder.getChildFile (
            juce::File::createLegalFileName (test.replaceCharacter ('/', '_') + "-" + name));
    }

    juce::StringArray kept;
    int offered = 0;
};
} // namespace screentest
