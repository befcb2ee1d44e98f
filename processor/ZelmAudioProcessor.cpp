#include "processor/ZelmAudioProcessor.h"

#include "base/DataFolders.h"
#include "base/OutsideXml.h"
#include "base/PreferenceFlags.h"
#include "base/SoundText.h"
#include "processor/PresetFiles.h"
#include "shapegen/CurveBank.h"
#include "shapegen/Rates.h"
#include "shapegen/ShapeFile.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace
{
/** What a preset name record carries to the rack: the name as the preset bar gave it and the
    same made sound. */
struct PresetNameTexts
{
    juce::String file;
    juce::String sound;
};

TransportPosition toRackPosition (const juce::AudioPlayHead::CurrentPositionInfo& info) noexcept
{
    TransportPosition p;
    p.bpm = effectiveTempo (info.bpm);
    p.timeSigNumerator = effectiveNumerator (info.timeSigNumerator);
    p.timeSigDenominator = info.timeSigDenominator;
    p.timeInSamples = info.timeInSamples;
    p.timeInSeconds = info.timeInSeconds;
    p.ppqPosition = info.ppqPosition;
    p.isPlaying = info.isPlaying;
    return p;
}

bool differentTempo (double a, double b) noexcept
{
    // A tempo that is not a number never equals anything, itself included.
    return std::isnan (a) || std::isnan (b) || a != b;
}

/** True when one of the samples is not a finite number (NaN, +inf or -inf): x - x is +0 for
    every finite x and NaN for those. No branch inside the loop: the compiler turns it into wide
    subtractions and compares, so a clean block pays only for one pass over it. (It relies on the
    build keeping IEEE arithmetic: no fast-math or finite-math flags.) */
bool containsNonFinite (const float* samples, int n) noexcept
{
    int found = 0;
    for (int i = 0; i < n; ++i)
        found |= samples[i] - samples[i] != 0.0f ? 1 : 0;
    return found != 0;
}

/** Replaces every sample of the channel that is not a finite number by silence. */
void silenceNonFinite (juce::AudioBuffer<float>& buffer, int channel, int n) noexcept
{
    if (! containsNonFinite (buffer.getReadPointer (channel), n))
        return;
    auto* samples = buffer.getWritePointer (channel);
    for (int i = 0; i < n; ++i)
        if (! std::isfinite (samples[i]))
            samples[i] = 0.0f;
}

/** Tells the processor core it is in a spin loop (cheaper for a sibling hyper-thread). */
inline void spinPause() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__) || defined(__arm__)
    asm volatile("yield");
#endif
}

double microsSince (juce::int64 ticks) noexcept
{
    return juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - ticks) *
           1.0e6;
}

void keepLongest (std::atomic<double>& longest, double value) noexcept
{
    double seen = longest.load (std::memory_order_relaxed);
    while (value > seen && ! longest.compare_exchange_weak (seen, value, std::memory_order_relaxed))
    {
    }
}

/** A block waits this many spins (some microseconds) before it sleeps on the hold's event. */
constexpr int spinsBeforeSleeping = 400;

/** A save waits for a copy from the next block only while blocks come; without one in this
    long, blocks are taken to have stopped. */
constexpr int32_t blocksStoppedMs = 250;
} // namespace

ZelmAudioProcessor::ZelmAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    currentPosition.resetToDefault();
    previousPosition.resetToDefault();
    previousPosition.bpm = 0.0;

    for (auto& request : requestedPreferences)
        request = -1;
    for (auto& applied : appliedPreferences)
        applied = -1;

    // The lists the audio thread posts into hold every pooled record without growing.
    setRecordPool (&pools.records);
    reserveCommands (RealTimePools::recordCount);

    // Room for a busy exchange interval, so the lists do not grow on the audio thread.
    incomingCommands.reserve (256);
    outgoingCommands.reserve (256);

    juce::translate ("Note").copyToUTF8 (noteParameterName, sizeof (noteParameterName));
    lastFeedTime = juce::Time::getMillisecondCounter();

    discardIncomingCommands();

    buildEngine();
    if (engine != nullptr)
        (void)ensureInitPresetFile();

    loadInitPreset();

    // The state copy's room for what the rack holds now; no block runs yet.
    if (engine != nullptr)
        for (int round = 0; round < 3; ++round)
        {
            stateCopy.fill (*engine, hostParameters);
            if (stateCopy.isComplete())
                break;
            stateCopy.makeRoom();
        }
}

ZelmAudioProcessor::~ZelmAudioProcessor()
{
    // First, so an editor exchange still running on the message thread does nothing.
    isClosing = true;

    // A preference the user changed just before closing still reaches its file.
    applyPendingPreferenceWrites();

    // The entries are ours; the parameter objects go with JUCE's base.
    hostParameters.clear();

    discardIncomingCommands();
    // Pooled records go back before the pools go (our own list would otherwise be emptied by the
    // POST_COMMAND base, after the members).
    discardCommands();
    if (engine != nullptr)
        engine->discardCommandsRecursive();
}

