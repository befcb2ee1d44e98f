/*
 * Runs the direct-form-I section on blocks using rotating two-entry histories, where mem_pos marks
 * the slot holding the newest sample. If mem_pos is 1, one sample is processed alone first, so the
 * pair loop always starts from mem_pos 0. Because two steps rotate back to the same slot, that
 * loop can keep the four history values in locals. An odd sample left over is written into slot 1
 * and leaves mem_pos at 1.
 */
#include "mfx/dsp/iir/Biquad.h"

namespace mfx::dsp::iir
{

void Biquad::clear_buffers() noexcept
{
    mem_x[0] = 0.0f;
    mem_x[1] = 0.0f;
    mem_y[0] = 0.0f;
    mem_y[1] = 0.0f;
    // mem_pos is reset with the histories, so the next block starts in the layout the pair loop
    // expects.
    mem_pos = 0;
}

void Biquad::process_block (float* dst, const float* src, int nbr_spl) noexcept
{
    const float b0 = b[0];
    const float b1 = b[1];
    const float b2 = b[2];
    const float a1 = a[1];
    const float a2 = a[2];

    int pos = 0;

    // Bring the rotation back to 0 so that the pair loop can keep the histories in registers.
    if (mem_pos == 1)
    {
        const float x = src[0];
        const float y = b0 * x + b1 * mem_x[1] + b2 * mem_x[0] - (a1 * mem_y[1] + a2 * mem_y[0]);
        // The new x overwrites the older entry, x[n-2], which becomes x[n-1] once mem_pos is 0.
        mem_x[0] = x;
        mem_y[0] = y;
        mem_pos = 0;
        dst[0] = y;
        pos = 1;
    }

    // Example: mem_pos 1 and nbr_spl 4 give one lone sample, the pair 1-2, then a last lone sample
    // 3, ending with mem_pos 1.
    const int pair_end = pos + ((nbr_spl - pos) & ~1);
    if (pos < pair_end)
    {
        float x1 = mem_x[0];
        float x2 = mem_x[1];
        float y1 = mem_y[0];
        float y2 = mem_y[1];
        for (; pos < pair_end; pos += 2)
        {
            // Both inputs are read before any output is written: in-place works.
            const float xa = src[pos];
            const float xb = src[pos + 1];
            const float ya = b0 * xa + b1 * x1 + b2 * x2 - (a1 * y1 + a2 * y2);
            // yb uses ya directly, because the second output needs the first.
            const float yb = b0 * xb + b1 * xa + b2 * x1 - (a1 * ya + a2 * y1);
            dst[pos] = ya;
            dst[pos + 1] = yb;
            x2 = xa;
            x1 = xb;
            y2 = ya;
            y1 = yb;
        }
        mem_x[0] = x1;
        mem_x[1] = x2;
        mem_y[0] = y1;
        mem_y[1] = y2;
    }

    if (pos < nbr_spl)
    {
        const float x = src[pos];
        const float y = b0 * x + b1 * mem_x[0] + b2 * mem_x[1] - (a1 * mem_y[0] + a2 * mem_y[1]);
        mem_x[1] = x;
        mem_y[1] = y;
        mem_pos = 1;
        dst[pos] = y;
    }
}

} // namespace mfx::dsp::iir
