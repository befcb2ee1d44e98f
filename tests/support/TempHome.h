#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>
#include <string>

/** Points HOME at a fresh temporary folder for the life of the object, so everything the
    product keeps under the user's application-data folder lands in a throw-away place. */
class TempHome
{
public:
    TempHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("quellar-home-" + juce::String (::getpid()) + "-"
                                                    + juce::String::toHexString (
                                                        juce::Random::getSystemRandom().nextInt64()),
                                                "", false))
    {
        // The name carries the process id: CTest runs test processes side by side, and two of
        // them must never share (and delete) one home.
        folder.createDirectory();
        if (const char* old = std::getenv ("HOME"))
        {
            hadOld = true;
            oldHome = old;
        }
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TempHome()
    {
        if (hadOld)
            ::setenv ("HOME", oldHome.c_str(), 1);
        else
            ::unsetenv ("HOME");
        folder.deleteRecursively();
    }

    TempHome (const TempHome&) = delete;
    TempHome& operator= (const TempHome&) = delete;

    const juce::File& path() const { return folder; }
    juce::File appData() const { return folder.getChildFile (".config"); }

private:
    juce::File folder;
    bool hadOld = false;
    std::string oldHome;
};
