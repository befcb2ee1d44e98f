/*
 * Provides the bulk setters of FirstOrderChain: one coefficient for all sections, and zeroed
 * states including state_extra.
 */
#include "mfx/dsp/iir/FirstOrderChain.h"

namespace mfx::dsp::iir
{

void FirstOrderChain::set_coefs (float c) noexcept
{
    for (auto& section : section_arr)
    {
        section.coef = c;
    }
}

void FirstOrderChain::clear_buffers() noexcept
{
    for (auto& section : section_arr)
    {
        section.state = 0.0f;
    }
    state_extra = 0.0f;
}

} // namespace mfx::dsp::iir
