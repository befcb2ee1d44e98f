#include "EditorSession.h"

#include "HostKit.h"
#include "ScreenInput.h"

#include <atomic>
#include <iostream>
#include <thread>

namespace editorsession
{
namespace
{
/** Feeds silence-plus-noise blocks at the real-time pace of the block size. */
class AudioFeeder
{
public:
    AudioFeeder (juce::AudioProcessor& p, double rate, int block)
        : plugin (p), sampleRate (rate), blockSize (block)
    {
        thread = std::thread ([this] { runLoop(); });
    }

    ~AudioFeeder()
    {
        stop = true;
        thread.join();
    }

private:
    void runLoop()
    {
        juce::AudioBuffer<float> buffer (
            juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels(), 2),
            blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);
        const auto period = std::chrono::duration<double> (blockSize / sampleRate);
        auto next = std::chrono::steady_clock::now();
        while (! stop)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, (random.nextFloat() - 0.5f) * 0.1f);
            midi.clear();
            {
                const juce::ScopedLock lock (plugin.getCallbackLock());
                plugin.processBlock (buffer, midi);
            }
            next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
            std::this_thread::sleep_until (next);
        }
    }

    juce::AudioProcessor& plugin;
    double sampleRate;
    int blockSize;
    std::atomic<bool> stop{false};
    std::thread thread;
};

using screeninput::writeScreenshot;

/** Mouse actions as real input: move X Y, press [button], release [button], drag X Y,
    wheel N (positive up), wait MS, shot FILE, resize W H. Coordinates are relative to the
    editor's top-left corner. */
bool runScript (const juce::StringArray& lines, juce::Component& window, const juce::File& base,
                uint32_t openedAt)
{
    screeninput::Input input;
    if (! input.isOpen())
    {
        std::cerr << "error: no X display\n";
        return false;
    }
    bool ok = true;
    int button = 1;
    for (auto line : lines)
    {
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isEmpty())
            continue;
        auto words = juce::StringArray::fromTokens (line, " \t", "");
        words.removeEmptyStrings();
        const auto verb = words[0];
        const auto origin = window.getScreenPosition();
        if (verb == "move" || verb == "drag")
        {
            input.moveTo (origin.x + words[1].getIntValue(), origin.y + words[2].getIntValue());
        }
        else if (verb == "press" || verb == "release")
        {
            if (words.size() > 1)
                button = words[1].getIntValue();
            input.button (button, verb == "press");
            std::cout << verb << " " << button << " with the editor at " << origin.x << ","
                      << origin.y << " at " << (int)(juce::Time::getMillisecondCounter() - openedAt)
                      << " ms" << std::endl;
        }
        else if (verb == "wheel")
        {
            input.wheel (words[1].getIntValue());
        }
        else if (verb == "wait")
        {
            input.flush();
            hostkit::pumpMessages (words[1].getIntValue());
        }
        else if (verb == "shot")
        {
            input.flush();
            hostkit::pumpMessages (50);
            const auto taken = juce::Time::getMillisecondCounter() - openedAt;
            if (writeScreenshot (base.getChildFile (words[1])))
                std::cout << "shot " << words[1] << " at " << (int)taken << " ms" << std::endl;
            else
                std::cerr << "error: screenshot failed\n";
        }
        else if (verb == "resize")
        {
            window.setSize (words[1].getIntValue(), words[2].getIntValue());
        }
        else
        {
            std::cerr << "error: unknown script action: " << verb << "\n";
            ok = false;
            break;
        }
        input.flush();
        hostkit::pumpMessages (5);
    }
    return ok;
}
} // namespace

int run (const Options& options)
{
    juce::String error;
    auto plugin =
        hostkit::loadPlugin (options.plugin, options.sampleRate, options.blockSize, error);
    if (plugin == nullptr)
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    if (options.stateFile.isNotEmpty())
    {
        const auto result = hostkit::loadState (
            *plugin, juce::File::getCurrentWorkingDirectory().getChildFile (options.stateFile));
        if (result.failed())
        {
            std::cerr << "error: " << result.getErrorMessage() << "\n";
            return 1;
        }
    }

    std::unique_ptr<AudioFeeder> feeder;
    if (options.audio)
        feeder = std::make_unique<AudioFeeder> (*plugin, options.sampleRate, options.blockSize);

    const uint32_t openedAt = juce::Time::getMillisecondCounter();
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "error: the plug-in has no editor\n";
        return 1;
    }
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    hostkit::pumpMessages (200);
    std::cout << "editor opened: " << editor->getWidth() << " x " << editor->getHeight()
              << std::endl;

    bool ok = true;
    if (options.script.existsAsFile())
    {
        juce::StringArray lines;
        options.script.readLines (lines);
        ok = runScript (lines, *editor, juce::File::getCurrentWorkingDirectory(), openedAt);
    }

    hostkit::pumpMessages ((int)(options.seconds * 1000.0));
    if (options.screenshot != juce::File() && ! writeScreenshot (options.screenshot))
    {
        std::cerr << "error: screenshot failed\n";
        ok = false;
    }
    std::cout << "editor closed: " << editor->getWidth() << " x " << editor->getHeight()
              << std::endl;

    editor.reset();
    feeder.reset();
    plugin->releaseResources();
    return ok ? 0 : 1;
}
} // namespace editorsession
