// The host parameters: one JUCE parameter per main-view control that carries a host index.

#include "processor/RackNode.h"

#include "base/ParameterValueFormatter.h"
#include "base/RadioGridCounts.h"
#include "base/StepRules.h"
#include "processor/RackNodeInternal.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace
{
/** `own` as it is, except that a value that is not a finite number snaps to `present ()`, the
    parameter's present value. Every value a host sets, and every value a text converts to,
    passes the snap after JUCE's clamp, which lets NaN through: so a NaN value, or a text reading
    "nan" or "inf", leaves the parameter as it was, and a host never reads or shows a NaN. */
juce::NormalisableRange<float> keepingValueWhenNotFinite (const juce::NormalisableRange<float>& own,
                                                          std::function<float()> present)
{
    juce::NormalisableRange<float> kept (
        own.start, own.end, [own] (float, float, float v) { return own.convertFrom0to1 (v); },
        [own] (float, float, float v) { return own.convertTo0to1 (v); },
        [own, present = std::move (present)] (float, float, float v)
        { return std::isfinite (v) ? own.snapToLegalValue (v) : present(); });
    kept.interval = own.interval;
    kept.skew = own.skew;
    kept.symmetricSkew = own.symmetricSkew;
    return kept;
}

/** JUCE's choice parameter, except that it keeps its choice for a value or a text that is not a
    finite number (JUCE's own rounds a NaN to the first choice). Every value a host sets passes
    the range's snap; this class hands out the choice's own range with a snap that keeps the
    present choice for such a value, and refuses a text that names no choice and reads as such a
    number. Finite values and every other text convert exactly as JUCE's choice converts them. */
class HostChoiceParameter final : public juce::AudioParameterChoice
{
public:
    HostChoiceParameter (const juce::ParameterID& id, const juce::String& name,
                         const juce::StringArray& choiceTexts, int defaultIndex)
        : juce::AudioParameterChoice (
              id, name, choiceTexts, defaultIndex,
              juce::AudioParameterChoiceAttributes().withValueFromStringFunction (
                  [this] (const juce::String& text) { return indexForText (text); })),
          keptRange (keepingValueWhenNotFinite (juce::AudioParameterChoice::getNormalisableRange(),
                                                [this] { return static_cast<float> (getIndex()); }))
    {
    }

    const juce::NormalisableRange<float>& getNormalisableRange() const override
    {
        return keptRange;
    }

private:
    int indexForText (const juce::String& text) const
    {
        const int index = choices.indexOf (text);
        return index < 0 && ! std::isfinite (text.getDoubleValue()) ? getIndex() : index;
    }

    juce::NormalisableRange<float> keptRange;
};
} // namespace

int getUnitStepCount (int32_t unit, const char*& unitText) noexcept
{
    unitText = "%";
    switch (unit)
    {
    case 1:
        return 25;
    case 3:
    case 34:
        return 128;
    case 5:
    case 23:
        return 10;
    case 6:
        return 48;
    case 11:
    case 22:
    case 52:
    case 55:
        return 2;
    case 13:
    case 45:
    case 46:
    case 49:
        unitText = "semit.";
        return 0;
    case 15:
        return 39;
    case 17:
        return 17;
    case 24:
        return 3;
    case 25:
        return 11;
    case 48:
    case 63:
        return 9;
    case 50:
        return 38;
    case 51:
        return -2;
    case 53:
        return 7;
    case 54:
        return 34;
    case 56:
        return 30;
    case 58:
        unitText = "dB";
        return 0;
    case 61:
    case 62:
        return 16;
    default:
        return unit >= 0 && unit <= 63 ? 0 : -1;
    }
}

juce::String hostParameterName (const char* finalLabel)
{
    juce::String text = juce::String::fromUTF8 (finalLabel);
    if (text.startsWithChar ('+'))
        text = text.trimCharactersAtStart ("+");
    else if (text.startsWithChar ('*'))
        text = text.trimCharactersAtStart ("*");

    const int colon = text.indexOfChar (':');
    if (colon >= 0)
        text = text.substring (0, colon);

    text = text.replaceCharacter (';', ' ');
    while (text.contains ("  "))
        text = text.replace ("  ", " ");
    return text;
}

ShapeGenerator* RackNode::structureCopy (int32_t index) const noexcept
{
    if (index < 0 || index >= static_cast<int32_t> (structureGenerators.size()))
        return nullptr;
    return structureGenerators[static_cast<size_t> (index)].get();
}

