// The shape editor's commands: opening and closing a generator, editing its morph set and its
// shape-editor settings, moving its modulation inputs, and assigning them to host automation.
// Audio thread, inside the command drain, unless said otherwise.

#include "processor/ZelmAudioProcessor.h"

#include "base/ParameterValueFormatter.h"
#include "base/StepRules.h"
#include "shapegen/CurveBank.h"

#include <algorithm>
#include <limits>
#include <new>

namespace
{
/** Morph position of index c in a set of n shapes: the last shape sits at 1.0 (so a set of one
    shape gives 1.0), the first at 0.0, the others at c / (n - 1) in single precision. */
float morphPositionOf (int c, int n) noexcept
{
    // Works in single precision, and the two ends are tested before the division so that they come
    // out as exactly 0.0 and 1.0. For example, n = 5 and c = 2 gives 0.25 × 2 = 0.5. The order of
    // the tests matters: with n = 1 and c = 0, the first test sends c to 1.0, not 0.0.
    if (n <= 0)
        return 0.0f;
    if (c >= n - 1)
        return 1.0f;
    if (c <= 0)
        return 0.0f;
    return (1.0f / static_cast<float> (n - 1)) * static_cast<float> (c);
}

float& morphPositionOfGenerator (ShapeGenerator& generator) noexcept
{
    // Returns a reference into the generator's parameters, so callers write the morph position in
    // place.
    return generator.params->SGC_GUI_CURRENT_IN[SGI_MORPH];
}

int currentIndexOf (const ShapeGenerator& generator) noexcept
{
    // Turns the stored morph position back into a shape index over the current set size. After the
    // set grows or shrinks, the same position can name a different index.
    return normalisedToStepIndex (generator.params->SGC_GUI_CURRENT_IN[SGI_MORPH],
                                  generator.shapeCount());
}

/** Fills `order` with the permutation that moves the last of n shapes to position p and keeps
    the others in order; a p outside the set leaves the order as it is. */
void insertionOrder (int32_t* order, int n, int p) noexcept
{
    // For example, n = 4 and p = 1 gives [0, 3, 1, 2]. Slot 1 takes the last shape and the others
    // move one place back. p = 4 is outside the set, so the order stays [0, 1, 2, 3].
    const bool inside = p >= 0 && p < n;
    for (int j = 0; j < n; ++j)
    {
        if (inside && j == p)
            order[j] = n - 1;
        else
            order[j] = inside && j > p ? j - 1 : j;
    }
}

/** True when order holds every index 0..n-1 exactly once. */
bool isPermutation (const int32_t* order, int n) noexcept
{
    // The limit of four times maxMorphShapes (40) matches the size of the `seen` table and of the
    // buffer in reorderShapes. A null table or a count of zero is refused.
    if (order == nullptr || n <= 0 || n > ZelmAudioProcessor::maxMorphShapes * 4)
        return false;
    bool seen[ZelmAudioProcessor::maxMorphShapes * 4] = {};
    for (int j = 0; j < n; ++j)
    {
        const int32_t v = order[j];
        // A value out of range or one already seen (a duplicate) rejects the whole table. For
        // example, [0, 2, 2] fails at j = 2.
        if (v < 0 || v >= n || seen[v])
            return false;
        seen[v] = true;
    }
    return true;
}

// Editor grids take 2..64 cells, whatever a record asks for.
int32_t gridCells (int32_t v) noexcept
{
    // For example, a record asking for 1 cell gets 2, and one asking for 100 gets 64.
    return std::clamp (v, int32_t{2}, int32_t{64});
}

//==================================================================================================
// Host automation: what the new structure generator of input k is shown as.

constexpr int32_t assignDisplayTypes[SGI_COUNT] = {-1, 0, 0, 7,  7, -1, 5,  47, 11,
                                                   11, 0, 0, 14, 0, 11, -1, 6,  -1};
// Indexed by input k, like the table above. Each value becomes the default position of the
// structure generator created for that input.
constexpr float assignDefaults[SGI_COUNT] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.81f, 0.0f, 0.5f, 0.0f,
                                             0.0f, 0.0f, 0.1f, 0.5f, 0.2f, 0.0f,  0.0f, 0.0f, 0.5f};