void ZelmAudioProcessor::buildEngine()
{
    static_assert (inputSlotCount == std::tuple_size_v<RackNode::InputSlots>);

    curveBank = std::make_unique<CurveBank>();
    curveBank->build();

    for (size_t k = 0; k < ownInputNodes.size(); ++k)
    {
        ownInputNodes[k] = std::make_unique<ShapeGeneratorNode> (curveBank.get());
        ownInputNodes[k]->reset();
        generatorNodes[k] = ownInputNodes[k].get();
    }

    createEngine();
    if (engine == nullptr)
        return;

    engine->setSampleRate (minimumSampleRate, 0);
    engine->loadDefaultStructure (&generatorNodes);
    engine->finishStructure();

    // The rack built the host-parameter list with the structure; the processor keeps the entries
    // and JUCE the parameters, and the rack reads them where the processor keeps them.
    engine->buildHostParameters();
    if (auto list = engine->releaseHostParameters())
        registerHostParameters (std::move (*list));
    engine->hostParameters = &hostParameters;
    engine->shareFeed (&pools, &pools.records, &attachedExchanges);
    engine->reserveCommands (RealTimePools::recordCount);
}

juce::AudioProcessorParameter* ZelmAudioProcessor::getBypassParameter() const
{
    for (const auto& entry : hostParameters)
        if (entry != nullptr && entry->isChoice && std::strcmp (entry->name, "BYPASS") == 0)
            return entry->parameter();
    return nullptr;
}

void ZelmAudioProcessor::loadInitPreset()
{
    if (engine == nullptr)
        return;

    const auto file = getPresetsFolder().getChildFile (juce::translate ("INIT.txt"));
    if (file.existsAsFile())
        (void)engine->loadPresetFile (file.getFullPathName());

    // The built-in preset never decides the editor's height or the name it shows.
    engine->forgetRestoredEditorState();
}

void ZelmAudioProcessor::createEngine()
{
    engine = std::make_unique<RackNode> (0, 0, -1, curveBank.get(), &generatorNodes, nullptr);
}

double ZelmAudioProcessor::engineRateFor (double hostSampleRate) noexcept
{
    // NaN would pass any comparison-based limit, and +inf would pass into the effects' set-up.
    if (! std::isfinite (hostSampleRate))
        return minimumSampleRate;
    return juce::jlimit (minimumSampleRate, maximumSampleRate, hostSampleRate);
}

int ZelmAudioProcessor::latencyForRate (double hostSampleRate) noexcept
{
    const double rate = engineRateFor (hostSampleRate);
    return (int)(rate * lookaheadMs * 0.001);
}

//==============================================================================
const juce::String ZelmAudioProcessor::getName() const
{
    return quellarProductName;
}

void ZelmAudioProcessor::prepareToPlay (double hostSampleRate, int /*samplesPerBlock*/)
{
    sampleRate = engineRateFor (hostSampleRate);
    if (sampleRate > 0.0)
        msPerSample = 1000.0 / sampleRate;

    latencySamples =
        readPreferenceFlagFile (PreferenceFlag::latency) ? latencyForRate (sampleRate) : 0;

    // JUCE tells the host only when the value changes.
    setLatencySamples (latencySamples);

    if (engine != nullptr)
    {
        engine->setSampleRate (sampleRate, latencySamples);
        // The file is read now: a write still waiting for a block has nothing newer to say.
        pendingWaveformFlag = -1;
        engine->setWaveformFlag (readPreferenceFlagFile (PreferenceFlag::waveform));
    }

    resyncPending = true;
}

void ZelmAudioProcessor::releaseResources() {}

double ZelmAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}
bool ZelmAudioProcessor::acceptsMidi() const
{
    return true;
}
bool ZelmAudioProcessor::producesMidi() const
{
    return true;
}
bool ZelmAudioProcessor::isMidiEffect() const
{
    return false;
}

namespace
{
std::atomic<ZelmAudioProcessor::EditorFactory> editorFactory{nullptr};
}

void ZelmAudioProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    editorFactory = factory;
}

juce::AudioProcessorEditor* ZelmAudioProcessor::createEditor()
{
    const auto factory = editorFactory.load();
    juce::AudioProcessorEditor* editor =
        factory != nullptr ? factory (*this) : new juce::GenericAudioProcessorEditor (*this);
    sendEditorState();
    return editor;
}

bool ZelmAudioProcessor::hasEditor() const
{
    return true;
}

int ZelmAudioProcessor::getNumPrograms()
{
    return 1;
}
int ZelmAudioProcessor::getCurrentProgram()
{
    return 0;
}
void ZelmAudioProcessor::setCurrentProgram (int) {}

const juce::String ZelmAudioProcessor::getProgramName (int)
{
    // VST3 publishes the single program as a program list, and VST3 validators reject an
    // unnamed entry there; VST2 hosts get the unnamed program.
    return wrapperType == wrapperType_VST3 ? juce::String (quellarProductName) : juce::String();
}

void ZelmAudioProcessor::changeProgramName (int, const juce::String&) {}

