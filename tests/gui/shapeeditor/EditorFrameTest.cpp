#include "gui/shapeeditor/ZELM_SG_EDITOR_COMMON.h"

#include "CurveCanvasFixture.h"
#include "base/DataFolders.h"
#include "gui/ZELM_HELP.h"
#include "gui/shapeeditor/ShapeLibraryFiles.h"
#include "gui/shapeeditor/ToolHints.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_BUTTON.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_PROPS.h"
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CURVE_GL.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_LOAD.h"
#include "shapegen/ShapeFile.h"
#include "shapegen/ShapeGenerator.h"
#include "shapegen/ShapeGeneratorParams.h"
#include "support/Screenshots.h"
#include "support/TempHome.h"

namespace editor_frame_test
{
namespace
{
/** n equal flat steps over 0..1 at the given levels, joined by vertical segments (2n - 1
    segments). */
std::unique_ptr<Shape> levels (std::initializer_list<float> ys)
{
    auto shape = std::make_unique<Shape>();
    const int n = (int)ys.size();
    int i = 0;
    for (float y : ys)
    {
        ShapeSegment s;
        s.x0 = (float)i / (float)n;
        s.x1 = (float)(i + 1) / (float)n;
        if (i > 0)
        {
            ShapeSegment jump;
            jump.x0 = jump.x1 = s.x0;
            jump.y0 = shape->segments.back().y1;
            jump.y1 = y;
            shape->segments.push_back (jump);
        }
        s.y0 = s.y1 = y;
        shape->segments.push_back (s);
        ++i;
    }
    return shape;
}

/** A frame on a generator of three shapes, in a recording parent; the canvas's timer is stopped.
    Shape files land in a throw-away home. Without an X display these tests are skipped. */
class EditorFrame : public testing::Test
{
protected:
    TempHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    ManualClock clock;
    MillisecondClock::ScopedOverride useClock{clock};
    CurveBank bank;
    ShapeGenerator generator;
    RecordingParent parent;
    std::unique_ptr<ZELM_SG_EDITOR_COMMON> frame;

