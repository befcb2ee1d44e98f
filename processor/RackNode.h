#pragma once

#include "base/POST_COMMAND.h"
#include "fxchain/WaveformFeedRecord.h"
#include "processor/HostParameterEntry.h"
#include "processor/RestoredEditorState.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorNode.h"
#include "shapegen/SliceRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class BandRecordList;
class CurveBank;
struct RealTimePools;
class FxSlot;
struct TransportPosition;

/** Step count of a display unit for its host parameter (0: a float parameter, above 0: that many
    choices, -1 for a unit outside the table, -2 for the composite unit 51); `unitText` becomes
    the float parameter's label ("%" unless the unit says otherwise). */
int getUnitStepCount (int32_t unit, const char*& unitText) noexcept;

/** Host-parameter name of a final label: leading "+" (or else "*") run removed, the text before
    the first ":", ";" read as spaces, runs of spaces made single. */
juce::String hostParameterName (const char* finalLabel);

/** One node of the rack tree. The processor owns the root; the root's children are the FX chain,
    one child per FX module, each owning one `FxSlot`. The root also holds what the structure
    document builds and what the editor must find again: the generator list (the engine's
    structure generators), the structure-generator list (the copies the main view shows, in
    drawing order), seven editor-layer generators, four per-level tables, the window settings,
    the preset-bar values and the shared context record of the modulation evaluator.

    Threads: built and finished on the message thread while the processor is constructed; after
    that touched by the audio thread (blocks and command handling) and by the message thread only
    while the processor's hand-shake flags keep the two apart. Nothing here takes a lock. Every
    node posts its records for the editor into its own command list. */
class RackNode : public POST_COMMAND
{
public:
    static constexpr int levelCount = 512;
    static constexpr int textSize = 128;
    static constexpr int layerCount = 7;

    /** Largest FX chain and structure a document may ask for; counts beyond are cut. */
    static constexpr int maxChainLength = 16;
    static constexpr int maxStructureGenerators = 512;

    /** Longest leaf list the routing collects; a structure that would need more is cut there
        rather than growing without bound. */
    static constexpr int maxLeafEntries = 4096;

    using GeneratorList = ShapeGeneratorList;

    /** The processor's eighteen node slots for the selected generator's inputs. */
    using InputSlots = ShapeGeneratorNode::InputSlots;

    struct SlotDeleter
    {
        /** Destroys the slot's DSP state, then the slot. */
        void operator() (FxSlot* slot) const noexcept;
    };

    /** The root is (0, 0, -1, the processor's bank, its eighteen input nodes, its host-parameter
        list); children are made by `readFxChainXml`. */
    RackNode (int32_t rackId, int32_t level, int32_t chainIndex, CurveBank* curveBank,
              InputSlots* selectedInputSlots, HostParameterList* hostParameters);
    ~RackNode();

    RackNode (const RackNode&) = delete;
    RackNode& operator= (const RackNode&) = delete;

    //==============================================================================================
    // Lookups (front to back, first match, no allocation)

    /** Generator list entry with all four ids equal, or null. */
    ShapeGenerator* findGenerator (int32_t rk, int32_t lv, int32_t fx, int32_t sg) const noexcept;

    /** Structure-generator copy with these ids, editor-layer copies skipped; or null / -1. */
    ShapeGenerator* findStructureGenerator (int32_t rk, int32_t lv, int32_t fx,
                                            int32_t sg) const noexcept;
    int indexOfStructureGenerator (int32_t rk, int32_t lv, int32_t fx, int32_t sg) const noexcept;

    /** First generator connected to the master whose preset slot is `presetSlot`, or null. */
    ShapeGenerator* findGeneratorByPresetNumber (int32_t presetSlot) const noexcept;

    /** LV of 0 or more: `findGenerator`. LV below 0: parameter generator SG of child FX's slot,
        SG clamped to the slot's parameters; null when FX is outside the chain or the child has no
        slot or no parameters. */
    ShapeGenerator* findGeneratorInChain (int32_t rk, int32_t lv, int32_t fx,
                                          int32_t sg) const noexcept;