juce::int64 ZelmAudioProcessor::holdOffBlocks() noexcept
{
    // Our flag first, then theirs: a block that raised its flag at the same moment either sees
    // ours and backs off, or was already past its check and finishes.
    isExchanging = true;
    waitForRunningBlock();
    return juce::Time::getHighResolutionTicks();
}

void ZelmAudioProcessor::releaseBlocks (juce::int64 heldSince) noexcept
{
    keepLongest (longestHoldMicros, microsSince (heldSince));
    isExchanging = false;
    holdEnded.signal();
}

void ZelmAudioProcessor::waitForRunningBlock() const noexcept
{
    // A running block ends within its own length; yielding keeps this thread out of its way
    // when both share a core.
    while (isProcessing.load())
        std::this_thread::yield();
}

void ZelmAudioProcessor::waitForExchangeToEnd() noexcept
{
    const auto started = juce::Time::getHighResolutionTicks();

    // A hold lasts microseconds: spin a little first, then sleep on the event the holder signals
    // as it lets go, so that a holder on the same core (or of lower priority) can finish. The
    // timeout only guards against a lost signal; a signal ends the wait at once.
    for (int i = 0; i < spinsBeforeSleeping && isExchanging.load(); ++i)
        spinPause();
    while (isExchanging.load())
        holdEnded.wait (2);

    keepLongest (longestBlockWaitMicros, microsSince (started));
}

void ZelmAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Without an engine there is nothing to save, and the block is left as it is.
    if (engine == nullptr || isClosing.load())
        return;

    juce::XmlElement root ("PRESET");
    {
        // The rack is never read beside a block: the copy comes from a block (or is taken while
        // none runs), and the chunk is built from it here.
        const juce::ScopedLock saving (stateSaveLock);
        takeStateCopy();
        stateCopy.writePresetXml (root, editorHeight.load(), hostParameters);
    }

    copyXmlToBinary (root, destData);
}

void ZelmAudioProcessor::takeStateCopy()
{
    for (int round = 0; round < 3; ++round)
    {
        if (! takeStateCopyFromBlock())
            takeStateCopyWhileHeld (false);
        if (stateCopy.isComplete())
            return;
        // The rack outgrew the copy's room (a bigger morph set, a new structure).
        stateCopy.makeRoom();
    }

    // Still growing under our hands: this once the room is made with blocks held off.
    takeStateCopyWhileHeld (true);
}

bool ZelmAudioProcessor::takeStateCopyFromBlock()
{
    const auto sinceLastBlock = [this]
    { return static_cast<int32_t> (juce::Time::getMillisecondCounter() - lastBlockTime.load()); };

    if (isSuspended() || sinceLastBlock() > blocksStoppedMs)
        return false;

    stateCopy.request();
    for (;;)
    {
        if (stateCopy.isDelivered())
        {
            stateCopy.release();
            return true;
        }

        // Blocks stopped: take the request back, unless a block is filling the copy right now.
        if ((isSuspended() || isClosing.load() || sinceLastBlock() > blocksStoppedMs) &&
            stateCopy.withdraw())
            return false;

        std::this_thread::sleep_for (std::chrono::microseconds (100));
    }
}

void ZelmAudioProcessor::takeStateCopyWhileHeld (bool makeRoomInside)
{
    const juce::ScopedLock messageSide (exchangeLock);
    const auto heldSince = holdOffBlocks();
    for (;;)
    {
        stateCopy.fill (*engine, hostParameters);
        if (stateCopy.isComplete() || ! makeRoomInside)
            break;
        stateCopy.makeRoom();
    }
    releaseBlocks (heldSince);
}

ZelmAudioProcessor::EditorStart ZelmAudioProcessor::takeEditorStart()
{
    EditorStart start;
    if (engine == nullptr)
        return start;

    // Copying a juce::String only counts a reference: the hold allocates and frees nothing.
    const juce::ScopedLock messageSide (exchangeLock);
    const auto heldSince = holdOffBlocks();
    start.presetName = engine->presetNameForBar();
    start.edited = engine->shownPresetEdited();
    start.restoredHeight = engine->getRestoredEditorState().getHeight();
    start.helpOpen = engine->presetBarFlagB;
    start.settingsOpen = engine->presetBarFlagC;
    start.meterMode = engine->presetBarValueD;
    engine->lockGroup = -1;
    releaseBlocks (heldSince);
    return start;
}

void ZelmAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (engine == nullptr || data == nullptr || sizeInBytes <= 0 || isClosing.load())
        return;

    // Outside input: anything but a "PRESET" chunk is ignored before the rack is touched. A
    // character no file name should have given the preset name (earlier saves wrote it) reads
    // as U+FFFD: every setting of the state still loads.
    const auto root = readBinaryXmlChunk (data, static_cast<size_t> (sizeInBytes),
                                          OutsideXml::OutOfRangeReferences::replace);
    if (root == nullptr || root->getTagName() != "PRESET")
        return;

    // Suspending waits for a wrapper's running block (it holds the callback lock). It comes
    // before any lock of ours, so the callback lock is never taken inside one of them. The flags
    // then also keep away a block that a host runs without that lock.
    const bool wasSuspended = isSuspended();
    suspendProcessing (true);
    {
        const juce::ScopedLock restoring (stateLock);
        const juce::ScopedLock messageSide (exchangeLock);
        const auto heldSince = holdOffBlocks();

        // The state's own editor state replaces one an earlier restore left.
        engine->readPresetXml (root->getFirstChildElement(), false);
        engine->applyPreset();

        resyncPending = true;
        releaseBlocks (heldSince);
    }
    if (! wasSuspended)
        suspendProcessing (false);
}

