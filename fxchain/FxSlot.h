#pragma once

#include "base/POST_COMMAND.h"
#include "fxchain/FxDspRow.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CurveBank;
class ShapeGenerator;
class ShapeGeneratorNode;

namespace juce
{
class XmlElement;
}

/** One parameter as an effect reads it during a slice: the slice's normalised values and a flag,
    1 when they vary within the slice (the flag is also the stride), 0 when values[0] holds for the
    whole slice. */
struct ParameterRun
{
    const float* values;
    int varies;
};

/** One module of the rack's FX chain: an effect slot of one effect type, with one shape generator
    per parameter and the effect's DSP.

    Effect types: 0 to 11 the built-in effects, 12 the product module, 13 to 59 placeholders (one
    parameter, no DSP), 60 to 87 the library effects; any other value is no type (no parameters,
    no DSP, audio passes untouched).

    Threads: built and destroyed on the thread that builds or destroys the processor; `prepare` on
    the thread that prepares it; `process` (and `clearDsp` on transport jumps) on the audio thread.
    The processor's hand-shake keeps them apart; the slot takes no lock. The slot never posts a
    command record; the rack collects its (empty) list with every other list. */
class FxSlot : public POST_COMMAND
{
public:
    static constexpr int maxParameterCount = 34;
    static constexpr int sliceLength = 64;
    static constexpr int typeNameSize = 512;

    /** Builds the slot from its "FX<n>" element (null: ids 0 and type 0, a Delay). Reads "ID_RK",
        "ID_LV", "ID_FX", "ID_SG" (or "A" to "D" with short names), sets up one generator per
        parameter, creates the DSP at the given rate (below 2000 Hz: 44100 Hz) and then loads each
        generator from its "SG<i>" child. Nothing is processed before `prepare`. Throws
        std::bad_alloc when memory runs out. */
    FxSlot (const juce::XmlElement* fxElement, double sampleRate, int latencySamples,
            bool shortNames, CurveBank* curveBank);

    /** Runs `destroyDsp` (again, harmlessly, when the rack already did). */
    ~FxSlot();

    FxSlot (const FxSlot&) = delete;
    FxSlot& operator= (const FxSlot&) = delete;

    //==============================================================================================
    // Ids and type

    int getRackId() const noexcept { return rackId; }
    int getLevelId() const noexcept { return levelId; }
    int getFxId() const noexcept { return fxId; }
    int getFxType() const noexcept { return fxType; }

    /** Display name of the type as UTF-8 into out (512 bytes: at most 511 plus the terminator);
        empty for no type; a null out writes nothing. */
    void getTypeName (char* out) const;

    //==============================================================================================
    // Catalogue of the slot's type

    /** Number of parameters of the type; 0 for no type. */
    int getParameterCount() const noexcept { return paramCount; }

    /** Name of parameter `index` into out (outSize bytes, always terminated); "NA" for no type or
        an index outside the list. */
    void getParameterName (int index, char* out, size_t outSize) const noexcept;

    /** Default normalised value of parameter `index`; 0 outside the list. */
    float defaultParameterValue (int index) const noexcept;

    /** Value text of a library effect's parameter: the descriptor's text of the value followed by
        its unit, into out (outSize bytes, never more, always terminated, cut at a character).
        False, with out untouched, for types outside 60 to 87, before the effect exists, and for
        indexes outside the effect's exposed parameters (the "Dry/Wet" and "On" knobs): the
        rack's general formatter gives those texts. Any thread; allocates nothing (the
        descriptor is made with the effect). */
    bool formatParameterValue (int index, float value, char* out, size_t outSize) const;

    //==============================================================================================
    // Parameter generators

    /** Generator of a parameter: a negative index gives the first, one past the end the last;
        null when the slot has none. */
    ShapeGenerator* getGenerator (int index) const noexcept;

    /** Names generator g after parameter `index` and writes the type's settings, default and knob
        place into it. Does nothing for a type above 87 or an index outside the list. */
    void initParameterGenerator (ShapeGenerator* generator, int index);

    /** One evaluation node per parameter generator, appended to the rack's list (which owns
        them) and remembered as the parameter's node. */
    void createGeneratorNodes (std::vector<std::unique_ptr<ShapeGeneratorNode>>& nodes,
                               CurveBank* curveBank);

