// Reading structure documents into the rack: the editor and level settings ("PGUI"), the FX chain
// ("FXC"), the structure generators ("SGC") and the editor layers. Documents are outside input:
// counts are capped, levels and ids outside the rack's tables are refused, links outside them
// are cut.

#include "processor/RackNode.h"

#include "base/DataFolders.h"
#include "processor/RackNodeInternal.h"
#include "processor/StructureAttributes.h"
#include "processor/StructureDocument.h"
#include "shapegen/ShapeXml.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
// Bounds levels and ids alike: -1, the no-link value, fails it, and so does any value of
// levelCount or more.
bool isLevel (int32_t v) noexcept
{
    return v >= 0 && v < RackNode::levelCount;
}

/** A link to (level, id) is kept only when both lie inside the tables; otherwise it is cut. */
void checkLink (int32_t& lv, int32_t& sg) noexcept
{
    // Both halves are cut together, so a link never keeps a level without its id: level 2 with id
    // -5 becomes -1, -1.
    if (! (isLevel (lv) && isLevel (sg)))
        lv = sg = -1;
}

/** The children named `prefix` followed by an index in decimal (no leading zeros): the first
    of each index below `limit`, and the highest index present at all. */
struct IndexedChildren
{
    std::map<int, const juce::XmlElement*> first;
    int highest = -1;
};

// Example with prefix "FX": FX0, FX3 and a second FX0 give first = {0, 3}, holding the earlier
// FX0, and highest 3, while FX, FX03 and FXa are skipped; indices at or above limit raise highest
// but stay out of first.
IndexedChildren indexedChildren (const juce::XmlElement& parent, const juce::String& prefix,
                                 int limit)
{
    IndexedChildren found;
    for (const auto* child : parent.getChildIterator())
    {
        const auto& tag = child->getTagName();
        if (! tag.startsWith (prefix))
            continue;
        const auto digits = tag.substring (prefix.length());
        if (digits.isEmpty() || digits.length() > 9 || ! digits.containsOnly ("0123456789") ||
            (digits.length() > 1 && digits[0] == '0'))
            continue;
        // At most nine digits, so the value is below 10^9 and fits an int.
        const int index = digits.getIntValue();
        found.highest = std::max (found.highest, index);
        if (index < limit)
            found.first.emplace (index, child); // the first of a name wins
    }
    return found;
}

/** A count read from a document, capped by the elements present and by `maximum`. */
int cappedCount (int32_t declared, const IndexedChildren& present, int maximum)
{
    // Example: declared 10, maximum 64 and children up to SG3 give 4; with no indexed child at all
    // highest is -1 and the count is 0. Indices below the count may still be missing from first.
    if (declared <= 0)
        return 0;
    return std::min ({static_cast<int> (declared), maximum, present.highest + 1});
}

double finiteOr (double v, double fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}
} // namespace

//==================================================================================================

double readScaledDoubleAttribute (bool shortNames, const juce::XmlElement* element,
                                  const char* longKey, const char* shortKey, double fallback,
                                  int precision)
{
    if (element == nullptr)
        return fallback;
    if (! shortNames)
        return readRealAttribute (*element, longKey, fallback);
    if (precision < 1)
        return readRealAttribute (*element, shortKey, fallback);

    // A stored -1 reads as absent and gives the fallback, not -0.00001 at precision 5.
    const int32_t v = readIntAttribute (*element, shortKey, -1);
    if (v == -1)
        return fallback;
    // Example: precision 5 and 650000 stored give 6.5.
    return v / std::pow (10.0, std::min (precision, 18));
}

bool readBoolAttribute (bool shortNames, const juce::XmlElement* element, const char* longKey,
                        const char* shortKey, bool fallback)
{
    if (element == nullptr)
        return fallback;
    return element->getBoolAttribute (shortNames ? shortKey : longKey, fallback);
}

//==================================================================================================

void RackNode::loadDefaultStructure (RackNode::InputSlots* slots)
{
    // load falls back to the built-in document; only when that does not decode either is the rack
    // left untouched.
    const auto root = StructureDocument::load (getUpdatesFolder());
    if (root != nullptr)
        loadStructureDocument (*root, slots);
}

