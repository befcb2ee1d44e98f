#pragma once

#include "base/POST_COMMAND.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

class CurveBank;
class Shape;
class ShapeGenerator;
class ZELM_SG_EDITOR_CURVE_GL;
class ZELM_SG_EDITOR_LOAD;
class ZELM_SG_EDITOR_PROPS;

/** The frame of the shape-generator editor: the curve canvas on the left and the tool panel on
    the right (the edit view), or the library over the whole frame (the library view). It turns
    the editor's GUI codes (5000 to 5208) into canvas operations, tool-panel updates, shape files
    (saved morph sets, "Clipboard.xml") and processor commands, which it posts to its own command
    list. Message thread. */
class ZELM_SG_EDITOR_COMMON : public juce::Component, public POST_COMMAND
{
public:
    /** The frame for a generator (not owned, may be null): creates the canvas, the tool panel
        (whose strip shows previews of this class's making) and the library; size 600 x 400. */
    explicit ZELM_SG_EDITOR_COMMON (ShapeGenerator* generator);
    ~ZELM_SG_EDITOR_COMMON() override;

    /** Takes the generator (not owned) and its ids and hands it to the canvas, the library and
        the tool panel. */
    void setGenerator (ShapeGenerator* newGenerator);

    /** The editor's curve table (not owned), passed on to the canvas. */
    void setCurveBank (CurveBank* bank);

    /** Incoming processor records go to the library while it is shown, else to the tool
        panel. */
    void handleProcessorCommands (CommandList& records);
    void handleProcessorCommand (CommandRecord& record);

    /** Moves the frame's posted records, then the tool panel's, then the library's, to the end
        of target. */
    void collectCommands (CommandList& target) noexcept;

    /** After a value update: the canvas reloads the generator's current shape, the library's
        strip and the tool panel's Shape knob and strip follow. */
    void refreshFromGenerator();

    /** Lights every segment of the edited shape for the canvas to flash. */
    void flashEditedShape();

    /** Index of the generator's current shape from its Shape input over its shape count. */
    int computeCurrentShapeIndex() const noexcept;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int code) override;

    //==============================================================================================
    // Operations of the GUI codes

    void sendEditedShape (int processorCode);
    void copySelectionToClipboard();
    void pasteClipboardIntoSelection();
    void captureEditedShape();

    /** Writes every shape of the morph set into the mode's library folder, one shared date-time
        in the names; a second save in the same second gets names of its own. */
    void saveMorphSet();
    void chopAllShapes();
    void openLibrary();

    /** Back to the edit view; with notify the processor hears of it (1004). */
    void closeLibrary (bool notify);

    /** The time saved file names carry; the system clock unless a test sets it. */
    std::function<juce::Time()> now = [] { return juce::Time::getCurrentTime(); };

    //==============================================================================================
    // Fields

    ShapeGenerator* generator = nullptr;
    int32_t ids[4] = {0, 0, 0, 0}; ///< rack, level, FX, generator
    CurveBank* curveBank = nullptr;
    float splitFraction = 0.75f;
    int currentShapeIndex = 0;
    bool libraryShown = false;
    bool libraryStale = true;
    std::unique_ptr<ZELM_SG_EDITOR_CURVE_GL> canvas;
    std::unique_ptr<ZELM_SG_EDITOR_PROPS> toolPanel;
    std::unique_ptr<ZELM_SG_EDITOR_LOAD> library;

private:
    void performCanvasCommand (int code);
    void passHoveredOperation();
};

/** Posts processor command 1025: shape (owned by the record) into slot shapeIndex, resampled at
    gridDivisions steps when that is above 0. */
void sendShapeToSlot (POST_COMMAND& list, const int32_t ids[4], int shapeIndex, int gridDivisions,
                      std::unique_ptr<Shape> shape);
