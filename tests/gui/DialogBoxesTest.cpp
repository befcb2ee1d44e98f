// The program's own dialog layer with JUCE's alert windows on a real display: a message or
// question box is its editor's and goes when the editor goes, at once and answered as Cancel.

#include "GuiTestSupport.h"
#include "gui/DialogLayer.h"
#include "gui/editor/ZelmAudioProcessorEditor.h"
#include "processor/ZelmAudioProcessor.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace dialog_boxes_test
{
namespace
{
/** The alert windows on the desktop now. */
std::vector<juce::AlertWindow*> boxesShown()
{
    std::vector<juce::AlertWindow*> boxes;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            boxes.push_back (box);
    return boxes;
}

/** The texts of a box's buttons, in order. */
juce::StringArray buttonsOf (juce::AlertWindow& box)
{
    juce::StringArray texts;
    for (auto* child : box.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            texts.add (button->getButtonText());
    return texts;
}

/** What the boxes of a case are shown from: the product's editor (on a processor), and a window
    that holds no editor. */
class DialogBoxes : public testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    std::unique_ptr<ZelmAudioProcessor> processor;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        processor = std::make_unique<ZelmAudioProcessor>();
        processor->prepareToPlay (44100.0, 64);
        ZelmAudioProcessor::setEditorFactory (&createZelmEditor);
    }

    void TearDown() override
    {
        for (auto* box : boxesShown())
            box->exitModalState (0);
        drainMessages();
        processor.reset();
    }

    std::unique_ptr<juce::AudioProcessorEditor> newEditor (ZelmAudioProcessor* on = nullptr)
    {
        return std::unique_ptr<juce::AudioProcessorEditor> (
            (on != nullptr ? on : processor.get())->createEditor());
    }
};

enum class Kind
{
    message,
    question
};

/** Shows a box of that kind from owner; a question's answers go to answers. */
void show (Kind kind, juce::Component& owner, std::vector<bool>& answers)
{
    if (kind == Kind::message)
        DialogLayer::current().showMessage (owner, "Title", "Text");
    else
        DialogLayer::current().showOkCancel (owner, "Title", "Text",
                                             [&answers] (bool ok) { answers.push_back (ok); });
}
} // namespace

TEST_F (DialogBoxes, ABoxGoesWithItsEditorAtOnceAndAQuestionIsAnsweredCancelOnce)
{
    // Where the box is shown from: the editor itself, a component deep inside it, and a
    // component in a window that holds no editor (the window is what goes).
    enum class From
    {
        theEditor,
        insideTheEditor,
        aPlainWindow
    };
    for (const auto from : {From::theEditor, From::insideTheEditor, From::aPlainWindow})
    {
        for (const auto kind : {Kind::message, Kind::question})
        {
            SCOPED_TRACE (testing::Message() << "from " << (int)from << ", kind " << (int)kind);
            std::unique_ptr<juce::Component> top;
            juce::Component inner;
            juce::Component* owner = nullptr;
            if (from == From::aPlainWindow)
            {
                top = std::make_unique<juce::Component>();
                top->setBounds (50, 50, 200, 100);
                top->addToDesktop (juce::ComponentPeer::windowIsTemporary);
                auto* middle = new juce::Component();
                top->addAndMakeVisible (middle);
                middle->addAndMakeVisible (inner);
                owner = &inner;
            }
            else
            {
                top = newEditor();
                ASSERT_NE (top, nullptr);
                auto* deep = top->getChildComponent (0);
                ASSERT_NE (deep, nullptr);
                while (deep->getNumChildComponents() > 0)
                    deep = deep->getChildComponent (0);
                owner = from == From::theEditor ? top.get() : deep;
            }

            std::vector<bool> answers;
            show (kind, *owner, answers);
            auto boxes = boxesShown();
            ASSERT_EQ (boxes.size(), 1u);
            // JUCE's own box: modal, with its buttons and keys.
            EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), boxes[0]);
            EXPECT_EQ (boxes[0]->getName(), "Title");
            const auto buttons = kind == Kind::message ? juce::StringArray ("OK")
                                                       : juce::StringArray ("OK", "Cancel");
            EXPECT_EQ (buttonsOf (*boxes[0]), buttons);
            EXPECT_TRUE (boxes[0]->isShowing());

            // The editor goes: the box is off the desktop before the deletion returns, and the
            // question has its answer.
            if (from == From::aPlainWindow)
            {
                delete top->getChildComponent (0);
                EXPECT_EQ (boxesShown().size(), 1u) << "the box belongs to the window";
            }
            top.reset();
            EXPECT_TRUE (boxesShown().empty());
            EXPECT_EQ (answers, kind == Kind::question ? std::vector<bool>{false}
                                                       : std::vector<bool>{});

            // The answer JUCE hands on for the deleted box changes nothing.
            drainMessages();
            EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
            EXPECT_EQ (answers, kind == Kind::question ? std::vector<bool>{false}
                                                       : std::vector<bool>{});
        }
    }
}

TEST_F (DialogBoxes, AnAnswerGivenBeforeTheEditorGoesCountsOnlyOnceItHasArrived)
{
    // Answered and handed on: the editor going later changes nothing. Answered but not yet
    // handed on when the editor goes: the question counts as Cancel, and the late OK is dropped.
    for (const bool handedOn : {true, false})
    {
        SCOPED_TRACE (handedOn ? "answer handed on" : "answer still on its way");
        auto editor = newEditor();
        std::vector<bool> answers;
        show (Kind::question, *editor, answers);
        ASSERT_EQ (boxesShown().size(), 1u);
        boxesShown()[0]->exitModalState (1);
        if (handedOn)
        {
            drainMessages();
            EXPECT_TRUE (boxesShown().empty());
            EXPECT_EQ (answers, std::vector<bool>{true});
        }
        editor.reset();
        drainMessages();
        EXPECT_TRUE (boxesShown().empty());
        EXPECT_EQ (answers, std::vector<bool>{handedOn});
    }
}

TEST_F (DialogBoxes, AnEditorGoingLeavesAnotherEditorsBoxUpAndAnswerable)
{
    // Two instances of the plug-in, as on two tracks.
    ZelmAudioProcessor other;
    other.prepareToPlay (44100.0, 64);
    auto first = newEditor();
    auto second = newEditor (&other);
    std::vector<bool> firstAnswers, secondAnswers;
    show (Kind::question, *first, firstAnswers);
    show (Kind::question, *second, secondAnswers);
    ASSERT_EQ (boxesShown().size(), 2u);

    first.reset();
    drainMessages();
    EXPECT_EQ (firstAnswers, std::vector<bool>{false});
    const auto left = boxesShown();
    ASSERT_EQ (left.size(), 1u);
    EXPECT_TRUE (secondAnswers.empty());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), left[0]);

    left[0]->exitModalState (1);
    drainMessages();
    EXPECT_EQ (secondAnswers, std::vector<bool>{true});
    EXPECT_TRUE (boxesShown().empty());
}
} // namespace dialog_boxes_test
