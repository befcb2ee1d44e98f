#include "mfx/pi/cdsp/ShaperBag.h"

namespace mfx::pi::cdsp
{

const ShaperBag& ShaperBag::use() noexcept
{
    static const ShaperBag bag;
    return bag;
}

ShaperBag::ShaperBag() noexcept
{
    // Every table, in bag order, so that no effect pays for a build on the audio thread.
    ShaperTanh::build_table();
    ShaperAtan::build_table();
    ShaperAsinh::build_table();
    ShaperAsinhS::build_table();
    ShaperProgClip1::build_table();
    ShaperProgClip2::build_table();
    ShaperPuncherB0::build_table();
    ShaperPuncherB1::build_table();
    ShaperPuncherA::build_table();
    ShaperOvershoot::build_table();
    ShaperLopsided::build_table();
    ShaperSmartE1::build_table();
    ShaperSmartE2::build_table();
    ShaperTanhLin::build_table();
    ShaperBreakLin::build_table();
    ShaperAsym2::build_table();
}

} // namespace mfx::pi::cdsp
