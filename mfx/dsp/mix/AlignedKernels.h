#pragma once

#include <array>

namespace mfx::dsp::mix
{

/** The aligned block kernels: 23 of the generic kernels (same names, arguments and results,
    see GenericKernels) for buffers that start on 16-byte boundaries, such as those allocated
    through fstb::AllocAlign. The set starts as the generic scalar bodies and switches to SSE
    bodies (four floats per operation) when the processor has SSE. Results match the scalar
    bodies up to float rounding. Read-only after set-up, any thread. */
struct AlignedKernels
{
    void (*copy_1_1) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*copy_1_1_v) (float* dst, const float* src, int nbr_spl, float vol) noexcept = nullptr;
    void (*copy_1_1_vlr) (float* dst, const float* src, int nbr_spl, float vol_beg,
                          float vol_end) noexcept = nullptr;
    void (*copy_1_1_vlrauto) (float* dst, const float* src, int nbr_spl, float vol_beg,
                              float vol_end) noexcept = nullptr;
    void (*copy_2_1) (float* dst, const float* src1, const float* src2,
                      int nbr_spl) noexcept = nullptr;
    void (*copy_2_2_vlrauto) (float* dst1, float* dst2, const float* src1, const float* src2,
                              int nbr_spl, float vol_beg, float vol_end) noexcept = nullptr;
    void (*copy_2_2i) (float* dst, const float* src1, const float* src2,
                       int nbr_spl) noexcept = nullptr;
    void (*copy_mat_2_2_vlrauto) (float* dst1, float* dst2, const float* src1, const float* src2,
                                  int nbr_spl, const float mat_beg[4],
                                  const float mat_end[4]) noexcept = nullptr;
    void (*copy_xfade_2_1_vlrauto) (float* dst, const float* src1, const float* src2, int nbr_spl,
                                    float xf_beg, float xf_end) noexcept = nullptr;
    void (*mix_1_1) (float* dst, const float* src, int nbr_spl) noexcept = nullptr;
    void (*mix_1_1_v) (float* dst, const float* src, int nbr_spl, float vol) noexcept = nullptr;
    void (*mix_1_1_vlrauto) (float* dst, const float* src, int nbr_spl, float vol_beg,
                             float vol_end) noexcept = nullptr;
    void (*mix_2_1) (float* dst, const float* src1, const float* src2,
                     int nbr_spl) noexcept = nullptr;
    void (*mix_mat_2_2) (float* dst1, float* dst2, const float* src1, const float* src2,
                         int nbr_spl, const float mat[4]) noexcept = nullptr;
    void (*scale_1_v) (float* dst, int nbr_spl, float vol) noexcept = nullptr;
    void (*scale_1_vlr) (float* dst, int nbr_spl, float vol_beg, float vol_end) noexcept = nullptr;
    void (*scale_1_vlrauto) (float* dst, int nbr_spl, float vol_beg,
                             float vol_end) noexcept = nullptr;
    void (*scale_2_v) (float* dst1, float* dst2, int nbr_spl, float vol) noexcept = nullptr;
    void (*scale_2_vlr) (float* dst1, float* dst2, int nbr_spl, float vol_beg,
                         float vol_end) noexcept = nullptr;
    void (*clear) (float* dst, int nbr_spl) noexcept = nullptr;
    void (*add_sub_2_ip) (float* dst1, float* dst2, int nbr_spl) noexcept = nullptr;
    void (*sum_square_n_1) (float* dst, const float* const src_arr[], int nbr_spl, int nbr_chn,
                            float bias) noexcept = nullptr;
    void (*sum_square_n_1_v) (float* dst, const float* const src_arr[], int nbr_spl, int nbr_chn,
                              float bias, float scale) noexcept = nullptr;
};

/** The process-wide aligned set; null until set up. */
extern AlignedKernels aligned_kernels;

/** Per-vector ramp factors: entry 0 is 4, entry n is 4 / n (n = 1 .. 1024). */
extern const std::array<float, 1025> ramp_step_table;

/** Fills aligned_kernels unless flag is already 1: the generic bodies, replaced by the SSE
    bodies when fstb::CpuFeatures reports SSE; then sets flag to 1. */
void setup_aligned (int& flag) noexcept;

/** Runs setup_aligned() once under a thread-safe guard and returns its flag. Users of the
    aligned set call setup_aligned (ensure_aligned_setup ()) from their constructors. */
int& ensure_aligned_setup() noexcept;

/** A set built on request: the SSE bodies when use_sse is true (and the build has them), the
    generic bodies otherwise. Lets tests and benchmarks run both sets side by side. */
AlignedKernels make_aligned_kernels (bool use_sse) noexcept;

} // namespace mfx::dsp::mix
