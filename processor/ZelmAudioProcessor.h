#pragma once

#include "processor/RackNode.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

class CurveBank;

/** The plug-in processor: one per plug-in instance, created by the host through the plug-in
    client. It answers the host about buses, programs, MIDI and latency, and runs every host block
    in slices of at most 64 samples followed by a hard clip of the main outputs.

    Threads: construction, destruction, prepareToPlay and the state calls run on the message
    thread; processBlock on the host's audio thread. The hand-shake flags below keep the editor's
    command exchange and state restoring away from a running block.
*/
class ZelmAudioProcessor : public juce::AudioProcessor
{
public:
    ZelmAudioProcessor();
    ~ZelmAudioProcessor() override;

    /** Largest slice the rack is ever asked to render. */
    static constexpr int sliceLength = 64;

    /** Lowest rate the engine runs at; slower host rates are raised to it. */
    static constexpr double minimumSampleRate = 44100.0;

    /** Lookahead of the product effect, reported as latency when the preference is on. */
    static constexpr double lookaheadMs = 19.0;

    /** Latency in samples for a rate: floor (rate x 19 ms), the rate raised to 44100 first. */
    static int latencyForRate (double hostSampleRate) noexcept;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    //==============================================================================
    /** Rate the engine runs at (never below 44100 Hz). */
    double getEngineSampleRate() const noexcept { return sampleRate; }
    int getReportedLatency() const noexcept { return latencySamples; }

    /** The root of the rack tree, built from the structure document at construction; null only
        when it could not be created. */
    RackNode* getEngine() const noexcept { return engine.get(); }

    /** The shared curve table the rack evaluates its shapes with. */
    const CurveBank* getCurveBank() const noexcept { return curveBank.get(); }

    /** Number of processor-level input node slots handed to the rack. */
    static constexpr int inputSlotCount = 18;

    // Hand-shake with the editor's command exchange and with state restoring: the audio thread
    // raises isProcessing and then re-checks isExchanging; the other side raises isExchanging and
    // then re-checks isProcessing. Neither touches the command lists while the other's flag is up.
    std::atomic<bool> isClosing { false };
    std::atomic<bool> isProcessing { false };
    std::atomic<bool> isExchanging { false };
    std::atomic<bool> resyncRequested { false };

    /** JUCE millisecond counter at the start of the last block. */
    std::atomic<uint32_t> lastBlockTime { 0 };

    /** Preference copies the audio thread reads (MIDI thru, MIDI to Note, fast GUI feed). */
    std::atomic<bool> midiThru { false };
    std::atomic<bool> midiToNote { false };
    std::atomic<bool> openGlFast { true };

private:
    /** Curve bank, input node slots and the root rack node, which reads the structure document
        and finishes the structure. Message thread, construction only. */
    void buildEngine();
    void createEngine();

    void renderBlock (juce::AudioPlayHead::CurrentPositionInfo& position,
                      juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void renderSubBlock (juce::AudioPlayHead::CurrentPositionInfo& position,
                         juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int start,
                         int length) noexcept;
    void handleMidiNote (int note, int status) noexcept;
    void readTransport (juce::AudioPlayHead::CurrentPositionInfo& position) noexcept;
    bool positionJumped() const noexcept;

    struct OwnClock
    {
        int64_t samples = 0;
        double quarterNotes = 0.0;
        double seconds = 0.0;
    };

    double sampleRate = minimumSampleRate;
    double msPerSample = 1000.0 / minimumSampleRate;
    int latencySamples = 0;

    juce::AudioPlayHead::CurrentPositionInfo currentPosition;
    juce::AudioPlayHead::CurrentPositionInfo previousPosition;
    OwnClock ownClock;
    bool resyncPending = false;

    /** Written by a Volume module: 0 = the rack always sees the transport as playing. */
    int transportFollow = 0;

    juce::CriticalSection stateLock;

    // Declared in this order so the rack goes before the curve bank it borrows.
    std::unique_ptr<CurveBank> curveBank;

    /** The selected generator's input slots, handed to the rack; a slot may later hold a node
        the rack owns. */
    InputSlotList generatorNodes;

    std::unique_ptr<RackNode> engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmAudioProcessor)
};
