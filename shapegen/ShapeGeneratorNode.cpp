/*
 * Evaluates a graph of nodes, each wrapping a shape generator or holding one constant value, once
 * per audio slice. linkInto builds the graph: it follows parent and input connections, gives one
 * node to each generator, adds a constant node for every input slot, and cuts any link that would
 * close a cycle. Each block, prepareBlock walks the graph once to decide which nodes must process.
 * render then pulls the source and the inputs first, updates the sync and phase state, and fills
 * count + 1 values by follower smoothing, phase playback or mirroring, and then applies a proc
 * operator. Results go back into the generator's params for the editor, and into the shared
 * context when the generator is the selected one. Phase mode also ORs trigger bits into the slice
 * scratch and carries any bits past the slice into the next slice.
 */
#include "shapegen/ShapeGeneratorNode.h"
#include "shapegen/ShapeGeneratorNodeSlice.h"

#include "base/StepRules.h"
#include "shapegen/CurveBank.h"
#include "shapegen/Rates.h"
#include "shapegen/Shape.h"
#include "shapegen/ShapeCursor.h"
#include "shapegen/TransportPosition.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Number of steps the proc input is quantised into. The retime step and the play/stop step are
// indices into that range, and they match the cases handled in render, renderPhase and runProc.
constexpr int procStepCount = 48;
constexpr int procPlayStop = 23;
constexpr int procRetime = 21;
// rateModeSteps quantises the sync input into the rate mode stored in SG_SYNC. syncSteps quantises
// the rate input into an index of syncRatioTable.
constexpr int rateModeSteps = 10;
constexpr int syncSteps = 25;

// Clamp to 0..1 with NaN going to 0, so a bad value cannot stick in the node's state.
inline float unit (float x) noexcept
{
    // Every comparison with NaN is false, so NaN falls to 0; for example unit (1.5) is 1 and unit
    // (-0.2) is 0.
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

// Unlike unit, a NaN passes through: std::max and std::min return their first argument when the
// comparison is false. This lets the callers' NaN checks still see it.
inline float clampUnitKeepNan (float x) noexcept
{
    return std::min (std::max (x, 0.0f), 1.0f);
}

// Equality where a NaN on either side counts as a difference.
inline bool same (float a, float b) noexcept
{
    return a == b;
}

// De-click: moves the slice to start at `start` and fades that offset out over 64 samples.
inline void fadeOffsetFrom (float start, float* values, int count) noexcept
{
    // The offset is computed in double and shrinks by d/64 per sample, so it reaches zero at the
    // 64th sample. For example, with start 0.5 and values[0] 0.3, d is 0.2: sample 0 gets +0.2 and
    // sample 1 gets +0.196875.
    const double d = static_cast<double> (start) - static_cast<double> (values[0]);
    double offset = d;
    for (int i = 0; i < count; ++i)
    {
        values[i] = clampUnitKeepNan (static_cast<float> (values[i] + offset));
        offset -= d / 64.0;
    }
}

// A position through the shape's start phase and speed.
inline float phased (float p, float ST, float SP) noexcept
{
    // A zero start with speed 1 is the identity, so the wrap is skipped.
    if (ST == 0.0f && SP == 1.0f)
        return p;
    // Wraps into 0..1 by subtracting the floor; for example p 0.8, SP 1 and ST 0.5 give 1.3, which
    // becomes 0.3.
    const float v = p * SP + ST;
    return clampUnitKeepNan (v - std::floor (v));
}

inline int gridColumns (const ShapeGeneratorParams& p) noexcept
{
    // At least one column, so the divisions and modulos by the column count never see zero.
    return std::max (1, p.SG_GRID_X);
}

inline float valueOf (const ShapeGeneratorNode& n, int i) noexcept
{
    // A per-sample node gives its sample i; a single-value node gives values[0] for every i.
    return n.perSample != 0 ? n.values[i] : n.values[0];
}

// The tick divisors of the trigger bits, 192 ticks per bar.
struct TickBit
{
    int divisor;
    int32_t bit;
};
// Each entry is a tick divisor with the trigger bit raised on ticks that are multiples of it.
constexpr TickBit tickBits[] = {
    {96, TRIGGER_HALF_BAR}, {64, TRIGGER_THIRD_BAR}, {48, TRIGGER_QUARTER},   {32, TRIGGER_32},
    {24, TRIGGER_EIGHTH},   {16, TRIGGER_16},        {12, TRIGGER_SIXTEENTH}, {8, TRIGGER_8},
    {6, TRIGGER_6},         {4, TRIGGER_4},          {3, TRIGGER_3}};

// Bits of every divisor of a tick in 0..191, built once.
const std::array<int32_t, 192>& tickBitTable() noexcept
{
    // Built on first use as a function-local static. Tick 48, for example, is a multiple of 48,
    // 24, 16, 12, 8, 6, 4 and 3, so it carries those eight bits; tick 0 carries every bit.
    static const std::array<int32_t, 192> table = []
    {
        std::array<int32_t, 192> t{};
        for (int tick = 0; tick < 192; ++tick)
            for (const auto& d : tickBits)
                if (tick % d.divisor == 0)
                    t[static_cast<size_t> (tick)] |= d.bit;
        return t;
    }();
    return table;
}

bool labelHasReadAhead (const ShapeGeneratorParams& p) noexcept
{
    static constexpr char tag[] = ":READAHEAD:";
    constexpr size_t tagLength = sizeof (tag) - 1;
    // strnlen is bounded by the array size, so a label that fills its array without a terminator
    // is not read past its end.
    const size_t length = strnlen (p.SG_FINAL_LABEL, sizeof (p.SG_FINAL_LABEL));
    if (length < tagLength)
        return false;
    // The tag may sit anywhere in the label; every start offset that leaves room for the whole tag
    // is tried.
    for (size_t i = 0; i + tagLength <= length; ++i)
        if (std::memcmp (p.SG_FINAL_LABEL + i, tag, tagLength) == 0)
            return true;
    return false;
}

bool idsMatch (const ShapeGeneratorParams& p, int32_t rk, int32_t lv, int32_t sg) noexcept
{
    // Only the rack, level and generator ids are compared; unlike findGenerator, the fx id plays
    // no part.
    return p.ID_RK == rk && p.ID_LV == lv && p.ID_SG == sg;
}

int32_t levelEntry (const ShapeGeneratorNode::LevelTable& table, int32_t level) noexcept
{
    // A level outside the table gives 0 instead of an index out of range.
    if (level < 0 || level >= ShapeGeneratorNode::levelCount)
        return 0;
    return table[static_cast<size_t> (level)];
}

// floor for the phase sums, without a library call for the usual small values.
inline double floorOf (double v) noexcept
{
    // NaN, infinities and magnitudes of 4e15 or more go to std::floor, because the int64 cast
    // could overflow for them.
    if (! (std::abs (v) < 4.0e15))
        return std::floor (v);
    // The cast truncates toward zero, so negatives are stepped down by one: -2.5 truncates to -2
    // and becomes -3.
    const auto t = static_cast<double> (static_cast<int64_t> (v));
    return t > v ? t - 1.0 : t;
}

// Steps down by one while at or above 1, at most `times` times.
inline double dropWholes (double v, int times) noexcept
{
    // For example, dropWholes (2.7, 2) gives 0.7, but dropWholes (3.7, 2) stops at 1.7.
    for (int i = 0; i < times && v >= 1.0; ++i)
        v -= 1.0;
    return v;
}
} // namespace

//==================================================================================================

//==================================================================================================

ShapeGeneratorNode::ShapeGeneratorNode (ShapeGenerator* generatorToRun, CurveBank* bank)
    : curveBank (bank)
{
    // reset first, so every field has its default before the generator-specific state is filled
    // in.
    reset();
    // Allocated here rather than on the audio thread. Every bin starts at -1 and every moved flag
    // starts false.
    recordBins = std::make_unique<float[]> (recordBinCount);
    std::fill (recordBins.get(), recordBins.get() + recordBinCount, -1.0f);
    recordMovedBins = std::make_unique<bool[]> (recordBinCount); // all false
    generator = generatorToRun;
    if (generator != nullptr)
    {
        // Current and start positions both come from the saved GUI positions, so the first slice
        // continues from the stored state without a ramp.
        const auto& p = *generator->params;
        in = startIn = p.SG_GUI_POS_CURRENT_IN;
        out = startOut = p.SG_GUI_POS_CURRENT_OUT;
        follow = startFollow = p.SG_GUI_POS_FOLLOW_OUT;
        values[0] = p.SG_GUI_POS_CURRENT_IN;
        hasReadAheadLabel = labelHasReadAhead (p);
        generator->reserveCurrentShape();
    }
    // perSample 0 means only values[0] is meaningful.
    perSample = 0;
}

ShapeGeneratorNode::ShapeGeneratorNode (const char* name, float value, CurveBank* bank)
    : curveBank (bank)
{
    juce::ignoreUnused (name); // a label for whoever builds the node; not kept
    reset();
    // in, out and follow start equal, so renderConstant takes its settled path until the value is
    // changed.
    values[0] = in = out = follow = startIn = startOut = startFollow = value;
    perSample = 0;
}

