#pragma once

#include "base/POST_COMMAND.h"
#include "gui/mainview/MainViewSetters.h"
#include "processor/GuiFeedSnapshot.h"
#include "processor/HostParameterEntry.h"
#include "shapegen/DisplayShape.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

class Shape;

/** The editor's main surface: the whole rack as boxes (one `GuiFeedSnapshot` per structure
    generator) that the processor sends as a list and then updates box by box. Knobs and buttons
    edit the host parameter behind their generator with the host's change gestures; curve boxes
    show their generator's shape; hovering a box sends its help text to the main panel; a release
    on the morph source knob offers to copy the destination box's shape into its morph set.

    Threads: everything runs on the message thread except `initialise`, `render` and `shutdown`,
    which run on the OpenGL render thread. The two share `boxes`, `boxShapes` and `bandState`
    through a hand-shake of two atomic flags (`beginFrame` / `endFrame` on the render thread, the
    edit scope inside the snapshot operations on the message thread): a frame never reads them
    while the message thread replaces or changes them, and neither side waits longer than one
    frame or one edit. The other fields are written by one thread and read by the other without
    protection; a frame may use a value one tick old.
*/
class ZELM_OPENGL_FINAL_FX : public juce::OpenGLAppComponent,
                             private juce::Timer,
                             public POST_COMMAND
{
public:
    static constexpr int maxBoxes = 64; ///< a list must hold fewer boxes than this

    /** Box kinds the view reacts to. */
    enum BoxKind : int32_t
    {
        kindCurve = 7,
        kindCurveWithTrail = 8,
        kindCurveHidden = 9,
        kindKnob = 15,
        kindButton = 21,
    };

    /** Gestures of `changeBoxValue`. */
    enum Gesture : int
    {
        gestureNone = 0,  ///< set the value only
        gestureBegin = 1, ///< begin a change gesture, then set
        gestureEnd = 2,   ///< end the gesture; the value is not used
        gestureWhole = 3, ///< begin, set and end
    };

    /** GUI commands posted to the parent component. */
    static constexpr int guiEdited = 5070;
    static constexpr int guiHoverChanged = 5072;

    ZELM_OPENGL_FINAL_FX();
    ~ZELM_OPENGL_FINAL_FX() override;

    //==============================================================================================
    // Component, layout and preferences

    /** `aspect` = width / height when both are positive. */
    void resized() override;

    /** Preferences 5 (animation), 6 (flux), 7 (mouse wheel), 9 (waveform) and 10 (mouse hide);
        every other index is ignored. */
    void applyPreferenceToView (int index, bool on);

    /** True when the part of the label before its first ':' contains "Note". */
    static bool isNoteBox (const GuiFeedSnapshot& box);

    /** Where the cells of a radio grid lie, as (x, y, w, h) fractions of the view: the extra row
        first, then the rows from the last one up to row 0, each from left to right. Empty when
        the grid has no cell (columns 0, or rows 0 without an extra row). */
    static std::vector<juce::Rectangle<float>> gridCellBounds (const GuiFeedSnapshot& box,
                                                               int columns, int rows,
                                                               int extraCount, float marginX,
                                                               float marginY);

    /** The same into cells (cleared first), which allocates only when its capacity is short. */
    static void gridCellBounds (const GuiFeedSnapshot& box, int columns, int rows, int extraCount,
                                float marginX, float marginY,
                                std::vector<juce::Rectangle<float>>& cells);

    /** The most cells a grid can have: 91 columns, 91 rows and an extra row of 90. */
    static constexpr size_t maxGridCells = 91 * 91 + 90;

    /** The cells of `gridCellBounds` as copies of the box (no shape) with their own bounds; null
        when there is none. The caller owns the list. */
    static std::unique_ptr<GuiFeedSnapshotList> layoutGridCells (const GuiFeedSnapshot& box,
                                                                 int columns, int rows,
                                                                 int extraCount, float marginX,
                                                                 float marginY);

    //==============================================================================================
    // Processor snapshots (message thread)

    /** Replaces every box with the list (the view takes it). A list of `maxBoxes` or more is
        freed and the view keeps its boxes; null changes nothing. */
    void setSnapshots (std::unique_ptr<GuiFeedSnapshotList> list);

    /** Updates box index: its drawing copy from shape (when both exist; the box's own shape keeps
        its segments and takes only a changed speed), its values (not those the user is dragging
        on a float parameter), its grid and shape count, and its trail when given. The shape and
        the trail stay the caller's. */
    void updateSnapshot (int index, int gridX, int gridY, int shapeCount, float currentIn,
                         float currentOut, float followOut, const Shape* shape,
                         const GuiFeedTrail* trail);

    /** Replaces box index's drawing copy; a box tagged ":BAND" n takes the shape's band words
        into `bandState`[n]. */
    void replaceSnapshotShape (int index, const Shape* shape);

    /** Sets the text shown by a tagged box (null clears a "+" box's text); flash makes a "+" box
        drop its text and flash. */
    void renameSnapshot (int index, const char* text, bool flash);

    /** Lights or darkens box index (style value 0). */
    void highlight (int index, bool on);

    /** Ends every box's flash (the shape editor closed). */
    void clearFlashes();

    /** Binds the view to the processor's host-parameter list and takes the parameters' current
        values into their boxes; only the first call acts. */
    void syncBoundParameters (const HostParameterList* entries);

    //==============================================================================================
    // Value editing and input (message thread)

    /** Sets the host parameter behind box index (clamped to 0..1, snapped to the box's steps)
        with the given gesture. True when the box label begins with "+" or "*" (the caller
        repaints), false otherwise or when nothing was done. */
    bool changeBoxValue (int index, int gesture, float value);

    /** The value `changeBoxValue` sends for the box: clamped to 0..1 (NaN as 0) and snapped to
        the box's steps. */
    static float valueToSend (const GuiFeedSnapshot& box, float value) noexcept;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event,
                         const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress&) override { return true; }
    bool keyStateChanged (bool) override { return true; }
    void modifierKeysChanged (const juce::ModifierKeys&) override {}

    /** One step of the 10 ms timer at time now (ms). */
    void tick (uint32_t now);

    //==============================================================================================
    // Render thread

    /** Creates the 26 shaders (not compiled until first used in this context). */
    void initialise() override;
    /** Releases the shaders, with their programs in the current context. */
    void shutdown() override;
    /** Draws one frame: every box by kind, then knob glows and needles, button glows and the
        sparks of trail boxes. */
    void render() override;

    /** The text overlay over the shaded frame (message thread). */
    void paint (juce::Graphics& g) override;

    // Texts of the overlay.
    /** A button caption as shown: a pressed "Resync" reads "UNDO", a pressed "trig" "DONE". */
    static juce::String buttonCaption (const juce::String& caption, bool pressed);
    /** Caption of cell j of a radio grid with display type unit (63, 25 or 17). */
    static juce::String gridCellCaption (int unit, int j);
    /** The update hint for a dropped update number; empty for 100 or lower. */
    static juce::String updateHintText (int number);
    /** The message shown while the host delivers no audio. */
    static juce::String hostMessageText (const juce::String& hostDescription);

    /** Starts reading boxes for a frame; false (and nothing may be read) while the message
        thread edits them. Render thread. */
    bool beginFrame() noexcept;

    /** Ends a frame begun with `beginFrame`. Render thread. */
    void endFrame() noexcept;

    //==============================================================================================
    // Shared fields (see the class comment for who writes them)

    std::unique_ptr<GuiFeedSnapshotList> boxes;
    std::array<std::unique_ptr<DisplayShape>, maxBoxes> boxShapes;
    std::array<std::array<float, 3>, 8> bandState{}; ///< per product band: final, raw, peak

    std::atomic<bool> renderingFlag{false};
    std::atomic<bool> editingFlag{false};

    float aspect = 3.0f;
    float animationTime = 0.0f;
    int64_t frameCounter = 0;
    int64_t phaseCounter = 0;

    const HostParameterList* boundParameters = nullptr; ///< the processor's; entries are shared

    juce::Rectangle<int> displayArea;
    int32_t displaySignature = 0;
    int32_t blankFrames = -1;
    bool audioRunning = true;
    bool displayChanged = false;
    float panelFade = 1.0f;
    uint32_t lastTickTime = 0;

    bool prefShowAnimation = true;
    bool prefShowFlux = true;
    bool prefMouseWheel = false;
    bool prefWaveform = true;
    bool prefMouseHide = false;

    bool dragging = false;
    int dragIndex = -1;
    float dragStartValue = 0.0f;
    int dragOffset = 0;
    bool fineDrag = false;
    int dragSteps = -1;
    juce::Point<int> dragScreenPosition;
    bool cursorHidden = false;

    float dragHighlight = 0.0f;
    float dragAfterglow = 0.0f;
    float morphPulsePhase = 0.0f;
    float morphPulse = 0.0f;

    bool buttonPressed = false;
    int pressedButton = -1;
    bool radioGestureOpen = false;

    bool menuShowing = false;
    bool morphInsertPending = false;
    int morphSource = -1;
    int32_t morphDestinationLevel = -1;     ///< -1: none
    int32_t morphDestinationGenerator = -1; ///< -1: none
    std::unique_ptr<Shape> morphShape;
    bool morphInsertAllowed = false;
    int morphShapeCount = 1;
    float morphSourceValue = 0.0f;

    float wheelValue = 0.5f;
    int wheelValueBox = -1;
    float wheelShowTime = 0.0f;
    bool wheelActive = false;
    int wheelBox = -1;

    int hoveredOption = -1;
    int shownOption = -1;
    float optionHelpAlpha = 0.0f;

    std::array<bool, 2> viewChoiceOn{false, false};
    std::array<float, 2> viewChoiceFade{0.0f, 0.0f};

    float hostMessageGlow = 1.0f;

    int dropUpdateNumber = -1;
    float dropUpdateAlpha = 0.0f;
    bool dropPackShown = false;
    float dropPackAlpha = 0.0f;
    juce::String dropPackName;

    juce::String hoverHelpText;
    int hoverIndex = -1;

    //==============================================================================================
    // Shader set and drawing records (render thread)

    using CustomShader = juce::OpenGLGraphicsContextCustomShader;
    std::unique_ptr<CustomShader> discShader, starShader, gridShader, curveSegmentShader,
        curvePencilShader, roundedBoxShader, fillShader, lcdShader, grainShader, screwShader,
        backgroundShader, knobScaleShader, knobCapShader, knobShadowShader, buttonGlowShader,
        buttonShader, knobBodyShader, knobGlowShader, knobNeedleShader, superformShader,
        superformGradientShader, plaqueFrameShader, horizontalLineShader, verticalLineShader,
        glowPointShader, vignetteShader;

    /** Each member of the shader set, in creation order. */
    std::array<std::unique_ptr<CustomShader>*, 26> shaderSet();

    static constexpr int recordSlots = 64;
    std::array<std::unique_ptr<MainViewUniforms::KnobDrawRecord>, recordSlots> knobDrawRecords;
    std::array<std::unique_ptr<MainViewUniforms::ButtonGlowRecord>, recordSlots> buttonGlowRecords;

    int32_t renderedSignature = 0; ///< the display signature the last frame saw (render thread)
    int framePasses = 0;           ///< the passes the last frame drew (render thread)
    bool shadersReported = false;  ///< debug builds: compile failures logged for this context