bool ZelmAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto& out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == out;
}

//==============================================================================
void ZelmAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        if (ch < buffer.getNumChannels())
            buffer.clear (ch, 0, buffer.getNumSamples());

    bool resync = resyncRequested.load();
    const uint32_t now = juce::Time::getMillisecondCounter();
    if (now - lastBlockTime.load() > 1000u)
        resync = true;
    lastBlockTime = now;

    if (isSuspended())
    {
        resyncPending = true;
        return;
    }

    // Wait for a running editor exchange or state load; then raise our flag and check again, so
    // the two sides can never be inside together.
    for (;;)
    {
        if (isExchanging.load())
            waitForExchangeToEnd();

        isProcessing = true;
        if (! isExchanging.load())
            break;
        isProcessing = false;
    }

    // With nobody to receive them, queued records are freed rather than left to pile up.
    if (! isEditorConnected())
    {
        discardIncomingCommands();
        discardCommands();
        if (engine != nullptr)
            engine->discardCommandsRecursive();
    }

    if (engine != nullptr)
        engine->beginBlock (resync);

    applyPendingWaveformFlag();
    handleGuiCommands();

    readTransport (currentPosition);

    bool force = false;
    if (engine != nullptr && engine->forceResync)
    {
        engine->forceResync = false;
        force = true;
    }
    // Taken, not read and cleared later: a restore that asks again meanwhile is not lost.
    force = resyncPending.exchange (false) || force || resync || resyncRequested.load();
    const bool jumped = positionJumped();
    lastBlockForced = force;

    rackPosition = toRackPosition (currentPosition);
    if (engine != nullptr)
        // A jump relocks the generators; a forced resync also clears the effect tails.
        engine->setPosition (rackPosition, jumped || force, force, sampleRate);

    previousPosition = currentPosition;

    if (transportFollow == 0)
    {
        currentPosition.isPlaying = true;
        rackPosition.isPlaying = true;
    }

    if (! editedGenerator.open)
    {
        const uint32_t t = juce::Time::getApproximateMillisecondCounter();
        if (t - lastFeedTime >= (openGlFast.load() ? 16u : 100u))
        {
            lastFeedTime = t;
            if (engine != nullptr)
                engine->feedGui (&rackPosition, isEditorConnected());
        }
    }
    else if (isEditorConnected())
    {
        // The shape editor shows the open generator's inputs instead of the feed; with no editor
        // to take them they would only be freed again.
        loadPendingFx (false);
    }

    renderBlock (currentPosition, buffer, midi);

    dropPendingCommandsWithoutEditor();
    resyncRequested = false;

    // A state save that asked gets its copy from this block's end.
    if (engine != nullptr)
        stateCopy.serve (*engine, hostParameters);

    isProcessing = false;
}

void ZelmAudioProcessor::readTransport (juce::AudioPlayHead::CurrentPositionInfo& position) noexcept
{
    if (auto* playHead = getPlayHead())
    {
        if (const auto info = playHead->getPosition())
        {
            position.resetToDefault();
            // A host without a usable tempo or metre reads as 120 bpm in 4/4.
            position.bpm = effectiveTempo (info->getBpm().orFallback (120.0));
            if (const auto sig = info->getTimeSignature())
            {
                position.timeSigNumerator = effectiveNumerator (sig->numerator);
                position.timeSigDenominator = sig->denominator;
            }
            position.timeInSamples = info->getTimeInSamples().orFallback (0);
            position.timeInSeconds = info->getTimeInSeconds().orFallback (0.0);
            position.ppqPosition = info->getPpqPosition().orFallback (0.0);
            position.ppqPositionOfLastBarStart =
                info->getPpqPositionOfLastBarStart().orFallback (0.0);
            position.isPlaying = info->getIsPlaying();
            position.isRecording = info->getIsRecording();
            position.isLooping = info->getIsLooping();
            return;
        }
    }

    // No host transport: our own clock at 120 bpm in 4/4, always playing. The clock only takes
    // the values of a playing host position; it does not run by itself.
    position.resetToDefault();
    position.bpm = 120.0;
    position.timeSigNumerator = 4;
    position.timeSigDenominator = 4;
    position.timeInSamples = ownClock.samples;
    position.timeInSeconds = (double)ownClock.samples / sampleRate;
    position.ppqPosition = position.timeInSeconds * 2.0;
    position.isPlaying = true;
}

