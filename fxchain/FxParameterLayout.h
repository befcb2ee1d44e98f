#pragma once

#include <cstdint>

/** What the FX module writes into a parameter generator besides its name, ids and default: the
    generator mode and display settings of the parameter's kind and the knob's place inside the
    module's box in the editor (coordinates normalised to the box). Fixed tables; any thread. */
struct FxParameterSetup
{
    bool hasSettings; // false: mode and display keep the generator's start values
    int32_t mode;     // SG_MODE
    int32_t showsAs;  // SG_GUI_SHOWS_AS
    int32_t unit;     // SG_UNIT, the display type of the rack's value formatter
    bool mixKnob;     // the module's dry/wet knob
    bool onSwitch;    // the module's on/off switch
    float x, y, w, h; // SG_GUI_X, SG_GUI_Y, SG_GUI_W, SG_GUI_H
};

/** Settings and knob place of parameter `index` of a type 0 to 87 (13 to 59: no settings). The
    caller keeps index inside the type's parameter count. */
FxParameterSetup fxParameterSetup (int type, int index) noexcept;
