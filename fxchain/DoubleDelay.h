#pragma once

#include <cstdint>
#include <memory>

/** Delay blocks in double precision on rings of 32768 samples, one sample per call. Ring indices
    are masked, so a delay of 32768 samples reads the current sample and larger ones wrap. Built on
    the thread that sets up their owner; `process`, `setDelay` and `clear` are audio-thread safe. */
namespace DoubleDelay
{
constexpr int ringSize = 32768;
constexpr uint32_t ringMask = ringSize - 1;
} // namespace DoubleDelay

/** A feed-forward comb: y[n] = a x[n] + c x[n - D]. */
class DoubleDelayTap
{
public:
    /** Throws std::bad_alloc when the ring cannot be allocated. */
    DoubleDelayTap (double directGain, double tapGain, int delaySamples);

    DoubleDelayTap (const DoubleDelayTap&) = delete;
    DoubleDelayTap& operator= (const DoubleDelayTap&) = delete;

    void setDelay (int delaySamples) noexcept { delay = delaySamples; }
    int getDelay() const noexcept { return delay; }

    double process (double x) noexcept;

    /** Zeroes the ring (when it exists), the position and the last output. */
    void clear() noexcept;

    /** Frees the ring; only `clear` or destruction may follow. */
    void release() noexcept { ring.reset(); }

    double getLastOutput() const noexcept { return lastOutput; }

private:
    std::unique_ptr<double[]> ring;
    double a;
    double c;
    int delay;
    uint32_t position = 0;
    double lastOutput = 0.0;
};

/** An all-pass diffuser: v = x + g ring[n - D - 1]; ring[n] = v; y = ring[n - D] - g v. The
    feedback tap lies one sample further back than the output tap. */
class DoubleAllpass
{
public:
    /** Throws std::bad_alloc when the ring cannot be allocated. */
    DoubleAllpass (double gain, int delaySamples);

    DoubleAllpass (const DoubleAllpass&) = delete;
    DoubleAllpass& operator= (const DoubleAllpass&) = delete;

    void setDelay (int delaySamples) noexcept { delay = delaySamples; }
    int getDelay() const noexcept { return delay; }

    double process (double x) noexcept;

    /** Zeroes the ring (when it exists), the position and the last output. */
    void clear() noexcept;

    /** Frees the ring; only `clear` or destruction may follow. */
    void release() noexcept { ring.reset(); }

    double getLastOutput() const noexcept { return lastOutput; }

private:
    std::unique_ptr<double[]> ring;
    double g;
    int delay;
    uint32_t position = 0;
    double lastOutput = 0.0;
};
