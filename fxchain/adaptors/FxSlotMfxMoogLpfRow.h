#pragma once

#include "fxchain/FxDspRow.h"

/** The DSP row of type 76: the ladder filter through its mode-switching adaptor
    (FxSlotMfxMoogLpf). Knob 0 is the mode (eleven steps), knobs 1 to 9 the filter's
    parameters 1 to 9, knob 10 the dry/wet mix, knob 11 on/off. */
const FxDspRow& fxSlotMfxMoogLpfRow() noexcept;