/** Display type of input 15 ("Other") for processing choice s of input 16. */
int32_t otherInputDisplayType (int s, int32_t ownUnit) noexcept
{
    // s is the processing choice, counted in 48 steps. Choice 0 and choices 25..47 keep the
    // generator's own unit. Every choice not named here falls through to the default.
    if (s == 0 || (s >= 25 && s <= 47))
        return ownUnit;
    if (s == 2 || s == 4)
        return 8;
    if (s >= 10 && s <= 13)
        return 14;
    switch (s)
    {
    case 16:
        return 12;
    case 18:
        return 43;
    case 19:
        return 44;
    case 24:
        return 55;
    default:
        return 7;
    }
}

/** Display type of input 17 ("Mixer") for processing choice s of input 16. */
int32_t mixerInputDisplayType (int s) noexcept
{
    if (s == 14 || s == 16)
        return 41;
    return s == 15 ? 42 : 8;
}
} // namespace

//==================================================================================================
// Dispatch

void ZelmAudioProcessor::handleGeneratorCommand (CommandRecord& record) noexcept
{
    // The open, reopen and close commands are handled before any lookup. They work from the ids
    // the record carries or from the stored edited generator, not from a found generator.
    switch (record.code)
    {
    case CommandCode::openGenerator:
    case CommandCode::openGeneratorPencil:
        openGenerator (record);
        return;
    case CommandCode::reopenGenerator:
        reopenGenerator();
        return;
    case CommandCode::closeShapeEditor:
        closeShapeEditor();
        return;
    default:
        break;
    }

    // Every command below this point needs the rack and the generator named by all four ids. If
    // either is missing, the command is consumed with nothing changed.
    if (engine == nullptr)
        return;
    auto* generator =
        engine->findGenerator (record.rackId, record.levelId, record.fxId, record.generatorId);
    if (generator == nullptr)
        return; // typed data stays with the record and goes with it

    handleMorphSetCommand (record, *generator);
}

