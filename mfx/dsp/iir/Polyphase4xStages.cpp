/*
 * Loads the designed coefficient sets into the pair arrays and clears the memories. Only <3, 8> is
 * instantiated here.
 */
#include "mfx/dsp/iir/Polyphase4xStages.h"

namespace mfx::dsp::iir
{

template <int NC4, int NC2>
void Polyphase4xStages<NC4, NC2>::set_coefs (const double coef_2x4x[NC4],
                                             const double coef_1x2x[NC2]) noexcept
{
    for (int i = 0; i < NC4; ++i)
    {
        // Offset by 2 because entries 0 and 1 hold the input memories of the two paths.
        stage_2x4x[i + 2].coef = float (coef_2x4x[i]);
    }
    for (int s = 0; s < NC2 / 2; ++s)
    {
        float* c = stage_1x2x[s + 1].coef;
        // Section s takes the odd coefficient into lane 0 and the even one into lane 1. Example: s
        // = 1 loads coef[3] and coef[2].
        c[0] = float (coef_1x2x[s * 2 + 1]);
        c[1] = float (coef_1x2x[s * 2]);
        c[2] = 0.0f;
        c[3] = 0.0f;
    }
}

template <int NC4, int NC2> void Polyphase4xStages<NC4, NC2>::clear_buffers() noexcept
{
    for (auto& p : stage_2x4x)
        p.mem = 0.0f;
    for (auto& v : stage_1x2x)
    {
        for (auto& m : v.mem)
            m = 0.0f;
    }
}

// This is the only instantiation, so other sizes do not link.
template class Polyphase4xStages<3, 8>;

} // namespace mfx::dsp::iir
