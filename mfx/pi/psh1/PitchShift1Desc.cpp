/*
 * Fills the pitch shifter's descriptor with its two global parameters, each with a range,
 * newline-separated names from longest to shortest, a unit and a printf format.
 */
#include "mfx/pi/psh1/PitchShift1Desc.h"

#include "mfx/pi/param/MapLog.h"
#include "mfx/pi/param/TplLin.h"
#include "mfx/pi/param/TplMapped.h"

#include <memory>

namespace mfx::pi::psh1
{

namespace
{

constexpr int display_thousandths = 2;

} // namespace

PitchShift1Desc::PitchShift1Desc() : PluginDescBase (Param_NBR_ELT)
{
    info_.unique_id = "psh1";
    info_.name = "Pitch shifter\nPitch sh";
    info_.tag_list = {"pitch-shift"};
    info_.chn_pref = 0;

    // One octave down to one up, shown in semitones (under the unit "%").
    auto pitch = std::make_shared<param::TplLin> (-1, 1, "Pitch\nPtch\nP", "%", 0, "%+6.2f");
    // With scale 12, the stored -1 to +1 octave reads as -12 to +12 semitones.
    pitch->use_disp_num().set_scale (12);
    desc_set_.add_glob (Param_PITCH, std::move (pitch));

    // The upper end, 0.32 s, equals PitchShift1::win_dur_max, the window length the table is
    // reserved for.
    desc_set_.add_glob (Param_WIN_DUR,
                        std::make_shared<param::TplMapped<param::MapLog>> (
                            0.01, 0.32, "Window duration\nWin duration\nWin dur\nW dur\nWD", "ms",
                            display_thousandths, 0, "%5.1f"));
}

} // namespace mfx::pi::psh1