void ZelmAudioProcessor::handleMorphSetCommand (CommandRecord& record,
                                                ShapeGenerator& generator) noexcept
{
    // n is taken once, before any change. Cases that add or remove a shape then work from the old
    // size (n + 1, n - 1).
    auto& p = *generator.params;
    auto& shapes = generator.shapes;
    const int n = generator.shapeCount();
    const int32_t value = record.intValue;
    // The position behind `value` (1028, 1029), saturated: a record may carry any int.
    const int32_t next = value < std::numeric_limits<int32_t>::max() ? value + 1 : value;

    switch (record.code)
    {
    case CommandCode::sendGeneratorCopy:
        generator.rebuildMorphPairs();
        postGeneratorForEditor (generator);
        break;

    // The new shape ends up just behind the shape at `value`. Example: n = 3 and value = 1 give
    // position 2. It is appended first, so that the set has n + 1 members: reorderShapes refuses a
    // count other than the set's size.
    case CommandCode::insertShape:
    {
        // A full set or a missing shape refuses. In that case the typed data is not released and
        // goes with the record.
        if (n >= maxMorphShapes || record.typedData.get<Shape>() == nullptr)
            break;
        // With an empty set, position is 0. insertionOrder (order, 1, 1) then has p outside the
        // set, so the single shape stays where it is.
        const int position = std::clamp (value, 0, std::max (n - 1, 0));
        shapes.emplace_back (record.typedData.release<Shape>());
        generator.rebuildMorphPairs();
        int32_t order[maxMorphShapes + 1];
        insertionOrder (order, n + 1, position + 1);
        reorderShapes (generator, order, n + 1);
        generator.rebuildMorphPairs();
        break;
    }

    case CommandCode::replaceMorphSetByShape:
        // Without a sent shape, the set is left empty.
        generator.clearShapes();
        if (record.typedData.get<Shape>() != nullptr)
        {
            shapes.emplace_back (record.typedData.release<Shape>());
            generator.rebuildMorphPairs();
        }
        break;

    case CommandCode::replaceShape:
    case CommandCode::replaceShapeToo:
    {
        const auto* shape = record.typedData.get<Shape>();
        if (shape == nullptr)
            break;
        // An index outside the set copies nothing. The sent shape is still dropped and the pairs
        // rebuilt, and postShapePair then posts nothing for that index.
        if (value >= 0 && value < n)
            shapes[static_cast<size_t> (value)]->assign (*shape);
        record.typedData.reset();
        generator.rebuildMorphPairs();
        postShapePair (generator, value);
        break;
    }

    case CommandCode::replaceShapeResampled:
    {
        auto* shape = record.typedData.get<Shape>();
        if (shape == nullptr || value < 0 || value >= n)
            break;
        // Resampling happens on the sent shape before it is assigned. It only happens when the
        // record asks for a positive count and the curve bank exists.
        if (record.flagInt > 0 && curveBank != nullptr)
            shape->resample (record.flagInt, *curveBank);
        shapes[static_cast<size_t> (value)]->assign (*shape);
        record.typedData.reset();
        postInt (0, CommandCode::shapeChanged, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, value);
        generator.rebuildMorphPairs();
        postGeneratorCopy (generator);
        postShapesChanged();
        break;
    }

    case CommandCode::replaceMorphSet:
    {
        // Each non-null shape of the sent generator is copied as a new Shape. Null entries are
        // skipped, so the new set can be shorter than the source.
        const auto* source = record.typedData.get<ShapeGenerator>();
        if (source == nullptr)
            break;
        generator.clearShapes();
        for (const auto& shape : source->shapes)
            if (shape != nullptr)
                shapes.push_back (std::make_unique<Shape> (*shape));
        generator.rebuildMorphPairs();
        postGeneratorCopy (generator);
        postShapesChanged();
        // One shapeChanged record is posted per shape now in the set, after the generator copy and
        // the shapesChanged notice.
        for (int i = 0; i < generator.shapeCount(); ++i)
            postInt (0, CommandCode::shapeChanged, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, i);
        record.typedData.reset();
        break;
    }

    case CommandCode::sendMorphSet:
        generator.rebuildMorphPairs();
        postAllShapes (generator);
        break;

    case CommandCode::duplicateShape:
    {
        // An empty set has no current shape to copy, so it refuses too.
        if (n >= maxMorphShapes || n == 0)
            break;
        const int current = currentIndexOf (generator);
        shapes.push_back (std::make_unique<Shape> (*shapes[static_cast<size_t> (current)]));
        generator.rebuildMorphPairs();
        postGeneratorCopy (generator);
        int32_t order[maxMorphShapes + 1];
        // The copy goes to `next`. Example: n = 3 and value = 0 give order [0, 3, 1, 2], so the
        // copy sits at index 1. If `next` lies past the new set, the copy stays last.
        insertionOrder (order, n + 1, next);
        reorderShapes (generator, order, n + 1);
        // This is set after reorderShapes, which had remapped the morph position to follow the old
        // current shape. Setting it here makes the moved copy the current shape instead.
        morphPositionOfGenerator (generator) = stepIndexToNormalised (next, n + 1);
        setMorphIndex (generator, currentIndexOf (generator));
        postInt (0, CommandCode::shapeChanged, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, next);
        break;
    }

    case CommandCode::putShape:
    {
        if (n >= maxMorphShapes || n == 0 || record.typedData.get<Shape>() == nullptr)
            break;
        // The record's shape takes the current slot. A copy of the shape it replaces is appended,
        // then moved to `next` and made current below.
        const auto current = static_cast<size_t> (currentIndexOf (generator));
        auto copy = std::make_unique<Shape> (*shapes[current]);
        shapes[current].reset (record.typedData.release<Shape>());
        shapes.push_back (std::move (copy));
        generator.rebuildMorphPairs();
        postGeneratorCopy (generator);
        int32_t order[maxMorphShapes + 1];
        insertionOrder (order, n + 1, next);
        reorderShapes (generator, order, n + 1);
        morphPositionOfGenerator (generator) = stepIndexToNormalised (next, n + 1);
        setMorphIndex (generator, currentIndexOf (generator));
        generator.rebuildMorphPairs();
        postGeneratorCopy (generator);
        postInt (0, CommandCode::shapeChanged, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, next);
        break;
    }

    case CommandCode::appendShape:
        // A full set refuses; the sent shape goes with the record either way.
        if (n < maxMorphShapes && record.typedData.get<Shape>() != nullptr)
        {
            shapes.emplace_back (record.typedData.release<Shape>());
            morphPositionOfGenerator (generator) = 1.0f;
            generator.rebuildMorphPairs();
            postGeneratorCopy (generator);
            postInt (0, CommandCode::shapeChanged, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG,
                     currentIndexOf (generator));
        }
        break;

    case CommandCode::deleteShape:
    {
        // A set must keep at least one shape, so a set of one refuses.
        if (n < 2 || value < 0 || value >= n || shapes[static_cast<size_t> (value)] == nullptr)
            break;
        // The current index is clamped to the smaller set before the erase. Example: n = 4,
        // current 3, deleting index 1 gives current 2 at stepIndexToNormalised (2, 3). The index
        // is kept, not the shape that was current.
        const int current = std::clamp (currentIndexOf (generator), 0, n - 2);
        shapes.erase (shapes.begin() + value);
        morphPositionOfGenerator (generator) = stepIndexToNormalised (current, n - 1);
        generator.rebuildMorphPairs();
        postGeneratorCopy (generator);
        break;
    }

    case CommandCode::reorderMorphSet:
    {
        // The order table comes from outside: only a permutation of the whole set is used.
        const auto* order = record.typedData.get<int32_t>();
        // The count must equal the set size. A rejected table stays with the record.
        if (value != n || ! isPermutation (order, value))
            break;
        reorderShapes (generator, order, value);
        generator.rebuildMorphPairs();
        record.typedData.reset();
        break;
    }

    case CommandCode::selectShape:
        // setMorphIndex clamps the index into the set and posts the new position.
        setMorphIndex (generator, value);
        break;

    case CommandCode::morphMode:
        p.SG_SHAPE_MORPH_MODE = value;
        // With a mode of 1 or more, the morph position is snapped onto the exact position of its
        // current shape.
        if (value >= 1)
        {
            generator.rebuildMorphPairs();
            setMorphIndex (generator, currentIndexOf (generator));
        }
        break;

    case CommandCode::pencilMode:
        p.SG_PENCIL_MODE = value;
        break;

    case CommandCode::gridX:
        // While the axes are linked (1), the other axis takes the same clamped count.
        p.SG_GRID_X = gridCells (value);
        if (p.SG_GRID_XY_LINK == 1)
            p.SG_GRID_Y = gridCells (value);
        break;

    case CommandCode::gridY:
        p.SG_GRID_Y = gridCells (value);
        if (p.SG_GRID_XY_LINK == 1)
            p.SG_GRID_X = gridCells (value);
        break;

    case CommandCode::gridLink:
        p.SG_GRID_XY_LINK = value;
        break;

    case CommandCode::gridSnap:
        p.SG_GRID_SNAP = value;
        break;

    case CommandCode::inputPosition:
        // Input indices name one of the eighteen inputs; anything else is no input.
        if (value < 0 || value >= SGI_COUNT)
            break;
        // engine is non-null here, because handleGeneratorCommand returns earlier without it. The
        // same holds for the other cases below.
        engine->setSelectedInput (generator, value, record.float0);
        engine->postInputLabel (&generator, value, record.float0);
        break;

    case CommandCode::hostAutomation:
        if (value < 0 || value >= SGI_COUNT)
            break;
        // A flag of exactly 1 assigns the input to host automation. Any other value removes the
        // assignment.
        assignHostParameter (&generator, value, record.flagInt == 1);
        break;

    case CommandCode::inputValue:
        if (value < 0 || value >= SGI_COUNT)
            break;
        setSelectedInputValue (&generator, value, record.float0);
        break;

    case CommandCode::shapeSpeed:
        // An index outside the set changes no shape. The rack is still flagged for rebuilding, and
        // the record's value and speed are still posted.
        if (value >= 0 && value < n && shapes[static_cast<size_t> (value)] != nullptr)
            shapes[static_cast<size_t> (value)]->SP = record.float0;
        engine->rebuildFlag = true;
        generator.rebuildMorphPairs();
        postFloatInt (0, CommandCode::shapeSpeedChanged, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, value,
                      record.float0);
        break;

    default:
        break; // consumed
    }
}

