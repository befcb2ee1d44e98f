// Normalising the structure graph before the modulation nodes are built: generators that drive
// nothing go, the list is sorted, the ids of every level made contiguous and empty levels closed,
// the routing lists rebuilt and each box's display style chosen.

#include "processor/RackNode.h"

#include "base/StepRules.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>
#include <unordered_map>

namespace
{
// Larger than any id a generator can hold, so the minimum searches below can tell "nothing found"
// from a real id.
constexpr int32_t noGenerator = 10000000;

/** A (level, id) pair as one key. */
uint64_t idKey (int32_t lv, int32_t sg) noexcept
{
    // The level fills the high 32 bits and the id the low 32. Both pass through uint32_t first, so
    // a -1 id becomes 0xFFFFFFFF in the low half and cannot sign-extend into the level bits.
    return (static_cast<uint64_t> (static_cast<uint32_t> (lv)) << 32) | static_cast<uint32_t> (sg);
}

int32_t placeBits (float x) noexcept
{
    int32_t bits;
    // memcpy carries the float's bit pattern into an int unchanged, so an x position can travel
    // inside an all-int record.
    std::memcpy (&bits, &x, sizeof (bits));
    return bits;
}

/** The (level, id) pairs a generator refers to through its parent and input links, each once. */
void referencedKeys (const ShapeGeneratorParams& p, std::vector<uint64_t>& out)
{
    // The vector is a reused buffer, so it is cleared before each fill.
    out.clear();
    // The parent link is always added, even when it is unset. Input links always name ids on the
    // generator's own level.
    out.push_back (idKey (p.CONNECTED_TO_PARENT_LV, p.CONNECTED_TO_PARENT_SG));
    for (const int32_t source : p.SGC_P)
        out.push_back (idKey (p.ID_LV, source));
    // Sorting and then removing duplicates means a generator that feeds one target through several
    // inputs counts as a single reference to it.
    std::sort (out.begin(), out.end());
    out.erase (std::unique (out.begin(), out.end()), out.end());
}

// Mirrors the pairs that referencedKeys collects. dropUnreferencedGenerators uses it to take away
// a generator's reference to itself.
bool refersTo (const ShapeGeneratorParams& p, int32_t lv, int32_t sg) noexcept
{
    if (p.CONNECTED_TO_PARENT_LV == lv && p.CONNECTED_TO_PARENT_SG == sg)
        return true;
    if (p.ID_LV != lv)
        return false;
    return std::find (std::begin (p.SGC_P), std::end (p.SGC_P), sg) != std::end (p.SGC_P);
}

/** Index of the first input fed by generator id `sg` of the same level, or -1. */
int inputFedBy (const ShapeGeneratorParams& p, int32_t lv, int32_t sg) noexcept
{
    // Input links only name ids on the generator's own level, so a generator on any other level
    // never matches.
    if (p.ID_LV != lv)
        return -1;
    for (int k = 0; k < SGI_COUNT; ++k)
        if (p.SGC_P[k] == sg)
            return k;
    return -1;
}

bool isParentOf (const ShapeGeneratorParams& p, int32_t lv, int32_t sg) noexcept
{
    return p.CONNECTED_TO_PARENT_LV == lv && p.CONNECTED_TO_PARENT_SG == sg;
}

bool hasInputs (const ShapeGeneratorParams& p) noexcept
{
    // An input slot holding -1 is empty.
    return std::any_of (std::begin (p.SGC_P), std::end (p.SGC_P),
                        [] (int32_t v) { return v != -1; });
}

// Single precision on purpose: 1.7 - 1 is 0.70000005 there, which keeps the right edge in place.
constexpr float boxFactor = 1.7f;
const float boxShift = boxFactor - 1.0f;

void narrowBox (ShapeGeneratorParams& p) noexcept
{
    // The right edge stays where it was. For example, x 0 and width 170 become width 100 and x 70,
    // and 70 + 100 is still 170.
    p.SG_GUI_W = p.SG_GUI_W / boxFactor;
    p.SG_GUI_X = p.SG_GUI_X + boxShift * p.SG_GUI_W;
}

void widenBox (ShapeGeneratorParams& p) noexcept
{
    // This is the inverse of narrowBox. x 70 and width 100 become x 0 and width 170, so the right
    // edge stays at 170.
    p.SG_GUI_X = p.SG_GUI_X - boxShift * p.SG_GUI_W;
    p.SG_GUI_W = p.SG_GUI_W * boxFactor;
}
} // namespace

