/*
 * Holds the fixed catalogue of effect types 0 to 87: a display name and an ordered list of
 * parameters, each with a name and a default normalised value. typeTable is indexed directly by
 * type, and entryOf returns an entry only for types isKnownFxType accepts. As a result, every
 * public lookup falls back ("", 0, "NA" or 0.0f) for an unknown type or an out-of-range index
 * instead of reading past an array. Parameter indexes here are the generator indexes the slot
 * uses. For library types, the first count minus two of them are also the descriptor's indexes.
 */
#include "fxchain/FxTypeCatalogue.h"

namespace
{
// Names point at string literals of static lifetime, so fxParameterName can return them without
// copying.
struct FxParameterEntry
{
    const char* name;
    // A normalised value from 0 to 1, which the slot writes as the generator's default and as all
    // of its start positions.
    float defaultValue;
};

// count is written by hand in typeTable and is not derived from the array. It must equal the
// array's length, because every lookup trusts it as the bound.
struct FxTypeEntry
{
    const char* name;
    const FxParameterEntry* parameters;
    int count;
};

// Every type but the placeholders lists "Dry/Wet" and "On"; a library type lists its effect's own
// parameters first, in the descriptor's order, and ends with those two.
constexpr FxParameterEntry placeholder[] = {{"NA", 0.0f}};

// Built-in types place "Dry/Wet" and "On" anywhere in their list: here they are indexes 2 and 5 of
// 6.
constexpr FxParameterEntry type0[] = {
    {"Time", 0.1f}, {"Feedback", 0.2f}, {"Dry/Wet", 1.0f},
    {"Send", 1.0f}, {"L/R", 0.5f},      {"On", 1.0f},
};
// The "L/R" entries of the built-in types default to 0.5, the middle of the range.
constexpr FxParameterEntry type1[] = {
    {"Cutoff", 0.8f}, {"Resonance", 0.4f}, {"Type", 0.0f},
    {"L/R", 0.5f},    {"Dry/Wet", 1.0f},   {"On", 1.0f},
};
// Five entries; "Dry/Wet" at 3 and "On" at 4 close the list.
constexpr FxParameterEntry type2[] = {
    {"Gain", 0.2f}, {"Level", 0.2f}, {"Color", 0.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Six entries, with "Dry/Wet" at 4 and "On" at 5.
constexpr FxParameterEntry type3[] = {
    {"Position", 0.2f}, {"Feedback", 0.2f}, {"Invert", 0.0f},
    {"L/R", 0.5f},      {"Dry/Wet", 1.0f},  {"On", 1.0f},
};
// The same list as type 3 without "Invert", so "Dry/Wet" moves to index 3.
constexpr FxParameterEntry type4[] = {
    {"Position", 0.2f}, {"Feedback", 0.2f}, {"L/R", 0.5f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// "Dry/Wet" defaults to 0.3 rather than 1.0 here.
constexpr FxParameterEntry type5[] = {
    {"Size", 0.7f},
    {"Color", 0.5f},
    {"Dry/Wet", 0.3f},
    {"On", 1.0f},
};
// "SYNC" sits after "On", at index 5; the slot's process notes say this type writes
// transportFollow from it.
constexpr FxParameterEntry type6[] = {
    {"Level", 1.0f},   {"Pan", 0.5f}, {"Main D/W", 0.0f},
    {"Dry/Wet", 1.0f}, {"On", 1.0f},  {"SYNC", 0.0f},
};
// Eleven entries; "Dry/Wet" at 6 and "On" at 7 sit in the middle, with three more entries after
// them.
constexpr FxParameterEntry type7[] = {
    {"Note", 0.1f},  {"Pitch", 0.5f},      {"OSC", 0.0f},     {"Noise", 0.0f},
    {"L/R", 0.5f},   {"Modulation", 0.0f}, {"Dry/Wet", 0.3f}, {"On", 1.0f},
    {"Scale", 0.0f}, {"Flux", 0.0f},       {"Volume", 1.0f},
};
// "Dry/Wet" defaults to only 0.1 here.
constexpr FxParameterEntry type8[] = {
    {"Bit", 0.5f}, {"Sample", 0.5f}, {"WS", 0.0f}, {"Level", 0.1f}, {"Dry/Wet", 0.1f}, {"On", 1.0f},
};
// Twelve entries; all but "Level", "Dry/Wet" and "On" start at 0.
constexpr FxParameterEntry type9[] = {
    {"Reset", 0.0f}, {"Song", 0.0f},  {"Marker", 0.0f},   {"Rec", 0.0f},
    {"Undo", 0.0f},  {"Clear", 0.0f}, {"Level", 0.8538f}, {"Looper", 0.0f},
    {"Play", 0.0f},  {"Stop", 0.0f},  {"Dry/Wet", 1.0f},  {"On", 1.0f},
};
// Names appear exactly as written here, because fxParameterName returns them and the slot copies
// them into each generator's name.
constexpr FxParameterEntry type10[] = {
    {"Size", 0.5f},    {"Send", 1.0f},    {"Color", 0.5f},   {"L Rnd 1", 0.5f}, {"L Rnd 2", 0.5f},
    {"R_Rnd 1", 0.5f}, {"R_Rnd 2", 0.5f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Shares its first five names with type 7 but orders the rest differently: "Dry/Wet" and "On" are
// last here, at 9 and 10.
constexpr FxParameterEntry type11[] = {
    {"Note", 0.1f},   {"Pitch", 0.5f},   {"OSC", 0.0f},   {"Noise", 0.0f},
    {"L/R", 0.5f},    {"Trigs", 0.0f},   {"Scale", 0.0f}, {"Flux", 0.0f},
    {"Volume", 1.0f}, {"Dry/Wet", 0.3f}, {"On", 1.0f},
};
// Thirty-four entries, equal to FxSlot::maxParameterCount and the longest list in the table; a
// longer list would trip the slot's assertion.
constexpr FxParameterEntry type12[] = {
    {"0 SUB", 1.0f},   {"0 SOLO", 0.0f},  {"1 SUB", 1.0f},   {"1 SOLO", 0.0f}, {"2 SUB", 1.0f},
    {"2 SOLO", 0.0f},  {"3 SUB", 1.0f},   {"3 SOLO", 0.0f},  {"4 SUB", 1.0f},  {"4 SOLO", 0.0f},
    {"5 SUB", 1.0f},   {"5 SOLO", 0.0f},  {"6 SUB", 1.0f},   {"6 SOLO", 0.0f}, {"7 SUB", 1.0f},
    {"7 SOLO", 0.0f},  {"LR Link", 0.0f}, {"GATE", 0.0f},    {"CLEAN", 0.0f},  {"QUELLAR", 0.0f},
    {"GENERAL", 1.0f}, {"FUTUR1", 0.0f},  {"FUTUR2", 0.0f},  {"FUTUR3", 0.0f}, {"META 1", 0.0f},
    {"META 2", 0.0f},  {"META 3", 0.0f},  {"META 4", 0.0f},  {"META 5", 0.0f}, {"META 6", 0.0f},
    {"META 7", 0.0f},  {"META 8", 0.0f},  {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// The first library type: 16 entries, of which the first 14 map to descriptor indexes 0 to 13.
constexpr FxParameterEntry type60[] = {
    {"Morph", 0.0f},  {"Reso", 0.7f},  {"Q", 0.7f},       {"Transp", 0.5f},
    {"N.Form", 0.0f}, {"N.Wow", 1.0f}, {"Type 1", 0.0f},  {"Set 1", 0.0f},
    {"Type 2", 0.2f}, {"Set 2", 0.0f}, {"Type 3", 0.4f},  {"Set 3", 0.0f},
    {"Type 4", 0.6f}, {"Set 4", 0.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Nine entries, of which 7 are exposed to the descriptor.
constexpr FxParameterEntry type61[] = {
    {"Ratio H", 0.5f},     {"Ratio L", 0.5f},  {"Knee", 0.5f},
    {"Attack", 0.25f},     {"Release", 0.25f}, {"Gain", 0.5f},
    {"Knee Shape", 0.25f}, {"Dry/Wet", 1.0f},  {"On", 1.0f},
};
// Twelve entries, of which 10 are exposed.
constexpr FxParameterEntry type62[] = {
    {"In", 0.67f},      {"Out", 0.67f},   {"L Time", 0.5f},  {"L Feedback", 0.5f},
    {"L Filter", 0.5f}, {"Link", 1.0f},   {"R Time", 0.5f},  {"R Feedback", 0.5f},
    {"R Filter", 0.0f}, {"X Fdbk", 0.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Six entries, of which 4 are exposed.
constexpr FxParameterEntry type63[] = {
    {"Gain", 0.2f},     {"Cutoff", 1.0f},  {"Shape", 0.0f},
    {"Pre Clip", 0.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Sixteen entries, of which 14 are exposed.
constexpr FxParameterEntry type64[] = {
    {"HPF Pre", 0.0f}, {"Gain", 0.1f},     {"SRL Pre", 1.0f},  {"Class", 0.0f},
    {"Bias S", 0.5f},  {"Bias D", 0.5f},   {"Bias LPF", 0.5f}, {"Bias Src", 0.0f},
    {"Type", 0.0f},    {"SRL Post", 0.0f}, {"PSUOvrl", 0.0f},  {"PSULoad", 0.0f},
    {"PSUFreq", 0.0f}, {"LPF Post", 1.0f}, {"Dry/Wet", 1.0f},  {"On", 1.0f},
};
// Five entries, of which 3 are exposed.
constexpr FxParameterEntry type65[] = {
    {"Gain", 0.1f}, {"Slewrate", 0.0f}, {"OverSmp", 0.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Twenty entries, of which 18 are exposed.
constexpr FxParameterEntry type66[] = {
    {"X-Over", 0.0f},      {"Pre LPF", 0.0f},     {"Dyn.Att.", 0.0f}, {"Dyn.Rel.", 0.0f},
    {"S1 HPF Pre", 0.0f},  {"S1 Bias", 0.0f},     {"S1 Type", 0.0f},  {"S1 Gain", 0.0f},
    {"S1 LPF Post", 0.0f}, {"S2 HPF Pre", 0.0f},  {"S2 Bias", 0.0f},  {"S2 Type", 0.0f},
    {"S2 Gain", 0.0f},     {"S2 LPF Post", 0.0f}, {"S12 Mix", 0.0f},  {"LB Mix", 0.0f},
    {"Density", 0.0f},     {"Thresh", 0.0f},      {"Dry/Wet", 1.0f},  {"On", 1.0f},
};
// Three entries; only "PW", at index 0, is exposed.
constexpr FxParameterEntry type67[] = {
    {"PW", 0.0f},
    {"Dry/Wet", 1.0f},
    {"On", 1.0f},
};
// Five entries, of which 3 are exposed.
constexpr FxParameterEntry type68[] = {
    {"Pulse", 0.0f}, {"Lvl", 0.0f}, {"PF", 0.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Five entries, of which 3 are exposed.
constexpr FxParameterEntry type69[] = {
    {"Gain", 0.15f}, {"HPF Freq", 0.0f}, {"Bias", 0.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Five entries, of which 3 are exposed.
constexpr FxParameterEntry type70[] = {
    {"Tone", 0.0f}, {"Mid", 0.5f}, {"Center", 0.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Thirteen entries. Its "Mix" at index 8 is a descriptor parameter, separate from the slot-level
// "Dry/Wet" at 11.
constexpr FxParameterEntry type71[] = {
    {"Speed", 0.0f},   {"Depth", 0.0f},    {"Delay", 0.3f},      {"Fdbk", 0.7f},
    {"WF Type", 0.0f}, {"WF Shape", 0.5f}, {"Nbr.Voices", 0.5f}, {"Phase Set", 0.0f},
    {"Mix", 0.5f},     {"Negative", 0.0f}, {"OverSmpl", 0.0f},   {"Dry/Wet", 1.0f},
    {"On", 1.0f},
};
// Its "Wet" and "Dry" at 2 and 3 are descriptor parameters; "Dry/Wet" at 8 is not.
constexpr FxParameterEntry type72[] = {
    {"Room Size", 0.8f}, {"Damp", 0.0f},    {"Wet", 0.8f},      {"Dry", 1.0f},     {"Width", 0.5f},
    {"Mode", 0.0f},      {"Low Cut", 0.0f}, {"High Cut", 1.0f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Three entries, of which 1 is exposed.
constexpr FxParameterEntry type73[] = {
    {"Frequency", 0.5f},
    {"Dry/Wet", 1.0f},
    {"On", 1.0f},
};
// Twenty-two entries, of which 20 are exposed.
constexpr FxParameterEntry type74[] = {
    {"Speed", 0.0f},   {"Amount", 0.0f},   {"Low", 0.0f},   {"High", 0.0f},     {"Freq", 0.0f},
    {"GSAT", 0.0f},    {"Bias", 0.0f},     {"Tone", 0.0f},  {"Stereo", 0.0f},   {"Waveform", 0.0f},
    {"SNH", 0.0f},     {"Smooth", 0.0f},   {"Chaos", 0.0f}, {"Dist Amt", 0.0f}, {"Dist Ofs", 0.0f},
    {"Sign", 0.0f},    {"Polarity", 0.0f}, {"Var 1", 0.0f}, {"Var 2", 0.0f},    {"Phase Set", 0.0f},
    {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Twenty-eight entries, of which 26 are exposed; the four groups of five prefixed 0_ to 3_ occupy
// indexes 6 to 25.
constexpr FxParameterEntry type75[] = {
    {"Tune", 0.5f},        {"Time", 0.5f},        {"Volume", 1.0f},      {"Flt.Freq", 0.2f},
    {"Flt.Reso", 0.4f},    {"Flt.Damp", 0.0f},    {"0_POLARITY", 0.0f},  {"0_NOTE", 0.2f},
    {"0_FINETUNE", 0.0f},  {"0_TIME_MULT", 1.0f}, {"0_GAIN", 0.5f},      {"1_POLARITY", 0.0f},
    {"1_NOTE", 0.3f},      {"1_FINETUNE", 0.0f},  {"1_TIME_MULT", 1.0f}, {"1_GAIN", 0.5f},
    {"2_POLARITY", 0.0f},  {"2_NOTE", 0.4f},      {"2_FINETUNE", 0.0f},  {"2_TIME_MULT", 1.0f},
    {"2_GAIN", 0.5f},      {"3_POLARITY", 0.0f},  {"3_NOTE", 0.5f},      {"3_FINETUNE", 0.0f},
    {"3_TIME_MULT", 1.0f}, {"3_GAIN", 0.5f},      {"Dry/Wet", 1.0f},     {"On", 1.0f},
};
// Twelve entries; "Dry/Wet" defaults to 0.0 here, unlike every other library type.
constexpr FxParameterEntry type76[] = {
    {"Mode", 0.0f},     {"Variant", 0.0f},    {"Cutoff", 0.8f},     {"Reso", 0.2f},
    {"GComp", 0.0f},    {"SideCH ENA", 0.0f}, {"SideCH AMP", 0.0f}, {"Self ENA", 0.0f},
    {"Self AMP", 0.5f}, {"Self LPF", 0.0f},   {"Dry/Wet", 0.0f},    {"On", 1.0f},
};
// Eleven entries, of which 9 are exposed.
constexpr FxParameterEntry type77[] = {
    {"Level", 0.5f},    {"B1 Level", 0.7f}, {"B2 Level", 0.7f}, {"B3 Level", 0.7f},
    {"B4 Level", 0.7f}, {"B5 Level", 0.7f}, {"B6 Level", 0.7f}, {"B7 Level", 0.7f},
    {"B8 Level", 0.7f}, {"Dry/Wet", 1.0f},  {"On", 1.0f},
};
// Twenty-seven entries: "Level", then eight groups of Freq, Q and Lvl at indexes 1 to 24. Of
// these, 25 are exposed.
constexpr FxParameterEntry type78[] = {
    {"Level", 0.0f},   {"B1 Freq", 0.1f}, {"B1 Q", 0.2f},    {"B1 Lvl", 0.5f},  {"B2 Freq", 0.2f},
    {"B2 Q", 0.2f},    {"B2 Lvl", 0.5f},  {"B3 Freq", 0.3f}, {"B3 Q", 0.2f},    {"B3 Lvl", 0.5f},
    {"B4 Freq", 0.4f}, {"B4 Q", 0.2f},    {"B4 Lvl", 0.5f},  {"B5 Freq", 0.5f}, {"B5 Q", 0.2f},
    {"B5 Lvl", 0.5f},  {"B6 Freq", 0.6f}, {"B6 Q", 0.2f},    {"B6 Lvl", 0.5f},  {"B7 Freq", 0.7f},
    {"B7 Q", 0.2f},    {"B7 Lvl", 0.5f},  {"B8 Freq", 0.8f}, {"B8 Q", 0.2f},    {"B8 Lvl", 0.5f},
    {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Seventeen entries, of which 15 are exposed.
constexpr FxParameterEntry type79[] = {
    {"Speed", 0.0f},      {"Depth", 0.5f},    {"Fdbk Level", 0.5f}, {"Fdbk Color", 0.5f},
    {"Phase Mix", 0.5f},  {"Manual", 0.5f},   {"Phase Set", 0.0f},  {"Hold", 0.0f},
    {"BPF Cutoff", 0.0f}, {"BPF Q", 0.0f},    {"Dir", 0.0f},        {"OP Mono", 0.0f},
    {"OP Stereo", 0.0f},  {"AP Delay", 0.0f}, {"AP Coef", 0.0f},    {"Dry/Wet", 1.0f},
    {"On", 1.0f},
};
// Twenty entries, of which 18 are exposed.
constexpr FxParameterEntry type80[] = {
    {"Speed", 0.0f},       {"Mix", 0.5f},       {"Feedback", 0.0f}, {"Nbr.Stages", 0.2f},
    {"Freq.Min", 0.6f},    {"Freq.Max", 0.4f},  {"Fdbk Pos", 0.0f}, {"Waveform", 0.0f},
    {"SNH", 0.0f},         {"Smooth", 0.0f},    {"Chaos", 0.0f},    {"PH Dist Amt", 0.0f},
    {"PH Dist Ofs", 0.0f}, {"Sign", 0.0f},      {"Polarity", 0.0f}, {"Var 1", 0.0f},
    {"Var 2", 0.0f},       {"Phase Set", 0.5f}, {"Dry/Wet", 1.0f},  {"On", 1.0f},
};
// Four entries, of which 2 are exposed.
constexpr FxParameterEntry type81[] = {
    {"Pitch", 0.5f},
    {"Win.Dur", 0.0f},
    {"Dry/Wet", 1.0f},
    {"On", 1.0f},
};
// Twenty-one entries, of which 19 are exposed.
constexpr FxParameterEntry type82[] = {
    {"Speed", 0.0f},    {"Width", 0.0f},    {"Deph", 0.0f},      {"Mix", 0.0f},
    {"Feedback", 0.0f}, {"STDIF", 0.0f},    {"Ch.Cross", 0.0f},  {"Pan", 0.0f},
    {"Waveform", 0.0f}, {"SNH", 0.0f},      {"Smooth", 0.0f},    {"Chaos", 0.0f},
    {"Dist.Amt", 0.0f}, {"Dist.Ofs", 0.0f}, {"Sign", 0.0f},      {"Polarity", 0.0f},
    {"Var 1", 0.0f},    {"Var 2", 0.0f},    {"Phase Set", 0.0f}, {"Dry/Wet", 1.0f},
    {"On", 1.0f},
};
// Nine entries, of which 7 are exposed.
constexpr FxParameterEntry type83[] = {
    {"Type", 0.0f},       {"Mid Lvl", 0.0f},     {"Mid Freq", 0.0f},
    {"Treble Lvl", 0.0f}, {"Treble Freq", 0.0f}, {"Comb Level", 0.0f},
    {"Channels", 0.0f},   {"Dry/Wet", 1.0f},     {"On", 1.0f},
};
// Seven entries, of which 5 are exposed.
constexpr FxParameterEntry type84[] = {
    {"Freq", 0.7f}, {"Reso", 0.5f},    {"Color", 0.0f}, {"Drive", 0.5f},
    {"Type", 0.5f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Seven entries, of which 5 are exposed.
constexpr FxParameterEntry type85[] = {
    {"Freq", 0.5f}, {"Amount", 1.0f},  {"WF", 0.0f}, {"GSAT", 0.0f},
    {"Bias", 0.5f}, {"Dry/Wet", 1.0f}, {"On", 1.0f},
};
// Four entries, of which 2 are exposed.
constexpr FxParameterEntry type86[] = {
    {"Freq", 0.0f},
    {"Q", 0.4f},
    {"Dry/Wet", 1.0f},
    {"On", 1.0f},
};
// The last type, 87; the static_assert below ties the table's 88 rows to lastFxType.
constexpr FxParameterEntry type87[] = {
    {"Pos", 0.5f},
    {"Type", 0.0f},
    {"Dry/Wet", 1.0f},
    {"On", 1.0f},
};

// Row n is type n: for example, typeTable[5] gives "Reverb" with 4 entries. Types 13 to 59 share
// the one-entry placeholder list under the name "--".
constexpr FxTypeEntry typeTable[] = {
    {"Delay", type0, 6},                     // 0
    {"Filter", type1, 6},                    // 1
    {"Distortion", type2, 5},                // 2
    {"Flanger/Chorus", type3, 6},            // 3
    {"Phaser", type4, 5},                    // 4
    {"Reverb", type5, 4},                    // 5
    {"Volume", type6, 6},                    // 6
    {"Ring/Amp Mod", type7, 11},             // 7
    {"Bit/Samplerate", type8, 6},            // 8
    {"Live Control", type9, 12},             // 9
    {"MegaVerb", type10, 9},                 // 10
    {"Flux", type11, 11},                    // 11
    {"Quellar", type12, 34},                 // 12
    {"--", placeholder, 1},                  // 13
    {"--", placeholder, 1},                  // 14
    {"--", placeholder, 1},                  // 15
    {"--", placeholder, 1},                  // 16
    {"--", placeholder, 1},                  // 17
    {"--", placeholder, 1},                  // 18
    {"--", placeholder, 1},                  // 19
    {"--", placeholder, 1},                  // 20
    {"--", placeholder, 1},                  // 21
    {"--", placeholder, 1},                  // 22
    {"--", placeholder, 1},                  // 23
    {"--", placeholder, 1},                  // 24
    {"--", placeholder, 1},                  // 25
    {"--", placeholder, 1},                  // 26
    {"--", placeholder, 1},                  // 27
    {"--", placeholder, 1},                  // 28
    {"--", placeholder, 1},                  // 29
    {"--", placeholder, 1},                  // 30
    {"--", placeholder, 1},                  // 31
    {"--", placeholder, 1},                  // 32
    {"--", placeholder, 1},                  // 33
    {"--", placeholder, 1},                  // 34
    {"--", placeholder, 1},                  // 35
    {"--", placeholder, 1},                  // 36
    {"--", placeholder, 1},                  // 37
    {"--", placeholder, 1},                  // 38
    {"--", placeholder, 1},                  // 39
    {"--", placeholder, 1},                  // 40
    {"--", placeholder, 1},                  // 41
    {"--", placeholder, 1},                  // 42
    {"--", placeholder, 1},                  // 43
    {"--", placeholder, 1},                  // 44
    {"--", placeholder, 1},                  // 45
    {"--", placeholder, 1},                  // 46
    {"--", placeholder, 1},                  // 47
    {"--", placeholder, 1},                  // 48
    {"--", placeholder, 1},                  // 49
    {"--", placeholder, 1},                  // 50
    {"--", placeholder, 1},                  // 51
    {"--", placeholder, 1},                  // 52
    {"--", placeholder, 1},                  // 53
    {"--", placeholder, 1},                  // 54
    {"--", placeholder, 1},                  // 55
    {"--", placeholder, 1},                  // 56
    {"--", placeholder, 1},                  // 57
    {"--", placeholder, 1},                  // 58
    {"--", placeholder, 1},                  // 59
    {"Talvik Color Me", type60, 16},         // 60
    {"Talvik Compex", type61, 9},            // 61
    {"Talvik Delay", type62, 12},            // 62
    {"Talvik Diode Clipper", type63, 6},     // 63
    {"Talvik Dist 3", type64, 16},           // 64
    {"Talvik Dist APF", type65, 5},          // 65
    {"Talvik Disto 2X", type66, 20},         // 66
    {"Talvik Disto PWM", type67, 3},         // 67
    {"Talvik Disto PWM 2", type68, 5},       // 68
    {"Talvik Disto Simple", type69, 5},      // 69
    {"Talvik Dist Tone", type70, 5},         // 70
    {"Talvik Flancho", type71, 13},          // 71
    {"Talvik Freeverb", type72, 10},         // 72
    {"Talvik Frequency Shifter", type73, 3}, // 73
    {"Talvik Harmonic Tremolo", type74, 22}, // 74
    {"Talvik Hyper Comb", type75, 28},       // 75
    {"Talvik Moog LPF", type76, 12},         // 76
    {"Talvik Quellar", type77, 11},          // 77
    {"Talvik Vaskel", type78, 27},           // 78
    {"Talvik Phaser", type79, 17},           // 79
    {"Talvik Phaser 2", type80, 20},         // 80
    {"Talvik Pitch Shifter", type81, 4},     // 81
    {"Talvik Skool Mood", type82, 21},       // 82
    {"Talvik Speaker Emulator", type83, 9},  // 83
    {"Talvik Squeezer", type84, 7},          // 84
    {"Talvik Tremolo", type85, 7},           // 85
    {"Talvik Wah", type86, 4},               // 86
    {"Talvik Wah 2", type87, 4},             // 87
};

// Checks only the number of rows, not that each count matches its array.
static_assert (sizeof (typeTable) / sizeof (typeTable[0]) == lastFxType + 1,
               "one entry per type 0 to 87");

// Types that isKnownFxType rejects give null, which each lookup below turns into its fallback.
const FxTypeEntry* entryOf (int type) noexcept
{
    return isKnownFxType (type) ? &typeTable[type] : nullptr;
}
} // namespace

// out is left unchanged for an unknown type, so callers start from an empty string.
// juce::translate returns the text itself when no translation is loaded.
void getFxTypeName (juce::String& out, int type)
{
    if (const auto* entry = entryOf (type))
        out = juce::translate (juce::String::fromUTF8 (entry->name));
}

// Untranslated and allocation-free: returns the stored literal, or "" for an unknown type.
const char* fxTypeNameText (int type) noexcept
{
    const auto* entry = entryOf (type);
    return entry != nullptr ? entry->name : "";
}

// Returns 0 for an unknown type; a placeholder type gives 1.
int fxParameterCount (int type) noexcept
{
    const auto* entry = entryOf (type);
    return entry != nullptr ? entry->count : 0;
}

// "NA" is also the placeholder's only parameter name, so the text alone doesn't distinguish an
// invalid index from a placeholder.
const char* fxParameterName (int type, int index) noexcept
{
    const auto* entry = entryOf (type);
    if (entry == nullptr || index < 0 || index >= entry->count)
        return "NA";
    return entry->parameters[index].name;
}

// Returns 0.0f for an unknown type or an out-of-range index.
float fxDefaultParameterValue (int type, int index) noexcept
{
    const auto* entry = entryOf (type);
    if (entry == nullptr || index < 0 || index >= entry->count)
        return 0.0f;
    return entry->parameters[index].defaultValue;
}

int fxExposedParameterCount (int type) noexcept
{
    // Drops the trailing "Dry/Wet" and "On": type 86 gives 4 - 2 = 2, while built-in types and
    // placeholders give 0.
    return isLibraryFxType (type) ? fxParameterCount (type) - 2 : 0;
}
