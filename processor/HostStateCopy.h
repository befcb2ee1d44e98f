#pragma once

#include "processor/HostParameterEntry.h"
#include "processor/RestoredEditorState.h"
#include "shapegen/ShapeGenerator.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

class RackNode;

/** What a host state save needs from the rack, copied into storage made ready beforehand: per
    preset-bound structure copy (drawing order) its slot and a copy of its source generator's
    settings and morph set, the current preset name (or, while it is still restored, the name
    a restored host state handed over), the restored editor height while it is still the one
    saved, and what the poll compares each host parameter with (the value of the last poll, and
    one the rack itself gave it since: a restore, a preset load, a learn).

    The audio thread fills it at the end of a block when a save asked for it (`serve`), without
    allocating; the saving thread then owns it, builds the XML from it on its own thread and
    lays over it what the host parameters hold now. A copy that did not fit notes the room it
    needed; the saving side makes that room (`makeRoom`) and asks again.

    Threads: `request`, `withdraw`, `isDelivered`, `release`, `makeRoom`, `fill` (with blocks held
    off) and `writePresetXml` on the saving side, one saver at a time; `serve` on the audio thread.
    The stage flag hands the storage from one side to the other; neither waits for the other.
*/
class HostStateCopy
{
public:
    HostStateCopy();
    ~HostStateCopy();

    HostStateCopy (const HostStateCopy&) = delete;
    HostStateCopy& operator= (const HostStateCopy&) = delete;

    //==============================================================================================
    // Saving side

    /** Asks the next block for a copy. The storage is the audio thread's until delivered or
        withdrawn. */
    void request() noexcept;

    /** True once a block has delivered the copy asked for; the storage is ours again. */
    bool isDelivered() const noexcept;

    /** Takes back a request no block has begun to serve; false when one has (it is then
        delivered shortly: wait for `isDelivered`). */
    bool withdraw() noexcept;

    /** Back to idle after a delivered copy has been read. */
    void release() noexcept;

    /** Copies the rack directly. Only while no block runs (blocks held off, or none started). */
    void fill (const RackNode& rack, const HostParameterList& parameters) noexcept;

    /** True when the last copy held everything; otherwise `makeRoom` and copy again. */
    bool isComplete() const noexcept { return complete; }

    /** Grows the storage to what the last copy needed (allocates; never beside `serve`). */
    void makeRoom();

    /** Appends "Preset_Data" to `root` as the rack's own writer does, from the copy, with the
        values of the host parameters laid over it where the next block's poll would take them
        (by the poll's rule, against what the poll compared with at the copy). "GUIH" is the
        restored editor height while it was still the one saved, else `editorHeight` when
        above 0. Nothing without structure copies. */
    void writePresetXml (juce::XmlElement& root, int32_t editorHeight,
                         const HostParameterList& parameters);

    //==============================================================================================
    // Audio side

    /** At the end of a block: fills the copy when a save asked for one. Never allocates. */
    void serve (const RackNode& rack, const HostParameterList& parameters) noexcept;

    /** Longest `serve` that filled a copy, in microseconds (for measurements). */
    double getLongestServeMicros() const noexcept { return longestServeMicros.load(); }

private:
    struct Entry
    {
        int32_t slot = 0;
        bool withShapes = false;
        int32_t hostPosition = -1; ///< host entry whose poll writes this generator, or -1
        ShapeGenerator generator;  ///< settings and (with shapes) the morph set of the source
        std::vector<std::unique_ptr<Shape>> spare; ///< shapes not in use, ready for a bigger set
        size_t neededShapes = 0;
        size_t neededSegments = 0;
    };

    bool copyShapes (Entry& entry, const ShapeGenerator& source) noexcept;
    static void growEntry (Entry& entry, size_t shapeCount, size_t segmentCount);

    enum Stage : int
    {
        idle,
        requested,
        copying,
        delivered
    };
    std::atomic<int> stage{idle};

    std::vector<std::unique_ptr<Entry>> entries;
    size_t used = 0;
    size_t neededEntries = 0;
    bool hasStructure = false;
    bool complete = false;

    /** Per host parameter, what the poll compares with. */
    struct PollState
    {
        float value = 0.0f;
        float presetValue = 0.0f;
        bool presetUnpolled = false;
    };
    std::vector<PollState> pollValues;
    size_t neededPollValues = 0;

    char presetName[RestoredEditorState::maxNameBytes + 1] = {};
    int32_t restoredHeight = 0; ///< the restored editor height still saved, or 0 when none is

    std::atomic<double> longestServeMicros{0.0};
};