//==================================================================================================
// Opening and closing

bool ZelmAudioProcessor::isEditedGenerator (const ShapeGenerator& generator) const noexcept
{
    const auto& p = *generator.params;
    // The fx id is not compared; only rack, level and generator ids identify the edited generator.
    return editedGenerator.open && p.ID_RK == editedGenerator.rackId &&
           p.ID_LV == editedGenerator.levelId && p.ID_SG == editedGenerator.generatorId;
}

void ZelmAudioProcessor::openGenerator (const CommandRecord& record) noexcept
{
    // Closing resets the whole struct. Opening only sets the ids once the generator is found.
    editedGenerator.open = true;
    if (engine == nullptr)
        return;
    auto* generator =
        engine->findGenerator (record.rackId, record.levelId, record.fxId, record.generatorId);
    if (generator == nullptr)
        return;

    auto& p = *generator->params;
    editedGenerator.rackId = p.ID_RK;
    editedGenerator.levelId = p.ID_LV;
    editedGenerator.generatorId = p.ID_SG;
    // Call order: the selection is made first, then pencil mode is set, the pairs are rebuilt and
    // the copy is posted. After that the selected inputs are published, the morph index is snapped
    // and posted, and the pencil view notice comes last.
    engine->selectGenerator (true, p.ID_RK, p.ID_LV, p.ID_SG);

    const bool pencil = record.code == CommandCode::openGeneratorPencil;
    // 4 is the pencil-mode value that sendEditorState later checks to post the pencil view again.
    p.SG_PENCIL_MODE = pencil ? 4 : 0;
    generator->rebuildMorphPairs();
    postGeneratorCopy (*generator);
    loadPendingFx (true);
    setMorphIndex (*generator, currentIndexOf (*generator));
    if (pencil)
        postCode (CommandCode::pencilView);
}

