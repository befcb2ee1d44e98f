#pragma once

#include "fxchain/adaptors/QuellarRecord.h"
#include "mfx/pi/qllr/DelayLine.h"
#include "mfx/piapi/Event.h"

#include <memory>

namespace mfx::pi::qllr
{
class Quellar;
}

/** Display data of one band of the product module, as the FX module hands it to the editor. */
struct QuellarBandSnapshot
{
    static constexpr int waveLength = 64;

    /** The band's signal in the slice it was last taken: mean of both channels, before the
        gate, in [-1, 1]. */
    float wave[waveLength] = {};
    /** Set when the band's data was updated or reset, cleared when taken. */
    bool newData = false;
    /** Gate gain at the end of that slice, before amount and link. */
    float rawGain = 0.0f;
    /** Gain after amount and link. */
    float finalGain = 0.0f;
    /** Display level of the band (0..1 on the band-level scale, bent per band). */
    float level = 0.0f;
    /** The level with a peak hold that falls by 1.0 per second. */
    float peak = 0.0f;
};

/** The product module (effect type 12): runs the eight-band gate/expander on the module's left
    and right channels in slices of at most 64 samples, turns the module's knobs into the
    effect's parameter events and side array, keeps the dry signal aligned with the effect's
    lookahead, mixes dry and wet, fades in and out when switched, feeds the optional second
    output pair with what the gate removed, and records per-band display data and level
    histories from which the three learn buttons suggest band levels.

    Construction and `setSampleRate` on the thread that prepares the processor while no slice
    runs (they allocate); `process` and the display accessors on the audio thread, where
    nothing allocates: every buffer lives in the object. */
class QuellarSlot
{
public:
    static constexpr int bandCount = 8;
    static constexpr int maxBlock = 64;
    static constexpr int historyLength = 256;
    /** Dry-path delay storage per channel: the 19 ms lookahead up to 384 kHz (7296 samples)
        and beyond, as long as the effect's own lookahead lines. */
    static constexpr int delayCapacity = 8192;

    /** One band's knobs in a slice: the "SUB" level as per-sample normalised values (with the
        varies flag at 0 only subValues[0] is read) and the "SOLO" switch. */
    struct BandKnobs
    {
        const float* subValues;
        int subVaries;
        bool solo;
    };

    /** The module's knobs in a slice, in the order the FX module hands them over. */
    struct SliceKnobs
    {
        BandKnobs bands[bandCount];
        bool invert; // "LR Link": hear only what the gate removes
        bool gate;   // learn buttons
        bool clean;
        bool quellar;
        float general; // amount of gating, 0..1
        const float* dryWetValues;
        int dryWetVaries;
        bool on;
        bool displayEnable; // the "Waveform" preference: copy band signals for the display
    };

    /** Builds the effect with its lookahead on, and everything the audio thread will use.
        Throws std::bad_alloc, and std::invalid_argument for a rate that is not positive. */
    explicit QuellarSlot (double sampleRate);
    ~QuellarSlot();

    QuellarSlot (const QuellarSlot&) = delete;
    QuellarSlot& operator= (const QuellarSlot&) = delete;

    /** Resets the effect for the rate; a non-zero latencyRequest (the processor's latency in
        samples) turns its 19 ms lookahead on, zero turns it off. The dry path follows the
        lookahead the effect actually runs; a new length clears the dry lines. */
    void setSampleRate (double sampleRate, int latencyRequest);

    /** One slice of `count` samples (0 to 64) in place on left and right. secondLeft and
        secondRight are the host's third and fourth channels holding a copy of the input, or
        null; when both are given they receive what the gate removed. Audio thread. */
    void process (float* left, float* right, float* secondLeft, float* secondRight,
                  const SliceKnobs& knobs, int count) noexcept;

    //==============================================================================================
    // Band display and learning, for the FX module right after `process`

    /** Every band: new data, zero gains, levels and peak, a silent wave. The histories and
        learned values stay. */
    void resetBandDisplay() noexcept;

