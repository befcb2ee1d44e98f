#pragma once

#include "shapegen/Shape.h"

#include <cstdint>
#include <memory>
#include <vector>

class ShapeGenerator;

/** Every value of a snapshot except its shape: plain data, copied as a whole. */
struct GuiFeedSnapshotValues
{
    static constexpr int textSize = 128;
    static constexpr int colourCount = 13;
    static constexpr int styleCount = 64;
    static constexpr int groupCount = 4;
    static constexpr int trailLength = 8;

    int32_t levelId = -1;
    int32_t generatorId = -1;
    int32_t hostParameterIndex = -1; ///< position in the host-parameter list, -1 when none
    int32_t kind = 0;
    float bounds[4] = {0.0f, 0.0f, 0.1f, 0.04f}; ///< x, y, width, height
    int32_t gridX = 16;
    int32_t gridY = 16;
    int32_t shapeCount = 1;
    /** Final label x, y, size, font, then unit x, y, size, font. */
    float labelPlacement[8] = {0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float rackAspect = 1.0f;
    float colour[colourCount][4] = {}; ///< red, green, blue, alpha, each 0..255
    float style[styleCount] = {};
    uint8_t groupFlags[groupCount] = {};
    float currentIn = 0.0f;
    float currentOut = 0.0f;
    float followOut = 0.0f;
    float defaultValue = 0.0f;
    int32_t unit = 0; ///< display type of the value formatter
    int32_t lockGroup = -1;
    char label[textSize] = {};
    char displayText[textSize] = {};     ///< set by the main view
    char displayTextCopy[textSize] = {}; ///< set by the main view
    float flash = 0.0f;                  ///< set by the main view: flash level, 0..3
    float trailX[trailLength] = {};      ///< play positions (bit copies of the generator's ring)
    float trailY[trailLength] = {};      ///< output values
    float trailGlow[trailLength] = {};   ///< movement intensities
    int32_t trailHead = 0;               ///< next ring entry
    uint8_t trailActive = 0;             ///< an LFO recording is filling the trail
    uint8_t trailShown = 0;              ///< the generator's trail extra flag

    // Set and used only by the main view.
    int32_t viewState[4] = {};
    uint8_t viewFlag = 0;
};

/** The main view's copy of one structure generator: where its box sits, how it looks, its values,
    its display trail and, for curve boxes, its shape. The rack fills it on the thread that posts
    the snapshot list; afterwards it belongs to the list, and the list to its record or to the main
    view. The view-state fields are the main view's own. */
struct GuiFeedSnapshot : GuiFeedSnapshotValues
{
    /** The initial record: no ids, an empty small box, a 16 x 16 grid, one shape, no shape held. */
    GuiFeedSnapshot() = default;

    /** Copies every field except the shape: a copy never owns a shape. */
    GuiFeedSnapshot (const GuiFeedSnapshot& other) : GuiFeedSnapshotValues (other) {}
    GuiFeedSnapshot& operator= (const GuiFeedSnapshot&) = delete;

    /** Fills every field the rack owns from a structure generator and the rack's window aspect,
        then sets the box kind and makes the shape the kind asks for (rebuilding the generator's
        morph pairs for a current shape). Any shape held before is freed. Message thread or, during
        a structure rebuild, the audio thread; allocates the shape. */
    void fillFrom (ShapeGenerator& generator, float windowAspect);

    /** Box kind of a display code (`SG_GUI_SHOWS_AS`) and generator mode. */
    static int32_t boxKindOf (int32_t showsAs, int32_t mode) noexcept;

    std::unique_ptr<Shape> shape; ///< owned; curve boxes only
};

/** The payload of a snapshot-list record: one snapshot per structure generator, in list order. */
using GuiFeedSnapshotList = std::vector<std::unique_ptr<GuiFeedSnapshot>>;

/** The trail of one generator as a snapshot update carries it (owned by its record). */
struct GuiFeedTrail
{
    float trailPosition[GuiFeedSnapshot::trailLength] = {};
    float trailValue[GuiFeedSnapshot::trailLength] = {};
    float trailIntensity[GuiFeedSnapshot::trailLength] = {};
    int32_t trailIndex = 0;
    uint8_t recordingActive = 0;
    uint8_t transportPlaying = 0; ///< 0 when the feed had no transport
};
