// Every reader of outside XML, each fed every hostile form: a document with a document type or
// entity declaration, with a surrogate, or nesting deeper than the reader allows however its
// markup hides that, is refused and changes nothing (state, files on disk), while a declaration
// inside a comment or CDATA section, the predefined entities and character references, and the
// parser's leniencies a few levels deep still load. It lives with the editor's tests: this
// executable links every reader, the shape library's listing included.

#include "base/DataFolders.h"
#include "gui/shapeeditor/ShapeLibraryFiles.h"
#include "processor/PresetFiles.h"
#include "processor/PresetPacks.h"
#include "processor/StructureDocument.h"
#include "processor/ZelmAudioProcessor.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeXml.h"
#include "support/HostileXml.h"
#include "support/TempHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace outside_xml_readers_test
{
namespace
{
constexpr int presetSlots = 29;

/** What the rack holds of a preset: its "PRESET" element as text. */
juce::String presetTextOf (ZelmAudioProcessor& p)
{
    juce::XmlElement root ("PRESET");
    p.getEngine()->writePresetXml (root, 0, false);
    return root.toString();
}

/** Moves every preset-bound control away from where a new instance has it. */
void moveControls (ZelmAudioProcessor& p)
{
    for (int slot = 0; slot < presetSlots; ++slot)
        if (auto* g = p.getEngine()->findGeneratorByPresetNumber (slot))
        {
            auto& value = g->params->SG_GUI_POS_CURRENT_IN;
            value = g->params->SG_VPG[ZELM_VPG_VST] >= 0 ? (value < 0.5f ? 1.0f : 0.0f)
                                                         : 0.37f + 0.01f * (float)slot;
        }
    p.getEngine()->applyPreset();
}

void runBlock (ZelmAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    buffer.clear();
    p.prepareToPlay (48000.0, 256);
    p.processBlock (buffer, midi);
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock data;
    (void)file.loadFileAsData (data);
    return data;
}

/** A preset document of our own whose values differ from a new instance's. */
std::string movedPresetDocument()
{
    ZelmAudioProcessor donor;
    moveControls (donor);
    juce::MemoryBlock state;
    donor.getStateInformation (state);
    const auto root =
        juce::AudioProcessor::getXmlFromBinary (state.getData(), (int)state.getSize());
    jassert (root != nullptr);
    return hostilexml::textOf (*root);
}

juce::String presetFileTextOf (const std::string& document, const juce::File& file)
{
    const auto chunk = hostilexml::chunkOf (document);
    const auto result = writePresetText (file, chunk, presetFileHeader (quellarProductName),
                                         file.getFileNameWithoutExtension());
    jassert (result.wasOk());
    juce::ignoreUnused (result);
    return file.loadFileAsString();
}

/** One reader, set up as the product meets its input. */
class Reader
{
public:
    virtual ~Reader() = default;

    /** One of our own documents for it, which changes what it holds. */
    virtual std::string document() = 0;

    /** Hands `text` to the reader the way outside input arrives. True when the reader took it;
        false when everything stayed as it was (checked here, files on disk included). */
    virtual bool read (const std::string& text) = 0;

    /** True when the reader reads a reference to a value above U+10FFFF as U+FFFD, as the
        readers of states and presets do, instead of refusing the document. */
    virtual bool replacesReferencesAboveTheLastCharacter() const { return false; }
};

class HostStateReader : public Reader
{
public:
    std::string document() override { return movedPresetDocument(); }
    bool replacesReferencesAboveTheLastCharacter() const override { return true; }

    bool read (const std::string& text) override
    {
        ZelmAudioProcessor processor;
        const auto before = presetTextOf (processor);
        const auto chunk = hostilexml::chunkOf (text);
        processor.setStateInformation (chunk.getData(), (int)chunk.getSize());
        EXPECT_FALSE (processor.isSuspended());
        runBlock (processor);

        const bool took = presetTextOf (processor) != before;
        if (! took)
            EXPECT_FALSE (processor.getEngine()->getRestoredEditorState().hasName());
        return took;
    }
};

/** "INIT.txt", which every new instance reads. */
class InitPresetReader : public Reader
{
public:
    std::string document() override { return movedPresetDocument(); }
    bool replacesReferencesAboveTheLastCharacter() const override { return true; }

    bool read (const std::string& text) override
    {
        const auto presets = getPresetsFolder();
        const auto init = presets.getChildFile ("INIT.txt");
        (void)init.deleteFile();
        juce::String withoutInit;
        {
            ZelmAudioProcessor reference;
            withoutInit = presetTextOf (reference);
        }

        presetFileTextOf (text, init);
        const auto written = bytesOf (init);
        ZelmAudioProcessor processor;
        runBlock (processor);
        EXPECT_EQ (bytesOf (init), written);
        EXPECT_FALSE (presets.getChildFile ("INIT.xml").exists());
        return presetTextOf (processor) != withoutInit;
    }
};

/** A preset file the editor asks the processor to load. */
class PresetFileReader : public Reader
{
public:
    std::string document() override { return movedPresetDocument(); }
    bool replacesReferencesAboveTheLastCharacter() const override { return true; }

    bool read (const std::string& text) override
    {
        const auto file = getPresetsFolder().getChildFile ("Hostile.txt");
        presetFileTextOf (text, file);
        return load (file);
    }

protected:
    static bool load (const juce::File& file)
    {
        ZelmAudioProcessor processor;
        const auto before = presetTextOf (processor);
        const auto written = bytesOf (file);
        const int code = processor.getEngine()->loadPresetFile (file.getFullPathName());
        runBlock (processor);

        EXPECT_EQ (bytesOf (file), written);
        EXPECT_FALSE (file.withFileExtension (".xml").exists());
        const bool took = presetTextOf (processor) != before;
        EXPECT_EQ (code, took ? PresetFileCode::ok : CommandCode::presetLoadError4);
        return took;
    }
};

/** A preset that came in a pack: imported as it is, refused when it is loaded. */
class PresetPackReader : public PresetFileReader
{
public:
    bool read (const std::string& text) override
    {
        const auto work = getPresetsFolder().getSiblingFile ("Work");
        const auto preset = work.getChildFile ("Hostile.txt");
        work.createDirectory();
        presetFileTextOf (text, preset);

        const auto pack = work.getChildFile ("QORV Quellar_PACK_Hostile.zip");
        juce::ZipFile::Builder builder;
        builder.addFile (preset, 9, "Hostile.txt");
        {
            juce::FileOutputStream out (pack);
            EXPECT_TRUE (builder.writeToStream (out, nullptr));
        }
        const auto packBytes = bytesOf (pack);

        const auto imported = importPresetPack (pack.getFullPathName());
        EXPECT_EQ (imported.outcome, PresetPackImport::Outcome::imported);
        EXPECT_EQ (bytesOf (pack), packBytes);
        const auto installed = imported.folder.getChildFile ("Hostile.txt");
        EXPECT_EQ (bytesOf (installed), bytesOf (preset));
        return load (installed);
    }
};

/** An update document in the Updates folder, which every new instance reads. */
class UpdateDocumentReader : public Reader
{
public:
    std::string document() override
    {
        auto root = StructureDocument::decode (StructureDocument::builtInText());
        jassert (root != nullptr);
        root->getFirstChildElement()->getChildByName ("PGUI")->setAttribute ("H", "Updated");
        return hostilexml::textOf (*root);
    }

    bool read (const std::string& text) override
    {
        const auto update = getUpdatesFolder().getChildFile ("QORV Quellar_UPDATE_150.txt");
        EXPECT_TRUE (update.replaceWithText (hostilexml::storedFormOf (text)));
        const auto written = bytesOf (update);

        const bool took = newInstanceRunsTheUpdate();
        EXPECT_EQ (bytesOf (update), written);
        return took;
    }

protected:
    static bool newInstanceRunsTheUpdate()
    {
        ZelmAudioProcessor processor;
        runBlock (processor);

        const auto name = juce::String::fromUTF8 (processor.getEngine()->rackName);
        if (name == "Updated")
            return true;
        // The built-in structure, as for any update that cannot be used.
        EXPECT_EQ (name, quellarProductName);
        EXPECT_FALSE (processor.getEngine()->children.empty());
        return false;
    }
};

/** An update archive dropped on the editor: installed only when the rack takes its document. */
class UpdateArchiveReader : public UpdateDocumentReader
{
public:
    bool read (const std::string& text) override
    {
        const auto work = getUpdatesFolder().getSiblingFile ("Work");
        work.createDirectory();
        const auto stored = hostilexml::storedFormOf (text);
        const auto archive = work.getChildFile ("QORV Quellar_UPDATE_150.zip");
        juce::ZipFile::Builder builder;
        builder.addEntry (
            new juce::MemoryInputStream (stored.toRawUTF8(), stored.getNumBytesAsUTF8(), true), 9,
            "QORV Quellar_UPDATE_150.txt", juce::Time::getCurrentTime());
        {
            juce::FileOutputStream out (archive);
            EXPECT_TRUE (builder.writeToStream (out, nullptr));
        }

        const auto update = getUpdatesFolder().getChildFile ("QORV Quellar_UPDATE_150.txt");
        const auto installed = installUpdate (archive.getFullPathName());
        if (installed.installed)
        {
            EXPECT_EQ (installed.title, "New update Successfully installed");
            EXPECT_EQ (update.loadFileAsString(), stored);
        }
        else
        {
            // Told as any update that cannot be installed, and nothing is left behind.
            EXPECT_EQ (installed.title, "Couldn't Install update");
            EXPECT_EQ (
                getUpdatesFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
        }
        const bool took = newInstanceRunsTheUpdate();
        EXPECT_EQ (took, installed.installed);
        return took;
    }
};

std::string shapeDocument()
{
    Shape shape;
    ShapeSegment s;
    s.x0 = 0.0f;
    s.x1 = 1.0f;
    s.y0 = 0.25f;
    s.y1 = 0.75f;
    shape.segments.push_back (s);
    juce::XmlElement root ("OneShape");
    (void)writeShapeElement (root, shape, "Shape");
    return hostilexml::textOf (root);
}

/** A file of the shape library, as the editor lists it. */
class ShapeLibraryReader : public Reader
{
public:
    std::string document() override { return shapeDocument(); }

    bool read (const std::string& text) override
    {
        const auto folder = getShapeLibraryFolder (1);
        const auto file = folder.getChildFile ("Curve 1 Jan 2026 0_00_00_0.xml");
        const auto chunk = hostilexml::chunkOf (text);
        EXPECT_TRUE (file.replaceWithData (chunk.getData(), chunk.getSize()));

        const auto entries = scanShapeFiles (folder);
        EXPECT_EQ (bytesOf (file), chunk);
        if (entries.size() != 1)
        {
            ADD_FAILURE() << entries.size() << " entries listed";
            return false;
        }
        return entries[0].shape != nullptr;
    }
};

/** "Clipboard.xml", which the shape editor pastes from. */
class ClipboardReader : public Reader
{
public:
    std::string document() override { return shapeDocument(); }

    bool read (const std::string& text) override
    {
        const auto file = getClipboardShapeFile();
        const auto chunk = hostilexml::chunkOf (text);
        EXPECT_TRUE (file.replaceWithData (chunk.getData(), chunk.getSize()));
        const auto shape = loadClipboardShape();
        EXPECT_EQ (bytesOf (file), chunk);
        return shape != nullptr;
    }
};

struct ReaderKind
{
    const char* name;
    std::function<std::unique_ptr<Reader>()> make;
};

const std::vector<ReaderKind>& readers()
{
    static const std::vector<ReaderKind> all{
        {"HostState", [] { return std::make_unique<HostStateReader>(); }},
        {"InitPreset", [] { return std::make_unique<InitPresetReader>(); }},
        {"PresetFile", [] { return std::make_unique<PresetFileReader>(); }},
        {"PresetPack", [] { return std::make_unique<PresetPackReader>(); }},
        {"UpdateDocument", [] { return std::make_unique<UpdateDocumentReader>(); }},
        {"UpdateArchive", [] { return std::make_unique<UpdateArchiveReader>(); }},
        {"ShapeLibrary", [] { return std::make_unique<ShapeLibraryReader>(); }},
        {"Clipboard", [] { return std::make_unique<ClipboardReader>(); }},
    };
    return all;
}
} // namespace

class OutsideXmlReaders : public testing::TestWithParam<std::tuple<ReaderKind, hostilexml::Form>>
{
protected:
    TempHome home;
};

TEST_P (OutsideXmlReaders, RefuseDeclarationsAndChangeNothing)
{
    const auto& [kind, form] = GetParam();
    const auto reader = kind.make();
    const auto text = hostilexml::apply (form, reader->document());
    EXPECT_EQ (reader->read (text),
               form.loads || (form.referenceAboveTheLastCharacter &&
                              reader->replacesReferencesAboveTheLastCharacter()));
}

INSTANTIATE_TEST_SUITE_P (
    EveryReader, OutsideXmlReaders,
    testing::Combine (testing::ValuesIn (readers()), testing::ValuesIn (hostilexml::forms())),
    [] (const testing::TestParamInfo<std::tuple<ReaderKind, hostilexml::Form>>& info)
    { return std::string (std::get<0> (info.param).name) + "_" + std::get<1> (info.param).name; });
} // namespace outside_xml_readers_test
