/*
 * Holds one object of each of sixteen FncFiniteAsym shaper types. use() returns a function-local
 * static bag whose private constructor calls every type's static build_table. So once a
 * ShaperSwitch has taken the bag pointer, the tables are ready for the static process_block calls
 * it makes through these aliases.
 */
#pragma once

#include "mfx/dsp/shape/FncFiniteAsym.h"
#include "mfx/dsp/shape/ShapingFunctions.h"

#include <ratio>

namespace mfx::pi::cdsp
{

/** The sixteen table waveshapers of the distortion effects, one object each. The single bag is
    built on first use (thread-safe) and every table with it; read-only afterwards, any
    thread. */
class ShaperBag
{
public:
    // clang-format off
    using ShaperTanh      = dsp::shape::FncFiniteAsym<-8, 8, dsp::shape::WsTanh, 4>;
    using ShaperAtan      = dsp::shape::FncFiniteAsym<-20, 20, dsp::shape::WsAtan, 2>;
    using ShaperAsinh     = dsp::shape::FncFiniteAsym<-256, 256, dsp::shape::WsAsinh, 1>;
    using ShaperAsinhS    = dsp::shape::FncFiniteAsym<-20, 20, dsp::shape::FncScale<dsp::shape::WsAsinh, std::ratio<1, 4>>, 2>;
    using ShaperProgClip1 = dsp::shape::FncFiniteAsym<-20, 20, dsp::shape::WsProgClipper<std::ratio<2, 4>, std::ratio<4, 1>, std::ratio<2, 1>>, 2>;
    using ShaperProgClip2 = dsp::shape::FncFiniteAsym<-20, 20, dsp::shape::WsProgClipper<std::ratio<3, 4>, std::ratio<10, 1>, std::ratio<0, 1>>, 2>;
    using ShaperPuncherB0 = dsp::shape::FncFiniteAsym<-20, 20, dsp::shape::WsPuncherB<0>, 2>;
    using ShaperPuncherB1 = dsp::shape::FncFiniteAsym<-20, 20, dsp::shape::WsPuncherB<1>, 2>;
    using ShaperPuncherA  = dsp::shape::FncFiniteAsym<-8, 8, dsp::shape::WsPuncherA, 4>;
    using ShaperOvershoot = dsp::shape::FncFiniteAsym<-8, 8, dsp::shape::WsOvershootAsym, 4>;
    using ShaperLopsided  = dsp::shape::FncFiniteAsym<-8, 8, dsp::shape::WsLopsided, 4>;
    using ShaperSmartE1   = dsp::shape::FncFiniteAsym<-16, 16, dsp::shape::WsSmartE<std::ratio<-86, 100>, std::ratio<1, 1>>, 4>;
    using ShaperSmartE2   = dsp::shape::FncFiniteAsym<-8, 8, dsp::shape::WsSmartE<std::ratio<-86, 100>, std::ratio<2, 1>>, 4>;
    using ShaperTanhLin   = dsp::shape::FncFiniteAsym<-8, 8, dsp::shape::FncLin0<dsp::shape::WsTanh, std::ratio<1, 2>>, 4>;
    using ShaperBreakLin  = dsp::shape::FncFiniteAsym<-8, 8, dsp::shape::FncLin0<dsp::shape::WsBreakBase, std::ratio<3, 4>>, 4>;
    using ShaperAsym2     = dsp::shape::FncFiniteAsym<-256, 8, dsp::shape::WsAsym2, 2>;
    // clang-format on

    /** The bag, constructed (with all its tables) on the first call. */
    static const ShaperBag& use() noexcept;

    // Defaulted; the single bag lives until static destruction at program exit.
    virtual ~ShaperBag() = default;

    // One object per alias, in the same order in which the constructor builds their tables.
    ShaperTanh tanh;
    ShaperAtan atan;
    ShaperAsinh asinh;
    ShaperAsinhS asinh_s;
    ShaperProgClip1 prog_clip_1;
    ShaperProgClip2 prog_clip_2;
    ShaperPuncherB0 puncher_b0;
    ShaperPuncherB1 puncher_b1;
    ShaperPuncherA puncher_a;
    ShaperOvershoot overshoot;
    ShaperLopsided lopsided;
    ShaperSmartE1 smart_e1;
    ShaperSmartE2 smart_e2;
    ShaperTanhLin tanh_lin;
    ShaperBreakLin break_lin;
    ShaperAsym2 asym2;

private:
    // Private, so the only bag is the one that use() constructs.
    ShaperBag() noexcept;
};

} // namespace mfx::pi::cdsp
