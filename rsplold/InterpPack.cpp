/*
 * Builds the two shared interpolators, each from a kernel made with its tap count and centre
 * value.
 */
#include "rsplold/InterpPack.h"

#include "rsplold/InterpKernel.h"

namespace rsplold
{

InterpPack::InterpPack()
{
    interp_24_.set_impulse (make_interp_kernel (InterpFlt<2>::nbr_taps, peak_24));
    interp_12_.set_impulse (make_interp_kernel (InterpFlt<1>::nbr_taps, peak_12));
}

} // namespace rsplold
