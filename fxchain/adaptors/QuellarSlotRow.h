#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/WaveformFeedRecord.h"

class QuellarSlot;

/** The DSP row of the product module (effect type 12): `QuellarSlot` built at the module's rate,
    re-set-up with the processor's latency as its lookahead request, run with the module's knobs
    and followed by the band feed. */
const FxDspRow& quellarSlotRow() noexcept;

/** The band feed of a product module after its slice: on every eighth slice (counter at 0) the
    first eight records of `feeds` whose FX id is `fxId` collect the new wave of the band their
    parameter index names ("0 SUB" .. "7 SUB": 0, 2, .. 14); a full table of 64 values becomes a
    band shape (`buildShapeFromTable64`, flat unless `waveformEnabled`), and learned band levels
    go to the first matching record. Advances the counter (0..7). Audio thread; allocates only
    the shape of a full table, and only while the record holds none. */
void feedQuellarBandRecords (QuellarSlot& module, int fxId, int& counter, bool waveformEnabled,
                             WaveformFeedList* feeds, int count) noexcept;
