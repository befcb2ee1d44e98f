#pragma once

#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"
#include "shapegen/SliceRecords.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CurveBank;
class ShapeCursor;
class Shape;
struct TransportPosition;

/** The audio-thread evaluator of one `ShapeGenerator`. The rack gives every FX parameter
    generator a node; linking grows the graph behind it (a source node for the parent generator,
    a node per fed modulation input, a constant node per modulation input). Once per slice of at
    most 64 samples the rack calls `prepareBlock` on every parameter node and then `renderBlock`;
    both recurse through the graph, so a shared node is rendered once per slice.

    The output is `values` with `perSample`: when 1, `values`[i] is sample i of the slice and
    `values`[count] one extra value; when 0, `values`[0] holds for the whole slice.

    Every pointer is borrowed: nodes made by linking belong to the rack's linked-node list, the
    parameter nodes to its parameter-node list, generators to its generator list. Audio thread
    only (linking runs where the rack rebuilds its graph); no locks. */
class ShapeGeneratorNode
{
public:
    static constexpr int maxSliceLength = 64;
    static constexpr int valueCount = maxSliceLength + 1;
    static constexpr int recordBinCount = 512;
    static constexpr int levelCount = 512;

    /** The processor's 18 node slots that receive the selected generator's constant nodes. */
    using InputSlots = std::array<ShapeGeneratorNode*, SGI_COUNT>;

    /** Nodes created by linking; owned by the rack. */
    using LinkedNodeList = std::vector<std::unique_ptr<ShapeGeneratorNode>>;

    /** The rack's per-level table; linking copies a level's entry into `SG_COLOR_DEFAULT`. */
    using LevelTable = std::array<int32_t, levelCount>;

    /** Node of `generator` (borrowed, may be null) evaluated through `curveBank` (borrowed). The
        positions start from the generator's stored ones. */
    ShapeGeneratorNode (ShapeGenerator* generator, CurveBank* curveBank);

    /** Constant node standing for one modulation input with `value`. The name is only a label
        for whoever builds the node; it is not kept. */
    ShapeGeneratorNode (const char* name, float value, CurveBank* curveBank);

    /** Empty node with a curve bank only. */
    explicit ShapeGeneratorNode (CurveBank* curveBank);

    ShapeGeneratorNode (const ShapeGeneratorNode&) = delete;
    ShapeGeneratorNode& operator= (const ShapeGeneratorNode&) = delete;
    ~ShapeGeneratorNode();

    /** Every field back to a new node's value; `curveBank` is kept. */
    void reset() noexcept;

    //==============================================================================================
    // Graph

    /** Builds the graph behind this node: its parent generator's node as `source`, the nodes of
        the generators that feed its inputs, and one constant node per input. Nodes are reused
        from `linkedNodes` or appended to it. The constant nodes of the generator with the
        selected ids go into `selectedSlots` (may be null). A parent or input link that would
        close a cycle is cut and the input treated as unconnected. Rack rebuilds only, never
        while a slice is rendered. */
    void link (const ShapeGeneratorList& generators, int32_t selectedRk, int32_t selectedLv,
               int32_t selectedSg, InputSlots* selectedSlots, LinkedNodeList& linkedNodes,
               const LevelTable& levelTable);

    /** Drops the active-input list; the next input walk rebuilds it. */
    void releaseActiveInputs() noexcept;

    /** Cuts every link of the node and ends a running take; the recording table stays. */
    void detach() noexcept;

    /** The first generator of `generators` with these four ids, or null. */
    static ShapeGenerator* findGenerator (const ShapeGeneratorList& generators, int32_t rk,
                                          int32_t lv, int32_t fx, int32_t sg) noexcept;

    //==============================================================================================
    // Per slice

    /** Prepares the node and its graph for the next slice: takes the sample rate (above 2000 Hz)
        and bar length, drops and rebuilds the active inputs on `release`, and decides whether
        the node must be rendered. Returns that decision. Audio thread. */
    bool prepareBlock (const ShapeGeneratorList& generators, double sampleRate, bool release,
                       bool inputWalk, double barSeconds, bool tempoChanged) noexcept;

