#pragma once

#include "shapegen/ShapeGeneratorParams.h"

#include <array>
#include <cstdint>
#include <type_traits>

/** The processor's per-slice scratch record: 67 signed 32-bit values, zeroed before every
    processed slice. Entries 0..63 are the trigger bits of each sample of the slice, 64 and 65
    belong to the record's owner, 66 is the OR of every trigger bit set in the slice. Audio
    thread. */
using SliceScratchRecord = std::array<int32_t, 67>;

/** Entry of `SliceScratchRecord` holding the OR of the slice's trigger bits. */
constexpr int sliceScratchAllTriggerBits = 66;

/** Trigger bits the generators OR into the slice scratch record. */
enum TriggerBit : int32_t
{
    TRIGGER_SEGMENT = 0x1,       // the shape segment under the phase changed
    TRIGGER_HALF_BAR = 0x4,      // tick (192 per bar) is a multiple of 96
    TRIGGER_THIRD_BAR = 0x8,     // multiple of 64
    TRIGGER_QUARTER = 0x10,      // multiple of 48
    TRIGGER_32 = 0x20,           // multiple of 32
    TRIGGER_EIGHTH = 0x40,       // multiple of 24
    TRIGGER_16 = 0x80,           // multiple of 16
    TRIGGER_SIXTEENTH = 0x100,   // multiple of 12
    TRIGGER_8 = 0x200,           // multiple of 8
    TRIGGER_6 = 0x400,           // multiple of 6
    TRIGGER_4 = 0x800,           // multiple of 4
    TRIGGER_3 = 0x1000,          // multiple of 3
    TRIGGER_GRID_COLUMN = 0x2000 // the editor grid column under the phase changed
};

/** The record the rack shares with the evaluator for the generator open in the shape editor.
    The rack writes the selection and the playing flag before each modulation pass; the evaluator
    writes the selected generator's values; the editor receives copies. Zero-initialised, plain
    data. Audio thread. */
struct SharedContextRecord
{
    bool selectionFlag = false;
    bool selectedUpdated = false; // the evaluator wrote the selected generator's values
    float inputValues[SGI_COUNT] = {};
    float secondInputValues[SGI_COUNT] = {};
    bool inputFlagsA[SGI_COUNT] = {}; // entry k set when the evaluator wrote input value k
    bool inputFlagsB[SGI_COUNT] = {};
    int32_t selectedRk = 0;
    int32_t selectedLv = 0;
    int32_t selectedSg = 0;
    float selectedIn = 0.0f;
    float selectedOut = 0.0f;
    float selectedFollow = 0.0f;
    bool playing = false;
};

static_assert (std::is_trivially_copyable_v<SharedContextRecord>,
               "the editor receives copies of the record");

/** The processor's band-display records as the mirror generators see them. The rack plugs the
    processor's list in through this interface. Audio thread; implementations must not allocate
    on this call (they reserve their records up front). */
class BandRecordRegistry
{
public:
    virtual ~BandRecordRegistry() = default;

    /** Makes sure a band-display record for (FX id, FX parameter generator id, level id,
        generator id) exists: looks it up and appends a zero-filled one carrying those ids when
        it is missing. */
    virtual void registerBandRecord (int32_t fx, int32_t fxGenerator, int32_t level,
                                     int32_t generator) noexcept = 0;
};
