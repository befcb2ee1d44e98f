#include "gui/editor/ZelmAudioProcessorEditor.h"

#include "base/DataFolders.h"
#include "gui/MillisecondClock.h"
#include "gui/editor/EditorHeightFile.h"
#include "gui/editor/EditorSizing.h"
#include "gui/DialogLayer.h"
#include "processor/PresetPacks.h"
#include "gui/mainview/ZELM_OPENGL_FINAL_FX.h"
#include "gui/shapeeditor/ZELM_SG_EDITOR_COMMON.h"
#include "shapegen/CurveBank.h"
#include "processor/RackNode.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace
{
constexpr uint32_t runningWindowMs = 1000;
constexpr int displayPulseMs = 200;

template <class Pick> int userAreaHeight (int none, Pick pick)
{
    int result = none;
    bool any = false;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        const auto area = display.userArea;
        if (area.getWidth() <= 0 || area.getHeight() <= 0)
            continue;
        result = any ? pick (result, area.getHeight()) : area.getHeight();
        any = true;
    }
    return result;
}
} // namespace

juce::Rectangle<int> ZelmAudioProcessorEditor::smallestUserArea()
{
    juce::Rectangle<int> smallest (0, 0, 1000000, 1000000);
    bool any = false;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
    {
        const auto area = display.userArea;
        if (area.getWidth() <= 0 || area.getHeight() <= 0)
            continue;
        // Of two displays equally high, the narrower one.
        if (! any || area.getHeight() < smallest.getHeight() ||
            (area.getHeight() == smallest.getHeight() && area.getWidth() < smallest.getWidth()))
            smallest = area;
        any = true;
    }
    return smallest;
}

int ZelmAudioProcessorEditor::smallestUserAreaHeight()
{
    return smallestUserArea().getHeight();
}

int ZelmAudioProcessorEditor::widestUserAreaWidth()
{
    int widest = 0;
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        if (display.userArea.getHeight() > 0)
            widest = juce::jmax (widest, display.userArea.getWidth());
    return widest;
}

int ZelmAudioProcessorEditor::tallestUserAreaHeight()
{
    return userAreaHeight (0, [] (int a, int b) { return juce::jmax (a, b); });
}

void ZelmAudioProcessorEditor::saveEditorHeight (int height)
{
    EditorHeightFile::save (getPreferencesFolder(), height);
}

int ZelmAudioProcessorEditor::loadEditorHeight()
{
    return EditorHeightFile::load (getPreferencesFolder());
}

