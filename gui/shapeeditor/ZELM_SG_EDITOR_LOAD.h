#pragma once

#include "base/POST_COMMAND.h"
#include "base/HeldModifierKeys.h"
#include "gui/ZELM_SG_SELECTOR_ARROW.h"
#include "gui/shapeeditor/ZELM_ARRAY.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_CLOSE.h"
#include "gui/shapeeditor/ZELM_SHAPE_PREVIEW_CONTAINER.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CurveBank;
class ShapeGenerator;

/** The shape library view of the shape editor: twelve built-in shapes, the morph sets saved in
    the folder of the edited generator's mode (paged, 12 columns) and, on the right, the strip of
    the generator's own shapes. Items are dragged onto the strip ("QORV CURVE") or double-clicked
    to replace the current shape (1025), append one (1030) or replace the whole set (1026).
    Message thread; a 10 ms timer animates the drop target and the close. */
class ZELM_SG_EDITOR_LOAD : public juce::Component,
                            public juce::Timer,
                            public juce::DragAndDropContainer,
                            public POST_COMMAND
{
public:
    static constexpr int slotCount = 10;
    static constexpr int columns = 12;

    ZELM_SG_EDITOR_LOAD (ShapeGenerator* generator, const int32_t ids[4], CurveBank* curveBank);
    ~ZELM_SG_EDITOR_LOAD() override;

    /** Takes the generator (not owned): a new strip with a preview per shape (the first ten). */
    void setGenerator (ShapeGenerator* newGenerator);

    /** Rebuilds the built-in items and the morph sets from the mode's folder. */
    void rescan();

    /** Strip updates from the processor (502 flash, 503 empty, 504 one shape); each handled
        record is marked inactive. */
    void handleProcessorCommands (CommandList& records);
    /** One record of the list above. */
    void handleProcessorCommand (CommandRecord& record);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int code) override;
    void timerCallback() override { tick (heldModifierKeys()); }

    /** One timer step at the editor clock's time with the given modifier keys. */
    void tick (juce::ModifierKeys mods);

    /** The drag description of library items. */
    static constexpr const char* dragDescription = "QORV CURVE";

    //==============================================================================================
    // Fields

    int32_t ids[4] = {0, 0, 0, 0};
    ShapeGenerator* generator = nullptr;
    CurveBank* curveBank = nullptr;
    int closeCountdown = -1;
    float builtInTop = 0.2f, listTop = 0.4f;
    int builtInCount = 0, fileCount = 0, morphCount = 0;
    int pageIndex = 0, lastPage = 0, pageSize = 0;
    int generatorMode = 0;
    float listWidthFraction = 0.85f;
    bool dragging = false;
    float dragGlow = 0.0f, pulsePhase = 0.0f, pulse = 0.0f;
    uint32_t lastTick = 0;
    bool pointCountShown = false;
    std::vector<std::unique_ptr<ZELM_SHAPE_PREVIEW_CONTAINER>> builtInItems, morphItems;
    int blackFramesPainted = 0; ///< paints of the close animation since 5000
    std::array<std::unique_ptr<ZELM_SHAPE_PREVIEW_CONTAINER>, slotCount> slots;
    std::unique_ptr<ZELM_ARRAY> morphStrip;
    ZELM_SG_SELECTOR_ARROW previousArrow{0, 0}, nextArrow{1, 0};
    ZELM_SG_EDITOR_CLOSE closeButton;

private:
    void clearSlots();
    std::unique_ptr<ZELM_ARRAY> makeStrip();
    void layoutGrid (std::vector<std::unique_ptr<ZELM_SHAPE_PREVIEW_CONTAINER>>& list, float top,
                     bool paged);
    int currentShapeIndex() const noexcept;
    void startDrag (ZELM_SHAPE_PREVIEW_CONTAINER* item);
};