protected:
    /** Posts a GUI command to the parent component (asynchronously). Tests record them here. */
    virtual void sendGuiCommand (int code);

private:
    void timerCallback() override;

    /** Scope of a message-thread change to boxes or box shapes: waits while a frame reads them
        and keeps frames off until it ends, refreshing `displayArea` on the way out. */
    class EditScope;

    /** Deletes every box (each with its shape) and the list; `boxes` is null until the caller
        installs the next one. Only `setSnapshots` and the destructor call it. */
    void freeBoxes() noexcept;

    void refreshDisplayArea();
    GuiFeedSnapshot* boxAt (int index) const noexcept;
    HostParameterEntry* entryOf (const GuiFeedSnapshot& box) const noexcept;
    int boxCount() const noexcept;
    bool knobHit (const GuiFeedSnapshot& box, juce::Point<int> p) const noexcept;
    bool rectangleHit (const juce::Rectangle<float>& bounds, juce::Point<int> p) const noexcept;
    bool pressButton (int index, const juce::MouseEvent& event);
    void pressKnob (int index, const juce::MouseEvent& event);
    void replaceDrawingCopy (int index, const Shape& shape);
    void openMorphMenu();
    void insertMorph();
    void startWithMorph();
    void clearMorphRequest();

    struct RenderFrame;
    void drawFrame (RenderFrame& f);
    /** Mid-frame, with the boxes held: gives them to a waiting edit and takes them back once it
        is done. False (the boxes given back, the frame to end) when no edit ends within about
        16 ms. */
    bool resumeAfterEdit() noexcept;
    void drawBackgroundPanel (RenderFrame& f, const GuiFeedSnapshot& box);
    void drawPlate (RenderFrame& f, const GuiFeedSnapshot& box);
    void drawSuperform (RenderFrame& f, const GuiFeedSnapshot& box);
    void drawGrain (RenderFrame& f, const GuiFeedSnapshot& box);
    void drawCurveBox (RenderFrame& f, const GuiFeedSnapshot& box, int index);
    void drawSparks (RenderFrame& f, const GuiFeedSnapshot& box);
    void drawKnob (RenderFrame& f, const GuiFeedSnapshot& box, int index);
    void drawKnobPost (RenderFrame& f, const MainViewUniforms::KnobDrawRecord& record);
    void drawButton (RenderFrame& f, const GuiFeedSnapshot& box);
    void drawButtonCell (RenderFrame& f, const GuiFeedSnapshot& box, juce::Rectangle<float> bounds,
                         float value, float cellAspect);

    DisplayShape frameShape; ///< the render thread's copy of one curve box's shape

    /** Grid cells of one button, for the render thread and for paint: sized for the largest grid
        once, so that drawing a grid never allocates. */
    std::vector<juce::Rectangle<float>> frameCells, paintCells;

    JUCE_DECLARE_NON_COPYABLE (ZELM_OPENGL_FINAL_FX)
};