    void clearStructureGenerators() noexcept;

    //==============================================================================================
    // Tree walks

    /** Stores rate and latency, prepares the slot, recurses into the children, then writes the
        rate and the block length 64 into every generator of the generator list. Message thread. */
    void setSampleRate (double sampleRate, int32_t latency);

    /** Children first; with `resync` every mode-1 generator of the generator list asks for a
        phase relock; with `clearTails` the slot clears its effect tails. Audio thread. */
    void setPosition (const TransportPosition& position, bool resync, bool clearTails,
                      double sampleRate) noexcept;

    void setWaveformFlag (bool on) noexcept;

    //==============================================================================================
    // Structure documents

    /** Reads the structure document (the chosen update document of the Updates folder, else the
        built-in one) into this node: children and generator list are rebuilt, the editor layers
        and per-level tables read. Message thread. */
    void loadDefaultStructure (InputSlots* slots);

    /** Same as `loadDefaultStructure` for a document already decoded (root "DFX"). */
    void loadStructureDocument (const juce::XmlElement& root, InputSlots* slots);

    /** Reads "PGUI", the FX chain, the structure and the layers from the first child of "DFX". */
    void readGuiStateXml (const juce::XmlElement* element, InputSlots* slots);

    /** Rebuilds the children from the first "FXCHAIN" of an "FXC" element (null does nothing). */
    void readFxChainXml (const juce::XmlElement* fxc, InputSlots* slots, bool shortNames);

    /** Replaces the generator list from the "Structure" of the element's first "SGCHAIN" child,
        when that yields a list. */
    void readStructureChain (const juce::XmlElement* element, bool shortNames);

    /** A new list of the generators of a "Structure" element, in index order, or null for a null
        element or a count of 0 or less. Generators whose level or id lies outside the rack's
        tables are left out; links outside them are cut. */
    static std::unique_ptr<GeneratorList> readStructureXml (const juce::XmlElement* element,
                                                            bool shortNames);

    //==============================================================================================
    // Structure-generator list and structure editing

    /** Refills the structure-generator list in drawing order and indexes the host parameters. */
    void rebuildStructureGenerators();

    /** Normalises the structure, rebuilds the copies and the modulation nodes, posts the layout
        and the rack name. */
    void finishStructure();

    /** Posts the layout (code 505: aspect ratio, layout mode, aspect lock) and, in layout modes 1
        and 2, the snapshot list. */
    void postLayout();

    void refreshStarredGenerators();

    /** Adds a generator to the template's level with the lowest free id; null for a null
        template. */
    ShapeGenerator* addGenerator (const ShapeGenerator* templ, const char* name,
                                  int32_t displayCode, int32_t kind, int32_t unit, int32_t sync);

    /** Removes generator id `sgId` (and what feeds it) from the level of `levelGenerator`, the
        remaining ids of the level, their input links and, on level 0, the FX parents renumbered. */
    void removeGenerator (int32_t sgId, const ShapeGenerator& levelGenerator);

    void setGeneratorValue (int32_t rk, int32_t lv, int32_t fx, int32_t sg, float value,
                            int32_t mode, int32_t unused, bool labelFlag);

    void markAllGeneratorsChanged() noexcept;

    //==============================================================================================
    // Normalisation and routing

    void normaliseStructure();
    bool dropUnreferencedGenerators();
    bool compactLevels();
    void removeLevel (int32_t a);
    void renameGenerator (int32_t oldLV, int32_t oldSG, int32_t newLV, int32_t newSG) noexcept;
    void renameParentLinks (int32_t oldLV, int32_t oldSG, int32_t newLV, int32_t newSG) noexcept;
    void renumberGenerator (int32_t oldLV, int32_t oldSG, int32_t newLV, int32_t newSG) noexcept;
    void collectDrivenGenerators (int index, ShapeGenerator& generator);
    void collectLeafGenerators (ShapeGenerator& generator);
    void collectParentLeafGenerators (ShapeGenerator& generator);
    void rebuildRoutingLists();
    void assignDisplayStyles() noexcept;
    void markGeneratorDeleted (ShapeGenerator& generator) noexcept;