//==================================================================================================

void RackNode::retire (GeneratorList& list, bool (*isGone) (const ShapeGenerator&))
{
    // Matching generators move into retiredGenerators instead of being destroyed. The others, null
    // entries included, keep their order in the rebuilt list.
    GeneratorList kept;
    kept.reserve (list.size());
    for (auto& g : list)
    {
        if (g != nullptr && isGone (*g))
            retiredGenerators.push_back (std::move (g));
        else
            kept.push_back (std::move (g));
    }
    list = std::move (kept);
}

void RackNode::normaliseStructure()
{
    // Loops are cut first, so the reference counting and the leaf walks that follow see a graph
    // without cycles.
    cutLinkCycles();

    // Only generators marked by dropUnreferencedGenerators carry an ID_SG of -1 here, so the list
    // is only rebuilt when something was dropped.
    if (dropUnreferencedGenerators())
        retire (generators, [] (const ShapeGenerator& g) { return g.params->ID_SG == -1; });

    // Stable, as the repeated neighbour swaps it stands for: equal keys keep their order.
    std::stable_sort (generators.begin(), generators.end(),
                      [] (const auto& a, const auto& b)
                      {
                          const auto key = [] (const std::unique_ptr<ShapeGenerator>& g) {
                              // The key is level times 1000 plus id: level 2, id 5 gives 2005. A
                              // null entry sorts like level 0, id 0.
                              return g == nullptr ? 0
                                                  : static_cast<int64_t> (g->params->ID_LV) * 1000 +
                                                        g->params->ID_SG;
                          };
                          // Returns true when a's key is smaller, so the sort is ascending.
                          return key (b) > key (a);
                      });

    const int32_t highest = maxGeneratorLevel();
    if (! generators.empty() && highest >= 0)
    {
        // For each level, every id slot k below the count is filled by the smallest id at or above
        // k. Ids 0, 2, 5 go like this: k=1 moves 2 to 1, then k=2 moves 5 to 2, giving 0, 1, 2.
        for (int32_t j = 0; j <= highest; ++j)
        {
            const auto n = std::count_if (generators.begin(), generators.end(),
                                          [j] (const auto& g)
                                          { return g != nullptr && g->params->ID_LV == j; });
            for (int32_t k = 0; k < static_cast<int32_t> (n); ++k)
            {
                int32_t c = noGenerator;
                for (const auto& g : generators)
                    if (g != nullptr && g->params->ID_LV == j && g->params->ID_SG >= k)
                        c = std::min (c, g->params->ID_SG);
                if (c != noGenerator && c > k)
                    renumberGenerator (j, c, j, k);
            }
        }
    }

    // The routing lists hold ids and x positions, so they are rebuilt only after the renumbering.
    rebuildRoutingLists();
}

void RackNode::rebuildRoutingLists()
{
    // Lists are cleared first because collectLeaves skips any generator whose list is already
    // filled; stale leaves would otherwise remain.
    for (auto& g : generators)
        if (g != nullptr)
            g->clearLists();

    // Every driven-target list must be complete before any leaf walk starts, because a walk
    // follows other generators' lists.
    for (size_t i = 0; i < generators.size(); ++i)
        if (generators[i] != nullptr)
            collectDrivenGenerators (static_cast<int> (i), *generators[i]);

    for (auto& g : generators)
    {
        if (g == nullptr)
            continue;
        collectLeafGenerators (*g);
        collectParentLeafGenerators (*g);
    }

    // Display styles come last because they read the leaf lists and the driven targets.
    assignDisplayStyles();
}

//==================================================================================================

