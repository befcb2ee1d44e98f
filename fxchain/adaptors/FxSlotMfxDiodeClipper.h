#pragma once

#include "fxchain/FxDspRow.h"
#include "fxchain/adaptors/FxSlotMfx.h"
#include "mfx/pi/dclip/DiodeClipper.h"

/** Effect type 63: the diode clipper. Knobs 0 to 3 drive distortion gain, low-pass
    cutoff, shape and preclip level; 4 is the dry/wet mix, 5 on/off. */
using FxSlotMfxDiodeClipper = FxSlotMfx<mfx::pi::dclip::DiodeClipper, 4>;

extern template class FxSlotMfx<mfx::pi::dclip::DiodeClipper, 4>;

/** The DSP row of type 63. */
const FxDspRow& fxSlotMfxDiodeClipperRow() noexcept;