ShapeGeneratorNode::ShapeGeneratorNode (CurveBank* bank) : curveBank (bank)
{
    reset();
}

ShapeGeneratorNode::~ShapeGeneratorNode() = default;

void ShapeGeneratorNode::reset() noexcept
{
    // Clears every link and pointer. It does not touch recordBins or recordMovedBins, which keep
    // their allocation.
    generator = nullptr;
    source = nullptr;
    std::fill (std::begin (inputs), std::end (inputs), nullptr);
    std::fill (std::begin (activeInputs), std::end (activeInputs), nullptr);
    std::fill (std::begin (activeInputSlots), std::end (activeInputSlots), 0);
    activeInputCount = 0;
    activeInputsBuilt = false;
    std::fill (std::begin (constantInputs), std::end (constantInputs), nullptr);
    consumer = nullptr;
    std::fill (std::begin (values), std::end (values), 0.0f);
    perSample = 0;
    in = out = follow = 0.0f;
    startIn = startOut = startFollow = 0.0f;
    // A previous trigger phase of 1 makes the first x compare as a wrap. With a single-segment
    // shape, that fires a segment trigger on the first sample.
    lastTriggerPhase = 1.0f;
    triggerCarry = 0;
    // The derive operator starts from mid-scale.
    derivePrevious = 0.5f;
    lastSpeed = 1.0f;
    // A step of 1 makes the smoothing jump straight to its target, the same as a zero smoothing
    // time in smoothingStep.
    slideUpStep = slideDownStep = inertiaStep = 1.0f;
    velocity = 0.0f;
    lastRecordedValue = 0.0f;
    // -1 means no recording take is running; renderPhase treats a value of 0 or more as a running
    // take.
    recordCountdown = -1;
    touchRecording = false;
    followConsumer = false;
    // The recording table belongs to the node for its whole life: the audio thread never
    // allocates it.
    recordLastBin = recordMoveEndBin = 0;
    renderedThisSlice = 0;
    // -1 differs from any input in 0..1, so the first slice always recomputes the smoothing and
    // sync state.
    lastSlideUpIn = lastSlideDownIn = lastInertiaIn = -1.0f;
    lastRateIn = lastSyncIn = lastRetrigIn = lastResyncIn = -1.0f;
    readAhead = 0.0f;
    lastPlaying = false;
    // -1 differs from any real segment, column or tick, so the first triggering sample raises
    // those bits.
    lastSegmentIndex = lastGridColumn = lastTick = -1;
    sampleRate = 44100.0;
    // 50/sampleRate lets renderConstant ramp across the full 0..1 range in 20 ms; at 44100 Hz that
    // is about 0.00113 per sample.
    rampStep = static_cast<float> (50.0 / 44100.0);
    // Processing is on until the first prepareOnce decides otherwise.
    mustProcess = true;
    std::fill (std::begin (unconnected), std::end (unconnected), false);
    // 2 is above any peak in 0..1, so an armed retrigger cannot re-fire on the very first slice.
    retrigPeak = 2.0f;
    hasReadAheadLabel = false;
    linked = false;
    prepareMark = false;
    trailChild = nullptr;
    trailChildLv = trailChildSg = -1;
}

//==================================================================================================
// Graph

ShapeGenerator* ShapeGeneratorNode::findGenerator (const ShapeGeneratorList& generators, int32_t rk,
                                                   int32_t lv, int32_t fx, int32_t sg) noexcept
{
    // Linear search in list order: null entries are skipped, and among duplicate ids the first
    // match wins.
    for (const auto& g : generators)
    {
        if (g == nullptr)
            continue;
        const auto& p = *g->params;
        if (p.ID_RK == rk && p.ID_LV == lv && p.ID_FX == fx && p.ID_SG == sg)
            return g.get();
    }
    return nullptr;
}

void ShapeGeneratorNode::releaseActiveInputs() noexcept
{
    // Only the packed list is cleared; the next input walk rebuilds it from inputs.
    std::fill (std::begin (activeInputs), std::end (activeInputs), nullptr);
    std::fill (std::begin (activeInputSlots), std::end (activeInputSlots), 0);
    activeInputCount = 0;
    activeInputsBuilt = false;
}

void ShapeGeneratorNode::clearLinks() noexcept
{
    releaseActiveInputs();
    source = nullptr;
    std::fill (std::begin (inputs), std::end (inputs), nullptr);
    std::fill (std::begin (constantInputs), std::end (constantInputs), nullptr);
    std::fill (std::begin (unconnected), std::end (unconnected), false);
    trailChild = nullptr;
    trailChildLv = trailChildSg = -1;
}

// Besides the links, it drops the generator, the consumer and any running take, leaving the node
// inert.
void ShapeGeneratorNode::detach() noexcept
{
    clearLinks();
    generator = nullptr;
    consumer = nullptr;
    recordCountdown = -1;
    touchRecording = false;
    followConsumer = false;
}

ShapeGeneratorNode* ShapeGeneratorNode::nodeFor (ShapeGenerator* target,
                                                 LinkedNodeList& linkedNodes)
{
    // One node per generator within a link pass, so generators fed into several places share a
    // node.
    for (const auto& n : linkedNodes)
        if (n != nullptr && n->generator == target)
            return n.get();

    // The new node takes its state from the generator's saved positions. Pointers to earlier nodes
    // stay valid as the list grows, because the list holds unique_ptrs.
    linkedNodes.push_back (std::make_unique<ShapeGeneratorNode> (target, curveBank));
    return linkedNodes.back().get();
}

void ShapeGeneratorNode::link (const ShapeGeneratorList& generators, int32_t selectedRk,
                               int32_t selectedLv, int32_t selectedSg, InputSlots* selectedSlots,
                               LinkedNodeList& linkedNodes, const LevelTable& levelTable)
{
    // A fresh walk with an empty path; linkInto recurses through the same walk for every node it
    // reaches.
    LinkWalk walk{generators,    selectedRk,  selectedLv, selectedSg,
                  selectedSlots, linkedNodes, levelTable, {}};
    linkInto (walk);
}

void ShapeGeneratorNode::linkInto (LinkWalk& walk)
{
    // Start from nothing: a parameter node linked again must not keep pointers into nodes the
    // rack has freed since.
    clearLinks();
    // Marked before recursing, so a node reached again through nodeFor is not linked a second time
    // in the same pass.
    linked = true;
    if (generator == nullptr)
        return;

    auto& P = *generator->params;
    hasReadAheadLabel = labelHasReadAhead (P);
    const auto& generators = walk.generators;
    const auto& levelTable = walk.levelTable;

    // The path holds only the generators whose linkInto is still running. It is pushed here and
    // popped on both return paths.
    walk.path.push_back (generator);

    // A generator already on the walk's path would close a cycle of parent or input links: the
    // link is cut and the input counts as unconnected.
    const auto linkTo = [&] (ShapeGenerator* target) -> ShapeGeneratorNode*
    {
        // Cutting at a generator already on the path leaves inputs[k] or source null for that
        // slot.
        if (std::find (walk.path.begin(), walk.path.end(), target) != walk.path.end())
            return nullptr;
        auto* node = nodeFor (target, walk.linkedNodes);
        // A shared node keeps the last consumer that linked to it.
        node->consumer = this;
        if (! node->linked)
            node->linkInto (walk);
        return node;
    };

    if (P.CONNECTED_TO_PARENT_SG != -1)
    {
        // The parent is looked up in the same rack with fx 0, at the parent's own level and id.
        if (auto* parent = findGenerator (generators, P.ID_RK, P.CONNECTED_TO_PARENT_LV, 0,
                                          P.CONNECTED_TO_PARENT_SG))
        {
            if ((source = linkTo (parent)) != nullptr)
            {
                // A linked parent sets the colour from its level's table entry and asks the next
                // sync update to relock.
                P.SG_COLOR_DEFAULT = levelEntry (levelTable, P.CONNECTED_TO_PARENT_LV);
                P.resyncRequest = true;
            }
        }
    }

    if (P.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1)
    {
        trailChildLv = P.CONNECTED_TO_CHILD_GUI_FOLLOW_LV;
        trailChildSg = P.CONNECTED_TO_CHILD_GUI_FOLLOW_SG;
        // The trail child is searched with rack 0 and fx 0. updateTrail looks it up again only
        // when these ids change.
        trailChild = findGenerator (generators, 0, trailChildLv, 0, trailChildSg);
    }

    // A generator with a negative level gets no input links or constant nodes. The path is popped
    // so that it stays balanced for the caller.
    if (P.ID_LV < 0)
    {
        walk.path.pop_back();
        return;
    }

    const bool isSelected = idsMatch (P, walk.selectedRk, walk.selectedLv, walk.selectedSg);
    const bool hasParent = P.CONNECTED_TO_PARENT_SG != -1;

    for (int k = 0; k < SGI_COUNT; ++k)
    {
        bool cut = false;
        if (P.SGC_P[k] != -1)
        {
            // Feeders are searched at the same rack, level and fx, by the slot's stored generator
            // id.
            if (auto* feeder = findGenerator (generators, P.ID_RK, P.ID_LV, P.ID_FX, P.SGC_P[k]))
            {
                inputs[k] = linkTo (feeder);
                if (inputs[k] != nullptr)
                    P.SG_COLOR_DEFAULT =
                        levelEntry (levelTable, hasParent ? P.CONNECTED_TO_PARENT_LV : P.ID_LV);
                else
                    cut = true;
            }
        }

        // Every slot gets its own constant node, seeded with the slot's stored input value,
        // whether or not a feeder exists. The list owns it.
        walk.linkedNodes.push_back (std::make_unique<ShapeGeneratorNode> (
            P.SG_FINAL_LABEL, P.SGC_GUI_CURRENT_IN[k], curveBank));
        auto* constant = walk.linkedNodes.back().get();
        constant->linked = true;
        constant->consumer = this;
        constantInputs[k] = constant;

        // Only for the selected generator: its constant nodes are handed to the caller and its
        // unconnected flags are set. A slot is unconnected when it has no feeder id or its link
        // was cut.
        if (isSelected)
        {
            if (walk.selectedSlots != nullptr)
                (*walk.selectedSlots)[static_cast<size_t> (k)] = constant;
            unconnected[k] = P.SGC_P[k] == -1 || cut;
            // In follower mode a parent drives the IN slot, so IN counts as connected whenever
            // there is a parent.
            if (k == SGI_IN && P.SG_MODE == 0)
                unconnected[k] = unconnected[k] && ! hasParent;
        }
    }
    walk.path.pop_back();
}

