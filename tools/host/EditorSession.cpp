#include "EditorSession.h"

#include "HostKit.h"
#include "ScreenInput.h"

#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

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

/** How long `until` waits for what it waits for before it gives up: far beyond what a loaded
    machine needs, only so that a run that can never get there ends. */
constexpr uint32_t untilLimitMs = 60000;

/** One pixel condition of `until`: the screen at (x, y) from the editor's corner shows colour
    within tolerance in each channel. */
struct PixelProbe
{
    int x = 0, y = 0;
    juce::Colour colour;
    int tolerance = 0;

    bool matches (juce::Colour seen) const
    {
        return std::abs ((int)seen.getRed() - (int)colour.getRed()) <= tolerance &&
               std::abs ((int)seen.getGreen() - (int)colour.getGreen()) <= tolerance &&
               std::abs ((int)seen.getBlue() - (int)colour.getBlue()) <= tolerance;
    }
};

/** Waits, handling messages, until every probe holds at once; false (and what was seen) when
    they did not within untilLimitMs. */
bool waitUntil (screeninput::Input& input, const juce::Component& window,
                const std::vector<PixelProbe>& probes, uint32_t openedAt)
{
    const uint32_t start = juce::Time::getMillisecondCounter();
    for (;;)
    {
        input.flush();
        const auto origin = window.getScreenPosition();
        juce::String seenText;
        bool all = true;
        for (const auto& probe : probes)
        {
            juce::Colour seen;
            const bool read = input.pixelAt (origin.x + probe.x, origin.y + probe.y, seen);
            if (! read || ! probe.matches (seen))
            {
                seenText = juce::String (probe.x) + "," + juce::String (probe.y) + " shows " +
                           (read ? seen.toDisplayString (false) : juce::String ("nothing"));
                all = false;
                break;
            }
        }
        const uint32_t now = juce::Time::getMillisecondCounter();
        if (all)
        {
            std::cout << "until held after " << (int)(now - start) << " ms, at "
                      << (int)(now - openedAt) << " ms" << std::endl;
            return true;
        }
        if (now - start > untilLimitMs)
        {
            std::cerr << "error: until did not hold within " << (int)untilLimitMs
                      << " ms: " << seenText << "\n";
            return false;
        }
        hostkit::pumpMessages (20);
    }
}

/** Mouse actions as real input: move X Y, press [button], release [button], drag X Y,
    wheel N (positive up), wait MS, shot FILE, resize W H; and until X Y RRGGBB TOL [X Y RRGGBB
    TOL ...], which waits until the screen shows each colour (hex) at its point within the
    tolerance, all at once. Coordinates are relative to the editor's top-left corner. */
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
        else if (verb == "until")
        {
            std::vector<PixelProbe> probes;
            for (int i = 1; i + 3 < words.size(); i += 4)
                probes.push_back ({words[i].getIntValue(), words[i + 1].getIntValue(),
                                   juce::Colour ((juce::uint32) (
                                       0xff000000u | (juce::uint32)words[i + 2].getHexValue32())),
                                   words[i + 3].getIntValue()});
            if (probes.empty() || (words.size() - 1) % 4 != 0)
            {
                std::cerr << "error: until needs X Y RRGGBB TOLERANCE, one or more times\n";
                ok = false;
                break;
            }
            if (! waitUntil (input, window, probes, openedAt))
            {
                ok = false;
                break;
            }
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
