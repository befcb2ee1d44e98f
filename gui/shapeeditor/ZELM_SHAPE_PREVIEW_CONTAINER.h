#pragma once

#include "base/HeldModifierKeys.h"
#include "gui/shapeeditor/ToolPanelPreview.h"
#include "gui/shapeeditor/ZELM_ARRAY.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CLOSE.h"
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER_RATE.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>
#include <vector>

class CurveBank;
class Shape;
class ShapeGenerator;

/** A small picture of one shape: a strip slot of the edited generator's morph set, or an item of
    the shape library (interactive: it reacts to the mouse, is dragged onto the strip and, holding
    a whole morph set, morphs through it while the pointer rests on it). Message thread; a 10 ms
    timer fades the flash and runs the morph animation. In the tool panel's strip it serves as
    the panel's preview. */
class ZELM_SHAPE_PREVIEW_CONTAINER : public ToolPanelPreview,
                                     public juce::Timer,
                                     public ShapeDragSource
{
public:
    static constexpr int maxTableLength = 1024;

    /** A preview of shape `index` of generator (not owned, may be null); size 600 x 400. */
    ZELM_SHAPE_PREVIEW_CONTAINER (ShapeGenerator* generator, const int32_t ids[4], int index,
                                  CurveBank* curveBank);
    ~ZELM_SHAPE_PREVIEW_CONTAINER() override;

    /** Shows a copy of shape (kept by the caller) and its speed. */
    void setShape (const Shape& shape);

    /** Takes the generator; with reload shows a copy of its shape `shapeIndex` when it has one. */
    void setGenerator (ShapeGenerator* newGenerator, bool reload);

    /** Appends shape (taken over) to the preview's own morph set. */
    void addMorphShape (std::unique_ptr<Shape> shape);

    /** Rebuilds the shown shape (from the morph set at the animation position) and its table. */
    void updateDisplayedShape();

    void setExpanded (bool shouldBeExpanded) override;
    void setShowPointCount (bool shouldShow);
    void flash() override;

    // ToolPanelPreview
    void showShape (const Shape& shape) override { setShape (shape); }
    void setMultipleShapes (bool multiple) override { multipleShapes = multiple; }
    void setGeneratorMode (int mode) override;
    void setSpeedCaptionShown (bool shown) override { setExpanded (shown); }
    float getSpeed() const override { return speed; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int code) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;

    void timerCallback() override { tick(); }

    /** One timer step at the editor clock's time; `altDown` shows the close button of a library
        item. */
    void tick (bool altDown);
    void tick() { tick (heldModifierKeys().isAltDown()); }

    /** Deletes the files of this library item's morph set: its path without the trailing "0.xml"
        characters, followed by 0 to 9 and ".xml". */
    void deleteMorphSetFiles() const;

    /** The speed badge text: "x2.0" on a library item, "x 2" on a strip slot. */
    juce::String speedBadgeText() const;

    // ShapeDragSource
    bool carriesMorphSet() const override { return morphGenerator != nullptr; }
    int getDropOnItemCommand() const override { return dropCode; }
    int getDropOnEmptyCommand() const override { return doubleClickCode; }

    //==============================================================================================
    // Fields

    ShapeGenerator* generator = nullptr;
    int32_t ids[4] = {0, 0, 0, 0};
    CurveBank* curveBank = nullptr;
    std::vector<float> table;
    int tableLength = 1;
    std::unique_ptr<Shape> displayedShape;
    std::unique_ptr<ShapeGenerator> morphGenerator;
    float morphPosition = 0.0f;
    bool animating = false;
    int shapeIndex = 0;
    bool deleteMark = false;
    bool interactive = false;
    bool hover = false;
    juce::String path, name;
    int downCode = -1, dropCode = -1, doubleClickCode = -1;
    uint32_t lastTick = 0;
    float flashLevel = 0.0f;
    bool pointCountShown = false;
    float speed = 1.0f;
    bool expanded = false;
    bool rateChanged = false;
    bool multipleShapes = false;
    int generatorMode = -1;
    ZELM_SG_EDITOR_CLOSE closeButton;
    ZELM_SHAPE_PREVIEW_CONTAINER_RATE rateCaption;

private:
    void updateTableLength();
    bool isHighlighted() const;
    void postToGrandparent (int code);
};

/** `setGenerator` on every preview of the list, then their close buttons hidden. */
void refreshPreviewList (const std::vector<ZELM_SHAPE_PREVIEW_CONTAINER*>& list,
                         ShapeGenerator* generator, bool reload);