    void SetUp() override
    {
        if (std::getenv ("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        clock.set (100000);
        bank.build();
        generator.shapes.clear();
        generator.shapes.push_back (levels ({0.1f}));
        generator.shapes.push_back (levels ({0.2f, 0.3f}));
        generator.shapes.push_back (levels ({0.4f, 0.5f, 0.6f}));
        generator.rebuildMorphPairs();
        auto& p = *generator.params;
        p.ID_RK = 1;
        p.ID_LV = 2;
        p.ID_FX = 3;
        p.ID_SG = 4;
        p.SG_GRID_X = 8;
        p.SGC_GUI_CURRENT_IN[SGI_MORPH] = 0.0f;

        frame = std::make_unique<ZELM_SG_EDITOR_COMMON> (nullptr);
        frame->canvas->stopTimer();
        frame->setCurveBank (&bank);
        frame->setGenerator (&generator);
        frame->now = [] { return juce::Time (2026, 11, 13, 3, 6, 1, 0, true); };
        parent.setSize (600, 400);
        parent.addAndMakeVisible (*frame);
        frame->setBounds (0, 0, 600, 400);
        parent.setVisible (true);
        parent.take();
    }

    void TearDown() override
    {
        if (frame != nullptr)
            parent.removeChildComponent (frame.get());
        frame.reset();
    }

    /** Codes of the frame's posted records, oldest first; the list is emptied. */
    std::vector<const CommandRecord*> records() const
    {
        std::vector<const CommandRecord*> result;
        for (const auto& r : frame->getCommands())
            result.push_back (r.get());
        return result;
    }

    std::vector<int> codes() const
    {
        std::vector<int> result;
        for (const auto* r : records())
            result.push_back (r->code);
        return result;
    }

    void select (float a, float b)
    {
        frame->canvas->selectMode = true;
        frame->canvas->selectionStart = a;
        frame->canvas->selectionEnd = b;
    }
};
} // namespace

TEST_F (EditorFrame, SavesTheMorphSetIntoTheFolderOfTheGeneratorMode)
{
    struct Case
    {
        int mode;
        const char* folder;
    };
    int round = 0;
    for (const auto& c : {Case{0, "LFO"}, Case{1, "LFO"}, Case{2, "SEQ"}, Case{3, "ENV"},
                          Case{4, "LFO"}, Case{5, "LFO"}, Case{6, "LFO"}})
    {
        generator.params->SG_MODE = c.mode;
        const auto folder = getShapesFolder().getChildFile (c.folder);
        folder.deleteRecursively();
        frame->now = [round] { return juce::Time (2026, 0, 2, 5, 7, round, 0, true); };
        frame->handleCommandMessage (5053);
        const juce::String stamp = "Curve " + makeShapeFileTimeText (frame->now());
        for (int i = 0; i < 3; ++i)
        {
            const auto file = folder.getChildFile (stamp + "_" + juce::String (i) + ".xml");
            ASSERT_TRUE (file.existsAsFile()) << c.mode << " " << i;
            auto shape = loadShapeFile (file);
            ASSERT_NE (shape, nullptr);
            EXPECT_EQ (shape->segmentCount(), 2 * i + 1);
        }
        EXPECT_FALSE (folder.getChildFile (stamp + "_3.xml").exists());
        EXPECT_TRUE (frame->libraryStale);
        ++round;
    }
}

TEST_F (EditorFrame, CopyStretchesTheSelectionAndPasteSqueezesItIntoANarrowerOne)
{
    frame->canvas->editShape->clearSegments();
    levels ({0.2f, 0.8f})->toEditShape (frame->canvas->editShape.get());
    select (0.5f, 1.0f);
    frame->handleCommandMessage (5037);
    auto clip = loadClipboardShape();
    ASSERT_NE (clip, nullptr);
    // The right half, level 0.8, stretched over the whole width.
    EXPECT_FLOAT_EQ (clip->segments.front().x0, 0.0f);
    EXPECT_FLOAT_EQ (clip->segments.back().x1, 1.0f);
    EXPECT_NEAR (clip->valueAt (0.25f, bank), 0.8f, 1e-6f);
    EXPECT_NEAR (clip->valueAt (0.75f, bank), 0.8f, 1e-6f);

    select (0.0f, 0.25f);
    frame->handleCommandMessage (5038);
    const auto& edited = *frame->canvas->editShape;
    EXPECT_NEAR (edited.valueAt (0.125f, bank), 0.8f, 1e-6f);
    EXPECT_NEAR (edited.valueAt (0.375f, bank), 0.2f, 1e-6f);
    EXPECT_NEAR (edited.valueAt (0.75f, bank), 0.8f, 1e-6f);
}

TEST_F (EditorFrame, EqualSelectionEndsMakeCopyAndPasteDoNothing)
{
    ASSERT_TRUE (writeShapeFile (*levels ({0.9f}), getClipboardShapeFile()));
    frame->canvas->editShape->clearSegments();
    levels ({0.2f, 0.8f})->toEditShape (frame->canvas->editShape.get());
    select (0.4f, 0.4f);
    frame->handleCommandMessage (5037);
    EXPECT_NEAR (loadClipboardShape()->valueAt (0.5f, bank), 0.9f, 1e-6f);
    frame->handleCommandMessage (5038);
    EXPECT_NEAR (frame->canvas->editShape->valueAt (0.25f, bank), 0.2f, 1e-6f);

    // Both ends at 0 stand for no selection: the whole shape is copied.
    select (0.0f, 0.0f);
    frame->handleCommandMessage (5037);
    EXPECT_NEAR (loadClipboardShape()->valueAt (0.25f, bank), 0.2f, 1e-6f);
    EXPECT_TRUE (frame->canvas->selectMode);
}

TEST_F (EditorFrame, ChopAllSendsEveryShapeAndLeavesTheLastOnTheClipboard)
{
    frame->handleCommandMessage (5054);
    const auto list = records();
    ASSERT_EQ (list.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (list[(size_t)i]->code, 1025);
        EXPECT_EQ (list[(size_t)i]->intValue, i);
        EXPECT_EQ (list[(size_t)i]->flagInt, 8);
        EXPECT_EQ (list[(size_t)i]->rackId, 1);
        EXPECT_EQ (list[(size_t)i]->generatorId, 4);
        ASSERT_NE (list[(size_t)i]->typedData.get<Shape>(), nullptr);
        EXPECT_EQ (list[(size_t)i]->typedData.get<Shape>()->segmentCount(), 2 * i + 1);
    }
    EXPECT_EQ (loadClipboardShape()->segmentCount(), 5);
}

TEST_F (EditorFrame, CaptureAndSendPostTheShapeOfTheCurrentSlot)
{
    generator.params->SGC_GUI_CURRENT_IN[SGI_MORPH] = 1.0f;
    frame->setGenerator (&generator);
    frame->handleCommandMessage (5050);
    frame->handleCommandMessage (5003);
    frame->handleCommandMessage (5004);
    const auto list = records();
    ASSERT_EQ (codes(), (std::vector<int>{1029, 1023, 1024}));
    for (const auto* r : list)
    {
        EXPECT_EQ (r->intValue, 2);
        ASSERT_NE (r->typedData.get<Shape>(), nullptr);
        EXPECT_EQ (r->typedData.get<Shape>()->segmentCount(), 5);
    }
}

TEST_F (EditorFrame, LibraryOpensOnceAndClosesWithOrWithoutTellingTheProcessor)
{
    frame->handleCommandMessage (5040);
    EXPECT_TRUE (frame->libraryShown);
    EXPECT_FALSE (frame->libraryStale);
    EXPECT_FALSE (frame->canvas->isVisible());
    frame->handleCommandMessage (5040);
    EXPECT_EQ (codes(), (std::vector<int>{1006}));

    frame->handleCommandMessage (5000);
    EXPECT_FALSE (frame->libraryShown);
    EXPECT_TRUE (frame->canvas->isVisible());
    EXPECT_EQ (codes(), (std::vector<int>{1006}));
    EXPECT_TRUE (parent.take().empty());

    frame->handleCommandMessage (5040);
    frame->handleCommandMessage (5208);
    EXPECT_FALSE (frame->libraryShown);
    EXPECT_EQ (codes(), (std::vector<int>{1006, 1006, 1004}));

    // In the edit view 5000 closes the editor: the parent hears of it.
    frame->handleCommandMessage (5000);
    EXPECT_EQ (parent.take(), (std::vector<int>{5000}));
}

TEST_F (EditorFrame, LibraryViewPicture)
{
    // Two saved sets so the "Morphs" grid has items.
    frame->handleCommandMessage (5053);
    frame->now = [] { return juce::Time (2026, 11, 13, 3, 6, 2, 0, true); };
    frame->handleCommandMessage (5053);
    parent.setSize (1200, 700);
    frame->setBounds (0, 0, 1200, 700);
    frame->handleCommandMessage (5040);
    ASSERT_EQ (frame->library->morphCount, 2);
    const auto image = frame->createComponentSnapshot (frame->getLocalBounds(), true, 1.0f);
    // The library's background, left of the grid and below the captions.
    EXPECT_EQ (image.getPixelAt (5, 690).getARGB(), 0xFF282828u);
    // A picture for review when asked for.
    screentest::KeptScreenshots kept;
    kept.keep (image, "shape-library.png");
}

namespace
{
/** Code and int value of every record the frame and its panels posted, in collection order; the
    lists are emptied. */
std::vector<std::pair<int, int>> collected (ZELM_SG_EDITOR_COMMON& frame)
{
    CommandList list;
    frame.collectCommands (list);
    std::vector<std::pair<int, int>> result;
    for (const auto& r : list)
        result.emplace_back (r->code, r->intValue);
    return result;
}
} // namespace

TEST_F (EditorFrame, ToolPanelSitsRightOfTheCanvasWithRealPreviews)
{
    ASSERT_NE (frame->toolPanel, nullptr);
    EXPECT_EQ (frame->canvas->getBounds(), juce::Rectangle<int> (0, 0, 450, 400));
    // x: round(600 * 0.75) + 2, width round(0.25 * 600) - 2, height round(0.96 * 400).
    EXPECT_EQ (frame->toolPanel->getBounds(), juce::Rectangle<int> (452, 0, 148, 384));
    EXPECT_TRUE (frame->toolPanel->isVisible());

    for (int i = 0; i < 3; ++i)
    {
        auto* preview =
            dynamic_cast<ZELM_SHAPE_PREVIEW_CONTAINER*> (frame->toolPanel->getPreview (i));
        ASSERT_NE (preview, nullptr) << i;
        EXPECT_EQ (preview->shapeIndex, i);
        EXPECT_EQ (preview->curveBank, &bank);
        EXPECT_EQ (preview->displayedShape->segmentCount(),
                   generator.shapes[(size_t)i]->segmentCount());
    }
    EXPECT_EQ (frame->toolPanel->getPreview (3), nullptr);

    // The library view hides the panel; back in the edit view it shows again.
    frame->handleCommandMessage (5040);
    EXPECT_FALSE (frame->toolPanel->isVisible());
    frame->handleCommandMessage (5000);
    EXPECT_TRUE (frame->toolPanel->isVisible());
}

TEST_F (EditorFrame, ProcessorRecordsGoToTheShownView)
{
    auto record = [&] (int code, int slot)
    {
        CommandRecordPtr r (new CommandRecord());
        r->code = code;
        r->active = true;
        r->intValue = slot;
        r->rackId = 1;
        r->levelId = 2;
        r->fxId = 3;
        r->generatorId = 4;
        if (code == 504)
            r->typedData = CommandData::own (levels ({0.7f, 0.8f}).release());
        return r;
    };

    // Edit view: the tool panel's strip takes them.
    CommandList list;
    list.push_back (record (503, 0));
    list.push_back (record (504, 0));
    frame->handleProcessorCommands (list);
    EXPECT_FALSE (list[0]->active);
    EXPECT_FALSE (list[1]->active);
    auto* preview = dynamic_cast<ZELM_SHAPE_PREVIEW_CONTAINER*> (frame->toolPanel->getPreview (0));
    ASSERT_NE (preview, nullptr);
    EXPECT_EQ (preview->displayedShape->segmentCount(), 3);
    EXPECT_EQ (frame->toolPanel->getPreview (1), nullptr);

    // Library view: the library's strip takes them and the panel's previews stay as they are.
    frame->handleCommandMessage (5040);
    auto single = record (503, 0);
    frame->handleProcessorCommand (*single);
    EXPECT_FALSE (single->active);
    EXPECT_NE (frame->toolPanel->getPreview (0), nullptr);
}

TEST_F (EditorFrame, CanvasCodesReachTheToolPanel)
{
    auto& panel = *frame->toolPanel;
    collected (*frame);

    // The point editor is lit after the rebuild: a second click on the canvas picks block
    // select (5009 for 5001, 5010 for 5002), which the panel lights and tells the processor.
    ASSERT_EQ (panel.getButton (0).getState(), 1);
    frame->handleCommandMessage (5001);
    parent.take();
    EXPECT_EQ (panel.getButton (5).getState(), 1);
    EXPECT_EQ (panel.getButton (0).getState(), 0);
    EXPECT_EQ (collected (*frame), (std::vector<std::pair<int, int>>{{1035, 4}}));

    // Without the point editor lit, either code picks the point editor again.
    frame->handleCommandMessage (5002);
    parent.take();
    EXPECT_EQ (panel.getButton (0).getState(), 1);
    EXPECT_EQ (collected (*frame), (std::vector<std::pair<int, int>>{{1035, 0}}));
    frame->handleCommandMessage (5002);
    parent.take();
    EXPECT_EQ (collected (*frame), (std::vector<std::pair<int, int>>{{1035, 4}}));

    // Wheel steps: 5019 raises the X grid (8 to 12), 5020 lowers it; the panel's 5021 puts the
    // canvas's wheel accumulator back to the middle.
    frame->canvas->wheelAccumulator = 0.9f;
    frame->handleCommandMessage (5019);
    parent.take();
    EXPECT_EQ (generator.params->SG_GRID_X, 12);
    EXPECT_FLOAT_EQ (frame->canvas->wheelAccumulator, 0.5f);
    frame->handleCommandMessage (5020);
    frame->handleCommandMessage (5020);
    parent.take();
    EXPECT_EQ (generator.params->SG_GRID_X, 6);
    EXPECT_TRUE (parent.codes.empty());
}

TEST_F (EditorFrame, BlockSelectionExpandsThePreviewsAndOperationsFollowTheCanvasTool)
{
    auto& panel = *frame->toolPanel;
    auto* preview = dynamic_cast<ZELM_SHAPE_PREVIEW_CONTAINER*> (panel.getPreview (1));
    ASSERT_NE (preview, nullptr);

    frame->handleCommandMessage (5084);
    EXPECT_EQ (panel.getButton (5).getState(), 1);
    EXPECT_EQ (panel.getButton (0).getState(), 0);
    EXPECT_TRUE (preview->expanded);

    // An operation code goes to the canvas; then the previews follow its tool.
    frame->canvas->toolMode = 0;
    frame->handleCommandMessage (5030);
    EXPECT_FALSE (preview->expanded);
    frame->canvas->toolMode = 4;
    frame->handleCommandMessage (5046);
    EXPECT_TRUE (preview->expanded);
    // Codes between the operation ranges are not operations.
    frame->canvas->toolMode = 0;
    for (int code : {5013, 5041, 5042, 5043})
        frame->handleCommandMessage (code);
    EXPECT_TRUE (preview->expanded);
}

TEST_F (EditorFrame, HeaderMeasureHintsAndHoveredOperation)
{
    auto& panel = *frame->toolPanel;
    auto& canvas = *frame->canvas;

    canvas.lengthInSteps = 4.0f;
    frame->handleCommandMessage (5088);
    EXPECT_TRUE (panel.isHeaderMeasureShown());
    EXPECT_FLOAT_EQ (panel.getHeaderMeasure(), 4.0f);
    frame->handleCommandMessage (5089);
    EXPECT_FALSE (panel.isHeaderMeasureShown());
    EXPECT_FLOAT_EQ (panel.getHeaderMeasure(), 0.0f);

    canvas.hintIndex = 3;
    frame->handleCommandMessage (5090);
    EXPECT_EQ (panel.getHelp().getCurrentText(), ToolHints::mouseModeText (3));

    // The canvas names the hovered operation and keeps the last one while its caption fades.
    panel.hoveredOperation = 26;
    frame->handleCommandMessage (5051);
    EXPECT_EQ (canvas.captionRequest, 26);
    EXPECT_EQ (canvas.operationCaptionId, 26);
    panel.hoveredOperation = -1;
    frame->handleCommandMessage (5051);
    EXPECT_EQ (canvas.captionRequest, -1);
    EXPECT_EQ (canvas.operationCaptionId, 26);
}

TEST_F (EditorFrame, AddingAShapeFlashesTheToolHelpTintWhichThenFades)
{
    auto& canvas = *frame->canvas;
    canvas.tick (clock.now());
    // The plus button of the tool panel; its 5091 reaches the frame through the message queue.
    frame->toolPanel->handleCommandMessage (5181);
    parent.take();
    EXPECT_EQ (canvas.toolHelpAlpha, 1.0f);

    // 4.9 per second: 0.51 after 100 ms (one float product and difference, each within an ulp).
    clock.advance (100);
    canvas.tick (clock.now());
    EXPECT_NEAR (canvas.toolHelpAlpha, 0.51f, 1e-6f);
}

TEST_F (EditorFrame, PanelCloseButtonAndRecordOrder)
{
    collected (*frame);
    // The panel's close code reaches the frame, which passes it on in the edit view.
    frame->toolPanel->handleCommandMessage (5000);
    EXPECT_EQ (parent.take(), (std::vector<int>{5000}));

    // The frame's own record comes before the panel's.
    frame->toolPanel->handleCommandMessage (5014);
    frame->handleCommandMessage (5040);
    const auto sent = collected (*frame);
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (sent[0].first, 1006);
    EXPECT_EQ (sent[1].first, 1036);
    EXPECT_EQ (sent[2].first, 1037);
}
} // namespace editor_frame_test