void ZelmAudioProcessor::reopenGenerator() noexcept
{
    editedGenerator.open = true;
    if (engine == nullptr)
        return;
    // The lookup uses the stored ids with fx id 0. Pencil mode and the morph position are left as
    // they were.
    auto* generator = engine->findGenerator (editedGenerator.rackId, editedGenerator.levelId, 0,
                                             editedGenerator.generatorId);
    if (generator == nullptr)
        return;

    engine->selectGenerator (true, editedGenerator.rackId, editedGenerator.levelId,
                             editedGenerator.generatorId);
    generator->rebuildMorphPairs();
    postGeneratorCopy (*generator);
    loadPendingFx (true);
}

void ZelmAudioProcessor::closeShapeEditor() noexcept
{
    ShapeGenerator* generator = nullptr;
    float v = 0.5f;
    if (engine != nullptr)
    {
        // The lookup happens before editedGenerator is cleared below, because it needs the stored
        // ids.
        generator = engine->findGenerator (editedGenerator.rackId, editedGenerator.levelId, 0,
                                           editedGenerator.generatorId);
        if (generator != nullptr)
        {
            engine->restoreInputValues (*generator);
            // The first host parameter's value goes to its control at once (0.5 without one).
            v = engine->pollFirstHostParameter();
        }
    }

    editedGenerator = EditedGenerator{};

    if (engine == nullptr)
        return;
    // The rack's selection is cleared with ids of -1, which match no generator.
    engine->selectGenerator (false, -1, -1, -1);
    // After the selection's input positions went back into the generator, which would otherwise
    // overwrite the closing morph position with the shape input's last position.
    if (generator != nullptr)
        morphPositionOfGenerator (*generator) = v;
    // Posted whenever the rack exists, even when the generator was no longer found.
    postCode (CommandCode::shapeEditorClosed);
}

