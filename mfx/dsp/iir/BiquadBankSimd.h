#pragma once

#include "fstb/AllocAlign.h"
#include "mfx/dsp/iir/Biquad4SimdRamped.h"

#include <cstdint>
#include <vector>

namespace mfx::dsp::iir
{

/** Filters nbr_chn planar channels through a cascade of nbr_stages biquads, one coefficient set
    per (stage, channel), packed into the lanes of Biquad4SimdRamped cells to keep them busy:
    - mode 0: channels side by side, one cell per stage and group of four channels;
    - mode 1: stages side by side, ceil (nbr_stages / 4) cells per channel (serial kernel);
    - mode 2: two channels x two stages in one two-by-two cell.

    Set-up (message thread): construct, set_config (0, 0), size scratch (at least
    4 x scratch_frames floats) and scratch_frames, then resize_storage for the largest expected
    configuration. Between blocks: reconfigure when the counts change (the state of what stays
    is kept), set_biquad for the coefficients. process_block allocates nothing. */
class BiquadBankSimd
{
public:
    /** One (stage, channel) biquad, saved across a reconfiguration. */
    struct StageRecord
    {
        float b0 = 1.0f;
        float b1 = 0.0f;
        float b2 = 0.0f;
        float a0 = 0.0f;
        float a1 = 0.0f;
        float a2 = 0.0f;
        float x1 = 0.0f; // x[n-1]
        float x2 = 0.0f; // x[n-2]
        float y1 = 0.0f;
        float y2 = 0.0f;
    };

    BiquadBankSimd();

    /** Grows the cells and the saved records for this configuration; never shrinks. */
    void resize_storage (int nbr_stages_new, int nbr_chn_new);

    /** Chooses the packing for the counts and resets the cells in use to identities. */
    void set_config (int nbr_stages_new, int nbr_chn_new);

    /** Changes the counts, keeping the coefficients and histories of the stages and channels
        that exist before and after. Nothing happens when the counts are unchanged. */
    void reconfigure (int nbr_stages_new, int nbr_chn_new);

    /** Records every (stage, channel) biquad of the current configuration. */
    void save_stages() noexcept;

    /** Sets one biquad at once; a[0] is ignored. */
    void set_biquad (int stage, int chn, const float b[3], const float a[3]) noexcept;

    void clear_buffers() noexcept;

    /** Filters nbr_spl >= 1 samples of every channel. dst[c] may equal src[c]. */
    void process_block (float* const dst[], const float* const src[], int nbr_spl) noexcept;

    std::vector<Biquad4SimdRamped, fstb::AllocAlign<Biquad4SimdRamped, 16>> cells;
    std::vector<float, fstb::AllocAlign<float, 16>> scratch;
    std::int32_t scratch_frames = 0;
    std::int32_t nbr_stages = 0;
    std::int32_t nbr_chn = 0;
    std::int32_t stride = 1;
    std::int32_t nbr_cells = 0;
    std::int32_t ramp_len = 64;
    std::int32_t mode = 0;
    std::vector<StageRecord> saved;

private:
    struct Place
    {
        int cell;
        int lane;
    };

    Place locate (int stage, int chn) const noexcept;
};

} // namespace mfx::dsp::iir