bool RackNode::dropUnreferencedGenerators()
{
    // How many generators (list and module parameters) refer to each (level, id). A generator
    // is referenced when another one refers to its ids.
    std::unordered_map<uint64_t, int> references;
    std::vector<uint64_t> keys;
    // Adds delta to the count of every (level, id) pair that p refers to.
    const auto count = [&] (const ShapeGeneratorParams& p, int delta)
    {
        referencedKeys (p, keys);
        for (const uint64_t k : keys)
            references[k] += delta;
    };

    for (const auto& g : generators)
        if (g != nullptr)
            count (*g->params, 1);
    // Module parameters count as references too, so a generator that drives only a chain parameter
    // is kept.
    for (const auto& child : children)
        if (child != nullptr && child->slot != nullptr)
            for (int i = 0; i < child->parameterCount(); ++i)
                if (const auto* p = child->parameterGenerator (i))
                    count (*p->params, 1);

    bool removedAny = false;
    // Passes repeat until one removes nothing, because a removal can drop the last reference to
    // another generator.
    for (bool removedInPass = true; removedInPass;)
    {
        removedInPass = false;
        for (auto& g : generators)
        {
            // Generators removed in an earlier pass have a negative id, so none is removed twice.
            if (g == nullptr || g->params->ID_SG < 0)
                continue;
            auto& p = *g->params;
            const auto found = references.find (idKey (p.ID_LV, p.ID_SG));
            const int total = found == references.end() ? 0 : found->second;
            // A generator's reference to itself does not keep it alive.
            const int own = refersTo (p, p.ID_LV, p.ID_SG) ? 1 : 0;
            if (total - own > 0)
                continue;

            // A removed generator refers on with what is left of its links.
            count (p, -1);
            // Setting the level to -1 moves its input keys to level -1. For example, if (0,1) is
            // dropped, its input naming id 0 now counts toward (-1,0) instead of (0,0), so
            // generator (0,0) can lose its last reference.
            p.ID_SG = p.ID_LV = -1;
            p.CONNECTED_TO_PARENT_LV = p.CONNECTED_TO_PARENT_SG = -1;
            count (p, 1);
            removedInPass = removedAny = true;
        }
    }
    return removedAny;
}

bool RackNode::compactLevels()
{
    bool changed = false;
    // The scan runs downward, so closing a level only shifts levels that were already checked.
    for (int32_t j = maxGeneratorLevel(); j >= 0; --j)
    {
        const bool used =
            std::any_of (generators.begin(), generators.end(),
                         [j] (const auto& g) { return g != nullptr && g->params->ID_LV == j; });
        if (! used)
        {
            // removeLevel(j + 1) lowers every level at or above j + 1 by one, which closes the gap
            // left by the empty level j.
            removeLevel (j + 1);
            changed = true;
        }
    }
    return changed;
}

void RackNode::removeLevel (int32_t a)
{
    if (slot != nullptr)
    {
        // A module node only lowers the parent levels of its parameter generators.
        shiftSlotParentLevels (a);
        return;
    }

    if (generators.empty())
        return;
    for (auto& g : generators)
    {
        if (g == nullptr)
            continue;
        auto& p = *g->params;
        if (p.ID_LV >= a)
            --p.ID_LV;
        if (p.CONNECTED_TO_PARENT_LV >= a)
            --p.CONNECTED_TO_PARENT_LV;
    }
    // Children follow recursively, so module parameters keep pointing at the renumbered levels.
    for (auto& child : children)
        if (child != nullptr)
            child->removeLevel (a);

    // The per-level settings move down one place with their levels, from a onward. The entry at
    // levelCount - 1 is left as it was.
    if (a >= 1 && a < levelCount - 1)
    {
        for (int i = a; i <= levelCount - 2; ++i)
        {
            const auto to = static_cast<size_t> (i - 1);
            const auto from = static_cast<size_t> (i);
            levelSize[to] = levelSize[from];
            levelShown[to] = levelShown[from];
            levelInt[to] = levelInt[from];
            levelName[to] = levelName[from];
        }
    }
}

void RackNode::shiftSlotParentLevels (int32_t a) noexcept
{
    for (int i = 0; i < parameterCount(); ++i)
        if (auto* g = parameterGenerator (i))
            if (g->params->CONNECTED_TO_PARENT_LV >= a)
                --g->params->CONNECTED_TO_PARENT_LV;
}

