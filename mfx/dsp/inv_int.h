#pragma once

namespace mfx::dsp
{

/** 1 / n as float, for block lengths n >= 0. n = 0 gives 0 rather than infinity. Table lookup
    up to 255, computed above. Any thread. */
float inv_int_float (int n) noexcept;

/** 1 / n as double, as inv_int_float. */
double inv_int_double (int n) noexcept;

} // namespace mfx::dsp