std::unique_ptr<HostParameterEntry> RackNode::createHostParameter (const ShapeGenerator* copy,
                                                                   int32_t structureIndex)
{
    if (copy == nullptr || copy->params->SG_VPG[ZELM_VPG_VST] == -1)
        return nullptr;

    const auto& p = *copy->params;
    const int32_t hostIndex = p.SG_VPG[ZELM_VPG_VST];
    const juce::String name = hostParameterName (p.SG_FINAL_LABEL);

    const char* unitText = "%";
    int steps = getUnitStepCount (p.SG_UNIT, unitText);
    bool numbered = false;
    if (steps == -2 && (p.SG_GUI_SHOWS_AS == 2 || p.SG_GUI_SHOWS_AS == 3))
    {
        const int n =
            radioGridCounts (p.FFX_PARAM[15], p.FFX_PARAM[16], p.FFX_PARAM[17], p.FFX_PARAM[20])
                .choices();
        if (n > 1)
        {
            steps = n;
            numbered = true;
        }
    }

    // A unit that would give a list of fewer than two choices is offered as a plain value
    // instead: a list without a usable choice could never be set.
    if (steps < 2)
        steps = 0;

    const juce::String id (hostIndex);
    auto entry = std::make_unique<HostParameterEntry>();
    entry->hostIndex = hostIndex;
    entry->structureIndex = structureIndex;
    entry->stepCount = steps;

    if (steps == 0)
    {
        const juce::NormalisableRange<float> range (p.SG_GUI_SHOWS_AS == 1 ? -100.0f : 0.0f, 100.0f,
                                                    0.01f, 1.0f, false);
        const float position = std::isnan (p.SG_GUI_POS_DEFAULT)
                                   ? 0.0f
                                   : std::clamp (p.SG_GUI_POS_DEFAULT, 0.0f, 1.0f);
        entry->followerFlag =
            juce::String::fromUTF8 (p.SG_FINAL_LABEL).containsIgnoreCase (":HASFOL:");
        // JUCE owns the parameter once the processor registers it.
        entry->floatParameter = new juce::AudioParameterFloat (
            juce::ParameterID (id, 1), name, range, range.convertFrom0to1 (position),
            juce::AudioParameterFloatAttributes().withLabel (unitText).withCategory (
                juce::AudioProcessorParameter::genericParameter));
        auto* parameter = entry->floatParameter;
        parameter->range =
            keepingValueWhenNotFinite (range, [parameter] { return parameter->get(); });
        entry->isChoice = false;
    }
    else
    {
        juce::StringArray choices;
        for (int j = 0; j < steps; ++j)
        {
            if (numbered)
                choices.add (juce::String (j + 1));
            else
                choices.add (parameterValueText (p.SG_UNIT, stepIndexToNormalised (j, steps)));
        }
        const int defaultIndex = normalisedToStepIndex (p.SG_GUI_POS_DEFAULT, steps);
        entry->choiceParameter =
            new HostChoiceParameter (juce::ParameterID (id, 1), name, choices, defaultIndex);
        entry->isChoice = true;
    }

    RackNodeInternal::copyText (entry->name, name);
    return entry;
}

void RackNode::buildHostParameters()
{
    if (hostParameters != nullptr)
        return;

    ownHostParameters = std::make_unique<HostParameterList>();
    hostParameters = ownHostParameters.get();

    // Hosts tell parameters apart by their ids: of copies sharing a host index, the first in
    // drawing order keeps it.
    std::set<int32_t> taken;
    for (size_t i = 0; i < structureGenerators.size(); ++i)
    {
        const auto* copy = structureGenerators[i].get();
        if (copy == nullptr)
            continue;
        const int32_t hostIndex = copy->params->SG_VPG[ZELM_VPG_VST];
        if (hostIndex == -1 || taken.count (hostIndex) != 0)
            continue;
        if (auto entry = createHostParameter (copy, static_cast<int32_t> (i)))
        {
            taken.insert (hostIndex);
            hostParameters->push_back (std::move (entry));
        }
    }

    std::sort (hostParameters->begin(), hostParameters->end(),
               [] (const auto& a, const auto& b) { return a->hostIndex < b->hostIndex; });
}

void RackNode::storeHostListPositions()
{
    if (hostParameters == nullptr)
        buildHostParameters();
    if (hostParameters == nullptr)
        return;

    for (size_t j = 0; j < structureGenerators.size(); ++j)
    {
        auto* copy = structureGenerators[j].get();
        if (copy == nullptr || copy->params->SG_VPG[ZELM_VPG_VST] == -1)
            continue;
        for (size_t k = 0; k < hostParameters->size(); ++k)
        {
            const auto& entry = (*hostParameters)[k];
            if (entry != nullptr && entry->structureIndex == static_cast<int32_t> (j))
            {
                copy->params->hostParameterPosition = static_cast<int32_t> (k);
                break;
            }
        }
    }
}

std::unique_ptr<HostParameterList> RackNode::releaseHostParameters() noexcept
{
    return std::move (ownHostParameters);
}