//==================================================================================================

void RackNode::renameGenerator (int32_t oldLV, int32_t oldSG, int32_t newLV, int32_t newSG) noexcept
{
    for (auto& r : generators)
    {
        // The generator is renamed, and every other generator on the old level has its inputs that
        // named the old id rewritten to the new one.
        if (r == nullptr || r->params->ID_LV != oldLV || r->params->ID_SG != oldSG)
            continue;
        r->params->ID_LV = newLV;
        r->params->ID_SG = newSG;
        for (auto& other : generators)
        {
            if (other == nullptr || other == r || other->params->ID_LV != oldLV)
                continue;
            for (auto& source : other->params->SGC_P)
                if (source == oldSG)
                    source = newSG;
        }
    }

    // Parent links are rewritten across all generators, on any level.
    for (auto& g : generators)
        if (g != nullptr)
            relinkParentLinks (*g->params, oldLV, oldSG, newLV, newSG);
}

void RackNode::renameParentLinks (int32_t oldLV, int32_t oldSG, int32_t newLV,
                                  int32_t newSG) noexcept
{
    // A module node rewrites its parameter generators. Any other node passes the rename on to its
    // children, so every module in the tree is reached.
    if (slot != nullptr)
    {
        relinkSlotGenerators (oldLV, oldSG, newLV, newSG);
        return;
    }
    for (auto& child : children)
        if (child != nullptr)
            child->renameParentLinks (oldLV, oldSG, newLV, newSG);
}

void RackNode::relinkSlotGenerators (int32_t oldLV, int32_t oldSG, int32_t newLV,
                                     int32_t newSG) noexcept
{
    for (int i = 0; i < parameterCount(); ++i)
        if (auto* g = parameterGenerator (i))
            relinkParentLinks (*g->params, oldLV, oldSG, newLV, newSG);
}

void RackNode::renumberGenerator (int32_t oldLV, int32_t oldSG, int32_t newLV,
                                  int32_t newSG) noexcept
{
    // Generators of this node are renamed first, then the module parameters below it.
    renameGenerator (oldLV, oldSG, newLV, newSG);
    renameParentLinks (oldLV, oldSG, newLV, newSG);
}

//==================================================================================================

void RackNode::collectDrivenGenerators (int index, ShapeGenerator& generator)
{
    const auto& gp = *generator.params;
    const auto add = [&generator] (const ShapeGeneratorParams& s, int slotIndex, bool highlight)
    {
        // Each record holds level, fx, id, the link slot (-1 for a parent link, or the input
        // index), the x position's bits, and a highlight flag.
        generator.appendSixIntRecord (s.ID_LV, s.ID_FX, s.ID_SG, slotIndex, placeBits (s.SG_GUI_X),
                                      highlight ? 1 : 0);
    };

    for (size_t i = 0; i < generators.size(); ++i)
    {
        if (static_cast<int> (i) == index || generators[i] == nullptr)
            continue;
        const auto& s = *generators[i]->params;
        if (isParentOf (s, gp.ID_LV, gp.ID_SG))
            add (s, -1, s.SG_GUI_SHOWS_IS == 1);
        const int k = inputFedBy (s, gp.ID_LV, gp.ID_SG);
        if (k >= 0)
            add (s, k, k == 0 && s.SG_MODE == 0 && s.SG_GUI_SHOWS_IS == 1);
    }

    for (const auto& child : children)
    {
        // Only children holding a module contribute parameter generators.
        if (child == nullptr || child->slot == nullptr)
            continue;
        for (int i = 0; i < child->parameterCount(); ++i)
        {
            const auto* param = child->parameterGenerator (i);
            if (param == nullptr)
                continue;
            const auto& s = *param->params;
            const bool highlight = s.SG_GUI_SHOWS_IS == 1;
            if (isParentOf (s, gp.ID_LV, gp.ID_SG))
                add (s, -1, highlight);
            const int k = inputFedBy (s, gp.ID_LV, gp.ID_SG);
            if (k >= 0)
                add (s, k, highlight);
        }
    }
}

