#pragma once

#include "fxchain/PitchControls.h"
#include "fxchain/PitchEngine.h"
#include "shapegen/SliceRecords.h"

#include <cstdint>
#include <memory>
#include <vector>

class CurveBank;

namespace rsplold
{
class InterpPack;
class MipMapFlt;
class ResamplerFlt;
} // namespace rsplold

/** The built-in Ring/Amp Mod (effect type 7): a pitched modulator, a MIDI note ("Note") plus up
    to 96 semitones ("Pitch"), optionally snapped to a scale, slightly detuned between the
    channels ("L/R"). "Modulation" picks the mode: 0 off; 1 ring modulation of the input by a
    wavetable oscillator; 3 the captured-input loop of a pitch engine; 5 the oscillator alone; the
    even modes 2, 4, 6 the same one octave lower. The oscillator plays one of 39 single-cycle
    waveforms ("OSC"), each through a mip-mapped resampler per channel; a waveform change
    crossfades over 20 ms and a mode change takes two slices (ramp down, ramp up). Noise can be
    blended into the modulator, "Volume" scales the result, "Dry/Wet" mixes it with the input. A
    transport jump does not clear it.

    Construction builds the tables, the 78 oscillators and the engine (about 3.5 MB); rate changes
    on the preparing thread; `process` on the audio thread, in place, without allocation. */
class Cycler_FX_RingAmpMod
{
public:
    static constexpr int maxCount = 64;
    static constexpr int oscillatorCount = 39;
    static constexpr int modeSteps = 7;
    static constexpr int tableLength = 1024;
    static constexpr int logPitchEntries = 4079;

    /** `blockSize` is not used. The curve bank (built) shapes the curve waveforms. */
    Cycler_FX_RingAmpMod (double sampleRate, int blockSize, CurveBank* curveBank);
    ~Cycler_FX_RingAmpMod();

    Cycler_FX_RingAmpMod (const Cycler_FX_RingAmpMod&) = delete;
    Cycler_FX_RingAmpMod& operator= (const Cycler_FX_RingAmpMod&) = delete;

    /** Stores the rate and resets the engine (modes 3 and 4 go silent until the next full
        capture). The oscillators keep their pitch until the frequency changes. */
    void setSampleRate (double rate) noexcept;

    /** Runs `count` samples (up to 64) in place. Runs are values and a stride (1: one value per
        sample, 0: the first value holds); "Flux" uses its first value. */
    void process (float* left, float* right, const SliceScratchRecord& triggers, const float* note,
                  int noteStride, const float* pitch, int pitchStride, const float* noise,
                  int noiseStride, const float* lr, int lrStride, const float* flux,
                  const float* volume, int volumeStride, int modulationStep, int oscStep,
                  int scaleStep, const float* dryWet, int dryWetStride, bool on,
                  int count) noexcept;

    /** Fills `table` (1024 floats) with `cycles` cycles of waveform `type` (an "OSC" step). */
    void buildWavetable (float cycles, float* table, int type);

    /** Tears down and rebuilds the 78 oscillators from the wavetables. */
    void buildOscillators();

    /** Clears and frees every mip-map and resampler. */
    void releaseOscillators() noexcept;

    /** The ratio `ratio` of a playback speed as a pitch in 1/65536 octave, read from the
        log-pitch table (interpolated) below 100 and computed above. */
    static int32_t pitchToLogIndex (const double* table, double ratio) noexcept;
    int32_t pitchToLogIndex (double ratio) const noexcept
    {
        return pitchToLogIndex (logPitch.data() + 1, ratio);
    }

    float getFadeGain() const noexcept { return fadeGain; }
    int getMode() const noexcept { return mode; }
    double getFrequency() const noexcept { return frequency; }
    double getLeftMultiplier() const noexcept { return leftMultiplier; }
    double getRightMultiplier() const noexcept { return rightMultiplier; }
    double getRateFactor() const noexcept { return lastRateFactor; }
    float getOscillatorGain (int k) const noexcept { return oscillatorGain[k]; }
    bool isSelected (int k) const noexcept { return selected[k]; }
    /** Pitch (1/65536 octave) of oscillator k of a channel (0 left, 1 right). */
    int32_t getOscillatorPitch (int channel, int k) const noexcept;
    const float* getWavetable (int k) const noexcept
    {
        return wavetables.data() + size_t (k) * tableLength;
    }
    const PitchEngineAligned& getEngine() const noexcept { return *engine; }

private:
    /** Renders the sounding oscillators of both channels and mixes them into the mix runs,
        moving the waveform crossfade. */
    void renderOscillators (int count, double rateFactor, int osc, double lr,
                            bool newPitch) noexcept;

    double sampleRate;
    float secondsPerSample;
    float fadeGain = 0.0f;
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
    float inLeft[maxCount] = {};
    float inRight[maxCount] = {};
    float outputs[2][oscillatorCount][maxCount] = {};
    float mixLeft[maxCount] = {};
    float mixRight[maxCount] = {};
    float oscillatorGain[oscillatorCount] = {};
    bool selected[oscillatorCount] = {};
    float oscillatorStep;
    CurveBank* curveBank;
    double lastRateFactor = -1e7;
    int32_t lastOsc = -1;
    float lastLr = -2.0f;
    int32_t mode = -1;
    bool modeSwitchPending = true;
    double frequency = 220.0;
    double leftMultiplier = 0.5;
    double rightMultiplier = 0.5;
    std::vector<double> logPitch; // -36000, then the table
    PitchControls::Tables tables;
    std::unique_ptr<PitchEngineAligned> engine;
    std::unique_ptr<rsplold::InterpPack> interpPack;
    std::vector<std::unique_ptr<rsplold::MipMapFlt>> mipMaps;       // channel c, waveform k at
    std::vector<std::unique_ptr<rsplold::ResamplerFlt>> resamplers; // c * 39 + k
    std::vector<float> wavetables;
};
