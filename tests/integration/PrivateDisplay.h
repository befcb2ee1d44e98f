#pragma once

// A virtual screen for one test, for tests whose windows must not meet other tests' windows.

#include "TestPlatform.h"
#include "WindowManagerCheck.h"
#include "support/Environment.h"

#include <juce_core/juce_core.h>

#include <memory>

/** A virtual screen with a window manager, for one test alone: other tests open their windows
    on the shared display at the same corner, and a screenshot there could show theirs. Its size
    is the reference size unless a test asks for another ("1280x1024"). */
class PrivateDisplay
{
public:
    explicit PrivateDisplay (const char* size = "1920x1040")
    {
        if (testplatform::whyNoPrivateDisplay() != nullptr)
            return;
        if (! juce::File ("/usr/bin/Xvfb").existsAsFile() ||
            ! juce::File ("/usr/bin/openbox").existsAsFile())
            return;
        // The server picks a free display number itself and writes it out once it takes
        // connections: parallel runs (other tests, other users' scripts) never end up sharing
        // one, as they could when each tried numbers of its own and another server took the
        // number first. Without a number (the server could not start) there is no display.
        server = std::make_unique<juce::ChildProcess>();
        if (! server->start (juce::StringArray{"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0",
                                               juce::String (size) + "x24", "+extension", "GLX",
                                               "-nolisten", "tcp", "-terminate"},
                             juce::ChildProcess::wantStdOut))
        {
            server.reset();
            return;
        }
        juce::String number;
        char c = 0;
        while (number.length() < 8 && server->readProcessOutput (&c, 1) == 1 && c != '\n')
            number += juce::String::charToString (c);
        if (! number.containsOnly ("0123456789") || number.isEmpty())
        {
            server->kill();
            server->waitForProcessToFinish (1000);
            server.reset();
            return;
        }
        name = ":" + number;
        const ScopedDisplay use (name);
        windowManager = std::make_unique<juce::ChildProcess>();
        windowManager->start (juce::StringArray{"/usr/bin/openbox", "--sm-disable"}, 0);
        // A cold machine can take seconds to bring the manager up.
        if (! waitForWindowManager (name.toRawUTF8(), 30000))
        {
            windowManager->kill();
            windowManager.reset();
        }
    }

    ~PrivateDisplay()
    {
        // Without its last client the server shuts down by itself and removes its lock.
        if (windowManager != nullptr)
            windowManager->kill();
        if (server != nullptr && ! server->waitForProcessToFinish (3000))
        {
            server->kill();
            server->waitForProcessToFinish (1000);
            juce::File ("/tmp/.X11-unix/X" + name.substring (1)).deleteFile();
            juce::File ("/tmp/.X" + name.substring (1) + "-lock").deleteFile();
        }
    }

    bool isReady() const { return name.isNotEmpty() && windowManager != nullptr; }

    /** Why the display is not ready, for the skip message. */
    static const char* whyNotReady (const char* needs)
    {
        const char* platform = testplatform::whyNoPrivateDisplay();
        return platform != nullptr ? platform : needs;
    }

    /** Points DISPLAY at a display while child processes start. */
    struct ScopedDisplay
    {
        explicit ScopedDisplay (const juce::String& display)
            : variable ("DISPLAY", display.toStdString())
        {
        }
        testenv::ScopedVariable variable;
    };

    juce::String name;

private:
    std::unique_ptr<juce::ChildProcess> server, windowManager;
};
