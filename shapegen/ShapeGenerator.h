#pragma once

#include "shapegen/Shape.h"
#include "shapegen/ShapeGeneratorParams.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <vector>

class BandRecordRegistry;
class EditShape;
class ShapeGenerator;
struct TransportPosition;

/** The rack's generator list: owns its generators; nodes search it by ids. */
using ShapeGeneratorList = std::vector<std::unique_ptr<ShapeGenerator>>;

/** The model of one modulation source: its settings, its morph set of shapes, the aligned shape
    pairs that let it morph between neighbouring shapes, and a cache of the shape at the current
    morph position (the follow value of the Morph input; shape k of n sits at k / (n - 1)).

    An empty morph set is legal: it evaluates as the default rising line, saves as no shape and
    never morphs. Plain data plus owned objects, no lock: the engine's generators live on the
    audio thread, the editor works on copies. */
class ShapeGenerator
{
public:
    /** What this generator drives: one record per driven generator. `place` is the driven
        generator's `SG_GUI_X` bit for bit; `slot` its input slot, or -1 when it uses this
        generator as its parent. */
    struct DrivenTarget
    {
        int32_t level;
        int32_t fx;
        int32_t generator;
        int32_t place;
        int32_t flag;
        int32_t slot;
    };

    static constexpr int displayValueCount = 64;

    /** A new generator: the defaults of every setting and one default shape. */
    ShapeGenerator();

    /** Deep copy of the settings and the morph set. The copy drives nothing, links nothing and
        builds its own current shape on first use; its display values start at 0.5. */
    ShapeGenerator (const ShapeGenerator& other);

    /** The copy above with a morph set of one shape: the compact copy of `shape`. */
    ShapeGenerator (const ShapeGenerator& other, const EditShape& shape);

    ShapeGenerator& operator= (const ShapeGenerator&) = delete;
    ~ShapeGenerator();

    /** Resets the generator to a new one: settings zeroed and set to their defaults, the lists
        emptied, one default shape, the cache rebuilt. */
    void init();

    /** The 18 inputs' in, out and follow values back to their defaults, no input sources. */
    void resetInputValues() noexcept;

    /** The default shape: one straight segment from (0, 0) to (1, 1). */
    static std::unique_ptr<Shape> makeDefaultShape();

    void clearShapes() noexcept;
    void clearLists() noexcept;
    void clearMorphPairSources() noexcept;
    void clearMorphPairTargets() noexcept;

    int shapeCount() const noexcept { return static_cast<int> (shapes.size()); }

    //==============================================================================================
    // Morphing

    /** Rebuilds the aligned pairs for the present morph set and marks the cache stale. Call it
        after every change of the morph set. */
    void rebuildMorphPairs();

    /** Stores the aligned pair k built from neighbouring shapes A and B. */
    void buildMorphPair (const Shape& A, const Shape& B, int k);

    /** Shape a re-expressed with exactly as many segments as b (which has more), keeping a's
        geometry: the extra segments have zero length and sit where b's break points have no
        exact match in a. A shape without segments counts as the flat line at 0.5. */
    static std::unique_ptr<Shape> matchSegments (const Shape& a, const Shape& b);

    /** New shape between the aligned pair k (shapes k and k + 1) at fraction t; mode 1 eases t.
        A pair that does not exist gives a copy of the nearer existing shape. */
    std::unique_ptr<Shape> morphShapes (int k, int kNext, float t, int mode) const;

    /** New shape for the present morph position (clamped to 0..1). */
    std::unique_ptr<Shape> currentShape();

    /** `currentShape` written into `out`, reusing its storage. */
    void currentShapeInto (Shape& out);

    /** `morphShapes` of pair k written into `out`, reusing its storage. */
    void morphInto (int k, float t, int mode, Shape& out) const;

    /** The cached current shape (owned here), rebuilt in place when the morph set, its size or
        the morph position changed; `changed` is set when it was rebuilt. */
    Shape* cachedCurrentShape (bool& changed);

    /** New copy of the first shape, or the default shape when the set is empty. */
    std::unique_ptr<Shape> firstShapeOrDefault() const;

    /** Replaces shape k (clamped to the set) by `shape`; appends to an empty set. Marks the cache
        stale; the caller rebuilds the pairs when it morphs. */
    void replaceShape (std::unique_ptr<Shape> shape, int k);

    /** Morph position: the follow value of the Morph input. */
    float morphPosition() const noexcept { return params->SGC_GUI_FOLLOW_OUT[SGI_MORPH]; }

    /** Index of the shape the editor and the shape files call current: nearest to the Morph
        input's current in value times (count - 1); 0 for an empty set. */
    int currentShapeIndex() const noexcept;

