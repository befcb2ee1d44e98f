/*
 * Binds each effect type number to an FxDspRow, the table of function pointers through which the
 * FX module builds, rate-adapts, clears, runs and deletes a DSP object that it holds only as
 * void*. The built-in rows below are constants. Their process lambdas fetch knob data from the
 * FxSlot and forward it, with the slice's buffers and count, to the concrete class's own process.
 * The Quellar and library rows come from functions in the adaptor headers. findFxDspRow is the
 * single lookup. The knob indices each row reads must agree with that type's kinds array in
 * FxParameterLayout.cpp, which fixes where the mix and the on switch sit.
 */
#include "fxchain/FxDspRow.h"

#include "fxchain/Cycler_FX_BitSamplerate.h"
#include "fxchain/Cycler_FX_Delay.h"
#include "fxchain/Cycler_FX_Distortion.h"
#include "fxchain/Cycler_FX_Filter.h"
#include "fxchain/Cycler_FX_Flux.h"
#include "fxchain/Cycler_FX_FlangerChorus.h"
#include "fxchain/Cycler_FX_LiveControl.h"
#include "fxchain/Cycler_FX_MegaVerb.h"
#include "fxchain/Cycler_FX_Phaser.h"
#include "fxchain/Cycler_FX_Reverb.h"
#include "fxchain/Cycler_FX_RingAmpMod.h"
#include "fxchain/Cycler_FX_Volume.h"
#include "fxchain/FxSlot.h"
#include "fxchain/adaptors/FxSlotMfxColorMe.h"
#include "fxchain/adaptors/FxSlotMfxDelay.h"
#include "fxchain/adaptors/FxSlotMfxDiodeClipper.h"
#include "fxchain/adaptors/FxSlotMfxSqueezer.h"
#include "fxchain/adaptors/FxSlotMfxDist3.h"
#include "fxchain/adaptors/FxSlotMfxDistoPwm.h"
#include "fxchain/adaptors/FxSlotMfxDistoPwm2.h"
#include "fxchain/adaptors/FxSlotMfxDistoSimple.h"
#include "fxchain/adaptors/FxSlotMfxDistApf.h"
#include "fxchain/adaptors/FxSlotMfxDisto2x.h"
#include "fxchain/adaptors/FxSlotMfxDistTone.h"
#include "fxchain/adaptors/FxSlotMfxFlancho.h"
#include "fxchain/adaptors/FxSlotMfxFreeverb.h"
#include "fxchain/adaptors/FxSlotMfxFreqShift.h"
#include "fxchain/adaptors/FxSlotMfxHarmTrem.h"
#include "fxchain/adaptors/FxSlotMfxHyperComb.h"
#include "fxchain/adaptors/FxSlotMfxMoogLpfRow.h"
#include "fxchain/adaptors/FxSlotMfxPhaser.h"
#include "fxchain/adaptors/FxSlotMfxPhaser2.h"
#include "fxchain/adaptors/FxSlotMfxPitchShift.h"
#include "fxchain/adaptors/FxSlotMfxQuellar.h"
#include "fxchain/adaptors/FxSlotMfxSkoolMood.h"
#include "fxchain/adaptors/FxSlotMfxTremolo.h"
#include "fxchain/adaptors/FxSlotMfxVaskel.h"
#include "fxchain/adaptors/FxSlotMfxWah.h"
#include "fxchain/adaptors/FxSlotMfxWah2.h"
#include "fxchain/adaptors/QuellarSlotRow.h"
#include "fxchain/adaptors/FxSlotMfxCompex.h"
#include "fxchain/adaptors/FxSlotMfxSpeakerEmu.h"

// The DSP rows of the effect types, and the one switch that finds them. A new effect type adds
// its row (here for a built-in, beside its class for an adaptor) and one case below.