    /** Cuts every parent and input link that closes a loop, so that no generator drives itself
        through others. Returns the number of links cut. */
    int cutLinkCycles();

    int32_t firstFreeGeneratorId (int32_t level) const noexcept;
    int32_t nextUsedGeneratorId (int32_t level, int32_t from) const noexcept;
    int32_t maxGeneratorLevel() const noexcept;

    //==============================================================================================
    // Tree upkeep

    void deleteChildren();
    void deleteGenerators();

    //==============================================================================================
    // Host parameters

    /** Builds the host-parameter list from the structure copies, once: one entry per copy with a
        host index (the first in drawing order for a shared index), sorted by host index. The
        node keeps the new list until `releaseHostParameters`. Message thread. */
    void buildHostParameters();

    /** The entry for one structure copy, or null when it has no host index. */
    static std::unique_ptr<HostParameterEntry> createHostParameter (const ShapeGenerator* copy,
                                                                    int32_t structureIndex);

    /** Stores in every copy with a host index the position of its entry in the list. */
    void storeHostListPositions();

    /** Hands the list this node built over to its owner (the processor), which must then point
        `hostParameters` at where it keeps the entries. */
    std::unique_ptr<HostParameterList> releaseHostParameters() noexcept;

    //==============================================================================================
    // Block processing (audio thread)

    /** Start of each host block: carries every changed host parameter (all with `force`) into
        the structure copies and the generators. After a restore, a preset load or a learn a
        parameter counts as changed when it holds anything but what `giveHostValue` gave it.
        Returns 0. */
    int beginBlock (bool force) noexcept;

    /** The block poll without a block: carries every changed host parameter into the structure
        copies and the generators, by the same rule. A state or preset save calls it first, so it
        writes what the host parameters hold now even when no block ran since the host set them.
        Whoever calls it must own the rack (the audio thread, or the message thread while blocks
        are held off). */
    void takePendingHostValues() noexcept { (void)beginBlock (false); }

    /** One slice: the modulation of the whole tree (root only), then this node's module, then
        the children in chain order, each in place on left and right. */
    void process (const TransportPosition& position, float* left, float* right, float* third,
                  float* fourth, const float* dryLeft, const float* dryRight,
                  SliceScratchRecord& scratch, uint8_t& transportFollow, juce::MidiBuffer* midi,
                  int start, int length, BandRecordList* bandRecords,
                  int32_t latencySamples) noexcept;

    /** Prepares and renders every parameter node for one slice. */
    void updateModulation (const TransportPosition& position, const float* left, const float* right,
                           SliceScratchRecord& scratch, int length,
                           BandRecordList* bandRecords) noexcept;

    /** After a preset or the host state was read: clears the effect tails and sends every
        generator's value to its host parameter, noting it for the next poll. Whoever calls it
        must own the rack. */
    void applyPreset() noexcept;

    /** Children first, then the own module's tails. */
    void clearTails() noexcept;

    /** Throws dice for the "SOLO" and " Thr" host parameters, within the lock group. */
    void randomizeParameters() noexcept;

    /** The normalised value an entry's parameter holds now, as the poll reads it; false when the
        entry has no parameter. Any thread (JUCE's parameter values are atomic). */
    static bool readHostValue (const HostParameterEntry& entry, float& x) noexcept;

    /** What `readHostValue` reads once the entry's parameter is given `x` (`setValue (x)`) and
        nobody else sets it: `x` through the parameter's own conversion. False when the entry has
        no parameter. Any thread. */
    static bool givenHostValue (const HostParameterEntry& entry, float x, float& held) noexcept;

    /** Gives the entry's parameter `x` as the rack's own value (the host learns it without a
        change gesture) and notes it for the poll: until the next poll, a host value that differs
        from it is taken, the value of the last poll included. Whoever owns the rack. */
    static void giveHostValue (HostParameterEntry& entry, float x) noexcept;

