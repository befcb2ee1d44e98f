#pragma once

#include "fstb/def.h"

#include <algorithm>
#include <cmath>
#include <ratio>

namespace mfx::dsp::shape
{

// The shaping functions behind the table waveshapers. Each is a stateless functor evaluated in
// double precision, only while a table is built. sign(0) counts as positive.

namespace detail
{
inline double sign_of (double x) noexcept
{
    return (x < 0) ? -1.0 : 1.0;
}
template <class R> constexpr double ratio_val() noexcept
{
    return double (R::num) / double (R::den);
}
} // namespace detail

/** tanh x */
struct WsTanh
{
    double operator() (double x) const noexcept { return std::tanh (x); }
};

/** (2 / pi) atan (pi x / 2): slope 1 at 0, saturates at +/-1. */
struct WsAtan
{
    double operator() (double x) const noexcept
    {
        return (2.0 / fstb::PI) * std::atan (fstb::PI * 0.5 * x);
    }
};

/** asinh x */
struct WsAsinh
{
    double operator() (double x) const noexcept { return std::asinh (x); }
};

/** A soft clipper made of an atan part of weight 1 - A, a slow tanh (x / B) part of weight A,
    and an odd hump -C (2x)^3 / (1 + |2x|)^5 that sharpens the knee. The atan slope is chosen so
    that atan part and hump-free tanh part together keep a slope near 1 at 0. */
template <class A, class B, class C> struct WsProgClipper
{
    double operator() (double x) const noexcept
    {
        constexpr double a = detail::ratio_val<A>();
        constexpr double b = detail::ratio_val<B>();
        constexpr double c = detail::ratio_val<C>();
        constexpr double k = (1.0 - (1.0 - a) / b) / (1.0 - a);
        const double u = 2.0 * x;
        const double den = 1.0 + std::abs (u);
        return (1.0 - a) * (2.0 / fstb::PI) * std::atan (k * (fstb::PI * 0.5) * x) +
               a * std::tanh (x / b) - c * u * u * u / (den * den * den * den * den);
    }
};

/** sign(x) sin (u + k u^2) with u = ln (1 + min (|x|, 20)): a curve that folds back
    (3 + 2 N) / 4 half-waves, ending at +/-1 for |x| = 20. */
template <int N> struct WsPuncherB
{
    double operator() (double x) const noexcept
    {
        const double ln21 = std::log (21.0);
        const double k = ((3 + 2 * N) * fstb::PI * 0.5 - ln21) / (ln21 * ln21);
        const double u = std::log (1.0 + std::min (std::abs (x), 20.0));
        return detail::sign_of (x) * std::sin (u + k * u * u);
    }
};

/** sin x, with x clamped to [-5 pi / 2, 5 pi / 2]. */
struct WsPuncherA
{
    double operator() (double x) const noexcept
    {
        const double lim = 2.5 * fstb::PI;
        return std::sin (std::clamp (x, -lim, lim));
    }
};

/** (e^(x-1) - e^-x - e^-1 + 1) / (e^(x-1) + e^-x): overshoots above 1 before settling. */
struct WsOvershootAsym
{
    double operator() (double x) const noexcept
    {
        const double p = std::exp (x - 1.0);
        const double m = std::exp (-x);
        return (p - m - std::exp (-1.0) + 1.0) / (p + m);
    }
};

/** sign(x) (1 - e^-|x| cos x). */
struct WsLopsided
{
    double operator() (double x) const noexcept
    {
        const double a = std::abs (x);
        return detail::sign_of (x) * (1.0 - std::exp (-a) * std::cos (x));
    }
};

/** (|x| + A) B x / (B x^2 + (A - 1) |x| + 1). */
template <class A, class B> struct WsSmartE
{
    double operator() (double x) const noexcept
    {
        constexpr double a = detail::ratio_val<A>();
        constexpr double b = detail::ratio_val<B>();
        const double ax = std::abs (x);
        return (ax + a) * b * x / (b * x * x + (a - 1.0) * ax + 1.0);
    }
};

/** (u / (1 + |u|) + tanh u) / 2. */
struct WsBreakBase
{
    double operator() (double u) const noexcept
    {
        return (u / (1.0 + std::abs (u)) + std::tanh (u)) * 0.5;
    }
};

/** (e^v - w) e^v / (e^2v + 1) with v = 2x / 3 and w = e^(-(e^(-0.75 sqrt |v|) + 1) v). */
struct WsAsym2
{
    double operator() (double x) const noexcept
    {
        const double v = x * (2.0 / 3.0);
        const double ev = std::exp (v);
        const double w = std::exp (-(std::exp (-0.75 * std::sqrt (std::abs (v))) + 1.0) * v);
        return (ev - w) * ev / (ev * ev + 1.0);
    }
};

/** Identity on [-R, R]; beyond, c + (1 - R) S ((x - c) / (1 - R)) with c = x clamped to
    [-R, R]: continuous, slope 1 at +/-R, saturating at 1 where S saturates at 1. */
template <class S, class R> struct FncLin0
{
    double operator() (double x) const noexcept
    {
        constexpr double r = detail::ratio_val<R>();
        const double c = std::clamp (x, -r, r);
        return c + (1.0 - r) * S() ((x - c) / (1.0 - r));
    }
};

/** R S (x / R). */
template <class S, class R> struct FncScale
{
    double operator() (double x) const noexcept
    {
        constexpr double r = detail::ratio_val<R>();
        return r * S() (x / r);
    }
};

} // namespace mfx::dsp::shape
