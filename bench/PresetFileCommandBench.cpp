// The two commands whose handling does file work inside the command drain, on the audio thread:
// saving the rack's values as a preset file (1011) and loading one (1010). The figure is the whole
// block that drains the command, against a block with nothing to drain. The preset folder is a
// throw-away one on the local disk.

#include "../tests/support/TempHome.h"
#include "base/DataFolders.h"
#include "processor/CommandExchange.h"
#include "processor/ZelmAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Rig
{
    TempHome home;
    ZelmAudioProcessor processor;
    CommandExchange exchange{processor};
    juce::AudioBuffer<float> buffer{2, 64};
    juce::MidiBuffer midi;
    juce::String path = getPresetsFolder().getChildFile ("Bench.txt").getFullPathName();

    Rig() { processor.prepareToPlay (48000.0, 64); }

    /** Queues the command for the next block and lets the exchange hand it over. */
    void queue (int32_t code)
    {
        exchange.getOutgoing().postPayload (1, code, 0, 0, 0, 0,
                                            CommandPayload::fromString (path, 512));
        exchange.exchangeCommands ([] (CommandRecord& r) { r.active = false; });
    }

    void block() { processor.processBlock (buffer, midi); }
};

void BM_BlockWithPresetCommand (benchmark::State& state)
{
    Rig rig;
    const auto code = static_cast<int32_t> (state.range (0));
    rig.queue (CommandCode::savePresetFile); // a file for the loads to read
    rig.block();
    for (auto _ : state)
    {
        state.PauseTiming();
        if (code != 0)
            rig.queue (code);
        rig.exchange.exchangeCommands ([] (CommandRecord& r) { r.active = false; });
        state.ResumeTiming();
        rig.block();
    }
}
BENCHMARK (BM_BlockWithPresetCommand)
    ->ArgName ("code")
    ->Arg (0)
    ->Arg (CommandCode::savePresetFile)
    ->Arg (CommandCode::loadPresetFile)
    ->Unit (benchmark::kMicrosecond);
} // namespace