    /** The float branch of the poll for the first entry, applied unconditionally; 0.5 when there
        is no such entry. */
    float pollFirstHostParameter() noexcept;

    /** Moves the records of this node, then of each child's slot and the child's subtree, into
        target. Inside the processor's exchange. */
    void collectCommandsRecursive (CommandList& target) noexcept;

    /** Gives this node, its slot and its whole subtree the processor's feed resources: the pools
        posts take their records, payloads and shapes from, and the count of attached editors.
        Children made later inherit them from their parent. */
    void shareFeed (RealTimePools* feedPools, RecordPool* records,
                    const std::atomic<int>* editors) noexcept;

    /** Frees every record the tree has posted (no editor to take them). */
    void discardCommandsRecursive() noexcept;

    //==============================================================================================
    // Modulation nodes

    /** Re-creates one node per FX parameter generator of the tree (root) and links them. */
    void rebuildModulationNodes();
    void createParameterNodes (std::vector<std::unique_ptr<ShapeGeneratorNode>>& target);
    void relinkModulationNodes();
    void freeLinkedNodes();
    void destroyModulationNodes();
    void storeSelectedInputPositions() noexcept;
    void restoreSelectedInputPositions() noexcept;

    /** Posts the rack name (code 525) for the editor to show. */
    void postRackName();

    //==============================================================================================
    // GUI feed

    /** Rebuilds the structure-generator list, posts the snapshot list (code 509, one snapshot per
        copy) when it is not empty, then posts the starred labels again. Message thread (editor
        creation, construction) or the audio thread during a structure rebuild; never beside a
        running block. */
    void postSnapshotList();

    /** The periodic feed of the generator list: one pending snapshot update (code 510) per shown
        generator that changed, refreshed in place while the editor has not collected it, and the
        labels of children under host control (code 512). Without an attached editor it posts and
        allocates nothing and leaves the changed flags for the first feed with one. Audio thread,
        inside the processing flag; `position` may be null. */
    void feedGui (const TransportPosition* position, bool editorAttached) noexcept;

    /** Band feed, after every slice: counts the slice's length of audio, and every 20 ms (at once
        when new thresholds arrived) hands finished band shapes to the editor (code 511, one
        pending per band generator) and writes reported thresholds into the float host parameters
        whose labels carry the band's ":WTSAL<n>:" tag. Without an attached editor the shapes stay
        in their records (so no new one is built) while the thresholds are still written. Audio
        thread, inside the processing flag; a null list does nothing. */
    void feedWaveforms (WaveformFeedList* records, int sliceLength, bool editorAttached) noexcept;

    /** Formats the generator's value (or the child parameter its label shows) and posts it as its
        label text when the generator is shown on the main view. Any thread that owns the rack. */
    void updateGeneratorLabel (ShapeGenerator& generator, bool labelFlag) noexcept;

    /** Posts code 512 for the structure copy with these ids, carrying a copy of `text` (cut to 127
        bytes) or, with `dropText` or a null text, no text; nothing when there is no such copy. */
    void postLabelText (int32_t rk, int32_t lv, int32_t fx, int32_t sg, bool dropText,
                        const char* text, int32_t labelFlag) noexcept;

    //==============================================================================================
    // The generator open in the shape editor (audio thread, inside the command drain and the
    // pending input refresh; never beside a running slice)

    /** Selecting stores the ids, points the processor's input slots at the selected generator's
        constant input nodes (no relinking, no allocation) and gives those nodes the generator's
        stored input positions. Deselecting first stores the positions back into the generator. */
    void selectGenerator (bool select, int32_t rk, int32_t lv, int32_t sg) noexcept;

    /** Copies the shared record's input values into the generator's in, out and follow values
        and marks its shape changed. */
    void restoreInputValues (ShapeGenerator& generator) noexcept;

    /** With a selection: the generator's current input values into the shared record, posted as
        code 539 (a queued one is refreshed in place), and while the shape input moves the
        snapped morph position (532) and the current shape (529, refreshed in place). */
    void publishSelectedInputs (int32_t rk, int32_t lv, int32_t sg) noexcept;

