#pragma once

#include "base/ObjectPool.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

/** Command codes shared by the processor, the rack and the editor: 502..542 travel from the
    processor to the editor, 1002..1043 from the editor to the processor. */
namespace CommandCode
{
enum : int32_t
{
    // Processor to editor.
    shapeChanged = 502,
    morphSetFollows = 503,
    morphSetShape = 504,
    layout = 505,
    presetSaved = 506,
    inputLevel = 507,
    outputLevel = 508,
    snapshotList = 509,
    snapshotUpdate = 510,
    bandCurve = 511,
    labelText = 512,
    highlight = 513,
    presetLoadError1 = 514,
    presetLoadError2 = 515,
    presetLoadError3 = 516,
    presetLoadError4 = 517,
    presetLoadError5 = 518,
    presetXmlMissing = 519,
    outputFolderMissing = 520,
    presetPathInvalid = 521,
    presetFileTooShort = 522,
    openGeneratorCopy = 523,
    generatorCopy = 524,
    rackName = 525,
    editorFlags = 526,
    openCopyShape = 527,
    morphSnapStarted = 528,
    currentShape = 529,
    morphSnapEnded = 530,
    morphPositionSpare = 531,
    morphPosition = 532,
    pencilView = 533,
    unused534 = 534,
    unused535 = 535,
    generatorMode = 536,
    shapeSpeedChanged = 537,
    shapesChanged = 538,
    inputPositions = 539,
    inputLabel = 540,
    shapeEditorClosed = 541,
    preferenceApplied = 542,

    // Editor to processor.
    openGenerator = 1002,
    openGeneratorPencil = 1003,
    reopenGenerator = 1004,
    setPreference = 1005,
    sendGeneratorCopy = 1006,
    closeShapeEditor = 1007,
    applyPresetAgain = 1009,
    loadPresetFile = 1010,
    savePresetFile = 1011,
    insertShape = 1012,
    replaceMorphSetByShape = 1013,
    setPresetName = 1014,
    presetBarFlagB = 1015,
    presetBarFlagC = 1016,
    presetBarValueD = 1017,
    presetBarFlagA = 1018,
    randomise = 1019,
    lockGroup = 1020,
    viewValue = 1021,
    editorHeight = 1022,
    replaceShape = 1023,
    replaceShapeToo = 1024,
    replaceShapeResampled = 1025,
    replaceMorphSet = 1026,
    sendMorphSet = 1027,
    duplicateShape = 1028,
    putShape = 1029,
    appendShape = 1030,
    deleteShape = 1031,
    reorderMorphSet = 1032,
    selectShape = 1033,
    morphMode = 1034,
    pencilMode = 1035,
    gridX = 1036,
    gridY = 1037,
    gridLink = 1038,
    gridSnap = 1039,
    inputPosition = 1040,
    hostAutomation = 1041,
    inputValue = 1042,
    shapeSpeed = 1043,

    firstToEditor = shapeChanged,
    lastToEditor = preferenceApplied,
    firstToProcessor = openGenerator,
    lastToProcessor = shapeSpeed,
};

/** What a record of a code carries as typed data. */
enum class TypedData
{
    none,           ///< nothing
    shape,          ///< a Shape, owned by the record
    generator,      ///< a ShapeGenerator, owned by the record
    snapshotList,   ///< a list of GuiFeedSnapshot, owned by the record
    inputPositions, ///< the 18 input values of the selected generator, owned by the record
    intArray,       ///< an order table of ints, owned by the record
    borrowedText    ///< a text the poster keeps (product name, name prefix); never freed here
};

/** 502..542. */
constexpr bool isToEditor (int32_t code) noexcept
{
    return code >= firstToEditor && code <= lastToEditor;
}
/** 1002..1043. */
constexpr bool isToProcessor (int32_t code) noexcept
{
    return code >= firstToProcessor && code <= lastToProcessor;
}
/** Every code in use lies in 502..1043. */
constexpr bool isInRange (int32_t code) noexcept
{
    return code >= firstToEditor && code <= lastToProcessor;
}

/** True for the codes of the table (1008 and the gap 543..1001 are not). */
bool isKnown (int32_t code) noexcept;

/** The typed data a code carries (none for codes outside the table). */
TypedData typedDataOf (int32_t code) noexcept;
} // namespace CommandCode