ZelmAudioProcessorEditor::ZelmAudioProcessorEditor (ZelmAudioProcessor& processor)
    : juce::AudioProcessorEditor (processor), owner (processor), exchange (processor)
{
    setOpaque (false);

    const auto smallest = smallestUserArea();

    mainPanel = std::make_unique<ZELM_GUI_MAIN>();
    addAndMakeVisible (*mainPanel);

    // The shape editor evaluates curves with a table of its own, copied from the processor's.
    if (const auto* bank = processor.getCurveBank())
        curveBankCopy = std::make_unique<CurveBank> (*bank);
    else
    {
        curveBankCopy = std::make_unique<CurveBank>();
        curveBankCopy->build();
    }
    mainPanel->getShapeEditor()->setCurveBank (curveBankCopy.get());

    const double aspect = processor.getEngine() != nullptr ? processor.getEngine()->aspectRatio
                                                           : EditorSizing::defaultAspect;
    const auto layout = EditorSizing::initialLayout (smallest.getHeight(), smallest.getWidth(),
                                                     aspect, loadEditorHeight());

    boundsConstrainer.setMinimumOnscreenAmounts (1, 1, 1, 1);
    setConstrainer (&boundsConstrainer);
    setResizable (true, true);
    boundsConstrainer.setFixedAspectRatio (juce::jmax (0.0, layout.ratio));
    boundsConstrainer.setSizeLimits (layout.minWidth, layout.minHeight,
                                     std::numeric_limits<int>::max(),
                                     std::numeric_limits<int>::max());
    // The corner grows the window only as far as the screen goes: beyond it the corner, the
    // settings and the help would be out of reach, and the window could not be made smaller.
    // The host's own window keeps the editor's limits.
    resizableCorner = std::make_unique<juce::ResizableCornerComponent> (this, &cornerConstrainer);
    juce::Component::addChildComponent (resizableCorner.get());
    resizableCorner->setAlwaysOnTop (true);
    setBounds (getX(), getY(), layout.width, layout.height);
    ownSize = getLocalBounds();
    // A height brought down to fit this screen is not the user's: it is neither reported nor
    // remembered, so a larger screen gets the remembered one again.
    if (layout.fitted)
        lastHeight = layout.height;
    widthFittedToScreen = layout.fitted;
    screenHeight = layout.fitted ? layout.height : 0;

    // The main panel sees every record first; what it leaves (502 to 504) then goes to
    // the shape editor, so a shape change that arrives ahead of the generator copy it belongs to
    // (the order the processor answers a chop in) flashes the previews the copy rebuilt.
    dispatcher = [this] (CommandRecord& record)
    {
        if (mainPanel != nullptr)
            mainPanel->handleProcessorCommand (record);
    };
    frameDispatcher = [this] (CommandRecord& record)
    {
        if (mainPanel != nullptr)
            if (auto* frame = mainPanel->getShapeEditor())
                frame->handleProcessorCommand (record);
    };

    lastTickTime = MillisecondClock::current().now();
    displayCountdown = -1;
    const auto corner =
        isOnDesktop() || getParentComponent() != nullptr ? getScreenPosition() : juce::Point<int>();
    displaySignature = corner.x * corner.y + corner.x + corner.y;

    startTimer (1);
}

ZelmAudioProcessorEditor::~ZelmAudioProcessorEditor()
{
    stopTimer();
    flushCommands();
    setConstrainer (nullptr);
    mainPanel.reset();
}

void ZelmAudioProcessorEditor::resized()
{
    if (mainPanel != nullptr)
        mainPanel->setBounds (0, 0, getWidth(), getHeight());
}

void ZelmAudioProcessorEditor::CornerConstrainer::resizeStart()
{
    // The size the user drags the window to is the user's, whatever the screen.
    editor.widthFittedToScreen = false;
    editor.opening = Opening::over;
    editor.userResized = true;
    const auto& own = editor.boundsConstrainer;
    setFixedAspectRatio (own.getFixedAspectRatio());
    setMinimumOnscreenAmounts (own.getMinimumWhenOffTheTop(), own.getMinimumWhenOffTheLeft(),
                               own.getMinimumWhenOffTheBottom(), own.getMinimumWhenOffTheRight());
    // The same display's user area as limits the first size; and the corner stays on the one
    // the window is on.
    const auto sizeArea = smallestUserArea();
    auto screen = sizeArea;
    auto topLeft = sizeArea.getTopLeft();
    if (editor.isShowing())
    {
        const auto bounds = editor.getScreenBounds();
        topLeft = bounds.getTopLeft();
        if (const auto* display =
                juce::Desktop::getInstance().getDisplays().getDisplayForRect (bounds))
            if (! display->userArea.isEmpty())
                screen = display->userArea;
    }
    const auto most = EditorSizing::cornerMaximum (
        sizeArea.getWidth(), sizeArea.getHeight(), screen.getRight(), screen.getBottom(), topLeft.x,
        topLeft.y, own.getMinimumWidth(), own.getMinimumHeight());
    setSizeLimits (own.getMinimumWidth(), own.getMinimumHeight(), most.width, most.height);
}

void ZelmAudioProcessorEditor::applyRememberedHeight (int height, bool widthFitted)
{
    const double ratio = boundsConstrainer.getFixedAspectRatio();
    setBounds (getX(), getY(), EditorSizing::widthForHeight (height, ratio), height);
    ownSize = getLocalBounds();
    lastHeight = height;
    widthFittedToScreen = widthFitted;
    screenHeight = widthFitted ? height : 0;
}

