// The processor builds its rack at construction: from the built-in structure document, or from
// an installed update document, and from the built-in one again when the update is unusable.

#include "StructureTestSupport.h"

#include "base/DataFolders.h"
#include "fxchain/FxSlot.h"
#include "processor/StructureDocument.h"
#include "processor/ZelmAudioProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace processor_engine_test
{
namespace
{
/** The built-in document with another rack name, stored as an update. */
juce::String renamedBuiltIn (const juce::String& name)
{
    auto root = StructureDocument::decode (StructureDocument::builtInText());
    root->getFirstChildElement()->getChildByName ("PGUI")->setAttribute ("H", name);
    return storedForm (*root);
}
} // namespace

class ProcessorEngine : public testing::Test
{
protected:
    TempHome home;

    void install (int number, const juce::String& text)
    {
        ASSERT_TRUE (getUpdatesFolder()
                         .getChildFile ("QORV Quellar_UPDATE_" + juce::String (number) + ".txt")
                         .replaceWithText (text));
    }
};

TEST_F (ProcessorEngine, BuildsItsRackFromTheBuiltInDocument)
{
    ZelmAudioProcessor processor;
    const auto* engine = processor.getEngine();
    ASSERT_NE (engine, nullptr);
    ASSERT_NE (processor.getCurveBank(), nullptr);

    EXPECT_STREQ (engine->rackName, "QORV Quellar");
    EXPECT_FLOAT_EQ (engine->aspectRatio, 4.46097f);
    EXPECT_EQ (engine->layoutMode, 2);
    EXPECT_EQ (engine->sampleRate, 44100.0);

    ASSERT_EQ (engine->children.size(), 1u);
    const auto& module = *engine->children.front();
    ASSERT_NE (module.slot, nullptr);
    EXPECT_EQ (module.slot->getFxType(), 12);
    EXPECT_EQ (module.slot->getFxId(), 0);
    EXPECT_EQ (module.parameterCount(), 34);
    EXPECT_STREQ (module.parameterGenerator (33)->params->SG_NAME, "On:Quellar");

    EXPECT_EQ (engine->generators.size(), 60u);
    EXPECT_EQ (engine->structureGenerators.size(), 44u);
    EXPECT_EQ (engine->maxGeneratorLevel(), 59);
}

TEST_F (ProcessorEngine, AnInstalledUpdateReplacesTheBuiltInDocument)
{
    install (120, renamedBuiltIn ("Update 120"));
    install (150, renamedBuiltIn ("Update 150"));
    ZelmAudioProcessor processor;
    EXPECT_STREQ (processor.getEngine()->rackName, "Update 150");
    EXPECT_EQ (processor.getEngine()->generators.size(), 60u);
}

TEST_F (ProcessorEngine, AnUnusableUpdateLeavesTheBuiltInRack)
{
    // Any of these would otherwise leave the rack without a module: the plug-in would pass the
    // signal through ungated without a word.
    for (const auto& text :
         {juce::String ("garbage"), juce::String(),
          storedForm (*parsed ("<PRESET><ALL_FX><PGUI SHO=\"1\"/></ALL_FX></PRESET>"))})
    {
        install (150, text);
        ZelmAudioProcessor processor;
        const auto* engine = processor.getEngine();
        EXPECT_STREQ (engine->rackName, "QORV Quellar");
        EXPECT_EQ (engine->children.size(), 1u);
        EXPECT_EQ (engine->generators.size(), 60u);
    }
}

TEST_F (ProcessorEngine, AnUpdateOutsideTheRangeIsIgnoredEvenBesideAGoodOne)
{
    install (150, renamedBuiltIn ("Update 150"));
    install (250, renamedBuiltIn ("Update 250"));
    ZelmAudioProcessor processor;
    EXPECT_STREQ (processor.getEngine()->rackName, "QORV Quellar");
}
} // namespace processor_engine_test