    /** Evaluates the node for one slice of `count` samples (1..64): its source and inputs first,
        then the sync step, the generator's mode and the Proc operator. `left` and `right` are
        the slice's input samples, `scratch` receives trigger bits, `context` the selected
        generator's values, `bandRecords` (may be null) the mirror generators' band records.
        No allocation, no locks. Audio thread. */
    void renderBlock (const TransportPosition& position, const ShapeGeneratorList& generators,
                      const float* left, const float* right, SliceScratchRecord& scratch, int count,
                      SharedContextRecord& context, bool rebuild, bool inputWalk, double barSeconds,
                      bool tempoChanged, BandRecordRegistry* bandRecords) noexcept;

    /** Copies the unconnected inputs' constant-node positions into the generator's stored input
        values, when the generator has the given ids; through the source first. */
    void storeInputPositions (const ShapeGeneratorList& generators, int32_t rk, int32_t lv,
                              int32_t sg, InputSlots* selectedSlots) noexcept;

    /** Sets the constant nodes' positions from the generator's stored input values, when the
        generator has the given ids; through the source first. */
    void restoreInputPositions (const ShapeGeneratorList& generators, int32_t rk, int32_t lv,
                                int32_t sg, InputSlots* selectedSlots) noexcept;

    //==============================================================================================
    // Steps of the evaluation (public for the rack and for tests)

    /** Slide-up time from input 1: seconds, or -1 when the input did not change. */
    float updateSlideUp (const ShapeGeneratorParams& p, bool useConstants) noexcept;
    void updateSlideDown (const ShapeGeneratorParams& p, bool useConstants) noexcept;
    void updateInertia (const ShapeGeneratorParams& p, bool useConstants) noexcept;

    /** The sync step: rate and rate mode from the Rate and Sync inputs, retrigger, bar relock. */
    void updateSync (const ShapeGeneratorList& generators, const TransportPosition& position,
                     ShapeGenerator& generator, bool useConstants, double barSeconds,
                     bool tempoChanged) noexcept;

    /** Smoothing passes LFO recording gives a take at this phase step (passes per sample):
        faster rates sweep more bins per slice, so their tables come out steppier and are
        smoothed more. */
    static int recordSmoothingPasses (double phaseStep) noexcept;

    /** Rate conversions with this node's generator's bar length (4 s without a generator). */
    double rateToPeriod (float x, int mode) const noexcept;
    float periodToRate (double seconds, int mode) const noexcept;
    float convertRate (float x, int fromMode, int toMode) const noexcept;

    //==============================================================================================
    // Node record

    ShapeGenerator* generator = nullptr;
    ShapeGeneratorNode* source = nullptr;
    ShapeGeneratorNode* inputs[SGI_COUNT] = {};
    // The non-null inputs in slot order; fixed storage so rebuilding them never allocates.
    ShapeGeneratorNode* activeInputs[SGI_COUNT] = {};
    int32_t activeInputSlots[SGI_COUNT] = {};
    int32_t activeInputCount = 0;
    bool activeInputsBuilt = false;
    ShapeGeneratorNode* constantInputs[SGI_COUNT] = {};
    ShapeGeneratorNode* consumer = nullptr;
    CurveBank* curveBank = nullptr;
    float values[valueCount] = {};
    int32_t perSample = 0;
    float in = 0.0f;
    float out = 0.0f;
    float follow = 0.0f;
    float startIn = 0.0f;
    float startOut = 0.0f;
    float startFollow = 0.0f;
    float lastTriggerPhase = 1.0f;
    int32_t triggerCarry = 0;
    float derivePrevious = 0.5f;
    float lastSpeed = 1.0f;
    float slideUpStep = 1.0f;
    float slideDownStep = 1.0f;
    float inertiaStep = 1.0f;
    float velocity = 0.0f;
    float lastRecordedValue = 0.0f;
    int32_t recordCountdown = -1; // LFO recording: -1 idle
    bool touchRecording = false;
    bool followConsumer = false;
    std::unique_ptr<float[]> recordBins;
    // Bins of the running take written while the knob moved (or under a held gesture): the
    // stretch held after the last movement neither overwrites nor discards them.
    std::unique_ptr<bool[]> recordMovedBins;
    int32_t recordLastBin = 0;
    int32_t recordMoveEndBin = 0;
    int32_t renderedThisSlice = 0;
    float lastSlideUpIn = -1.0f;
    float lastSlideDownIn = -1.0f;
    float lastInertiaIn = -1.0f;
    float lastRateIn = -1.0f;
    float lastSyncIn = -1.0f;
    float lastRetrigIn = -1.0f;
    float lastResyncIn = -1.0f;
    float readAhead = 0.0f; // seconds
    bool lastPlaying = false;
    int32_t lastSegmentIndex = -1;
    int32_t lastGridColumn = -1;
    int32_t lastTick = -1;
    double sampleRate = 44100.0;
    float rampStep = 50.0f / 44100.0f;
    bool mustProcess = true;
    bool unconnected[SGI_COUNT] = {};
    float retrigPeak = 2.0f;