ShapeGenerator*
RackNode::drivenGenerator (const ShapeGenerator::DrivenTarget& record) const noexcept
{
    // A non-negative level names an ordinary generator. A negative one names parameter `generator`
    // of the module child at index fx, clamped to its parameters.
    if (record.level >= 0)
        return findGenerator (0, record.level, record.fx, record.generator);

    if (record.fx < 0 || record.fx >= static_cast<int32_t> (children.size()))
        return nullptr;
    const auto& child = children[static_cast<size_t> (record.fx)];
    if (child == nullptr || child->slot == nullptr)
        return nullptr;
    return child->clampedParameterGenerator (record.generator);
}

void RackNode::collectLeafGenerators (ShapeGenerator& generator)
{
    collectLeaves (generator, false, 0);
}

void RackNode::collectParentLeafGenerators (ShapeGenerator& generator)
{
    collectLeaves (generator, true, 0);
}

void RackNode::collectLeaves (ShapeGenerator& generator, bool parentsOnly, int depth)
{
    auto& leaves = parentsOnly ? generator.linkedGenerators2 : generator.linkedGenerators;
    // A filled list means it was already computed. A generator with no leaves is walked again on
    // each visit.
    if (! leaves.empty())
        return;

    // Links are cut where they close a loop, so the walk ends; the depth bound keeps a
    // structure edited into a loop since from running away.
    const int limit = static_cast<int> (generators.size()) + 1;
    if (depth > limit)
        return;

    for (const auto& record : generator.drivenTargets)
    {
        // The parents-only walk follows parent links alone, whose slot is -1.
        if (parentsOnly && record.slot != -1)
            continue;
        auto* driven = drivenGenerator (record);
        if (driven == nullptr || driven == &generator)
            continue;
        collectLeaves (*driven, parentsOnly, depth + 1);

        const auto& further = parentsOnly ? driven->linkedGenerators2 : driven->linkedGenerators;
        // A driven generator that has no leaves of its own is itself a leaf. Otherwise its leaves
        // are taken over in its place.
        if (further.empty())
        {
            if (leaves.size() < static_cast<size_t> (maxLeafEntries))
                leaves.push_back (driven);
        }
        else
        {
            // Both branches stop at maxLeafEntries, so the size never exceeds it and room cannot
            // wrap around.
            const size_t room = static_cast<size_t> (maxLeafEntries) - leaves.size();
            leaves.insert (leaves.end(), further.begin(),
                           further.begin() +
                               static_cast<std::ptrdiff_t> (std::min (room, further.size())));
        }
    }
}

