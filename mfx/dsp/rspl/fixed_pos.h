#pragma once

#include <cmath>
#include <cstdint>

namespace mfx::dsp::rspl
{

/** A position or step in 32.32 fixed point: the upper 32 bits are the signed integer part, the
    lower 32 bits the fraction times 2^32. Sums wrap around like 64-bit integers; the helpers
    below do the arithmetic on unsigned values so that the wrap is well defined. */
using FixPos = std::int64_t;

constexpr FixPos fix_from_int (std::int32_t i) noexcept
{
    return FixPos (std::uint64_t (std::int64_t (i)) << 32);
}

/** floor (v) as the integer part, (v - floor (v)) x 2^32 truncated as the fraction. v must lie
    within the int32 range. */
inline FixPos fix_from_double (double v) noexcept
{
    const double fl = std::floor (v);
    const auto frac = std::uint32_t ((v - fl) * 4294967296.0);
    return FixPos ((std::uint64_t (std::int64_t (fl)) << 32) | frac);
}

inline double fix_to_double (FixPos x) noexcept
{
    return double (x) * (1.0 / 4294967296.0);
}

/** Integer part (floor). */
constexpr std::int32_t fix_int (FixPos x) noexcept
{
    return std::int32_t (x >> 32);
}

/** Fraction in [0, 1], single precision (a fraction within 2^-25 of 1 rounds to 1). */
inline float fix_frac (FixPos x) noexcept
{
    return float (std::uint32_t (x)) * (1.0f / 4294967296.0f);
}

constexpr FixPos fix_add (FixPos a, FixPos b) noexcept
{
    return FixPos (std::uint64_t (a) + std::uint64_t (b));
}

constexpr FixPos fix_mul (FixPos a, std::int32_t n) noexcept
{
    return FixPos (std::uint64_t (a) * std::uint64_t (std::int64_t (n)));
}

/** Keeps the fraction and masks the integer part with mask (a power of two minus 1). */
constexpr FixPos fix_mask_int (FixPos x, std::int32_t mask) noexcept
{
    return FixPos (std::uint64_t (x) &
                   ((std::uint64_t (std::uint32_t (mask)) << 32) | 0xFFFFFFFFull));
}

} // namespace mfx::dsp::rspl
