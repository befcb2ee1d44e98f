#include "HostKit.h"
#include "PluginProbe.h"
#include "TestPlatform.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace third_party_vst2_test
{
// Our VST2 interface declarations are our own. An independently built VST2 plug-in (LSP's
// compensation delay, from Debian) must load and process correctly through the same hosting
// code, or the declarations disagree with the real binary interface.

namespace
{
const juce::File lspDelay = juce::File (LSP_VST2_FOLDER).getChildFile ("comp-delay-stereo.so");
}

TEST (ThirdPartyVst2, IndependentPluginDelaysAnImpulseExactly)
{
    if (const char* why = testplatform::whyNoLinuxThirdParty())
        GTEST_SKIP() << why;
    if (! lspDelay.existsAsFile())
        GTEST_SKIP() << "lsp-plugins-vst is not installed";

    TempHome home;
    const auto id = probe::readVst2 (lspDelay.getFullPathName().toStdString());
    ASSERT_TRUE (id.loaded) << id.error;
    EXPECT_EQ (probe::fourCC (id.magic), "VstP");
    EXPECT_EQ (id.numInputs, 2);
    EXPECT_EQ (id.numOutputs, 2);

    juce::String error;
    auto plugin = hostkit::loadPlugin (lspDelay, 48000.0, 256, error);
    ASSERT_NE (plugin, nullptr) << error;

    // Delay in samples, set through setParameter and read back through the display text.
    auto* delay = hostkit::findParameter (*plugin, "samp");
    ASSERT_NE (delay, nullptr);
    delay->setValueNotifyingHost (0.01f);
    const int delaySamples = delay->getCurrentValueAsText().getIntValue();
    ASSERT_GT (delaySamples, 0);

    juce::AudioBuffer<float> audio (2, 4096);
    audio.clear();
    audio.setSample (0, 100, 0.5f);
    audio.setSample (1, 200, -0.25f);

    hostkit::RenderOptions options;
    options.blockSize = 256;
    ASSERT_TRUE (hostkit::render (*plugin, audio, options).wasOk());

    EXPECT_NEAR (audio.getSample (0, 100 + delaySamples), 0.5f, 1.0e-4f);
    EXPECT_NEAR (audio.getSample (1, 200 + delaySamples), -0.25f, 1.0e-4f);
    EXPECT_NEAR (audio.getMagnitude (0, 0, 100 + delaySamples), 0.0f, 1.0e-6f);
    EXPECT_NEAR (audio.getMagnitude (1, 0, 200 + delaySamples), 0.0f, 1.0e-6f);
}
} // namespace third_party_vst2_test
