// The generator open in the shape editor: its selection, its input values as the editor moves
// them, and what the editor is sent back about them.

#include "processor/RackNode.h"

#include "base/ParameterValueFormatter.h"
#include "base/StepRules.h"
#include "base/TextWriter.h"
#include "processor/RackNodeInternal.h"

#include <algorithm>
#include <new>

namespace
{
// Valid input indexes run from 0 to SGI_COUNT - 1. Every per-input array here has SGI_COUNT
// entries, so each index that arrives from outside is checked with this before it is used.
bool isInputIndex (int32_t k) noexcept
{
    return k >= 0 && k < SGI_COUNT;
}

// Matches on rack, level and generator ids only. The FX id is not compared, so the selection is
// identified by these three ids alone.
bool isSelectedGenerator (const ShapeGeneratorParams& p, int32_t rk, int32_t lv,
                          int32_t sg) noexcept
{
    return p.ID_RK == rk && p.ID_LV == lv && p.ID_SG == sg;
}

// Display type of the value text behind each input label (input 5 follows the rate mode).
constexpr int labelDisplayTypes[SGI_COUNT] = {7,  4, 4, 7, 7, -1, 5, 47, 11,
                                              11, 0, 0, 7, 0, 11, 7, 6,  8};

// Prefixes for the label of each input, in input order. make() translates them once, and
// postInputLabel() puts the formatted value after them.
constexpr const char* inputLabelTexts[SGI_COUNT] = {
    "In : ",      "Slide Up : ", "Slide Dw : ", "Inertia : ", "Shape : ",  "Rate : ",
    "Sync : ",    "LFO Rec: ",   "Retrig : ",   "Resync : ",  "Attack : ", "Decay : ",
    "Sustain : ", "Release : ",  "EnvTrig : ",  "Other : ",   "Proc : ",   "Mixer: "};

// Names of the structure generators that host automation creates; input 15 is named after its
// processing choice instead.
constexpr const char* assignLabelTexts[SGI_COUNT] = {
    "In",   "Slide Up", "Slide Down", "Inertia",    "Morph", "LFO Rate",
    "Sync", "LFO Rec",  "LFO Retrig", "LFO Resync", "A",     "D",
    "S",    "R",        "Trig",       "",           "Proc",  "Mixer"};
} // namespace

// Builds the translated texts once. Because texts is value-initialised, an entry whose source name
// is empty keeps that initial state instead of being filled.
RackNode::SelectionTexts RackNode::SelectionTexts::make()
{
    SelectionTexts texts{};
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        RackNodeInternal::copyText (texts.inputLabels[k], juce::translate (inputLabelTexts[k]));
        // Input 15 has an empty name, so its assign label is skipped here and stays as
        // initialised.
        if (assignLabelTexts[k][0] != '\0')
            RackNodeInternal::copyText (texts.assignLabels[k],
                                        juce::translate (assignLabelTexts[k]));
    }
    RackNodeInternal::copyText (texts.colon, juce::translate (":"));
    return texts;
}

//==================================================================================================
// Selection

void RackNode::selectGenerator (bool select, int32_t rk, int32_t lv, int32_t sg) noexcept
{
    // The store runs while the selected ids still name the old generator. The ids and slots are
    // then replaced, and only after that does the restore run, so each call works with the
    // selection it belongs to.
    if (! select)
        storeSelectedInputPositions();

    selectionFlag = select;
    selectedRK = rk;
    selectedLV = lv;
    selectedSG = sg;
    pointSlotsAtSelection();

    if (select)
        restoreSelectedInputPositions();
}

void RackNode::pointSlotsAtSelection() noexcept
{
    // Linking puts the selected generator's constant nodes into the slots; a selection that moves
    // between two rebuilds points them there too, so the editor always moves the inputs of the
    // generator it shows. Without a node in the graph the slots fall back to the processor's own.
    if (selectedInputSlots == nullptr)
        return;

    // Searches linkedNodes first and then parameterNodes, and the first match wins. A node only
    // matches if its first constant input exists.
    ShapeGeneratorNode* selected = nullptr;
    if (selectionFlag)
    {
        const auto matches = [this] (const std::unique_ptr<ShapeGeneratorNode>& node)
        {
            return node != nullptr && node->generator != nullptr &&
                   node->constantInputs[0] != nullptr &&
                   isSelectedGenerator (*node->generator->params, selectedRK, selectedLV,
                                        selectedSG);
        };
        for (const auto& node : linkedNodes)
            if (selected == nullptr && matches (node))
                selected = node.get();
        if (parameterNodes != nullptr)
            for (const auto& node : *parameterNodes)
                if (selected == nullptr && matches (node))
                    selected = node.get();
    }

    // Each slot gets the selected node's constant node for that input. It falls back to the
    // processor's own slot when nothing matched or when the node has no constant node for that
    // input.
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        auto*& slot = (*selectedInputSlots)[static_cast<size_t> (k)];
        if (selected != nullptr && selected->constantInputs[k] != nullptr)
            slot = selected->constantInputs[k];
        else
            slot = ownInputSlots[static_cast<size_t> (k)];
    }

    if (selected == nullptr)
        return;

    // The same rule as linking: an input reads its constant node unless a generator feeds it.
    const auto& p = *selected->generator->params;
    const bool hasParent = p.CONNECTED_TO_PARENT_SG != -1;
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        // Example: SGC_P[k] = 3, inputs[k] is null and generator 3 exists, so cut is true and the
        // input counts as unconnected. If inputs[k] is set, cut stays false and the input counts
        // as fed.
        bool cut = false;
        if (p.SGC_P[k] != -1 && selected->inputs[k] == nullptr)
            cut = findGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.SGC_P[k]) != nullptr;
        bool unconnected = p.SGC_P[k] == -1 || cut;
        // In mode 0, a parent connection feeds SGI_IN, so that input is only unconnected when
        // there is also no parent.
        if (k == SGI_IN && p.SG_MODE == 0)
            unconnected = unconnected && ! hasParent;
        selected->unconnected[k] = unconnected;
    }
}

