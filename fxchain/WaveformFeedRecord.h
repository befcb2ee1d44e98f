#pragma once

#include "shapegen/Shape.h"

#include <cstdint>
#include <memory>
#include <vector>

/** One band-display record of the processor: the signal of one band of a product module collected
    into a 64-value table, turned into a `Shape` for the editor's main view when full, plus the
    band levels the module learned. The generator evaluator creates a record for every mirror
    generator linked to exactly one product band generator; the product module fills the records
    whose FX id is its own; the rack's feed posts the shape and the learned levels. Audio thread. */
struct WaveformFeedRecord
{
    int32_t fillIndex = 0; // next table entry to fill, 0..63
    float table[64] = {};
    float finalGain = 0.0f; // the band's values when the table was last full
    float rawGain = 0.0f;
    float peak = 0.0f;
    std::unique_ptr<Shape> shape;      // built from a full table; null once the rack posted it
    std::unique_ptr<Shape> spareShape; // a posted shape's storage, for the next one to reuse
    int32_t fxId = 0;                  // FX id of the product module the record belongs to
    int32_t parameterIndex = 0; // the band's threshold parameter: 0, 2, .. 14 ("0 SUB" .. "7 SUB")
    int32_t levelId = 0;        // ids of the mirror generator that asked for the record
    int32_t generatorId = 0;
    bool learned = false; // learnedValues hold a new set
    float learnedValues[8] = {};
};

/** The processor's band-display records, in the order they were registered. */
using WaveformFeedList = std::vector<std::unique_ptr<WaveformFeedRecord>>;
