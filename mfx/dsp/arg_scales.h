#pragma once

namespace mfx::dsp
{

// Constants computed once when the library loads, before any effect runs; read-only afterwards,
// any thread.

/** ln 500000 (only serves to compute rat_arg_scale). */
extern const float ln_500000;

/** exp (ln 500000 / ln 600) - e: the argument scale of the mood effect's rational
    approximation (about 5.0601382). */
extern const float rat_arg_scale;

/** ln of the float nearest 1/18: the argument scale of the mood effect's polynomial
    approximation (about -2.8903718). */
extern const float poly_arg_scale;

} // namespace mfx::dsp