namespace
{
// Turns the void* back into the concrete class. A row's lambdas and its create must name the same
// class, because the cast cannot check which object it was given.
template <class Dsp> Dsp& as (void* dsp) noexcept
{
    return *static_cast<Dsp*> (dsp);
}

// A built-in's rate set-up: its own `setSampleRate`; built-ins report no latency.
template <class Dsp> void setRate (void* dsp, double rate, int)
{
    // The latency argument is dropped here, so these rows follow a rate change but not a latency
    // change.
    as<Dsp> (dsp).setSampleRate (rate);
}

// A built-in whose `clear` empties its tails.
template <class Dsp> void clearDsp (void* dsp) noexcept
{
    // Used by the delay and MegaVerb rows. The reverb row wraps mute in its own lambda instead,
    // and the other built-ins leave clear null.
    as<Dsp> (dsp).clear();
}

// The slice's trigger bits; a caller without a record gets one with no bits set.
const SliceScratchRecord& triggersOf (const FxSliceContext& s) noexcept
{
    // Built once, on the first call, and returned by reference. The audio thread therefore gets a
    // record without copying or allocating one, and the rows pass the same reference type whether
    // or not the rack supplied triggers.
    static const SliceScratchRecord none{};
    return s.triggers != nullptr ? *s.triggers : none;
}

// Type 0: run 0, run 1, run 2, run 3, values 4, switch 5; a transport jump empties the lines.
const FxDspRow delayRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_Delay (setup.sampleRate, 8.0, 0.3f); },
    &deleteFxDsp<Cycler_FX_Delay>,
    &setRate<Cycler_FX_Delay>,
    &clearDsp<Cycler_FX_Delay>,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // Each run is copied once into a local so that its values pointer and varies flag reach
        // process as a pair. The argument order alone binds knob indices to the class's
        // parameters, and all runs have the same types, so a swap still compiles.
        const auto time = slot.run (0);
        const auto feedback = slot.run (1);
        const auto dryWet = slot.run (2);
        const auto send = slot.run (3);
        // Index 2 is the dry/wet run and 5 the switch because kinds0 places mix and onSwitch
        // there; moving either in the layout needs the same change here. Knob 4 passes its values
        // pointer without a varies flag.
        as<Cycler_FX_Delay> (dsp).process (s.left, s.right, time.values, time.varies,
                                           feedback.values, feedback.varies, dryWet.values,
                                           dryWet.varies, send.values, send.varies,
                                           slot.run (4).values, slot.switchOn (5), s.count);
    },
    nullptr,
};

// Type 2: run 0, run 1, run 2, run 3, switch 4; a transport jump leaves it alone.
const FxDspRow distortionRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_Distortion (setup.sampleRate, 5000.0); },
    &deleteFxDsp<Cycler_FX_Distortion>,
    &setRate<Cycler_FX_Distortion>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // kinds2 puts mix at 3 and onSwitch at 4, which is why dryWet is run 3 and the switch is
        // 4. With clear null, the state also survives a preset change.
        const auto gain = slot.run (0);
        const auto level = slot.run (1);
        const auto colour = slot.run (2);
        const auto dryWet = slot.run (3);
        as<Cycler_FX_Distortion> (dsp).process (
            s.left, s.right, gain.values, gain.varies, level.values, level.varies, colour.values,
            colour.varies, dryWet.values, dryWet.varies, slot.switchOn (4), s.count);
    },
    nullptr,
};

// Type 5: run 2, values 1, values 0, switch 3; a transport jump mutes both models.
const FxDspRow reverbRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_Reverb (setup.sampleRate, 50.0f, 5000.0f); },
    &deleteFxDsp<Cycler_FX_Reverb>,
    &setRate<Cycler_FX_Reverb>,
    [] (void* dsp) noexcept { as<Cycler_FX_Reverb> (dsp).mute(); },
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // Only dry/wet travels with its varies flag. Knobs 1 and 0 pass their values pointers
        // alone, in that reversed index order.
        const auto dryWet = slot.run (2);
        as<Cycler_FX_Reverb> (dsp).process (s.left, s.right, dryWet.values, dryWet.varies,
                                            slot.run (1).values, slot.run (0).values,
                                            slot.switchOn (3), s.count);
    },
    nullptr,
};

// Type 10: run 1, run 7, first 2, first 0, first 3 to 6, switch 8; a transport jump clears it.
const FxDspRow megaVerbRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_MegaVerb (setup.sampleRate, 0.5, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f); },
    &deleteFxDsp<Cycler_FX_MegaVerb>,
    &setRate<Cycler_FX_MegaVerb>,
    &clearDsp<Cycler_FX_MegaVerb>,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // Send and dry/wet keep their per-sample runs. The six first() calls each pass a single
        // float, so knobs 0 and 2 to 6 give one value per slice.
        const auto send = slot.run (1);
        const auto dryWet = slot.run (7);
        as<Cycler_FX_MegaVerb> (dsp).process (
            s.left, s.right, send.values, send.varies, dryWet.values, dryWet.varies, slot.first (2),
            slot.first (0), slot.first (3), slot.first (4), slot.first (5), slot.first (6),
            slot.switchOn (8), s.count);
    },
    nullptr,
};

