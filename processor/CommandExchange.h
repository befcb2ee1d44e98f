#pragma once

#include "processor/ZelmAudioProcessor.h"

#include <functional>

/** The editor's half of the command exchange, without any window: the editor's own outgoing list,
    its incoming list, and the two steps the editor runs against the processor: the exchange on
    its 1 ms timer and the flush when it closes. The editor owns one and hands it its dispatcher;
    headless tests drive it directly. While it exists the processor counts an editor as connected.

    Message thread only; destroy it before the processor.
*/
class CommandExchange
{
public:
    /** Called for every active record the editor receives; a receiver clears the active flag of a
        record it has handled, and may take its typed data or payload out of it. */
    using Dispatcher = std::function<void (CommandRecord&)>;

    /** Above this many waiting incoming records the oldest active ones are given up. */
    static constexpr size_t purgeThreshold = 3100;
    static constexpr size_t purgeWindow = 3000;

    explicit CommandExchange (ZelmAudioProcessor& processor);
    ~CommandExchange();

    CommandExchange (const CommandExchange&) = delete;
    CommandExchange& operator= (const CommandExchange&) = delete;

    /** The editor's own list: what the editor and its components send to the processor. */
    POST_COMMAND& getOutgoing() noexcept { return outgoing; }

    /** Records received from the processor that are still kept. */
    const CommandList& getIncoming() const noexcept { return incoming; }

    /** One exchange: carries out pending preference writes, then, with the audio thread held off,
        takes the processor's records for the editor and hands the processor the editor's; then
        purges the incoming list when it is over-long, dispatches it and frees what the
        dispatcher handled. Returns false when the
        processor could not be reached this time (closing, suspended, or a block running after a
        long pause); the editor's records then wait for the next exchange.
        With a second dispatcher, the first sees the whole list before the second sees what the
        first left active. */
    bool exchangeCommands (const Dispatcher& dispatch, const Dispatcher& thenDispatch = nullptr);

    /** At editor teardown: takes the processor's records once more (under the hand-shake only;
        the host's callback lock is never taken here), dispatches them, and frees every record the
       editor side still holds. */
    void flushCommands (const Dispatcher& dispatch, const Dispatcher& thenDispatch = nullptr);

private:
    void purgeIncoming() noexcept;
    void dispatchIncoming (const Dispatcher& dispatch, const Dispatcher& thenDispatch);

    ZelmAudioProcessor& processor;
    POST_COMMAND outgoing;
    CommandList staging; // the editor's records on their way to the processor
    CommandList incoming;

    /** What a hold takes out for freeing after it; room enough for a busy interval. */
    static constexpr size_t retiredRoom = 8192;
    CommandList retired;
};