//==============================================================================
/** A record's typed data: a pointer together with its type and, when the record owns it, the
    matching deleter. The deleter is made where the type is complete, so a record frees a Shape
    or a ShapeGenerator correctly although this library knows neither. Move-only. */
class CommandData
{
public:
    CommandData() noexcept = default;
    ~CommandData() { reset(); }

    CommandData (CommandData&& other) noexcept { swap (other); }
    CommandData& operator= (CommandData&& other) noexcept
    {
        CommandData (std::move (other)).swap (*this);
        return *this;
    }
    CommandData (const CommandData&) = delete;
    CommandData& operator= (const CommandData&) = delete;

    /** The record owns object and frees it with delete. */
    template <class T> static CommandData own (T* object) noexcept
    {
        return CommandData (object, typeTag<T>(), object != nullptr ? &deleteOne<T> : nullptr);
    }

    /** The record owns array and frees it with delete[]. */
    template <class T> static CommandData ownArray (T* array) noexcept
    {
        return CommandData (array, typeTag<T>(), array != nullptr ? &deleteArray<T> : nullptr);
    }

    /** The record holds a pooled object under the type T (Pooled derives from T and PoolLink):
        freeing the data gives the object back to its pool, on whichever thread frees it. Pooled
        data cannot be taken out of the record: `release` gives null for it; read it with `get`. */
    template <class T, class Pooled> static CommandData pooled (Pooled* object) noexcept
    {
        CommandData data (static_cast<T*> (object), typeTag<T>(),
                          object != nullptr ? &giveBackPooled<T, Pooled> : nullptr);
        data.pooled_ = object != nullptr;
        return data;
    }

    /** The record only points at object; the poster keeps it alive and frees it. */
    template <class T> static CommandData borrow (T* object) noexcept
    {
        return CommandData (object, typeTag<T>(), nullptr);
    }

    /** The pointer when it holds a T, else null: a receiver never reads data as the wrong type. */
    template <class T> T* get() const noexcept
    {
        return type_ == typeTag<T>() ? static_cast<T*> (pointer_) : nullptr;
    }

    /** Takes the T out (the caller owns it when it was owned); null, and nothing taken, when the
        data is not a T. */
    template <class T> T* release() noexcept
    {
        if (pooled_)
            return nullptr;
        T* object = get<T>();
        if (object != nullptr)
            forget();
        return object;
    }

    /** Frees the data when owned and leaves the handle empty. */
    void reset() noexcept
    {
        if (deleter_ != nullptr)
            deleter_ (pointer_);
        forget();
    }

    bool isOwned() const noexcept { return deleter_ != nullptr; }
    bool isPooled() const noexcept { return pooled_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

private:
    using Deleter = void (*) (void*);

    template <class T> struct TypeTag
    {
        static constexpr char id = 0;
    };

    template <class T> static const void* typeTag() noexcept
    {
        return &TypeTag<std::remove_cv_t<T>>::id;
    }

    template <class T> static void deleteOne (void* p) noexcept { delete static_cast<T*> (p); }

    template <class T> static void deleteArray (void* p) noexcept { delete[] static_cast<T*> (p); }

    template <class T, class Pooled> static void giveBackPooled (void* p) noexcept
    {
        auto* item = static_cast<Pooled*> (static_cast<T*> (p));
        item->home->giveBack (item);
    }

    CommandData (void* p, const void* type, Deleter deleter) noexcept
        : pointer_ (p), type_ (p != nullptr ? type : nullptr), deleter_ (deleter)
    {
    }

    void forget() noexcept
    {
        pointer_ = nullptr;
        type_ = nullptr;
        deleter_ = nullptr;
        pooled_ = false;
    }

    void swap (CommandData& other) noexcept
    {
        std::swap (pointer_, other.pointer_);
        std::swap (type_, other.type_);
        std::swap (deleter_, other.deleter_);
        std::swap (pooled_, other.pooled_);
    }

    void* pointer_ = nullptr;
    const void* type_ = nullptr;
    Deleter deleter_ = nullptr;
    bool pooled_ = false;
};

//==============================================================================
/** A payload block of 128 bytes kept in a pool (label texts posted from the audio thread). */
struct PayloadBlock : PoolLink
{
    static constexpr size_t capacity = 128;
    char bytes[capacity] = {};
};

using PayloadPool = ObjectPool<PayloadBlock>;

/** A record's owned payload: a plain block holding a zero-terminated UTF-8 text (128 or 512
    bytes by convention), from the heap or from a pool. Move-only. */
class CommandPayload
{
public:
    CommandPayload() noexcept = default;
    ~CommandPayload() { reset(); }

