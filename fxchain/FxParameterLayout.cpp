/*
 * Gives, for an effect type and a parameter index, that parameter's display settings and its
 * rectangle in the effect panel, expressed as fractions of the panel. Each type has one table
 * entry holding a column count, a two-row flag, a column offset and an array of parameter kinds.
 * fxParameterSetup copies the chosen kind into FxParameterSetup and then places the parameter. The
 * mix goes in the last column and the on switch in column 0. Other knobs go where columnOf puts
 * them, or in stacked pairs on two-row types. All data is constexpr, so a call only reads tables.
 */
#include "fxchain/FxParameterLayout.h"

#include "fxchain/FxTypeCatalogue.h"

namespace
{
// One parameter's display settings. mode, showsAs and unit are small codes copied straight into
// FxParameterSetup. The two flags mark the dry/wet knob and the on switch, which fxParameterSetup
// places apart from the other parameters.
struct FxParameterKind
{
    int8_t mode;
    int8_t showsAs;
    int8_t unit;
    bool mixKnob;
    bool onSwitch;
};

// Builds an ordinary parameter with mode 0 and neither flag, so ordinary knobs differ only in
// showsAs and unit.
constexpr FxParameterKind knob (int showsAs, int unit)
{
    return {0, static_cast<int8_t> (showsAs), static_cast<int8_t> (unit), false, false};
}

// mix and onSwitch are the only kinds with a flag. A knob() with the same look, such as knob (3,
// 11) in kinds6 and kinds9, stays unflagged and is placed like any other knob.
constexpr FxParameterKind mix{0, 0, 12, true, false};
constexpr FxParameterKind onSwitch{0, 3, 11, false, true};
// Used only by kinds12, at indices 24 to 31.
constexpr FxParameterKind metaKnob{6, 11, 11, false, false}; // the product module's meta values

// Panel geometry for one type. columnCount divides the usable width, twoRowLayout stacks knob
// pairs, and kinds gives each index's settings.
struct FxTypeLayoutEntry
{
    int columnCount;
    bool twoRowLayout;
    int columnOffset; // a knob's column is its index plus this, unless an exception says otherwise
    const FxParameterKind* kinds; // null: no settings (the placeholders)
};

// Each kindsN array is indexed by parameter index for type N and must match the indices the DSP
// row reads. For example, kinds0 puts mix at 2 and onSwitch at 5, the indices the delay row reads
// as dry/wet and switch.
constexpr FxParameterKind kinds0[] = {
    knob (0, 0), knob (0, 7), mix, knob (0, 14), knob (1, 10), onSwitch,
};
constexpr FxParameterKind kinds1[] = {
    knob (0, 19), knob (0, 7), knob (0, 7), knob (1, 10), mix, onSwitch,
};
constexpr FxParameterKind kinds2[] = {
    knob (0, 7), knob (0, 14), knob (0, 7), mix, onSwitch,
};
constexpr FxParameterKind kinds3[] = {
    knob (0, 20), knob (0, 7), knob (3, 11), knob (1, 10), mix, onSwitch,
};
constexpr FxParameterKind kinds4[] = {
    knob (0, 21), knob (0, 7), knob (1, 10), mix, onSwitch,
};
constexpr FxParameterKind kinds5[] = {
    knob (0, 7),
    knob (0, 7),
    mix,
    onSwitch,
};
constexpr FxParameterKind kinds6[] = {
    knob (0, 14), knob (1, 10), knob (3, 11), mix, onSwitch, knob (3, 11),
};
// Here mix and onSwitch sit at 6 and 7, followed by three more knobs. columnOf moves those three
// (8, 9 and 10) into free columns.
constexpr FxParameterKind kinds7[] = {
    knob (0, 3), knob (1, 49), knob (0, 15), knob (0, 7), knob (1, 10), knob (0, 53),
    mix,         onSwitch,     knob (0, 50), knob (0, 7), knob (0, 14),
};
constexpr FxParameterKind kinds8[] = {
    knob (0, 7), knob (0, 7), knob (0, 17), knob (0, 14), mix, onSwitch,
};
// Type 9 has 12 columns with offset 1, so knobs 0 to 9 take columns 1 to 10 and the mix takes
// column 12.
constexpr FxParameterKind kinds9[] = {
    knob (2, 11), knob (0, 61), knob (0, 62), knob (3, 11), knob (2, 11), knob (2, 11),
    knob (0, 7),  knob (0, 7),  knob (3, 11), knob (3, 11), mix,          onSwitch,
};
constexpr FxParameterKind kinds10[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds11[] = {
    knob (0, 3),  knob (1, 49), knob (0, 15), knob (0, 7), knob (1, 10), knob (0, 57),
    knob (0, 50), knob (0, 7),  knob (0, 14), mix,         onSwitch,
};
// Its 34 entries fill a two-row panel of 43 columns: 32 stacked parameters in 16 pairs, plus the
// mix and the switch.
constexpr FxParameterKind kinds12[] = {
    knob (0, 14), knob (3, 11), knob (0, 14), knob (3, 11), knob (0, 14), knob (3, 11),
    knob (0, 14), knob (3, 11), knob (0, 14), knob (3, 11), knob (0, 14), knob (3, 11),
    knob (0, 14), knob (3, 11), knob (0, 14), knob (3, 11), knob (3, 11), knob (2, 11),
    knob (2, 11), knob (2, 11), knob (0, 7),  knob (0, 7),  knob (0, 7),  knob (0, 7),
    metaKnob,     metaKnob,     metaKnob,     metaKnob,     metaKnob,     metaKnob,
    metaKnob,     metaKnob,     mix,          onSwitch,
};
constexpr FxParameterKind kinds60[] = {
    knob (0, 7),  knob (0, 7),  knob (0, 7),  knob (1, 13), knob (0, 22), knob (0, 7),
    knob (0, 23), knob (0, 24), knob (0, 23), knob (0, 24), knob (0, 23), knob (0, 24),
    knob (0, 23), knob (0, 24), mix,          onSwitch,
};
constexpr FxParameterKind kinds61[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds62[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (1, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds63[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), mix, onSwitch,
};
constexpr FxParameterKind kinds64[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds65[] = {
    knob (0, 7), knob (0, 19), knob (0, 7), mix, onSwitch,
};
constexpr FxParameterKind kinds66[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds67[] = {
    knob (0, 7),
    mix,
    onSwitch,
};
constexpr FxParameterKind kinds68[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), mix, onSwitch,
};
constexpr FxParameterKind kinds69[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), mix, onSwitch,
};
constexpr FxParameterKind kinds70[] = {
    knob (0, 7), knob (1, 7), knob (0, 7), mix, onSwitch,
};
constexpr FxParameterKind kinds71[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (1, 7), knob (0, 7), knob (1, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds72[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds73[] = {
    knob (1, 7),
    mix,
    onSwitch,
};
constexpr FxParameterKind kinds74[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds75[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds76[] = {
    knob (0, 25), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7),  knob (3, 7), knob (1, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds77[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds78[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds79[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (1, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds80[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (1, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds81[] = {
    knob (1, 7),
    knob (0, 7),
    mix,
    onSwitch,
};
constexpr FxParameterKind kinds82[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds83[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7),
    knob (0, 7), knob (0, 7), mix,         onSwitch,
};
constexpr FxParameterKind kinds84[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), mix, onSwitch,
};
constexpr FxParameterKind kinds85[] = {
    knob (0, 7), knob (0, 7), knob (0, 7), knob (0, 7), knob (1, 7), mix, onSwitch,
};
constexpr FxParameterKind kinds86[] = {
    knob (0, 7),
    knob (0, 7),
    mix,
    onSwitch,
};
constexpr FxParameterKind kinds87[] = {
    knob (0, 7),
    knob (0, 7),
    mix,
    onSwitch,
};

// Indexed directly by type, so the rows must stay in type order.
constexpr FxTypeLayoutEntry layoutTable[] = {
    {10, false, 2, kinds0},  // 0
    {10, false, 2, kinds1},  // 1
    {10, false, 2, kinds2},  // 2
    {10, false, 2, kinds3},  // 3
    {10, false, 2, kinds4},  // 4
    {10, false, 2, kinds5},  // 5
    {10, false, 2, kinds6},  // 6
    {10, false, 2, kinds7},  // 7
    {10, false, 2, kinds8},  // 8
    {12, false, 1, kinds9},  // 9
    {10, false, 1, kinds10}, // 10
    {10, false, 2, kinds11}, // 11
    {43, true, 1, kinds12},  // 12
    {10, false, 2, nullptr}, // 13
    {10, false, 2, nullptr}, // 14
    {10, false, 2, nullptr}, // 15
    {10, false, 2, nullptr}, // 16
    {10, false, 2, nullptr}, // 17
    {10, false, 2, nullptr}, // 18
    {10, false, 2, nullptr}, // 19
    {10, false, 2, nullptr}, // 20
    {10, false, 2, nullptr}, // 21
    {10, false, 2, nullptr}, // 22
    {10, false, 2, nullptr}, // 23
    {10, false, 2, nullptr}, // 24
    {10, false, 2, nullptr}, // 25
    {10, false, 2, nullptr}, // 26
    {10, false, 2, nullptr}, // 27
    {10, false, 2, nullptr}, // 28
    {10, false, 2, nullptr}, // 29
    {10, false, 2, nullptr}, // 30
    {10, false, 2, nullptr}, // 31
    {10, false, 2, nullptr}, // 32
    {10, false, 2, nullptr}, // 33
    {10, false, 2, nullptr}, // 34
    {10, false, 2, nullptr}, // 35
    {10, false, 2, nullptr}, // 36
    {10, false, 2, nullptr}, // 37
    {10, false, 2, nullptr}, // 38
    {10, false, 2, nullptr}, // 39
    {10, false, 2, nullptr}, // 40
    {10, false, 2, nullptr}, // 41
    {10, false, 2, nullptr}, // 42
    {10, false, 2, nullptr}, // 43
    {10, false, 2, nullptr}, // 44
    {10, false, 2, nullptr}, // 45
    {10, false, 2, nullptr}, // 46
    {10, false, 2, nullptr}, // 47
    {10, false, 2, nullptr}, // 48
    {10, false, 2, nullptr}, // 49
    {10, false, 2, nullptr}, // 50
    {10, false, 2, nullptr}, // 51
    {10, false, 2, nullptr}, // 52
    {10, false, 2, nullptr}, // 53
    {10, false, 2, nullptr}, // 54
    {10, false, 2, nullptr}, // 55
    {10, false, 2, nullptr}, // 56
    {10, false, 2, nullptr}, // 57
    {10, false, 2, nullptr}, // 58
    {10, false, 2, nullptr}, // 59
    {18, false, 1, kinds60}, // 60
    {10, false, 1, kinds61}, // 61
    {13, false, 1, kinds62}, // 62
    {10, false, 2, kinds63}, // 63
    {16, true, 1, kinds64},  // 64
    {10, false, 2, kinds65}, // 65
    {26, true, 1, kinds66},  // 66
    {10, false, 2, kinds67}, // 67
    {10, false, 2, kinds68}, // 68
    {10, false, 2, kinds69}, // 69
    {10, false, 2, kinds70}, // 70
    {15, false, 1, kinds71}, // 71
    {11, false, 1, kinds72}, // 72
    {10, false, 2, kinds73}, // 73
    {28, true, 1, kinds74},  // 74
    {36, true, 1, kinds75},  // 75
    {14, false, 1, kinds76}, // 76
    {13, false, 1, kinds77}, // 77
    {36, true, 1, kinds78},  // 78
    {23, true, 1, kinds79},  // 79
    {26, true, 1, kinds80},  // 80
    {10, false, 2, kinds81}, // 81
    {27, true, 1, kinds82},  // 82
    {11, false, 1, kinds83}, // 83
    {10, false, 2, kinds84}, // 84
    {10, false, 2, kinds85}, // 85
    {10, false, 2, kinds86}, // 86
    {10, false, 2, kinds87}, // 87
};

// Keeps layoutTable[type] in range for every type up to lastFxType, so adding a type without a
// row, or a row without a type, fails to compile.
static_assert (sizeof (layoutTable) / sizeof (layoutTable[0]) == lastFxType + 1,
               "one entry per type 0 to 87");

// Without these exceptions, type 7's index 8 and type 11's index 8 would both land on column 10,
// the mix column when columnCount is 10, and type 7's index 10 would land beyond it. Type 7's
// ordinary knobs 0 to 5 fill columns 2 to 7, which leaves 1, 8 and 9 free.
int columnOf (int type, int index, const FxTypeLayoutEntry& layout) noexcept
{
    // The Ring/Amp Mod and the Flux keep their later additions next to their older knobs.
    if (type == 7)
    {
        if (index == 8)
            return 1;
        if (index == 9)
            return 8;
        if (index == 10)
            return 9;
    }
    if (type == 11 && index == 8)
        return 1;
    return index + layout.columnOffset;
}
} // namespace

// An unknown type or a negative index returns setup exactly as setup{} made it, with no kind
// copied and no rectangle computed.
FxParameterSetup fxParameterSetup (int type, int index) noexcept
{
    FxParameterSetup setup{};
    if (! isKnownFxType (type) || index < 0)
        return setup;

    const auto& layout = layoutTable[type];
    // Placeholder types 13 to 59 have null kinds. Their setup keeps its defaults, both flags stay
    // false, and the parameter is still placed as an ordinary knob.
    if (layout.kinds != nullptr)
    {
        // The caller must keep index below the type's entry count, for example 6 for type 0.
        const auto& kind = layout.kinds[index];
        setup.hasSettings = true;
        setup.mode = kind.mode;
        setup.showsAs = kind.showsAs;
        setup.unit = kind.unit;
        setup.mixKnob = kind.mixKnob;
        setup.onSwitch = kind.onSwitch;
    }

    // The columns share 0.78 of the width. For example, 10 columns give 0.078 each.
    const float columnWidth = 0.78f / static_cast<float> (layout.columnCount);
    // The mix and the switch never use the stacked placement, even on two-row types.
    const bool flagged = setup.mixKnob || setup.onSwitch;
    float centreX, centreY, w, h;

    if (layout.twoRowLayout && ! flagged)
    {
        // Parameters 2k and 2k + 1 share a column, one above the other.
        h = 0.5f;
        // The width is derived from the height, not from columnWidth.
        w = h / 10.9f;
        // Pair k takes column 2(k + 1). For example, type 64 has 16 columns, so columnWidth is
        // 0.04875, and index 3 gives centreX = 2 × 2 × 0.04875 + 0.1166 = 0.3116 with centreY
        // 0.75.
        centreX = static_cast<float> ((index >> 1) + 1) * 2.0f * columnWidth + 0.1166f;
        centreY = (index & 1) == 0 ? 0.25f : 0.75f;
    }
    else
    {
        w = columnWidth;
        h = 0.85f;
        centreY = 0.5f;
        // The mix takes column columnCount, one past the knob columns, and the switch takes column
        // 0. On type 0 the mix centre is 10 × 0.078 + 0.1166 = 0.8966 and the switch centre is
        // 0.1166.
        const int column = setup.mixKnob    ? layout.columnCount
                           : setup.onSwitch ? 0
                                            : columnOf (type, index, layout);
        centreX = static_cast<float> (column) * columnWidth + 0.1166f;
        // On two-row types the mix and the switch keep the single-row centre but take the stacked
        // size, so they match the other parameters.
        if (layout.twoRowLayout)
        {
            h = 0.5f;
            w = h / 10.9f;
        }
    }

    // Converts the centre to the top-left corner. For type 0's switch, x = 0.1166 − 0.039 = 0.0776
    // and y = 0.5 − 0.425 = 0.075.
    setup.x = centreX - w / 2.0f;
    setup.y = centreY - h / 2.0f;
    setup.w = w;
    setup.h = h;
    return setup;
}
