/*
 * Packs a cascade of biquads over several planar channels into four-lane ramped cells and runs
 * them. set_config picks one of three layouts from the counts, and locate maps each (stage,
 * channel) to a cell and lane under that layout. set_biquad, save_stages and reconfigure all go
 * through locate, so they depend on the mode, stride and counts currently in force. process_block
 * converts audio into the layout's frame format, runs each cell through run_cell (which splits a
 * block at ramp boundaries) and converts the result back. reconfigure saves every biquad under the
 * old layout, rebuilds, then restores the overlap.
 */
#include "mfx/dsp/iir/BiquadBankSimd.h"

#include "mfx/dsp/mix/GenericKernels.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace mfx::dsp::iir
{

namespace
{

// Rounds n / 4 up for n >= 0: 0 gives 0 and 5 gives 2.
int div_ceil4 (int n) noexcept
{
    return (n + 3) >> 2;
}

// Runs a cell kernel over nbr_spl frames, the ramping form while a ramp runs and the constant
// form for the rest. frame_len: floats per frame of the kernel's layout.
void run_cell (Biquad4SimdRamped& cell,
               void (Biquad4SimdRamped::*fnc_ramp) (float*, const float*, int) noexcept,
               void (Biquad4Simd::*fnc_const) (float*, const float*, int) noexcept, int frame_len,
               float* dst, const float* src, int nbr_spl) noexcept
{
    // pos counts frames, and each frame is frame_len floats, so pointer offsets are scaled by
    // frame_len.
    int pos = 0;
    // One block may cross several ramps, because after one ends advance_ramp may start the pending
    // one; rem_spl is therefore checked again on each pass.
    while (cell.rem_spl >= 1 && pos < nbr_spl)
    {
        // Never gives a ramp kernel more than the ramp's remaining samples. Example: rem_spl 40
        // and nbr_spl 100 run 40 samples ramped, then 60 with the constant kernel.
        const int len = std::min (int (cell.rem_spl), nbr_spl - pos);
        (cell.*fnc_ramp) (dst + pos * frame_len, src + pos * frame_len, len);
        cell.advance_ramp (len);
        pos += len;
    }
    // Whatever follows the last ramp, or the whole block when no ramp runs, goes through the
    // cheaper constant kernel.
    if (pos < nbr_spl)
    {
        (cell.*fnc_const) (dst + pos * frame_len, src + pos * frame_len, nbr_spl - pos);
    }
}

void reset_cell (Biquad4SimdRamped& cell, int ramp_len) noexcept
{
    // Sets the identity: b0 = 1 and every other coefficient 0, so each lane outputs its input.
    for (int l = 0; l < 4; ++l)
    {
        cell.b0[l] = 1.0f;
        cell.b1[l] = 0.0f;
        cell.b2[l] = 0.0f;
        cell.a1[l] = 0.0f;
        cell.a2[l] = 0.0f;
        cell.spare.b0[l] = 1.0f;
        cell.spare.b1[l] = 0.0f;
        cell.spare.b2[l] = 0.0f;
    }
    // Cleared before clear_buffers so that it does not jump to a stale target or next set.
    cell.rem_spl = 0;
    cell.next_pending = false;
    cell.ramp_len = ramp_len;
    cell.clear_buffers();
}

} // namespace

BiquadBankSimd::BiquadBankSimd()
{
    // Done here so that process_block can use mix::generic_kernels.
    mix::ensure_generic_setup();
}

void BiquadBankSimd::resize_storage (int nbr_stages_new, int nbr_chn_new)
{
    // Holds one record per (stage, channel), matching how save_stages indexes them.
    const size_t nbr_rec = size_t (nbr_stages_new) * size_t (nbr_chn_new);
    if (saved.size() < nbr_rec)
    {
        saved.resize (nbr_rec);
    }

    // Allocates enough cells for whichever of mode 0 and mode 1 needs more; mode 2 needs only one.
    // Example: 3 stages and 5 channels need 5 x 1 = 5 cells in mode 1 and 3 x 2 = 6 in mode 0, so
    // 6.
    const size_t nbr_cells_req = size_t (std::max (nbr_chn_new * div_ceil4 (nbr_stages_new),
                                                   nbr_stages_new * div_ceil4 (nbr_chn_new)));
    // Storage only grows; existing cells are left untouched, and only the new ones take the bank's
    // ramp_len.
    if (cells.size() < nbr_cells_req)
    {
        const size_t old_size = cells.size();
        cells.resize (nbr_cells_req);
        for (size_t i = old_size; i < nbr_cells_req; ++i)
        {
            cells[i].ramp_len = ramp_len;
        }
    }
}

void BiquadBankSimd::set_config (int nbr_stages_new, int nbr_chn_new)
{
    // Ensures enough cells exist for the nbr_cells indices reset below.
    resize_storage (nbr_stages_new, nbr_chn_new);

    nbr_stages = nbr_stages_new;
    nbr_chn = nbr_chn_new;

    // Stages go in lanes for 2 channels x 3 stages. Otherwise they do only when the channels do
    // not fill groups of four, there is more than one stage, and either there is a single channel
    // or the stages fill groups of four. Example: 1 channel and 6 stages give mode 1 with stride
    // 2; 4 channels and 6 stages give mode 0.
    const bool stages_in_lanes =
        (nbr_chn == 2 && nbr_stages == 3) ||
        (nbr_chn % 4 != 0 && nbr_stages != 1 && (nbr_chn == 1 || nbr_stages % 4 == 0));
    // Two channels by two stages fill the four lanes of one 2x2 cell exactly, and locate puts
    // stage s, channel c in lane 2s + c.
    if (nbr_chn == 2 && nbr_stages == 2)
    {
        mode = 2;
        stride = 1;
        nbr_cells = 1;
    }
    else if (stages_in_lanes)
    {
        mode = 1;
        // Here stride is the number of cells per channel, and channel c's cells start at c *
        // stride.
        stride = div_ceil4 (nbr_stages);
        nbr_cells = nbr_chn * stride;
    }
    else
    {
        mode = 0;
        // Here stride is the number of cells per group of four channels: stage s of group g is
        // cell g * stride + s.
        stride = nbr_stages;
        nbr_cells = nbr_stages * div_ceil4 (nbr_chn);
    }

    // Resets only the cells in use; cells past nbr_cells keep their state.
    for (int i = 0; i < nbr_cells; ++i)
    {
        reset_cell (cells[size_t (i)], ramp_len);
    }
}

void BiquadBankSimd::reconfigure (int nbr_stages_new, int nbr_chn_new)
{
    // When the counts are equal, all state is kept, running ramps included.
    if (nbr_stages_new == nbr_stages && nbr_chn_new == nbr_chn)
    {
        return;
    }

    // Must run before set_config, which resets the cells and changes the layout that locate reads.
    save_stages();
    // Kept for indexing saved, whose records were written with the old channel count.
    const int nbr_stages_old = nbr_stages;
    const int nbr_chn_old = nbr_chn;
    set_config (nbr_stages_new, nbr_chn_new);

    const int nbr_stages_kept = std::min (nbr_stages_old, nbr_stages_new);
    const int nbr_chn_kept = std::min (nbr_chn_old, nbr_chn_new);
    // Only the overlap is restored. New stages or channels stay at the identity set by set_config,
    // and dropped ones are discarded.
    for (int s = 0; s < nbr_stages_kept; ++s)
    {
        for (int c = 0; c < nbr_chn_kept; ++c)
        {
            // The records were laid out with the old channel count.
            const StageRecord& rec = saved[size_t (s * nbr_chn_old + c)];
            const Place place = locate (s, c);
            Biquad4SimdRamped& cell = cells[size_t (place.cell)];
            const int l = place.lane;

            const float b[3] = {rec.b0, rec.b1, rec.b2};
            const float a[3] = {rec.a0, rec.a1, rec.a2};
            // On a freshly reset cell with no ramp, this simply sets the current coefficients.
            cell.set_lane_coefs (l, b, a);

            // mem_pos selects which history slot is the newest, and the pairing matches the one
            // save_stages used.
            const int p = cell.mem_pos;
            cell.mem_x[p][l] = rec.x1;
            cell.mem_x[1 - p][l] = rec.x2;
            cell.mem_y[p][l] = rec.y1;
            cell.mem_y[1 - p][l] = rec.y2;
        }
    }
}

void BiquadBankSimd::save_stages() noexcept
{
    // Walks the current layout; reconfigure calls this before switching layouts.
    for (int s = 0; s < nbr_stages; ++s)
    {
        for (int c = 0; c < nbr_chn; ++c)
        {
            const Place place = locate (s, c);
            const Biquad4SimdRamped& cell = cells[size_t (place.cell)];
            const int l = place.lane;

            // The coefficients the lane is heading for, not the ones it passes through.
            const float* cb0 = cell.b0;
            const float* cb1 = cell.b1;
            const float* cb2 = cell.b2;
            const float* ca0 = cell.a0;
            const float* ca1 = cell.a1;
            const float* ca2 = cell.a2;
            // While a ramp runs, the current values are only in between. A pending next set takes
            // precedence over the target because it is applied last.
            if (cell.rem_spl >= 1)
            {
                const Biquad4SimdRamped::CoefSet& set = cell.next_pending ? cell.next : cell.target;
                cb0 = set.b0;
                cb1 = set.b1;
                cb2 = set.b2;
                ca0 = set.a0;
                ca1 = set.a1;
                ca2 = set.a2;
            }

            // Indexed as s * nbr_chn + c with the current channel count; reconfigure reads the
            // records back with this same count, taken before the change.
            StageRecord& rec = saved[size_t (s * nbr_chn + c)];
            rec.b0 = cb0[l];
            rec.b1 = cb1[l];
            rec.b2 = cb2[l];
            rec.a0 = ca0[l];
            rec.a1 = ca1[l];
            rec.a2 = ca2[l];

            const int p = cell.mem_pos;
            rec.x1 = cell.mem_x[p][l];
            rec.x2 = cell.mem_x[1 - p][l];
            rec.y1 = cell.mem_y[p][l];
            rec.y2 = cell.mem_y[1 - p][l];
        }
    }
}

void BiquadBankSimd::set_biquad (int stage, int chn, const float b[3], const float a[3]) noexcept
{
    assert (stage >= 0 && stage < nbr_stages);
    assert (chn >= 0 && chn < nbr_chn);
    const Place place = locate (stage, chn);
    // Goes through set_lane_coefs, so a running ramp on this lane is overridden instead of ramping
    // to the new values.
    cells[size_t (place.cell)].set_lane_coefs (place.lane, b, a);
}

void BiquadBankSimd::clear_buffers() noexcept
{
    // Each cell ends its ramps at their final coefficients.
    for (int i = 0; i < nbr_cells; ++i)
    {
        cells[size_t (i)].clear_buffers();
    }
}

void BiquadBankSimd::process_block (float* const dst[], const float* const src[],
                                    int nbr_spl) noexcept
{
    const mix::GenericKernels& mk = mix::generic_kernels;

    // With no stages the bank is an identity. memmove tolerates overlap, and in-place buffers are
    // left alone.
    if (nbr_stages == 0)
    {
        for (int c = 0; c < nbr_chn; ++c)
        {
            if (dst[c] != src[c])
            {
                std::memmove (dst[c], src[c], sizeof (float) * size_t (nbr_spl));
            }
        }
        return;
    }

    // Modes 0 and 2 interleave chunks of at most scratch_frames frames into buf; four floats per
    // frame covers both layouts.
    assert (scratch_frames > 0 && scratch.size() >= size_t (scratch_frames) * 4);
    float* const buf = scratch.data();

    if (mode == 0)
    {
        // Processes channels in groups of four, one group per pass, and the last group may be
        // partial. Example: 6 channels give groups of 4 and 2.
        const int nbr_groups = div_ceil4 (nbr_chn);
        for (int g = 0; g < nbr_groups; ++g)
        {
            const int chn_beg = g * 4;
            const int nbr_chn_grp = std::min (nbr_chn - chn_beg, 4);
            // Chunks by scratch_frames so the interleaved frames fit in buf.
            for (int pos = 0; pos < nbr_spl; pos += scratch_frames)
            {
                const int len = std::min (int (scratch_frames), nbr_spl - pos);

                // Lanes without a channel keep whatever they held: nobody reads them.
                if (nbr_chn_grp == 4)
                {
                    mk.copy_4_4i (buf, src[chn_beg] + pos, src[chn_beg + 1] + pos,
                                  src[chn_beg + 2] + pos, src[chn_beg + 3] + pos, len);
                }
                else
                {
                    for (int l = 0; l < nbr_chn_grp; ++l)
                    {
                        mk.copy_to_stride (buf + l, src[chn_beg + l] + pos, len, 4);
                    }
                }

                // Runs the stage cells in order, in place on buf, each one's output feeding the
                // next.
                for (int s = 0; s < nbr_stages; ++s)
                {
                    run_cell (cells[size_t (g * stride + s)],
                              &Biquad4SimdRamped::process_block_parallel_ramp,
                              &Biquad4Simd::process_block_parallel, 4, buf, buf, len);
                }

                if (nbr_chn_grp == 4)
                {
                    mk.copy_4i_4 (dst[chn_beg] + pos, dst[chn_beg + 1] + pos,
                                  dst[chn_beg + 2] + pos, dst[chn_beg + 3] + pos, buf, len);
                }
                else
                {
                    for (int l = 0; l < nbr_chn_grp; ++l)
                    {
                        mk.copy_from_stride (dst[chn_beg + l] + pos, buf + l, len, 4);
                    }
                }
            }
        }
    }
    else if (mode == 1 && nbr_chn == 2)
    {
        // Both channels' cells of a stage group side by side when neither ramps.
        const float* s0 = src[0];
        const float* s1 = src[1];
        // Walks the stage cells of both channels together; from the second cell on, each reads the
        // previous cell's output in dst.
        for (int k = 0; k < stride; ++k)
        {
            Biquad4SimdRamped& c0 = cells[size_t (k)];
            Biquad4SimdRamped& c1 = cells[size_t (stride + k)];
            // The dual kernel has no ramping form, so it runs only when neither cell ramps;
            // otherwise each channel's cell goes through run_cell separately.
            if (c0.rem_spl < 1 && c1.rem_spl < 1)
            {
                Biquad4Simd::process_block_serial_dual (c0, dst[0], s0, c1, dst[1], s1, nbr_spl);
            }
            else
            {
                run_cell (c0, &Biquad4SimdRamped::process_block_serial_ramp,
                          &Biquad4Simd::process_block_serial, 1, dst[0], s0, nbr_spl);
                run_cell (c1, &Biquad4SimdRamped::process_block_serial_ramp,
                          &Biquad4Simd::process_block_serial, 1, dst[1], s1, nbr_spl);
            }
            // From here on the cascade filters in place on dst.
            s0 = dst[0];
            s1 = dst[1];
        }
    }
    else if (mode == 1)
    {
        // Each channel runs its stride cells in series over the whole block, with no chunking,
        // since the serial kernel reads and writes dst[c] directly.
        for (int c = 0; c < nbr_chn; ++c)
        {
            const float* s = src[c];
            for (int k = 0; k < stride; ++k)
            {
                run_cell (cells[size_t (c * stride + k)],
                          &Biquad4SimdRamped::process_block_serial_ramp,
                          &Biquad4Simd::process_block_serial, 1, dst[c], s, nbr_spl);
                s = dst[c];
            }
        }
    }
    else
    {
        // Mode 2 interleaves the two channels into two-float frames, and a single cell runs both
        // stages of both channels.
        for (int pos = 0; pos < nbr_spl; pos += scratch_frames)
        {
            const int len = std::min (int (scratch_frames), nbr_spl - pos);
            mk.copy_2_2i (buf, src[0] + pos, src[1] + pos, len);
            run_cell (cells[0], &Biquad4SimdRamped::process_block_2x2_ramp,
                      &Biquad4Simd::process_block_2x2, 2, buf, buf, len);
            mk.copy_2i_2 (dst[0] + pos, dst[1] + pos, buf, len);
        }
    }
}

BiquadBankSimd::Place BiquadBankSimd::locate (int stage, int chn) const noexcept
{
    // Inverts each layout. Mode 2 uses cell 0, lane 2s + c. Mode 1 uses cell c * stride + s / 4,
    // lane s % 4. Mode 0 uses cell (c / 4) * stride + s, lane c % 4. Example: in mode 0 with
    // stride 3, stage 1 of channel 5 is cell 4, lane 1.
    switch (mode)
    {
    case 2:
        return {0, stage * 2 + chn};
    case 1:
        return {chn * stride + stage / 4, stage % 4};
    default:
        return {(chn / 4) * stride + stage, chn % 4};
    }
}

} // namespace mfx::dsp::iir