void ZelmAudioProcessor::loadPendingFx (bool select) noexcept
{
    if (engine == nullptr)
        return;
    // Marking every generator as changed comes before publishing, so the edited generator's inputs
    // reach the editor. After closing, the stored ids are -1.
    if (select)
        engine->markAllGeneratorsChanged();
    engine->publishSelectedInputs (editedGenerator.rackId, editedGenerator.levelId,
                                   editedGenerator.generatorId);
}

//==================================================================================================
// Answers to the editor

void ZelmAudioProcessor::postShapePair (const ShapeGenerator& generator, int i) noexcept
{
    if (i < 0 || i >= generator.shapeCount())
        return;
    const auto& p = *generator.params;
    const auto& shape = *generator.shapes[static_cast<size_t> (i)];
    // Two separate copies are made, one per code, because each posted record owns its data. If an
    // allocation fails, only that record is skipped.
    for (const int32_t code :
         {int32_t{CommandCode::morphSetShape}, int32_t{CommandCode::openCopyShape}})
        if (auto* copy = new (std::nothrow) Shape (shape))
            postDataInt (0, code, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, i, CommandData::own (copy));
}

void ZelmAudioProcessor::postAllShapes (const ShapeGenerator& generator) noexcept
{
    // The notice goes first, then the shape pairs in index order, so the editor knows a full set
    // follows.
    postCode (CommandCode::morphSetFollows);
    for (int i = 0; i < generator.shapeCount(); ++i)
        postShapePair (generator, i);
}

void ZelmAudioProcessor::postGeneratorCopy (const ShapeGenerator& generator) noexcept
{
    // The copy carries engine->screenDivision, so nothing is posted without the rack.
    if (engine == nullptr)
        return;
    auto* copy = new (std::nothrow) ShapeGenerator (generator);
    if (copy == nullptr)
        return;
    const auto& p = *copy->params;
    post (0, CommandCode::openGeneratorCopy, false, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG,
          engine->screenDivision, 0.0f, 0.0f, 0, 0, CommandData::own (copy));
}

void ZelmAudioProcessor::postGeneratorForEditor (const ShapeGenerator& generator) noexcept
{
    // Unlike postGeneratorCopy, this posts without needing the rack. If the allocation fails,
    // nothing is posted.
    auto* copy = new (std::nothrow) ShapeGenerator (generator);
    if (copy == nullptr)
        return;
    const auto& p = *copy->params;
    postData (0, CommandCode::generatorCopy, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG,
              CommandData::own (copy));
}

void ZelmAudioProcessor::postShapesChanged() noexcept
{
    postCode (CommandCode::shapesChanged);
}

//==================================================================================================
// Morph set