// Type 6: run 0, run 1, run 3, switch 2, the rack's dry copies, switch 4; then the sync flag.
const FxDspRow volumeRow{
    [] (const FxDspSetup& setup) -> void* { return new Cycler_FX_Volume (setup.sampleRate); },
    &deleteFxDsp<Cycler_FX_Volume>,
    &setRate<Cycler_FX_Volume>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        const auto level = slot.run (0);
        const auto pan = slot.run (1);
        const auto dryWet = slot.run (3);
        // switchOn(2) reads the switch-looking knob at index 2 of kinds6, and switchOn(4) reads
        // the on switch. The rack's dry copies are passed as they are, so process receives null
        // for them while the transport is stopped.
        as<Cycler_FX_Volume> (dsp).process (s.left, s.right, level.values, level.varies, pan.values,
                                            pan.varies, dryWet.values, dryWet.varies,
                                            slot.switchOn (2), s.rackDryLeft, s.rackDryRight,
                                            slot.switchOn (4), s.count);
        // Written after process on every slice this row runs, so the processor's sync flag follows
        // switch 5, the last kinds6 entry, one slice at a time. Only 1 or 0 is ever stored.
        s.transportFollow = slot.switchOn (5) ? 1 : 0;
    },
    nullptr,
};

// Type 8: first 0, first 1, step (2, 17), run 3, run 4, switch 5.
const FxDspRow bitSamplerateRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_BitSamplerate (setup.sampleRate); },
    &deleteFxDsp<Cycler_FX_BitSamplerate>,
    &setRate<Cycler_FX_BitSamplerate>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // Knobs 0 and 1 pass one value each per slice. Step 2's count comes from
        // Cycler_FX_BitSamplerate::shaperCount, so it follows the class without an edit here.
        const auto level = slot.run (3);
        const auto dryWet = slot.run (4);
        as<Cycler_FX_BitSamplerate> (dsp).process (
            s.left, s.right, slot.first (0), slot.first (1),
            slot.step (2, Cycler_FX_BitSamplerate::shaperCount), level.values, level.varies,
            dryWet.values, dryWet.varies, slot.switchOn (5), s.count);
    },
    nullptr,
};

// Type 1: run 0, values 1, run 2, run 3, run 4, switch 5.
const FxDspRow filterRow{
    [] (const FxDspSetup& setup) -> void* { return new Cycler_FX_Filter (setup.sampleRate); },
    &deleteFxDsp<Cycler_FX_Filter>,
    &setRate<Cycler_FX_Filter>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // Knob 1 passes its values pointer only. The other four runs pass values and varies, and
        // switch 5 is kinds1's onSwitch.
        const auto cutoff = slot.run (0);
        const auto type = slot.run (2);
        const auto lr = slot.run (3);
        const auto dryWet = slot.run (4);
        as<Cycler_FX_Filter> (dsp).process (s.left, s.right, cutoff.values, cutoff.varies,
                                            slot.run (1).values, type.values, type.varies,
                                            lr.values, lr.varies, dryWet.values, dryWet.varies,
                                            slot.switchOn (5), s.count);
    },
    nullptr,
};

// Type 3: run 0, run 1, run 4, run 3, the polarity from knob 2, switch 5.
const FxDspRow flangerChorusRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_FlangerChorus (setup.sampleRate, 0.5f, 2.5f); },
    &deleteFxDsp<Cycler_FX_FlangerChorus>,
    &setRate<Cycler_FX_FlangerChorus>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        const auto position = slot.run (0);
        const auto feedback = slot.run (1);
        // dryWet is run 4 yet goes before lr (run 3). The locals follow process's argument order,
        // not knob index order.
        const auto dryWet = slot.run (4);
        const auto lr = slot.run (3);
        // Knob 2 is a switch-looking knob read once per slice. A value of 0.5 or above gives -1
        // and anything below gives +1: for example 0.7 gives -1.0f and 0.2 gives 1.0f.
        const float sign = slot.first (2) >= 0.5f ? -1.0f : 1.0f;
        as<Cycler_FX_FlangerChorus> (dsp).process (
            s.left, s.right, position.values, position.varies, feedback.values, feedback.varies,
            dryWet.values, dryWet.varies, lr.values, lr.varies, sign, slot.switchOn (5), s.count);
    },
    nullptr,
};

