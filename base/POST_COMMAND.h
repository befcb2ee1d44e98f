#pragma once

#include "base/CommandRecord.h"

/** Gives its owner a list of outgoing command records and the operations to post into it and to
    collect from it. The processor, the editor and its components, every rack node and every FX
    slot inherit it. Destroying the list frees every record it still holds.

    Threads: a list is touched by one thread at a time. The processor's and the rack's lists are
    touched by the audio thread inside a block and by the editor's exchange while the audio thread
    is held off (the processor's hand-shake flags); the editor's lists by the message thread only.
    Posting allocates one record (unless replace mode refreshes a pending one) and never throws:
    when memory runs out nothing is posted and what was handed in is freed.
*/
class POST_COMMAND
{
public:
    POST_COMMAND();
    ~POST_COMMAND();

    POST_COMMAND (const POST_COMMAND&) = delete;
    POST_COMMAND& operator= (const POST_COMMAND&) = delete;

    /** Posts a record. With replace set, the first active record of the same code and ids is
        refreshed instead (floats, int value, flag int, payload; spare int 0 set to 0; its typed
        data, sender and spare block stay, and the typed data handed in is freed). Codes outside
        502..1043 are refused. Returns the record posted or refreshed, or null. */
    CommandRecord* post (uint8_t sender, int32_t code, bool replace, int32_t rackId,
                         int32_t levelId, int32_t fxId, int32_t generatorId, float float0,
                         float float1, float float2, int32_t intValue, int32_t flagInt,
                         CommandData typedData = {}, CommandPayload payload = {}) noexcept;

    CommandRecord* postInt (uint8_t sender, int32_t code, int32_t rackId, int32_t levelId,
                            int32_t fxId, int32_t generatorId, int32_t intValue) noexcept;

    /** A bare record: sender 0, ids -1, no values. */
    CommandRecord* postCode (int32_t code) noexcept;

    /** A bare record from an editor component (sender 1). */
    CommandRecord* postCodeFromGui (int32_t code) noexcept;

    /** Code 532 (morph position) in replace mode. */
    CommandRecord* postValueUpdate (int32_t rackId, int32_t levelId, int32_t fxId,
                                    int32_t generatorId, float float0) noexcept;

    CommandRecord* postFloatInt (uint8_t sender, int32_t code, int32_t rackId, int32_t levelId,
                                 int32_t fxId, int32_t generatorId, int32_t intValue,
                                 float float0) noexcept;

    CommandRecord* postTwoInts (uint8_t sender, int32_t code, int32_t rackId, int32_t levelId,
                                int32_t fxId, int32_t generatorId, int32_t intValue,
                                int32_t flagInt) noexcept;

    /** Replace mode, sender 0, ids 0: at most one such record of a code is pending (meters). */
    CommandRecord* replaceTwoFloats (int32_t code, int32_t intValue, float float0,
                                     float float1) noexcept;

    CommandRecord* postPayload (uint8_t sender, int32_t code, int32_t rackId, int32_t levelId,
                                int32_t fxId, int32_t generatorId, CommandPayload payload) noexcept;

    CommandRecord* postDataInt (uint8_t sender, int32_t code, int32_t rackId, int32_t levelId,
                                int32_t fxId, int32_t generatorId, int32_t intValue,
                                CommandData typedData) noexcept;

    CommandRecord* postData (uint8_t sender, int32_t code, int32_t rackId, int32_t levelId,
                             int32_t fxId, int32_t generatorId, CommandData typedData) noexcept;

    /** Code 505 (layout): int value = layout mode, flag int = aspect lock, float 0 = ratio. */
    CommandRecord* postLayoutValue (int32_t intValue, int32_t flagInt, float float0) noexcept;

    /** The first active record of that code and ids, or null; posters refresh it in place. */
    CommandRecord* findActive (int32_t code, int32_t rackId, int32_t levelId, int32_t fxId,
                               int32_t generatorId) const noexcept;

    /** Moves every record with a code in 502..1043 to the end of target, in order, and leaves
        this list empty; records of other codes are freed. Never allocates when target has room. */
    void collectCommands (CommandList& target) noexcept;

    /** Frees every record of the list. */
    void discardCommands() noexcept;

    /** Posts take their records from `pool` from now on (a heap record when it has none left);
        null: always from the heap. The pool must outlive the records. */
    void setRecordPool (RecordPool* pool) noexcept { recordPool = pool; }
    RecordPool* getRecordPool() const noexcept { return recordPool; }

    /** Makes room for `count` records in the list, so that posting up to that many between two
        collections never grows it. Allocates; not on the audio thread. */
    void reserveCommands (size_t count) { commands.reserve (count); }

    /** Appends the records of source behind this list's own, in order, and empties source: a
        component's posted records join its owner's list this way. */
    void takeCommands (CommandList& source) noexcept;

    const CommandList& getCommands() const noexcept { return commands; }
    size_t getNumCommands() const noexcept { return commands.size(); }

private:
    CommandList commands;
    RecordPool* recordPool = nullptr;
};

/** Moves every record of source to the end of target, in order, and empties source. Records
    that do not fit (memory exhausted) are freed rather than lost. */
void appendCommands (CommandList& target, CommandList& source) noexcept;
