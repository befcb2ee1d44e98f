#include "EditorSession.h"

#include "HostKit.h"
#include "ScreenInput.h"

#include <atomic>
#include <cstring>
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

/** How long any one wait may take before the session gives up and fails. It bounds a failure
    only: every wait ends as soon as what it waits for is there. */
constexpr int patienceMs = 120000;

/** Milliseconds since `start`. */
int since (uint32_t start)
{
    return (int)(juce::Time::getMillisecondCounter() - start);
}

/** "RRGGBB" (with or without '#') as an opaque colour; false when it is not one. */
bool parseColour (juce::String text, juce::Colour& colour)
{
    text = text.trimCharactersAtStart ("#");
    if (text.length() != 6 || ! text.containsOnly ("0123456789abcdefABCDEF"))
        return false;
    colour = juce::Colour ((juce::uint32) (0xff000000u | (juce::uint32)text.getHexValue32()));
    return true;
}

bool within (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance &&
           std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

/** True when the plug-in is hosted through JUCE's VST3 hosting. */
bool hostsVst3 (const juce::AudioProcessor& plugin)
{
    const auto* instance = dynamic_cast<const juce::AudioPluginInstance*> (&plugin);
    return instance != nullptr && instance->getPluginDescription().pluginFormatName == "VST3";
}

/** JUCE's VST3 hosting hands the values a plug-in changes by itself during a block (a learn, a
    preset load, the dice) only back to the plug-in's own edit controller: the host's parameters
    keep their old values and report nothing. What the host sets, and what the editor changes
    within a gesture, does arrive. */
constexpr const char* vst3ValuesCaveat =
    "VST3 through JUCE's hosting: values the plug-in changes by itself (learn, preset loads, "
    "dice) are not shown here; these are the values the host set or the editor sent";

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

    /** One line a parameter: index, value, values reported since the instance was loaded,
        name. For a VST3 a first line, a comment, says which values these cannot show. */
    bool write (const juce::File& file) const
    {
        juce::String text;
        if (hostsVst3 (plugin))
            text << "# " << vst3ValuesCaveat << "\n";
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

/** One instance of the plug-in as the session hosts it: the plug-in, the watch on its parameters
    and the thread that feeds it audio. Both of the latter are the instance's own, so they go with
    it. */
struct HostedInstance
{
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<ParameterWatch> parameters;
    std::unique_ptr<AudioFeeder> feeder;
};

/** Loads the plug-in into `instance`, restores `stateFile` when one is named, and starts its watch
    and, when the options want audio, its feeder; says why not when it cannot. */
bool loadInstance (HostedInstance& instance, const Options& options, const juce::String& stateFile)
{
    juce::String error;
    instance.plugin =
        hostkit::loadPlugin (options.plugin, options.sampleRate, options.blockSize, error);
    if (instance.plugin == nullptr)
    {
        std::cerr << "error: " << error << "\n";
        return false;
    }
    if (stateFile.isNotEmpty())
    {
        const auto result = hostkit::loadState (
            *instance.plugin, juce::File::getCurrentWorkingDirectory().getChildFile (stateFile));
        if (result.failed())
        {
            std::cerr << "error: " << result.getErrorMessage() << "\n";
            return false;
        }
    }
    instance.parameters = std::make_unique<ParameterWatch> (*instance.plugin);
    if (options.audio)
        instance.feeder =
            std::make_unique<AudioFeeder> (*instance.plugin, options.sampleRate, options.blockSize);
    return true;
}

/** Stops feeding the instance and deletes it, as a host does that removes the plug-in; its
    editor must be closed first. */
void releaseInstance (HostedInstance& instance)
{
    instance.feeder.reset();
    if (instance.plugin != nullptr)
        instance.plugin->releaseResources();
    instance.parameters.reset();
    instance.plugin.reset();
}

/** The parameter value compares to the target by `op` (=, !=, <, >); = within 1e-4, far finer
    than any step a parameter has. */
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

/** One condition of `until`. Pixels: at least `count` pixels of `area` (screen coordinates
    from the editor's corner) show the colour within the tolerance in each channel, or, negated,
    fewer do. A parameter: its value compares to `value` by `op`. A saved attribute: the number
    the state the plug-in saves now holds in `attribute` compares to `value`, or, with
    `toHeight`, to the editor's height, by `op`. */
struct Condition
{
    bool isParameter = false;
    bool isSaved = false;
    juce::String attribute;
    bool toHeight = false;
    juce::Rectangle<int> area;
    bool negate = false;
    juce::Colour colour;
    int tolerance = 0, count = 1;
    int parameter = -1;
    juce::String op;
    float value = 0.0f;
};

bool isNumber (const juce::String& word)
{
    return word.isNotEmpty() && word.trimCharactersAtStart ("-").containsOnly ("0123456789");
}

/** The conditions of an `until` line (the words after the verb), one or more of
    X Y [not] RRGGBB TOL; area X Y W H [not] RRGGBB TOL N; param I OP V; saved NAME OP V|height.
    False when the words are not that or name a parameter the plug-in does not have. */
bool parseConditions (const juce::StringArray& words, int parameterCount,
                      std::vector<Condition>& conditions)
{
    for (int i = 1; i < words.size();)
    {
        Condition c;
        if (words[i] == "param")
        {
            c.isParameter = true;
            c.parameter = words[i + 1].getIntValue();
            c.op = words[i + 2];
            c.value = words[i + 3].getFloatValue();
            if (i + 3 >= words.size() || ! isNumber (words[i + 1]) || c.parameter < 0 ||
                c.parameter >= parameterCount ||
                ! juce::StringArray{"=", "!=", "<", ">"}.contains (c.op))
                return false;
            i += 4;
            conditions.push_back (c);
            continue;
        }
        if (words[i] == "saved")
        {
            c.isSaved = true;
            c.attribute = words[i + 1];
            c.op = words[i + 2];
            c.toHeight = words[i + 3] == "height";
            c.value = words[i + 3].getFloatValue();
            if (i + 3 >= words.size() || ! juce::XmlElement::isValidXmlName (c.attribute) ||
                ! (c.toHeight || words[i + 3].containsOnly ("-.0123456789")) ||
                ! juce::StringArray{"=", "!=", "<", ">"}.contains (c.op))
                return false;
            i += 4;
            conditions.push_back (c);
            continue;
        }
        const bool isArea = words[i] == "area";
        if (isArea)
            ++i;
        const int place = isArea ? 4 : 2;
        for (int k = 0; k < place; ++k)
            if (! isNumber (words[i + k]))
                return false;
        c.area = {words[i].getIntValue(), words[i + 1].getIntValue(),
                  isArea ? words[i + 2].getIntValue() : 1, isArea ? words[i + 3].getIntValue() : 1};
        i += place;
        c.negate = words[i] == "not";
        if (c.negate)
            ++i;
        if (! parseColour (words[i], c.colour) || ! isNumber (words[i + 1]))
            return false;
        c.tolerance = words[i + 1].getIntValue();
        i += 2;
        if (isArea)
        {
            if (! isNumber (words[i]))
                return false;
            c.count = words[i].getIntValue();
            ++i;
        }
        if (c.area.isEmpty() || c.count < 1 || c.count > c.area.getWidth() * c.area.getHeight())
            return false;
        conditions.push_back (c);
    }
    return ! conditions.empty();
}

/** The plug-in's own XML in the state it saves now, as a host saves it: JUCE's VST3 host keeps
    the component's bytes as Base64 in "IComponent" of its own XML, its VST2 host the plug-in's
    chunk as it is; in either the plug-in's XML follows JUCE's binary mark "VC2!". Null when
    there is none. */
std::unique_ptr<juce::XmlElement> savedXml (juce::AudioProcessor& plugin)
{
    juce::MemoryBlock data;
    plugin.getStateInformation (data);
    if (const auto outer =
            juce::AudioProcessor::getXmlFromBinary (data.getData(), (int)data.getSize()))
        if (const auto* component = outer->getChildByName ("IComponent"))
        {
            juce::MemoryBlock inner;
            if (! inner.fromBase64Encoding (component->getAllSubText()))
                return nullptr;
            data = inner;
        }
    const auto* bytes = static_cast<const char*> (data.getData());
    for (size_t i = 0; i + 8 <= data.getSize(); ++i)
        if (std::memcmp (bytes + i, "VC2!", 4) == 0)
            return juce::AudioProcessor::getXmlFromBinary (bytes + i, (int)(data.getSize() - i));
    return nullptr;
}

/** The first element of `xml` or below it (depth first) that has `attribute`; null if none. */
const juce::XmlElement* withAttribute (const juce::XmlElement& xml, const juce::String& attribute)
{
    if (xml.hasAttribute (attribute))
        return &xml;
    for (const auto* child : xml.getChildIterator())
        if (const auto* found = withAttribute (*child, attribute))
            return found;
    return nullptr;
}

/** Whether the condition holds now; what was seen goes to `seen`. */
bool holds (const Condition& c, juce::Point<int> origin, juce::AudioProcessor& plugin,
            int editorHeight, juce::String& seen)
{
    if (c.isSaved)
    {
        const auto xml = savedXml (plugin);
        const auto* element = xml != nullptr ? withAttribute (*xml, c.attribute) : nullptr;
        const float target = c.toHeight ? (float)editorHeight : c.value;
        seen = element == nullptr ? "the saved state has no " + c.attribute
                                  : "the saved state has " + c.attribute + " = " +
                                        element->getStringAttribute (c.attribute) +
                                        ", the target is " + juce::String (target);
        return element != nullptr &&
               compare (element->getStringAttribute (c.attribute).getFloatValue(), c.op, target);
    }
    if (c.isParameter)
    {
        const float v = plugin.getParameters()[c.parameter]->getValue();
        seen = "parameter " + juce::String (c.parameter) + " is " + juce::String (v, 6);
        if (hostsVst3 (plugin))
            seen << " (" << vst3ValuesCaveat << ")";
        return compare (v, c.op, c.value);
    }
    const auto image = screeninput::readScreen (c.area + origin);
    int n = 0;
    if (image.isValid())
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += within (image.getPixelAt (x, y), c.colour, c.tolerance) ? 1 : 0;
    seen = c.area.toString() + " has " + juce::String (n) + " pixels of #" +
           c.colour.toDisplayString (false) +
           (image.isValid() && n == 0 && c.area.getWidth() * c.area.getHeight() == 1
                ? " (it shows #" + image.getPixelAt (0, 0).toDisplayString (false) + ")"
                : juce::String());
    return (n >= c.count) != c.negate;
}

/** The plug-in's editor in its window and what watches it on the screen. */
struct OpenEditor
{
    juce::AudioPluginInstance* plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<screeninput::EditorWatch> watch;
    /** Where the window's corner goes on the screen. */
    juce::Point<int> place{};
};

/** Opens the editor at its place (the screen's corner unless given another), gives its window
    the host's own size when there is one, and waits until it is shown and drawn; says so, or why
    not. */
bool openEditor (OpenEditor& open, uint32_t openedAt, const Options& options)
{
    open.editor.reset (open.plugin->createEditorIfNeeded());
    if (open.editor == nullptr)
    {
        std::cerr << "error: the plug-in has no editor\n";
        return false;
    }
    open.editor->setTopLeftPosition (open.place);
    open.editor->addToDesktop (0);
    open.editor->setVisible (true);
    if (options.hostWidth > 0 && options.hostHeight > 0)
    {
        // In the same turn of the message loop as the opening: the plug-in sees this size
        // before anything else of its window.
        open.editor->setSize (options.hostWidth, options.hostHeight);
        std::cout << "host gave the editor " << open.editor->getWidth() << " x "
                  << open.editor->getHeight() << std::endl;
    }

    // Nothing is sent and nothing is shot before the window is on the screen, where it was
    // put and at its size, with the focus, and every window of the plug-in has drawn.
    open.watch = std::make_unique<screeninput::EditorWatch> (*open.editor, [] (int ms)
                                                             { hostkit::pumpMessages (ms); });
    if (! open.watch->waitUntilShown (patienceMs))
    {
        std::cerr << "error: " << open.watch->getFailure() << std::endl;
        return false;
    }
    std::cout << "editor opened: " << open.editor->getWidth() << " x " << open.editor->getHeight()
              << ", shown at " << since (openedAt) << " ms" << std::endl;
    return true;
}

/** Closes the editor, as a host does when its window is closed. */
void closeEditor (OpenEditor& open)
{
    if (open.editor != nullptr)
        std::cout << "editor closed: " << open.editor->getWidth() << " x "
                  << open.editor->getHeight() << std::endl;
    open.watch.reset();
    open.editor.reset();
}

/** Mouse actions as real input, each handled by the editor before the next: move X Y,
    press [button], release [button], click [button] (both at once), double [button] (two
    clicks at once), drag X Y, wheel N (positive up), key NAME (pressed and released: Escape,
    Return, Tab, space), wait MS, shot FILE,
    resize W H, params FILE (each parameter's value and how many values the plug-in reported for
    it), save FILE (the plug-in's state, as a host saves it), reopen (the editor closed and a new
    one opened, shown and drawn), release-plugin (the editor closed and the instance released, as
    a host removing the plug-in does, then a new instance of the same plug-in file loaded without
    the state file and its editor opened, shown and drawn; what follows acts on the new one); and
    until CONDITION [CONDITION ...], which waits until every condition holds at once (see
    parseConditions). Coordinates are relative to the editor's top-left corner. */
bool runScript (const juce::StringArray& lines, OpenEditor& open, HostedInstance& instance,
                const juce::File& base, uint32_t openedAt, const Options& options)
{
    screeninput::Input input;
    if (! input.isOpen())
    {
        std::cerr << "error: no X display\n";
        return false;
    }
    const auto fail = [] (const juce::String& why)
    {
        std::cerr << "error: " << why << std::endl;
        return false;
    };
    int button = 1;
    for (auto line : lines)
    {
        line = line.upToFirstOccurrenceOf ("#", false, false).trim();
        if (line.isEmpty())
            continue;
        auto words = juce::StringArray::fromTokens (line, " \t", "");
        words.removeEmptyStrings();
        const auto verb = words[0];
        auto& window = *open.editor;
        auto& watch = *open.watch;
        const auto origin = window.getScreenPosition();
        const auto at = [&] { return " at " + juce::String (since (openedAt)) + " ms"; };
        if (verb == "move" || verb == "drag" || verb == "press" || verb == "release" ||
            verb == "click" || verb == "double" || verb == "wheel" || verb == "key")
        {
            if (verb == "move" || verb == "drag")
                input.moveTo (origin.x + words[1].getIntValue(), origin.y + words[2].getIntValue());
            else if (verb == "wheel")
                input.wheel (words[1].getIntValue());
            else if (verb == "key")
            {
                if (! input.key (words[1]))
                    return fail ("unknown key: " + line);
            }
            else
            {
                if (words.size() > 1)
                    button = words[1].getIntValue();
                // A click goes out as one input, press and release together, as a quick hand
                // makes it: the editor may see the release before it has handled the press. A
                // double click is two of them together: waiting for the editor between them can
                // take longer than a double click may on a busy machine.
                if (verb == "click" || verb == "double")
                {
                    for (int n = verb == "double" ? 2 : 1; n > 0; --n)
                    {
                        input.button (button, true);
                        input.button (button, false);
                    }
                }
                else
                {
                    input.button (button, verb == "press");
                }
            }
            input.flush();
            // The next input goes out only once the editor has handled this one, and the host's
            // window has taken any size the editor asked for on it (a drag of its corner).
            if (! watch.waitUntilSettled (patienceMs))
                return fail (line + ": " + watch.getFailure());
            if (verb == "press" || verb == "release" || verb == "click" || verb == "double")
                std::cout << verb << " " << button << " with the editor at " << origin.x << ","
                          << origin.y << " handled" << at() << std::endl;
        }
        else if (verb == "wait")
        {
            // For what the editor does in its own time (fades, hover delays), not to let input
            // or drawing catch up: the other actions wait for those themselves.
            hostkit::pumpMessages (words[1].getIntValue());
        }
        else if (verb == "shot")
        {
            if (! watch.waitForFreshFrames (patienceMs))
                return fail (line + ": " + watch.getFailure());
            const auto taken = since (openedAt);
            if (! writeScreenshot (base.getChildFile (words[1])))
                return fail ("screenshot failed");
            std::cout << "shot " << words[1] << " at " << taken << " ms" << std::endl;
        }
        else if (verb == "resize")
        {
            window.setSize (words[1].getIntValue(), words[2].getIntValue());
            if (! watch.waitUntilSettled (patienceMs))
                return fail (line + ": " + watch.getFailure());
        }
        else if (verb == "until")
        {
            std::vector<Condition> conditions;
            if (! parseConditions (words, open.plugin->getParameters().size(), conditions))
                return fail ("until wants one or more of X Y [not] RRGGBB TOL, area X Y W H [not] "
                             "RRGGBB TOL N, param I OP V, saved NAME OP V|height: " +
                             line);
            const uint32_t start = juce::Time::getMillisecondCounter();
            for (;;)
            {
                // All at once: each look checks every condition anew.
                juce::String unmet;
                for (const auto& c : conditions)
                {
                    juce::String seen;
                    if (! holds (c, window.getScreenPosition(), *open.plugin, window.getHeight(),
                                 seen))
                    {
                        unmet = seen;
                        break;
                    }
                }
                if (unmet.isEmpty())
                    break;
                if (since (start) >= patienceMs)
                    return fail (line + ": not met within " + juce::String (patienceMs) +
                                 " ms: " + unmet);
                // Between looks the plug-in handles what has come in: input that its OpenGL
                // threads' round trips read off its connection does not wake its loop, the
                // hand-shake does.
                if (! watch.waitUntilHandled (patienceMs))
                    return fail (line + ": " + watch.getFailure());
            }
            std::cout << line << ": met after " << since (start) << " ms" << at() << std::endl;
        }
        else if (verb == "params")
        {
            if (! instance.parameters->write (base.getChildFile (words[1])))
                return fail ("cannot write " + words[1]);
        }
        else if (verb == "save")
        {
            const auto saved = hostkit::saveState (*open.plugin, base.getChildFile (words[1]));
            if (saved.failed())
                return fail (saved.getErrorMessage());
            std::cout << "saved " << words[1] << at() << std::endl;
        }
        else if (verb == "reopen")
        {
            closeEditor (open);
            if (! openEditor (open, openedAt, options))
                return false;
        }
        else if (verb == "release-plugin")
        {
            closeEditor (open);
            releaseInstance (instance);
            open.plugin = nullptr;
            std::cout << "plug-in released" << at() << std::endl;
            if (! loadInstance (instance, options, {}))
                return false;
            open.plugin = instance.plugin.get();
            std::cout << "plug-in loaded" << at() << std::endl;
            if (! openEditor (open, openedAt, options))
                return false;
        }
        else
        {
            return fail ("unknown script action: " + verb);
        }
    }
    return true;
}

/** False, saying so, when there is no display to open an editor on. Without one JUCE's window
    code has nothing to put the plug-in's window in and crashes while embedding it. (Windows
    always has its desktop.) */
bool hasDisplay()
{
    if (screeninput::Input().isOpen())
        return true;
    std::cerr << "error: the editor needs a display: no X display could be opened (is "
                 "DISPLAY set to a running X server?)\n";
    return false;
}
} // namespace

int run (const Options& options)
{
    if (! hasDisplay())
        return 1;

    // A script's release-plugin replaces the instance: what follows reaches the plug-in through it.
    HostedInstance instance;
    if (! loadInstance (instance, options, options.stateFile))
        return 1;

    const uint32_t openedAt = juce::Time::getMillisecondCounter();
    OpenEditor open{instance.plugin.get(), nullptr, nullptr};
    if (! openEditor (open, openedAt, options))
        return 1;

    bool ok = true;
    if (options.script.existsAsFile())
    {
        juce::StringArray lines;
        options.script.readLines (lines);
        ok = runScript (lines, open, instance, juce::File::getCurrentWorkingDirectory(), openedAt,
                        options);
    }
    // A script that failed to reopen the editor, or to load the instance after a release, has
    // none left.
    if (open.editor == nullptr)
        return 1;
    auto& watch = *open.watch;

    hostkit::pumpMessages ((int)(options.seconds * 1000.0));
    // What the last inputs set off (a resize the plug-in asks the host for, say) has landed
    // before the size is reported or the screen is shot.
    if (ok && ! watch.waitUntilSettled (patienceMs))
    {
        std::cerr << "error: " << watch.getFailure() << std::endl;
        ok = false;
    }
    if (options.screenshot != juce::File())
    {
        if (! watch.waitForFreshFrames (patienceMs))
        {
            std::cerr << "error: " << watch.getFailure() << std::endl;
            ok = false;
        }
        else if (! writeScreenshot (options.screenshot))
        {
            std::cerr << "error: screenshot failed\n";
            ok = false;
        }
    }
    closeEditor (open);
    releaseInstance (instance);
    return ok ? 0 : 1;
}

int runMany (const ManyOptions& options)
{
    if (options.instances < 1 || options.cycles < 0)
    {
        std::cerr << "error: --instances wants 1 or more, --cycles 0 or more\n";
        return 2;
    }
    if (! hasDisplay())
        return 1;

    // Every instance comes through the same hosting code and so the same loaded module: what
    // the plug-in keeps once a module (its window system's connection, its OpenGL render thread,
    // the host's run loop it has attached to) all instances share, as they do in a DAW.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    for (int i = 0; i < options.instances; ++i)
    {
        juce::String error;
        auto plugin =
            hostkit::loadPlugin (options.plugin, options.sampleRate, options.blockSize, error);
        if (plugin == nullptr)
        {
            std::cerr << "error: instance " << i << ": " << error << "\n";
            return 1;
        }
        plugins.push_back (std::move (plugin));
    }

    std::vector<std::unique_ptr<AudioFeeder>> feeders;
    if (options.audio)
        for (auto& plugin : plugins)
            feeders.push_back (
                std::make_unique<AudioFeeder> (*plugin, options.sampleRate, options.blockSize));

    // Two windows a column, one above the other, so that each is seen whole on the reference
    // screen (1920 x 1040) at the editor's default size.
    std::vector<OpenEditor> opens;
    for (int i = 0; i < options.instances; ++i)
        opens.push_back (
            {plugins[(size_t)i].get(), nullptr, nullptr, {40 * (i / 2), 520 * (i % 2)}});

    const uint32_t openedAt = juce::Time::getMillisecondCounter();
    const Options editorOptions;
    bool ok = true;
    // Each step's instance is out before the step begins: a run stopped while an editor opens or
    // closes shows which.
    const auto openOne = [&] (int i)
    {
        std::cout << "instance " << i << ": " << std::flush;
        return openEditor (opens[(size_t)i], openedAt, editorOptions);
    };
    const auto closeOne = [&] (int i)
    {
        std::cout << "instance " << i << ": " << std::flush;
        closeEditor (opens[(size_t)i]);
    };

    for (int i = 0; ok && i < options.instances; ++i)
        ok = openOne (i);

    for (int cycle = 0; ok && cycle < options.cycles; ++cycle)
    {
        for (int k = 0; ok && k < options.instances; ++k)
        {
            const int i = (cycle + k) % options.instances;
            closeOne (i);
            ok = openOne (i);
        }
        if (ok)
            std::cout << "cycle " << cycle + 1 << " done at " << since (openedAt) << " ms"
                      << std::endl;
    }

    // Closed one by one, each editor leaves the others still open handling what reaches them, as
    // in a DAW whose plug-in windows are closed in turn.
    for (int i = 0; i < options.instances; ++i)
    {
        if (opens[(size_t)i].editor == nullptr)
            continue;
        closeOne (i);
        for (int k = i + 1; ok && k < options.instances; ++k)
            if (auto* watch = opens[(size_t)k].watch.get(); watch != nullptr &&
                                                             ! watch->waitUntilHandled (patienceMs))
            {
                std::cerr << "error: instance " << k << " after instance " << i
                          << " was closed: " << watch->getFailure() << std::endl;
                ok = false;
            }
    }
    feeders.clear();
    for (auto& plugin : plugins)
        plugin->releaseResources();
    return ok ? 0 : 1;
}
} // namespace editorsession
