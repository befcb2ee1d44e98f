#pragma once

#include "base/POST_COMMAND.h"
#include "gui/ZELM_FX_LOAD.h"
#include "gui/ZELM_HELP.h"
#include "gui/ZELM_HELP_SHOW.h"
#include "gui/ZELM_SG_SELECTOR.h"
#include "gui/editor/ZELM_SETTINGS.h"
#include "gui/editor/ZELM_VUMETER.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** The strip across the top of the editor: the preset selector with its menu and name entry,
    the input and output meters, the help and settings toggles with their overlay panels, the
    favourite star, the view button and the new-preset button. It loads the chosen preset, saves
    under a typed name (asking before it replaces a file), marks favourites, and keeps the
    processor informed of its state; everything for the processor leaves as command records
    through its own list (and the settings page's), everything inside the editor as GUI commands
    to the parent. Message thread. */
class ZELM_GUI_PRESET : public juce::Component,
                        private juce::Timer,
                        public juce::Label::Listener,
                        public POST_COMMAND
{
public:
    ZELM_GUI_PRESET();
    ~ZELM_GUI_PRESET() override;

    /** The state the rack kept from the bar's commands, given once when the editor opens: the
        preset named is selected as `rebuildPresetList` finds it, with its file's star. */
    void restoreState (const juce::String& presetName, bool edited, bool helpIsOpen,
                       bool settingsIsOpen, int mode);

    void setEditedMark (bool edited);

    /** Refills the preset selector from the preset files of this rack under the Presets folder
        and selects the preset named: the item whose path below the Presets folder (folders
        joined by "/") is the name; where none is, the one whose path reads as the name once both
        are made sound (a restored name); where none does, the last item whose file is named what
        follows the name's last "/" (a name saved on another machine). A name that reads so as
        several files of different names selects none of them: it shows as an unlisted name, with
        no item selected. With no name, or one that is not listed, the selection index stays.
        Returns whether it was selected. */
    bool rebuildPresetList (const juce::String& nameToSelect = {});

    /** A chosen preset did not load: shows the preset that stays loaded (its name as the
        processor keeps it, and whether it is edited) with the list read afresh, and its
        favourite mark. When its file has gone the name still shows, with no item selected. */
    void showLoadedPreset (const juce::String& name, bool edited);

    /** A preset was saved under `name`: the list read afresh with it selected. When it is not
        listed, it shows as `showLoadedPreset` shows one whose file has gone, with no star. */
    void showSavedPreset (const juce::String& name);

    /** Imports the pack at path and shows what happened. */
    void importPresetPack (const juce::String& path);

    /** The rack's name, the start of every preset file of this rack; at most 127 bytes kept. */
    void setRackName (const juce::String& name);
    const juce::String& getRackName() const noexcept { return rackName; }

    /** Written by the editor's tick: not running refuses loads and zeroes the meters. */
    void setAudioRunning (bool running);
    bool isAudioRunning() const noexcept { return audioRunning; }

    void setDimAmount (float amount) noexcept { dimAmount = amount; }
    float getDimAmount() const noexcept { return dimAmount; }

    /** One step of the 10 ms timer at time now (ms). */
    void tick (uint32_t now);

    // Mouse input at a point of the bar (the mouse callbacks use these).
    void handleMouseMove (juce::Point<int> point);
    void handleMouseDown (juce::Point<int> point);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override {}
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void handleCommandMessage (int code) override;
    void labelTextChanged (juce::Label*) override {}

    ZELM_SG_SELECTOR& getSelector() noexcept { return *presetSelector; }
    ZELM_VUMETER& getInputMeter() noexcept { return *inputMeter; }
    ZELM_VUMETER& getOutputMeter() noexcept { return *outputMeter; }
    ZELM_PREFERENCE_SHOW& getSettingsToggle() noexcept { return *settingsToggle; }
    ZELM_SETTINGS& getSettingsPage() noexcept { return *settingsPage; }
    ZELM_HELP_SHOW& getHelpToggle() noexcept { return *helpToggle; }
    ZELM_HELP& getHelpPanel() noexcept { return *helpPanel; }
    ZELM_FX_LOAD& getNewPresetButton() noexcept { return *newPresetButton; }

    bool isHelpOpen() const noexcept { return helpOpen; }
    bool isSettingsOpen() const noexcept { return settingsOpen; }
    float getHelpAmount() const noexcept { return helpAmount; }
    float getSettingsAmount() const noexcept { return settingsAmount; }
    int getViewCounter() const noexcept { return viewCounter; }
    int getMeterMode() const noexcept { return meterMode; }
    bool isFavourite() const noexcept { return favourite; }
    bool isStarHovered() const noexcept { return starHover; }
    juce::Rectangle<float> getViewButtonArea() const noexcept { return viewButtonArea; }
    juce::Rectangle<int> getStarArea() const noexcept;

    /** Longest text a path or name payload carries, in UTF-8 bytes (the block keeps a
        terminator). */
    static constexpr int payloadTextBytes = 511;

private:
    void timerCallback() override;
    /** `rebuildPresetList (name)`; a name it does not select shows as an unlisted name, with no
        item selected. Returns whether it was selected. */
    bool selectListedOrShowName (const juce::String& name);
    /** The list read afresh with the preset the rack holds (`rackPresetName`) selected by its
        whole path, and that file's star; with none named yet, the selection index stays. */
    void showRackPreset();
    void loadChosenPreset();
    void saveEnteredPreset();
    void postSave (const juce::String& path, const juce::String& name);
    void toggleFavourite();
    void changeMeterMode (int code);
    void clickViewButton();
    bool postText (int32_t code, int32_t intValue, const juce::String& text);
    void postValue (int32_t code, int32_t value);
    int nameByteLimit() const;

    std::unique_ptr<ZELM_SG_SELECTOR> presetSelector;
    std::unique_ptr<ZELM_VUMETER> inputMeter, outputMeter;
    std::unique_ptr<ZELM_PREFERENCE_SHOW> settingsToggle;
    std::unique_ptr<ZELM_SETTINGS> settingsPage;
    std::unique_ptr<ZELM_HELP_SHOW> helpToggle;
    std::unique_ptr<ZELM_HELP> helpPanel;
    std::unique_ptr<ZELM_FX_LOAD> newPresetButton;

    bool audioRunning = true;
    bool helpOpen = false, settingsOpen = false;
    float helpAmount = 0.0f, settingsAmount = 0.0f;
    int viewCounter = 0;
    bool viewResetPending = false;
    float viewAmount = 0.0f;
    bool viewHover = false;
    float viewHoverAmount = 0.0f;
    juce::Rectangle<float> viewButtonArea;
    int meterMode = 0;
    float dimAmount = 1.0f;
    juce::String rackName;
    /** The preset the rack holds as the bar last named it (its path below the Presets folder):
        restored, chosen, saved or named back by the processor. */
    juce::String rackPresetName;
    bool favourite = false;
    bool starHover = false, logoHover = false;
    juce::Path starPath;
    uint32_t lastTickTime = 0;
};

/** The tag of a preset file's text, as the list puts it after the preset's name (the file's
    name without extension): from the text's last "(" to its end, when it holds both "(" and ")".
    A text that ends with the name has none, its last "(" being the name's own (a preset saved as
    "Drums (live)"), unless its trailer (the text after its last ":END") is the name said more
    than once: a preset named like a tag, "(A01)", that took its mark. */
juce::String presetFileTag (const juce::String& text, const juce::String& name);

/** Sets (or clears) the favourite mark of a preset file in the tag that `presetFileTag` reads
    in its trailer, whatever name the trailer holds (a copied or renamed file keeps the name it
    was saved under): a tag of three characters in parentheses gets its third set to "1" (or
    "0"); a file without a tag, or whose tag is of another form (a name's own "(live)"), gets
    "(A01)" (or "(A00)") after its text, where it must read back as the tag. Only a file that
    begins with header and holds ":END" is touched, and only its trailer changes; the file is
    replaced through a temporary file only once the new text is complete. On success `tag` is the
    tag the file holds now; on failure nothing changes. */
[[nodiscard]] juce::Result markPresetFavourite (const juce::File& presetFile,
                                                const juce::String& header, bool favourite,
                                                juce::String& tag);

/** The logo of the bar, drawn in code: white on transparent. */
const juce::Image& quellarLogoImage();
