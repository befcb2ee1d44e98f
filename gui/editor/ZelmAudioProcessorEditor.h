#pragma once

#include "gui/editor/ZELM_GUI_MAIN.h"
#include "processor/CommandExchange.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The window the host opens for one processor. It sizes itself from the displays, the rack's
    main-view aspect and the remembered height; it holds the main panel, which always fills it;
    and every millisecond it exchanges command records with the processor and hands the received
    ones to the panels.

    Message thread only.
*/
class CurveBank;

class ZelmAudioProcessorEditor : public juce::AudioProcessorEditor,
                                 private juce::Timer,
                                 public juce::FileDragAndDropTarget
{
public:
    explicit ZelmAudioProcessorEditor (ZelmAudioProcessor& processor);
    ~ZelmAudioProcessorEditor() override;

    void resized() override;
    void paint (juce::Graphics&) override {}

    /** One exchange with the processor; true when it ran and a block began within the last
        1000 ms. */
    bool exchangeCommands();

    /** Hands the received records to the panels and gathers the panels' posted records. */
    void dispatchCommands();

    /** Sets the window to a height restored from the host state (already limited) and the width
        going with it, and takes it as the height last reported. widthFitted: the height was
        brought down so that the width fits the screen. */
    void applyRememberedHeight (int height, bool widthFitted = false);

    /** One 1 ms tick at time now (ms): exchange, running flag, height report, display watch. */
    void tick (uint32_t now);

    /** The display watch: key identifies the display under the window, elapsed is the time
        since the previous tick. A new key starts a pulse of at least 200 ms during which the
        panels see their display-changed flag. */
    void watchDisplay (int key, uint32_t elapsed);

    /** File drops: a preset pack (imported by the preset bar) or a content update (installed
        into the Updates folder), each recognised by its name; nothing else is accepted. */
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The remembered height ("last_resized_H.txt" in the Preferences folder): written only
        for 30..1000; read as -1 when missing, a folder or out of range. */
    static void saveEditorHeight (int height);
    static int loadEditorHeight();

    /** Whether the last exchange ran (reached the processor). */
    bool didLastExchangeRun() const noexcept { return lastExchangeRan; }

    ZELM_GUI_MAIN* getMainPanel() const noexcept { return mainPanel.get(); }
    CommandExchange& getExchange() noexcept { return exchange; }
    juce::ComponentBoundsConstrainer& getBoundsConstrainer() noexcept { return boundsConstrainer; }
    int getLastHeight() const noexcept { return lastHeight; }
    int getDisplayCountdown() const noexcept { return displayCountdown; }

    /** Smallest and largest user-area height of the displays with a positive area (1000000 and
        0 when there is none). */
    static int smallestUserAreaHeight();
    static int tallestUserAreaHeight();
    /** The user area of the display with the smallest user-area height (of two equally high,
        the narrower); 1000000 x 1000000 when there is none. */
    static juce::Rectangle<int> smallestUserArea();
    /** Largest user-area width of the displays with a positive area (0 when there is none). */
    static int widestUserAreaWidth();

private:
    /** The resize corner's limits: the editor's own, and no larger than the screen allows (see
        EditorSizing::cornerMaximum), worked out as each drag of the corner begins. */
    class CornerConstrainer : public juce::ComponentBoundsConstrainer
    {
    public:
        explicit CornerConstrainer (ZelmAudioProcessorEditor& e) : editor (e) {}
        void resizeStart() override;

    private:
        ZelmAudioProcessorEditor& editor;
    };

    void timerCallback() override;
    void flushCommands();
    void askForFittedHeight();
    void tellVst2HostTheFittedSize();
    /** While the editor opens: true when the size it has is none of the user's (the host's as
        it embeds the editor, or the editor's own asked back), which is then neither reported
        nor remembered. `now`: the tick's millisecond clock. */
    bool askForOwnSizeAsItOpens (uint32_t now);
    int currentDisplaySignature() const;

    ZelmAudioProcessor& owner;
    CommandExchange exchange;
    /** The editor's copy of the curve table; the shape editor's panels point at it. */
    std::unique_ptr<CurveBank> curveBankCopy;
    std::unique_ptr<ZELM_GUI_MAIN> mainPanel;
    juce::ComponentBoundsConstrainer boundsConstrainer;
    CornerConstrainer cornerConstrainer{*this};
    CommandExchange::Dispatcher dispatcher;      // the main panel
    CommandExchange::Dispatcher frameDispatcher; // then the shape editor

    int lastHeight = 0;
    /** The screen limits the window's width (see EditorSizing::heightToAskFor), until the user
        drags the resize corner; the height that goes with that width, the screen's; and the
        last size the host gave that the editor answered; a VST2 host has been told the size. */
    bool widthFittedToScreen = false;
    int screenHeight = 0;
    juce::Rectangle<int> answeredHostSize;
    bool toldHostTheFittedSize = false;
    /** The size the editor last gave itself (its first size, a restored height, the height of a
        screen-limited width), and how far the size it has when first shown has been dealt with:
        not yet shown, its own asked back from the host, or over (also once the user drags the
        resize corner). */
    juce::Rectangle<int> ownSize;
    enum class Opening
    {
        notShown,
        asked,
        over
    };
    Opening opening = Opening::notShown;
    /** After the first request for its own size, how long (ms) the editor keeps asking a host
        that gives it another, and how many times at most; no size of that time is the user's,
        also once the requests have run out. */
    static constexpr uint32_t ownSizeSettleMs = 1000;
    static constexpr int maxOwnSizeRequests = 3;
    uint32_t askedAt = 0;
    int asksLeft = 0;
    /** The user has given the editor a height other than the one it opened at (see ownSize), or
        dragged its corner: from then on each height it reports is also remembered. */
    bool userResized = false;
    uint32_t lastTickTime = 0;
    int displaySignature = 0;
    int displayCountdown = -1;
    bool lastExchangeRan = false;
};

/** Makes the editor for a processor and gives it the processor's state: the preset bar's texts
    and flags, the remembered height, and the preference toggles. */
juce::AudioProcessorEditor* createZelmEditor (ZelmAudioProcessor& processor);