void ZelmAudioProcessorEditor::askForFittedHeight()
{
    // A host may size the window itself, from a size it kept on a larger screen, say, and the
    // screen then narrows it: a window of the width the screen allows, taller than what it
    // shows. It is asked for the height that goes with that width, which is the screen's, not
    // the user's, and so neither reported nor remembered. Each size the host gives is answered
    // once: a host that keeps its size is not asked again and again.
    if (! widthFittedToScreen || getBounds() == answeredHostSize)
        return;
    const int height = EditorSizing::heightToAskFor (getWidth(), getHeight(),
                                                     boundsConstrainer.getFixedAspectRatio());
    if (height <= 0 || height == getHeight())
        return;
    answeredHostSize = getBounds();
    screenHeight = lastHeight = height;
    ownSize = {getWidth(), height};
    setSize (getWidth(), height);
}

void ZelmAudioProcessorEditor::tellVst2HostTheFittedSize()
{
    // A VST2 host never says how large it made its window around the editor, and one that sizes
    // it from a size kept on a larger screen, narrowed by this screen, leaves it taller than
    // what it shows. Once the editor whose width the screen limits is shown, it tells the host
    // its size. A host may act only on a size other than the last it was given: the editor
    // passes through one a pixel taller, within the same call, so nothing else sees it.
    if (! widthFittedToScreen || toldHostTheFittedSize || ! isShowing() ||
        owner.wrapperType != juce::AudioProcessor::wrapperType_VST)
        return;
    toldHostTheFittedSize = true;
    const int height = getHeight();
    setSize (getWidth(), height + 1);
    setSize (getWidth(), height);
}

bool ZelmAudioProcessorEditor::askForOwnSizeAsItOpens (uint32_t now)
{
    // A host may give the editor a size of its own while it embeds it: Ardour shows a VST3
    // window it kept no size for at the size of the view alone, and takes the room for its own
    // bar from the view, although the view asked it for room for both while being embedded.
    // The first time the editor is shown it checks that it has the size it gave itself (within
    // the rounding of a host or a window manager that derives one side from the other); if not,
    // it asks the host for that size, which a host past its embedding follows. The host's
    // embedding can go on for a while after that (Ardour passes the view through 1 x 1 and its
    // old size again when its window manager is slow to grow the window), so for a short time
    // after the first request every size but its own is asked back, a few times at most: a host
    // that keeps its size keeps it. None of these sizes, nor the one the host keeps, is the
    // user's. That time runs its course when the requests have run out: Ardour can give its own
    // size more often than the editor asks, and its answer to the last request still follows.
    if (opening == Opening::over || ! isShowing())
        return false;
    if (getHeight() < boundsConstrainer.getMinimumHeight())
        return true;

    const double tolerance = EditorSizing::ratioTolerancePixels;
    const double widthTolerance =
        std::ceil (tolerance * juce::jmax (1.0, boundsConstrainer.getFixedAspectRatio()));
    const bool atOwnSize = std::abs (getHeight() - ownSize.getHeight()) <= tolerance &&
                           std::abs (getWidth() - ownSize.getWidth()) <= widthTolerance;
    if (opening == Opening::notShown && ! atOwnSize)
    {
        opening = Opening::asked;
        askedAt = now;
        asksLeft = maxOwnSizeRequests;
    }

    if (opening == Opening::asked && now - askedAt < ownSizeSettleMs)
    {
        if (! atOwnSize && asksLeft > 0)
        {
            --asksLeft;
            setSize (ownSize.getWidth(), ownSize.getHeight());
        }
        return true;
    }

    opening = Opening::over;
    // At its own size the editor reports its height when it has reported none yet, as any editor
    // does on its first tick; a height within the rounding of its own is no new one.
    if (atOwnSize && lastHeight == 0)
        return false;
    lastHeight = getHeight();
    return true;
}

