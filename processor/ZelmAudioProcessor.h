#pragma once

#include "base/POST_COMMAND.h"
#include "base/PreferenceFlags.h"
#include "processor/BandRecordList.h"
#include "processor/HostParameterEntry.h"
#include "processor/HostStateCopy.h"
#include "processor/RackNode.h"
#include "processor/RealTimePools.h"
#include "shapegen/TransportPosition.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

class CurveBank;

/** The plug-in processor: one per plug-in instance, created by the host through the plug-in
    client. It answers the host about buses, programs, MIDI and latency, and runs every host block
    in slices of at most 64 samples followed by a hard clip of the main outputs.

    Its own POST_COMMAND list holds the records it posts for the editor (meters, answers to
    commands); the editor's exchange collects them and delivers the editor's commands, which the
    audio thread handles at the start of the next block.

    Threads: construction, destruction, prepareToPlay and the state calls run on the message
    thread; processBlock on the host's audio thread. The hand-shake flags below keep the editor's
    command exchange and state restoring away from a running block. A state save holds no block
    off: it asks the next block for a copy of what it needs and builds the chunk on its own
    thread.

    Locks, always taken in this order and never the other way round: stateLock (restoring),
    stateSaveLock (saving), exchangeLock (message-side users of the hand-shake). The host's
    callback lock is never taken while one of ours is held.
*/
class ZelmAudioProcessor : public juce::AudioProcessor, public POST_COMMAND
{
public:
    ZelmAudioProcessor();
    ~ZelmAudioProcessor() override;

    /** Largest slice the rack is ever asked to render. */
    static constexpr int sliceLength = 64;

    /** Lowest rate the engine runs at; slower host rates are raised to it. */
    static constexpr double minimumSampleRate = 44100.0;

    /** Highest rate the engine runs at: the highest at which floor (rate x 19 ms) is still
        8192 samples, all the product effect's lookahead lines hold (the next double above it
        gives 8193). Faster host rates are lowered to it. */
    static constexpr double maximumSampleRate = 431210.52631578938;

    /** Lookahead of the product effect, reported as latency when the preference is on. */
    static constexpr double lookaheadMs = 19.0;

    /** The rate the engine runs at for a host rate: the host rate limited to
        [minimumSampleRate, maximumSampleRate]; a rate that is not a finite number counts as
        the lowest. */
    static double engineRateFor (double hostSampleRate) noexcept;

    /** Latency in samples for a rate: floor (rate x 19 ms), of the rate the engine runs at. */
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