void RackNode::loadStructureDocument (const juce::XmlElement& root, RackNode::InputSlots* slots)
{
    // Checked before anything is deleted: a document with another root leaves the rack as it was.
    if (! root.hasTagName ("DFX"))
        return;

    deleteChildren();
    deleteGenerators();
    // Only the root's first child is read; PGUI, FXC, SGC and the layers are looked up inside it.
    readGuiStateXml (root.getFirstChildElement(), slots);
}

void RackNode::readGuiStateXml (const juce::XmlElement* element, RackNode::InputSlots* slots)
{
    if (element == nullptr)
        return;
    const auto* pgui = element->getChildByName ("PGUI");
    // Without PGUI the chain, the generators and the layers are not read either.
    if (pgui == nullptr)
        return;

    // SHO chooses the key set for every element read below, the FX modules, generators and layers
    // included.
    const bool shortNames = pgui->getBoolAttribute ("SHO", false);

    // A real that is not a number would poison the editor's layout: it takes the default.
    aspectRatio = static_cast<float> (finiteOr (
        readScaledDoubleAttribute (shortNames, pgui, "QORV_Lock_WH_Proportion", "A", 6.5, 5), 6.5));
    aspectLock = readBoolAttribute (shortNames, pgui, "QORV_Lock_WH", "B", false);
    (void)readBoolAttribute (shortNames, pgui, "QORV_wasopengl", "C", false);
    openGlEditedValue =
        readIntAttribute (*pgui, shortNames ? "D" : "QORV_openGL_currently_edited", 0);
    (void)readIntAttribute (*pgui, shortNames ? "F" : "MASTER_show_QORV", 0);
    layoutMode = 2;
    screenDivision = static_cast<float> (finiteOr (
        readScaledDoubleAttribute (shortNames, pgui, "Global_SCREEN_DIV", "G", 0.75, 5), 0.75));
    const auto name = pgui->getStringAttribute (shortNames ? "H" : "TEMP_DEV_NAME_FOR_PRESET");
    // An absent or empty name keeps the rack's previous name.
    if (name.isNotEmpty())
        RackNodeInternal::copyText (rackName, name);

    // The level tables are reset and read only after the chain, generators and layers, with their
    // range taken from maxGeneratorLevel.
    readFxChainXml (element->getChildByName ("FXC"), slots, shortNames);
    if (const auto* sgc = element->getChildByName ("SGC"))
        readStructureChain (sgc, shortNames);

    for (int i = 0; i < layerCount; ++i)
        if (const auto* child = element->getChildByName (layerElementNames[i]))
            layers[static_cast<size_t> (i)]->loadFromXml (child, shortNames);

    resetLevelTables();
    // The min keeps i inside the tables whatever maxGeneratorLevel returns; levels above the
    // highest keep what resetLevelTables gave them.
    const int highest = std::min (static_cast<int> (maxGeneratorLevel()), levelCount - 1);
    for (int i = 0; i <= highest; ++i)
    {
        const auto n = juce::String (i);
        // Example: i = 3 gives "EC3" with short keys and "WH_C3" with long ones.
        const auto key = [shortNames, &n] (const char* longPrefix, const char* shortPrefix)
        { return (shortNames ? juce::String (shortPrefix) : juce::String (longPrefix)) + n; };
        const auto u = static_cast<size_t> (i);
        // Kept as named strings: the raw pointers passed below stay valid only while they live.
        const auto sizeLong = "WH_P" + n;
        const auto sizeShort = "EP" + n;
        // An absent size reads 13.0; below, an absent levelInt reads 21 and an absent shown flag
        // true.
        levelSize[u] = static_cast<float> (
            finiteOr (readScaledDoubleAttribute (shortNames, pgui, sizeLong.toRawUTF8(),
                                                 sizeShort.toRawUTF8(), 13.0, 5),
                      13.0));
        levelInt[u] = readIntAttribute (*pgui, key ("WH_C", "EC"), 21);
        levelShown[u] = pgui->getBoolAttribute (key ("WH_S", "ES"), true);
        // All textSize characters of the local buffer go into the level's name entry.
        char text[textSize];
        RackNodeInternal::copyText (text, pgui->getStringAttribute (key ("WH_N", "EN")));
        std::copy (std::begin (text), std::end (text), levelName[u].begin());
    }
}