void ShapeGeneratorNode::buildActiveInputs() noexcept
{
    // Packs the fed slots in slot order, with their slot numbers, so walks skip empty slots
    // without testing all of them.
    activeInputCount = 0;
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        if (inputs[k] == nullptr)
            continue;
        activeInputs[activeInputCount] = inputs[k];
        activeInputSlots[activeInputCount] = k;
        ++activeInputCount;
    }
    activeInputsBuilt = true;
}

//==================================================================================================
// Input positions

void ShapeGeneratorNode::storeInputPositions (const ShapeGeneratorList& generators, int32_t rk,
                                              int32_t lv, int32_t sg,
                                              InputSlots* selectedSlots) noexcept
{
    if (generator == nullptr)
        return;
    auto& P = *generator->params;
    // Recursing up the parent chain first visits every ancestor; each one stores only if it is the
    // generator with the given ids.
    if (P.CONNECTED_TO_PARENT_SG != -1 && source != nullptr)
        source->storeInputPositions (generators, rk, lv, sg, selectedSlots);

    if (! idsMatch (P, rk, lv, sg))
        return;
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        const auto* c = constantInputs[k];
        // Only unconnected slots are stored, since those are the ones the editor moves through
        // constant nodes.
        if (! unconnected[k] || c == nullptr)
            continue;
        P.SGC_GUI_CURRENT_IN[k] = c->in;
        P.SGC_GUI_CURRENT_OUT[k] = c->out;
        P.SGC_GUI_FOLLOW_OUT[k] = c->follow;
    }
}

void ShapeGeneratorNode::restoreInputPositions (const ShapeGeneratorList& generators, int32_t rk,
                                                int32_t lv, int32_t sg,
                                                InputSlots* selectedSlots) noexcept
{
    if (generator == nullptr)
        return;
    const auto& P = *generator->params;
    if (P.CONNECTED_TO_PARENT_SG != -1 && source != nullptr)
        source->restoreInputPositions (generators, rk, lv, sg, selectedSlots);

    if (! idsMatch (P, rk, lv, sg))
        return;
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        auto* c = constantInputs[k];
        if (c == nullptr)
            continue;
        // Start and current positions are set equal, and single-value form is used, so the
        // restored value appears at once with no ramp.
        c->in = c->startIn = P.SGC_GUI_CURRENT_IN[k];
        c->out = c->startOut = P.SGC_GUI_CURRENT_OUT[k];
        c->follow = c->startFollow = P.SGC_GUI_FOLLOW_OUT[k];
        c->values[0] = c->follow;
        c->perSample = 0;
    }
    values[0] = P.SGC_GUI_FOLLOW_OUT[SGI_IN];
    perSample = 0;
}

//==================================================================================================
// Preparation

bool ShapeGeneratorNode::prepareBlock (const ShapeGeneratorList& generators, double newRate,
                                       bool release, bool inputWalk, double barSeconds,
                                       bool tempoChanged) noexcept
{
    // Marks are cleared after the whole walk, so every node is prepared again on the next block.
    const bool result =
        prepareOnce (generators, newRate, release, inputWalk, barSeconds, tempoChanged);
    clearPrepareMarks();
    return result;
}

void ShapeGeneratorNode::clearPrepareMarks() noexcept
{
    // Only marked nodes are followed. Because the walk set marks along the same source and
    // active-input edges, this reaches exactly the visited nodes.
    if (! prepareMark)
        return;
    prepareMark = false;
    if (source != nullptr)
        source->clearPrepareMarks();
    for (int i = 0; i < activeInputCount; ++i)
        activeInputs[i]->clearPrepareMarks();
}

bool ShapeGeneratorNode::prepareOnce (const ShapeGeneratorList& generators, double newRate,
                                      bool release, bool inputWalk, double barSeconds,
                                      bool tempoChanged) noexcept
{
    // A node shared by several consumers is prepared once per walk: preparing it again would
    // give the same answer, and shared nodes chained behind each other would otherwise be
    // walked an exponential number of times.
    if (prepareMark)
        return mustProcess;
    prepareMark = true;

    // Lets render run this node once in the coming slice. render must therefore come after a
    // prepare each slice, or later slices only write back.
    renderedThisSlice = 0;

    // A NaN rate passes the inequality but fails the 2000 Hz check, so the previous rate and ramp
    // step are kept.
    if (! (newRate == sampleRate) && newRate > 2000.0)
    {
        sampleRate = newRate;
        rampStep = static_cast<float> (50.0 / newRate);
    }

    bool result = false;
    bool modeNeed = false;

    if (generator != nullptr)
    {
        auto& P = *generator->params;
        // Every prepared generator receives the current bar length; a tempo change also asks its
        // next sync update to relock.
        P.SG_SYNC_BAR_IN_SECOND = barSeconds;
        if (tempoChanged)
            P.resyncRequest = true;
    }

    if (source != nullptr)
        result =
            source->prepareOnce (generators, newRate, release, inputWalk, barSeconds, tempoChanged);

    if (release)
        releaseActiveInputs();

    if (inputWalk)
    {
        if (! activeInputsBuilt)
            buildActiveInputs();
        // The call is written first in the OR so that it always runs, even once result is already
        // true.
        for (int i = 0; i < activeInputCount; ++i)
            result = activeInputs[i]->prepareOnce (generators, newRate, release, inputWalk,
                                                   barSeconds, tempoChanged) ||
                     result;
    }

    if (generator != nullptr)
    {
        auto& P = *generator->params;
        const int m = P.SG_MODE;
        // Modes 1, 2 and 4 always process.
        if (m == 1 || m == 2 || m == 4)
        {
            modeNeed = true;
        }
        else if (m == 0 && P.ID_LV >= 0)
        {
            in = P.SG_GUI_POS_CURRENT_IN;
            auto* s = generator->cachedCurrentShape (P.shapeChanged);
            const float h = phased (in, s->ST, s->SP);
            out = s->valueAt (h, *curveBank);

            const float proc = P.SGC_GUI_CURRENT_IN[SGI_PROC];
            modeNeed = ! same (out, follow) ||
                       (proc > 0.0f && normalisedToStepIndex (proc, procStepCount) == procPlayStop);
        }
    }

    // A node whose last output was per-sample keeps processing, so its next slice is computed
    // rather than left stale.
    mustProcess = result || modeNeed || perSample == 1;
    // A release walk forces processing and reports true regardless of the other checks.
    if (release)
    {
        mustProcess = true;
        return true;
    }
    return mustProcess;
}

//==================================================================================================
// Rendering

void ShapeGeneratorNode::renderBlock (const TransportPosition& position,
                                      const ShapeGeneratorList& generators, const float* left,
                                      const float* right, SliceScratchRecord& scratch, int count,
                                      SharedContextRecord& context, bool rebuild, bool inputWalk,
                                      double barSeconds, bool tempoChanged,
                                      BandRecordRegistry* bandRecords) noexcept
{
    if (count < 1)
        return;
    // Longer requests are clipped to one slice; the caller gets no signal that the count was cut.
    count = std::min (count, maxSliceLength);

    const Slice slice{position, generators, left,      right,      scratch,      count,
                      context,  rebuild,    inputWalk, barSeconds, tempoChanged, bandRecords};
    render (slice);
}