    /** Makes the editor window for a processor. The plug-in installs the product's editor before
        any processor exists; without one, hosts get JUCE's generic editor. */
    using EditorFactory = juce::AudioProcessorEditor* (*)(ZelmAudioProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The "BYPASS" host parameter, so that hosts bypass through it: the product keeps its
        latency and fades over while bypassed. Null when the structure has none. */
    juce::AudioProcessorParameter* getBypassParameter() const override;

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
    std::atomic<bool> isClosing{false};
    std::atomic<bool> isProcessing{false};
    std::atomic<bool> isExchanging{false};
    std::atomic<bool> resyncRequested{false};

    /** JUCE millisecond counter at the start of the last block. */
    std::atomic<uint32_t> lastBlockTime{0};

    /** Preference copies the audio thread reads (MIDI thru, MIDI to Note, fast GUI feed). */
    std::atomic<bool> midiThru{false};
    std::atomic<bool> midiToNote{false};
    std::atomic<bool> openGlFast{true};

    /** The level meters are fed (codes 507 and 508). */
    std::atomic<bool> inputMeterOn{true};
    std::atomic<bool> outputMeterOn{true};

    //==============================================================================
    /** The message-thread side of the hand-shake, held by the editor's exchange and by state
        restoring. It does nothing while the processor is closing or processing is suspended.
        Otherwise it looks for a gap between blocks (short polls, about 20 ms at most; a block that
        begins just as it raises isExchanging makes it step back), and after that raises
        isExchanging anyway and waits until the running block ends; no block starts until it is
        destroyed, and a block that wants to start meanwhile waits without sleeping.
        When the last block began more than 1000 ms before, it does not wait for a block that may
        never come: it opens at once when none is running, and asks the next block to resync when
        it closes. Message-side users are kept apart by a lock of their own. Never on the audio
        thread.
    */
    class ExchangeScope
    {
    public:
        explicit ExchangeScope (ZelmAudioProcessor& processor);
        ~ExchangeScope();

        ExchangeScope (const ExchangeScope&) = delete;
        ExchangeScope& operator= (const ExchangeScope&) = delete;

        /** True when the audio thread is held off and the lists may be touched. */
        bool isOpen() const noexcept { return open; }

    private:
        ZelmAudioProcessor& owner;
        const juce::ScopedLock messageSide;
        bool open = false;
        bool afterLongPause = false;
        juce::int64 openedAt = 0;
    };

    /** The processor's own records and the rack's go to target (in that order); then, without an
        editor, what is still pending in the outgoing list is dropped. Inside an open scope. */
    void collectOutgoingCommands (const ExchangeScope& scope, CommandList& target) noexcept;

    /** The exchange's processor half: collects into the outgoing list and moves every record for
        the editor (502..542) into editorIncoming; anything else is freed. Inside an open scope. */
    void takeOutgoingCommands (const ExchangeScope& scope, CommandList& editorIncoming,
                               CommandList* retired = nullptr) noexcept;

    /** Keeps the still active records of the incoming list (frees the others) and appends behind
        them every active record for the processor (1002..1043) of editorOutgoing, freeing the
        rest; editorOutgoing is left empty. Inside an open scope. */
    void deliverIncomingCommands (const ExchangeScope& scope, CommandList& editorOutgoing,
                                  CommandList* retired = nullptr) noexcept;

    /** Message side, before the hold: readies the editor's records for the audio thread (a preset
        name becomes a string here, so the drain builds none). The two calls above take a
        `retired` list: what they would free goes there (as far as its reserved room allows), to
        be freed by the caller after the hold, so the hold itself only moves pointers. */
    static void prepareForDelivery (CommandList& editorOutgoing);

    /** An editor's exchange announces itself while it exists. Without one, every block frees what
        is queued, so nothing piles up while no editor is open. Any thread. */
    void attachCommandExchange() noexcept { ++attachedExchanges; }
    void detachCommandExchange() noexcept { --attachedExchanges; }
    bool isEditorConnected() const noexcept { return attachedExchanges.load() > 0; }

    /** Records waiting in the incoming, outgoing and own lists. Not while blocks run. */
    size_t getNumQueuedCommands() const noexcept;

    //==============================================================================
    /** Reads a preference flag from its file; flags 1, 2 and 4 also set openGlFast, midiToNote
        and midiThru. Message thread. */
    bool readPreferenceFlag (int index);

    /** Stores a preference flag in its file, then takes the value the file actually holds into
        the processor's copy (flags 1, 2, 4) or, from the next block on, the rack's modules
        (flag 9, the waveform display), and queues code 542 with it for the editor. An index
        outside 0..10 does nothing. Message thread. */
    void writePreferenceFlag (int index, bool on);

    /** Carries out the preference writes the audio thread was asked for (command 1005): the audio
        thread does no file work. The editor's exchange calls it before each exchange. */
    void applyPendingPreferenceWrites();

    /** Editor height kept while editors come and go (command 1022). */
    int getEditorHeight() const noexcept { return editorHeight.load(); }
    /** A new editor that took its height from a restored host state keeps it here, as the
        height the next state saves. Message thread. */
    void setEditorHeight (int height) noexcept { editorHeight = height; }

    /** What a new editor starts from. */
    struct EditorStart
    {
        /** The restored name while it is the one shown, else the current preset's file as the
            preset bar named it. */
        juce::String presetName;
        bool edited = false;    ///< shown with the edited mark, as a restored name always is
        int restoredHeight = 0; ///< the restored editor height while it is saved, else 0
        bool helpOpen = false;
        bool settingsOpen = false;
        int meterMode = 0;
    };

    /** Copies what a new editor starts from with blocks held off, as the state copy is taken
        without blocks: the audio thread changes these names as it loads and saves presets. A new
        editor starts without a lock group: the rack's is cleared in the same hold. Message
        thread. */
    EditorStart takeEditorStart();

    //==============================================================================
    /** Takes over the entries of a host-parameter list (behind those already held) and registers
        each entry's parameter with JUCE, in list order (JUCE then owns the parameter objects).
        Message thread, before processing. */
    void registerHostParameters (HostParameterList entries);
    const HostParameterList& getHostParameters() const noexcept { return hostParameters; }

    /** Longest time a block waited for a message-side hold, and longest such hold (from the
        moment no block ran to the release), in microseconds. For measurements. */
    double getLongestBlockWaitMicros() const noexcept { return longestBlockWaitMicros.load(); }
    double getLongestHoldMicros() const noexcept { return longestHoldMicros.load(); }
    /** Posts that found a pool empty (an editor far behind) and took heap memory instead. */
    long getPoolMisses() const noexcept { return pools.getMisses(); }

    double getLongestStateCopyMicros() const noexcept { return stateCopy.getLongestServeMicros(); }

    /** True when the last processed block resynced the rack with clearing of tails (after
        prepareToPlay, a suspended block, a pause of over 1000 ms or an exchange after one). */
    bool wasLastBlockForced() const noexcept { return lastBlockForced; }

    //==============================================================================
    // The generator open in the shape editor

    /** Most shapes a morph set holds; the commands that add a shape refuse a full set. */
    static constexpr int maxMorphShapes = 10;

    /** What a new editor is given of the processor's state: the preference copies of flags 1, 2
        and 4 read from their files, then, with the audio thread held off, the generator open in
        the shape editor (523, 533 in pencil mode, its inputs) and the layout (505). Called by
        createEditor. Message thread. */
    void sendEditorState();

    /** True while a generator is open in the shape editor (commands 1002..1004 until 1007). */
    bool isGeneratorOpen() const noexcept { return editedGenerator.open; }

    /** Assigns input k (0..17) of the generator to a new structure generator of its own, or
        removes that one again, and finishes the structure. Audio thread, in the command drain. */
    void assignHostParameter (ShapeGenerator* generator, int32_t k, bool assign);

private:
    /** Curve bank, input node slots and the root rack node, which reads the structure document
        and finishes the structure. Message thread, construction only. */
    void buildEngine();
    void createEngine();

    /** Loads "INIT.txt" of the Presets folder when it exists; it never sets the editor state.
        Construction only. */
    void loadInitPreset();

    /** Raises isExchanging and waits until no block is running; no block starts until the
        caller calls releaseBlocks. Message side, with exchangeLock held. */
    juce::int64 holdOffBlocks() noexcept;
    void releaseBlocks (juce::int64 heldSince) noexcept;
    void waitForRunningBlock() const noexcept;

    /** Audio thread: waits for a message-side hold to end, first spinning briefly, then blocked
        on an event the holder signals, so a holder of lower priority gets the processor. */
    void waitForExchangeToEnd() noexcept;

    /** Leaves the state copy complete: from the next block when blocks run, else copied here
        with blocks held off. */
    void takeStateCopy();
    bool takeStateCopyFromBlock();
    void takeStateCopyWhileHeld (bool makeRoomInside);

    void renderBlock (juce::AudioPlayHead::CurrentPositionInfo& position,
                      juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    void renderSubBlock (juce::AudioPlayHead::CurrentPositionInfo& position,
                         juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int start,
                         int length) noexcept;
    void handleMidiNote (int note, int status) noexcept;
    void postSlicePeaks (const float* left, const float* right, int length, double& accumulatorMs,
                         int32_t code, int32_t index) noexcept;

    void handleGuiCommands() noexcept;
    void handleGuiCommand (CommandRecord& record) noexcept;

    // Shape-editor commands (codes 1002..1004, 1006, 1007, 1012, 1013, 1023..1043).
    void handleGeneratorCommand (CommandRecord& record) noexcept;
    void handleMorphSetCommand (CommandRecord& record, ShapeGenerator& generator) noexcept;
    void openGenerator (const CommandRecord& record) noexcept;
    void reopenGenerator() noexcept;
    void closeShapeEditor() noexcept;
    void loadPendingFx (bool select) noexcept;
    void postShapePair (const ShapeGenerator& generator, int i) noexcept;
    void postAllShapes (const ShapeGenerator& generator) noexcept;
    void postGeneratorCopy (const ShapeGenerator& generator) noexcept;
    void postGeneratorForEditor (const ShapeGenerator& generator) noexcept;
    void postShapesChanged() noexcept;
    void setMorphIndex (ShapeGenerator& generator, int i) noexcept;
    void reorderShapes (ShapeGenerator& generator, const int32_t* permutation, int count) noexcept;
    void setSelectedInputValue (ShapeGenerator* generator, int32_t k, float value) noexcept;
    bool isEditedGenerator (const ShapeGenerator& generator) const noexcept;
    void discardIncomingCommands() noexcept;
    void dropPendingCommandsWithoutEditor() noexcept;
    void postAppliedPreferences() noexcept;
    void storePreferenceCopy (int index, bool on) noexcept;
    void applyPendingWaveformFlag() noexcept;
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
    /** Set by prepareToPlay and state restoring (message thread) and by a suspended block; taken
        by the next block. */
    std::atomic<bool> resyncPending{false};

    /** Written by a Volume module: 0 = the rack always sees the transport as playing. */
    uint8_t transportFollow = 0;

    /** The block's position as the rack reads it. */
    TransportPosition rackPosition;

    /** What blocks post for an editor comes from here; declared before everything that may hold
        a pooled record, so it goes last. */
    RealTimePools pools;

    /** Band-display records of the mirror generators, filled by the product module. */
    BandRecordList bandRecords;

    juce::CriticalSection stateLock;

    /** One state save at a time owns the state copy. */
    juce::CriticalSection stateSaveLock;
    HostStateCopy stateCopy;

    /** Keeps the message-side users of isExchanging (exchange, state restoring) apart. */
    juce::CriticalSection exchangeLock;

    /** Signalled whenever a message-side hold ends; a block waiting for one sleeps on it. */
    juce::WaitableEvent holdEnded;
    std::atomic<double> longestBlockWaitMicros{0.0};
    std::atomic<double> longestHoldMicros{0.0};

    /** Records delivered by the editor (1002..1043), drained at the start of every block. */
    CommandList incomingCommands;
    /** Records collected for the editor during an exchange (502..542). */
    CommandList outgoingCommands;
    /** Within one drain of incomingCommands: the last preset load or save failed, so the preset
        name that follows it is not taken. Audio thread. */
    bool presetFileFailed = false;
    /** Likewise: the edited mark that the bar clears behind that load or save is not cleared,
        since the preset that stays shown keeps its edits. Audio thread. */
    bool keepEditedMark = false;

    std::atomic<int> attachedExchanges{0};

    // Preference writes asked for by command 1005 (-1 none, 0 off, 1 on), and the stored values
    // waiting to be posted back as code 542.
    std::array<std::atomic<int>, PreferenceFlag::count> requestedPreferences;
    std::array<std::atomic<int>, PreferenceFlag::count> appliedPreferences;
    // The "Waveform" flag (-1 none, 0 off, 1 on) written on the message thread, for the next
    // block to hand to the rack's modules: the audio thread reads their flags while it runs.
    std::atomic<int> pendingWaveformFlag{-1};

    std::atomic<int> editorHeight{0};

    /** The generator open in the shape editor; while one is open the GUI feed pauses. */
    struct EditedGenerator
    {
        bool open = false;
        int32_t rackId = -1;
        int32_t levelId = -1;
        int32_t generatorId = -1;
    };
    EditedGenerator editedGenerator;

    uint32_t lastFeedTime = 0;
    bool lastBlockForced = false;

    // Time since the last meter post per direction, in milliseconds of audio.
    double inputMeterMs = 0.0;
    double outputMeterMs = 0.0;

    // Per-slice work space, allocated once: dry copies of the slice and the trigger flags the
    // modules pass to each other within a slice.
    std::array<float, sliceLength> dryLeft{};
    std::array<float, sliceLength> dryRight{};
    std::array<int32_t, 67> sliceScratch{};

    HostParameterList hostParameters;
    /** juce::translate ("Note") as UTF-8, taken once on the message thread. */
    char noteParameterName[128] = {};

    // Declared in this order so the rack goes before the curve bank it borrows.
    std::unique_ptr<CurveBank> curveBank;

    /** The processor's own eighteen input nodes. */
    std::array<std::unique_ptr<ShapeGeneratorNode>, inputSlotCount> ownInputNodes;

    /** The selected generator's input slots, handed to the rack: the own nodes until linking puts
        nodes of the rack there. */
    RackNode::InputSlots generatorNodes{};

    std::unique_ptr<RackNode> engine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZelmAudioProcessor)
};
