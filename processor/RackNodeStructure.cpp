// The structure-generator list (the copies the main view shows, in drawing order), finishing a
// structure, and adding, removing and setting generators of the structure.

#include "processor/RackNode.h"

#include "processor/RackNodeInternal.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
// Passes run from 0 to 38, and the list is filled in pass order.
constexpr int passCount = 39;

/** Drawing pass of a master copy by its display code, -1 when it is not shown. */
int passOfDisplayCode (int32_t code) noexcept
{
    // Any code not listed gives -1. No pass is negative, so such generators get no master copy.
    switch (code)
    {
    case 4:
    case 5:
        return 7;
    case 0:
        return 15;
    case 1:
        return 16;
    case 6:
        return 17;
    case 2:
    case 3:
        return 21;
    case 11:
        return 33;
    default:
        return -1;
    }
}

/** Layer drawn in a pass (index into the rack's layers), -1 for none. BACK first, then the
    plaques and superforms, FRONT over the controls and under the meta controls. */
int layerOfPass (int pass) noexcept
{
    // A pass that has a layer adds only that layer. Every other pass adds the master copies whose
    // display code maps to it.
    switch (pass)
    {
    case 1:
        return 0; // BACK
    case 2:
        return 2; // PLAQUE 1
    case 3:
        return 3; // PLAQUE 2
    case 4:
        return 4; // SUPERFORM 1
    case 5:
        return 5; // SUPERFORM 2
    case 6:
        return 6; // SUPERFORM 3
    case 27:
        return 1; // FRONT
    default:
        return -1;
    }
}
} // namespace

void RackNode::rebuildStructureGenerators()
{
    // Starts from an empty list. The order things are pushed in below is the drawing order.
    clearStructureGenerators();

    const size_t n = generators.size();
    for (int pass = 0; pass < passCount; ++pass)
    {
        const int layer = layerOfPass (pass);
        if (layer >= 0)
        {
            // An absent layer adds nothing. continue ensures that no generator copies are added in
            // a layer pass.
            if (const auto& g = layers[static_cast<size_t> (layer)])
                structureGenerators.push_back (std::make_unique<ShapeGenerator> (*g));
            continue;
        }

        for (size_t j = 0; j < n; ++j)
        {
            const auto& source = generators[j];
            if (source == nullptr || ! source->params->SG_IS_CONNECTED_TO_MASTER ||
                passOfDisplayCode (source->params->SG_GUI_SHOWS_AS) != pass)
                continue;

            auto copy = std::make_unique<ShapeGenerator> (*source);
            auto& p = *copy->params;
            // The copy is flagged as a master and unlinked, while the source keeps its own flags.
            p.SG_IS_MASTER = true;
            p.SG_IS_CONNECTED_TO_MASTER = false;
            // Example: j = 23 gives k = 3, so the copy sits at x 0.3, y 0. j = 14 gives x 0.4, y
            // 0.5. Positions repeat every 20 generators.
            if (p.SG_MASTER_GUI_X < 0.0f)
            {
                // No place of its own: a grid of ten columns and two rows.
                const int k = static_cast<int> (j % 20);
                p.SG_GUI_X = static_cast<float> (k % 10) * 0.1f;
                p.SG_GUI_Y = static_cast<float> (k / 10) * 0.5f;
                p.SG_GUI_W = 0.1f;
                p.SG_GUI_H = 0.5f;
            }
            else
            {
                p.SG_GUI_X = p.SG_MASTER_GUI_X;
                p.SG_GUI_Y = p.SG_MASTER_GUI_Y;
                p.SG_GUI_W = p.SG_MASTER_GUI_W;
                p.SG_GUI_H = p.SG_MASTER_GUI_H;
            }
            structureGenerators.push_back (std::move (copy));
        }
    }

    // Host parameters are built on first need. If they still do not exist afterwards, no list
    // positions are stored.
    if (hostParameters == nullptr)
        buildHostParameters();
    if (hostParameters == nullptr)
        return;
    storeHostListPositions();
}

void RackNode::finishStructure()
{
    // Normalises again only when compacting changed the levels.
    normaliseStructure();
    if (compactLevels())
        normaliseStructure();

    // The copies and modulation nodes are rebuilt before the retired generators are freed.
    rebuildStructureGenerators();
    rebuildModulationNodes();

    // Nothing points at the generators taken out any more.
    retiredGenerators.clear();

    postLayout();
    postRackName();
}

