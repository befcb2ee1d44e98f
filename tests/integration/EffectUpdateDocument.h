#pragma once

// Update documents for integration tests: the built-in structure with extra FX modules, written
// where the plug-in looks for updates, so the built deliverable runs a chosen effect type.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace effectupdate
{
/** The readable built-in structure document of the source tree. */
inline std::unique_ptr<juce::XmlElement> builtInStructure()
{
    return juce::parseXML (juce::File (QUELLAR_DEFAULT_STRUCTURE_PATH));
}

/** The stored form the structure reader takes: Base64 of a binary XML chunk. */
inline juce::String storedForm (const juce::XmlElement& root)
{
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (root, chunk);
    return juce::Base64::toBase64 (chunk.getData(), chunk.getSize());
}

/** The empty stored structure a test builds its own chain in: an FX chain with no modules. */
inline std::unique_ptr<juce::XmlElement> emptyChainStructure()
{
    return juce::parseXML (
        "<DFX><ALL_FX><FXC><FXCHAIN A=\"0\"></FXCHAIN></FXC><PGUI SHO=\"1\"/></ALL_FX></DFX>");
}

/** Appends a module of `fxType` to the FX chain of a structure document (short names, as the
    built-in document has them), with its own FX id and every knob at its default. Returns the
    module, or null when the document has no FX chain. */
inline juce::XmlElement* appendModule (juce::XmlElement& root, int fxType)
{
    auto* all = root.getChildByName ("ALL_FX");
    auto* fxc = all != nullptr ? all->getChildByName ("FXC") : nullptr;
    auto* chain = fxc != nullptr ? fxc->getChildByName ("FXCHAIN") : nullptr;
    if (chain == nullptr)
        return nullptr;

    const int index = chain->getIntAttribute ("A", 0);
    auto* module = chain->createNewChildElement ("FX" + juce::String (index));
    module->setAttribute ("A", 0);      // rack
    module->setAttribute ("B", -1);     // level
    module->setAttribute ("C", index);  // FX id, unique in the chain
    module->setAttribute ("D", fxType); // effect type
    chain->setAttribute ("A", index + 1);
    return module;
}

/** Writes `root` as "QORV Quellar_UPDATE_<number>.txt" (number 101 to 199) into the Updates
    folder under `appData` (the user's application-data folder). Returns the file, or a default
    `juce::File` when it could not be written. */
inline juce::File writeUpdate (const juce::File& appData, const juce::XmlElement& root,
                               int number = 150)
{
    const auto folder =
        appData.getChildFile ("QORV").getChildFile ("QORV Quellar").getChildFile ("Updates");
    if (! folder.createDirectory())
        return {};
    const auto file = folder.getChildFile ("QORV Quellar_UPDATE_" + juce::String (number) + ".txt");
    if (! file.replaceWithText (storedForm (root)))
        return {};
    return file;
}

/** Writes "QORV Quellar_UPDATE_<number>.txt" (number 101 to 199) into the Updates folder under
    `appData` (the user's application-data folder): the built-in document with a module of
    `fxType` placed after the product module; see `writeUpdate`. */
inline juce::File writeEffectUpdate (const juce::File& appData, int fxType, int number = 150)
{
    auto root = builtInStructure();
    if (root == nullptr || appendModule (*root, fxType) == nullptr)
        return {};
    return writeUpdate (appData, *root, number);
}
} // namespace effectupdate
