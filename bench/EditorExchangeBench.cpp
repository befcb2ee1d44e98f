// One exchange of the editor's 1 ms timer while the editor is busy: the processor has 64 records
// waiting for it (meter and display messages) and the editor sends 16 requests, with a block
// drained between exchanges. The audio thread is held off for the part between taking the
// processor's records and handing over the editor's, so this time bounds that hold from above;
// the budget is well inside one 64-sample slice at 48 kHz (1.33 ms).

#include "../tests/support/TempHome.h"
#include "processor/CommandExchange.h"
#include "processor/ZelmAudioProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
void BM_EditorExchangeBusy (benchmark::State& state)
{
    TempHome home;
    ZelmAudioProcessor processor;
    processor.prepareToPlay (48000.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    CommandExchange exchange (processor);
    const CommandExchange::Dispatcher dispatch = [] (CommandRecord& record)
    { record.active = false; };

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.processBlock (buffer, midi);
        for (int i = 0; i < 64; ++i)
            processor.postInt (0, CommandCode::highlight, 0, 0, 0, 0, i);
        for (int i = 0; i < 16; ++i)
            exchange.getOutgoing().postInt (1, CommandCode::editorHeight, 0, 0, 0, 0, 300 + i);
        state.ResumeTiming();

        benchmark::DoNotOptimize (exchange.exchangeCommands (dispatch));
    }
}
BENCHMARK (BM_EditorExchangeBusy)->Unit (benchmark::kMicrosecond);
} // namespace