bool ZelmAudioProcessor::positionJumped() const noexcept
{
    if (differentTempo (previousPosition.bpm, currentPosition.bpm))
        return true;
    if (previousPosition.timeInSamples > currentPosition.timeInSamples ||
        previousPosition.timeInSeconds > currentPosition.timeInSeconds)
        return true;
    // A start of playback is a jump; a stop is not.
    return previousPosition.isPlaying != currentPosition.isPlaying && currentPosition.isPlaying;
}

void ZelmAudioProcessor::renderBlock (juce::AudioPlayHead::CurrentPositionInfo& position,
                                      juce::AudioBuffer<float>& buffer,
                                      juce::MidiBuffer& midi) noexcept
{
    for (const auto metadata : midi)
    {
        if (metadata.numBytes != 2 && metadata.numBytes != 3)
            continue;

        const auto* bytes = metadata.data;
        int status = bytes[0] & 0xF0;
        if (status == 0x90 && metadata.numBytes == 3 && bytes[2] == 0)
            status = 0x80;
        handleMidiNote (bytes[1] & 0x7F, status);
    }

    if (! midiThru.load())
        midi.clear();

    if (buffer.getNumChannels() < 2)
        return;

    const int n = buffer.getNumSamples();

    // A NaN from the host would stay in the crossovers' and followers' state for good, and every
    // later sample of its channel would be NaN, and infinite samples that last drive that state to
    // NaN too: every sample that is not a finite number counts as silence. Huge finite samples
    // stay as they are; the effects and the clip below handle them.
    silenceNonFinite (buffer, 0, n);
    silenceNonFinite (buffer, 1, n);

    if (transportFollow == 0 && position.isPlaying)
    {
        ownClock.samples = position.timeInSamples;
        ownClock.quarterNotes = position.ppqPosition;
    }

    if (n <= sliceLength)
    {
        renderSubBlock (position, buffer, midi, 0, n);
    }
    else
    {
        const int whole = n / sliceLength;
        for (int i = 0; i < whole; ++i)
            renderSubBlock (position, buffer, midi, i * sliceLength, sliceLength);
        if (n % sliceLength > 0)
            renderSubBlock (position, buffer, midi, whole * sliceLength, n % sliceLength);
    }

    // Hard clip of the main outputs; NaN passes through unchanged.
    for (int ch = 0; ch < 2; ++ch)
    {
        auto* samples = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
        {
            if (samples[i] < -1.0f)
                samples[i] = -1.0f;
            else if (samples[i] > 1.0f)
                samples[i] = 1.0f;
        }
    }
}

void ZelmAudioProcessor::renderSubBlock (juce::AudioPlayHead::CurrentPositionInfo&,
                                         juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                         int start, int length) noexcept
{
    if (length < 1)
        return;
    jassert (length <= sliceLength);
    const auto n = static_cast<size_t> (juce::jmin (length, sliceLength));

    float* left = buffer.getWritePointer (0, start);
    float* right = buffer.getWritePointer (1, start);
    float* extraLeft = nullptr;
    float* extraRight = nullptr;
    if (buffer.getNumChannels() >= 4)
    {
        extraLeft = buffer.getWritePointer (2, start);
        extraRight = buffer.getWritePointer (3, start);
    }

    if (inputMeterOn.load())
        postSlicePeaks (left, right, length, inputMeterMs, CommandCode::inputLevel, 0);

    std::memcpy (dryLeft.data(), left, n * sizeof (float));
    std::memcpy (dryRight.data(), right, n * sizeof (float));
    if (extraLeft != nullptr)
    {
        // The extra outputs start as the input.
        std::memcpy (extraLeft, left, n * sizeof (float));
        std::memcpy (extraRight, right, n * sizeof (float));
    }

    sliceScratch.fill (0);

    if (engine != nullptr)
    {
        engine->process (rackPosition, left, right, extraLeft, extraRight, dryLeft.data(),
                         dryRight.data(), sliceScratch, transportFollow, &midi, start, length,
                         &bandRecords, latencySamples);
        // Also without an editor: the fed-back band thresholds reach the host parameters.
        engine->feedWaveforms (&bandRecords.records, length, isEditorConnected());
    }

    if (outputMeterOn.load())
        postSlicePeaks (left, right, length, outputMeterMs, CommandCode::outputLevel, 1);
}

void ZelmAudioProcessor::postSlicePeaks (const float* left, const float* right, int length,
                                         double& accumulatorMs, int32_t code,
                                         int32_t index) noexcept
{
    accumulatorMs += length * msPerSample;
    if (accumulatorMs <= 100.0)
        return;
    accumulatorMs -= 100.0;

    // Without an editor nobody would see the levels; skip the record rather than free it again.
    if (! isEditorConnected())
        return;

    float leftPeak = 0.0f;
    float rightPeak = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        leftPeak = juce::jmax (leftPeak, std::abs (left[i]));
        rightPeak = juce::jmax (rightPeak, std::abs (right[i]));
    }

    // Replace mode: at most one level record per direction waits for the editor.
    replaceTwoFloats (code, index, leftPeak, rightPeak);
}

