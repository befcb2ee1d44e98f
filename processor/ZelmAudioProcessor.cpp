#include "processor/ZelmAudioProcessor.h"

#include "base/PreferenceFlags.h"
#include "shapegen/CurveBank.h"

#include <cmath>

namespace
{
const char* const productName = "QORV Quellar";

bool differentTempo (double a, double b) noexcept
{
    // A tempo that is not a number never equals anything, itself included.
    return std::isnan (a) || std::isnan (b) || a != b;
}
} // namespace

ZelmAudioProcessor::ZelmAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    currentPosition.resetToDefault();
    previousPosition.resetToDefault();
    previousPosition.bpm = 0.0;

    buildEngine();
}

ZelmAudioProcessor::~ZelmAudioProcessor()
{
    // First, so an editor exchange still running on the message thread does nothing.
    isClosing = true;
}

void ZelmAudioProcessor::buildEngine()
{
    curveBank = std::make_unique<CurveBank>();
    curveBank->build();

    generatorNodes.assign (inputSlotCount, nullptr);

    createEngine();
    if (engine == nullptr)
        return;

    engine->setSampleRate (minimumSampleRate, 0);
    engine->loadDefaultStructure (&generatorNodes);
    engine->finishStructure();
}

void ZelmAudioProcessor::createEngine()
{
    engine = std::make_unique<RackNode> (0, 0, -1, curveBank.get(), &generatorNodes, nullptr);
}

int ZelmAudioProcessor::latencyForRate (double hostSampleRate) noexcept
{
    const double rate = juce::jmax (hostSampleRate, minimumSampleRate);
    return (int) (rate * lookaheadMs * 0.001);
}

//==============================================================================
const juce::String ZelmAudioProcessor::getName() const { return productName; }

void ZelmAudioProcessor::prepareToPlay (double hostSampleRate, int /*samplesPerBlock*/)
{
    sampleRate = juce::jmax (hostSampleRate, minimumSampleRate);
    if (sampleRate > 0.0)
        msPerSample = 1000.0 / sampleRate;

    latencySamples = readPreferenceFlagFile (PreferenceFlag::latency) ? latencyForRate (sampleRate)
                                                                      : 0;

    // JUCE tells the host only when the value changes.
    setLatencySamples (latencySamples);

    resyncPending = true;
}

void ZelmAudioProcessor::releaseResources() {}

double ZelmAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ZelmAudioProcessor::acceptsMidi() const { return true; }
bool ZelmAudioProcessor::producesMidi() const { return true; }
bool ZelmAudioProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* ZelmAudioProcessor::createEditor()
{
    // The editor arrives with the editor subsystem; until then hosts get JUCE's generic one.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool ZelmAudioProcessor::hasEditor() const { return true; }

int ZelmAudioProcessor::getNumPrograms() { return 1; }
int ZelmAudioProcessor::getCurrentProgram() { return 0; }
void ZelmAudioProcessor::setCurrentProgram (int) {}

const juce::String ZelmAudioProcessor::getProgramName (int)
{
    // VST3 publishes the single program as a program list, and VST3 validators reject an
    // unnamed entry there; VST2 hosts get the unnamed program.
    return wrapperType == wrapperType_VST3 ? juce::String (productName) : juce::String();
}

void ZelmAudioProcessor::changeProgramName (int, const juce::String&) {}

void ZelmAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Without an engine there is nothing to save.
    destData.reset();
}

void ZelmAudioProcessor::setStateInformation (const void*, int)
{
    // Without an engine the data is ignored.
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
        while (isExchanging.load())
            juce::Thread::sleep (1);

        isProcessing = true;
        if (! isExchanging.load())
            break;
        isProcessing = false;
    }

    readTransport (currentPosition);

    bool force = resync || resyncRequested.load() || resyncPending;
    juce::ignoreUnused (force); // handed to the rack with the position once the rack exists

    previousPosition = currentPosition;
    resyncPending = false;

    if (transportFollow == 0)
        currentPosition.isPlaying = true;

    renderBlock (currentPosition, buffer, midi);

    resyncRequested = false;
    isProcessing = false;
}

void ZelmAudioProcessor::readTransport (juce::AudioPlayHead::CurrentPositionInfo& position) noexcept
{
    if (auto* playHead = getPlayHead())
    {
        if (const auto info = playHead->getPosition())
        {
            position.resetToDefault();
            position.bpm = info->getBpm().orFallback (120.0);
            if (const auto sig = info->getTimeSignature())
            {
                position.timeSigNumerator = sig->numerator;
                position.timeSigDenominator = sig->denominator;
            }
            position.timeInSamples = info->getTimeInSamples().orFallback (0);
            position.timeInSeconds = info->getTimeInSeconds().orFallback (0.0);
            position.ppqPosition = info->getPpqPosition().orFallback (0.0);
            position.ppqPositionOfLastBarStart = info->getPpqPositionOfLastBarStart().orFallback (0.0);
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
    position.timeInSeconds = (double) ownClock.samples / sampleRate;
    position.ppqPosition = position.timeInSeconds * 2.0;
    position.isPlaying = true;
}

bool ZelmAudioProcessor::positionJumped() const noexcept
{
    if (differentTempo (previousPosition.bpm, currentPosition.bpm))
        return true;
    if (previousPosition.timeInSamples > currentPosition.timeInSamples
        || previousPosition.timeInSeconds > currentPosition.timeInSeconds)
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
                                         juce::AudioBuffer<float>&, juce::MidiBuffer&, int,
                                         int length) noexcept
{
    if (length < 1)
        return;

    // The rack renders the slice here, in place on channels 0 and 1.
}

void ZelmAudioProcessor::handleMidiNote (int, int) noexcept
{
    // Note-ons drive the "Note" host parameters once host parameters exist.
}