void ShapeGeneratorNode::renderConstant (int count) noexcept
{
    // The constant's target is its own in. Once follow has reached it, a single value is enough.
    out = in;
    if (same (in, follow))
    {
        values[0] = in;
        perSample = 0;
        return;
    }

    startIn = startOut = in;
    startFollow = follow;
    // Ramps follow toward in by rampStep per sample over count + 1 values. For example, from 0
    // toward 0.01 with a step of about 0.00113 it arrives on the ninth sample.
    for (int i = 0; i <= count; ++i)
    {
        if (startFollow < startOut)
            startFollow = std::min (startFollow + rampStep, startOut);
        else if (startFollow > startOut)
            startFollow = std::max (startFollow - rampStep, startOut);
        else if (! (startFollow == startOut)) // NaN
            startFollow = startOut;
        values[i] = startFollow;
        // in, out and follow snapshot sample count - 1, while startFollow keeps sample count as
        // the next slice's first value.
        if (i == count - 1)
        {
            in = startIn;
            out = startOut;
            follow = startFollow;
        }
    }
    perSample = 1;
}

void ShapeGeneratorNode::publishSelected (ShapeGeneratorParams& P, SharedContextRecord& context,
                                          bool inputsToo) const noexcept
{
    context.selectedIn = in;
    context.selectedOut = out;
    context.selectedFollow = follow;
    // Without inputsToo, only the positions go to the context; the input values and the updated
    // flag are left alone.
    if (! inputsToo)
        return;
    context.selectedUpdated = true;
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        // Each slot's stored input, output and follow values are all set to the value render
        // placed in the context.
        const float v = context.inputValues[k];
        P.SGC_GUI_CURRENT_IN[k] = P.SGC_GUI_CURRENT_OUT[k] = P.SGC_GUI_FOLLOW_OUT[k] = v;
    }
}

void ShapeGeneratorNode::writePositions (ShapeGeneratorParams& P, SharedContextRecord& context,
                                         bool selected) const noexcept
{
    P.SG_GUI_POS_CURRENT_IN = in;
    P.SG_GUI_POS_CURRENT_OUT = out;
    P.SG_GUI_POS_FOLLOW_OUT = follow;
    P.valuesChanged = true;
    if (selected)
        publishSelected (P, context, true);
}

void ShapeGeneratorNode::writeBackOnly (ShapeGeneratorParams& P,
                                        SharedContextRecord& context) noexcept
{
    // Publishes to the context only when this generator is the one the context has selected.
    writePositions (P, context,
                    context.selectedRk == P.ID_RK && context.selectedLv == P.ID_LV &&
                        context.selectedSg == P.ID_SG);
}

void ShapeGeneratorNode::render (const Slice& slice) noexcept
{
    // Sanitised first, so a NaN or out-of-range value left by an earlier slice cannot spread
    // through this one.
    startIn = unit (startIn);
    startOut = unit (startOut);
    startFollow = unit (startFollow);
    in = unit (in);
    out = unit (out);
    follow = unit (follow);

    if (generator == nullptr)
    {
        renderConstant (slice.count);
        return;
    }

    auto& P = *generator->params;
    // A generator with no level and no parent simply takes its stored GUI position as its value.
    if (P.ID_LV == -1 && P.CONNECTED_TO_PARENT_SG == -1)
    {
        in = out = follow = values[0] = P.SG_GUI_POS_CURRENT_IN;
        perSample = 0;
    }

    if (! mustProcess)
        return;

    // A node shared by several consumers is computed once per slice; later calls in that slice
    // only write its positions back.
    if (renderedThisSlice != 0)
    {
        writeBackOnly (P, slice.context);
        return;
    }
    renderedThisSlice = 1;

    // The source is rendered before this node reads its values.
    if (source != nullptr)
        source->render (slice);

    // A rebuild marks both values and shape as changed, so the cached shape is refreshed.
    if (slice.rebuild)
        P.valuesChanged = P.shapeChanged = true;

    // Input walk.
    bool useConstants = false;
    if (slice.inputWalk)
    {
        auto& context = slice.context;
        const bool selected =
            context.selectionFlag &&
            idsMatch (P, context.selectedRk, context.selectedLv, context.selectedSg);
        // For the selected generator, constant nodes stand in for unconnected inputs, and every
        // fed input's value is published to the context.
        if (selected)
        {
            useConstants = true;
            // The editor moves the unconnected inputs through their constant nodes; ramp them
            // here so that its changes reach the evaluation.
            for (int k = 0; k < SGI_COUNT; ++k)
            {
                auto* constant = constantInputs[k];
                if (! unconnected[k] || constant == nullptr)
                    continue;
                // Constant nodes are never prepared: they ramp at their owner's rate.
                constant->sampleRate = sampleRate;
                constant->rampStep = rampStep;
                constant->renderConstant (slice.count);
            }

            if (! activeInputsBuilt)
                buildActiveInputs();
            for (int i = 0; i < activeInputCount; ++i)
            {
                auto* node = activeInputs[i];
                node->render (slice);
                const float y = node->follow;
                const int k = activeInputSlots[i];
                context.inputValues[k] = context.secondInputValues[k] = y;
                context.inputFlagsA[k] = true;
                P.SGC_GUI_CURRENT_IN[k] = P.SGC_GUI_CURRENT_OUT[k] = P.SGC_GUI_FOLLOW_OUT[k] = y;
            }
        }
        else
        {
            for (int k = 0; k < SGI_COUNT; ++k)
            {
                auto* node = inputs[k];
                if (node == nullptr)
                    continue;
                node->render (slice);
                // Morph changes the shape: a feeder whose values changed marks this shape as
                // changed, so the cache is rebuilt.
                if (k == SGI_MORPH)
                {
                    if (P.SG_MODE == 0)
                        P.valuesChanged = true;
                    if (node->generator != nullptr && node->generator->params->valuesChanged)
                        P.shapeChanged = true;
                }
                P.SGC_GUI_CURRENT_IN[k] = node->in;
                P.SGC_GUI_CURRENT_OUT[k] = node->out;
                P.SGC_GUI_FOLLOW_OUT[k] = node->follow;
            }
        }
    }

    // Runs after the inputs are rendered, because it reads their follow values.
    updateSync (slice.generators, slice.position, *generator, useConstants, slice.barSeconds,
                slice.tempoChanged);

    int procStep = 0;
    if (P.ID_LV >= 0)
    {
        // Proc comes from the constant node when unconnected, else from the feeder, else from the
        // stored value. Generators with a negative level never run proc.
        const auto* q = unconnected[SGI_PROC] ? constantInputs[SGI_PROC] : inputs[SGI_PROC];
        const float v = q != nullptr ? q->follow : P.SGC_GUI_FOLLOW_OUT[SGI_PROC];
        procStep = normalisedToStepIndex (v, procStepCount);
    }

    switch (P.SG_MODE)
    {
    // Mode 0 follows a position through the shape, mode 1 plays the shape by phase, mode 4 copies
    // its source. Other modes leave the values as they are.
    case 0:
    {
        auto* shape = generator->cachedCurrentShape (P.shapeChanged);
        renderFollower (slice, P, *shape, useConstants);
        break;
    }
    case 1:
        renderPhase (slice, P, procStep, useConstants);
        break;
    case 4:
        renderMirror (slice, P);
        break;
    default:
        break;
    }

    // Proc acts on whatever the mode produced. The GUI follow value is then taken from the last
    // real sample.
    if (P.ID_LV >= 0 && procStep >= 1)
    {
        runProc (slice, P, procStep);
        P.SG_GUI_POS_FOLLOW_OUT = perSample != 0 ? values[slice.count - 1] : values[0];
        P.valuesChanged = true;
    }
}

//==================================================================================================
// Smoothing

float ShapeGeneratorNode::smoothingInput (const ShapeGeneratorParams& p, int slot,
                                          bool useConstants) const noexcept
{
    // A fed input is read from its feeding node, also for the selected generator: opening the
    // editor must not freeze a modulated smoothing time at its value of that moment.
    const ShapeGeneratorNode* node = inputs[slot];
    // A constant node is used only for the selected generator and only when no feeder is linked.
    // Otherwise the stored slot value is read.
    if (node == nullptr && useConstants)
        node = constantInputs[slot];
    return node != nullptr ? node->follow : p.SGC_GUI_CURRENT_IN[slot];
}

namespace
{
// One sample of slide (inertia step 1) or inertia from x towards `target`, with velocity v and
// the slide-up, slide-down and inertia steps u, w, k. Returns true when `snap` is set and the
// inertia has come close enough to land on the target (x is then the target).
inline bool smoothStep (float& x, float& v, float target, float u, float w, float k,
                        bool snap) noexcept
{
    if (k == 1.0f)
    {
        // Slide: a linear move capped at the target. For example, x 0.2 toward 0.5 with u 0.1
        // gives 0.3.
        if (x < target)
            x = std::min (x + u, target);
        else if (x > target)
            x = std::max (x - w, target);
        return false;
    }

    // Snapping needs the square root of the distance to be at most 1e-4, that is, a distance of at
    // most 1e-8.
    const float d = std::sqrt (std::abs (x - target));
    if (snap && d <= 0.0001f)
    {
        x = target;
        return true;
    }
    // The position moves by the velocity of the previous step before the new velocity is computed.
    x = clampUnitKeepNan (x + v);
    // The damping factor runs from 0.9999 at the target up to 1 at a distance of 1.
    const float f = std::min (1.0f, d * 0.0001f + 0.9999f);
    // Both candidates, then a select: near the target the direction flips often.
    const float up = std::min ((std::abs (v - u) * k + v) * f, u);
    const float down = std::max ((v - std::abs (v - w) * k) * f, -w);
    v = target > x ? up : down;
    return false;
}

// Per-sample step for a smoothing time of v^4 x 8 s; 1 jumps at once.
float smoothingStep (float v, double sampleRate) noexcept
{
    const double d = static_cast<double> (v);
    // For example, v 0.5 gives 0.0625 × 8 = 0.5 s, which is 22050 samples at 44100 Hz and a step
    // of about 4.5e-5.
    const double time = d * d * d * d * 8.0;
    const float n = static_cast<float> (sampleRate * time);
    // A zero, negative or NaN sample count gives step 1, an instant jump.
    if (! (n > 0.0f))
        return 1.0f;
    return std::min (std::max (1.0f / n, 0.0f), 1.0f);
}
} // namespace

