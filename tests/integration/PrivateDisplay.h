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
        // Parallel runs may race for a number: a server that cannot take it exits at once.
        for (int number = 150 + juce::Random::getSystemRandom().nextInt (40); number < 240;
             ++number)
        {
            if (juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists() ||
                juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
                continue;
            server = std::make_unique<juce::ChildProcess>();
            if (! server->start (juce::StringArray{"/usr/bin/Xvfb", ":" + juce::String (number),
                                                   "-screen", "0", juce::String (size) + "x24",
                                                   "+extension", "GLX", "-nolisten", "tcp",
                                                   "-terminate"},
                                 0))
                continue;
            // A loaded machine can take seconds to bring the server up. One that never came up
            // is stopped: with no client ever connected, -terminate would keep it forever.
            const auto socket = juce::File ("/tmp/.X11-unix/X" + juce::String (number));
            for (int i = 0; i < 1000 && server->isRunning() && ! socket.exists(); ++i)
                juce::Thread::sleep (20);
            if (! server->isRunning() || ! socket.exists())
            {
                server->kill();
                server->waitForProcessToFinish (1000);
                server.reset();
                continue;
            }
            name = ":" + juce::String (number);
            break;
        }
        if (name.isEmpty())
            return;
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