// Copies each shared input value into the current-in, current-out and follow-out arrays, so all
// three start equal. shapeChanged is then set so the new values are taken up.
void RackNode::restoreInputValues (ShapeGenerator& generator) noexcept
{
    auto& p = *generator.params;
    for (int k = 0; k < SGI_COUNT; ++k)
    {
        const float v = sharedContext->inputValues[k];
        p.SGC_GUI_CURRENT_IN[k] = v;
        p.SGC_GUI_CURRENT_OUT[k] = v;
        p.SGC_GUI_FOLLOW_OUT[k] = v;
    }
    p.shapeChanged = true;
}

// Writes the value into both shared arrays. An index out of range is ignored.
void RackNode::setSharedInputValue (int32_t k, float value) noexcept
{
    if (! isInputIndex (k))
        return;
    sharedContext->inputValues[k] = value;
    sharedContext->secondInputValues[k] = value;
}

//==================================================================================================
// Publishing to the editor

void RackNode::publishSelectedInputs (int32_t rk, int32_t lv, int32_t sg) noexcept
{
    // Publishes nothing while no generator is selected. The lookup uses FX id 0.
    if (! selectionFlag)
        return;
    auto* generator = findGenerator (rk, lv, 0, sg);
    if (generator == nullptr)
        return;
    auto& p = *generator->params;

    auto& context = *sharedContext;
    std::copy (std::begin (p.SGC_GUI_CURRENT_IN), std::end (p.SGC_GUI_CURRENT_IN),
               std::begin (context.inputValues));

    // shapeInputFlag is raised by setSelectedInput on the first morph move and lowered by
    // applyInputChange. While it is raised, the snapped shape is published as well.
    if (shapeInputFlag)
    {
        // Example: with n = 5 and a step index of 2, s = 2 / 4 = 0.5. The last step is set to
        // exactly 1.0. With n = 1, i = 0 = n - 1, so s = 1.0; with n = 0, s stays 0.
        const int n = generator->shapeCount();
        const float v = context.inputValues[SGI_MORPH];
        int i = n > 1 ? normalisedToStepIndex (v, n) : 0;
        i = std::min (i, std::max (n - 1, 0));
        float s = 0.0f;
        if (n > 0)
            s = i == n - 1 ? 1.0f : static_cast<float> (i) / static_cast<float> (n - 1);
        postValueUpdate (p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, s);

        // onShape is 1 only when the morph value already sits exactly on the snapped step.
        const float onShape = s == v ? 1.0f : 0.0f;
        if (auto* queued =
                findActive (CommandCode::currentShape, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG))
        {
            // The editor has not taken the last one: refresh it, reusing its shape's storage.
            if (auto* shape = queued->typedData.get<Shape>())
                generator->currentShapeInto (*shape);
            else if (auto fresh = generator->currentShape())
                queued->typedData = CommandData::own (fresh.release());
            queued->float0 = onShape;
        }
        else if (auto fresh = generator->currentShape())
        {
            post (0, CommandCode::currentShape, false, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG, onShape,
                  0.0f, 0.0f, 0, 0, CommandData::own (fresh.release()));
        }
        // The change has now been sent, so the flag is cleared.
        p.shapeChanged = false;
    }

    // One pending copy of the record at most: a newer publication overwrites the queued one.
    if (auto* queued = findActive (CommandCode::inputPositions, rk, lv, 0, sg))
    {
        if (auto* record = queued->typedData.get<SharedContextRecord>())
        {
            *record = context;
            return;
        }
    }
    // If the allocation fails, this publication is dropped.
    auto* copy = new (std::nothrow) SharedContextRecord (context);
    if (copy == nullptr)
        return;
    // The queued command may hold no record, so its data is replaced rather than a second command
    // being posted.
    if (auto* queued = findActive (CommandCode::inputPositions, rk, lv, 0, sg))
        queued->typedData = CommandData::own (copy);
    else
        post (1, CommandCode::inputPositions, false, rk, lv, 0, sg, 0.0f, 0.0f, 0.0f, 0, 0,
              CommandData::own (copy));
}