    //==============================================================================================
    // Rates

    int rateMode() const noexcept { return params->SG_SYNC; }

    /** Formatter display type of the Rate input for the present rate mode. */
    int rateDisplayType() const noexcept;

    /** Relocks the phase to the host bar grid in the bar mode (rate x, the block's transport, the
        node's sample rate); other modes except 0 reset the phase to 0. Audio thread. */
    void updateBarSync (float x, const TransportPosition& position, double sampleRate) noexcept;

    //==============================================================================================
    // Evaluation helpers

    /** True when any modulation input names a feeding generator. */
    bool hasConnectedInput() const noexcept;

    /** True for an FX parameter generator (negative level), or a follower that passes its input
        through unchanged: one shape of one rising straight segment from 0 to 1, no slide or
        inertia, no child follow link. */
    bool isPlainFollower() const noexcept;

    /** The mirror step's band bookkeeping: with a list, marks the current-shape cache stale and,
        when this generator is linked to exactly one generator g, makes sure the list holds a band
        record for (g's FX id, g's generator id, own level id, own generator id). Audio thread. */
    void registerBandRecord (bool& changed, BandRecordRegistry* list) noexcept;

    /** Reserves the current-shape cache for the largest shape of the morph set and its pairs, so
        that rebuilding the cache on the audio thread allocates nothing. */
    void reserveCurrentShape();

    //==============================================================================================
    // Rack helpers

    void appendSixIntRecord (int level, int fx, int generator, int slot, int place, int flag);

    /** Places this generator's panel relative to `templ` (kind 0..10, `aspect` of the level). */
    void initFromTemplate (const ShapeGenerator& templ, int kind, float aspect) noexcept;

    void copyPanelPlace (const ShapeGenerator& other) noexcept;
    void copyIds (const ShapeGenerator& other) noexcept;
    void copyRackIds (const ShapeGenerator& other) noexcept;
    float moveRight() noexcept;
    void requestResyncInLfoMode() noexcept;
    void setEngineRate (double sampleRate) noexcept;

    //==============================================================================================
    // XML

    /** Fills every keyed setting from a generator element (null: every setting takes its absent
        value), long or short keys as told, then the morph set from its "all_shapes" child. */
    void loadFromXml (const juce::XmlElement* element, bool shortNames);

    /** Fills an empty preset element ("PR" + slot + 1) with the positions, the shape-editor
        settings and morph set when `withShapes`, and the meta values in mode 6. */
    void writeEditorState (juce::XmlElement& element, bool withShapes) const;

    /** Applies a preset element written by `writeEditorState`; null does nothing. */
    void readEditorState (const juce::XmlElement* element, bool shortNames);

    /** Appends "all_shapes" with the whole morph set to `parent`. */
    bool writeAllShapes (juce::XmlElement& parent, bool withShapes) const;

    /** Replaces the morph set from an "all_shapes" element. False (with the shapes read so far
        kept) when a counted shape is missing or does not read; null leaves the set alone. Does not
        rebuild the pairs. */
    bool readAllShapes (const juce::XmlElement* element);

    //==============================================================================================
    // Shape files

    /** Writes morph-set shape `index` as a shape file; the old file is replaced only once the
        new one is complete. Message thread. */
    [[nodiscard]] juce::Result saveShapeFile (const juce::File& file, int index) const;

    /** `saveShapeFile` of the current shape (`currentShapeIndex`). */
    [[nodiscard]] juce::Result saveCurrentShapeFile (const juce::File& file) const;

    /** `saveShapeFile` into "Clipboard.xml" of the shape library. */
    juce::Result copyShapeToClipboard (int index) const;
    juce::Result copyCurrentShapeToClipboard() const;

    //==============================================================================================

    std::unique_ptr<ShapeGeneratorParams> params;
    std::vector<std::unique_ptr<Shape>> shapes; // the morph set, never holding null
    std::vector<std::unique_ptr<Shape>> pairFrom;
    std::vector<std::unique_ptr<Shape>> pairTo;
    std::vector<DrivenTarget> drivenTargets;
    std::vector<ShapeGenerator*> linkedGenerators;  // borrowed
    std::vector<ShapeGenerator*> linkedGenerators2; // borrowed
    float displayValues[displayValueCount];
    std::unique_ptr<Shape> currentShapeCache;
    float cachedMorphPosition = -1.0f;
    int cachedShapeCount = -1;
    bool morphSetChanged = false;
    bool rackMark = false;

private:
    void setDefaultParams() noexcept;
    static void copyShapeInto (const Shape& source, Shape& out);
    static void defaultShapeInto (Shape& out);
};