bool ZelmAudioProcessorEditor::exchangeCommands()
{
    const uint32_t now = MillisecondClock::current().now();
    dispatchCommands();
    lastExchangeRan = exchange.exchangeCommands (dispatcher, frameDispatcher);
    dispatchCommands();
    // Signed: a block that began after `now` was read (while the exchange waited for a gap
    // between blocks) is running, not a wrapped-round pause of 49 days.
    return lastExchangeRan &&
           static_cast<int32_t> (now - owner.lastBlockTime.load()) <= (int32_t)runningWindowMs;
}

void ZelmAudioProcessorEditor::dispatchCommands()
{
    // Records the panels posted join the editor's list, which the next exchange sends.
    const auto collect = [this] (POST_COMMAND& source)
    {
        if (source.getNumCommands() == 0)
            return;
        CommandList posted;
        source.collectCommands (posted);
        exchange.getOutgoing().takeCommands (posted);
    };
    if (mainPanel == nullptr)
        return;
    collect (*mainPanel);
    if (auto* frame = mainPanel->getShapeEditor())
    {
        // The frame gathers its own records, then its tool panel's and its library's.
        CommandList posted;
        frame->collectCommands (posted);
        if (! posted.empty())
            exchange.getOutgoing().takeCommands (posted);
    }
    if (auto* view = mainPanel->getMainView())
        collect (*view);
    if (auto* bar = mainPanel->getPresetBar())
    {
        collect (*bar);
        collect (bar->getSettingsPage());
    }
}

bool ZelmAudioProcessorEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return isUpdateFileName (files) != -1 || isPresetPackFileName (files).length() >= 2;
}

void ZelmAudioProcessorEditor::fileDragEnter (const juce::StringArray& files, int, int)
{
    if (mainPanel == nullptr)
        return;
    const int update = isUpdateFileName (files);
    if (update != -1)
        mainPanel->setDropUpdateNumber (update);
    else
    {
        const auto pack = isPresetPackFileName (files);
        if (pack.length() >= 2)
            mainPanel->setDropHint (true, pack);
    }
}

void ZelmAudioProcessorEditor::fileDragExit (const juce::StringArray&)
{
    if (mainPanel == nullptr)
        return;
    mainPanel->setDropHint (false, {});
    mainPanel->setDropUpdateNumber (-1);
}

void ZelmAudioProcessorEditor::filesDropped (const juce::StringArray& files, int, int)
{
    // JUCE calls this without a drag exit first.
    fileDragExit (files);

    if (isUpdateFileName (files) != -1)
    {
        const auto result = installUpdate (files[0]);
        DialogLayer::current().showMessage (*this, result.title, result.message);
        return;
    }
    if (isPresetPackFileName (files).length() >= 2 && mainPanel != nullptr)
        mainPanel->importPresetPack (files[0]);
}

void ZelmAudioProcessorEditor::flushCommands()
{
    dispatchCommands();
    exchange.flushCommands (dispatcher, frameDispatcher);
}

void ZelmAudioProcessorEditor::timerCallback()
{
    tick (MillisecondClock::current().now());
}

int ZelmAudioProcessorEditor::currentDisplaySignature() const
{
    if (! isShowing())
        return displaySignature;
    const auto* display =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    if (display == nullptr)
        return displaySignature;
    const auto corner = display->userArea.getTopLeft();
    // Wrapping 32-bit arithmetic: only a change of the key matters.
    const uint32_t x = (uint32_t)corner.x, y = (uint32_t)corner.y;
    return (int)(y * y + (x + y) * (x + y));
}

