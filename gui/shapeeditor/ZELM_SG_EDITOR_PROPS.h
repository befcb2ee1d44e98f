#pragma once

#include "base/POST_COMMAND.h"
#include "gui/shapeeditor/ToolPanelPreview.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class KeyStateSource;
class ShapeGenerator;
class ZELM_ARRAY;
class ZELM_FX_LOAD;
class ZELM_HELP;
class ZELM_KNOB_SHOW;
class ZELM_SG_EDITOR_BUTTON;
class ZELM_SG_EDITOR_CLOSE;
class ZELM_SG_EDITOR_PROPS_LABEL;
class ZELM_SG_SELECTOR;

/** The shape editor's tool panel: drawing tools, grid controls, shape operations, the Shape
    input's knob, the add-shape and close buttons, a help strip and a strip of shape previews.
    It never edits a shape: a user action goes to the parent (the shape editor frame) as a GUI
    command, to the processor as a command record in the panel's own list, and into the panel's
    copy of the grid settings and lit states. The processor answers with preview records (502,
    503, 504) handed in through `handleProcessorCommands`. Message thread; a 10 ms timer polls
    the held keys. */
class ZELM_SG_EDITOR_PROPS : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    static constexpr int buttonCount = 30;
    static constexpr int inputCount = 18;
    static constexpr int shapeInput = 4;
    static constexpr int previewSlots = 10;
    static constexpr int modeSelectorId = 5194;

    /** generator: the editor's copy the panel reads and whose grid fields it writes (may be
        null). The ids and opaque go to the previews made by previewFactory (none without). */
    ZELM_SG_EDITOR_PROPS (ShapeGenerator* generator, int rackId, int levelId, int fxId,
                          int generatorId, void* opaque,
                          ToolPanelPreviewFactory previewFactory = {});
    ~ZELM_SG_EDITOR_PROPS() override;

    void handleCommandMessage (int code) override;
    /** Handles the active 502, 503 and 504 records of the list and marks them inactive. */
    void handleProcessorCommands (CommandList& records);
    /** One record of the list above. */
    void handleProcessorCommand (CommandRecord& record);
    void rebuildFromGenerator (ShapeGenerator* generator);
    void updateControlVisibility();
    /** Frame codes 5083 (point editor lit), 5084 (block select lit), 5085 (block select off). */
    void setBlockSelectState (int code);
    /** The hint of a curve canvas mouse mode (0..20); other modes change nothing. */
    void showMouseModeHint (int mode);
    /** The measure the header shows instead of the name while it is not 0. */
    void setHeaderMeasure (float measure, bool shown);
    /** Shows (block selection) or hides the speed captions of the strip's previews. */
    void setPreviewsExpanded (bool expanded);
    bool arePreviewsExpanded() const noexcept { return previewsExpanded; }
    float getHeaderMeasure() const noexcept { return headerMeasure; }
    bool isHeaderMeasureShown() const noexcept { return headerMeasureShown; }

    /** One poll of the held keys (the timer's work). */
    void tick();
    /** Stops the 10 ms poll; whoever stops it calls `tick` itself. */
    void stopPolling() { stopTimer(); }

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    /** The grid ladder: one step up or down from n, by one when fine. */
    static int stepGridUp (int n, bool fine) noexcept;
    static int stepGridDown (int n, bool fine) noexcept;

    ZELM_SG_EDITOR_BUTTON& getButton (int index) const { return *buttons.at ((size_t)index); }
    ZELM_KNOB_SHOW& getKnob (int input) const { return *knobs.at ((size_t)input); }
    ZELM_ARRAY& getStrip() const noexcept { return *strip; }
    ZELM_HELP& getHelp() const noexcept { return *help; }
    ZELM_FX_LOAD& getAddButton() const noexcept { return *addButton; }
    ZELM_SG_EDITOR_CLOSE& getCloseButton() const noexcept { return *closeButton; }
    ZELM_SG_SELECTOR& getModeSelector() const noexcept { return *modeSelector; }
    ZELM_SG_EDITOR_PROPS_LABEL& getCaption() const noexcept { return *caption; }
    /** The preview of slot i, null when empty or outside 0..9. */
    ToolPanelPreview* getPreview (int slot) const noexcept;
    ShapeGenerator* getGenerator() const noexcept { return generator; }
    /** The shape index the Shape input selects among the morph set. */
    int currentShapeIndex() const noexcept;

    int toolMode = 0;
    int hoveredOperation = -1;
    bool escapeClosesEditor = false;
    float coverOpacity = 1.0f;
    bool brushState = false;
    /** Where the held keys are read; the program's standard source unless a test sets its own. */
    const KeyStateSource* keys;

    int getRackId() const noexcept { return ids[0]; }
    int getLevelId() const noexcept { return ids[1]; }
    int getFxId() const noexcept { return ids[2]; }
    int getGeneratorId() const noexcept { return ids[3]; }
    bool isShiftLatched() const noexcept { return shiftLatch; }

private:
    void timerCallback() override { tick(); }
    void toParent (int code);
    void send (int code, int value);
    void selectTool (int mode, int lit, int code, int pencilMode);
    void lightTools (int lit);
    void applyToolMode();
    void holdSnap (bool on);
    void holdStepPencil();
    void holdLinePencil();
    void changeGrid (bool xAxis, bool up);
    void setGrid (bool xAxis, int value);
    void buttonHover();
    void elementHover (int code);
    void addShape();
    void removeShape();
    void reorderShapes();
    void selectShape();
    void sendSpeeds();
    void flashCurrent();
    void flashAll();
    void clearPreviews();
    void newStrip();
    void layoutToolButtons (int areaWidth);
    juce::Rectangle<int> cellBounds (juce::Rectangle<float> row, float from, float width,
                                     float fill) const;
    juce::Rectangle<int> knobSlotBounds (int previewWidth, int headerHeight) const;
    int shapeCount() const noexcept;
    int previewWidth() const noexcept;

    ShapeGenerator* generator = nullptr;
    std::array<int, 4> ids{};
    std::array<int, 4> previewIds{};
    void* opaque = nullptr;
    ToolPanelPreviewFactory makePreview;

    std::unique_ptr<ZELM_SG_EDITOR_PROPS_LABEL> caption;
    std::unique_ptr<ZELM_SG_EDITOR_CLOSE> closeButton;
    std::unique_ptr<ZELM_SG_SELECTOR> modeSelector;
    std::array<std::unique_ptr<ZELM_SG_EDITOR_BUTTON>, buttonCount> buttons;
    std::unique_ptr<ZELM_ARRAY> strip;
    std::array<std::unique_ptr<ToolPanelPreview>, previewSlots> previews;
    std::unique_ptr<ZELM_FX_LOAD> addButton;
    std::unique_ptr<ZELM_HELP> help;
    std::array<std::unique_ptr<ZELM_KNOB_SHOW>, inputCount> knobs;

    bool shiftLatch = false, altLatch = false, ctrlLatch = false, escLatch = false;
    float headerMeasure = 0.0f;
    bool headerMeasureShown = false;
    bool previewsExpanded = false;
};
