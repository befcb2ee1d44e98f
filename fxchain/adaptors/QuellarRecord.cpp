/*
 * Builds the processing record of the eight-band effect. The constructor wires the display buffers
 * and the side array into the destination list once; writeSide encodes a Settings as floats in the
 * side array; bind fills in only the four output slots and points a ProcInfo at the list. Because
 * the effect overwrites the side array with meters, writeSide runs again before every call.
 */
#include "fxchain/adaptors/QuellarRecord.h"

#include "mfx/pi/qllr/BandChannel.h"
#include "mfx/pi/qllr/Quellar.h"

#include <algorithm>

using mfx::pi::qllr::BandChannel;
using mfx::pi::qllr::Quellar;

// These asserts tie the record's sizes to the effect's constants, so a mismatch fails the build.
static_assert (QuellarRecord::destinationCount == Quellar::Dest_NBR_ELT);
static_assert (QuellarRecord::sideLength == BandChannel::side_len);
static_assert (QuellarRecord::bandCount == BandChannel::nbr_bands);

QuellarRecord::Settings QuellarRecord::plainSettings() noexcept
{
    Settings s{};
    std::fill (std::begin (s.linkSource), std::end (s.linkSource), -1);
    std::fill (std::begin (s.linkBlend), std::end (s.linkBlend), 0.5f);
    s.amount = 1.0f;
    return s;
}

QuellarRecord::QuellarRecord() noexcept
{
    for (int i = 0; i < 2 * bandCount; ++i)
        destinations[Quellar::Dest_DISPLAY + i] = display[i];
    destinations[Quellar::Dest_SIDE] = side;
}

void QuellarRecord::writeSide (const Settings& s) noexcept
{
    // Zeroing first leaves every slot that no setting writes at 0.
    std::fill (std::begin (side), std::end (side), 0.0f);
    for (int k = 0; k < bandCount; ++k)
    {
        // Band indices travel as floats in the side array; displayBand below does too.
        side[BandChannel::Side_LINK_SRC + k] = static_cast<float> (s.linkSource[k]);
        side[BandChannel::Side_LINK_BLEND + k] = s.linkBlend[k];
        side[BandChannel::Side_BYPASS + k] = s.bypass[k] ? 1.0f : 0.0f;
        side[BandChannel::Side_SOLO + k] = s.solo[k] ? 1.0f : 0.0f;
    }
    side[BandChannel::Side_INVERT] = s.invert ? 1.0f : 0.0f;
    side[BandChannel::Side_AMOUNT] = s.amount;
    side[BandChannel::Side_SECOND_OUT] = s.secondOut ? 1.0f : 0.0f;
    side[BandChannel::Side_DISPLAY_BAND] = static_cast<float> (s.displayBand);
    side[BandChannel::Side_DISPLAY_ENABLE] = s.displayEnable ? 1.0f : 0.0f;
}

void QuellarRecord::bind (mfx::piapi::ProcInfo& proc, const float* const* sources, float* outLeft,
                          float* outRight, float* secondLeft, float* secondRight) noexcept
{
    destinations[Quellar::Dest_MAIN] = outLeft;
    destinations[Quellar::Dest_MAIN + 1] = outRight;
    destinations[Quellar::Dest_SECOND] = secondLeft;
    destinations[Quellar::Dest_SECOND + 1] = secondRight;

    proc.src_arr = sources;
    proc.dst_arr = destinations;
    proc.nbr_chn_in = 2;
    // All 21 destinations are counted even when the second outputs are null.
    proc.nbr_chn_out = destinationCount;
}