    /** The evaluated node of a parameter, or null before the rack made it. */
    ShapeGeneratorNode* getGeneratorNode (int index) const noexcept;

    /** Every generator whose parent level is `level` or more moves one level down. */
    void shiftParentLevels (int level) noexcept;

    /** Parent and follow links equal to (oldLevel, oldGenerator) become (newLevel, newGenerator).
     */
    void relinkGenerators (int oldLevel, int oldGenerator, int newLevel, int newGenerator) noexcept;

    /** Moves the slot's command records into target. */
    void collectCommands (CommandList& target) noexcept { POST_COMMAND::collectCommands (target); }

    //==============================================================================================
    // DSP life cycle

    /** Creates the DSP of the type (none for types without one), then `setSampleRate`. Only while
        the slot has no DSP. Throws std::bad_alloc. */
    void createDsp (double sampleRate, int latencySamples, CurveBank* curveBank);

    /** Stores the rate (below 2000 Hz: 44100 Hz) and the latency and adapts the DSP. */
    void setSampleRate (double sampleRate, int latencySamples);

    /** The rack's entry for a (possibly) new rate or latency: adapts or creates the DSP when
        either changed, enables processing and gives every generator the rate. */
    void prepare (double sampleRate, int latencySamples, CurveBank* curveBank);

    /** Clears effect tails (Delay, Reverb, MegaVerb); every other type keeps its state. */
    void clearDsp() noexcept;

    /** Runs the effect on one slice of `count` samples (1 to 64) in place on left and right.
        Does nothing before `prepare` and for types without DSP. The Volume writes
        `transportFollow` from its "SYNC" knob. Audio thread; no allocation. */
    void process (float* left, float* right, float* third, float* fourth, const float* rackDryLeft,
                  const float* rackDryRight, SliceScratchRecord* triggers, uint8_t& transportFollow,
                  WaveformFeedList* waveformFeeds, juce::MidiBuffer* midi, int sliceOffset,
                  int latencySamples, int count) noexcept;

    /** Destroys the DSP, forgets the nodes (the rack owns them), destroys the generators and frees
        the command list. The slot processes nothing afterwards. */
    void destroyDsp() noexcept;

    bool hasDsp() const noexcept { return dsp != nullptr; }

    /** The DSP object of the type (the row's class), or null. */
    void* getDsp() const noexcept { return dsp; }

    double getSampleRate() const noexcept { return sampleRate; }
    int getMaxSliceLength() const noexcept { return maxSliceLength; }
    int getLatencySamples() const noexcept { return latencySamples; }

    //==============================================================================================
    // Parameter runs, for the DSP rows

    /** Values and varies flag of parameter k in the current slice. A parameter without a node
        reads its generator's current position for the whole slice. */
    ParameterRun run (int k) const noexcept;

    /** First value of parameter k. */
    float first (int k) const noexcept { return run (k).values[0]; }

    /** First value of parameter k above 0.5. */
    bool switchOn (int k) const noexcept { return first (k) > 0.5f; }

    /** `normalisedToStepIndex` of the first value of parameter k over n steps. */
    int step (int k, int n) const noexcept;

    //==============================================================================================

    /** The rack's "Waveform" preference, set on every slot when the processor is prepared. */
    bool waveformEnabled = false;

    /** Rotating slice counter of the product module's band feed (0 to 7). */
    int bandFeedCounter = 0;

private:
    void allocateParameters();

    int32_t rackId = 0;
    int32_t levelId = 0;
    int32_t fxId = 0;
    int32_t fxType = 0;
    int32_t paramCount = 0;

    std::vector<std::unique_ptr<ShapeGenerator>> generators;
    std::vector<ShapeGeneratorNode*> generatorNodes; // borrowed: the rack owns the nodes

    const FxDspRow* row = nullptr;                               // null for types without DSP
    void* dsp = nullptr;                                         // owned through row->destroy
    std::unique_ptr<mfx::piapi::PluginDescInterface> descriptor; // library types, for value texts

    double sampleRate = -1.0;
    int32_t maxSliceLength = -1;
    int32_t latencySamples = 0;
};
