// quellar-host: loads a VST3 or VST2 plug-in through JUCE's hosting code and reports on it,
// renders audio through it, or saves and restores its state chunk.

#include "CrashReport.h"
#include "EditorSession.h"
#include "HostKit.h"
#include "PluginProbe.h"

#include <cstdio>
#include <ctime>
#include <iostream>
#include <limits>

#include <unistd.h>

namespace
{
// Printed by main when parsing fails or the command is unknown, and by slip when --form names no
// known form. Each command reads only the options it documents here; any other option it is given
// is stored and then ignored.
const char* const usage =
    "usage: quellar-host <command> [options]\n"
    "commands:\n"
    "  info     identity, buses, latency, programs and parameters\n"
    "  render   process a WAV file (or a synthesised demo) and write the result\n"
    "  state    save and/or restore the state chunk\n"
    "  editor   open the plug-in's editor in a window on $DISPLAY (an X server with a window\n"
    "           manager), wait until it is shown and drawn, feed it audio blocks, play --script\n"
    "           (each input handled by the editor before the next), write --shot at the end\n"
    "  editors  --instances N (default 2) instances of the plug-in in this process, each fed\n"
    "           audio blocks: opens every editor in a window of its own, then --cycles times\n"
    "           (default 10) closes and reopens each editor in turn while the others stay open\n"
    "           (another one first each cycle), each shown and drawn before the next is closed;\n"
    "           at the end closes them one by one, the others still handling their input\n"
    "  slip     a call sequence a careless host makes, below JUCE's hosting layer (--form):\n"
    "             suspended-process  VST2: the demo (--seconds, default 1) in --block blocks\n"
    "                                through processReplacing, the middle one while suspended\n"
    "                                (effMainsChanged 0), first with null buffer arrays;\n"
    "                                writes --out\n"
    "             short-writes       VST3: IComponent::getState into a stream that takes at\n"
    "                                most 7 bytes a write\n"
    "             stream-too-small   VST3: the same into a stream one byte too small for it\n"
    "             negative-count     VST3 or VST2: one process call for --count samples\n"
    "                                (default -1) into buffers that hold guard values; prints\n"
    "                                \"process N: answer R, changed K\" (R: the VST3's result;\n"
    "                                K: buffer samples changed, margins included), then renders\n"
    "                                --seconds of the demo as usual into --out\n"
    "             resume-race        VST2: --cycles times (default 300) suspended, one block\n"
    "                                processed on an audio thread, resumed while that thread\n"
    "                                goes on processing until one block after the resume, each\n"
    "                                block after two notes handed over; prints the calls and\n"
    "                                how many were not silent while suspended, started while a\n"
    "                                resume call was in progress (and of them how many gave\n"
    "                                silence or processed output, and how many were made\n"
    "                                while the harness held the resume in its callback and\n"
    "                                were not silent), left output unwritten or gave samples\n"
    "                                that are not finite; then --seconds of the demo into --out\n"
    "           each state save prints \"getState: RESULT, N bytes, same|different\" (RESULT 0:\n"
    "           kResultOk; same: the bytes are those of a save into a stream that takes all)\n"
    "  bench    realtime factor of our plug-in and of LSP's Multiband Gate Stereo x8 (LV2, all\n"
    "           eight bands on), stereo, 48 kHz, in 512- and 64-sample blocks (--seconds of the\n"
    "           demo signal, default 20)\n"
    "options:\n"
    "  --plugin PATH      .vst3 bundle or VST2 .so (default: the built VST3)\n"
    "  --rate HZ          sample rate (render: default the input file's, else 48000)\n"
    "  --block N          host block size (default 512)\n"
    "  --count N          slip negative-count: the samples of the process call\n"
    "  --cycles N         slip resume-race: suspend/process/resume cycles; editors: cycles\n"
    "  --instances N      editors: instances of the plug-in\n"
    "  --prepared N       render: the block size the plug-in is prepared for (default --block)\n"
    "  --playing          render: a playing transport, 120 bpm in 4/4 from the start\n"
    "  --in FILE          render: input WAV (default: tone bursts over noise)\n"
    "  --seconds S        render: length of the synthesised demo (default 8)\n"
    "  --out FILE         render: output WAV (default quellar-demo.wav)\n"
    "  --param NAME=V     set a parameter to normalised value V first (repeatable; info too;\n"
    "                     state: after the restore)\n"
    "  --param-text NAME=TEXT  then set a parameter from a text, through the plug-in's own\n"
    "                     conversion as a host's text entry does (repeatable; info too;\n"
    "                     state: after the restore)\n"
    "  --host-rate HZ     render: prepare the plug-in at this rate instead of the audio's, which\n"
    "                     the file keeps (nan and inf are read as such)\n"
    "  --nan-at N         render: a NaN replaces the left input's sample N\n"
    "  --state FILE       render, editor: restore this state chunk first\n"
    "  --save FILE        state: write the state chunk here\n"
    "  --load FILE        state: restore this state chunk (before --save)\n"
    "  --blocks-before N  state: process N blocks of silence before restoring, as a host that\n"
    "                     is already running the plug-in when it opens a project\n"
    "  --blocks N         state: after the restore and the --param and --param-text values,\n"
    "                     process N blocks of silence before --save\n"
    "  --component FILE   state, render: hand this file's bytes as they are to the VST3's\n"
    "                     IComponent::setState, as a host opening a project does (after --load)\n"
    "  --script FILE      editor: mouse actions, one a line, relative to the editor: move X Y,\n"
    "                     press [B], release [B], click [B], double [B], drag X Y, wheel N,\n"
    "                     key NAME, wait MS, shot FILE, resize W H, params FILE,\n"
    "                     save FILE (the state, as a host saves it), reopen (close the\n"
    "                     editor, open a new one), release-plugin (close the editor and\n"
    "                     release the plug-in, as a host removing it does, then load a new\n"
    "                     instance of the same file without --state and open its editor; the\n"
    "                     rest of the script acts on it), until COND [COND ...] (until all hold\n"
    "                     at once; COND: X Y [not] RRGGBB TOL, a pixel's colour within TOL per\n"
    "                     channel;\n"
    "                     area X Y W H [not] RRGGBB TOL N, at least N pixels of the area;\n"
    "                     param I OP V, parameter I compared by = != < > to V; for a VST3,\n"
    "                     params and param see no value the plug-in changes by itself;\n"
    "                     saved NAME OP V|height, the number in attribute NAME of the XML\n"
    "                     the plug-in saves now compared to V or to the editor's height)\n"
    "  --shot FILE        editor: PNG screenshot of the whole screen at the end\n"
    "  --host-size WxH    editor: the host gives the editor's window this size right after\n"
    "                     opening it, before the plug-in has handled anything (as a host that\n"
    "                     embeds it in a window of a size of its own does; a VST3 host checks\n"
    "                     the size with the plug-in first)\n"
    "  --no-audio         editor, editors: no audio blocks\n"
    "  --quiet            no progress output\n";

// Holds the parsed command line. The command is argv[1]. Every other "--name value" pair is stored
// under "name", and a later repeat replaces the earlier value. Only --param and --param-text keep
// every occurrence, in the order given.
struct Args
{
    juce::String command;
    // An option that was not given reads back as an empty string. Callers test that with isEmpty
    // before converting, so an absent option falls back to its documented default instead of
    // parsing as 0.
    juce::StringPairArray values;
    juce::StringArray params;
    juce::StringArray paramTexts;
    bool quiet = false;
    bool noAudio = false;
    bool playing = false;
};

// Returns false, and main then prints the usage, when there is no command, when a word does not
// start with "--", or when a value option has nothing after it. For example, "render --block 64
// --quiet" gives command "render", values {block: 64} and quiet set.
bool parse (int argc, char** argv, Args& args)
{
    if (argc < 2)
        return false;
    args.command = argv[1];
    for (int i = 2; i < argc; ++i)
    {
        // The bytes given, as they are: a text or path in UTF-8, or in a code page a host uses.
        const auto a = juce::String::fromUTF8 (argv[i]);
        if (a == "--quiet")
        {
            args.quiet = true;
            continue;
        }
        if (a == "--no-audio")
        {
            args.noAudio = true;
            continue;
        }
        if (a == "--playing")
        {
            args.playing = true;
            continue;
        }
        // The three flags above take no value. Every other "--" word needs a following argument,
        // so "--out" given last fails here, as does a bare word such as "foo".
        if (! a.startsWith ("--") || i + 1 >= argc)
        {
            std::cerr << "unexpected argument: " << a << "\n";
            return false;
        }
        // The pre-increment consumes the value so the loop does not read it again as an option.
        // Because of this, a value may itself begin with "--".
        const auto v = juce::String::fromUTF8 (argv[++i]);
        if (a == "--param")
            args.params.add (v);
        else if (a == "--param-text")
            args.paramTexts.add (v);
        else
            args.values.set (a.substring (2), v);
    }
    return true;
}

// Without the build-time definition this returns an empty File. A run without --plugin then hands
// loadPlugin no path at all.
juce::File defaultPlugin()
{
#ifdef QUELLAR_DEFAULT_PLUGIN
    return juce::File (QUELLAR_DEFAULT_PLUGIN);
#else
    return {};
#endif
}

// A relative --plugin is resolved against the working folder, not against the executable's folder.
juce::File pluginPath (const Args& args)
{
    const auto p = args.values["plugin"];
    return p.isEmpty() ? defaultPlugin()
                       : juce::File::getCurrentWorkingDirectory().getChildFile (p);
}

// The value is cast to unsigned first, so negative ids print as plain hex digits without a minus
// sign. For example, -1 prints as 0xffffffff.
juce::String hex (int32_t v)
{
    return "0x" + juce::String::toHexString ((juce::uint32)v);
}

// Reads the plug-in binary through probe, separately from JUCE's loader. A failure here prints one
// line and returns without stopping info, which still goes on to load the plug-in through JUCE.
void printProbe (const juce::File& path)
{
    const auto binary = hostkit::binaryOf (path).getFullPathName().toStdString();
    if (hostkit::isVst3Path (path))
    {
        const auto id = probe::readVst3 (binary);
        if (! id.loaded)
        {
            std::cout << "factory: " << id.error << "\n";
            return;
        }
        std::cout << "factory vendor: " << id.vendor << "\nfactory flags: " << id.factoryFlags
                  << "\n";
        // Classes are numbered from 1 in the output, while the vector is indexed from 0.
        for (size_t i = 0; i < id.classes.size(); ++i)
        {
            const auto& c = id.classes[i];
            std::cout << "class " << i + 1 << ": \"" << c.name << "\" category \"" << c.category
                      << "\" sub-categories \"" << c.subCategories << "\" vendor \"" << c.vendor
                      << "\" version \"" << c.version << "\" sdk \"" << c.sdkVersion << "\" flags "
                      << c.classFlags << " cardinality " << c.cardinality << " cid " << c.classId
                      << "\n";
        }
    }
    else
    {
        const auto id = probe::readVst2 (binary);
        if (! id.loaded)
        {
            std::cout << "vst2: " << id.error << "\n";
            return;
        }
        std::cout << "vst2 magic: \"" << probe::fourCC (id.magic) << "\"\n"
                  << "vst2 unique id: \"" << probe::fourCC (id.uniqueId) << "\"\n"
                  << "vst2 version: " << hex (id.version) << "\n"
                  << "vst2 flags: " << hex (id.flags) << "\n"
                  << "vst2 programs: " << id.numPrograms << "\n"
                  << "vst2 parameters: " << id.numParams << "\n"
                  << "vst2 inputs/outputs: " << id.numInputs << "/" << id.numOutputs << "\n";
        // Each offer pairs a label with arrangement codes that are passed unchanged to
        // vst2AcceptsArrangement. Every pair is tried on its own and produces one accepted/refused
        // line.
        struct Offer
        {
            const char* name;
            int in, out;
        };
        for (const auto& o : {Offer{"stereo -> stereo", 1, 1}, Offer{"mono -> mono", 0, 0},
                              Offer{"stereo -> mono", 1, 0}, Offer{"5.1 -> 5.1", 15, 15}})
            std::cout << "vst2 arrangement " << o.name << ": "
                      << (probe::vst2AcceptsArrangement (binary, o.in, o.out) ? "accepted"
                                                                              : "refused")
                      << "\n";
    }
}

// Checks syntax only. Unknown parameter names are reported later, by applyParameters. --param
// splits at the last "=", so "Mix=0.25" becomes ("Mix", 0.25f). getFloatValue reads text that is
// not a number as 0. Returns false, and the command then exits with code 2, at the first entry
// that has no "=".
bool applyParams (const Args& args, hostkit::RenderOptions& options)
{
    for (const auto& p : args.params)
    {
        if (! p.containsChar ('='))
        {
            std::cerr << "--param wants NAME=VALUE, got " << p << "\n";
            return false;
        }
        options.parameters.emplace_back (
            p.upToLastOccurrenceOf ("=", false, false),
            p.fromLastOccurrenceOf ("=", false, false).getFloatValue());
    }
    // --param-text splits at the first "=" instead, so "Label=a=b" becomes the name "Label" with
    // the text "a=b".
    for (const auto& p : args.paramTexts)
    {
        if (! p.containsChar ('='))
        {
            std::cerr << "--param-text wants NAME=TEXT, got " << p << "\n";
            return false;
        }
        // The name has no "=" of its own; the text may.
        options.parameterTexts.emplace_back (p.upToFirstOccurrenceOf ("=", false, false),
                                             p.fromFirstOccurrenceOf ("=", false, false));
    }
    return true;
}

// Runs in this order: probe, then a JUCE load at --rate/--block (default 48000 and 512), then
// identity, buses, layout trials and latency, then the --param values, then programs and
// parameters. Only the last two sections show the parameter values. Returns 1 when the load or
// applyParameters fails, and 2 for bad --param syntax.
int info (const Args& args)
{
    const auto path = pluginPath (args);
    const double rate =
        args.values["rate"].isEmpty() ? 48000.0 : args.values["rate"].getDoubleValue();
    const int block = args.values["block"].isEmpty() ? 512 : args.values["block"].getIntValue();

    std::cout << "plug-in: " << path.getFullPathName() << "\n";
    printProbe (path);

    juce::String error;
    auto plugin = hostkit::loadPlugin (path, rate, block, error);
    if (plugin == nullptr)
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }

    const auto desc = plugin->getPluginDescription();
    std::cout << "name: " << desc.name << "\nmanufacturer: " << desc.manufacturerName
              << "\nversion: " << desc.version << "\nformat: " << desc.pluginFormatName
              << "\ncategory: " << desc.category << "\nunique id: " << hex (desc.uniqueId)
              << "\nmidi in: " << (plugin->acceptsMidi() ? "yes" : "no")
              << "\nmidi out: " << (plugin->producesMidi() ? "yes" : "no")
              << "\ntail: " << plugin->getTailLengthSeconds() << " s\n";

    // dir 0 lists the input buses and dir 1 the output buses, using the layout each bus has right
    // after loading.
    for (int dir = 0; dir < 2; ++dir)
    {
        const bool input = dir == 0;
        for (int b = 0; b < plugin->getBusCount (input); ++b)
        {
            auto* bus = plugin->getBus (input, b);
            std::cout << (input ? "input" : "output") << " bus " << b << ": \"" << bus->getName()
                      << "\" " << bus->getCurrentLayout().getDescription() << "\n";
        }
    }

    // Each trial layout has exactly one input bus and one output bus. The answer comes from
    // hostkit::tryLayout.
    struct Layout
    {
        const char* name;
        juce::AudioChannelSet in, out;
    };
    const Layout layouts[] = {
        {"stereo -> stereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo()},
        {"mono -> mono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono()},
        {"stereo -> mono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono()},
        {"5.1 -> 5.1", juce::AudioChannelSet::create5point1(),
         juce::AudioChannelSet::create5point1()},
    };
    for (const auto& l : layouts)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (l.in);
        layout.outputBuses.add (l.out);
        std::cout << "layout " << l.name << ": "
                  << (hostkit::tryLayout (*plugin, layout) ? "accepted" : "refused") << "\n";
    }

    // Printed before the --param values are applied, so this latency is the one at the plug-in's
    // loaded settings.
    std::cout << "sample rate: " << rate << "\nlatency: " << plugin->getLatencySamples() << "\n";

    hostkit::RenderOptions settings;
    if (! applyParams (args, settings))
        return 2;
    // Applied here, after the layout trials, so those trials ran with the loaded settings and the
    // parameter listing below shows the new values.
    const auto applied = hostkit::applyParameters (*plugin, settings);
    if (applied.failed())
    {
        std::cerr << "error: " << applied.getErrorMessage() << "\n";
        return 1;
    }

    std::cout << "programs: " << plugin->getNumPrograms() << "\n";
    for (int i = 0; i < plugin->getNumPrograms(); ++i)
        std::cout << "program " << i << ": \"" << plugin->getProgramName (i) << "\"\n";

    const auto& params = plugin->getParameters();
    std::cout << "parameters: " << params.size() << "\n";
    // Counts the listed parameters so the skipped MIDI controller parameters can be reported as
    // params.size() - shown. For example, 140 parameters of which 12 are listed gives "(128 ...
    // not listed)".
    int shown = 0;
    for (auto* p : params)
    {
        const auto name = p->getName (256);
        if (name.startsWith ("MIDI CC ")) // the VST3 client's MIDI controller stand-ins
            continue;
        std::cout << "param " << p->getParameterIndex() << ": \"" << name
                  << "\" = " << p->getValue() << " \"" << p->getCurrentValueAsText() << "\"\n";
        ++shown;
    }
    if (shown != params.size())
        std::cout << "(" << params.size() - shown << " MIDI controller parameters not listed)\n";
    return 0;
}

/** Restores the file that the option `name` gives (relative to the working folder), when it is
    given, with `restore`; false, with the error printed, when that fails. */
bool restoreIfGiven (const Args& args, const char* name, juce::AudioPluginInstance& plugin,
                     juce::Result (*restore) (juce::AudioPluginInstance&, const juce::File&))
{
    // An option that was not given is not an error; the plug-in is simply left as it is.
    const auto value = args.values[name];
    if (value.isEmpty())
        return true;
    const auto result =
        restore (plugin, juce::File::getCurrentWorkingDirectory().getChildFile (value));
    if (result.failed())
        std::cerr << "error: " << result.getErrorMessage() << "\n";
    return result.wasOk();
}

// The audio comes from --in, or else from the synthesised demo. It is processed in place and
// written to --out at the audio's rate. --host-rate changes only the rate the plug-in is prepared
// at, and --prepared only the block size it is prepared for. Returns 1 on any I/O, load or render
// failure, and 2 on bad options.
int render (const Args& args)
{
    juce::AudioBuffer<float> audio;
    double rate = 48000.0;
    const auto in = args.values["in"];
    if (in.isNotEmpty())
    {
        auto result = hostkit::readWav (juce::File::getCurrentWorkingDirectory().getChildFile (in),
                                        audio, rate);
        if (result.failed())
        {
            std::cerr << "error: " << result.getErrorMessage() << "\n";
            return 1;
        }
    }
    // This also overrides the rate read from an --in file. The samples are not resampled, so the
    // same samples are processed and written with the new rate in the WAV header.
    if (args.values["rate"].isNotEmpty())
        rate = args.values["rate"].getDoubleValue();
    // The demo is synthesised only after --rate is settled, so its length in samples is seconds ×
    // rate. For example, the default 8 s at 48000 Hz gives 384000 samples.
    if (in.isEmpty())
    {
        const double seconds =
            args.values["seconds"].isEmpty() ? 8.0 : args.values["seconds"].getDoubleValue();
        audio = hostkit::makeDemoSignal (rate, seconds);
    }

    if (args.values["nan-at"].isNotEmpty())
    {
        const int at = args.values["nan-at"].getIntValue();
        // Valid indices run from 0 to getNumSamples() - 1. With 48000 input samples, --nan-at
        // 48000 is rejected with code 2.
        if (at < 0 || at >= audio.getNumSamples())
        {
            std::cerr << "--nan-at " << at << " is not a sample of the input\n";
            return 2;
        }
        // Only channel 0, the left input, receives the NaN. The right channel is left as it was.
        audio.setSample (0, at, std::numeric_limits<float>::quiet_NaN());
    }

    hostkit::RenderOptions options;
    options.blockSize = args.values["block"].isEmpty() ? 512 : args.values["block"].getIntValue();
    options.playing = args.playing;
    if (! applyParams (args, options))
        return 2;
    // May differ from the block size actually used to render. For example, "--block 1024
    // --prepared 512" hands the plug-in blocks twice as long as it was prepared for.
    const int prepared = args.values["prepared"].isEmpty() ? options.blockSize
                                                           : args.values["prepared"].getIntValue();

    // Defaults to the audio's rate. When given, it reaches only loadPlugin, and the output file is
    // still written at `rate`.
    const double hostRate =
        args.values["host-rate"].isEmpty() ? rate : args.values["host-rate"].getDoubleValue();

    juce::String error;
    auto plugin = hostkit::loadPlugin (pluginPath (args), hostRate, prepared, error);
    if (plugin == nullptr)
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }

    // The state chunk is restored before the raw component bytes, so the component bytes have the
    // last word. The || stops at the first failure, so a failed --state skips --component.
    if (! restoreIfGiven (args, "state", *plugin, hostkit::loadState) ||
        ! restoreIfGiven (args, "component", *plugin, hostkit::loadComponentState))
        return 1;

    // A terminal shows one line redrawn in place; a pipe or a log gets one line per step.
    const bool terminal = isatty (fileno (stderr)) != 0;
    // Progress is reported only when it is not suppressed and the audio is longer than one second.
    // At 48000 Hz, that means more than 48000 samples.
    if (! args.quiet && audio.getNumSamples() > (int)rate)
        options.progress = [terminal] (double done)
        { std::cerr << hostkit::progressText (done, terminal) << std::flush; };

    // hostkit::render writes its output back into `audio`. That processed buffer is what writeOut
    // saves below.
    auto result = hostkit::render (*plugin, audio, options);
    // On a terminal, the progress line was redrawn in place, so it needs this closing newline
    // before the next message.
    if (options.progress && terminal)
        std::cerr << "\n";
    if (result.failed())
    {
        std::cerr << "error: " << result.getErrorMessage() << "\n";
        return 1;
    }

    const auto out = juce::File::getCurrentWorkingDirectory().getChildFile (
        args.values["out"].isEmpty() ? juce::String ("quellar-demo.wav") : args.values["out"]);
    result = hostkit::writeWav (out, audio, rate);
    if (result.failed())
    {
        std::cerr << "error: " << result.getErrorMessage() << "\n";
        return 1;
    }
    // The reported latency is informational. This code does not shift the written audio to
    // compensate for it.
    std::cout << "wrote " << out.getFullPathName() << " (" << audio.getNumSamples()
              << " samples at " << rate << " Hz, latency " << plugin->getLatencySamples() << ")\n";
    return 0;
}

/** Processes `count` blocks of silence, as a host's running transport with nothing on the
    track does. */
void processSilence (juce::AudioPluginInstance& plugin, int count)
{
    // The buffer has at least two channels, and as many as the larger of the plug-in's input and
    // output channel counts. Its length is the block size the plug-in reports, so every block
    // matches what it was prepared for.
    juce::AudioBuffer<float> buffer (
        juce::jmax (2, plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
        plugin.getBlockSize());
    juce::MidiBuffer midi;
    // A count of 0 or less processes nothing. An absent --blocks or --blocks-before reads as 0
    // through getIntValue.
    for (int i = 0; i < count; ++i)
    {
        // Both buffers are cleared on every pass because processBlock replaces the audio with its
        // output. Without this, each block would feed the previous block's output back in instead
        // of silence.
        buffer.clear();
        midi.clear();
        plugin.processBlock (buffer, midi);
    }
}

// Runs in this order: load at 48000 Hz with 512-sample blocks, --blocks-before silence, --load,
// --component, --param and --param-text, --blocks silence, then --save. The parameters come after
// both restores, so they override the restored values. Bad --param syntax returns 2 before
// anything is loaded.
int state (const Args& args)
{
    hostkit::RenderOptions settings;
    if (! applyParams (args, settings))
        return 2;

    juce::String error;
    auto plugin = hostkit::loadPlugin (pluginPath (args), 48000.0, 512, error);
    if (plugin == nullptr)
    {
        std::cerr << "error: " << error << "\n";
        return 1;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    processSilence (*plugin, args.values["blocks-before"].getIntValue());
    if (! restoreIfGiven (args, "load", *plugin, hostkit::loadState))
        return 1;
    // This line is printed only when --load was given and restoreIfGiven already succeeded,
    // because a failure returned above.
    if (args.values["load"].isNotEmpty())
        std::cout << "restored " << args.values["load"] << "\n";
    if (! restoreIfGiven (args, "component", *plugin, hostkit::loadComponentState))
        return 1;
    if (args.values["component"].isNotEmpty())
        std::cout << "handed " << args.values["component"] << " to the component\n";

    const auto applied = hostkit::applyParameters (*plugin, settings);
    if (applied.failed())
    {
        std::cerr << "error: " << applied.getErrorMessage() << "\n";
        return 1;
    }
    processSilence (*plugin, args.values["blocks"].getIntValue());
    if (args.values["save"].isNotEmpty())
    {
        const auto file = cwd.getChildFile (args.values["save"]);
        auto r = hostkit::saveState (*plugin, file);
        if (r.failed())
        {
            std::cerr << "error: " << r.getErrorMessage() << "\n";
            return 1;
        }
        // The size is read back from the file on disk after saveState wrote it.
        std::cout << "saved " << file.getSize() << " bytes to " << file.getFullPathName() << "\n";
    }
    return 0;
}
} // namespace

/** CPU seconds of this thread. */
double threadCpuSeconds()
{
    // CLOCK_THREAD_CPUTIME_ID counts only the calling thread. Work the plug-in hands to other
    // threads is not included. The struct is zero-initialised, so a failed call reads as 0
    // seconds.
    timespec t{};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + 1.0e-9 * (double)t.tv_nsec;
}

/** Seconds of audio per CPU second for one loaded plug-in after the settings (normalised values
    by parameter name), or 0 when there is no plug-in. */
double realtimeFactor (juce::AudioPluginInstance* plugin,
                       const std::vector<std::pair<juce::String, float>>& settings,
                       const juce::AudioBuffer<float>& input, double rate, int block, int& latency)
{
    if (plugin == nullptr)
        return 0.0;
    // A name the plug-in lacks only prints a warning. The measurement still runs with the other
    // settings.
    for (const auto& [name, value] : settings)
        if (auto* p = hostkit::findParameter (*plugin, name))
            p->setValueNotifyingHost (value);
        else
            std::cerr << "warning: no parameter \"" << name << "\"\n";
    // Read after the settings are set, so the reported latency follows them where the plug-in
    // applies them straight away.
    latency = plugin->getLatencySamples();

    // Always two channels of `block` samples. The input must have at least two channels, because
    // channels 0 and 1 are copied from it.
    juce::AudioBuffer<float> audio (2, block);
    juce::MidiBuffer midi;
    // One second to settle, outside the measurement.
    for (int start = 0; start < (int)rate; start += block)
    {
        audio.clear();
        plugin->processBlock (audio, midi);
    }

    const int n = input.getNumSamples();
    const double before = threadCpuSeconds();
    // Only whole blocks are measured, and a trailing partial block is skipped. For example, 20 s
    // at 48000 Hz is 960000 samples: 1875 blocks of 512 or 15000 blocks of 64.
    for (int start = 0; start + block <= n; start += block)
    {
        for (int ch = 0; ch < 2; ++ch)
            audio.copyFrom (ch, 0, input, ch, start, block);
        midi.clear();
        plugin->processBlock (audio, midi);
    }
    const double used = threadCpuSeconds() - before;
    // The numerator is the audio actually processed, in seconds. For example, 960000 samples at
    // 48000 Hz is 20 s, and 0.5 CPU s gives 40x. A zero CPU reading returns 0, which bench treats
    // as a failure.
    return used > 0.0 ? ((double)(n / block * block) / rate) / used : 0.0;
}

// Prints the loader's error only when no instance came back, then passes the pointer on either
// way. This lets the load and its report be one expression.
std::unique_ptr<juce::AudioPluginInstance>
reportFailure (std::unique_ptr<juce::AudioPluginInstance> plugin, const juce::String& error)
{
    if (plugin == nullptr)
        std::cerr << "error: " << error << "\n";
    return plugin;
}

// Everything is fixed at 48000 Hz and stereo. The demo signal is made once and shared by every
// run. For each block size, each plug-in is loaded fresh, measured and released before the next is
// loaded, so only one instance exists at a time. Returns 1 when any factor is 0.
int bench (const Args& args)
{
    const double rate = 48000.0;
    const double seconds =
        args.values["seconds"].isEmpty() ? 20.0 : args.values["seconds"].getDoubleValue();
    const auto input = hostkit::makeDemoSignal (rate, seconds);
    // LSP's LV2 build (Debian's lsp-plugins-lv2), hosted through JUCE as a DAW would.
    const juce::String lsp ("http://lsp-plug.in/plugins/lv2/mb_gate_stereo");

    // Ours: every band gating (thresholds within the demo's range), lookahead as the latency
    // preference sets it. LSP: its even band switches are on by default, so the odd ones on too
    // make all eight bands gate; everything else (its analyser too) stays at its defaults.
    std::vector<std::pair<juce::String, float>> ours;
    for (const char* name : {"SUB Thr", "LOW Thr", "LOW MID Thr", "MID LOW Thr", "MID Thr",
                             "MID HIGH Thr", "HIGH Thr", "HIGHER Thr"})
        ours.emplace_back (name, 0.3f);
    std::vector<std::pair<juce::String, float>> theirs;
    for (int i : {1, 3, 5, 7})
        theirs.emplace_back ("gate band enable " + juce::String (i), 1.0f);

    int rc = 0;
    // The plug-ins are reloaded for each block size, so each is prepared for the block it is
    // measured with.
    for (int block : {512, 64})
    {
        int ourLatency = 0, theirLatency = 0;
        juce::String ourError, theirError;
        auto ourPlugin = reportFailure (
            hostkit::loadPlugin (pluginPath (args), rate, block, ourError), ourError);
        const double a = realtimeFactor (ourPlugin.get(), ours, input, rate, block, ourLatency);
        ourPlugin.reset();
        auto theirPlugin =
            reportFailure (hostkit::loadLv2Plugin (lsp, rate, block, theirError), theirError);
        const double b =
            realtimeFactor (theirPlugin.get(), theirs, input, rate, block, theirLatency);
        theirPlugin.reset();
        // A zero factor means a failed load or no measurable CPU time. The line is still printed,
        // but the exit code becomes 1.
        if (a <= 0.0 || b <= 0.0)
            rc = 1;
        std::cout << "block " << block << ": Quellar " << juce::String (a, 1)
                  << "x realtime (latency " << ourLatency
                  << "), LSP Multiband Gate Stereo x8 (LV2) " << juce::String (b, 1)
                  << "x realtime (latency " << theirLatency << "), ratio "
                  << (b > 0.0 ? juce::String (a / b, 2) : juce::String ("-")) << "\n";
    }
    return rc;
}

/** What JUCE's hosting holds for the plug-in: a VST3's IComponent or a VST2's plug-in object
    (each null for the other format). */
struct NativeObjects : juce::ExtensionsVisitor
{
    // getExtensions calls back synchronously, so the fields are filled once the constructor
    // returns. For a format that is neither VST3 nor VST2, both stay null.
    explicit NativeObjects (juce::AudioPluginInstance& plugin) { plugin.getExtensions (*this); }
    void visitVST3Client (const VST3Client& client) override
    {
        component = client.getIComponentPtr();
    }
    void visitVSTClient (const VSTClient& client) override { effect = client.getAEffectPtr(); }
    // The pointers are not owned here. They stay valid only while the plug-in instance that
    // produced them is alive.
    void* component = nullptr;
    void* effect = nullptr;
};

/** Writes `audio` to the file --out names (`fallback` without it), relative to the working
    folder; false, with the error printed, when that fails. */
bool writeOut (const Args& args, const char* fallback, const juce::AudioBuffer<float>& audio,
               double rate, juce::File& out)
{
    out = juce::File::getCurrentWorkingDirectory().getChildFile (
        args.values["out"].isEmpty() ? juce::String (fallback) : args.values["out"]);
    const auto written = hostkit::writeWav (out, audio, rate);
    if (written.failed())
        std::cerr << "error: " << written.getErrorMessage() << "\n";
    return written.wasOk();
}

/** The slip command: see the usage. */
int slip (const Args& args)
{
    const auto path = pluginPath (args);
    const auto form = args.values["form"];
    const double rate = 48000.0;
    // These defaults apply to slip only: 512-sample blocks and 1 s of demo audio. The rate is
    // always 48000 Hz.
    const int block = args.values["block"].isEmpty() ? 512 : args.values["block"].getIntValue();
    const double seconds =
        args.values["seconds"].isEmpty() ? 1.0 : args.values["seconds"].getDoubleValue();
    // Goes through probe on the VST2 binary directly, bypassing JUCE's loader. The channels are
    // copied into vectors, which the probe processes in place and which are copied back before
    // writing.
    if (form == "suspended-process")
    {
        auto audio = hostkit::makeDemoSignal (rate, seconds);
        const int n = audio.getNumSamples();
        std::vector<float> left (audio.getReadPointer (0), audio.getReadPointer (0) + n);
        std::vector<float> right (audio.getReadPointer (1), audio.getReadPointer (1) + n);
        std::string error;
        // The index of the middle whole block. For example, 48000 samples in 512-sample blocks is
        // 93 blocks, giving index 46. jmax keeps a block of 0 or less from dividing by zero.
        const int middle = (n / juce::jmax (1, block)) / 2;
        if (! probe::vst2ProcessWithSuspendedBlock (
                hostkit::binaryOf (path).getFullPathName().toStdString(), rate, block, middle, left,
                right, error))
        {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        audio.copyFrom (0, 0, left.data(), n);
        audio.copyFrom (1, 0, right.data(), n);
        juce::File out;
        if (! writeOut (args, "quellar-slip.wav", audio, rate, out))
            return 1;
        std::cout << "wrote " << out.getFullPathName() << " (" << n << " samples, block " << middle
                  << " of " << block << " while suspended)\n";
        return 0;
    }

    if (form == "resume-race")
    {
        auto audio = hostkit::makeDemoSignal (rate, seconds);
        const int n = audio.getNumSamples();
        std::vector<float> left (audio.getReadPointer (0), audio.getReadPointer (0) + n);
        std::vector<float> right (audio.getReadPointer (1), audio.getReadPointer (1) + n);
        const int cycles =
            args.values["cycles"].isEmpty() ? 300 : args.values["cycles"].getIntValue();
        // Filled by the probe with the counters printed below. Each counter is explained under
        // resume-race in the usage.
        probe::Vst2ResumeRace race;
        std::string error;
        if (! probe::vst2ResumeRace (hostkit::binaryOf (path).getFullPathName().toStdString(), rate,
                                     block, cycles, left, right, race, error))
        {
            std::cerr << "error: " << error << "\n";
            return 1;
        }
        std::cout << "cycles " << race.cycles << ", calls while suspended " << race.suspendedCalls
                  << ", not silent " << race.suspendedNotSilent << ", calls around resumes "
                  << race.racingCalls << ", started during a resume " << race.duringResume
                  << " (silent " << race.duringResumeSilent << ", processed "
                  << race.duringResumeProcessed << "), held in the callback " << race.heldCalls
                  << " (not silent there " << race.heldNotSilent << "), unwritten "
                  << race.unwrittenCalls << ", not finite " << race.nonFiniteSamples << "\n";
        // The probe processed the vectors in place. Copying them back puts its output into `audio`
        // for writing.
        audio.copyFrom (0, 0, left.data(), n);
        audio.copyFrom (1, 0, right.data(), n);
        juce::File out;
        if (! writeOut (args, "quellar-slip.wav", audio, rate, out))
            return 1;
        std::cout << "wrote " << out.getFullPathName() << " (" << n << " samples)\n";
        return 0;
    }

    if (form == "negative-count")
    {
        // Defaults to -1. Any --count value, zero and positive included, is passed unchanged into
        // the single process call.
        const int count = args.values["count"].isEmpty() ? -1 : args.values["count"].getIntValue();
        juce::String error;
        auto plugin = hostkit::loadPlugin (path, rate, block, error);
        if (plugin == nullptr)
        {
            std::cerr << "error: " << error << "\n";
            return 1;
        }

        // The host's two input and two output channels, a block each with room before and after,
        // every sample holding a value of its channel that no output sample can have.
        constexpr int margin = 64;
        // Four vectors: inputs left and right, then outputs left and right. Each holds block + 2 ×
        // 64 samples, so a 512-sample block gives 640 each and 2560 checked in total. Each
        // channel's fill value differs from the others', so any write, margins included, counts as
        // a change.
        std::vector<std::vector<float>> channels (
            4, std::vector<float> ((size_t)(block + 2 * margin)));
        for (size_t ch = 0; ch < channels.size(); ++ch)
            std::fill (channels[ch].begin(), channels[ch].end(), 1000.0f + (float)ch);
        // The process call sees pointers 64 samples into each vector. A write before the start or
        // past the end of the block lands in a margin, where the count below still sees it.
        float* inputs[] = {channels[0].data() + margin, channels[1].data() + margin};
        float* outputs[] = {channels[2].data() + margin, channels[3].data() + margin};

        const NativeObjects objects (*plugin);
        juce::String answer ("-");
        // A VST3 component gets the call through the VST3 path, and its result is printed as the
        // answer. Otherwise the VST2 effect is called, and the answer stays "-".
        if (objects.component != nullptr)
            answer = juce::String (
                probe::vst3ProcessBlock (objects.component, count, 2, inputs, outputs));
        else
            probe::vst2ProcessBlock (objects.effect, count, inputs, outputs);
        int changed = 0;
        for (size_t ch = 0; ch < channels.size(); ++ch)
            for (const float v : channels[ch])
                changed += v != 1000.0f + (float)ch ? 1 : 0;
        std::cout << "process " << count << ": answer " << answer << ", changed " << changed
                  << "\n";

        // Then the plug-in's audio as a host goes on to ask for it.
        auto audio = hostkit::makeDemoSignal (rate, seconds);
        hostkit::RenderOptions options;
        options.blockSize = block;
        const auto rendered = hostkit::render (*plugin, audio, options);
        if (rendered.failed())
        {
            std::cerr << "error: " << rendered.getErrorMessage() << "\n";
            return 1;
        }
        juce::File out;
        if (! writeOut (args, "quellar-slip.wav", audio, rate, out))
            return 1;
        std::cout << "wrote " << out.getFullPathName() << " (" << audio.getNumSamples()
                  << " samples)\n";
        return 0;
    }

    if (form == "short-writes" || form == "stream-too-small")
    {
        juce::String error;
        auto plugin = hostkit::loadPlugin (path, 48000.0, 512, error);
        if (plugin == nullptr || plugin->getPluginDescription().pluginFormatName != "VST3")
        {
            std::cerr << "error: " << (plugin == nullptr ? error : "not a VST3") << "\n";
            return 1;
        }
        auto* component = NativeObjects (*plugin).component;
        // The reference save. Judging by the two calls below, the first argument limits the
        // stream's total size and the second the bytes taken per write, with -1 and 0 meaning no
        // limit. It must succeed (0) with some bytes, or nothing below could be compared.
        const auto whole = probe::vst3SaveState (component, -1, 0);
        if (whole.result != 0 || whole.bytes.empty())
        {
            std::cerr << "error: the state saved into a stream that takes all failed\n";
            return 1;
        }
        // short-writes accepts at most 7 bytes per write. stream-too-small gets one byte less than
        // the reference: a 1000-byte state gets a 999-byte stream. "same" means the bytes equal
        // the reference's exactly.
        const auto save =
            form == "short-writes"
                ? probe::vst3SaveState (component, -1, 7)
                : probe::vst3SaveState (component, (int64_t)whole.bytes.size() - 1, 0);
        std::cout << "getState: " << save.result << ", " << save.bytes.size() << " bytes, "
                  << (save.bytes == whole.bytes ? "same" : "different") << "\n";
        return 0;
    }

    // A missing --form reads as empty and ends here too, with the usage and code 2.
    std::cerr << "unknown --form \"" << form << "\"\n" << usage;
    return 2;
}

// Copies the given options into editorsession::Options, which keeps its own defaults for any that
// are absent. --script and --shot are resolved against the working folder here, while --state is
// passed on as typed.
int editor (const Args& args)
{
    editorsession::Options options;
    options.plugin = pluginPath (args);
    if (args.values["rate"].isNotEmpty())
        options.sampleRate = args.values["rate"].getDoubleValue();
    if (args.values["block"].isNotEmpty())
        options.blockSize = args.values["block"].getIntValue();
    if (args.values["seconds"].isNotEmpty())
        options.seconds = args.values["seconds"].getDoubleValue();
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    if (args.values["script"].isNotEmpty())
        options.script = cwd.getChildFile (args.values["script"]);
    if (args.values["shot"].isNotEmpty())
        options.screenshot = cwd.getChildFile (args.values["shot"]);
    options.stateFile = args.values["state"];
    options.audio = ! args.noAudio;
    // Splits at the first "x": "1500x356" gives 1500 and 356. A missing or non-numeric part reads
    // as 0, so "1500" or "x356" is rejected with code 2.
    if (const auto size = args.values["host-size"]; size.isNotEmpty())
    {
        options.hostWidth = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
        options.hostHeight = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
        if (options.hostWidth <= 0 || options.hostHeight <= 0)
        {
            std::cerr << "--host-size wants WIDTHxHEIGHT, e.g. 1500x356\n";
            return 2;
        }
    }
    return editorsession::run (options);
}

// Only the options listed are passed on. Every other value for the instances comes from
// editorsession::ManyOptions's defaults.
int editors (const Args& args)
{
    editorsession::ManyOptions options;
    options.plugin = pluginPath (args);
    if (args.values["instances"].isNotEmpty())
        options.instances = args.values["instances"].getIntValue();
    if (args.values["cycles"].isNotEmpty())
        options.cycles = args.values["cycles"].getIntValue();
    if (args.values["rate"].isNotEmpty())
        options.sampleRate = args.values["rate"].getDoubleValue();
    if (args.values["block"].isNotEmpty())
        options.blockSize = args.values["block"].getIntValue();
    options.audio = ! args.noAudio;
    return editorsession::runMany (options);
}

// Exit codes are 0 for success, 1 for a failure while running, and 2 for a usage error or unknown
// command.
int main (int argc, char** argv)
{
    // Installed first, before argument parsing and before JUCE starts.
    crashreport::install();
    Args args;
    if (! parse (argc, argv, args))
    {
        std::cerr << usage;
        return 2;
    }

    // Created only after parsing succeeds, so a usage error never starts JUCE. It lives until main
    // returns, after each command function has already destroyed its plug-in instances.
    const juce::ScopedJuceInitialiser_GUI juce;
    int rc = 2;
    if (args.command == "info")
        rc = info (args);
    else if (args.command == "render")
        rc = render (args);
    else if (args.command == "state")
        rc = state (args);
    else if (args.command == "editor")
        rc = editor (args);
    else if (args.command == "editors")
        rc = editors (args);
    else if (args.command == "bench")
        rc = bench (args);
    else if (args.command == "slip")
        rc = slip (args);
    else
        std::cerr << usage;
    return rc;
}
