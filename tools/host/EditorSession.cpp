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

/** Counts the values the plug-in reports for each of its parameters, from any thread: a
    parameter whose count stays put was never set, not even to the value it had. */
class ParameterWatch : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterWatch (juce::AudioProcessor& p)
        : plugin (p), counts ((size_t)p.getParameters().size())
    {
        for (auto* parameter : plugin.getParameters())
            parameter->addListener (this);
    }

    ~ParameterWatch() override
    {
        for (auto* parameter : plugin.getParameters())
            parameter->removeListener (this);
    }

    /** One line a parameter: index, value, values reported since the session began, name. */
    bool write (const juce::File& file) const
    {
        juce::String text;
        const auto& parameters = plugin.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
            text << i << "\t" << juce::String (parameters[i]->getValue(), 6) << "\t"
                 << counts[(size_t)i].load() << "\t" << parameters[i]->getName (64) << "\n";
        return file.replaceWithText (text);
    }

private:
    void parameterValueChanged (int index, float) override
    {
        if (index >= 0 && (size_t)index < counts.size())
            ++counts[(size_t)index];
    }

    void parameterGestureChanged (int, bool) override {}

    juce::AudioProcessor& plugin;
    std::vector<std::atomic<int>> counts;
};

/** Pumps messages until the condition holds; false after timeoutMs. */
template <typename Condition> bool waitUntil (Condition&& condition, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        hostkit::pumpMessages (20);
    }
    return true;
}

/** How many pixels of the screen area match the colour within the tolerance on every channel;
    -1 when the screen cannot be read. */
int matchingPixels (juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    const auto image = screeninput::readScreen (area);
    if (! image.isValid())
        return -1;
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            n += std::abs (c.getRed() - colour.getRed()) <= tolerance &&
                         std::abs (c.getGreen() - colour.getGreen()) <= tolerance &&
                         std::abs (c.getBlue() - colour.getBlue()) <= tolerance
                     ? 1
                     : 0;
        }
    return n;
}

bool compare (float value, const juce::String& op, float target)
{
    if (op == "=")
        return std::abs (value - target) < 1.0e-4f;
    if (op == "!=")
        return std::abs (value - target) >= 1.0e-4f;
    if (op == "<")
        return value < target;
    if (op == ">")
        return value > target;
    return false;
}

/** Mouse actions as real input: move X Y, press [button], release [button], drag X Y,
    wheel N (positive up), wait MS, shot FILE, resize W H. Coordinates are relative to the
    editor's top-left corner. Conditions to wait on, each failing the script after its timeout
    (default 20000 ms): waitparam INDEX OP VALUE [MS] (OP one of = != < >) until the parameter's
    value compares so; waitcolour X Y W H RRGGBB TOLERANCE COUNT [MS] until at least COUNT pixels
    of the area show the colour within the tolerance on every channel. params FILE writes each
    parameter's value and how many values the plug-in reported for it. */
bool runScript (const juce::StringArray& lines, juce::Component& window, const juce::File& base,
                uint32_t openedAt, const ParameterWatch& watch, juce::AudioProcessor& plugin)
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
        else if (verb == "waitparam")
        {
            input.flush();
            auto* parameter = plugin.getParameters()[words[1].getIntValue()];
            const auto op = words[2];
            const float target = words[3].getFloatValue();
            const int timeout = words.size() > 4 ? words[4].getIntValue() : 20000;
            if (parameter == nullptr ||
                ! waitUntil ([&] { return compare (parameter->getValue(), op, target); }, timeout))
            {
                std::cerr << "error: " << line << ": not reached, the value is "
                          << (parameter != nullptr ? parameter->getValue() : -1.0f) << "\n";
                ok = false;
                break;
            }
            std::cout << line << " at " << (int)(juce::Time::getMillisecondCounter() - openedAt)
                      << " ms" << std::endl;
        }
        else if (verb == "waitcolour")
        {
            input.flush();
            const juce::Rectangle<int> area (origin.x + words[1].getIntValue(),
                                             origin.y + words[2].getIntValue(),
                                             words[3].getIntValue(), words[4].getIntValue());
            const auto colour = juce::Colour (
                (juce::uint32) (0xff000000u | (juce::uint32)words[5].getHexValue32()));
            const int tolerance = words[6].getIntValue(), count = words[7].getIntValue();
            const int timeout = words.size() > 8 ? words[8].getIntValue() : 20000;
            int found = 0;
            if (! waitUntil (
                    [&]
                    {
                        found = matchingPixels (area, colour, tolerance);
                        return found >= count;
                    },
                    timeout))
            {
                std::cerr << "error: " << line << ": not reached, " << found << " pixels match\n";
                ok = false;
                break;
            }
            std::cout << line << " at " << (int)(juce::Time::getMillisecondCounter() - openedAt)
                      << " ms" << std::endl;
        }
        else if (verb == "params")
        {
            if (! watch.write (base.getChildFile (words[1])))
            {
                std::cerr << "error: cannot write " << words[1] << "\n";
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

    const ParameterWatch watch (*plugin);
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
        ok = runScript (lines, *editor, juce::File::getCurrentWorkingDirectory(), openedAt, watch,
                        *plugin);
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