    // The generator's final label holds ":READAHEAD:"; tested once when the node is linked, not
    // every slice.
    bool hasReadAheadLabel = false;

private:
    struct Slice;

    void render (const Slice& slice) noexcept;
    void renderConstant (int count) noexcept;
    void writeBackOnly (ShapeGeneratorParams& p, SharedContextRecord& context) noexcept;
    void writePositions (ShapeGeneratorParams& P, SharedContextRecord& context,
                         bool selected) const noexcept;
    void publishSelected (ShapeGeneratorParams& P, SharedContextRecord& context,
                          bool inputsToo) const noexcept;
    void renderFollower (const Slice& slice, ShapeGeneratorParams& p, Shape& shape,
                         bool selected) noexcept;
    void renderMirror (const Slice& slice, ShapeGeneratorParams& p) noexcept;
    void renderPhase (const Slice& slice, ShapeGeneratorParams& p, int procStep,
                      bool selected) noexcept;
    void runProc (const Slice& slice, ShapeGeneratorParams& p, int step) noexcept;

    // LFO recording (phase mode): the recording step and the countdown of a take. True when the
    // pass-through rendered the slice in place of the phase loop.
    bool recordAndCountDown (const Slice& slice, ShapeGeneratorParams& P, float ST, float SP,
                             ShapeCursor* retime, bool selected) noexcept;
    void passThrough (const Slice& slice, ShapeGeneratorParams& P, const ShapeGeneratorNode& o,
                      float ST, float SP, ShapeCursor* retime, bool selected) noexcept;
    // Turns the take into a shape that replaces the one at the morph position. Allocates.
    void finishTake (const Slice& slice, ShapeGeneratorParams& P);
    void updateTrail (ShapeGeneratorParams& P, const Slice& slice, float inBefore) noexcept;
    float smoothingInput (const ShapeGeneratorParams& p, int slot,
                          bool useConstants) const noexcept;
    // Recomputes `step` when the input in `slot` moved away from `lastInput`; false when it did
    // not.
    bool refreshSmoothingStep (const ShapeGeneratorParams& p, int slot, bool useConstants,
                               float& lastInput, float& step) noexcept;
    struct LinkWalk
    {
        const ShapeGeneratorList& generators;
        int32_t selectedRk;
        int32_t selectedLv;
        int32_t selectedSg;
        InputSlots* selectedSlots;
        LinkedNodeList& linkedNodes;
        const LevelTable& levelTable;
        std::vector<const ShapeGenerator*> path; // generators being linked, outermost first
    };

    void linkInto (LinkWalk& walk);
    ShapeGeneratorNode* nodeFor (ShapeGenerator* target, LinkedNodeList& linkedNodes);
    void clearLinks() noexcept;
    void buildActiveInputs() noexcept;
    bool prepareOnce (const ShapeGeneratorList& generators, double sampleRate, bool release,
                      bool inputWalk, double barSeconds, bool tempoChanged) noexcept;
    void clearPrepareMarks() noexcept;

    // Set once the node's graph has been linked; nodes made by linking are linked once per
    // rebuild however many consumers share them.
    bool linked = false;
    // Set while a preparation walk has reached this node.
    bool prepareMark = false;
    // The generator the trail shows instead of this one (looked up by its ids).
    ShapeGenerator* trailChild = nullptr;
    int32_t trailChildLv = -1;
    int32_t trailChildSg = -1;
};