void RackNode::assignDisplayStyles() noexcept
{
    for (auto& g : generators)
    {
        if (g == nullptr)
            continue;
        auto& p = *g->params;

        // The level's size scales the width. A level outside the table uses 13.
        const float factor =
            p.ID_LV >= 0 && p.ID_LV < levelCount ? levelSize[static_cast<size_t> (p.ID_LV)] : 13.0f;
        const auto aspect = [&p, factor] { return p.SG_GUI_W * factor / p.SG_GUI_H; };

        // A box forced to style 1 starts at the middle of its range.
        if (p.SG_GUI_SHOWS_AS_FORCED == 1)
            p.SG_GUI_POS_DEFAULT = 0.5f;

        // Boxes with inputs show as style 5 and are widened unless they are already wider than
        // 1.2. Parent-linked boxes show as style 5 and are narrowed when wider.
        if (p.SG_MODE == 1 || (p.SG_MODE == 0 && hasInputs (p)))
        {
            p.SG_GUI_SHOWS_AS = 5;
            if (! (aspect() > 1.2f))
                widenBox (p);
        }
        else if (p.SG_MODE == 0 && p.CONNECTED_TO_PARENT_SG != -1)
        {
            p.SG_GUI_SHOWS_AS = 5;
            if (aspect() > 1.2f)
                narrowBox (p);
        }
        else if (p.SG_MODE == 0)
        {
            std::bitset<15> marks;
            // Without parent leaves, the first driven target's slot decides. Slots 8, 9 or 14 mark
            // 2, slot 17 marks 1, any other input marks 0, and a parent link (-1) marks nothing.
            if (g->linkedGenerators2.empty() && ! g->drivenTargets.empty())
            {
                const int k = g->drivenTargets.front().slot;
                if (k == 8 || k == 9 || k == 14)
                    marks.set (2);
                else if (k == 17)
                    marks.set (1);
                else if (k >= 0 && k < SGI_COUNT)
                    marks.set (0);
            }
            for (const auto* leaf : g->linkedGenerators2)
            {
                const int32_t shows = leaf->params->SG_GUI_SHOWS_IS;
                if (shows >= 0 && shows < 15)
                    marks.set (static_cast<size_t> (shows));
            }
            // The lowest mark of 0, 1 and 2 wins. With none of them set the style is 3.
            int32_t style = marks[0] ? 0 : marks[1] ? 1 : marks[2] ? 2 : 3;

            // A box reading an input level through its Proc operator shows as a meter.
            const float v = p.SGC_GUI_FOLLOW_OUT[SGI_PROC];
            if (v > 0.0f && v < 1.0f)
            {
                // The follow value is mapped onto 48 steps. Steps 10 to 13 select style 4.
                const int step = normalisedToStepIndex (v, 48);
                if (step >= 10 && step <= 13)
                    style = 4;
            }

            // A forced style of 0 or more overrides the computed one.
            p.SG_GUI_SHOWS_AS = p.SG_GUI_SHOWS_AS_FORCED >= 0 ? p.SG_GUI_SHOWS_AS_FORCED : style;
            if (aspect() > 1.2f)
                narrowBox (p);
        }
    }
}

void RackNode::markGeneratorDeleted (ShapeGenerator& generator) noexcept
{
    auto& p = *generator.params;
    // The id is cleared before recursing, so a marked generator is never matched again and a loop
    // of inputs ends.
    p.ID_SG = -1;
    generator.rackMark = true;

    for (const int32_t source : p.SGC_P)
    {
        if (source == -1)
            continue;
        // Every generator with the same rack, level and fx whose id an input names is marked in
        // turn. The break limits each input to its first match.
        for (auto& g : generators)
        {
            if (g == nullptr)
                continue;
            const auto& q = *g->params;
            if (q.ID_RK == p.ID_RK && q.ID_LV == p.ID_LV && q.ID_FX == p.ID_FX && q.ID_SG == source)
            {
                markGeneratorDeleted (*g);
                break;
            }
        }
    }
}

//==================================================================================================