    /** The editor let go of input k: sets its node, snaps the shape input to the nearest shape
        (posting 530) and forwards it; the sync input changes the rate mode. Only for the selected
        generator and k in 0..17. */
    void applyInputChange (ShapeGenerator& generator, int32_t k, float value) noexcept;

    /** The editor moves input k: sets its node and the stored value; the shape input starts
        moving (528) and is forwarded; the sync input changes the rate mode at once. Only for the
        selected generator and k in 0..17. */
    void setSelectedInput (ShapeGenerator& generator, int32_t k, float value) noexcept;

    /** Posts code 540 with the label and value text of input k (0..17). */
    void postInputLabel (const ShapeGenerator* generator, int32_t k, float value) noexcept;

    /** Writes both input-value arrays of the shared record at k (0..17). */
    void setSharedInputValue (int32_t k, float value) noexcept;

    /** Input labels and host-automation names, translated once on the message thread so the
        audio thread builds its texts without juce::String. */
    struct SelectionTexts
    {
        char inputLabels[SGI_COUNT][64];
        char assignLabels[SGI_COUNT][64];
        char colon[16];
        static SelectionTexts make();
    };

    //==============================================================================================
    // Presets and the host state

    /** True when a control whose lock set is `lockSet` is locked under lock group `group` (0:
        sets 0, 3, 4, 6; 1: sets 1, 3, 5, 6; 2: sets 2, 4, 5, 6; any other group locks nothing). */
    static bool isLockedUnder (int32_t lockSet, int32_t group) noexcept;

    /** Appends "Preset_Data" to `element` ("PRESET"): "SHO" = "1", "GUIH" when `editorHeight` is
        above 0, "LP" (the current preset name) with `writeName`, then one "PR" + (slot + 1)
        element per preset-bound structure copy in drawing order, with shapes for copies in
        `SG_MODE` 1. Nothing without structure copies. */
    void writePresetXml (juce::XmlElement& element, int32_t editorHeight, bool writeName) const;

    /** Reads a "Preset_Data" element (the first child of "PRESET"). With `respectLocks`,
        controls locked under the current lock group are left alone. Its editor state ("LP" of
        more than two characters with "GUIH" above 0) replaces the restored one; without one (or
        without the element) nothing stays restored. */
    void readPresetXml (const juce::XmlElement* presetData, bool respectLocks);

    /** The editor state the last restore handed over, while it is the one shown and saved (see
        RestoredEditorState). Audio thread, or with blocks held off. */
    const RestoredEditorState& getRestoredEditorState() const noexcept { return restoredEditor; }

    /** The preset name a new editor shows and a host state saves: the restored one while it is,
        else the current one. Audio thread, or with blocks held off. */
    const juce::String& shownPresetName() const noexcept
    {
        return restoredEditor.hasName() ? restoredEditor.getName() : currentPresetName;
    }

    /** The preset a new editor selects, and the one a failed load or save names to the editor:
        the restored name while it is the one shown, else the current preset's file as the preset
        bar named it (`currentPresetFile`). Audio thread, or with blocks held off. */
    const juce::String& presetNameForBar() const noexcept
    {
        return restoredEditor.hasName() ? restoredEditor.getName() : currentPresetFile;
    }

    /** Whether that name shows the edited mark, as a restored name always does. */
    bool shownPresetEdited() const noexcept { return restoredEditor.hasName() || presetBarFlagA; }

    /** The built-in preset was read: it never decides the editor's name or height. */
    void forgetRestoredEditorState() { restoredEditor.end(); }

    /** The user resized the editor: the height saved is the editor's from now on, while a
        restored name stays. Audio thread, in the command drain. */
    void editorResized() noexcept { restoredEditor.endHeight(); }

    /** Returns every host-bound control not locked under the current lock group to its default,
        in the generator and in its copy. */
    void resetUnlockedControls();

    /** Copies every host-bound generator's current value into its structure copy. Returns an
        empty text (the preset file's extra trailer). */
    juce::String captureControlValues();

