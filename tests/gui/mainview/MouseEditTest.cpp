#include "MainViewFixture.h"

#include "base/StepRules.h"

#include <functional>

namespace mouse_edit_test
{
namespace
{
class MouseEdit : public MainViewFixture
{
protected:
    int knob = -1;
    juce::Point<float> c;

    void SetUp() override
    {
        MainViewFixture::SetUp();
        if (IsSkipped())
            return;
        loadBoxes();
        knob = findBox (15, false);
        ASSERT_GE (knob, 0);
        c = centreOf (knob);
        listenTo (knob);
    }

    /** Presses at the knob centre, drags pixel by pixel to dy and returns the value sent at each
        pixel. */
    std::vector<float> dragBy (int dy, juce::ModifierKeys mods = {})
    {
        view->mouseDown (mouse (c, c, mods));
        std::vector<float> sent;
        const int step = dy < 0 ? -1 : 1;
        for (int y = step; y != dy + step; y += step)
        {
            view->mouseDrag (mouse (c.translated (0.0f, (float)y), c, mods));
            sent.push_back (recorder.values().back());
        }
        return sent;
    }

    void release (int dy, juce::ModifierKeys mods = {})
    {
        view->mouseUp (mouse (c.translated (0.0f, (float)dy), c, mods));
    }
};

TEST_F (MouseEdit, DragUpReachesTheTopAfterAbout86PixelsAndTurnsBackAtOnce)
{
    box (knob).currentIn = 0.5f;
    const auto sent = dragBy (-200);

    // 0.5 / 0.0058 = 86.2 pixels; the value is computed in single precision, so the top may
    // come one pixel either side.
    const auto top = std::find (sent.begin(), sent.end(), 1.0f);
    ASSERT_NE (top, sent.end());
    const int pixels = (int)(top - sent.begin()) + 1;
    EXPECT_GE (pixels, 86);
    EXPECT_LE (pixels, 87);
    EXPECT_NEAR (sent[84], 0.5f + 85 * 0.0058f, 1e-5f);
    EXPECT_EQ (sent.back(), 1.0f);

    // One pixel back down lowers the value at once.
    view->mouseDrag (mouse (c.translated (0.0f, -199.0f), c));
    EXPECT_NEAR (recorder.values().back(), 1.0f - 0.0058f, 1e-5f);

    release (-199);
    EXPECT_EQ (recorder.gestures(), "be");
    EXPECT_EQ (view->count (ZELM_OPENGL_FINAL_FX::guiEdited), 1);
    EXPECT_FALSE (view->dragging);
    EXPECT_EQ (view->dragIndex, -1);
    EXPECT_FALSE (entryOf (knob)->forceFlag.load());
}

TEST_F (MouseEdit, DragDownStopsAtZeroAndTurnsBackAtOnce)
{
    box (knob).currentIn = 0.1f;
    const auto sent = dragBy (40);
    EXPECT_EQ (sent.back(), 0.0f);
    view->mouseDrag (mouse (c.translated (0.0f, 39.0f), c));
    EXPECT_NEAR (recorder.values().back(), 0.0058f, 1e-5f);
    release (39);
    EXPECT_EQ (recorder.gestures(), "be");
}

TEST_F (MouseEdit, FiveStepsSnapAtThreeTimesTheSpeed)
{
    box (knob).style[48] = 0.05f;
    box (knob).currentIn = 0.0f;
    const auto sent = dragBy (-60);

    // k = 0.0058 x 15 / 5 per pixel; the value snaps to the nearest of 0, 0.25, 0.5, 0.75, 1.
    for (size_t i = 0; i < sent.size(); ++i)
    {
        const float raw = std::min (1.0f, (float)(i + 1) * 0.0058f * 3.0f);
        const float expected = stepIndexToNormalised (normalisedToStepIndex (raw, 5), 5);
        EXPECT_EQ (sent[i], expected) << "pixel " << i + 1;
    }
    EXPECT_EQ (sent[6], 0.0f);  // 0.1218 rounds down
    EXPECT_EQ (sent[8], 0.25f); // 0.1566 rounds up
    EXPECT_EQ (sent.back(), 1.0f);
    EXPECT_EQ (view->dragSteps, 5);
    release (-60);
}

TEST_F (MouseEdit, ShiftDragMovesOneTenThousandthPerPixel)
{
    box (knob).currentIn = 0.5f;
    const auto shift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    const auto sent = dragBy (-30, shift);
    EXPECT_TRUE (view->fineDrag);
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_NEAR (sent[i], 0.5f + 0.0001f * (float)(i + 1), 1e-6f);
    release (-30, shift);
    EXPECT_EQ (recorder.gestures(), "be");
}

TEST_F (MouseEdit, EveryDragIsOneGestureAndEveryEditPostsOnce)
{
    box (knob).currentIn = 0.5f;
    for (int round = 0; round < 3; ++round)
    {
        dragBy (-5);
        release (-5);
    }
    EXPECT_EQ (recorder.gestures(), "bebebe");
    EXPECT_EQ (view->count (ZELM_OPENGL_FINAL_FX::guiEdited), 3);
}

TEST_F (MouseEdit, DoubleClickSetsTheDefaultOrMovesANoteByAnOctave)
{
    struct Case
    {
        const char* label;
        int note;
        float side; ///< pointer offset from the centre
        float expected;
    };
    const Case cases[] = {
        {"Note", 60, 10.0f, 72.0f / 127.0f},
        {"Note", 60, -10.0f, 48.0f / 127.0f},
        {"Note", 120, 10.0f, 1.0f},
        {"Note", 5, -10.0f, 0.0f},
        {"Pitch Note:x", 60, 10.0f, 72.0f / 127.0f},
        {"Rate:Note", 60, 10.0f, 0.3f}, // "Note" after the first ':' does not count
    };
    for (const auto& k : cases)
    {
        setLabel (box (knob), k.label);
        box (knob).defaultValue = 0.3f;
        box (knob).currentIn = (float)k.note / 127.0f;
        recorder.events.clear();
        view->guiCommands.clear();
        view->mouseDoubleClick (mouse (c.translated (k.side, 0.0f)));
        EXPECT_EQ (view->guiCommands, std::vector<int>{ZELM_OPENGL_FINAL_FX::guiEdited});
        ASSERT_EQ (recorder.values().size(), 1u) << k.label << " " << k.note;
        // note x 0.007874016 differs from note / 127 by a float rounding or two.
        EXPECT_NEAR (recorder.values()[0], k.expected, 1e-6f) << k.label << " " << k.note;
        EXPECT_EQ (recorder.gestures(), "");
        EXPECT_NEAR (view->wheelValue, 0.3f, 1e-7f);
    }
}

TEST_F (MouseEdit, WheelAfterADoubleClickOnASteppedKnobTurnsOnFromTheValueSent)
{
    // A knob of 13 steps (1/12 apart), as a structure from an update document has for its
    // "Note", at note 60. The knob itself shows the value sent only once the processor's feed
    // brings it back: when the wheel turns right after the double click it still shows 60/127.
    struct Case
    {
        const char* label;
        float defaultValue;
        float side;  ///< pointer offset from the centre
        float notch; ///< wheel deltaY: 0.1 moves 0.01665, 0.5 moves 0.08325 (one step: 0.0833)
        int clicked; ///< step sent by the double click
        int turned;  ///< step sent by the wheel
    };
    const Case cases[] = {
        {"Note", 0.0f, 10.0f, 0.1f, 7, 7},   // note 72: 0.5669 snaps to 7/12
        {"Note", 0.0f, 10.0f, 0.5f, 7, 8},   // one notch of a step's size: one step up
        {"Note", 0.0f, -10.0f, -0.1f, 5, 5}, // note 48: 0.3780 snaps to 5/12
        {"Rate", 0.3f, 10.0f, -0.1f, 4, 4},  // the default 0.3 snaps to 4/12
    };
    view->applyPreferenceToView (7, true);
    for (const auto& k : cases)
    {
        setLabel (box (knob), k.label);
        box (knob).style[48] = 0.135f; // 13 steps
        box (knob).defaultValue = k.defaultValue;
        box (knob).currentIn = 60.0f / 127.0f;
        view->wheelValueBox = -1;
        recorder.events.clear();

        view->mouseDoubleClick (mouse (c.translated (k.side, 0.0f)));
        view->mouseWheelMove (mouse (c), {0.0f, k.notch, false, false, false});

        // Each value sent is k / 12, one float division.
        const auto sent = recorder.values();
        ASSERT_EQ (sent.size(), 2u) << k.label << " " << k.notch;
        EXPECT_NEAR (sent[0], (float)k.clicked / 12.0f, 1e-6f) << k.label << " " << k.notch;
        EXPECT_NEAR (sent[1], (float)k.turned / 12.0f, 1e-6f) << k.label << " " << k.notch;
    }
}

TEST_F (MouseEdit, WheelActsOnlyWithThePreferenceAndOnEveryKnobUnderThePointer)
{
    box (knob).currentIn = 0.5f;
    const juce::MouseWheelDetails up{0.0f, 0.5f, false, false, false};

    view->mouseWheelMove (mouse (c), up);
    EXPECT_TRUE (recorder.events.empty());
    EXPECT_FALSE (view->wheelActive);
    EXPECT_TRUE (view->guiCommands.empty());

    view->applyPreferenceToView (7, true);
    view->mouseWheelMove (mouse (c), up);
    ASSERT_EQ (recorder.values().size(), 1u);
    EXPECT_NEAR (recorder.values()[0], 0.5f + 0.5f * 0.5f * 0.333f, 1e-6f);
    EXPECT_EQ (recorder.gestures(), "");
    EXPECT_TRUE (view->wheelActive);
    EXPECT_EQ (view->wheelBox, knob);
    EXPECT_EQ (view->guiCommands, std::vector<int>{ZELM_OPENGL_FINAL_FX::guiEdited});

    const juce::MouseWheelDetails reversed{0.0f, 0.5f, true, false, false};
    recorder.events.clear();
    view->mouseWheelMove (mouse (c), reversed);
    EXPECT_NEAR (recorder.values()[0], 0.5f - 0.5f * 0.5f * 0.333f, 1e-6f);

    // Two knobs in the same place both turn.
    const int other = knob == 21 ? 20 : 21;
    std::copy (std::begin (box (knob).bounds), std::end (box (knob).bounds), box (other).bounds);
    box (other).currentIn = 0.2f;
    ParameterRecorder second;
    entryOf (other)->parameter()->addListener (&second);
    view->guiCommands.clear();
    view->mouseWheelMove (mouse (c), up);
    entryOf (other)->parameter()->removeListener (&second);
    EXPECT_EQ (view->count (ZELM_OPENGL_FINAL_FX::guiEdited), 2); // one edit per knob
    ASSERT_EQ (second.values().size(), 1u);
    EXPECT_NEAR (second.values()[0], 0.2f + 0.5f * 0.5f * 0.333f, 1e-6f);

    // The wheel's display fades: 4 s of show time are kept within 1 and fall at 2.2 per second.
    for (int i = 0; i < 50; ++i)
    {
        clock.advance (10);
        view->tick (clock.now());
    }
    EXPECT_FALSE (view->wheelActive);
    EXPECT_EQ (view->wheelBox, -1);
}

TEST_F (MouseEdit, SteppedWheelKeepsItsOwnUnclampedValue)
{
    view->applyPreferenceToView (7, true);
    box (knob).style[48] = 0.05f;
    box (knob).currentIn = 0.5f;
    const juce::MouseWheelDetails up{0.0f, 0.5f, false, false, false}; // +0.08325 per notch
    std::vector<float> sent;
    for (int i = 0; i < 9; ++i)
    {
        view->mouseWheelMove (mouse (c), up);
        sent.push_back (recorder.values().back());
    }
    // 0.5 + n x 0.08325 snapped to quarters: 0.58 0.67 0.75 0.83 0.92 1 ...
    EXPECT_EQ (sent[0], 0.5f);
    EXPECT_EQ (sent[1], 0.75f);
    EXPECT_EQ (sent[4], 1.0f);
    EXPECT_EQ (sent[8], 1.0f);
    EXPECT_GT (view->wheelValue, 1.2f);
}

TEST_F (MouseEdit, WheelOnASteppedKnobStartsFromItsOwnValueAfterAnotherKnobWasClicked)
{
    // Two 5-step knobs, as a structure from an update document can have them: a at its bottom
    // step, b at its top one. A click or a double click on a between two small notches on b
    // must leave b where it is.
    int b = -1;
    for (int i = knob + 1; i < (int)view->boxes->size() && b < 0; ++i)
        if (auto* e = entryOf (i); box (i).kind == 15 && e != nullptr && ! e->isChoice)
            b = i;
    ASSERT_GE (b, 0);
    const auto a = centreOf (knob);
    const auto onB = centreOf (b);
    const juce::MouseWheelDetails notch{0.0f, 0.1f, false, false, false}; // +0.01665

    const struct
    {
        const char* what;
        std::function<void()> clickA;
    } cases[] = {
        {"plain click", [&]
         {
             view->mouseDown (mouse (a));
             view->mouseUp (mouse (a));
         }},
        {"double click", [&] { view->mouseDoubleClick (mouse (a)); }},
    };
    view->applyPreferenceToView (7, true);
    for (const auto& k : cases)
    {
        for (const int i : {knob, b})
            box (i).style[48] = 0.05f;
        box (knob).currentIn = box (knob).defaultValue = 0.0f;
        box (b).currentIn = 1.0f;
        view->wheelValueBox = -1;

        ParameterRecorder onBValues;
        entryOf (b)->parameter()->addListener (&onBValues);
        view->mouseWheelMove (mouse (onB), notch);
        k.clickA();
        view->mouseWheelMove (mouse (onB), notch);
        entryOf (b)->parameter()->removeListener (&onBValues);

        // Steps are exact binary fractions: 1 is sent exactly.
        EXPECT_EQ (onBValues.values(), (std::vector<float>{1.0f, 1.0f})) << k.what;
    }
}

TEST_F (MouseEdit, TimerFadesByTheElapsedTime)
{
    // Each fade moves by rate x elapsed seconds and stops at its bound. The expected figures are
    // a product and a difference of values near 1: 1e-5 covers their float roundings.
    const auto tickAfter = [this] (uint32_t ms)
    {
        clock.advance (ms);
        view->tick (clock.now());
    };

    // A press while the host sends no audio lights the host message, which then dims to 0.3.
    view->audioRunning = false;
    view->hostMessageGlow = 0.3f;
    const juce::Point<float> nowhere{(float)W - 1.0f, (float)H - 1.0f};
    view->mouseDown (mouse (nowhere));
    view->mouseUp (mouse (nowhere));
    EXPECT_EQ (view->hostMessageGlow, 1.0f);
    EXPECT_TRUE (recorder.events.empty());

    // A flash falls at 3.1 per second, but not on the knob being dragged.
    box (knob).flash = 1.0f;
    tickAfter (100);
    EXPECT_NEAR (view->hostMessageGlow, 1.0f - 0.045f, 1e-5f);
    EXPECT_NEAR (box (knob).flash, 1.0f - 0.31f, 1e-5f);

    view->mouseDown (mouse (c));
    tickAfter (50);
    EXPECT_NEAR (box (knob).flash, 1.0f - 0.31f, 1e-5f);
    EXPECT_NEAR (view->dragHighlight, 0.65f, 1e-5f);
    EXPECT_NEAR (view->dragAfterglow, 0.475f, 1e-5f);
    EXPECT_EQ (view->morphPulse, 1.0f);
    release (0);
    tickAfter (50);
    EXPECT_NEAR (view->dragHighlight, 0.35f, 1e-5f);
    EXPECT_NEAR (view->dragAfterglow, 0.4f, 1e-5f);

    // The preference help fades in at 2.5 per second and, faded out, forgets its option.
    view->hoveredOption = view->shownOption = 2;
    tickAfter (200);
    EXPECT_NEAR (view->optionHelpAlpha, 0.5f, 1e-5f);
    view->hoveredOption = -1;
    tickAfter (100);
    EXPECT_EQ (view->shownOption, 2);
    tickAfter (1000);
    EXPECT_EQ (view->optionHelpAlpha, 0.0f);
    EXPECT_EQ (view->shownOption, -1);
    tickAfter (1000); // the knob press lit the host message again
    EXPECT_EQ (view->hostMessageGlow, 0.3f);
    EXPECT_EQ (box (knob).flash, 0.0f);
}

TEST_F (MouseEdit, HiddenPointerComesBackAtTheNextTick)
{
    view->applyPreferenceToView (10, true);
    box (knob).currentIn = 0.5f;
    dragBy (-10);
    release (-10);
    EXPECT_TRUE (view->cursorHidden);
    EXPECT_EQ (recorder.gestures(), "be");

    clock.advance (10);
    view->tick (clock.now());
    EXPECT_FALSE (view->cursorHidden);
}

TEST_F (MouseEdit, KindsWithoutInteractionNeverReact)
{
    for (int32_t kind : {0, 9, 33})
    {
        box (knob).kind = kind;
        view->mouseDown (mouse (c));
        view->mouseDrag (mouse (c.translated (0.0f, -10.0f), c));
        view->mouseUp (mouse (c.translated (0.0f, -10.0f), c));
        view->mouseDoubleClick (mouse (c));
        view->applyPreferenceToView (7, true);
        view->mouseWheelMove (mouse (c), {0.0f, 0.5f, false, false, false});
        EXPECT_TRUE (recorder.events.empty()) << kind;
        EXPECT_FALSE (view->dragging);
    }
}

TEST_F (MouseEdit, HoverPostsHelpTextsAndLeavingPostsAnEmptyTextOnce)
{
    // A band display answers with its band range.
    const int curve = 6 + (knob - 14);
    ASSERT_EQ (box (curve).kind, 7);
    view->mouseMove (mouse (centreOf (curve)));
    EXPECT_EQ (view->hoverIndex, curve);
    ASSERT_EQ (view->guiCommands, std::vector<int>{ZELM_OPENGL_FINAL_FX::guiHoverChanged});
    EXPECT_EQ (view->hoverTexts[0], juce::String ("8-20 kHz"));

    view->mouseMove (mouse (centreOf (curve).translated (1.0f, 0.0f)));
    EXPECT_EQ (view->guiCommands.size(), 1u);

    // A box without "::" is hovered silently.
    const int button = 24;
    setLabel (box (button), "PLAIN");
    view->mouseMove (mouse (centreOf (button)));
    EXPECT_EQ (view->hoverIndex, button);
    EXPECT_EQ (view->guiCommands.size(), 1u);

    // The bottom right corner lies outside every box that takes the pointer.
    const juce::Point<float> nowhere{(float)W - 1.0f, (float)H - 1.0f};
    view->mouseMove (mouse (nowhere));
    view->mouseMove (mouse (nowhere.translated (-1.0f, 0.0f)));
    EXPECT_EQ (view->hoverIndex, -1);
    ASSERT_EQ (view->guiCommands.size(), 2u);
    EXPECT_EQ (view->guiCommands[1], ZELM_OPENGL_FINAL_FX::guiHoverChanged);
    EXPECT_EQ (view->hoverTexts[1], juce::String());
}

TEST_F (MouseEdit, KeysNeverReachTheParent)
{
    EXPECT_TRUE (view->keyPressed (juce::KeyPress ('a')));
    EXPECT_TRUE (view->keyStateChanged (true));
}

TEST_F (MouseEdit, PreferencesOutsideTheViewsChangeNothing)
{
    for (int index : {0, 1, 2, 3, 4, 8, 11, -1})
    {
        view->applyPreferenceToView (index, true);
        view->applyPreferenceToView (index, false);
    }
    EXPECT_TRUE (view->prefShowAnimation);
    EXPECT_TRUE (view->prefShowFlux);
    EXPECT_FALSE (view->prefMouseWheel);
    EXPECT_TRUE (view->prefWaveform);
    EXPECT_FALSE (view->prefMouseHide);

    view->applyPreferenceToView (5, false);
    view->applyPreferenceToView (6, false);
    view->applyPreferenceToView (9, false);
    view->applyPreferenceToView (10, true);
    EXPECT_FALSE (view->prefShowAnimation);
    EXPECT_FALSE (view->prefShowFlux);
    EXPECT_FALSE (view->prefWaveform);
    EXPECT_TRUE (view->prefMouseHide);
}

TEST_F (MouseEdit, ZeroSizeKeepsTheAspect)
{
    EXPECT_FLOAT_EQ (view->aspect, 2.5f);
    view->setSize (0, 300);
    EXPECT_FLOAT_EQ (view->aspect, 2.5f);
    view->setSize (300, 0);
    EXPECT_FLOAT_EQ (view->aspect, 2.5f);
    view->setSize (600, 100);
    EXPECT_FLOAT_EQ (view->aspect, 6.0f);
}

TEST_F (MouseEdit, EditsWaitForTheBinding)
{
    auto fresh = std::make_unique<RecordingMainView>();
    fresh->setSize (W, H);
    fresh->setSnapshots (snapshotList());
    EXPECT_FALSE (fresh->changeBoxValue (knob, 3, 1.0f));
    fresh->mouseDown (mouse (c));
    fresh->mouseUp (mouse (c));
    EXPECT_TRUE (recorder.events.empty());
}
} // namespace
} // namespace mouse_edit_test
