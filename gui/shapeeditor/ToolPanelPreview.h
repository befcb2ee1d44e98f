#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class Shape;

/** What the tool panel needs of a shape preview in its strip: the shape shown, the highlight
    flash, the speed caption and the two requests a preview raises (remove me, my speed was
    edited). The shape editor's preview widget implements it; the panel owns its previews.
    Message thread. */
class ToolPanelPreview : public juce::Component
{
public:
    ~ToolPanelPreview() override = default;

    /** Shows a copy of shape. */
    virtual void showShape (const Shape& shape) = 0;
    /** Restarts the highlight at full strength; the preview fades it itself. */
    virtual void flash() = 0;
    /** Tells the preview whether the morph set holds more than one shape. */
    virtual void setMultipleShapes (bool multiple) = 0;
    /** The generator's mode (`SG_MODE`); repaints when it changes. */
    virtual void setGeneratorMode (int mode) = 0;
    virtual void setSpeedCaptionShown (bool shown) = 0;
    /** Shows or hides the speed caption while a block is selected in the canvas. */
    virtual void setExpanded (bool expanded) = 0;
    /** The speed shown by the speed caption. */
    virtual float getSpeed() const = 0;

    /** Set by the preview before it posts 5184; the panel clears it. */
    bool removalRequested = false;
    /** Set by the preview when its speed caption was edited, before it posts 5199. */
    bool speedEdited = false;
};

/** Makes the preview of slot index for the generator of the four ids; opaque is what the frame
    handed the panel. */
using ToolPanelPreviewFactory = std::function<std::unique_ptr<ToolPanelPreview> (
    int rackId, int levelId, int fxId, int generatorId, int index, void* opaque)>;
