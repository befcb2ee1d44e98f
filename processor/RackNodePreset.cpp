// The "PRESET" element on the rack and the preset files of the preset bar.

#include "processor/RackNode.h"

#include "base/CommandRecord.h"
#include "base/OutsideXml.h"
#include "processor/ArchiveFiles.h"
#include "processor/PresetFiles.h"
#include "shapegen/ShapeFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <climits>
#include <cstring>

namespace
{
/** The number in a preset element's name once every "P" and "R" is taken out, read as C's atoi
    reads it (leading blanks, a sign, then digits), but saturating instead of overflowing. */
int presetNumberOf (const juce::String& tagName)
{
    const auto digits = tagName.removeCharacters ("PR");
    auto t = digits.getCharPointer();
    while (t.isWhitespace())
        ++t;

    bool negative = false;
    if (*t == '-' || *t == '+')
    {
        negative = *t == '-';
        ++t;
    }

    long long n = 0;
    while (t.isDigit())
    {
        n = juce::jmin (n * 10 + (long long)(*t - '0'), (long long)INT_MAX + 1);
        ++t;
    }
    if (negative)
        n = -n;
    return (int)juce::jlimit ((long long)INT_MIN, (long long)INT_MAX, n);
}

/** An absolute path from a command's text, or File() when the text names none. */
juce::File absoluteFile (const juce::String& path)
{
    const auto trimmed = path.trim();
    return juce::File::isAbsolutePath (trimmed) ? juce::File (trimmed) : juce::File();
}

/** The preset file a save writes: `given` with the extension ".txt" (any other replaced), in its
    folder. A name that is no UTF-8 (a listed preset's own, saved over: an older collection's
    Latin-1, say) is kept byte for byte; only a name an archive stores must be UTF-8. */
juce::File presetFileToSave (const juce::File& given)
{
    const auto name = given.getFileNameWithoutExtension() + ".txt";
    const auto* bytes = name.toRawUTF8();
    if (ArchiveFiles::isValidUtf8 (bytes, std::strlen (bytes)))
        return ArchiveFiles::withExtension (given, ".txt");
    return juce::File (given.getParentDirectory().getFullPathName() +
                       juce::File::getSeparatorString() + name);
}
} // namespace

bool RackNode::isLockedUnder (int32_t lockSet, int32_t group) noexcept
{
    switch (group)
    {
    case 0:
        return lockSet == 0 || lockSet == 3 || lockSet == 4 || lockSet == 6;
    case 1:
        return lockSet == 1 || lockSet == 3 || lockSet == 5 || lockSet == 6;
    case 2:
        return lockSet == 2 || lockSet == 4 || lockSet == 5 || lockSet == 6;
    default:
        return false;
    }
}

void RackNode::writePresetXml (juce::XmlElement& element, int32_t editorHeight,
                               bool writeName) const
{
    if (structureGenerators.empty())
        return;

    auto data = std::make_unique<juce::XmlElement> ("Preset_Data");
    data->setAttribute ("SHO", "1");
    if (editorHeight > 0)
        data->setAttribute ("GUIH", editorHeight);
    if (writeName)
        data->setAttribute ("LP", currentPresetName);

    for (const auto& copy : structureGenerators)
    {
        if (copy == nullptr || copy->params->editorLayer)
            continue;
        const auto& p = *copy->params;
        const int32_t slot = p.SG_VPG[ZELM_VPG_PRESET];
        // A slot below 0 would name an element no reader ever takes.
        if (slot < 0 || slot == INT32_MAX)
            continue;

        const auto* source = findGeneratorInChain (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG);
        if (source == nullptr)
            continue;

        auto* pr = data->createNewChildElement ("PR" + juce::String (slot + 1));
        source->writeEditorState (*pr, p.SG_MODE == 1);
    }

    element.addChildElement (data.release());
}

void RackNode::readPresetXml (const juce::XmlElement* presetData, bool respectLocks)
{
    if (presetData == nullptr)
    {
        restoredEditor.end();
        return;
    }

    const bool shortNames = presetData->getBoolAttribute ("SHO", false);
    restoredEditor.replace (presetData->getStringAttribute ("LP"),
                            presetData->getIntAttribute ("GUIH", 0));

    for (const auto* child : presetData->getChildIterator())
    {
        const int n = presetNumberOf (child->getTagName());
        if (n < 1)
            continue;

        auto* generator = findGeneratorByPresetNumber (n - 1);
        if (generator == nullptr)
            continue;

        const auto& ids = *generator->params;
        const auto* copy = findStructureGenerator (ids.ID_RK, ids.ID_LV, ids.ID_FX, ids.ID_SG);
        if (copy == nullptr)
            continue;

        if (respectLocks && isLockedUnder (copy->params->SG_VPG[ZELM_VPG_LOCK], lockGroup))
            continue;

        generator->readEditorState (child, shortNames);
    }
}

