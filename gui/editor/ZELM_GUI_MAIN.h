#pragma once

#include "base/POST_COMMAND.h"
#include "base/PreferenceFlags.h"
#include "gui/editor/ZELM_GUI_PRESET.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ShapeGenerator;
class ZELM_OPENGL_FINAL_FX;
class ZELM_SG_EDITOR_COMMON;

/** The editor's only child: it lays out the preset bar above the main view, or the shape editor
    frame over both while a generator is edited, paints the veil that covers them while the editor
    opens or the layout changes, and consumes the processor's messages for the panels. It keeps
    the editor's copy of the generator open in the shape editor.

    Message thread only.
*/
class ZELM_GUI_MAIN : public juce::Component, public POST_COMMAND, private juce::Timer
{
public:
    ZELM_GUI_MAIN();
    ~ZELM_GUI_MAIN() override;

    /** Handles every active record of codes 505..542, clearing its active flag; the others are
        left for the shape editor. */
    void handleProcessorCommands (const CommandList& records);
    void handleProcessorCommand (CommandRecord& record);

    /** The editor's commands from its widgets (5000..5122). */
    void handleCommandMessage (int code) override;

    /** What a preference flag changes in the panels: 0 (ESC key) and 3 (mouse click markers) go
        to the shape editor, 8 (latency compensation) shows the restart notice when notify is
        set, 5, 6, 7, 9 and 10 go to the main view. */
    void applyPreferenceToPanels (int index, bool on, bool notify);
    void applyPreferenceToView (int index, bool on);

    /** The settings page's toggle of a preference flag. */
    void setPreferenceToggle (int index, bool on);
    bool getPreferenceToggle (int index) const noexcept;

    /** The rack's name, which picks this rack's preset files. */
    void setPresetNameTexts (const juce::String& rackName);

    ZELM_GUI_PRESET* getPresetBar() const noexcept { return presetBar.get(); }
    /** The shape editor frame; hidden until the processor sends a generator to edit. */
    ZELM_SG_EDITOR_COMMON* getShapeEditor() const noexcept { return shapeEditor.get(); }
    /** The editor's copy of the generator shown in the shape editor. */
    ShapeGenerator* getEditedGenerator() const noexcept { return editedGenerator.get(); }

    /** The canvas and the tool panel of the shape editor show the play positions and input
        values of a block of 56 32-bit values (floats but for entry 51, an int). */
    void showPlayPositions (const float* block);

    /** A pack is dragged over the editor (on) or no longer (off): the main view's hint. */
    void setDropHint (bool on, const juce::String& packName);
    /** The update number dragged over the editor, -1 for none: the main view's hint. */
    void setDropUpdateNumber (int number) noexcept;
    bool isDropPackShown() const noexcept;
    const juce::String& getDropPackName() const noexcept;
    int getDropUpdateNumber() const noexcept;

    /** Hands a dropped pack to the preset bar. */
    void importPresetPack (const juce::String& path);

    /** Opens the maker's web page in the default browser (GUI code 5073). */
    void openWebLink();

    void setDisplayChanged (bool changed) noexcept;
    bool isDisplayChanged() const noexcept { return displayChanged; }

    void setAudioRunning (bool running);
    bool isAudioRunning() const noexcept { return audioRunning; }

    /** One step of the panel's 5 ms timer at time now (ms). */
    void tick (uint32_t now);

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // State the panels read.
    double getMainViewAspect() const noexcept { return mainViewAspect; }
    float getCoverFade() const noexcept { return coverFade; }
    juce::Rectangle<int> getMainViewBounds() const noexcept { return mainViewBounds; }
    juce::Rectangle<int> getPresetBarBounds() const noexcept { return presetBarBounds; }
    bool arePanelsShown() const noexcept { return panelsShown; }
    int getHoveredOption() const noexcept { return hoveredOption; }
    int getShownOption() const noexcept { return shownOption; }
    float getHostMessageGlow() const noexcept { return hostMessageGlow; }
    std::array<bool, 2> getViewChoiceOn() const noexcept { return viewChoiceOn; }
    bool getEscapeClosesEditor() const noexcept { return escapeClosesEditor; }
    bool getClickMarkers() const noexcept { return clickMarkers; }
    bool getViewPreference (int index) const noexcept;

    /** The main view; hidden until the first layout with a size. */
    ZELM_OPENGL_FINAL_FX* getMainView() const noexcept { return mainView.get(); }

    static constexpr const char* productName = "QORV Quellar";

private:
    void timerCallback() override;
    void showAlert (const juce::String& text);
    /** Codes 523 (open) and 524 (a fresh copy): adopts the record's generator. */
    void openShapeEditor (CommandRecord& record, bool opening);
    /** Shows and enables the frame in place of the main view; the caller lays out. */
    void showShapeEditor();
    void hideShapeEditor();

    double mainViewAspect = 6.5;
    float coverFade = 10.0f;
    uint32_t lastTickTime = 0;
    uint32_t tickCount = 3;

    juce::Rectangle<int> mainViewBounds;
    juce::Rectangle<int> presetBarBounds;
    bool panelsShown = false;

    bool displayChanged = false;
    bool audioRunning = false;
    int hoveredOption = -1;
    int shownOption = -1;
    float hostMessageGlow = 0.0f;
    std::array<bool, 2> viewChoiceOn{false, false};
    bool escapeClosesEditor = false;
    bool clickMarkers = false;
    std::array<bool, PreferenceFlag::count> viewPreferences{};
    std::array<bool, PreferenceFlag::count> preferenceToggles{};
    std::unique_ptr<ShapeGenerator> editedGenerator;
    std::unique_ptr<ZELM_SG_EDITOR_COMMON> shapeEditor;
    std::unique_ptr<ZELM_GUI_PRESET> presetBar;

    std::unique_ptr<ZELM_OPENGL_FINAL_FX> mainView;
};
