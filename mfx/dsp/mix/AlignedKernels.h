#pragma once

#include "mfx/dsp/mix/GenericKernels.h"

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
    // Each member has the type of the generic kernel of the same name.
    decltype (GenericKernels::copy_1_1) copy_1_1 = nullptr;
    decltype (GenericKernels::copy_1_1_v) copy_1_1_v = nullptr;
    decltype (GenericKernels::copy_1_1_vlr) copy_1_1_vlr = nullptr;
    decltype (GenericKernels::copy_1_1_vlrauto) copy_1_1_vlrauto = nullptr;
    decltype (GenericKernels::copy_2_1) copy_2_1 = nullptr;
    decltype (GenericKernels::copy_2_2_vlrauto) copy_2_2_vlrauto = nullptr;
    decltype (GenericKernels::copy_2_2i) copy_2_2i = nullptr;
    decltype (GenericKernels::copy_mat_2_2_vlrauto) copy_mat_2_2_vlrauto = nullptr;
    decltype (GenericKernels::copy_xfade_2_1_vlrauto) copy_xfade_2_1_vlrauto = nullptr;
    decltype (GenericKernels::mix_1_1) mix_1_1 = nullptr;
    decltype (GenericKernels::mix_1_1_v) mix_1_1_v = nullptr;
    decltype (GenericKernels::mix_1_1_vlrauto) mix_1_1_vlrauto = nullptr;
    decltype (GenericKernels::mix_2_1) mix_2_1 = nullptr;
    decltype (GenericKernels::mix_mat_2_2) mix_mat_2_2 = nullptr;
    decltype (GenericKernels::scale_1_v) scale_1_v = nullptr;
    decltype (GenericKernels::scale_1_vlr) scale_1_vlr = nullptr;
    decltype (GenericKernels::scale_1_vlrauto) scale_1_vlrauto = nullptr;
    decltype (GenericKernels::scale_2_v) scale_2_v = nullptr;
    decltype (GenericKernels::scale_2_vlr) scale_2_vlr = nullptr;
    decltype (GenericKernels::clear) clear = nullptr;
    decltype (GenericKernels::add_sub_2_ip) add_sub_2_ip = nullptr;
    decltype (GenericKernels::sum_square_n_1) sum_square_n_1 = nullptr;
    decltype (GenericKernels::sum_square_n_1_v) sum_square_n_1_v = nullptr;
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