// Type 4: run 0, run 1, run 2, run 3, depth 1, switch 4.
const FxDspRow phaserRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_Phaser (setup.sampleRate, 50.0f, 5000.0f); },
    &deleteFxDsp<Cycler_FX_Phaser>,
    &setRate<Cycler_FX_Phaser>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        const auto position = slot.run (0);
        const auto feedback = slot.run (1);
        const auto lr = slot.run (2);
        const auto dryWet = slot.run (3);
        // All five kinds4 entries are read, and the depth argument is the constant 1.0f.
        as<Cycler_FX_Phaser> (dsp).process (
            s.left, s.right, position.values, position.varies, feedback.values, feedback.varies,
            lr.values, lr.varies, dryWet.values, dryWet.varies, 1.0f, slot.switchOn (4), s.count);
    },
    nullptr,
};

// Type 9: the MIDI buffer and slice offset, step (1, 16), step (2, 16), switch 3, the level and
// switch 11. "Looper" (7) and "Dry/Wet" (10) are not read; "Reset", "Undo", "Clear", "Play" and
// "Stop" act only in a knob mode this effect does not offer.
const FxDspRow liveControlRow{
    [] (const FxDspSetup& setup) -> void* { return new Cycler_FX_LiveControl (setup.sampleRate); },
    &deleteFxDsp<Cycler_FX_LiveControl>,
    &setRate<Cycler_FX_LiveControl>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // A moving level counts at the slice's last sample.
        const auto level = slot.run (6);
        // For example, a count of 64 with a varying run reads values[63], and a fixed run reads
        // values[0]. The count > 0 test keeps the index from becoming -1.
        const float levelValue =
            level.varies != 0 && s.count > 0 ? level.values[s.count - 1] : level.values[0];
        // s.midi and s.sliceOffset pass through unchanged, giving the effect the host block's MIDI
        // buffer and this slice's start within the block. Knobs 1 and 2 each use a step count of
        // 16.
        as<Cycler_FX_LiveControl> (dsp).process (
            s.left, s.right, s.midi, s.sliceOffset, slot.step (1, 16), slot.step (2, 16),
            slot.switchOn (3), levelValue, slot.switchOn (11), s.count);
    },
    nullptr,
};

// Type 7: the trigger record, run 0, run 1, run 3, run 4, values 9, run 10, step (5, 7),
// step (2, 39), step (8, 38), run 6, switch 7.
const FxDspRow ringAmpModRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_RingAmpMod (setup.sampleRate, 64, setup.curveBank); },
    &deleteFxDsp<Cycler_FX_RingAmpMod>,
    &setRate<Cycler_FX_RingAmpMod>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // Knobs 8, 9 and 10 sit in panel columns 1, 8 and 9 through columnOf, yet here they are
        // read by index as usual: 8 as a step, 9 as values only and 10 as the volume run.
        const auto note = slot.run (0);
        const auto pitch = slot.run (1);
        const auto noise = slot.run (3);
        const auto lr = slot.run (4);
        const auto volume = slot.run (10);
        const auto dryWet = slot.run (6);
        // triggersOf supplies the empty record when the rack passed none, so process always gets a
        // reference. The step counts for knobs 5 and 2 come from class constants, while knob 8's
        // count of 38 is a literal.
        as<Cycler_FX_RingAmpMod> (dsp).process (
            s.left, s.right, triggersOf (s), note.values, note.varies, pitch.values, pitch.varies,
            noise.values, noise.varies, lr.values, lr.varies, slot.run (9).values, volume.values,
            volume.varies, slot.step (5, Cycler_FX_RingAmpMod::modeSteps),
            slot.step (2, Cycler_FX_RingAmpMod::oscillatorCount), slot.step (8, 38), dryWet.values,
            dryWet.varies, slot.switchOn (7), s.count);
    },
    nullptr,
};