bool ShapeGeneratorNode::refreshSmoothingStep (const ShapeGeneratorParams& p, int slot,
                                               bool useConstants, float& lastInput,
                                               float& step) noexcept
{
    const float v = smoothingInput (p, slot, useConstants);
    // Steps are recomputed only when the input value changes; the return value says whether they
    // were.
    if (same (v, lastInput))
        return false;
    step = smoothingStep (v, sampleRate);
    lastInput = v;
    return true;
}

float ShapeGeneratorNode::updateSlideUp (const ShapeGeneratorParams& p, bool useConstants) noexcept
{
    if (! refreshSmoothingStep (p, SGI_SLIDE_UP, useConstants, lastSlideUpIn, slideUpStep))
        return -1.0f;
    // Returns the new smoothing time in seconds, or -1 when nothing changed, so the caller only
    // acts on a change.
    const double d = static_cast<double> (lastSlideUpIn);
    return static_cast<float> (d * d * d * d * 8.0);
}

void ShapeGeneratorNode::updateSlideDown (const ShapeGeneratorParams& p, bool useConstants) noexcept
{
    refreshSmoothingStep (p, SGI_SLIDE_DOWN, useConstants, lastSlideDownIn, slideDownStep);
}

void ShapeGeneratorNode::updateInertia (const ShapeGeneratorParams& p, bool useConstants) noexcept
{
    refreshSmoothingStep (p, SGI_INERTIA, useConstants, lastInertiaIn, inertiaStep);
}

//==================================================================================================
// Follower

void ShapeGeneratorNode::renderFollower (const Slice& slice, ShapeGeneratorParams& P, Shape& shape,
                                         bool selected) noexcept
{
    const int count = slice.count;
    // The follow value the last slice ended on, kept for the de-click at the end.
    const float e = startFollow;
    const float ST = shape.ST;
    const float SP = shape.SP;
    const auto& bank = *curveBank;

    // The driver is the source if there is one. Otherwise it is the IN constant node when IN is
    // unconnected, else the IN feeder. mirrorCase is true only for the first two.
    const ShapeGeneratorNode* m = source;
    bool mirrorCase = m != nullptr;
    if (m == nullptr)
    {
        if (unconnected[SGI_IN])
        {
            m = constantInputs[SGI_IN];
            mirrorCase = m != nullptr;
        }
        else
        {
            m = inputs[SGI_IN];
        }
    }

    // The smoothing loop over count + 1 samples towards a fixed target.
    const auto fixedLoop = [&] (float target, bool snap) noexcept
    {
        // Starts from startFollow with the carried velocity; the steps are read once for the whole
        // slice.
        float x = startFollow;
        float v = velocity;
        const float u = slideUpStep;
        const float w = slideDownStep;
        const float k = inertiaStep;
        for (int i = 0; i <= count; ++i)
        {
            // On a snap, every remaining sample is filled with the target and the loop ends early.
            if (smoothStep (x, v, target, u, w, k, snap))
            {
                out = follow = target;
                for (int j = i; j <= count; ++j)
                    values[j] = target;
                break;
            }
            values[i] = x;
            // in, out and follow snapshot sample count - 1; startFollow and velocity carry on from
            // the last sample.
            if (i == count - 1)
            {
                in = startIn;
                out = startOut;
                follow = x;
            }
        }
        startFollow = x;
        velocity = v;
    };

    bool smoothed = false;

    if (m == nullptr)
    {
        // With no driver, the shape is evaluated at the node's own in.
        out = shape.valueAt (phased (in, ST, SP), bank);
        if (same (out, follow))
        {
            values[0] = out;
            perSample = 0;
            if (selected)
            {
                publishSelected (P, slice.context, false);
                startIn = in;
                startOut = out;
                startFollow = follow;
            }
        }
        else
        {
            // When follow differs from the target, all three steps are refreshed and smoothing
            // runs with snapping allowed.
            updateSlideUp (P, selected);
            updateSlideDown (P, selected);
            updateInertia (P, selected);
            startIn = in;
            startOut = shape.valueAt (phased (in, ST, SP), bank);
            startFollow = follow;
            fixedLoop (startOut, true);
            smoothed = true;
        }
    }
    else
    {
        // When the parent and this generator use different nonzero rate modes, the driver's value
        // is converted into this generator's mode.
        const bool convert =
            P.ID_LV >= 0 && P.SG_SYNC_PARENT > 0 && P.SG_SYNC > 0 && P.SG_SYNC_PARENT != P.SG_SYNC;
        const auto position = [&] (int i) noexcept -> float
        {
            const float x = valueOf (*m, i);
            if (! convert)
                return x;
            return clampUnitKeepNan (convertRate (x, P.SG_SYNC_PARENT, P.SG_SYNC));
        };

        const auto updateSteps = [&]() noexcept
        {
            const float t = updateSlideUp (P, selected);
            // A changed slide-up time is passed to a phase-mode driver labelled for read-ahead
            // that shows as 5. Times up to 0.005 s pass through, and longer ones map to 0.01 - t
            // clamped to 0..0.005.
            if (t >= 0.0f && m->generator != nullptr && m->hasReadAheadLabel)
            {
                auto& mp = *m->generator->params;
                if (mp.SG_MODE == 1 && mp.SG_GUI_SHOWS_AS == 5)
                {
                    auto* target = const_cast<ShapeGeneratorNode*> (m);
                    target->readAhead =
                        t > 0.005f ? std::min (std::max (0.01f - t, 0.0f), 0.005f) : t;
                }
            }
            updateSlideDown (P, selected);
            updateInertia (P, selected);
        };

        if (m->perSample != 0)
        {
            ShapeCursor reader;
            reader.begin (shape, bank);
            updateSteps();

            // One pass: the target lookups do not depend on the smoothing, so they run in the
            // shadow of its sample-to-sample chain.
            float positions[valueCount];
            float targets[valueCount];
            float x = follow;
            float v = velocity;
            const float u = slideUpStep;
            const float w = slideDownStep;
            const float k = inertiaStep;
            for (int i = 0; i <= count; ++i)
            {
                positions[i] = clampUnitKeepNan (position (i));
                targets[i] = reader.valueAt (phased (positions[i], ST, SP));
                smoothStep (x, v, targets[i], u, w, k, false);
                values[i] = x;
            }
            velocity = v;
            in = positions[count - 1];
            out = targets[count - 1];
            follow = values[count - 1];
            startIn = positions[count];
            startOut = targets[count];
            startFollow = x;
            smoothed = true;
        }
        else
        {
            in = position (0);
            out = shape.valueAt (phased (in, ST, SP), bank);
            if (same (out, follow))
            {
                values[0] = out;
                perSample = 0;
                startIn = in;
                startOut = out;
                startFollow = follow;
                if (selected)
                    publishSelected (P, slice.context, false);
            }
            else
            {
                // The steps are refreshed before position and target are read again, and the
                // smoothing then runs without snapping.
                updateSteps();
                in = position (0);
                out = shape.valueAt (phased (in, ST, SP), bank);
                startIn = in;
                startOut = out;
                startFollow = follow;
                fixedLoop (out, false);
                smoothed = true;
            }
        }
    }

    if (smoothed)
    {
        // Any smoothing pass leaves a per-sample result and publishes positions.
        perSample = 1;
        writePositions (P, slice.context, selected);
    }

    // De-click: start the slice from where the last one ended and fade the offset out.
    const bool plainDisplay =
        (P.SG_GUI_SHOWS_AS == 2 || P.SG_GUI_SHOWS_AS == 3) && generator->isPlainFollower();
    if (perSample == 1 && ! plainDisplay && ! same (e, values[0]))
        fadeOffsetFrom (e, values, count);

    // Source-driven and constant-driven followers mirror their position into the IN slot's stored
    // values.
    if (m != nullptr && mirrorCase)
    {
        P.SGC_GUI_CURRENT_IN[SGI_IN] = in;
        P.SGC_GUI_CURRENT_OUT[SGI_IN] = out;
        P.SGC_GUI_FOLLOW_OUT[SGI_IN] = follow;
    }
}

//==================================================================================================
// Mirror

