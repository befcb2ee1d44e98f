#pragma once

#include "mfx/dsp/iir/Biquad4Simd.h"
#include "mfx/dsp/iir/Biquad4SimdRamped.h"

#include <emmintrin.h>
#include <xmmintrin.h>

namespace mfx::dsp::iir
{

/** The kernels behind Biquad4Simd and Biquad4SimdRamped, constant and ramping forms. */
class Biquad4SimdEngine
{
public:
    Biquad4SimdEngine() = delete;

    // The state of one call, lane-addressable: histories ordered by age instead of by mem_pos,
    // coefficients and (for the ramping forms) their per-sample steps. The vector loops load it
    // into registers; the scalar prologues and epilogues of the cascades work on it lane by lane.
    struct alignas (16) Work
    {
        alignas (16) float b0[4];
        alignas (16) float b1[4];
        alignas (16) float b2[4];
        alignas (16) float a1[4];
        alignas (16) float a2[4];
        alignas (16) float sb0[4];
        alignas (16) float sb1[4];
        alignas (16) float sb2[4];
        alignas (16) float sa1[4];
        alignas (16) float sa2[4];
        alignas (16) float x1[4]; // x[n-1]
        alignas (16) float x2[4]; // x[n-2]
        alignas (16) float y1[4];
        alignas (16) float y2[4];
    };

    static inline void copy4 (float* dst, const float* src) noexcept
    {
        _mm_store_ps (dst, _mm_load_ps (src));
    }

    static inline void load_work (Work& w, const Biquad4Simd& biq) noexcept
    {
        copy4 (w.b0, biq.b0);
        copy4 (w.b1, biq.b1);
        copy4 (w.b2, biq.b2);
        copy4 (w.a1, biq.a1);
        copy4 (w.a2, biq.a2);
        const int p = biq.mem_pos;
        copy4 (w.x1, biq.mem_x[p]);
        copy4 (w.x2, biq.mem_x[1 - p]);
        copy4 (w.y1, biq.mem_y[p]);
        copy4 (w.y2, biq.mem_y[1 - p]);
    }

    static inline void load_steps (Work& w, const Biquad4SimdRamped& cell) noexcept
    {
        copy4 (w.sb0, cell.step.b0);
        copy4 (w.sb1, cell.step.b1);
        copy4 (w.sb2, cell.step.b2);
        copy4 (w.sa1, cell.step.a1);
        copy4 (w.sa2, cell.step.a2);
    }

    // Every lane has run nbr_spl steps: the rotation moves on by as many entries.
    static inline void store_history (Biquad4Simd& biq, const Work& w, int nbr_spl) noexcept
    {
        const int p = (biq.mem_pos + nbr_spl) & 1;
        copy4 (biq.mem_x[p], w.x1);
        copy4 (biq.mem_x[1 - p], w.x2);
        copy4 (biq.mem_y[p], w.y1);
        copy4 (biq.mem_y[1 - p], w.y2);
        biq.mem_pos = p;
    }

    static inline void store_coefs (Biquad4Simd& biq, const Work& w) noexcept
    {
        copy4 (biq.b0, w.b0);
        copy4 (biq.b1, w.b1);
        copy4 (biq.b2, w.b2);
        copy4 (biq.a1, w.a1);
        copy4 (biq.a2, w.a2);
    }

    // One step of a single lane. Same operation order as the vector step, so that a sample gets
    // the same result whichever way it travels.
    static inline float step_lane (Work& w, int l, float x) noexcept
    {
        const float y = w.b0[l] * x + w.b1[l] * w.x1[l] + w.b2[l] * w.x2[l] -
                        (w.a1[l] * w.y1[l] + w.a2[l] * w.y2[l]);
        w.x2[l] = w.x1[l];
        w.x1[l] = x;
        w.y2[l] = w.y1[l];
        w.y1[l] = y;
        return y;
    }

    static inline void advance_lanes (Work& w, int nbr_steps) noexcept
    {
        for (int k = 0; k < nbr_steps; ++k)
        {
            for (int l = 0; l < 4; ++l)
            {
                w.b0[l] += w.sb0[l];
                w.b1[l] += w.sb1[l];
                w.b2[l] += w.sb2[l];
                w.a1[l] += w.sa1[l];
                w.a2[l] += w.sa2[l];
            }
        }
    }