int RackNode::cutLinkCycles()
{
    // The graph of who drives whom by ids: an edge from (level, id) to a generator for its
    // parent link and for every input link. Module parameters take part with their ids.
    struct Member
    {
        // Members sharing a (level, id) pair share one node.
        ShapeGeneratorParams* params;
        int node;
    };
    std::vector<Member> members;
    std::map<uint64_t, int> nodeOf;
    const auto add = [&] (ShapeGenerator* g)
    {
        if (g == nullptr)
            return;
        auto& p = *g->params;
        const auto [it, inserted] =
            nodeOf.emplace (idKey (p.ID_LV, p.ID_SG), static_cast<int> (nodeOf.size()));
        members.push_back ({&p, it->second});
    };
    for (auto& g : generators)
        add (g.get());
    for (auto& child : children)
        if (child != nullptr && child->slot != nullptr)
            for (int i = 0; i < child->parameterCount(); ++i)
                add (child->parameterGenerator (i));

    // Edge (from node) -> (member, link): link -1 is the parent link, 0..17 an input.
    struct Edge
    {
        int member;
        int link;
    };
    // Edges run from a driving node to the member that it drives.
    std::vector<std::vector<Edge>> out (nodeOf.size());
    const auto nodeFor = [&nodeOf] (int32_t lv, int32_t sg)
    {
        const auto it = nodeOf.find (idKey (lv, sg));
        return it == nodeOf.end() ? -1 : it->second;
    };
    for (size_t m = 0; m < members.size(); ++m)
    {
        const auto& p = *members[m].params;
        if (p.CONNECTED_TO_PARENT_SG != -1)
        {
            const int from = nodeFor (p.CONNECTED_TO_PARENT_LV, p.CONNECTED_TO_PARENT_SG);
            if (from >= 0)
                out[static_cast<size_t> (from)].push_back ({static_cast<int> (m), -1});
        }
        for (int k = 0; k < SGI_COUNT; ++k)
        {
            if (p.SGC_P[k] == -1)
                continue;
            const int from = nodeFor (p.ID_LV, p.SGC_P[k]);
            if (from >= 0)
                out[static_cast<size_t> (from)].push_back ({static_cast<int> (m), k});
        }
    }

    // Depth-first, without recursion; an edge back into the path closes a loop and is cut.
    enum : char
    {
        unseen,
        onPath,
        done
    };
    // The walk is an iterative depth-first search. Each path entry holds a node and the index of
    // its next edge to try.
    std::vector<char> state (nodeOf.size(), unseen);
    std::vector<std::pair<int, size_t>> path;
    int cut = 0;
    for (int start = 0; start < static_cast<int> (nodeOf.size()); ++start)
    {
        if (state[static_cast<size_t> (start)] != unseen)
            continue;
        state[static_cast<size_t> (start)] = onPath;
        path.push_back ({start, 0});
        while (! path.empty())
        {
            auto& [node, next] = path.back();
            auto& edges = out[static_cast<size_t> (node)];
            if (next == edges.size())
            {
                state[static_cast<size_t> (node)] = done;
                path.pop_back();
                continue;
            }
            const Edge e = edges[next++];
            auto& p = *members[static_cast<size_t> (e.member)].params;
            const int to = members[static_cast<size_t> (e.member)].node;
            // An edge back into the current path closes a loop, so that link is cleared in the
            // member. Edges to finished nodes form no loop and are kept.
            if (state[static_cast<size_t> (to)] == onPath)
            {
                if (e.link < 0)
                    p.CONNECTED_TO_PARENT_LV = p.CONNECTED_TO_PARENT_SG = -1;
                else
                    p.SGC_P[e.link] = -1;
                ++cut;
            }
            else if (state[static_cast<size_t> (to)] == unseen)
            {
                state[static_cast<size_t> (to)] = onPath;
                path.push_back ({to, 0});
            }
        }
    }
    return cut;
}

//==================================================================================================

int32_t RackNode::firstFreeGeneratorId (int32_t lv) const noexcept
{
    // Returns the lowest unused id on the level. Ids 0, 1, 3 give 2; ids 0, 1, 2 give 3; ids 2, 4
    // give 0; an empty level gives 0.
    int32_t lowest = noGenerator;
    int32_t highest = -1;
    for (const auto& g : generators)
    {
        if (g == nullptr || g->params->ID_LV != lv)
            continue;
        lowest = std::min (lowest, g->params->ID_SG);
        highest = std::max (highest, g->params->ID_SG);
    }
    if (highest < 0 || lowest > 0)
        return 0;

    for (int32_t id = 0; id <= highest; ++id)
    {
        const bool used = std::any_of (generators.begin(), generators.end(),
                                       [lv, id] (const auto& g) {
                                           return g != nullptr && g->params->ID_LV == lv &&
                                                  g->params->ID_SG == id;
                                       });
        if (! used)
            return id;
    }
    return highest + 1;
}

int32_t RackNode::nextUsedGeneratorId (int32_t lv, int32_t from) const noexcept
{
    // The smallest id on the level at or above from, or -1 when there is none.
    int32_t best = -1;
    for (const auto& g : generators)
        if (g != nullptr && g->params->ID_LV == lv && g->params->ID_SG >= from &&
            (best < 0 || g->params->ID_SG < best))
            best = g->params->ID_SG;
    return best;
}

int32_t RackNode::maxGeneratorLevel() const noexcept
{
    // Stays -1 when there are no generators, so loops up to the level run zero times.
    int32_t highest = -1;
    for (const auto& g : generators)
        if (g != nullptr)
            highest = std::max (highest, g->params->ID_LV);
    return highest;
}