void RackNode::postLayout()
{
    // Only layout modes 1 and 2 are sent as they are, together with the snapshot list. Any other
    // mode is sent as 0.
    const bool snapshots = layoutMode == 1 || layoutMode == 2;
    postLayoutValue (snapshots ? layoutMode : 0, aspectLock ? 1 : 0, aspectRatio);
    if (snapshots)
        postSnapshotList();
}

void RackNode::postRackName()
{
    postPayload (0, CommandCode::rackName, 0, 0, 0, 0,
                 CommandPayload::fromUtf8 (rackName, sizeof (rackName)));
}

void RackNode::refreshStarredGenerators()
{
    // Acts only in layout mode 2, with more than two copies and at least one generator.
    if (layoutMode != 2 || structureGenerators.size() <= 2 || generators.empty())
        return;

    for (const auto& copy : structureGenerators)
    {
        if (copy == nullptr)
            continue;
        const auto& p = *copy->params;
        // A negative level id is searched along the chain, and any other level id in this node.
        auto* source = p.ID_LV < 0 ? findGeneratorInChain (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG)
                                   : findGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG);
        // Only labels that start with '*' are refreshed.
        if (source != nullptr && source->params->SG_FINAL_LABEL[0] == '*')
            updateGeneratorLabel (*source, false);
    }
}

// Returns nullptr without a template. Otherwise the new generator is owned by generators, and the
// returned pointer is only usable while it stays in that list.
ShapeGenerator* RackNode::addGenerator (const ShapeGenerator* templ, const char* name,
                                        int32_t displayCode, int32_t kind, int32_t unit,
                                        int32_t sync)
{
    if (templ == nullptr)
        return nullptr;

    auto g = std::make_unique<ShapeGenerator>();
    auto& p = *g->params;
    g->copyRackIds (*templ);

    const int32_t lv = templ->params->ID_LV;
    // The aspect comes from the level: a negative level gives 10.9, a level below levelCount gives
    // levelSize[lv], and any other gives 13.0.
    const float aspect =
        lv < 0 ? 10.9f : (lv < levelCount ? levelSize[static_cast<size_t> (lv)] : 13.0f);
    g->initFromTemplate (*templ, kind, aspect);

    // The id is chosen after the template ids are copied, so the level it is chosen in is the
    // template's level.
    p.ID_SG = firstFreeGeneratorId (p.ID_LV);
    p.SG_GUI_SHOWS_AS = displayCode;
    p.SG_GUI_SHOWS_IS = displayCode;
    p.SG_GUI_SHOWS_AS_FORCED = -1;
    p.SG_UNIT = unit;
    p.SG_SYNC = sync;
    RackNodeInternal::copyText (p.SG_NAME, name);

    p.SG_GUI_POS_CURRENT_IN = templ->params->SG_GUI_POS_CURRENT_IN;
    p.SG_GUI_POS_CURRENT_OUT = templ->params->SG_GUI_POS_CURRENT_OUT;
    p.SG_GUI_POS_FOLLOW_OUT = templ->params->SG_GUI_POS_FOLLOW_OUT;

    generators.push_back (std::move (g));
    return generators.back().get();
}