    CommandPayload (CommandPayload&& other) noexcept { swap (other); }
    CommandPayload& operator= (CommandPayload&& other) noexcept
    {
        CommandPayload (std::move (other)).swap (*this);
        return *this;
    }

    /** A block of the pool holding text (cut at a character, always terminated); a heap block of
        the same size when the pool has none left. Never allocates while the pool has blocks. */
    static CommandPayload fromUtf8 (const char* text, PayloadPool& pool) noexcept;

    /** A block of capacity bytes holding text, cut at a character and always terminated.
        Allocates; null when capacity is 0 or memory runs out. */
    static CommandPayload fromUtf8 (const char* text, size_t capacity) noexcept;
    static CommandPayload fromString (const juce::String& text, size_t capacity) noexcept;

    /** The text, read no further than the block, terminated or not (a block from outside may
        lack its terminator). Message thread: builds a juce::String. */
    juce::String toString() const;

    const char* data() const noexcept { return pooled_ != nullptr ? pooled_->bytes : bytes_.get(); }
    size_t capacity() const noexcept { return capacity_; }
    explicit operator bool() const noexcept { return data() != nullptr; }

    /** Takes over a raw block of capacity bytes. */
    CommandPayload (std::unique_ptr<char[]> bytes, size_t capacity) noexcept
        : bytes_ (std::move (bytes)), capacity_ (bytes_ != nullptr ? capacity : 0)
    {
    }

private:
    void reset() noexcept
    {
        if (pooled_ != nullptr)
            pooled_->home->giveBack (pooled_);
        pooled_ = nullptr;
        bytes_.reset();
        capacity_ = 0;
    }

    void swap (CommandPayload& other) noexcept
    {
        std::swap (bytes_, other.bytes_);
        std::swap (capacity_, other.capacity_);
        std::swap (pooled_, other.pooled_);
    }

    std::unique_ptr<char[]> bytes_;
    size_t capacity_ = 0;
    PayloadBlock* pooled_ = nullptr;
};

//==============================================================================
/** One queued command. A record belongs to the list that holds it, together with its typed
    data, payload and spare block; it is moved between lists, never copied. */
struct CommandRecord : PoolLink
{
    CommandRecord() noexcept = default;
    CommandRecord (const CommandRecord&) = delete;
    CommandRecord& operator= (const CommandRecord&) = delete;

    uint8_t sender = 0; ///< 1 from editor components, 0 from the processor and the rack
    int32_t code = 0;   ///< CommandCode
    bool active = true; ///< cleared by the receiver once handled
    int32_t rackId = 0; ///< ids of the generator concerned; -1 = none
    int32_t levelId = 0;
    int32_t fxId = 0;
    int32_t generatorId = 0;
    float float0 = 0.0f;
    float float1 = 0.0f;
    float float2 = 0.0f;
    int32_t reserved = 0;     ///< always 0
    int32_t intValue = 0;     ///< index or value
    int32_t flagInt = 0;      ///< second integer, often a 0/1 flag
    int32_t spareInt0 = 0;    ///< used by codes 510 and 526
    int32_t spareInt1 = 0;    ///< used by code 510
    CommandData typedData;    ///< see CommandCode::typedDataOf
    CommandPayload payload;   ///< owned text, or empty
    CommandData sparePointer; ///< code 510's trail block, or empty

    bool hasIds (int32_t rack, int32_t level, int32_t fx, int32_t generator) const noexcept
    {
        return rackId == rack && levelId == level && fxId == fx && generatorId == generator;
    }
};

/** Records made up front for the lists the audio thread posts into. */
using RecordPool = ObjectPool<CommandRecord>;

/** Frees a record with everything it owns: its owned typed data, payload and spare block. A
    record from a pool goes back there, emptied, instead. Safe on null and on records of any
    code; any thread. */
void destroyCommandRecord (CommandRecord* record) noexcept;

struct CommandRecordDeleter
{
    void operator() (CommandRecord* record) const noexcept { destroyCommandRecord (record); }
};

/** An owned record: whoever holds the pointer frees the record exactly once. */
using CommandRecordPtr = std::unique_ptr<CommandRecord, CommandRecordDeleter>;

/** A list of owned records, in posting order. */
using CommandList = std::vector<CommandRecordPtr>;
