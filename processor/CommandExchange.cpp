#include "processor/CommandExchange.h"

#include <algorithm>

CommandExchange::CommandExchange (ZelmAudioProcessor& p) : processor (p)
{
    staging.reserve (256);
    retired.reserve (retiredRoom);
    incoming.reserve (purgeThreshold + 256);
    processor.attachCommandExchange();
}

CommandExchange::~CommandExchange()
{
    processor.detachCommandExchange();
}

bool CommandExchange::exchangeCommands (const Dispatcher& dispatch, const Dispatcher& thenDispatch)
{
    // File work first, outside the hand-shake, so the audio thread is never held off by it.
    processor.applyPendingPreferenceWrites();

    // The editor's lists are ours alone; gather them before holding the audio thread off.
    outgoing.collectCommands (staging);
    ZelmAudioProcessor::prepareForDelivery (staging);

    {
        const ZelmAudioProcessor::ExchangeScope scope (processor);
        if (! scope.isOpen())
            return false;

        // Pointer moves only: what goes is freed below, after the hold.
        processor.takeOutgoingCommands (scope, incoming, &retired);
        processor.deliverIncomingCommands (scope, staging, &retired);
    }
    retired.clear();

    purgeIncoming();
    dispatchIncoming (dispatch, thenDispatch);

    // Handled records are of no further use: freed now, their pooled parts go straight back to
    // the processor's pools rather than waiting in the list for the next purge.
    incoming.erase (std::remove_if (incoming.begin(), incoming.end(),
                                    [] (const CommandRecordPtr& record)
                                    { return record == nullptr || ! record->active; }),
                    incoming.end());
    return true;
}

void CommandExchange::flushCommands (const Dispatcher& dispatch, const Dispatcher& thenDispatch)
{
    processor.applyPendingPreferenceWrites();

    {
        // The hand-shake alone keeps blocks away; the host's callback lock is not ours to take
        // here (state restoring takes it, and two orders of the same locks could deadlock).
        const ZelmAudioProcessor::ExchangeScope scope (processor);
        if (scope.isOpen())
        {
            processor.takeOutgoingCommands (scope, incoming, &retired);
            // The records the processor handled are freed here, on the thread that made them.
            CommandList nothing;
            processor.deliverIncomingCommands (scope, nothing, &retired);
        }
    }
    retired.clear();

    dispatchIncoming (dispatch, thenDispatch);

    incoming.clear();
    staging.clear();
    outgoing.discardCommands();
}

void CommandExchange::purgeIncoming() noexcept
{
    if (incoming.size() <= purgeThreshold)
        return;

    // The editor has fallen far behind: the oldest pending records are given up.
    for (size_t i = 0; i < purgeWindow; ++i)
        if (incoming[i] != nullptr && CommandCode::isToEditor (incoming[i]->code))
            incoming[i]->active = false;

    incoming.erase (std::remove_if (incoming.begin(), incoming.end(),
                                    [] (const CommandRecordPtr& record) {
                                        return record == nullptr || ! record->active ||
                                               ! CommandCode::isToEditor (record->code);
                                    }),
                    incoming.end());
}

void CommandExchange::dispatchIncoming (const Dispatcher& dispatch, const Dispatcher& thenDispatch)
{
    // Pass by pass over the whole list: a later pass sees what an earlier one made of the
    // records behind the one it is looking at.
    for (const auto* pass : {&dispatch, &thenDispatch})
        if (*pass)
            for (auto& record : incoming)
                if (record != nullptr && record->active && CommandCode::isToEditor (record->code))
                    (*pass) (*record);
}