void ZelmAudioProcessorEditor::tick (uint32_t now)
{
    // The main view binds to the host parameters once, before it receives its first boxes.
    if (mainPanel != nullptr)
        mainPanel->getMainView()->syncBoundParameters (&owner.getHostParameters());

    const bool running = exchangeCommands();

    if (mainPanel != nullptr)
    {
        mainPanel->setAudioRunning (running);

        tellVst2HostTheFittedSize();
        askForFittedHeight();
        // A size the host gave that the editor has answered stays the host's when it comes
        // again: the host's own resize arriving late, after the answer, or a host that keeps it.
        const bool hostsSize = askForOwnSizeAsItOpens (now) ||
                               (widthFittedToScreen && ! answeredHostSize.isEmpty() &&
                                getBounds() == answeredHostSize);
        // A host may give the screen's height a pixel or two off, deriving it from the width
        // at the ratio: that is still the screen's, not the user's.
        if (widthFittedToScreen && screenHeight > 0 &&
            std::abs (getHeight() - screenHeight) <= (int)EditorSizing::ratioTolerancePixels)
            lastHeight = getHeight();
        // A size below the editor's smallest is none the user gave: a host's window passes
        // through one while it embeds the editor.
        if (! hostsSize && getHeight() != lastHeight &&
            getHeight() >= boundsConstrainer.getMinimumHeight())
        {
            lastHeight = getHeight();
            mainPanel->post (1, CommandCode::editorHeight, false, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                             lastHeight, 0);
            // The height file gives every new editor without a height of its own the user's last
            // one, and all instances share it: the height an editor opened at (restored, or the
            // default), which it reports to the processor as its first or a host gives it back
            // late, is none the user chose. Only once the user has given the editor another
            // height, or drags its corner, does each height go to the file.
            if (userResized || std::abs (lastHeight - ownSize.getHeight()) >
                                   (int)EditorSizing::ratioTolerancePixels)
            {
                userResized = true;
                saveEditorHeight (lastHeight);
            }
        }
    }

    watchDisplay (currentDisplaySignature(), now - lastTickTime);
    lastTickTime = now;
}

void ZelmAudioProcessorEditor::watchDisplay (int key, uint32_t elapsed)
{
    if (key != displaySignature)
    {
        displaySignature = key;
        displayCountdown = displayPulseMs;
        if (mainPanel != nullptr)
            mainPanel->setDisplayChanged (true);
    }

    if (displayCountdown >= 0)
    {
        displayCountdown -= (int)juce::jmin (elapsed, (uint32_t)displayPulseMs + 1);
        if (displayCountdown < 0)
        {
            displayCountdown = -1;
            if (mainPanel != nullptr)
                mainPanel->setDisplayChanged (false);
        }
    }
}

juce::AudioProcessorEditor* createZelmEditor (ZelmAudioProcessor& processor)
{
    auto* editor = new ZelmAudioProcessorEditor (processor);
    auto* panel = editor->getMainPanel();

    int height = processor.getEditorHeight();
    if (auto* engine = processor.getEngine())
    {
        const auto start = processor.takeEditorStart();
        if (start.restoredHeight > 0)
            height = start.restoredHeight;
        panel->setPresetNameTexts (juce::String::fromUTF8 (engine->rackName));
        if (auto* bar = panel->getPresetBar())
            bar->restoreState (start.presetName, start.edited, start.helpOpen, start.settingsOpen,
                               start.meterMode);
    }

    // A height from the host state may come from another machine's display.
    if (height > 0)
    {
        const int tallest = ZelmAudioProcessorEditor::tallestUserAreaHeight();
        const int limited = EditorSizing::fitHostHeight (
            height, editor->getBoundsConstrainer().getFixedAspectRatio(), tallest,
            ZelmAudioProcessorEditor::widestUserAreaWidth());
        editor->applyRememberedHeight (limited,
                                       limited < EditorSizing::limitHostHeight (height, tallest));
        // The editor reports only heights that differ from this one: the processor keeps it
        // itself, or the next saved state would lose it. It keeps the host's height, not the
        // one brought down to fit this screen, which the next session on a larger one wants.
        processor.setEditorHeight (EditorSizing::limitHostHeight (height, EditorSizing::maxSize));
    }

    for (int index = 0; index < PreferenceFlag::count; ++index)
    {
        const bool on = processor.readPreferenceFlag (index);
        panel->setPreferenceToggle (index, on);
        if (index == 0 || index == 3)
            panel->applyPreferenceToPanels (index, on, false);
        if (index == 5 || index == 6 || index == 7 || index == 9 || index == 10)
            panel->applyPreferenceToView (index, on);
    }

    return editor;
}