void ShapeGeneratorNode::renderMirror (const Slice& slice, ShapeGeneratorParams& P) noexcept
{
    if (source == nullptr)
        return;

    const auto& s = *source;
    // Takes the source's form and, when it is per-sample, all of its values.
    values[0] = s.values[0];
    perSample = s.perSample;
    in = s.in;
    out = s.out;
    follow = s.follow;
    startIn = s.startIn;
    // Both start out and start follow take the source's start in.
    startOut = startFollow = s.startIn;
    if (s.perSample == 1)
        std::copy (std::begin (s.values), std::end (s.values), std::begin (values));

    generator->registerBandRecord (P.shapeChanged, slice.bandRecords);
}

//==================================================================================================
// Sync step

double ShapeGeneratorNode::rateToPeriod (float x, int mode) const noexcept
{
    // Without a generator, a 4 s bar is used.
    const double bar = generator != nullptr ? generator->params->SG_SYNC_BAR_IN_SECOND : 4.0;
    return ::rateToPeriod (x, mode, bar);
}

float ShapeGeneratorNode::periodToRate (double seconds, int mode) const noexcept
{
    const double bar = generator != nullptr ? generator->params->SG_SYNC_BAR_IN_SECOND : 4.0;
    return ::periodToRate (seconds, mode, bar);
}

float ShapeGeneratorNode::convertRate (float x, int fromMode, int toMode) const noexcept
{
    const double bar = generator != nullptr ? generator->params->SG_SYNC_BAR_IN_SECOND : 4.0;
    return ::convertRate (x, fromMode, toMode, bar);
}

void ShapeGeneratorNode::updateSync (const ShapeGeneratorList& generators,
                                     const TransportPosition& position, ShapeGenerator& g,
                                     bool useConstants, double barSeconds,
                                     bool tempoChanged) noexcept
{
    juce::ignoreUnused (generators);
    auto& P = *g.params;
    // Bar length and the tempo-change relock are set here as well as in prepareOnce, since not
    // every render is preceded by a prepare of this node.
    P.SG_SYNC_BAR_IN_SECOND = barSeconds;
    if (tempoChanged)
        P.resyncRequest = true;

    // An input's value: its feeding node's follow, else (for the selected generator) its
    // constant node's, else the stored value.
    const auto pick = [&] (int k, float stored, const ShapeGeneratorNode** chosen) noexcept
    {
        // With useConstants, the feeder wins and the constant node is the fallback. The stored
        // value is used when neither applies.
        const ShapeGeneratorNode* node = nullptr;
        if (useConstants)
        {
            if (constantInputs[k] != nullptr)
                node = inputs[k] != nullptr ? inputs[k] : constantInputs[k];
        }
        else
        {
            node = inputs[k];
        }
        if (chosen != nullptr)
            *chosen = node;
        return node != nullptr ? node->follow : stored;
    };

    float d = P.SGC_GUI_CURRENT_IN[SGI_RATE];
    // A synced follower driven by a synced follower parent takes the parent's follow value as its
    // rate, before any rate feeder overrides it.
    if (P.SG_MODE == 0 && P.SG_SYNC > 0 && source != nullptr && source->generator != nullptr)
    {
        const auto& sp = *source->generator->params;
        if (sp.SG_MODE == 0 && sp.SG_SYNC > 0)
            d = source->follow;
    }
    d = pick (SGI_RATE, d, nullptr);
    const float e = pick (SGI_SYNC, P.SGC_GUI_CURRENT_IN[SGI_SYNC], nullptr);
    const ShapeGeneratorNode* r = nullptr;
    const float f = pick (SGI_RETRIG, P.SGC_GUI_CURRENT_IN[SGI_RETRIG], &r);
    const float resync = pick (SGI_RESYNC, P.SGC_GUI_CURRENT_IN[SGI_RESYNC], nullptr);

    const int h = normalisedToStepIndex (e, rateModeSteps);

    bool changed = false;
    // The rate mode and conversion are recomputed only when the rate or sync input changed since
    // the last slice.
    if (! same (d, lastRateIn) || ! same (e, lastSyncIn))
    {
        P.SG_SYNC = h;

        // The rate mode of whatever feeds the rate, so that its value keeps its period here.
        bool haveFeeder = false;
        float t = 0.0f;
        // The rate mode of whatever feeds the rate is read from that generator's stored sync
        // follow value. A follower parent is used when no rate feeder exists.
        if (inputs[SGI_RATE] != nullptr && inputs[SGI_RATE]->generator != nullptr)
        {
            t = inputs[SGI_RATE]->generator->params->SGC_GUI_FOLLOW_OUT[SGI_SYNC];
            haveFeeder = true;
        }
        else if (source != nullptr && source->generator != nullptr &&
                 source->generator->params->SG_MODE == 0)
        {
            t = source->generator->params->SGC_GUI_FOLLOW_OUT[SGI_SYNC];
            haveFeeder = true;
        }
        const int m = haveFeeder && t > 0.0f ? normalisedToStepIndex (t, rateModeSteps) : 0;
        P.SG_SYNC_PARENT = m;
        // The rate is converted only when both modes are nonzero and differ. Modes 1 to 4 also set
        // the unit to mode - 1.
        if (m != 0 && h != 0 && h != m)
        {
            d = ::convertRate (d, m, h, P.SG_SYNC_BAR_IN_SECOND);
            if (h >= 1 && h <= 4)
                P.SG_UNIT = h - 1;
        }
        changed = true;
    }

    // Retrigger.
    const bool crossed = (lastRetrigIn < 0.5f && 0.5f <= f) || (lastRetrigIn >= 0.5f && 0.5f > f);
    if (r != nullptr && (P.retrigArmed || crossed))
    {
        // For a per-sample retrigger, the peak is taken over the whole value buffer.
        float w = std::max (r->values[0], 0.0f);
        if (r->perSample != 0)
            for (int i = 1; i < maxSliceLength; ++i)
                w = std::max (w, r->values[i]);

        // A fresh trigger needs a peak above 0.95, while an armed one fires again only when the
        // peak rises above the previous slice's.
        if ((w > 0.95f && ! P.retrigArmed) || (P.retrigArmed && w > retrigPeak))
        {
            // Quantisation per pass: 16 steps, or 12 when the column count is a multiple of 3,
            // times the ratio of the rate step.
            const double perPass =
                (gridColumns (P) % 3 != 0 ? 16.0 : 12.0) *
                syncRatioTable[static_cast<size_t> (normalisedToStepIndex (d, syncSteps))];
            const double K =
                std::clamp (P.barLockedPhase - std::floor (P.barLockedPhase), 0.0, 1.0);
            const double L = dropWholes (std::floor ((K + 1.0) * perPass + 0.5) / perPass, 2);
            const double M =
                dropWholes (std::floor (static_cast<double> (resync) * perPass + 0.5) / perPass, 2);
            // For example, perPass 16 with K 0.3 gives L = 21/16 - 1 = 0.3125. With resync 0, M is
            // 0, so the phase is -0.0125, which wraps to 0.9875.
            double phase = K - L + M;
            for (int i = 0; i < 3 && phase < 0.0; ++i)
                phase += 1.0;
            phase = dropWholes (phase, 3);
            P.phase = phase;
            P.retrigArmed = true;
        }
        // The retrigger disarms once the peak falls below 0.001, and the phase is then relocked to
        // the bar.
        if (P.retrigArmed && w < 0.001f)
        {
            P.retrigArmed = false;
            g.updateBarSync (d, position, sampleRate);
        }
        retrigPeak = w;
    }

    // Relock to the host bar.
    if (P.SG_SYNC == RATE_MODE_BAR &&
        (changed || P.resyncRequest || (! same (resync, lastResyncIn) && resync >= 0.5f)))
    {
        P.resyncRequest = false;
        g.updateBarSync (d, position, sampleRate);
    }
    // A phase within 1e-7 of the bar-locked phase snaps onto it, so rounding drift cannot build
    // up.
    if (P.SG_SYNC == RATE_MODE_BAR && std::abs (P.phase - P.barLockedPhase) < 1e-7)
        P.phase = P.barLockedPhase;

    // Outside the bar mode the rate alone sets the phase step: one pass per period.
    if (P.SG_SYNC != RATE_MODE_BAR)
    {
        // For example, a 2 s period at 48000 Hz gives a phase step of 1/96000 per sample.
        const double period = ::rateToPeriod (d, P.SG_SYNC, P.SG_SYNC_BAR_IN_SECOND);
        if (period > 0.0 && sampleRate > 0.0)
            P.phaseStep = 1.0 / (period * sampleRate);
    }

    // Kept for change detection next slice; renderPhase also reads the last rate and sync values.
    lastRateIn = d;
    lastSyncIn = e;
    lastRetrigIn = f;
    lastResyncIn = resync;
}

//==================================================================================================
// Phase mode