    /** Loads a preset file: `productName` (the rack name when empty) heads the expected header.
        A failure posts its code (514..519, 521, 522; 517 also when the chunk is not a "PRESET"
        element) with the name of the preset that stays loaded (`presetNameForBar`) as its
        payload and its edited flag (`presetBarFlagA`) as int value, and changes nothing else. On
        success the unlocked host-bound controls are reset, the preset read with locks respected
        and `applyPreset` called. Returns the code posted, or 0.
        Audio thread inside the command drain, or the message thread before any block. */
    int loadPresetFile (const juce::String& path, const juce::String& productName = {});

    /** Saves the rack's preset values into the preset file `path` (".txt"; any other extension
        is replaced). A name that could not be loaded again, a missing folder or a failed write
        posts 520 with the name of the preset that stays shown (`presetNameForBar`) as its payload
        and its edited flag as int value (as a failed load does), and leaves any old file and the
        restored editor state as they were. With a `namePrefix` the folder is created when
        missing and the prefix heads the trailer. Same threads as `loadPresetFile`. */
    [[nodiscard]] juce::Result savePresetFile (const juce::String& path,
                                               const juce::String& namePrefix = {});

    //==============================================================================================
    // Slot access (null / 0 for a node without a module)

    int parameterCount() const noexcept;

    /** Parameter generator `index` of the slot, or null when there is none at that index. */
    ShapeGenerator* parameterGenerator (int index) const noexcept;

    /** Parameter generator with `index` clamped to the slot's parameters; null without any. */
    ShapeGenerator* clampedParameterGenerator (int index) const noexcept;

    //==============================================================================================

    std::vector<std::unique_ptr<RackNode>> children;
    GeneratorList generators;
    GeneratorList structureGenerators;

    /** One node per FX parameter generator of the tree (root only); null until the modulation
        nodes are built. */
    std::unique_ptr<std::vector<std::unique_ptr<ShapeGeneratorNode>>> parameterNodes;

    std::unique_ptr<FxSlot, SlotDeleter> slot;
    HostParameterList* hostParameters = nullptr; // borrowed once the processor took the list

    /** The processor's count of attached editor exchanges (shared down the tree): with none, label
       texts are neither formatted nor posted, as nobody would collect them. Null: always posted. */
    const std::atomic<int>* attachedEditors = nullptr;

    /** The processor's pools for what the feed posts (shared down the tree); null: from the
        heap. */
    RealTimePools* pools = nullptr;

    /** The list this node built, until its owner takes it. */
    std::unique_ptr<HostParameterList> ownHostParameters;

    std::array<float, levelCount> levelSize;
    std::array<bool, levelCount> levelShown;
    std::array<int32_t, levelCount> levelInt;
    std::array<std::array<char, textSize>, levelCount> levelName;

    char rackName[textSize] = {};
    float screenDivision = 0.75f;
    int32_t rackId = 0;
    int32_t level = 0;
    int32_t chainIndex = -1;
    double sampleRate = -1.0;
    int32_t latency = 0;
    double secondsPerSample = 1.0;
    double waveformTime = 0.0;
    CurveBank* curveBank = nullptr; // borrowed

    std::array<std::unique_ptr<ShapeGenerator>, layerCount> layers;

    /** The current preset's name as shown and saved: `currentPresetFile` made sound. */
    juce::String currentPresetName;
    /** The current preset's name as the preset bar gave it (the path of its file below the
        Presets folder, folders joined by "/", no ".txt"), byte for byte. Names that differ only
        in bytes that decode to nothing are shown and saved alike; this one tells which file the
        running instance holds. It is never saved. */
    juce::String currentPresetFile;
    bool presetBarFlagA = false;
    int32_t lockGroup = -1;
    bool presetBarFlagB = false;
    bool presetBarFlagC = false;
    int32_t presetBarValueD = 0;
    bool rebuildFlag = false;
    bool shapeInputFlag = false;
    bool selectionFlag = false;
    int32_t selectedRK = -1;
    int32_t selectedLV = -1;
    int32_t selectedSG = -1;
    InputSlots* selectedInputSlots = nullptr; // borrowed