void ZelmAudioProcessor::handleMidiNote (int note, int status) noexcept
{
    if (status != 0x90 || ! midiToNote.load())
        return;

    const float x = note >= 127 ? 1.0f : note <= 0 ? 0.0f : (float)note * 0.007874016f;

    // Only choice parameters follow the note; a float parameter of the same name never does. Only
    // the host parameter changes: the rack takes the value from the next poll, as it takes a
    // host's, so there is nothing to note for it.
    for (const auto& entry : hostParameters)
    {
        if (entry == nullptr || ! entry->isChoice || entry->choiceParameter == nullptr ||
            std::strcmp (entry->name, noteParameterName) != 0)
            continue;

        auto& parameter = static_cast<juce::AudioProcessorParameter&> (*entry->choiceParameter);
        parameter.beginChangeGesture();
        parameter.setValue (x);
        parameter.sendValueChangedMessageToListeners (x);
        parameter.endChangeGesture();
    }
}

//==============================================================================
void ZelmAudioProcessor::handleGuiCommands() noexcept
{
    // Only the records present when the drain starts are visited; then the whole list goes,
    // freeing whatever typed data or payload a handler did not take over.
    const size_t count = incomingCommands.size();
    presetFileFailed = false;
    keepEditedMark = false;
    for (size_t i = 0; i < count; ++i)
    {
        auto* record = incomingCommands[i].get();
        if (record == nullptr || ! record->active || ! CommandCode::isToProcessor (record->code))
            continue;

        handleGuiCommand (*record);
        record->active = false;
    }

    // The handled records stay until the next exchange takes them out on the message thread,
    // which allocated them: the audio thread frees nothing here.
}

void ZelmAudioProcessor::handleGuiCommand (CommandRecord& record) noexcept
{
    switch (record.code)
    {
    case CommandCode::setPreference:
        // The file is written on the message thread by the next exchange; the audio thread
        // does no file work.
        if (record.intValue >= 0 && record.intValue < PreferenceFlag::count)
            requestedPreferences[(size_t)record.intValue] = record.flagInt == 1 ? 1 : 0;
        break;

    case CommandCode::viewValue:
        break; // accepted; nothing follows from it

    case CommandCode::editorHeight:
        // The user's own size: from now on the host state saves it; a restored preset name stays
        // until the user loads or saves a preset.
        editorHeight = record.intValue;
        if (engine != nullptr)
            engine->editorResized();
        break;

    case CommandCode::applyPresetAgain:
        if (engine != nullptr)
            engine->applyPreset();
        break;

    case CommandCode::loadPresetFile:
        // The preset bar posts the preset's name right behind its load: a load that failed
        // must not leave the name of a preset that was never applied (the rack's failure
        // message tells the bar which one still is).
        presetFileFailed = true;
        if (engine != nullptr && record.payload)
        {
            const auto* product = record.typedData.get<const char>();
            presetFileFailed =
                engine->loadPresetFile (record.payload.toString(),
                                        product != nullptr ? juce::String::fromUTF8 (product)
                                                           : juce::String()) != 0;
            record.payload = {};
        }
        keepEditedMark = presetFileFailed;
        break;

    case CommandCode::savePresetFile:
        if (engine != nullptr && record.payload)
        {
            const auto* prefix = record.typedData.get<const char>();
            const auto path = record.payload.toString();
            record.payload = {};
            // A failed save has posted 520 from the rack; only a saved preset is announced. The
            // name and cleared mark the bar posts behind a save that failed are not taken: the
            // preset shown stays as it was, as after a failed load.
            const auto saved = engine->savePresetFile (
                path, prefix != nullptr ? juce::String::fromUTF8 (prefix) : juce::String());
            presetFileFailed = saved.failed();
            keepEditedMark = presetFileFailed;
            if (saved.wasOk())
            {
                const auto name = juce::File (path.trim()).getFileNameWithoutExtension();
                postPayload (0, CommandCode::presetSaved, 0, 0, 0, 0,
                             name.isNotEmpty() ? CommandPayload::fromString (name, 512)
                                               : CommandPayload());
            }
        }
        break;

    case CommandCode::setPresetName:
        if (presetFileFailed)
        {
            presetFileFailed = false;
            break;
        }
        if (engine != nullptr)
        {
            // The exchange made the texts strings on the message thread; swapping them in
            // leaves the old names in the record, to be freed there too.
            if (auto* names = record.typedData.get<PresetNameTexts>())
            {
                std::swap (engine->currentPresetFile, names->file);
                std::swap (engine->currentPresetName, names->sound);
            }
            else if (record.payload)
            {
                engine->currentPresetFile = record.payload.toString();
                engine->currentPresetName = SoundText::of (engine->currentPresetFile);
            }
            record.payload = {};
        }
        break;

    case CommandCode::presetBarFlagB:
        if (engine != nullptr)
            engine->presetBarFlagB = record.intValue == 1;
        break;

    case CommandCode::presetBarFlagC:
        if (engine != nullptr)
            engine->presetBarFlagC = record.intValue == 1;
        break;

    case CommandCode::presetBarValueD:
        if (engine != nullptr)
            engine->presetBarValueD = record.intValue;
        break;

    case CommandCode::presetBarFlagA:
        // Only the bar's clearing behind a failed load or save is passed over; a mark set by an
        // edit always counts.
        if (keepEditedMark && record.intValue == 0)
        {
            keepEditedMark = false;
            break;
        }
        if (engine != nullptr)
            engine->presetBarFlagA = record.intValue == 1;
        break;

    case CommandCode::randomise:
        if (engine != nullptr)
            engine->randomizeParameters();
        break;

    case CommandCode::lockGroup:
        if (engine != nullptr)
            engine->lockGroup = record.intValue;
        break;

    default:
        // The shape editor's commands.
        handleGeneratorCommand (record);
        break;
    }
}