// Builds a label of the form prefix plus formatted value. The rate input takes its display type
// from the generator; every other input uses the table.
void RackNode::postInputLabel (const ShapeGenerator* generator, int32_t k, float value) noexcept
{
    if (generator == nullptr || ! isInputIndex (k))
        return;

    char text[textSize];
    TextWriter writer (text, sizeof (text));
    writer.append (selectionTexts.inputLabels[k]);
    const int type = k == SGI_RATE ? generator->rateDisplayType() : labelDisplayTypes[k];
    formatParameterValue (writer, type, value);

    const auto& p = *generator->params;
    postPayload (0, CommandCode::inputLabel, p.ID_RK, p.ID_LV, p.ID_FX, p.ID_SG,
                 CommandPayload::fromUtf8 (writer.text(), textSize));
}

//==================================================================================================
// Input values from the editor

ShapeGeneratorNode* RackNode::selectedInputNode (const ShapeGenerator& generator,
                                                 int32_t k) const noexcept
{
    // Returns a slot only when a selection exists and this generator is that selection. The slot
    // itself may still be null.
    if (! selectionFlag || ! isInputIndex (k) || selectedInputSlots == nullptr)
        return nullptr;
    if (! isSelectedGenerator (*generator.params, selectedRK, selectedLV, selectedSG))
        return nullptr;
    return (*selectedInputSlots)[static_cast<size_t> (k)];
}

// Handles a move while the editor drags an input. The first morph move posts morphSnapStarted,
// once.
void RackNode::setSelectedInput (ShapeGenerator& generator, int32_t k, float value) noexcept
{
    auto* node = selectedInputNode (generator, k);
    if (node == nullptr)
        return;
    node->in = value;

    auto& p = *generator.params;
    p.SGC_GUI_CURRENT_IN[k] = value;
    if (k == SGI_IN)
        p.SG_GUI_POS_CURRENT_IN = value;

    if (k == SGI_MORPH)
    {
        if (! shapeInputFlag)
        {
            shapeInputFlag = true;
            postCode (CommandCode::morphSnapStarted);
        }
        forwardShapeInput (generator, value);
    }
    else if (k == SGI_SYNC)
    {
        // Sync is read as one of 10 steps. The shared value is rewritten to the snapped step: b =
        // 3 gives 0.333, and b = 9 gives exactly 1.0.
        const int b = normalisedToStepIndex (value, 10);
        if (p.SG_SYNC != b)
        {
            p.SG_SYNC = b;
            forceResync = true;
            sharedContext->inputValues[SGI_SYNC] =
                b == 9 ? 1.0f : static_cast<float> (b) * 0.11111111f;
        }
    }
}

// Handles the end of an input edit. On release, the morph value is snapped to its nearest step
// (only when n > 1) and morphSnapEnded is posted. Unlike setSelectedInput, the sync change here
// leaves the shared value as it is.
void RackNode::applyInputChange (ShapeGenerator& generator, int32_t k, float value) noexcept
{
    auto* node = selectedInputNode (generator, k);
    if (node == nullptr)
        return;
    node->in = value;

    auto& p = *generator.params;
    if (k == SGI_MORPH)
    {
        if (shapeInputFlag)
        {
            shapeInputFlag = false;
            const int n = generator.shapeCount();
            if (n > 1)
            {
                value = stepIndexToNormalised (normalisedToStepIndex (value, n), n);
                node->in = value;
            }
            postCode (CommandCode::morphSnapEnded);
        }
        forwardShapeInput (generator, value);
    }
    else if (k == SGI_SYNC)
    {
        const int b = normalisedToStepIndex (value, 10);
        if (p.SG_SYNC != b)
        {
            p.SG_SYNC = b;
            forceResync = true;
        }
    }
}

// In mode 1 with a parent, the value goes to the parent generator, using FX id 0. In mode 0 or 1,
// it goes to the generator that feeds the morph input. Other modes are ignored.
void RackNode::forwardShapeInput (ShapeGenerator& generator, float value) noexcept
{
    // The shape input moves the value of whatever drives the morph position.
    const auto& p = *generator.params;
    if (p.SG_MODE == 1 && p.CONNECTED_TO_PARENT_SG != -1)
    {
        setGeneratorValue (p.ID_RK, p.CONNECTED_TO_PARENT_LV, 0, p.CONNECTED_TO_PARENT_SG, value, 0,
                           0, false);
        return;
    }
    if (p.SG_MODE != 0 && p.SG_MODE != 1)
        return;
    if (p.SGC_P[SGI_MORPH] == -1)
        return;
    if (auto* feeder = findGenerator (p.ID_RK, p.ID_LV, p.ID_FX, p.SGC_P[SGI_MORPH]))
    {
        const auto& f = *feeder->params;
        setGeneratorValue (f.ID_RK, f.ID_LV, f.ID_FX, f.ID_SG, value, 0, 0, false);
    }
}