    /** juce::translate ("SOLO") and (" Thr") as UTF-8, taken at construction: randomising
        compares the parameter names with them on the audio thread. */
    char soloText[textSize] = {};
    char thresholdText[textSize] = {};

    /** What the slots held when the node was made (the processor's own nodes). */
    InputSlots ownInputSlots{};

    /** Nodes made while linking (parent sources, constant inputs). */
    ShapeGeneratorNode::LinkedNodeList linkedNodes;

    std::unique_ptr<SharedContextRecord> sharedContext;
    bool forceResync = true;
    int32_t layoutMode = 0;
    float aspectRatio = 6.5f;
    bool aspectLock = false;
    int32_t openGlEditedValue = 0;
    bool inputWalkFlag = true;
    double lastTempo = 0.0;
    int32_t lastNumerator = 0;
    int32_t lastDenominator = 0;
    double barLength = 2.0;
    /** The band tags ":WTSAL0:" .. ":WTSAL7:" as translated, made once with the node. */
    struct BandTags
    {
        static constexpr int bandCount = 8;
        char text[bandCount][32];
        static BandTags make();
    };
    const BandTags bandTags = BandTags::make();
    const SelectionTexts selectionTexts = SelectionTexts::make();

    /** Generators taken out of the list by normalisation or removal. The modulation nodes may
        still point at them until they are rebuilt, so they are freed only after that. */
    GeneratorList retiredGenerators;

    /** Layer names, display codes and document element names, in layer order. */
    static const char* const layerNames[layerCount];
    static const int32_t layerDisplayCodes[layerCount];
    static const char* const layerElementNames[layerCount];

private:
    RestoredEditorState restoredEditor;

    static std::unique_ptr<FxSlot, SlotDeleter> makeSlot (const juce::XmlElement* element,
                                                          double sampleRate, int32_t latency,
                                                          bool shortNames, CurveBank* bank);
    void prepareSlot();
    void clearSlotTails() noexcept;
    void setSlotWaveform (bool on) noexcept;
    void shiftSlotParentLevels (int32_t level) noexcept;
    void relinkSlotGenerators (int32_t oldLV, int32_t oldSG, int32_t newLV, int32_t newSG) noexcept;

    /** The structure copy a host parameter's `structureIndex` names; null when the index is
        outside the list or its place is empty. Any thread. */
    ShapeGenerator* structureCopy (int32_t index) const noexcept;

    /** Cuts the parent links of the slot's parameters that point outside the tables. */
    void checkSlotLinks() noexcept;

    void resetLevelTables() noexcept;

    /** The child parameter a generator's label shows, or null. */
    ShapeGenerator* labelChildOf (const ShapeGenerator& generator) const noexcept;

    /** The library effect that owns a generator: the node's own slot, or for a chain parameter
        on the root the slot of its module; null when neither holds one. */
    const FxSlot* librarySlotOf (const ShapeGenerator& generator) const noexcept;

    void feedGenerator (ShapeGenerator& generator, const TransportPosition* position) noexcept;
    void postChildLabel (ShapeGenerator& generator) noexcept;
    void writeBandThresholds (const WaveformFeedRecord& record) noexcept;
    void applyHostValue (HostParameterEntry& entry, float x) noexcept;
    void forgetSelectedSlotsIn (const ShapeGeneratorNode::LinkedNodeList& nodes) noexcept;
    void collectLeaves (ShapeGenerator& generator, bool parentsOnly, int depth);
    ShapeGenerator* drivenGenerator (const ShapeGenerator::DrivenTarget& record) const noexcept;
    void retire (GeneratorList& list, bool (*isGone) (const ShapeGenerator&));
    ShapeGeneratorNode* selectedInputNode (const ShapeGenerator& generator,
                                           int32_t k) const noexcept;
    void pointSlotsAtSelection() noexcept;
    void forwardShapeInput (ShapeGenerator& generator, float value) noexcept;
};
