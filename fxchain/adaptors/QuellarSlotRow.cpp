/*
 * Connects QuellarSlot to the FX chain's DSP row and passes its band data on to waveform feed
 * records. processQuellarSlot gathers the slot's knobs into one SliceKnobs, runs the module on the
 * slice's four channels, then calls feedQuellarBandRecords. The feed counter is kept in the
 * FxSlot, so the feed's timing carries over from one slice to the next. The feed copies band
 * snapshots into 64-value tables, turns each full table into a shape, and hands learned band
 * values to records.
 */
#include "fxchain/adaptors/QuellarSlotRow.h"

#include "fxchain/FxSlot.h"
#include "fxchain/adaptors/QuellarSlot.h"
#include "shapegen/Shape.h"

#include <algorithm>
#include <new>

namespace
{
QuellarSlot& asModule (void* dsp) noexcept
{
    return *static_cast<QuellarSlot*> (dsp);
}

// Parameters of type 12: band b's "SUB" at 2b and "SOLO" at 2b + 1, then "LR Link", the three
// learn buttons, "GENERAL", eleven parameters this module does not read, "Dry/Wet" and "On".
constexpr int invertKnob = 16;
constexpr int gateKnob = 17;
constexpr int cleanKnob = 18;
constexpr int quellarKnob = 19;
constexpr int generalKnob = 20;
constexpr int dryWetKnob = 32;
constexpr int onKnob = 33;

constexpr int feedRecordsScanned = 8;
constexpr int feedPeriod = 8;

void processQuellarSlot (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
{
    auto& module = asModule (dsp);

    QuellarSlot::SliceKnobs knobs{};
    for (int b = 0; b < QuellarSlot::bandCount; ++b)
    {
        // Band b reads its run from parameter 2b and its switch from 2b + 1; for b = 3 that is 6
        // and 7.
        const auto sub = slot.run (2 * b);
        knobs.bands[b] = {sub.values, sub.varies, slot.switchOn (2 * b + 1)};
    }
    knobs.invert = slot.switchOn (invertKnob);
    knobs.gate = slot.switchOn (gateKnob);
    knobs.clean = slot.switchOn (cleanKnob);
    knobs.quellar = slot.switchOn (quellarKnob);
    // "GENERAL" is read once per slice with first, while Dry/Wet keeps its whole run and its
    // varies flag.
    knobs.general = slot.first (generalKnob);
    const auto dryWet = slot.run (dryWetKnob);
    knobs.dryWetValues = dryWet.values;
    knobs.dryWetVaries = dryWet.varies;
    knobs.on = slot.switchOn (onKnob);
    knobs.displayEnable = slot.waveformEnabled;

    module.process (s.left, s.right, s.third, s.fourth, knobs, s.count);

    feedQuellarBandRecords (module, slot.getFxId(), slot.bandFeedCounter, slot.waveformEnabled,
                            s.waveformFeeds, s.count);
}
} // namespace

const FxDspRow& quellarSlotRow() noexcept
{
    // The static is built on the first call and shared by every Quellar slot after that.
    static const FxDspRow row{
        [] (const FxDspSetup& setup) -> void* { return new QuellarSlot (setup.sampleRate); },
        &deleteFxDsp<QuellarSlot>,
        [] (void* dsp, double rate, int latency) { asModule (dsp).setSampleRate (rate, latency); },
        nullptr, // no tails to clear on transport jumps
        &processQuellarSlot,
        nullptr,
    };
    return row;
}

void feedQuellarBandRecords (QuellarSlot& module, int fxId, int& counter, bool waveformEnabled,
                             WaveformFeedList* feeds, int count) noexcept
{
    if (feeds != nullptr && counter == 0)
    {
        // At most eight records are looked at on each feeding slice, even when the list holds
        // more.
        const int scanned = std::min (feedRecordsScanned, static_cast<int> (feeds->size()));
        for (int r = 0; r < scanned; ++r)
        {
            auto* record = (*feeds)[static_cast<size_t> (r)].get();
            if (record == nullptr || record->fxId != fxId)
                continue;

            const int p = record->parameterIndex;
            // Only even indices 0 to 14 pass, the SUB parameters, so p = 6 reads band 3; SOLO
            // indices and indices from 16 on are skipped.
            if (p >= 0 && p <= 14 && p % 2 == 0)
            {
                float finalGain = 0.0f;
                float rawGain = 0.0f;
                float peak = 0.0f;
                // A null snapshot leaves the table and fill index as they were.
                if (const float* wave = module.takeBandSnapshot (p / 2, finalGain, rawGain, peak))
                {
                    auto& fill = record->fillIndex;
                    // Resetting a fill index outside 0..63 keeps every write inside the 64-entry
                    // table.
                    if (fill < 0 || fill > 63)
                        fill = 0;
                    for (int i = 0; i < count; ++i)
                    {
                        // A slice can finish a table partway through: with fill 60 and count 10,
                        // entries 60 to 63 complete a shape, then the last six samples start the
                        // next table at 0.
                        record->table[fill++] = wave[i];
                        if (fill < 64)
                            continue;

                        record->finalGain = finalGain;
                        record->rawGain = rawGain;
                        record->peak = peak;
                        try
                        {
                            if (record->shape == nullptr && record->spareShape != nullptr)
                            {
                                // The storage of the last picture: nothing to allocate.
                                fillShapeFromTable64 (record->table, {finalGain, rawGain, peak},
                                                      *record->spareShape, waveformEnabled);
                                // Moving the spare into place leaves spareShape empty, so the next
                                // full table takes the else branch.
                                record->shape = std::move (record->spareShape);
                            }
                            else
                            {
                                buildShapeFromTable64 (record->table, {finalGain, rawGain, peak},
                                                       record->shape, waveformEnabled);
                            }
                        }
                        catch (const std::bad_alloc&)
                        {
                            // No memory for the shape: the editor misses one picture.
                        }
                        fill = 0;
                    }
                }
            }

            // Taking the values ends the waiting state: one record gets each learned set.
            if (module.hasNewBandValues())
            {
                record->learned = true;
                for (int k = 0; k < QuellarSlot::bandCount; ++k)
                    record->learnedValues[k] = module.takeBandValue (k);
            }
        }
    }
    // The counter advances even when feeds is null, so feeding stays on every eighth slice: 7
    // becomes 0.
    counter = (counter + 1) % feedPeriod;
}