void ZelmAudioProcessor::setMorphIndex (ShapeGenerator& generator, int i) noexcept
{
    const int n = generator.shapeCount();
    // A negative index counts as the first shape: the morph position stays within 0..1.
    const int c = i >= n ? n - 1 : std::max (i, 0);
    const float x = morphPositionOf (c, n);

    auto& p = *generator.params;
    morphPositionOfGenerator (generator) = x;
    // The value update is posted in every mode. Only mode 1 passes the position on below: to the
    // parent generator when connected, otherwise to the selection if this generator is the one
    // being edited.
    postValueUpdate (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, x);

    if (p.SG_MODE != 1 || engine == nullptr)
        return;
    if (p.CONNECTED_TO_PARENT_SG != -1)
        engine->setGeneratorValue (p.ID_RK, p.CONNECTED_TO_PARENT_LV, 0, p.CONNECTED_TO_PARENT_SG,
                                   x, 5, 0, false);
    else if (isEditedGenerator (generator))
        engine->applyInputChange (generator, SGI_MORPH, x);
}

void ZelmAudioProcessor::reorderShapes (ShapeGenerator& generator, const int32_t* permutation,
                                        int count) noexcept
{
    // Callers hand in a permutation of the whole set; the shapes move without allocating.
    constexpr int capacity = maxMorphShapes * 4;
    // The count, capacity and permutation are checked again here, since insert, duplicate, put and
    // the reorder command all go through this method.
    if (count != generator.shapeCount() || count > capacity || ! isPermutation (permutation, count))
        return;

    // A fixed stack buffer of 40 owners lets the shapes move without allocation. shapes[j] takes
    // the old shape at permutation[j].
    std::unique_ptr<Shape> taken[capacity];
    for (int j = 0; j < count; ++j)
        taken[j] = std::move (generator.shapes[static_cast<size_t> (j)]);
    for (int j = 0; j < count; ++j)
        generator.shapes[static_cast<size_t> (j)] = std::move (taken[permutation[j]]);
    generator.morphSetChanged = true;

    // a is the old index of the current shape, and b is where the permutation put it. Example:
    // count 4, current 3, permutation [0, 3, 1, 2] gives b = 1 and position 1/3.
    const int a = normalisedToStepIndex (morphPositionOfGenerator (generator), count);
    int b = 0;
    for (int j = 0; j < count; ++j)
        if (permutation[j] == a)
            b = j;
    morphPositionOfGenerator (generator) = morphPositionOf (b, count);

    // Only while a generator is open are the full set and the new index posted. Otherwise the
    // position changes silently.
    if (editedGenerator.open)
    {
        postAllShapes (generator);
        setMorphIndex (generator, b);
    }
}

void ZelmAudioProcessor::setSelectedInputValue (ShapeGenerator* generator, int32_t k,
                                                float value) noexcept
{
    // A null generator or a missing rack makes this a no-op.
    if (generator != nullptr && engine != nullptr)
        engine->applyInputChange (*generator, k, value);
}

//==================================================================================================
// Host automation