void ShapeGeneratorNode::renderPhase (const Slice& slice, ShapeGeneratorParams& P, int procStep,
                                      bool selected) noexcept
{
    const int count = slice.count;
    const auto& bank = *curveBank;

    // A morph feeder's follow value is stored before the shape is fetched.
    if (inputs[SGI_MORPH] != nullptr)
        P.SGC_GUI_FOLLOW_OUT[SGI_MORPH] = inputs[SGI_MORPH]->follow;
    Shape& s = *generator->cachedCurrentShape (P.shapeChanged);
    const float ST = s.ST;
    const float SP = s.SP;
    ShapeCursor shape;
    shape.begin (s, bank);
    // A speed change requests a relock when the morph mode is 0 or the speed is back at 1.
    if (! same (SP, lastSpeed))
    {
        if (P.SG_SHAPE_MORPH_MODE == 0 || SP == 1.0f)
            P.resyncRequest = true;
        lastSpeed = SP;
    }

    // The value the last slice ended on, kept for the de-click at the end.
    const float e0 = startFollow;
    // Cleared here; updateTrail sets it again from the take state.
    P.recordingActive = false;

    // Retime: another generator's shape warps the phase.
    ShapeCursor retimeShape;
    bool retiming = false;
    float offset = 0.0f;
    // Retiming needs the retime proc step and an OTHER feeder with a generator: that generator's
    // shape remaps each phase position.
    if (procStep == procRetime && inputs[SGI_OTHER] != nullptr &&
        inputs[SGI_OTHER]->generator != nullptr)
    {
        const auto* retime = inputs[SGI_OTHER];
        const auto* offsetNode = inputs[SGI_MIXER];
        retimeShape.begin (*retime->generator->cachedCurrentShape (P.shapeChanged), bank);
        retiming = true;
        // The offset applies only when the retime generator's morph feeder outputs above 0 and a
        // mixer feeder exists.
        if (retime->inputs[SGI_MORPH] != nullptr && retime->inputs[SGI_MORPH]->out > 0.0f &&
            offsetNode != nullptr)
        {
            offset = clampUnitKeepNan (offsetNode->out);
            if (offsetNode->generator != nullptr &&
                offsetNode->generator->params->SG_GRID_SNAP == 1)
            {
                const auto columns =
                    static_cast<float> (gridColumns (*offsetNode->generator->params));
                // Grid snap floors the offset to a column; for example, 4 columns turn 0.6 into
                // 0.5.
                offset = std::floor (columns * offset) / columns;
                if (offset >= 1.0f)
                    offset -= 1.0f;
            }
        }
    }

    const float inBefore = in;

    // LFO recording: while a take runs the source passes through instead of the shape.
    const bool takeRunning = recordCountdown >= 0;
    // When this returns true, the take has handled the slice, and only the trail is updated.
    if (recordAndCountDown (slice, P, ST, SP, retiming ? &retimeShape : nullptr, selected))
    {
        if (P.SG_IS_CONNECTED_TO_MASTER)
            updateTrail (P, slice, inBefore);
        return;
    }
    // A take that just ended may have replaced the shape and with it the cache's storage: read
    // the new current shape.
    if (takeRunning && recordCountdown < 0)
        shape.begin (*generator->cachedCurrentShape (P.shapeChanged), bank);
    // sampleRate × phaseStep is passes per second, so readAhead seconds become a phase lead. For
    // example, 0.5 passes/s with 0.005 s gives 0.0025.
    const double lookAhead =
        readAhead > 0.0f ? sampleRate * P.phaseStep * static_cast<double> (readAhead) : 0.0;
    // In bar mode a pass spans the rate's bar ratio, otherwise one bar; this scales ticks to the
    // pass.
    const double barsPerPass =
        normalisedToStepIndex (lastSyncIn, rateModeSteps) == RATE_MODE_BAR
            ? syncRatioTable[static_cast<size_t> (normalisedToStepIndex (lastRateIn, syncSteps))]
            : 1.0;

    auto& scratch = slice.scratch;
    // Bits from past the last slice's end are raised on this slice's first sample.
    scratch[0] |= triggerCarry;
    scratch[sliceScratchAllTriggerBits] |= triggerCarry;
    triggerCarry = 0;

    const bool triggers = P.SG_GENERATES_ZELM_TRIGS;
    const int columns = gridColumns (P);
    const bool oneSegment = s.segmentCount() == 1;
    const auto& tickTable = tickBitTable();

    // The shape phase advances by speed times step; the bar-locked phase advances by the step
    // alone.
    const double speedStep = static_cast<double> (SP) * P.phaseStep;
    // A host position that was not a number must not stick in the phase.
    double phase = std::isfinite (P.phase) ? P.phase : 0.0;
    double barLocked = std::isfinite (P.barLockedPhase) ? P.barLockedPhase : 0.0;

    // The shape positions of the count + 1 samples.
    float xs[valueCount];
    // Start phase and look-ahead are added to every position; the extra 1 leaves the fractional
    // part unchanged.
    const double base = static_cast<double> (ST) + lookAhead + 1.0;
    for (int i = 0; i <= count; ++i)
    {
        const double p = base + phase;
        float x = static_cast<float> (p - floorOf (p));
        if (retiming)
        {
            const float c = retimeShape.valueAt (x);
            if (offset == 0.0f)
            {
                x = c;
            }
            else
            {
                x = c + offset;
                // The sum of two values in 0..1 is below 2, so at most two subtractions wrap it.
                for (int k = 0; k < 2 && x >= 1.0f; ++k)
                    x -= 1.0f;
            }
        }
        // Clamped to 0..1 and with NaN mapped to 0, so every shape lookup gets a usable position.
        xs[i] = unit (x);
        phase += speedStep;
        barLocked += P.phaseStep;
    }

    if (! triggers)
    {
        for (int i = 0; i <= count; ++i)
            values[i] = shape.valueAt (xs[i]);
    }
    else
    {
        int segment = lastSegmentIndex;
        int tickNow = lastTick;
        int column = lastGridColumn;
        float previousX = lastTriggerPhase;
        for (int i = 0; i <= count; ++i)
        {
            const float x = xs[i];
            int index = segment;
            values[i] = shape.valueAndIndexAt (x, index);

            int32_t bits = 0;
            // x lies in 0..1 and at most four bars make a pass: a few subtractions do the
            // modulo.
            int tick = static_cast<int> (barsPerPass * 192.0 * static_cast<double> (x));
            while (tick >= 192)
                tick -= 192;
            // A tick's bits are raised only on the first sample that reaches it.
            if (tick != tickNow)
            {
                bits |= tickTable[static_cast<size_t> (tick)];
                tickNow = tick;
            }
            // A one-segment shape has only one index, so a wrap of x resets the segment to -1, and
            // the wrap raises a segment trigger.
            if (x < previousX && oneSegment)
                segment = -1;
            previousX = x;
            if (index != segment)
            {
                bits |= TRIGGER_SEGMENT;
                segment = index;
            }
            // The column is computed in float and can round up to the column count, so it is
            // folded back.
            int c = static_cast<int> (static_cast<float> (columns) * x);
            if (c >= columns)
                c -= columns;
            if (c != column)
            {
                bits |= TRIGGER_GRID_COLUMN;
                column = c;
            }

            // Bits for samples past the scratch range go to triggerCarry for the next slice's
            // sample 0.
            if (i < maxSliceLength)
            {
                scratch[static_cast<size_t> (i)] |= bits;
                scratch[sliceScratchAllTriggerBits] |= bits;
            }
            else
            {
                triggerCarry |= bits;
            }
        }
        lastSegmentIndex = segment;
        lastTick = tickNow;
        lastGridColumn = column;
        lastTriggerPhase = previousX;
    }

    // The extra sample is the next slice's starting value; the current positions snapshot sample
    // count - 1.
    startOut = startFollow = values[count];
    in = xs[count - 1];
    out = follow = values[count - 1];

    // The loop advanced count + 1 times; one step back leaves the phase at sample count, the next
    // slice's first sample.
    phase = wrapGeneratorPhase (phase - speedStep);
    barLocked = wrapGeneratorPhase (barLocked - P.phaseStep);
    // While the transport is stopped, both phases are held at 0.
    if (! slice.position.isPlaying)
        phase = barLocked = 0.0;
    P.phase = phase;
    P.barLockedPhase = barLocked;

    perSample = 1;
    follow = out;
    writePositions (P, slice.context, selected);

    if (P.SG_IS_CONNECTED_TO_MASTER)
        updateTrail (P, slice, inBefore);

    // De-click: the slice starts where the last one ended and the offset fades out.
    if (! same (values[0], e0))
        fadeOffsetFrom (e0, values, count);
}

