#pragma once

/** The built-in Phaser (effect type 4): per channel six first-order all-pass stages in series
    with feedback, whose common break frequency sweeps between a minimum and a maximum (by
    default 50 Hz and 5000 Hz) as the "Position" knob moves; the chain output is added to the
    input. A stereo offset spreads the channels' positions, and the dry/wet share follows its
    knob slowly. Runs in place on one slice of at most 64 samples. Nothing clears its state.

    Audio thread, no allocation: every copy lives in the object. */
class Cycler_FX_Phaser
{
public:
    static constexpr int maxCount = 64;
    static constexpr int stagesPerChannel = 6;
    static constexpr float mixStep = 1e-4f;    // per sample: 10000 samples from dry to wet
    static constexpr float maxFeedback = 0.9f; // the feedback knob's ceiling
    static constexpr float stateLimit = 10.0f; // every stage state and feedback sample

    Cycler_FX_Phaser (double sampleRate, float minimumHz, float maximumHz) noexcept;

    Cycler_FX_Phaser (const Cycler_FX_Phaser&) = delete;
    Cycler_FX_Phaser& operator= (const Cycler_FX_Phaser&) = delete;

    /** Stores the rate (44100 Hz below 2000 Hz). The sweep range stays the one set at
        construction, relative to half that rate. */
    void setSampleRate (double rate) noexcept;
    double getSampleRate() const noexcept { return sampleRate; }

    /** Runs `count` samples (up to 64) in place. Each knob gives values and a stride (1: one
        value per sample, 0: the first holds). `depth` scales the chain output. */
    void process (float* left, float* right, const float* position, int positionStride,
                  const float* feedback, int feedbackStride, const float* lr, int lrStride,
                  const float* dryWet, int dryWetStride, float depth, bool on, int count) noexcept;

    /** One sample pair in place: positions 0..1 along the sweep, the feedback knob and the wet
        share. */
    void tick (float* left, float* right, float positionLeft, float positionRight,
               float feedbackKnob, float mix) noexcept;

    float getMinimumSweep() const noexcept { return minimumSweep; }
    float getMaximumSweep() const noexcept { return maximumSweep; }
    float getFeedback() const noexcept { return feedback; }
    float getSmoothedMix() const noexcept { return smoothedMix; }
    float getFadeGain() const noexcept { return fadeGain; }

    /** Stage `index` (0..5 left, 6..11 right): its coefficient and state. */
    float getStageCoefficient (int index) const noexcept { return stages[index].a; }
    float getStageState (int index) const noexcept { return stages[index].z; }

private:
    struct Stage
    {
        float a = 0.0f;
        float z = 0.0f;
    };

    float runChain (Stage* chain, float a, float x) noexcept;

    float smoothedMix = 0.0f;
    float minimumSweep, maximumSweep;
    float feedback = 0.7f;
    float depth = 1.0f;
    double sampleRate;
    float leftFeedbackSample = 0.0f, rightFeedbackSample = 0.0f;
    float fadeGain = 0.0f;
    Stage stages[2 * stagesPerChannel];
    float dryLeft[maxCount] = {};
    float dryRight[maxCount] = {};
};