void ZelmAudioProcessor::discardIncomingCommands() noexcept
{
    outgoingCommands.clear();
    incomingCommands.clear();
}

void ZelmAudioProcessor::dropPendingCommandsWithoutEditor() noexcept
{
    if (isEditorConnected())
        return;

    outgoingCommands.clear();
    // Records posted during this block would otherwise wait for an editor that may never come.
    discardCommands();
    if (engine != nullptr)
        engine->discardCommandsRecursive();
}

void ZelmAudioProcessor::collectOutgoingCommands (const ExchangeScope& scope,
                                                  CommandList& target) noexcept
{
    jassert (scope.isOpen());
    juce::ignoreUnused (scope);

    postAppliedPreferences();
    collectCommands (target);
    if (engine != nullptr)
        engine->collectCommandsRecursive (target);
    dropPendingCommandsWithoutEditor();
}

namespace
{
/** Inside a hold: moves a record that is to go into `retired` (freed by the caller after the
    hold), or frees it here when there is no such list or no room in it. */
void retireRecord (CommandRecordPtr& record, CommandList* retired) noexcept
{
    if (record == nullptr)
        return;
    if (retired != nullptr && retired->size() < retired->capacity())
        retired->push_back (std::move (record)); // within capacity: no allocation, no throw
    record.reset();
}
} // namespace

void ZelmAudioProcessor::prepareForDelivery (CommandList& editorOutgoing)
{
    // A preset name reaches the rack as ready strings, so the drain builds none. It is made
    // sound here, where it enters the processor: a name from a file system may hold a character
    // above U+10FFFF, which no save may write. The name as given stays beside it: it names the
    // very file, where another file's name may read the same once made sound.
    for (auto& record : editorOutgoing)
        if (record != nullptr && record->code == CommandCode::setPresetName && record->payload &&
            ! record->typedData)
        {
            const auto file = record->payload.toString();
            record->typedData =
                CommandData::own (new (std::nothrow) PresetNameTexts{file, SoundText::of (file)});
        }
}

void ZelmAudioProcessor::takeOutgoingCommands (const ExchangeScope& scope,
                                               CommandList& editorIncoming,
                                               CommandList* retired) noexcept
{
    collectOutgoingCommands (scope, outgoingCommands);

    for (auto& record : outgoingCommands)
        if (record != nullptr && ! CommandCode::isToEditor (record->code))
            retireRecord (record, retired);

    outgoingCommands.erase (std::remove (outgoingCommands.begin(), outgoingCommands.end(), nullptr),
                            outgoingCommands.end());
    appendCommands (editorIncoming, outgoingCommands);
}

void ZelmAudioProcessor::deliverIncomingCommands (const ExchangeScope& scope,
                                                  CommandList& editorOutgoing,
                                                  CommandList* retired) noexcept
{
    jassert (scope.isOpen());
    juce::ignoreUnused (scope);

    // Handled or empty entries go; still-active ones keep their place at the front.
    for (auto& record : incomingCommands)
        if (record != nullptr && ! record->active)
            retireRecord (record, retired);
    incomingCommands.erase (std::remove (incomingCommands.begin(), incomingCommands.end(), nullptr),
                            incomingCommands.end());

    for (auto& record : editorOutgoing)
        if (record != nullptr && (! record->active || ! CommandCode::isToProcessor (record->code)))
            retireRecord (record, retired);

    editorOutgoing.erase (std::remove (editorOutgoing.begin(), editorOutgoing.end(), nullptr),
                          editorOutgoing.end());

    // Normally done before the hold (prepareForDelivery); here for callers that did not.
    prepareForDelivery (editorOutgoing);

    appendCommands (incomingCommands, editorOutgoing);
}

size_t ZelmAudioProcessor::getNumQueuedCommands() const noexcept
{
    return incomingCommands.size() + outgoingCommands.size() + getNumCommands();
}

//==============================================================================
namespace
{
// About 20 ms of looking for a gap between blocks before the exchange claims its turn.
constexpr uint32_t gapSearchMs = 20;
} // namespace