    static inline float lane3 (__m128 v) noexcept
    {
        return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3)));
    }

    // [v0, v1, v2, v3] -> [0, v0, v1, v2]
    static inline __m128 shift_up (__m128 v) noexcept
    {
        return _mm_castsi128_ps (_mm_slli_si128 (_mm_castps_si128 (v), 4));
    }

    template <bool RAMP> class Regs
    {
    public:
        explicit Regs (const Work& w) noexcept
            : b0 (_mm_load_ps (w.b0)), b1 (_mm_load_ps (w.b1)), b2 (_mm_load_ps (w.b2)),
              a1 (_mm_load_ps (w.a1)), a2 (_mm_load_ps (w.a2)), x1 (_mm_load_ps (w.x1)),
              x2 (_mm_load_ps (w.x2)), y1 (_mm_load_ps (w.y1)), y2 (_mm_load_ps (w.y2))
        {
            if constexpr (RAMP)
            {
                sb0 = _mm_load_ps (w.sb0);
                sb1 = _mm_load_ps (w.sb1);
                sb2 = _mm_load_ps (w.sb2);
                sa1 = _mm_load_ps (w.sa1);
                sa2 = _mm_load_ps (w.sa2);
            }
        }

        void store (Work& w) const noexcept
        {
            _mm_store_ps (w.x1, x1);
            _mm_store_ps (w.x2, x2);
            _mm_store_ps (w.y1, y1);
            _mm_store_ps (w.y2, y2);
            if constexpr (RAMP)
            {
                _mm_store_ps (w.b0, b0);
                _mm_store_ps (w.b1, b1);
                _mm_store_ps (w.b2, b2);
                _mm_store_ps (w.a1, a1);
                _mm_store_ps (w.a2, a2);
            }
        }

        inline __m128 step (__m128 x) noexcept
        {
            const __m128 fwd = _mm_add_ps (_mm_add_ps (_mm_mul_ps (b0, x), _mm_mul_ps (b1, x1)),
                                           _mm_mul_ps (b2, x2));
            const __m128 fdbk = _mm_add_ps (_mm_mul_ps (a1, y1), _mm_mul_ps (a2, y2));
            const __m128 y = _mm_sub_ps (fwd, fdbk);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            if constexpr (RAMP)
            {
                b0 = _mm_add_ps (b0, sb0);
                b1 = _mm_add_ps (b1, sb1);
                b2 = _mm_add_ps (b2, sb2);
                a1 = _mm_add_ps (a1, sa1);
                a2 = _mm_add_ps (a2, sa2);
            }
            return y;
        }

        __m128 b0, b1, b2, a1, a2;
        __m128 sb0{}, sb1{}, sb2{}, sa1{}, sa2{};
        __m128 x1, x2, y1, y2;
    };

    template <bool RAMP>
    static inline void run_parallel (Work& w, float* dst, const float* src, int nbr_spl) noexcept
    {
        Regs<RAMP> r (w);
        for (int pos = 0; pos < nbr_spl; ++pos)
        {
            const __m128 y = r.step (_mm_loadu_ps (src + pos * 4));
            _mm_storeu_ps (dst + pos * 4, y);
        }
        r.store (w);
    }

    // Step n feeds [x[n], lane 0..2 outputs of step n-1]; dst[n] is lane 3 of step n-1.
    template <bool RAMP>
    static inline void run_serial_pipelined (Work& w, float* dst, const float* src,
                                             int nbr_spl) noexcept
    {
        Regs<RAMP> r (w);
        for (int pos = 0; pos < nbr_spl; ++pos)
        {
            const float out = lane3 (r.y1);
            const __m128 x = _mm_move_ss (shift_up (r.y1), _mm_set_ss (src[pos]));
            r.step (x);
            dst[pos] = out;
        }
        r.store (w);
    }

    // Fills the pipeline of the serial cascade: sample k runs through lanes 0 .. 3 - k, so that
    // lane l has reached sample 3 - l, as the pipelined loop expects. Needs 4 samples.
    static inline void fill_serial (Work& w, const float* src) noexcept
    {
        for (int k = 0; k < 4; ++k)
        {
            float v = src[k];
            for (int l = 0; l < 4 - k; ++l)
            {
                v = step_lane (w, l, v);
            }
        }
    }

    // Drains it after the pipelined loop: lane l has reached sample end - 1 - l.
    static inline void drain_serial (Work& w, float* dst, int end) noexcept
    {
        dst[end - 4] = w.y1[3];
        dst[end - 3] = step_lane (w, 3, w.y1[2]);
        {
            float v = step_lane (w, 2, w.y1[1]);
            dst[end - 2] = step_lane (w, 3, v);
        }
        {
            float v = step_lane (w, 1, w.y1[0]);
            v = step_lane (w, 2, v);
            dst[end - 1] = step_lane (w, 3, v);
        }
    }

    template <bool RAMP>
    static inline void run_serial (Work& w, float* dst, const float* src, int nbr_spl) noexcept
    {
        if (nbr_spl <= 4)
        {
            for (int pos = 0; pos < nbr_spl; ++pos)
            {
                float v = src[pos];
                for (int l = 0; l < 4; ++l)
                {
                    v = step_lane (w, l, v);
                }
                dst[pos] = v;
                if constexpr (RAMP)
                {
                    advance_lanes (w, 1);
                }
            }
            return;
        }

        fill_serial (w, src);
        run_serial_pipelined<RAMP> (w, dst, src + 4, nbr_spl - 4);
        drain_serial (w, dst, nbr_spl);
        if constexpr (RAMP)
        {
            advance_lanes (w, 4);
        }
    }

    // Two independent serial cascades (constant coefficients) in one loop, so that their
    // recursions overlap. Each gives exactly what run_serial gives it alone.
    static inline void run_serial_dual (Work& wa, float* dst_a, const float* src_a, Work& wb,
                                        float* dst_b, const float* src_b, int nbr_spl) noexcept
    {
        if (nbr_spl <= 4)
        {
            run_serial<false> (wa, dst_a, src_a, nbr_spl);
            run_serial<false> (wb, dst_b, src_b, nbr_spl);
            return;
        }

        fill_serial (wa, src_a);
        fill_serial (wb, src_b);
        {
            Regs<false> ra (wa);
            Regs<false> rb (wb);
            for (int pos = 4; pos < nbr_spl; ++pos)
            {
                const float out_a = lane3 (ra.y1);
                const float out_b = lane3 (rb.y1);
                ra.step (_mm_move_ss (shift_up (ra.y1), _mm_set_ss (src_a[pos])));
                rb.step (_mm_move_ss (shift_up (rb.y1), _mm_set_ss (src_b[pos])));
                dst_a[pos - 4] = out_a;
                dst_b[pos - 4] = out_b;
            }
            ra.store (wa);
            rb.store (wb);
        }
        drain_serial (wa, dst_a, nbr_spl);
        drain_serial (wb, dst_b, nbr_spl);
    }

    // Step n feeds [xL[n], xR[n], lane 0..1 outputs of step n-1]; output frame n is lanes 2..3.
    template <bool RAMP>
    static inline void run_2x2_pipelined (Work& w, float* dst, const float* src,
                                          int nbr_spl) noexcept
    {
        Regs<RAMP> r (w);
        for (int pos = 0; pos < nbr_spl; ++pos)
        {
            const __m128 x_pair =
                _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (src + pos * 2));
            const __m128 y = r.step (_mm_movelh_ps (x_pair, r.y1));
            _mm_storeh_pi (reinterpret_cast<__m64*> (dst + pos * 2), y);
        }
        r.store (w);
    }

    template <bool RAMP>
    static inline void run_2x2 (Work& w, float* dst, const float* src, int nbr_spl) noexcept
    {
        // Frame 0 through the first stage only; then the pipeline; then the last frame through the
        // second stage only. With one frame, this is stage 1 then stage 2.
        step_lane (w, 0, src[0]);
        step_lane (w, 1, src[1]);

        run_2x2_pipelined<RAMP> (w, dst, src + 2, nbr_spl - 1);

        const int last = (nbr_spl - 1) * 2;
        dst[last] = step_lane (w, 2, w.y1[0]);
        dst[last + 1] = step_lane (w, 3, w.y1[1]);
        if constexpr (RAMP)
        {
            advance_lanes (w, 1);
        }
    }

    template <bool RAMP, class Biq, class Fnc>
    static inline void run (Biq& biq, Fnc fnc, float* dst, const float* src, int nbr_spl) noexcept
    {
        Work w;
        load_work (w, biq);
        if constexpr (RAMP)
        {
            load_steps (w, biq);
        }
        fnc (w, dst, src, nbr_spl);
        store_history (biq, w, nbr_spl);
        if constexpr (RAMP)
        {
            store_coefs (biq, w);
        }
    }

    static inline void set_lane (float (&v)[4], int lane, float x) noexcept { v[lane] = x; }
};

} // namespace mfx::dsp::iir