void RackNode::resetUnlockedControls()
{
    if (hostParameters == nullptr)
        return;

    for (const auto& entry : *hostParameters)
    {
        if (entry == nullptr || entry->parameter() == nullptr)
            continue;

        auto* copy = structureCopy (entry->structureIndex);
        if (copy == nullptr || isLockedUnder (copy->params->SG_VPG[ZELM_VPG_LOCK], lockGroup))
            continue;

        auto& p = *copy->params;
        if (auto* source = findGeneratorInChain (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG))
        {
            source->params->SG_GUI_POS_CURRENT_IN = p.SG_GUI_POS_DEFAULT;
            p.SG_GUI_POS_CURRENT_IN = p.SG_GUI_POS_DEFAULT;
        }
    }
}

juce::String RackNode::captureControlValues()
{
    if (hostParameters == nullptr)
        return {};

    for (const auto& entry : *hostParameters)
    {
        if (entry == nullptr || entry->parameter() == nullptr)
            continue;

        auto* copy = structureCopy (entry->structureIndex);
        if (copy == nullptr)
            continue;

        auto& p = *copy->params;
        if (const auto* source = findGeneratorInChain (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG))
            p.SG_GUI_POS_CURRENT_IN = source->params->SG_GUI_POS_CURRENT_IN;
    }
    return {};
}

int RackNode::loadPresetFile (const juce::String& path, const juce::String& productName)
{
    const auto file = absoluteFile (path);
    const auto header = presetFileHeader (
        productName.isNotEmpty() ? productName : juce::String::fromUTF8 (rackName));

    // Each failure tells the editor the name of the preset that stays loaded (a 512-byte text,
    // as the editor's own preset names travel) and, as int value, whether it is edited, so that
    // it shows that one again instead of the one that failed: its file as the bar named it, since
    // another file's name may read the same once made sound.
    // While a restored name is the one shown, the editor shows it marked as edited.
    const auto refuse = [this] (int failure)
    {
        post (0, failure, false, -1, -1, -1, -1, 0.0f, 0.0f, 0.0f, shownPresetEdited() ? 1 : 0, 0,
              {}, CommandPayload::fromString (presetNameForBar(), 512));
        return failure;
    };

    // Read in memory: instances starting together all load INIT.txt, and a chunk file beside it
    // would be one file they share.
    juce::String trailer;
    juce::MemoryBlock chunk;
    const int code = readPresetChunk (file, header, trailer, chunk);
    if (code != PresetFileCode::ok)
        return refuse (code);

    // A character above U+10FFFF in a name reads as U+FFFD, as in a host state.
    const auto root = readBinaryXmlChunk (chunk.getData(), chunk.getSize(),
                                          OutsideXml::OutOfRangeReferences::replace);
    // Anything but a preset (another kind of chunk, or none) must not touch the rack.
    if (root == nullptr || root->getTagName() != "PRESET")
        return refuse (CommandCode::presetLoadError4);

    // From here on the loaded preset's name is the one shown and saved, unless the preset
    // carries an editor state of its own (the read below takes it).
    resetUnlockedControls();
    readPresetXml (root->getFirstChildElement(), true);
    applyPreset();
    return PresetFileCode::ok;
}

juce::Result RackNode::savePresetFile (const juce::String& path, const juce::String& namePrefix)
{
    // A failure tells the editor the name of the preset that stays shown and whether it is
    // edited, as a failed load does: the bar shows that one again, not the name it saved under.
    const auto refuse = [this] (const juce::String& why)
    {
        post (0, CommandCode::outputFolderMissing, false, -1, -1, -1, -1, 0.0f, 0.0f, 0.0f,
              shownPresetEdited() ? 1 : 0, 0, {},
              CommandPayload::fromString (presetNameForBar(), 512));
        return juce::Result::fail (why);
    };

    const auto given = absoluteFile (path);
    // A path that names a folder names no preset.
    if (given == juce::File() || given.isDirectory() || path.trim().endsWithChar ('/') ||
        path.trim().endsWithChar ('\\'))
        return refuse ("Couldn't save the preset: no file was given.");

    const auto presetFile = presetFileToSave (given);
    const auto name = presetFile.getFileNameWithoutExtension();
    // A name with ":" or a separator would save but never load again.
    if (presetFile == juce::File() || ! isSavablePresetName (name) ||
        namePrefix.containsAnyOf (":/\\"))
        return refuse ("Couldn't save \"" + name +
                       "\": a preset name can't contain \":\", \"/\" or \"\\\".");

    const auto folder = presetFile.getParentDirectory();
    if (namePrefix.isNotEmpty() && ! folder.isDirectory())
        (void)folder.createDirectory();
    if (! folder.isDirectory())
        return refuse ("Couldn't save \"" + name + "\": its folder does not exist.");

    // Host values set since the last block are part of what the user saves.
    takePendingHostValues();
    juce::XmlElement root ("PRESET");
    writePresetXml (root, 0, false);
    const auto extra = captureControlValues();

    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);

    const auto written =
        writePresetText (presetFile, chunk, presetFileHeader (juce::String::fromUTF8 (rackName)),
                         namePrefix + name + extra);
    if (written.failed())
        return refuse (written.getErrorMessage());
    // The name the bar posts behind the save is the one shown and saved from now on.
    restoredEditor.end();
    return written;
}