void ShapeGeneratorNode::updateTrail (ShapeGeneratorParams& P, const Slice& slice,
                                      float inBefore) noexcept
{
    constexpr int length = ShapeGeneratorParams::trailLength;

    P.recordingActive = recordCountdown >= 0;
    // One trail entry is written per trailInterval samples, counted across slices.
    P.trailSampleCount += slice.count;
    if (P.trailSampleCount >= P.trailInterval)
    {
        P.trailSampleCount = 0;
        float p = in;
        float q = follow;
        // When a follow child exists and no take runs, the trail records the child's follow value
        // against this node's position from before the slice.
        if (P.CONNECTED_TO_CHILD_GUI_FOLLOW_SG != -1 && recordCountdown < 0)
        {
            // Resolved when linked; looked up again only when the child ids changed since.
            if (trailChildLv != P.CONNECTED_TO_CHILD_GUI_FOLLOW_LV ||
                trailChildSg != P.CONNECTED_TO_CHILD_GUI_FOLLOW_SG)
            {
                trailChildLv = P.CONNECTED_TO_CHILD_GUI_FOLLOW_LV;
                trailChildSg = P.CONNECTED_TO_CHILD_GUI_FOLLOW_SG;
                trailChild = findGenerator (slice.generators, 0, trailChildLv, 0, trailChildSg);
            }
            if (trailChild != nullptr)
            {
                q = trailChild->params->SG_GUI_POS_FOLLOW_OUT;
                p = inBefore;
            }
        }

        // The double modulo keeps the index in range even when trailIndex is negative; -1 maps to
        // length - 1.
        const int k = ((P.trailIndex % length) + length) % length;
        const float previous = P.trailValue[(k + length - 1) % length];
        P.trailPosition[k] = p;
        P.trailValue[k] = q;
        // Intensity grows with the jump from the previous entry, from 1 up to 2, and is 0 while
        // the transport is stopped.
        P.trailIntensity[k] = slice.position.isPlaying
                                  ? std::clamp (std::abs (q - previous) * 1.8f + 1.0f, 0.0f, 2.0f)
                                  : 0.0f;
        P.trailIndex = (k + 1) % length;

        // Fade every entry; kept within 0..1, or entries above 1/0.97^2 would grow for ever.
        for (auto& v : P.trailIntensity)
        {
            const float faded = 0.97f * v;
            v = faded * faded;
            if (v < 0.01f)
                v = 0.0f;
            v = std::min (v, 1.0f);
        }
    }
    P.trailUpdated = true;
}

//==================================================================================================
// Proc operators

void ShapeGeneratorNode::runProc (const Slice& slice, ShapeGeneratorParams& P, int step) noexcept
{
    const int count = slice.count;
    // Operand and mixer come from constant nodes when unconnected, else from feeders. Either may
    // be null.
    const ShapeGeneratorNode* o =
        unconnected[SGI_OTHER] ? constantInputs[SGI_OTHER] : inputs[SGI_OTHER];
    const ShapeGeneratorNode* mixer =
        unconnected[SGI_MIXER] ? constantInputs[SGI_MIXER] : inputs[SGI_MIXER];
    const float storedOperand = P.SGC_GUI_FOLLOW_OUT[SGI_OTHER];

    // Two-operand steps: the result takes the widest form of node and operand.
    const auto binary = [&] (auto op) noexcept
    {
        // Without an operand node, the stored OTHER follow value is the operand.
        const bool operandPerSample = o != nullptr && o->perSample != 0;
        const float o0 = o != nullptr ? o->values[0] : storedOperand;
        if (perSample != 0 && operandPerSample)
        {
            for (int i = 0; i <= count; ++i)
                values[i] = unit (op (values[i], o->values[i]));
        }
        else if (perSample != 0)
        {
            for (int i = 0; i <= count; ++i)
                values[i] = unit (op (values[i], o0));
        }
        else if (operandPerSample)
        {
            // A single-value node against a per-sample operand becomes per-sample, repeating its
            // own value.
            const float x0 = values[0];
            for (int i = 0; i <= count; ++i)
                values[i] = unit (op (x0, o->values[i]));
            perSample = 1;
        }
        else
        {
            values[0] = unit (op (values[0], o0));
        }
    };

    // Steps 14 to 16 keep the node's form; operand and mixer default to 0.5.
    const auto blend = [&] (auto op) noexcept
    {
        // A missing operand or mixer reads as 0.5.
        const auto operandAt = [o] (int i) noexcept
        { return o != nullptr ? valueOf (*o, i) : 0.5f; };
        const auto mixerAt = [mixer] (int i) noexcept
        { return mixer != nullptr ? valueOf (*mixer, i) : 0.5f; };
        if (perSample != 0)
            for (int i = 0; i < count; ++i)
                values[i] = op (values[i], operandAt (i), mixerAt (i));
        else
            values[0] = op (values[0], operandAt (0), mixerAt (0));
    };

    const auto fromInput = [&] (bool level) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            // Missing channels read as 0.
            const float l = slice.left != nullptr ? slice.left[i] : 0.0f;
            const float r = slice.right != nullptr ? slice.right[i] : 0.0f;
            // Level is the mean absolute value of both channels. Otherwise (l + r)/4 + 0.5 maps
            // two full-scale channels onto 0..1, so l = r = 1 gives 1.
            values[i] =
                unit (level ? (std::abs (l) + std::abs (r)) * 0.5f : (l + r) * 0.25f + 0.5f);
        }
        // The extra sample repeats the last one, since there is no audio for it.
        values[count] = values[count - 1];
        perSample = 1;
    };

    switch (step)
    {
    case 1: // "+"
        binary ([] (float x, float v) { return x + v; });
        break;
    case 2: // "+05"
        binary ([] (float x, float v) { return x + v - 0.5f; });
        break;
    case 3: // "-"
        binary ([] (float x, float v) { return x - v; });
        break;
    case 4: // "-05"
        binary ([] (float x, float v) { return x - v + 0.5f; });
        break;
    case 5: // "Mult"
        binary ([] (float x, float v) { return x * v; });
        break;
    case 6: // "MultBi"
        binary ([] (float x, float v) { return (x - 0.5f) * v + 0.5f; });
        break;
    case 7: // "MultTop"
        binary ([] (float x, float v) { return (x - 1.0f) * v + 1.0f; });
        break;
    case 8: // "Min"
        binary ([] (float x, float v) { return std::min (x, v); });
        break;
    case 9: // "Max"
        binary ([] (float x, float v) { return std::max (x, v); });
        break;
    case 10: // "Input"
    case 12: // "SubIn"
        fromInput (false);
        break;
    case 11: // "InLvl"
        fromInput (true);
        break;
    case 13: // "SubLvl": only while the mixer generator's gate is open
    {
        // This runs only while the mixer feeder's generator has a follow value above 0.5.
        // Otherwise the values are left as they were.
        const auto* gate = inputs[SGI_MIXER];
        if (gate != nullptr && gate->generator != nullptr &&
            gate->generator->params->SG_GUI_POS_FOLLOW_OUT > 0.5f)
            fromInput (true);
        break;
    }
    case 14: // "CrossFade"
        blend ([] (float x, float v, float m) { return (1.0f - m) * x + m * v; });
        break;
    case 15: // "CrFdSqr"
        blend (
            [] (float x, float v, float m)
            {
                const float r = std::sqrt (std::max (m, 0.0f));
                return (1.0f - r) * x + r * v;
            });
        break;
    case 16: // "DryWet"
        blend (
            [] (float x, float v, float m)
            {
                return unit (std::clamp (2.0f * m, 0.0f, 1.0f) * v +
                             std::clamp (2.0f * (1.0f - m), 0.0f, 1.0f) * x);
            });
        break;
    case 17: // "Noise"
    {
        const float o0 = o != nullptr ? o->values[0] : storedOperand;
        auto& random = juce::Random::getSystemRandom();
        for (int i = 0; i < count; ++i)
            values[i] = unit ((random.nextFloat() - 0.5f) * o0 + 0.5f);
        perSample = 1;
        break;
    }
    case 18: // "Mult100"
        // The operand maps onto a multiplier from 1 to 100.
        binary ([] (float x, float v) { return (v * 99.0f + 1.0f) * x; });
        break;
    case 19: // "Mult10"
        binary ([] (float x, float v) { return v * x * 10.0f; });
        break;
    case 20: // "Derive"
    {
        float previous = derivePrevious;
        const auto derive = [&previous] (float x, float v) noexcept
        {
            // The slope is scaled by 500 around mid-scale: a rise of 0.001 per sample gives 1. The
            // operand mixes the slope over the input.
            const float d = unit ((x - previous) * 1000.0f * 0.5f + 0.5f);
            previous = x;
            return (1.0f - v) * x + v * d;
        };
        if (perSample != 0)
        {
            // A per-sample operand too: its first value serves every sample.
            const float o0 = o != nullptr ? o->values[0] : storedOperand;
            for (int i = 0; i <= count; ++i)
                values[i] = unit (derive (values[i], o0));
        }
        else
        {
            binary (derive);
        }
        // The last input seen carries to the next slice, so the slope stays continuous across
        // slices.
        derivePrevious = previous;
        break;
    }
    case 22: // "Invert"
        binary ([] (float x, float v) { return (x - 0.5f) * ((0.5f - v) * 2.0f) + 0.5f; });
        break;
    case 23: // "PLAYSTOP"
    {
        const bool playing = slice.position.isPlaying;
        const float v = playing ? 1.0f : 0.0f;
        // A transport change fills the whole slice with the new level; otherwise a single value is
        // enough.
        if (playing != lastPlaying)
        {
            std::fill (values, values + count + 1, v);
            perSample = 1;
        }
        else
        {
            values[0] = v;
            perSample = 0;
        }
        lastPlaying = playing;
        break;
    }
    case 24: // "Div16"
        // The operand maps onto a divisor from 1 to 16.
        binary ([] (float x, float v) { return x / (v * 15.0f + 1.0f); });
        break;
    default: // "Thru", "RETIME" (acts on the phase) and the spare steps
        break;
    }
}
