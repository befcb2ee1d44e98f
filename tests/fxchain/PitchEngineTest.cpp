#include "fxchain/PitchEngine.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace pitch_engine_test
{
namespace
{
using Slice = std::array<float, 64>;

/** Writes `samples` samples whose value is their own index (exact in float below 2^24), so a
    buffer sample names the ring sample it came from. */
template <class Engine> void writeCounting (Engine& engine, int samples, int start = 0)
{
    Slice left{}, right{};
    for (int done = 0; done < samples; done += 64)
    {
        const int n = std::min (64, samples - done);
        for (int i = 0; i < n; ++i)
        {
            left[size_t (i)] = float (start + done + i);
            right[size_t (i)] = -float (start + done + i);
        }
        engine.write (left.data(), right.data(), n);
    }
}

template <class Engine> std::unique_ptr<Engine> makeEngine (double rate)
{
    auto engine = std::make_unique<Engine>();
    engine->reset (rate, 1.0 / rate);
    return engine;
}

struct LengthCase
{
    double rate;
    double frequency;
    int length; // 0: nothing captured
};

class PitchEngineLength : public testing::TestWithParam<LengthCase>
{
};
} // namespace

TEST_P (PitchEngineLength, AFullCaptureTakesTwoPeriodsWithinTheLimits)
{
    const auto c = GetParam();
    auto engine = makeEngine<PitchEngine> (c.rate);
    writeCounting (*engine, 1024);
    engine->capture (c.frequency, 0, 1.0f);
    if (c.length == 0)
    {
        EXPECT_EQ (engine->getCurrentBuffer(), 0);
        EXPECT_FALSE (engine->isValid (0) || engine->isValid (1));
        return;
    }
    EXPECT_EQ (engine->getCurrentBuffer(), 1);
    EXPECT_TRUE (engine->isValid (1));
    EXPECT_EQ (engine->getLength (1), c.length);
    EXPECT_DOUBLE_EQ (engine->getLoopFrequency (1), c.rate / c.length);
}

INSTANTIATE_TEST_SUITE_P (
    PitchEngine, PitchEngineLength,
    testing::Values (LengthCase{44100.0, 441.0, 200},
                     LengthCase{44100.0, 44100.0 / 16.0 + 1.0, 32}, // above rate / 16
                     LengthCase{48000.0, 48000.0, 32}, LengthCase{96000.0, 2.0, 65536},
                     LengthCase{44100.0, 1.99, 0}, LengthCase{44100.0, 0.0, 0}));

TEST (PitchEngine, CaptureCopiesTheWindowAndFadesItsEndIntoTheSamplesBeforeIt)
{
    auto engine = makeEngine<PitchEngine> (44100.0);
    const int written = 1000;
    writeCounting (*engine, written);
    engine->capture (441.0, 3, 1.0f); // L = 200, fade 25, start 1000 - 400 - 3 = 597
    const int L = 200, F = 25, s = written - 2 * L - 3;
    const float* b = engine->getBuffer (1, 0);
    for (int i = 0; i < L - F; ++i)
        ASSERT_EQ (b[i], float (s + i)) << i;
    // The fade weight climbs by 1/F from the first faded sample; values of about 600 in float
    // carry about 600 * 2^-24 of rounding per operation, a few operations per sample.
    float w = 0.0f;
    for (int k = 0; k < F; ++k)
    {
        w = std::min (1.0f, w + 1.0f / float (F));
        const float x = float (s + L - F + k), y = float (s - F + k);
        EXPECT_NEAR (b[L - F + k], (1.0f - w) * x + w * y, 1e-3f) << k;
    }
    EXPECT_NEAR (b[L - 1], float (s - 1), 1e-3f); // the loop ends on the sample before its start
    EXPECT_FLOAT_EQ (engine->getPeak (1), float (s + L - F - 1)); // the largest magnitude
    EXPECT_EQ (engine->getBuffer (1, 1)[0], -float (s));
}

TEST (PitchEngine, TheLongestCaptureReadsOnlySamplesFromItsOwnWindow)
{
    // At 96 kHz a 2 Hz capture spans 2 x 65536 samples behind the write position, plus an
    // eighth of that for the fade: more than a ring of one loop length holds.
    auto engine = makeEngine<PitchEngine> (96000.0);
    const int written = 2 * 65536 + 65536 / 8 + 4096;
    writeCounting (*engine, written);
    engine->capture (2.0, 0, 1.0f);
    ASSERT_EQ (engine->getLength (1), 65536);
    const int s = written - 2 * 65536, F = 65536 / 8;
    const float* b = engine->getBuffer (1, 0);
    EXPECT_EQ (b[0], float (s));
    EXPECT_EQ (b[65536 - F - 1], float (s + 65536 - F - 1));
    // Values near 1e5 round to about 0.01 in float, a few roundings per faded sample.
    EXPECT_NEAR (b[65535], float (s - 1), 0.1f);
    // Fade sample k weighs the earlier sample by (k + 1) / F (1/F = 2^-13 sums exactly).
    const int k = F / 2;
    const double w = double (k + 1) / F;
    EXPECT_NEAR (b[65536 - F + k], (1.0 - w) * (s + 65536 - F + k) + w * (s - F + k), 2.0);
}

TEST (PitchEngine, RenderBeforeAnyFullCaptureIsSilent)
{
    auto engine = makeEngine<PitchEngine> (44100.0);
    writeCounting (*engine, 4096);
    engine->capture (441.0, 0, 0.5f); // a blend into a buffer never filled writes nothing
    EXPECT_EQ (engine->getPeak (0), -1.0f);
    Slice left{}, right{};
    left.fill (1.0f);
    right.fill (1.0f);
    engine->render (left.data(), right.data(), 64, 441.0, 1.0, 1.0, 0.01f, 1.0f);
    EXPECT_EQ (left, Slice{});
    EXPECT_EQ (right, Slice{});
}

TEST (PitchEngine, PlaybackAtTheCapturedFrequencyReplaysTheLoop)
{
    auto engine = makeEngine<PitchEngine> (44100.0);
    writeCounting (*engine, 1000);
    engine->capture (441.0, 0, 1.0f);
    const float* b = engine->getBuffer (1, 0);
    std::vector<float> out;
    for (int n = 0; n < 8; ++n)
    {
        Slice left{}, right{};
        // Step 1: the first sample still plays the silent buffer, the rest the new one.
        engine->render (left.data(), right.data(), 64, 441.0, 1.0, 1.0, 1.0f, 0.0f);
        out.insert (out.end(), left.begin(), left.end());
    }
    EXPECT_EQ (out[0], 0.0f);
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_EQ (out[i], b[i % 200]) << i; // the increment is exactly 1
}

TEST (PitchEngine, NormaliseAmountOneScalesTheLoopToAPeakOfOne)
{
    auto a = makeEngine<PitchEngine> (44100.0);
    auto b = makeEngine<PitchEngine> (44100.0);
    Slice left{}, right{};
    for (int n = 0; n < 20; ++n)
    {
        for (size_t i = 0; i < 64; ++i)
            left[i] = right[i] = 0.25f * std::sin (0.05f * float (n * 64 + int (i)));
        a->write (left.data(), right.data(), 64);
        b->write (left.data(), right.data(), 64);
    }
    a->capture (441.0, 0, 1.0f);
    b->capture (441.0, 0, 1.0f);
    ASSERT_NEAR (a->getPeak (1), 0.25f, 1e-4f); // the sine reaches its peak within the window
    const float gain = 1.0f / a->getPeak (1);
    for (int n = 0; n < 4; ++n)
    {
        Slice la{}, ra{}, lb{}, rb{};
        a->render (la.data(), ra.data(), 64, 300.0, 1.0, 1.1, 0.05f, 1.0f);
        b->render (lb.data(), rb.data(), 64, 300.0, 1.0, 1.1, 0.05f, 0.0f);
        for (size_t i = 0; i < 64; ++i)
        {
            // One float multiply apart: half an ulp of the result.
            EXPECT_FLOAT_EQ (la[i], gain * lb[i]);
            EXPECT_FLOAT_EQ (ra[i], gain * rb[i]);
        }
    }
}

TEST (PitchEngine, AFullCaptureDuringACrossfadeIsDropped)
{
    auto engine = makeEngine<PitchEngine> (44100.0);
    writeCounting (*engine, 2000);
    engine->capture (441.0, 0, 1.0f);
    Slice left{}, right{};
    engine->render (left.data(), right.data(), 10, 441.0, 1.0, 1.0, 0.01f, 0.0f);
    ASSERT_GT (engine->getCrossfadePosition(), 0.0f);
    ASSERT_LT (engine->getCrossfadePosition(), 1.0f);
    engine->capture (300.0, 0, 1.0f);
    EXPECT_EQ (engine->getCurrentBuffer(), 1);
    EXPECT_FALSE (engine->isValid (0));

    for (int n = 0; n < 4; ++n) // the crossfade ends after 100 samples
        engine->render (left.data(), right.data(), 64, 441.0, 1.0, 1.0, 0.01f, 0.0f);
    ASSERT_EQ (engine->getCrossfadePosition(), 1.0f);
    engine->capture (300.0, 0, 1.0f);
    EXPECT_EQ (engine->getCurrentBuffer(), 0);
    EXPECT_TRUE (engine->isValid (0));
    EXPECT_EQ (engine->getLength (0), 294); // floor (44100 / 150)
}

TEST (PitchEngine, AResetSilencesTheLoopUntilTheNextFullCapture)
{
    auto engine = makeEngine<PitchEngine> (44100.0);
    writeCounting (*engine, 2000);
    engine->capture (441.0, 0, 1.0f);
    engine->reset (48000.0, 1.0 / 48000.0);
    EXPECT_FALSE (engine->isValid (0) || engine->isValid (1));
    EXPECT_EQ (engine->getWritePosition(), 0);
    engine->capture (441.0, 0, 0.25f); // a blend still finds no valid buffer
    Slice left{}, right{};
    engine->render (left.data(), right.data(), 64, 441.0, 1.0, 1.0, 0.01f, 1.0f);
    EXPECT_EQ (left, Slice{});
}

TEST (PitchEngineAligned, CaptureStartsAtAnUpwardZeroCrossingOfTheLeftChannel)
{
    // Right held at 1, so the channels' product follows the left channel's sign. The sine's
    // period of 157 samples keeps the crossings off the 16-sample grid.
    auto engine = makeEngine<PitchEngineAligned> (44100.0);
    Slice left{}, right{};
    right.fill (1.0f);
    for (int n = 0; n < 40; ++n)
    {
        for (size_t i = 0; i < 64; ++i)
            left[i] = std::sin (2.0f * float (M_PI) * float (n * 64 + int (i)) / 157.0f);
        engine->write (left.data(), right.data(), 64);
    }
    engine->capture (441.0, 7, 1.0f);
    const float* b = engine->getBuffer (1, 0);
    const int L = engine->getLength (1);
    ASSERT_EQ (L, 200);
    EXPECT_GE (b[0], 0.0f);     // the start
    EXPECT_LT (b[L - 1], 0.0f); // the sample before it, where the loop ends
    EXPECT_LT (b[0], 0.05f);    // just past the crossing: sin of at most 2 pi / 157
}

TEST (PitchEngineAligned, AnAmountOfZeroLeavesTheBufferAsItWas)
{
    auto engine = makeEngine<PitchEngineAligned> (44100.0);
    writeCounting (*engine, 1000);
    engine->capture (441.0, 0, 1.0f);
    const std::vector<float> before (engine->getBuffer (1, 0), engine->getBuffer (1, 0) + 200);
    writeCounting (*engine, 640, 5000);
    engine->capture (441.0, 0, 0.0f);
    EXPECT_EQ (std::vector<float> (engine->getBuffer (1, 0), engine->getBuffer (1, 0) + 200),
               before);
}
} // namespace pitch_engine_test