void RackNode::removeGenerator (int32_t sgId, const ShapeGenerator& levelGenerator)
{
    const int32_t lv = levelGenerator.params->ID_LV;

    // Old id -> new id over 0..511, treating the level's ids as its list positions.
    std::array<int32_t, levelCount> map;
    for (int i = 0; i < levelCount; ++i)
        map[static_cast<size_t> (i)] = i;

    // Example: the level holds five generators and the third is removed. The map becomes 0, 1, -1,
    // 2, 3, and every position from 5 up maps to i - 1.
    int position = 0;
    int next = 0;
    int removed = 0;
    for (const auto& g : generators)
    {
        if (g == nullptr || g->params->ID_LV != lv)
            continue;
        const bool isRemoved = g->params->ID_SG == sgId;
        if (isRemoved)
            ++removed;
        if (position < levelCount)
        {
            if (isRemoved)
                map[static_cast<size_t> (position)] = -1;
            else if (next < levelCount)
                map[static_cast<size_t> (position)] = next++;
        }
        ++position;
    }
    for (int i = position; i < levelCount; ++i)
        map[static_cast<size_t> (i)] = i - removed;

    // Values outside 0 to levelCount - 1, including -1, pass through unchanged.
    const auto remap = [&map] (int32_t& v)
    {
        if (v >= 0 && v < levelCount)
            v = map[static_cast<size_t> (v)];
    };

    for (const auto& g : generators)
    {
        if (g == nullptr || g->params->ID_LV != lv)
            continue;
        auto& p = *g->params;
        if (p.ID_SG == sgId)
        {
            markGeneratorDeleted (*g);
        }
        else if (p.ID_SG >= 0)
        {
            remap (p.ID_SG);
            g->rackMark = false;
        }
        // Sources that pointed at the removed generator end up as -1.
        for (auto& source : p.SGC_P)
            if (source != -1)
                remap (source);
    }

    // Parameters of child modules connect to level 0 generators, so only removals from that level
    // renumber them.
    if (lv == 0)
        for (const auto& child : children)
            if (child != nullptr)
                for (int i = 0; i < child->parameterCount(); ++i)
                    if (auto* param = child->parameterGenerator (i))
                        if (param->params->CONNECTED_TO_PARENT_SG >= 0)
                            remap (param->params->CONNECTED_TO_PARENT_SG);

    // sgId is checked as an index into the whole list. retire then takes out generators whose
    // rackMark is set; the survivors had theirs cleared above.
    if (sgId >= 0 && sgId < static_cast<int32_t> (generators.size()) &&
        generators[static_cast<size_t> (sgId)] != nullptr)
        retire (generators, [] (const ShapeGenerator& g) { return g.rackMark; });
}

void RackNode::setGeneratorValue (int32_t rk, int32_t lv, int32_t fx, int32_t sg, float value,
                                  int32_t mode, int32_t, bool labelFlag)
{
    RackNode* node = this;
    // Walks down the children by FX id until the node's level reaches lv. Label updates are never
    // requested below the starting node.
    while (lv < node->level)
    {
        // Ids come from commands and host automation: a module outside the chain is no target.
        if (fx < 0 || fx >= static_cast<int32_t> (node->children.size()) ||
            node->children[static_cast<size_t> (fx)] == nullptr)
            return;
        node = node->children[static_cast<size_t> (fx)].get();
        labelFlag = false;
    }

    const auto hasCopy = [this] (const ShapeGenerator& g)
    {
        const auto& p = *g.params;
        return p.SG_IS_CONNECTED_TO_MASTER &&
               findStructureGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG) != nullptr;
    };

    // In a module node, sg is a parameter index. Mode 2 only refreshes the label of a copy; other
    // modes change the value and label only when the value differs.
    if (node->slot != nullptr)
    {
        auto* g = node->parameterGenerator (sg);
        if (g == nullptr)
            return;
        auto& p = *g->params;
        if (mode == 2)
        {
            if (hasCopy (*g))
                postLabelText (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, true, nullptr, 0);
        }
        else if (RackNodeInternal::differs (value, p.SG_GUI_POS_CURRENT_IN))
        {
            p.SG_GUI_POS_CURRENT_IN = value;
            updateGeneratorLabel (*g, false);
        }
        return;
    }

    auto* g = lv >= 0 ? node->findGenerator (rk, lv, fx, sg)
                      : node->findGeneratorInChain (rk, lv, fx, sg);
    if (g == nullptr)
        return;
    auto& p = *g->params;
    // Modes 2 and 5 refresh the copy's label without text. Mode 5 also stores the value quietly,
    // without a label update.
    if (mode == 2 || mode == 5)
    {
        if (hasCopy (*g))
            postLabelText (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, true, nullptr, 0);
        if (mode == 5 && RackNodeInternal::differs (value, p.SG_GUI_POS_CURRENT_IN))
            p.SG_GUI_POS_CURRENT_IN = value;
    }
    else if (RackNodeInternal::differs (value, p.SG_GUI_POS_CURRENT_IN) || p.hostForced)
    {
        p.SG_GUI_POS_CURRENT_IN = value;
        updateGeneratorLabel (*g, labelFlag);
    }
}

void RackNode::markAllGeneratorsChanged() noexcept
{
    // Sets both flags on every generator in the list.
    for (auto& g : generators)
        if (g != nullptr)
            g->params->valuesChanged = g->params->shapeChanged = true;
}
