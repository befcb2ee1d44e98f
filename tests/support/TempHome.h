#pragma once

#include "base/DataFolders.h"
#include "support/Environment.h"

#include <juce_core/juce_core.h>

#include <optional>

/** A fresh temporary folder, for the life of the object, in place of the user's home and
    application-data folders: HOME points at it, and the product's data-folder root (see
    `dataRootVariable`) at its ".config" folder, so everything the product keeps lands in a
    throw-away place on every platform. */
class TempHome
{
public:
    TempHome()
        // Tests run as parallel processes: the name must be unique across them, not just free now.
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile ("quellar-home-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        home.emplace ("HOME", folder.getFullPathName().toStdString());
        dataRoot.emplace (dataRootVariable, appData().getFullPathName().toStdString());
    }

    ~TempHome()
    {
        dataRoot.reset();
        home.reset();
        folder.deleteRecursively();
    }

    TempHome (const TempHome&) = delete;
    TempHome& operator= (const TempHome&) = delete;

    const juce::File& path() const { return folder; }
    /** Where the product's data-folder root points: the maker folder "QORV" goes inside. */
    juce::File appData() const { return folder.getChildFile (".config"); }

private:
    juce::File folder;
    std::optional<testenv::ScopedVariable> home;
    std::optional<testenv::ScopedVariable> dataRoot;
};