void ZelmAudioProcessor::assignHostParameter (ShapeGenerator* generator, int32_t k, bool assign)
{
    if (generator == nullptr || engine == nullptr || k < 0 || k >= SGI_COUNT)
        return;
    auto& p = *generator->params;
    const auto& texts = engine->selectionTexts;

    if (assign)
    {
        // The processing choice is read in 48 steps from the follow-out position. It picks both
        // the label of the "Other" input and the units of the "Other" and "Mixer" inputs.
        const int s = normalisedToStepIndex (p.SGC_GUI_FOLLOW_OUT[SGI_PROC], 48);
        juce::String label;
        if (k == SGI_OTHER)
            label = juce::translate (parameterValueText (6, p.SGC_GUI_FOLLOW_OUT[SGI_PROC]));
        else
            label = juce::String::fromUTF8 (texts.assignLabels[k]);
        // The name is built as label, colon text, then the generator's own name.
        const auto name =
            label + juce::String::fromUTF8 (texts.colon) + juce::String::fromUTF8 (p.SG_NAME);

        // The table gives the unit. The input, rate, "Other" and "Mixer" inputs replace it with a
        // value that depends on the generator.
        int32_t unit = assignDisplayTypes[k];
        if (k == SGI_IN)
            unit = p.SG_UNIT;
        else if (k == SGI_RATE)
            unit = generator->rateDisplayType();
        else if (k == SGI_OTHER)
            unit = otherInputDisplayType (s, p.SG_UNIT);
        else if (k == SGI_MIXER)
            unit = mixerInputDisplayType (s);
        const int32_t displayCode = k == SGI_RETRIG || k == SGI_RESYNC ? 2 : 0;

        // Only if the rack creates the new generator does it start in mode 0, at input k's current
        // positions. Its id is then stored in SGC_P[k], which is what removal later reads.
        if (auto* added = engine->addGenerator (generator, name.toRawUTF8(), displayCode,
                                                paramTypeCategory (k), unit, p.SG_SYNC))
        {
            auto& a = *added->params;
            a.SG_MODE = 0;
            a.SG_GUI_POS_DEFAULT = assignDefaults[k];
            a.SG_GUI_POS_CURRENT_IN = p.SGC_GUI_CURRENT_IN[k];
            a.SG_GUI_POS_CURRENT_OUT = p.SGC_GUI_CURRENT_OUT[k];
            a.SG_GUI_POS_FOLLOW_OUT = p.SGC_GUI_FOLLOW_OUT[k];
            p.SGC_P[k] = a.ID_SG;
        }
        // The structure is finished even when addGenerator returned null.
        engine->finishStructure();
        return;
    }

    // While the shape editor is open, the input's current position goes back to the shared input
    // before the link is cut.
    if (editedGenerator.open)
        engine->setSharedInputValue (k, p.SGC_GUI_CURRENT_IN[k]);

    const int32_t source = p.SGC_P[k];
    // The slot is cleared before removal; the old id is kept in `source`. For the morph input in
    // mode 1, the parent connection is also dropped.
    p.SGC_P[k] = -1;
    if (p.SG_MODE == 1 && k == SGI_MORPH && p.CONNECTED_TO_PARENT_SG != -1)
    {
        p.CONNECTED_TO_PARENT_SG = -1;
        p.CONNECTED_TO_PARENT_LV = -1;
    }
    engine->removeGenerator (source, *generator);
    engine->finishStructure();
}

//==================================================================================================
// A new editor

void ZelmAudioProcessor::sendEditorState()
{
    // Flag files are read before the audio thread is held off: no file work inside the hold.
    for (const int index : {1, 2, 4})
        (void)readPreferenceFlag (index);

    // Without the rack, only the preference flags are read, and the editor gets no generator or
    // layout.
    if (engine == nullptr)
        return;

    // The scope holds blocks off until the method returns, so everything below is posted with no
    // block running. If the scope cannot open (the processor is closing or suspended), nothing is
    // sent.
    const ExchangeScope scope (*this);
    if (! scope.isOpen())
        return;

    if (editedGenerator.open)
    {
        if (auto* generator = engine->findGenerator (
                editedGenerator.rackId, editedGenerator.levelId, 0, editedGenerator.generatorId))
        {
            // Pencil mode is read before the calls below, and the pencil view is posted again only
            // for mode 4.
            const int32_t pencilMode = generator->params->SG_PENCIL_MODE;
            generator->rebuildMorphPairs();
            postGeneratorCopy (*generator);
            loadPendingFx (true);
            setMorphIndex (*generator, currentIndexOf (*generator));
            if (pencilMode == 4)
                postCode (CommandCode::pencilView);
        }
    }

    // The layout is posted last, after any edited-generator records, and whether or not a
    // generator is open.
    engine->postLayout();
}
