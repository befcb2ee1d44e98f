#include "MainViewFixture.h"

#include <limits>
#include <map>

namespace button_test
{
namespace
{
/** The built-in rack's buttons: 22..26 (the learn buttons, bypass, invert) and the eight solo
    buttons 27..34, each bound to a two-choice host parameter. */
class Buttons : public MainViewFixture
{
protected:
    std::map<int, std::unique_ptr<ParameterRecorder>> recorders;

    void SetUp() override
    {
        MainViewFixture::SetUp();
        if (IsSkipped())
            return;
        loadBoxes();
        for (int i = 22; i <= 34; ++i)
        {
            ASSERT_EQ (box (i).kind, 21);
            recorders[i] = std::make_unique<ParameterRecorder>();
            entryOf (i)->parameter()->addListener (recorders[i].get());
        }
    }

    void TearDown() override
    {
        if (processor != nullptr)
            for (auto& [i, r] : recorders)
                entryOf (i)->parameter()->removeListener (r.get());
        MainViewFixture::TearDown();
    }

    void click (juce::Point<float> at, juce::ModifierKeys mods = {})
    {
        view->mouseDown (mouse (at, at, mods));
        view->mouseUp (mouse (at, at, mods));
    }

    void makeSoloToggles()
    {
        for (int i = 27; i <= 34; ++i)
            box (i).style[13] = 1.0f;
    }
};

TEST_F (Buttons, MomentaryButtonSetsOneAtPressAndZeroAtReleaseInOneGesture)
{
    const int button = 24;
    view->mouseDown (mouse (centreOf (button)));
    EXPECT_EQ (recorders[button]->values(), std::vector<float>{1.0f});
    EXPECT_TRUE (view->buttonPressed);
    view->mouseUp (mouse (centreOf (button)));
    EXPECT_EQ (recorders[button]->values(), (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ (recorders[button]->gestures(), "be");
    EXPECT_EQ (view->count (ZELM_OPENGL_FINAL_FX::guiEdited), 2);
    EXPECT_FALSE (view->buttonPressed);
    EXPECT_EQ (view->pressedButton, -1);
}

TEST_F (Buttons, ButtonOnTheToggleThresholdIsMomentaryAtPressAndAtRelease)
{
    // Only a style value above 0.5 makes a toggle; at 0.5 (or NaN) the button is momentary, and
    // its release closes the gesture its press opened.
    const int button = 24;
    for (float s13 : {0.5f, std::numeric_limits<float>::quiet_NaN()})
    {
        auto& r = *recorders[button];
        r.events.clear();
        view->guiCommands.clear();
        box (button).style[13] = s13;
        click (centreOf (button));
        EXPECT_EQ (r.values(), (std::vector<float>{1.0f, 0.0f})) << s13;
        EXPECT_EQ (r.gestures(), "be") << s13;
        EXPECT_FALSE (entryOf (button)->forceFlag.load()) << s13;
        EXPECT_EQ (view->count (ZELM_OPENGL_FINAL_FX::guiEdited), 2) << s13;
    }
}

TEST_F (Buttons, SoloCtrlClickRules)
{
    makeSoloToggles();
    const int solo = 30;
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);

    struct Case
    {
        const char* name;
        float currentIn;
        juce::ModifierKeys mods;
        float value;    ///< sent to the clicked button
        bool othersOff; ///< every other solo button is sent 0
    };
    const Case cases[] = {
        {"plain click on a lit toggle", 1.0f, {}, 0.0f, false},
        {"ctrl-click on a lit toggle", 1.0f, ctrl, 0.0f, true},
        {"shift-click on a lit toggle", 1.0f,
         juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0.0f, true},
        {"right click on a lit toggle", 1.0f,
         juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, true},
        {"ctrl-click on an unlit toggle", 0.0f, ctrl, 1.0f, false},
        {"plain click on an unlit toggle", 0.0f, {}, 1.0f, false},
    };

    for (const auto& k : cases)
    {
        for (auto& [i, r] : recorders)
            r->events.clear();
        view->guiCommands.clear();
        box (solo).currentIn = k.currentIn;
        click (centreOf (solo), k.mods);

        // A toggle closes its gesture at the press; the release posts nothing more.
        EXPECT_EQ (view->count (ZELM_OPENGL_FINAL_FX::guiEdited), 1) << k.name;

        EXPECT_EQ (recorders[solo]->values(), std::vector<float>{k.value}) << k.name;
        EXPECT_EQ (recorders[solo]->gestures(), "be") << k.name;
        for (int i = 27; i <= 34; ++i)
        {
            if (i == solo)
                continue;
            if (k.othersOff)
            {
                EXPECT_EQ (recorders[i]->values(), std::vector<float>{0.0f}) << k.name << " " << i;
                EXPECT_EQ (recorders[i]->gestures(), "be") << k.name;
            }
            else
            {
                EXPECT_TRUE (recorders[i]->events.empty()) << k.name << " " << i;
            }
        }
        // The learn buttons are no solo buttons.
        for (int i = 22; i <= 26; ++i)
            EXPECT_TRUE (recorders[i]->events.empty()) << k.name;
    }
}

TEST_F (Buttons, RadioGridCellsSetTheirValuesFromLeftToRight)
{
    const int button = 24;
    auto& b = box (button);
    b.style[15] = 0.0f;
    b.style[16] = 0.3f;
    b.style[17] = 0.0f;
    const float left = b.bounds[0] * W, width = b.bounds[2] * W;
    const float y = (b.bounds[1] + b.bounds[3] * 0.5f) * H;

    const float expected[] = {0.0f, 0.5f, 1.0f};
    for (int cell = 0; cell < 3; ++cell)
    {
        auto& r = *recorders[button];
        r.events.clear();
        view->guiCommands.clear();
        const juce::Point<float> at{left + width * ((float)cell + 0.5f) / 3.0f, y};
        view->mouseDown (mouse (at));
        EXPECT_TRUE (view->radioGestureOpen);
        view->mouseUp (mouse (at));
        EXPECT_EQ (r.values(), std::vector<float>{expected[cell]}) << "cell " << cell;
        EXPECT_EQ (r.gestures(), "be") << "cell " << cell;
        EXPECT_EQ (view->count (ZELM_OPENGL_FINAL_FX::guiEdited), 2);
        EXPECT_FALSE (view->radioGestureOpen);
    }
}

TEST_F (Buttons, RadioGridWithMarginsIgnoresPressesBetweenCells)
{
    const int button = 24;
    auto& b = box (button);
    b.style[16] = 0.3f;
    b.style[18] = 1.0f; // cells lose 0.35 of their width on each side
    const float left = b.bounds[0] * W, width = b.bounds[2] * W;
    const float y = (b.bounds[1] + b.bounds[3] * 0.5f) * H;

    click ({left + width / 3.0f, y}); // on the border between cells 0 and 1
    EXPECT_TRUE (recorders[button]->events.empty());
    EXPECT_TRUE (view->guiCommands.empty());

    click ({left + width * 0.5f, y});
    EXPECT_EQ (recorders[button]->values(), std::vector<float>{0.5f});
}

TEST_F (Buttons, HugeGridStylesStayWithinTheLimitedCounts)
{
    // Style values far outside 0..1 (a structure document may hold anything) give at most the
    // grid that 1.0 gives: a press lands in one of its cells at once.
    const int button = 24;
    auto& b = box (button);
    b.style[15] = 1e9f;
    b.style[16] = 1e9f;
    b.style[17] = 1e9f;
    b.style[20] = 1.0f;
    const juce::Point<float> at{b.bounds[0] * W + 0.5f, b.bounds[1] * H + 0.5f};
    click (at);
    // Top-left cell of 91 columns and 91 rows plus 90 extra: row 0 comes last in the list.
    const float last = (float)(91 * 91 + 90 - 1);
    ASSERT_EQ (recorders[button]->values().size(), 1u);
    EXPECT_EQ (recorders[button]->values()[0], (float)(90 + 90 * 91) / last);
}
} // namespace
} // namespace button_test
