#pragma once

#include "base/POST_COMMAND.h"
#include "shapegen/DisplayShape.h"
#include "shapegen/EditShape.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class CurveBank;
class KeyStateSource;
class Shape;
class ShapeEditState;
class ShapeGenerator;

/** The shape editor's curve canvas: one shape of the edited generator on a grid, edited with the
    mouse (the point editor and the block editor). Edits never reach the processor directly: an
    edit raises `handOverRequest` and the 3 ms timer asks the parent frame (message 5004) to send
    the shape.

    Threads: everything runs on the message thread except `initialise`, `render` and `shutdown`
    (the OpenGL render thread). A tick and a frame exclude each other through `beginTick` /
    `endTick` and `beginFrame` / `endFrame` (two atomic flags, each side raising its own and then
    re-checking the other's); the drawing copy `displayShape` is rebuilt and read only under
    `shapeLock`. The other fields are written on the message thread and read by a frame without a
    lock; a frame may use a value one tick old.

    Coordinates: shape x and level in 0..1 (level 1 at the top). Plot pixels are measured from the
    plot's top-left corner; normalised plot coordinates are (x, screen y) = plot pixels divided by
    the plot size. */
class ZELM_SG_EDITOR_CURVE_GL : public juce::OpenGLAppComponent,
                                public juce::Timer,
                                public POST_COMMAND
{
public:
    using SnapTable = std::vector<float>;

    /** Messages posted to the parent. */
    enum Message : int
    {
        msgChooseToolAgain = 5001,
        msgHandOverShape = 5004,
        msgNextShape = 5019,
        msgPreviousShape = 5020,
        msgToolStateChanged = 5084,
        msgDragging = 5086,
        msgDragEnded = 5087,
        msgShowLength = 5088,
        msgHideLength = 5089,
        msgShowHint = 5090,
    };

    /** Results of the edit shape's hit test. */
    enum HitKind : int
    {
        hitNothing = 0,
        hitCurve = 1,
        hitStartPoint = 2,
        hitHandle = 3,
        hitEndPoint = 4,
    };

    /** Block-editor handle codes of `blockHandleAt`. */
    enum BlockHandle : int
    {
        handleNone = 0,
        handleMoveBand = 2,
        handleCopyBand = 3,
        handleMiddleBand = 4,
        handleLeftEdge = 5,
        handleRepeatLeft = 6,
        handleStretchLeft = 7,
        handleRightEdge = 8,
        handleRepeatRight = 9,
        handleStretchRight = 10,
        handleStartMarker = 11,
        handleOutside = 12,
    };

    static constexpr int repeatMarkCount = 48;
    static constexpr float minimumBlockWidth = 0.01f; ///< narrowest block a stretch leaves

    /** The canvas for a generator (may be null: one rising default segment) and the editor's
        curve table (may be null until the editor sets it). Neither is owned. Message thread. */
    ZELM_SG_EDITOR_CURVE_GL (ShapeGenerator* generator, CurveBank* curveBank);
    ~ZELM_SG_EDITOR_CURVE_GL() override;

    //==============================================================================================
    // Layout

    /** Plot size from the canvas size and `zoom`; nothing changes below 1 pixel either way. */
    void resized() override;

    /** (mx, my) in canvas pixels as plot pixels. */
    juce::Point<float> toPlotPixels (juce::Point<float> canvasPosition) const noexcept;

    //==============================================================================================
    // Generator hand-over (message thread)

    /** Takes the generator (not owned): the shape that its Shape input selects becomes the edited
        shape; with the block editor on the points of the range are selected again, and a new
        shape index rebuilds the x snap table. The label tag ":ANSNAP:" turns note snapping on. */
    void loadGenerator (ShapeGenerator* newGenerator);

    /** Replaces `handOverSnapshot` by a copy of the edited shape (none without one). */
    void takeCaptureSnapshot();

    /** Shows shape (copied) in place of the edited one while show is set; null hides it. */
    void showPreviewShape (const Shape* shape, bool show);

    /** The processor's overlay: `showPreviewShape` (shape, flag), and `previewKept` = flag. */
    void setOverlayShape (const Shape* shape, bool flag);

    /** The generator's live position from a block of 56 32-bit values (floats but for entry 51,
        an int), read by the generator's mode: 0 the play position (49), level (50) and marker
        (51); 1 and 2 the envelope position (49), marker (51) and level (55). */
    void showPlayPositions (const float* block);

    //==============================================================================================
    // Snap grids and hit testing (message thread)

    void rebuildXSnapTable (bool withCursorGrid);
    void rebuildBlockSnapTable();
    void rebuildDragXSnapTable (float x);
    void rebuildDragYSnapTable (float level);

    /** Nearest entry of the table (of two at the same distance the lower); 0.5 for an empty table
        or NaN; v itself when the table is missing. `snapX` and `snapBlockX` pass v through while
        SHIFT is held (asked of the key-state source at the call). */
    float snapX (float v) const;
    float snapBlockX (float v) const;
    float snapDragX (float v) const;
    float snapDragY (float v) const;

    /** `BlockHandle` code of a normalised plot position (x, screen y). */
    int blockHandleAt (float x, float y) const noexcept;

    /** Selects the points inside the range (block editor) or the last rectangle's x extent. */
    void selectPointsInRange();

    /** The grid of n divisions: k / n for k = 0 .. n. */
    static void addGrid (SnapTable& table, int n);

    /** Offset of p from the X grid below it, in [0, 1 / `gridX`); 0 on a grid line. */
    float gridOffset (float p) const noexcept;

    /** Sorts the table and removes equal neighbours. */
    static void sortUnique (SnapTable& table);

    //==============================================================================================
    // Mouse (message thread). The JUCE overrides convert to plot pixels and call the steps below.

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event,
                         const juce::MouseWheelDetails& wheel) override;

    void hoverAt (float x, float y);
    void pressAt (float x, float y);
    void dragTo (float x, float y, int dx, int dy, float fromX, float fromY);
    void releaseAt (float x, float y, bool moved);
    void doubleClickAt (float x, float y);
    void showHint (int n);

    /** The one or two lines of tool hint index (translated); empty outside 0..20. */
    static juce::StringArray hintTexts (int index);

    //==============================================================================================
    // Block editor (message thread)

    /** Chooses the block tool: the range becomes the x extent of the selected points; with
        wholeIfEmpty an empty extent becomes the whole shape. Ignored while dragging or when the
        block tool is already chosen. */
    void chooseBlockTool (bool wholeIfEmpty);

    void enterSelectMode (bool clearRange);
    void leaveSelectMode();
    void flashSelection();

    /** The range's content stretched to 0..1 (the caller owns it), or null. */
    std::unique_ptr<EditShape> copySelection();

    /** Replaces the range's content by shape. */
    void pasteIntoSelection (const Shape& shape);

    void pushRepeatMark (float a, float b);

    //==============================================================================================
    // Timer and hand-over

    void timerCallback() override;

    /** One tick at time now (ms of the millisecond clock). */
    void tick (uint32_t now);

    /** Rebuilds `displayShape` from the preview or the edited shape under `shapeLock`. */
    void publishDisplayShape();

    /** Posts 5003 + n. */
    void postShapeCommand (int n);

    /** The longest a tick waits for a frame in progress before it gives up, in ms. */
    static constexpr int tickWaitLimitMs = 20;

    /** Starts a tick: false (the tick must give up) when a frame kept the canvas for longer than
        `tickWaitLimitMs`. Message thread. */
    bool beginTick() noexcept;
    void endTick() noexcept;

    //==============================================================================================
    // Render thread

    /** The fourteen fragment programs of the canvas, in `ShaderSlot` order. */
    enum ShaderSlot : int
    {
        gridSlot,
        tiltedLineSlot,
        verticalLineSlot,
        arrowSlot,
        crossSlot,
        segmentSlot,
        segmentPhaseSlot,
        roundedBoxSlot,
        rainbowSlot,
        fillSlot,
        pointGlowSlot,
        sparkleSlot,
        ringSlot,
        startMarkerSlot,
        shaderCount
    };

    /** Makes the fourteen programs, replacing any already there. */
    void initialise() override;
    /** Frees the programs. */
    void shutdown() override;
    /** One frame: the passes of the grid, guides, selection, shape, points and sparkles. Draws
        nothing while `coverAlpha` is 1 or more, in `generatorMode` 4, for eight frames after a
        move to another display, and while a program or the canvas's context is missing. */
    void render() override;

    /** Strength of each edit sparkle after count sparkles in the frame before: 1 up to 40, then
        1 - 0.01 (count - 40), no lower than 0.4. */
    static float sparkleScale (int count) noexcept;

    //==============================================================================================
    // Painted overlay (message thread): hints, note readout, operation caption, "SELECT MODE"
    // and the cover.

    void paint (juce::Graphics& g) override;

    /** The caption of an operation id (11 to 29), empty for other ids. */
    static juce::String operationCaption (int id);

    //==============================================================================================
    // Tools and shape operations (message thread)

    /** A tool or operation code from the frame: 5005 to 5012, 5030 to 5036, 5039, 5044 to 5049;
        other codes only end a SMOOTH series. */
    void handleCanvasCommand (int code);

    /** Continues a pencil stroke to the plot pixel (x, y). */
    void pencilTo (int x, int y);

    /** The brush painted into column `column` of `gridX` of target. */
    void paintStep (int column, float level, float c1, float c2, float c3, float c4, float repeat,
                    float slope, EditShape& target);

    /** Operation kind 1 to 14 on the selected part of shape (all of it when nothing or everything
        is selected; the range in the block editor). */
    void applyToSelection (EditShape& shape, int kind);

    /** Operation kind 1 to 14 on the whole shape. */
    void transformShape (EditShape& shape, int kind);

    /** The random generators, variant 0 to 3. */
    void randomise (EditShape& shape, int variant);
    void randomSteps (EditShape& shape, int variant);

    /** Points of the smoothing pass after passCount presses in a row (-1: none): 256, 224, 192,
        160, 128, 112, 96, 80, 64, 56, 48, 40, 32, 24, 16, 12, then 8. */
    static int smoothingPoints (int passCount) noexcept;

    /** The operation kind of a code 5030 .. 5049, 0 for others. */
    static int operationKind (int code) noexcept;

    /** Starts a frame: false (the frame must draw nothing of the canvas's state) while a tick runs.
        Render thread. */
    bool beginFrame() noexcept;
    void endFrame() noexcept;

    /** Copies the drawing copy of the shape into target under `shapeLock`. Render thread. */
    void copyDisplayShape (DisplayShape& target);

    //==============================================================================================
    // Seams

    /** Where SHIFT is read at call time; JUCE's key state unless a test puts its own. */
    const KeyStateSource* keys;

    //==============================================================================================
    // Fields (see the class comment for the threads)

    ShapeGenerator* generator = nullptr;
    int32_t generatorIds[4] = {-1, -1, -1, -1}; ///< rack, level, FX, generator
    std::unique_ptr<ShapeEditState> brushState;
    juce::Rectangle<int> displayArea;
    uint32_t lastTick = 0;
    float livePhaseX = 0.0f;

    bool dragging = false;
    float lengthInSteps = 0.0f;
    int hintIndex = -1;
    float wheelAccumulator = 0.5f;

    int captionRequest = -1;
    int operationCaptionId = -1;
    float operationCaptionAlpha = 0.0f;
    int toolMode = 0;
    int gridX = 16;
    int gridY = 16;
    bool snapToGrid = false;
    float gridColourMix = 0.0f;
    float pointsAlpha = 0.0f;
    int shapeIndex = 0;
    int generatorMode = 0;
    bool linkEnds = false;
    juce::Colour backgroundColour, gridColour, gridColourAlt, curveColour, curveColourSelect;
    bool builtInColours = false;
    int selectedGlowCount = 16;
    juce::Colour lineColour, accentColour, levelBarColour;
    float liveLevel = 0.0f;
    float livePositionX = 0.0f;
    float livePositionY = 0.0f;
    float livePhase = 0.0f;
    bool livePhaseValid = false;
    int livePlayMarker = 0;
    /** Strengths of the fill under the curve outside mode 0 (the curve pass's gradient1 and
        gradient2): the generator's display values 18 and 19, as its curve box in the main view
        has them. Copied every tick. */
    float gradientTop = 0.0f;
    float gradientBottom = 0.0f;
    float bendAmount = 0.0f;
    float bendVisual = 0.0f;
    int smoothPassCount = -1;
    float smoothFlash = 0.0f;
    bool justRemoved = false;
    int displaySignature = 0;
    int skipFrames = -1;

    std::unique_ptr<EditShape> editShape;
    std::unique_ptr<EditShape> previewShape;
    std::unique_ptr<EditShape> handOverSnapshot;
    bool showPreview = false;
    bool previewKept = false;
    bool toolHelpFlag = false;
    float toolHelpAlpha = 0.0f;
    float zoom = 1.0f;
    float plotWidthFraction = 0.946f;
    float plotHeightFraction = 0.8514f;
    float plotWidth = 300.0f;
    float plotHeight = 300.0f;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    float coverAlpha = 1.0f;
    /** The editor moved to another display (set by the main panel for a moment). */
    bool displayChanged = false;
    /** Preference 3: mouse clicks are marked for screen recording (set by the main panel). */
    bool clickMarkers = false;
    std::unique_ptr<DisplayShape> displayShape;
    int handOverRequest = 0;
    std::atomic<bool> timerBusy{false};
    std::atomic<bool> renderBusy{false};
    CurveBank* curveBank = nullptr;

    float hitX = 0.0f;
    float hitY = 0.0f;
    int hitIndex = 0;
    int insertedIndex = -1;
    int hitKind = 0;
    float cursorX = 0.0f;
    float cursorY = 0.0f;
    float cursorXReadoutAlpha = 0.0f;
    bool showCursorX = false;
    float cursorHoverAlpha = 0.0f;
    bool hoverReadout = false;
    float cursorYReadoutAlpha = 0.0f;
    bool showCursorY = false;

    bool selectMode = false;
    float selectModeCaptionAlpha = 0.0f;
    int axisLock = 0;
    float selectionStart = 0.0f;
    float selectionEnd = 0.0f;
    bool draggingStart = false;
    float startAtPress = 0.0f;
    int blockHandle = 0;
    float rangeFlashAlpha = 0.0f;
    float rangeFlashFrom = 0.0f;
    float rangeFlashTo = 0.0f;
    int blockDragKind = 0;
    float blockFrom = 0.0f;
    float blockTo = 0.0f;
    float blockLast = 0.0f;
    std::array<float, repeatMarkCount> repeatMarkLo{};
    std::array<float, repeatMarkCount> repeatMarkHi{};
    std::array<float, repeatMarkCount> repeatMarkAlpha{};
    int repeatMarkIndex = 0;
    std::unique_ptr<EditShape> blockContent;
    std::unique_ptr<EditShape> blockBefore;
    std::unique_ptr<EditShape> blockRepeated;
    std::unique_ptr<EditShape> blockWithHole;
    std::unique_ptr<SnapTable> blockSnapTable;
    std::unique_ptr<SnapTable> xSnapTable;
    std::unique_ptr<SnapTable> dragXSnapTable;
    std::unique_ptr<SnapTable> dragYSnapTable;
    float grabOffsetX = 0.0f;
    float grabOffsetY = 0.0f;

    bool leftEdgeTarget = false, rightEdgeTarget = false, bandTarget = false;
    bool bottomHandleTarget = false, topHandleTarget = false, middleHandleTarget = false;
    bool blockMoveTarget = false;
    float leftEdgeGlow = 0.0f, rightEdgeGlow = 0.0f, bandGlow = 0.0f;
    float bottomHandleGlow = 0.0f, topHandleGlow = 0.0f, middleHandleGlow = 0.0f;
    float blockMoveGlow = 0.0f;

    int xHoldState = 0;
    uint32_t lastReversalTime = 0;
    uint32_t lastToggleTime = 0;
    float lastReversalX = 0.0f;
    float lastDragX = 0.0f;
    float pressX = 0.0f;
    float lastDragDirection = 0.0f;
    float pressPosX = 0.0f;
    float pressPosY = 0.0f;
    bool moveIndividually = true;
    float moveIndividuallyAlpha = 0.0f;
    bool rectArmed = false;
    float selectModeAlpha = 0.0f;
    bool draggingRangeStart = false;
    bool draggingRangeEnd = false;
    std::array<bool, 4> cornerTarget{}; ///< bottom-left, bottom-right, top-left, top-right
    std::array<float, 4> cornerGlow{};  ///< same order
    bool dragBottomLeft = false, dragBottomRight = false, dragTopLeft = false, dragTopRight = false;
    float rectX0 = 0.0f, rectY0 = 0.0f, rectX1 = 0.0f, rectY1 = 0.0f, rectSelectAlpha = 0.0f;
    bool rectSelecting = false;
    float glowRefresh = 0.0f;
    bool hoverSelectedPoint = false;
    float selectedPointHoverAlpha = 0.0f;
    int hoverStart = -1, grabbedStart = -1, hoverEnd = -1, grabbedEnd = -1, hoverHandle = -1,
        grabbedHandle = -1;
    bool noteSnapMode = false;
    int noteBase = 0;
    bool noteReadoutFlag = false;
    float noteReadoutAlpha = 0.0f;
    int noteReadoutValue = 0;
    float noteReadoutX = 0.0f;
    float noteReadoutLevel = 0.0f;
    std::array<juce::Random, 4> randoms;
    std::array<int64_t, 4> randomSeeds{};
    juce::CriticalSection shapeLock;
    bool pencilActive = false;
    float lastPencilX = 0.0f;
    float lastPencilY = 0.0f;
    bool pencilArmed = false;
    bool editGlowActive = false;
    float grabGlow = 0.0f;
    bool pointGrabbed = false;
    float outsideAlpha = 0.0f;
    bool mouseOutside = false;
    std::atomic<bool> renderReadingShape{false};
    std::atomic<bool> publishingShape{false};
    bool hintsVisible = true;
    float doubleClickHintAlpha = 0.0f;
    float rightClickHintAlpha = 0.0f;
    bool doubleClickRing = false;
    bool shiftHint = false;
    float shiftHintAlpha = 0.0f;
    float hintX = 0.0f;
    float hintY = 0.0f;

    int64_t framesDrawn = 0; ///< frames that got past `beginFrame` (render thread)

    std::array<std::unique_ptr<juce::OpenGLGraphicsContextCustomShader>, shaderCount> shaders;
    int renderedSignature = 0; ///< display signature the render thread last saw
    juce::Random renderRandom; ///< the render thread's own source for the sparkles' flicker
    DisplayShape frameShape;   ///< the render thread's copy of `displayShape`
    juce::Image brushImage;    ///< the brush pencil's cursor