// Type 11: the trigger record, run 0, run 1, run 3, run 4, values 7, values 8, step (5, 14),
// step (2, 39), step (6, 38), run 9, switch 10.
const FxDspRow fluxRow{
    [] (const FxDspSetup& setup) -> void*
    { return new Cycler_FX_Flux (setup.sampleRate, setup.curveBank); },
    &deleteFxDsp<Cycler_FX_Flux>,
    &setRate<Cycler_FX_Flux>,
    nullptr,
    [] (void* dsp, FxSlot& slot, const FxSliceContext& s) noexcept
    {
        // The slice arguments follow the same order as in the Ring/Amp Mod row. Dry/wet is run 9
        // and the switch is 10, matching kinds11, and knob 2's step count is the literal 39.
        const auto note = slot.run (0);
        const auto pitch = slot.run (1);
        const auto noise = slot.run (3);
        const auto lr = slot.run (4);
        const auto dryWet = slot.run (9);
        as<Cycler_FX_Flux> (dsp).process (
            s.left, s.right, triggersOf (s), note.values, note.varies, pitch.values, pitch.varies,
            noise.values, noise.varies, lr.values, lr.varies, slot.run (7).values,
            slot.run (8).values, slot.step (5, Cycler_FX_Flux::trigsSteps), slot.step (2, 39),
            slot.step (6, 38), dryWet.values, dryWet.varies, slot.switchOn (10), s.count);
    },
    nullptr,
};
} // namespace

// Returns the address of a namespace-scope constant for types 0 to 11, or the address of the row
// that an adaptor function returns for 12 and 60 to 87.
const FxDspRow* findFxDspRow (int fxType) noexcept
{
    switch (fxType)
    {
    case 0:
        return &delayRow;
    case 1:
        return &filterRow;
    case 2:
        return &distortionRow;
    case 3:
        return &flangerChorusRow;
    case 4:
        return &phaserRow;
    case 5:
        return &reverbRow;
    case 6:
        return &volumeRow;
    case 7:
        return &ringAmpModRow;
    case 8:
        return &bitSamplerateRow;
    case 9:
        return &liveControlRow;
    case 10:
        return &megaVerbRow;
    case 11:
        return &fluxRow;
    case 12:
        // Type 12 lies outside the library range but still takes its row from an adaptor function.
        return &quellarSlotRow();
    case 60:
        return &fxSlotMfxColorMeRow();
    case 61:
        return &fxSlotMfxCompexRow();
    case 62:
        return &fxSlotMfxDelayRow();
    case 63:
        return &fxSlotMfxDiodeClipperRow();
    case 64:
        return &fxSlotMfxDist3Row();
    case 65:
        return &fxSlotMfxDistApfRow();
    case 66:
        return &fxSlotMfxDisto2xRow();
    case 67:
        return &fxSlotMfxDistoPwmRow();
    case 68:
        return &fxSlotMfxDistoPwm2Row();
    case 69:
        return &fxSlotMfxDistoSimpleRow();
    case 70:
        return &fxSlotMfxDistToneRow();
    case 71:
        return &fxSlotMfxFlanchoRow();
    case 72:
        return &fxSlotMfxFreeverbRow();
    case 73:
        return &fxSlotMfxFreqShiftRow();
    case 74:
        return &fxSlotMfxHarmTremRow();
    case 75:
        return &fxSlotMfxHyperCombRow();
    case 76:
        return &fxSlotMfxMoogLpfRow();
    case 77:
        return &fxSlotMfxQuellarRow();
    case 78:
        return &fxSlotMfxVaskelRow();
    case 79:
        return &fxSlotMfxPhaserRow();
    case 80:
        return &fxSlotMfxPhaser2Row();
    case 81:
        return &fxSlotMfxPitchShiftRow();
    case 82:
        return &fxSlotMfxSkoolMoodRow();
    case 83:
        return &fxSlotMfxSpeakerEmuRow();
    case 84:
        return &fxSlotMfxSqueezerRow();
    case 85:
        return &fxSlotMfxTremoloRow();
    case 86:
        return &fxSlotMfxWahRow();
    case 87:
        return &fxSlotMfxWah2Row();

    // 60 to 87: the library adaptors, each joining with its row.
    default:
        // Types 13 to 59, negative types and anything above 87 land here. Callers must test for
        // null before using any member of the row.
        return nullptr;
    }
}
