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

/** What every delay block holds: its ring, its delay, the write position and the last output. */
class Ring
{
public:
    Ring (const Ring&) = delete;
    Ring& operator= (const Ring&) = delete;

    void setDelay (int delaySamples) noexcept { delay = delaySamples; }
    int getDelay() const noexcept { return delay; }

    /** Zeroes the ring (when it exists), the position and the last output. */
    void clear() noexcept;

    /** Frees the ring; only `clear` or destruction may follow. */
    void release() noexcept { ring.reset(); }

    double getLastOutput() const noexcept { return lastOutput; }

protected:
    /** Throws std::bad_alloc when the ring cannot be allocated. */
    explicit Ring (int delaySamples);
    ~Ring() = default;

    std::unique_ptr<double[]> ring;
    int delay;
    uint32_t position = 0;
    double lastOutput = 0.0;
};
} // namespace DoubleDelay

/** A feed-forward comb: y[n] = a x[n] + c x[n - D]. */
class DoubleDelayTap : public DoubleDelay::Ring
{
public:
    /** Throws std::bad_alloc when the ring cannot be allocated. */
    DoubleDelayTap (double directGain, double tapGain, int delaySamples);

    double process (double x) noexcept;

private:
    double a;
    double c;
};

/** An all-pass diffuser: v = x + g ring[n - D - 1]; ring[n] = v; y = ring[n - D] - g v. The
    feedback tap lies one sample further back than the output tap. */
class DoubleAllpass : public DoubleDelay::Ring
{
public:
    /** Throws std::bad_alloc when the ring cannot be allocated. */
    DoubleAllpass (double gain, int delaySamples);

    double process (double x) noexcept;

private:
    double g;
};