protected:
    /** Posts a message to the parent; tests record it instead. */
    virtual void sendGuiCommand (int code);

private:
    const CurveBank& bank() const noexcept;
    bool shiftHeld() const;
    void refreshDisplayArea();
    void setPlotGeometry (int w, int h);
    int hitTestAt (float x, float y, bool withPlotSize);
    bool validHitIndex() const noexcept;
    void clearHeldFlags() noexcept;
    /** The click hint of a press or double click (when hints show), and the plot position of a
        left click in mouseX / mouseY. True for the right button, which edits nothing. */
    bool showClickHint (const juce::MouseEvent& e, bool doubleClick);
    void clearHoverAndGrab() noexcept;
    /** Grabs a point: clears hover and grab, and starts the drag's glow, axis lock, bend and
        shake detection at x. The caller then names the grabbed point. */
    void beginPointDrag (uint32_t now, float x) noexcept;
    void runShakeDetector (float x);
    void rectangleDrag (float x, float y, int dx, float fromX, float fromY);
    void snapRangeToGrid();
    void selectRectangle (bool add);

    // Block editor steps
    void blockHover (float x, float y, bool pointHit);
    void blockPress (float x, float y);
    void blockDrag (int dx);
    void blockRelease (bool moved);
    void axisLockedDrag (float x, float y, int dx, int dy);
    void releaseBlockSnapshots() noexcept;
    bool takeMoveSnapshots (float g, float h);
    bool takeCornerSnapshots (float h, float l, int handle);
    void rebuildFrom (const EditShape& p, float newFrom, float newTo);
    void replaceShapeBy (const EditShape& p);
    void cutAt (EditShape& s, float x);

    // Timer steps
    void applyGeneratorSettings();
    void applyColours();
    void advanceFades (float dt);
    void advanceEditHighlights (float dt);
    void advanceSelectionGlows (float dt);
    void updateNoteReadout();

    // Drawing and tools
    struct FrameValues;
    FrameValues takeFrameValues() const;
    void drawFrame (const FrameValues& values);
    juce::MouseCursor pencilCursor (bool brush) const;
    void armPencil (int mode, bool brush);
    void smoothingPass (EditShape& shape);
    void mirrorShape (EditShape& shape);
    void rollShape (EditShape& shape, bool right, int times);
    void resampleToGrid (EditShape& shape, int steps);
};