void RackNode::readFxChainXml (const juce::XmlElement* fxc, RackNode::InputSlots* slots,
                               bool shortNames)
{
    if (fxc == nullptr)
        return;
    const auto* chain = fxc->getChildByName ("FXCHAIN");
    if (chain == nullptr)
        return;

    // Example: FXCHAIN_size 5 with FX0, FX1 and FX3 present gives 4 modules, the third built from
    // no element.
    const auto modules = indexedChildren (*chain, "FX", maxChainLength);
    const int count = cappedCount (readIntAttribute (*chain, shortNames ? "A" : "FXCHAIN_size", 0),
                                   modules, maxChainLength);

    // Emptied even when the count is 0, so a chain declaring no size leaves the rack without
    // modules.
    children.clear();
    for (int i = 0; i < count; ++i)
    {
        // A module whose element is missing is still built, from no element.
        const auto found = modules.first.find (i);
        const auto* element = found != modules.first.end() ? found->second : nullptr;

        auto newSlot = makeSlot (element, sampleRate, latency, shortNames, curveBank);
        // The third argument is the module's position in the chain, read before the push.
        auto child = std::make_unique<RackNode> (rackId, -1, static_cast<int32_t> (children.size()),
                                                 curveBank, slots, hostParameters);
        child->slot = std::move (newSlot);
        child->shareFeed (pools, getRecordPool(), attachedEditors);
        child->checkSlotLinks();
        children.push_back (std::move (child));
        // Run after each push, so the rack's rate and latency are set again with the new module in
        // place.
        setSampleRate (sampleRate, latency);
    }
}

void RackNode::readStructureChain (const juce::XmlElement* element, bool shortNames)
{
    if (element == nullptr)
        return;
    const auto* chain = element->getChildByName ("SGCHAIN");
    if (chain == nullptr)
        return;

    // A null list (no Structure element, or a size of 0 or less) keeps the current generators; a
    // positive size with no SG child gives an empty list that replaces them.
    if (auto list = readStructureXml (chain->getChildByName ("Structure"), shortNames))
    {
        generators = std::move (*list);
        // The range cuts bound each link by the tables only; cutLinkCycles then goes over the
        // whole list in place.
        cutLinkCycles();
    }
}

std::unique_ptr<RackNode::GeneratorList>
RackNode::readStructureXml (const juce::XmlElement* element, bool shortNames)
{
    if (element == nullptr)
        return nullptr;
    const int32_t declared = readIntAttribute (*element, shortNames ? "As" : "structure_size", 0);
    if (declared <= 0)
        return nullptr;

    const auto present = indexedChildren (*element, "SG", maxStructureGenerators);
    const int count = cappedCount (declared, present, maxStructureGenerators);

    auto list = std::make_unique<GeneratorList>();
    for (int i = 0; i < count; ++i)
    {
        const auto found = present.first.find (i);
        // Unlike the FX chain, a missing index builds nothing here, so the list can be shorter
        // than the count.
        if (found == present.first.end())
            continue;

        auto g = std::make_unique<ShapeGenerator>();
        g->loadFromXml (found->second, shortNames);

        // A structure generator lives on a level of the tables and carries an id the level's
        // renumbering can hold; anything else is refused.
        auto& p = *g->params;
        // A refused generator is dropped whole; its links are never looked at.
        if (! isLevel (p.ID_LV) || ! isLevel (p.ID_SG))
            continue;

        checkLink (p.CONNECTED_TO_PARENT_LV, p.CONNECTED_TO_PARENT_SG);
        checkLink (p.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG);
        for (auto& source : p.SGC_P)
            if (! isLevel (source))
                source = -1;

        list->push_back (std::move (g));
    }
    return list;
}

void RackNode::checkSlotLinks() noexcept
{
    // Unlike readStructureXml, nothing is refused here: a generator on a level outside the tables
    // keeps its place and only its links are cut.
    for (int i = 0; i < parameterCount(); ++i)
    {
        if (auto* g = parameterGenerator (i))
        {
            auto& p = *g->params;
            checkLink (p.CONNECTED_TO_PARENT_LV, p.CONNECTED_TO_PARENT_SG);
            checkLink (p.CONNECTED_TO_CHILD_GUI_FOLLOW_LV, p.CONNECTED_TO_CHILD_GUI_FOLLOW_SG);
            for (auto& source : p.SGC_P)
                if (! isLevel (source))
                    source = -1;
        }
    }
}