ZelmAudioProcessor::ExchangeScope::ExchangeScope (ZelmAudioProcessor& processor)
    : owner (processor), messageSide (processor.exchangeLock)
{
    if (owner.isClosing.load() || owner.isSuspended())
        return;

    // A block may begin between the two readings and leave a time later than ours; as a signed
    // difference that is no pause, where an unsigned one would wrap round to a huge one.
    const uint32_t lastBlock = owner.lastBlockTime.load();
    const uint32_t started = juce::Time::getMillisecondCounter();
    afterLongPause = static_cast<int32_t> (started - lastBlock) > 1000;

    if (afterLongPause)
    {
        // No block for over a second: do not wait for one that may never come, but never go in
        // beside one that is running after all.
        owner.isExchanging = true;
        if (! owner.isProcessing.load())
        {
            open = true;
            openedAt = juce::Time::getHighResolutionTicks();
            return;
        }
        owner.isExchanging = false;
        owner.holdEnded.signal();

        // A block that began just now ends the pause: wait for it like any other. One that has
        // been running for over a second is left alone; the next tick tries again.
        const auto sinceBlock = juce::Time::getMillisecondCounter() - owner.lastBlockTime.load();
        if (static_cast<int32_t> (sinceBlock) > 1000)
            return;
        afterLongPause = false;
    }

    // Look for a gap between blocks in short polls; a block that begins just as our flag goes up
    // makes us step back rather than keep it waiting. A host that runs blocks back to back
    // (offline rendering) may leave no gap; after a while the exchange raises its flag anyway,
    // so the running block finishes and the next one waits for the exchange.
    for (;;)
    {
        const bool searching = static_cast<int32_t> (juce::Time::getMillisecondCounter() -
                                                     started) < (int32_t)gapSearchMs;
        if (! owner.isProcessing.load() || ! searching)
        {
            owner.isExchanging = true;
            if (! owner.isProcessing.load())
                break;
            if (! searching)
            {
                // A block that raised its flag at the same moment either sees ours and backs
                // off, or was already past its check and finishes; either way it comes down.
                owner.waitForRunningBlock();
                break;
            }
            owner.isExchanging = false;
            owner.holdEnded.signal();
        }
        std::this_thread::sleep_for (std::chrono::microseconds (50));
    }

    open = true;
    openedAt = juce::Time::getHighResolutionTicks();
}

ZelmAudioProcessor::ExchangeScope::~ExchangeScope()
{
    if (! open)
        return;

    if (afterLongPause)
        owner.resyncRequested = true;
    owner.releaseBlocks (openedAt);
}

//==============================================================================
void ZelmAudioProcessor::storePreferenceCopy (int index, bool on) noexcept
{
    switch (index)
    {
    case PreferenceFlag::openGlFast:
        openGlFast = on;
        break;
    case PreferenceFlag::midiInNote:
        midiToNote = on;
        break;
    case PreferenceFlag::midiThru:
        midiThru = on;
        break;
    default:
        break;
    }
}

bool ZelmAudioProcessor::readPreferenceFlag (int index)
{
    const bool on = readPreferenceFlagFile (index);
    storePreferenceCopy (index, on);
    return on;
}

void ZelmAudioProcessor::writePreferenceFlag (int index, bool on)
{
    if (index < 0 || index >= PreferenceFlag::count)
        return;

    (void)writePreferenceFlagFile (index, on);

    // What the file holds now is what counts: after a failed write that is the old value (or the
    // default), and the processor and the editor must not believe otherwise.
    const bool stored = readPreferenceFlagFile (index);
    storePreferenceCopy (index, stored);
    // The modules' waveform display follows at the next block, not at the next prepare.
    if (index == PreferenceFlag::waveform)
        pendingWaveformFlag = stored ? 1 : 0;

    appliedPreferences[(size_t)index] = stored ? 1 : 0;
}

void ZelmAudioProcessor::applyPendingWaveformFlag() noexcept
{
    const int flag = pendingWaveformFlag.exchange (-1);
    if (flag >= 0 && engine != nullptr)
        engine->setWaveformFlag (flag == 1);
}

void ZelmAudioProcessor::applyPendingPreferenceWrites()
{
    for (int i = 0; i < PreferenceFlag::count; ++i)
    {
        const int request = requestedPreferences[(size_t)i].exchange (-1);
        if (request >= 0)
            writePreferenceFlag (i, request == 1);
    }
}

void ZelmAudioProcessor::postAppliedPreferences() noexcept
{
    for (int i = 0; i < PreferenceFlag::count; ++i)
    {
        const int stored = appliedPreferences[(size_t)i].exchange (-1);
        if (stored >= 0)
            postTwoInts (0, CommandCode::preferenceApplied, 0, 0, 0, 0, i, stored);
    }
}

//==============================================================================
void ZelmAudioProcessor::registerHostParameters (HostParameterList entries)
{
    // Appended: JUCE keeps every parameter registered before, so their entries stay too.
    for (auto& entry : entries)
    {
        if (entry == nullptr)
            continue;
        if (auto* parameter = entry->parameter())
            addParameter (parameter); // JUCE owns it from here on
        hostParameters.push_back (std::move (entry));
    }
}