    /** Null when band lies outside 0..7 or has no new data; otherwise clears its new-data flag,
        writes its final gain, gate gain and peak and returns its 64-sample wave. */
    const float* takeBandSnapshot (int band, float& finalGain, float& rawGain,
                                   float& peak) noexcept;

    /** True while learned band levels wait to be taken. */
    bool hasNewBandValues() const noexcept { return learnReady; }

    /** Learned level of a band (0..1, or -1 for "leave as it is"; -1 for a band outside 0..7)
        and the end of the waiting state. */
    float takeBandValue (int band) noexcept;

    /** The current display data of a band (0..7, clamped), without taking it. */
    const QuellarBandSnapshot& getBandSnapshot (int band) const noexcept;

    //==============================================================================================

    /** Samples by which the dry, off and crossfade paths are delayed: the effect's lookahead. */
    int getDelayLength() const noexcept { return delayLength; }

    /** On/off crossfade position: 0 off, 1 fully on. */
    float getOnFade() const noexcept { return onFade; }

    const mfx::pi::qllr::Quellar& getEffect() const noexcept { return *effect; }

private:
    void delayDry (float* left, float* right, int count) noexcept;
    void followSecondGain (float* secondLeft, float* secondRight, float target, int count) noexcept;
    int prepareEvents (const SliceKnobs& knobs) noexcept;
    void fillSide (const SliceKnobs& knobs, bool hasSecond) noexcept;
    void runEffect (float* left, float* right, float* secondLeft, float* secondRight,
                    int eventCount, int count) noexcept;
    void updateBandDisplay (int count) noexcept;
    void learn (bool quellarRise, bool cleanRise, const SliceKnobs& knobs) noexcept;
    bool historiesFilled() const noexcept;
    void mixDryWet (float* left, float* right, const SliceKnobs& knobs, int count) noexcept;
    void fadeOnOff (float* left, float* right, bool on, int count) noexcept;

    static constexpr int effectParamCount = 9;

    double sampleFreq = 44100.0;
    float invSampleFreq = 1.0f / 44100.0f;
    float onFade = 0.0f;
    bool gatePrev = false;
    bool cleanPrev = false;
    bool quellarPrev = false;

    // Display part.
    float historyMin[bandCount][historyLength];
    float historyMax[bandCount][historyLength];
    int displayBand = 0;
    int historyPos = 0;
    QuellarBandSnapshot snapshot[bandCount];
    bool learnReady = false;
    float learned[bandCount] = {};

    // Dry copies of the slice, delayed like the effect's bands. They are also the signal the
    // on/off fade crossfades against, so switching never moves the audio in time.
    alignas (16) float dryLeft[maxBlock] = {};
    alignas (16) float dryRight[maxBlock] = {};
    float secondGain = 0.0f;
    bool displayEnable = true;
    int delayLength = 0;
    mfx::pi::qllr::DelayLine delayLeft{delayCapacity};
    mfx::pi::qllr::DelayLine delayRight{delayCapacity};
    std::unique_ptr<mfx::pi::qllr::Quellar> effect;

    // The effect did not run in the last slice (off, fully dry, or new): with the lookahead on,
    // it is cleared before it runs again and the fade waits until its lines hold new audio.
    bool effectIdle = true;
    bool clearRequested = false;
    int primeRemaining = 0;

    // Working storage of the effect's processing record.
    alignas (16) float workInLeft[maxBlock] = {};
    alignas (16) float workInRight[maxBlock] = {};
    alignas (16) float workOutLeft[maxBlock] = {};
    alignas (16) float workOutRight[maxBlock] = {};
    alignas (16) float workSecondLeft[maxBlock] = {};
    alignas (16) float workSecondRight[maxBlock] = {};
    QuellarRecord record;

    // One event per effect parameter, and the clear request of a restart.
    static constexpr int maxEventCount = effectParamCount + 1;
    float lastValue[effectParamCount];
    mfx::piapi::Event events[maxEventCount];
    const mfx::piapi::Event* eventPointers[maxEventCount] = {};

    // The module has no control for band links and per-band bypass: they stay idle.
    int linkSource[bandCount];
    float linkBlend[bandCount];
    bool bypass[bandCount] = {};
};
