// QORV in-house declarations of the VST 2.4 binary interface, second half: the extended opcodes,
// events, transport information, pin and speaker descriptions. Values and layouts follow the
// published binary interface; see aeffect.h. Included inside JUCE's namespace: no includes here.

#ifndef QORV_VST2ABI_AEFFECTX_H
#define QORV_VST2ABI_AEFFECTX_H

#include "aeffect.h"

// Sizes of the second-group texts; the structs below use them for their char arrays, so a label
// holds at most 63 characters and its terminating zero.
enum Vst2xStringConstants
{
    kVstMaxNameLen = 64,
    kVstMaxLabelLen = 64,
    kVstMaxShortLabelLen = 8,
    kVstMaxCategLabelLen = 24,
    kVstMaxFileNameLen = 100
};

/** Host to plug-in calls, second group; numbering continues after effSetChunk. */
enum AEffectXOpcodes
{
    // Anchoring at effSetChunk + 1 makes this 25, so effGetEffectName is 45, effCanDo 51,
    // effGetVstVersion 58 and effSetProcessPrecision 77. Hosts send the raw numbers, so nothing
    // here may be reordered or inserted.
    effProcessEvents = effSetChunk + 1,
    effCanBeAutomated,
    effString2Parameter,
    effGetNumProgramCategories,
    effGetProgramNameIndexed,
    effCopyProgram,
    effConnectInput,
    effConnectOutput,
    // Each of these two calls fills one VstPinProperties for the pin numbered by index.
    effGetInputProperties,
    effGetOutputProperties,
    effGetPlugCategory,
    effGetCurrentPosition,
    effGetDestinationBuffer,
    effOfflineNotify,
    effOfflinePrepare,
    effOfflineRun,
    effProcessVarIo,
    // value carries the input VstSpeakerArrangement pointer and ptr the output one.
    effSetSpeakerArrangement,
    effSetBlockSizeAndSampleRate,
    effSetBypass,
    effGetEffectName,
    effGetErrorText,
    effGetVendorString,
    effGetProductString,
    effGetVendorVersion,
    effVendorSpecific,
    // ptr is a capability string; the answer is 1 for yes, -1 for no and 0 for unknown.
    effCanDo,
    effGetTailSize,
    effIdle,
    effGetIcon,
    effSetViewPosition,
    effGetParameterProperties,
    effKeysRequired,
    effGetVstVersion,
    effEditKeyDown,
    effEditKeyUp,
    effSetEditKnobMode,
    effGetMidiProgramName,
    effGetCurrentMidiProgram,
    effGetMidiProgramCategory,
    effHasMidiProgramsChanged,
    effGetMidiKeyName,
    effBeginSetProgram,
    effEndSetProgram,
    effGetSpeakerArrangement,
    effShellGetNextPlugin,
    effStartProcess,
    effStopProcess,
    effSetTotalSampleToProcess,
    effSetPanLaw,
    effBeginLoadBank,
    effBeginLoadProgram,
    effSetProcessPrecision,
    effGetNumMidiInputChannels,
    effGetNumMidiOutputChannels
};

/** Plug-in to host calls, second group; numbering leaves one gap after audioMasterPinConnected. */
enum AudioMasterOpcodesX
{
    // Counting from audioMasterPinConnected (4) + 2 gives 6 and leaves 5 unassigned, which keeps
    // audioMasterGetTime at 7, audioMasterCanDo at 37 and audioMasterBeginEdit and
    // audioMasterEndEdit at 43 and 44.
    audioMasterWantMidi = audioMasterPinConnected + 2,
    // Returns a pointer to a VstTimeInfo, or 0; value holds the VstTimeInfoFlags bits the caller
    // asks for.
    audioMasterGetTime,
    audioMasterProcessEvents,
    audioMasterSetTime,
    audioMasterTempoAt,
    audioMasterGetNumAutomatableParameters,
    audioMasterGetParameterQuantization,
    audioMasterIOChanged,
    audioMasterNeedIdle,
    audioMasterSizeWindow,
    audioMasterGetSampleRate,
    audioMasterGetBlockSize,
    audioMasterGetInputLatency,
    audioMasterGetOutputLatency,
    audioMasterGetPreviousPlug,
    audioMasterGetNextPlug,
    audioMasterWillReplaceOrAccumulate,
    audioMasterGetCurrentProcessLevel,
    audioMasterGetAutomationState,
    audioMasterOfflineStart,
    audioMasterOfflineRead,
    audioMasterOfflineWrite,
    audioMasterOfflineGetCurrentPass,
    audioMasterOfflineGetCurrentMetaPass,
    audioMasterSetOutputSampleRate,
    audioMasterGetOutputSpeakerArrangement,
    audioMasterGetVendorString,
    audioMasterGetProductString,
    audioMasterGetVendorVersion,
    audioMasterVendorSpecific,
    audioMasterSetIcon,
    audioMasterCanDo,
    audioMasterGetLanguage,
    audioMasterOpenWindow,
    audioMasterCloseWindow,
    audioMasterGetDirectory,
    audioMasterUpdateDisplay,
    // These two bracket the audioMasterAutomate calls for parameter index during one user gesture.
    audioMasterBeginEdit,
    audioMasterEndEdit,
    audioMasterOpenFileSelector,
    audioMasterCloseFileSelector,
    audioMasterEditFile,
    audioMasterGetChunkFile,
    audioMasterGetInputSpeakerArrangement
};

/** Editor rectangle in pixels. */
struct ERect
{
    // Filled for effEditGetRect; the width is right - left and the height bottom - top.
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

// ---------------------------------------------------------------------------------------------
// Events

enum VstEventTypes
{
    kVstMidiType = 1,
    kVstAudioType,
    kVstVideoType,
    kVstParameterType,
    kVstTriggerType,
    kVstSysExType
};

/** Common head of every event; byteSize counts what follows the first two fields. */
struct VstEvent
{
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    char data[16];
};

/** A block of events; the host allocates room for numEvents pointers. */
struct VstEvents
{
    VstInt32 numEvents;
    VstIntPtr reserved;
    // Read events[i] for every i below numEvents: the declared 2 only reserves the first slots, so
    // sizeof (VstEvents) cannot size a copy.
    VstEvent* events[2];
};

enum VstMidiEventFlags
{
    kVstMidiEventIsRealtime = 1 << 0
};

// Both this struct and VstEvent are 32 bytes, so a VstEvent pointer whose type is kVstMidiType can
// be read as this struct.
struct VstMidiEvent
{
    VstInt32 type;          // kVstMidiType
    VstInt32 byteSize;      // sizeof (VstMidiEvent)
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 noteLength;
    VstInt32 noteOffset;
    char midiData[4];       // up to three bytes, the fourth is zero
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent
{
    VstInt32 type;          // kVstSysExType
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr resvd1;
    // Only the pointer travels in the event; the dumpBytes bytes it points at stay with the
    // sender.
    char* sysexDump;
    VstIntPtr resvd2;
};

// ---------------------------------------------------------------------------------------------
// Transport

enum VstTimeInfoFlags
{
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstTransportCycleActive = 1 << 2,
    kVstTransportRecording = 1 << 3,
    kVstAutomationWriting = 1 << 6,
    kVstAutomationReading = 1 << 7,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15
};

enum VstSmpteFrameRate
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    // The values jump from 7 to 10; these numbers are fixed by the binary interface.
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13
};

// Filled by the host for audioMasterGetTime. samplePos and sampleRate are always set; every other
// field counts only when its bit in flags is set, such as kVstTempoValid for tempo.
struct VstTimeInfo
{
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    VstInt32 timeSigNumerator;
    VstInt32 timeSigDenominator;
    VstInt32 smpteOffset;
    VstInt32 smpteFrameRate;
    VstInt32 samplesToNextClock;
    VstInt32 flags;
};

// Answers audioMasterGetCurrentProcessLevel; kVstProcessLevelRealtime (2) means the call comes
// from the audio thread.
enum VstProcessLevels
{
    kVstProcessLevelUnknown = 0,
    kVstProcessLevelUser,
    kVstProcessLevelRealtime,
    kVstProcessLevelPrefetch,
    kVstProcessLevelOffline
};

enum VstAutomationStates
{
    kVstAutomationUnsupported = 0,
    kVstAutomationOff,
    kVstAutomationRead,
    kVstAutomationWrite,
    kVstAutomationReadWrite
};

// Passed in value of effSetProcessPrecision; kVstProcessPrecision64 selects
// processDoubleReplacing.
enum VstProcessPrecision
{
    kVstProcessPrecision32 = 0,
    kVstProcessPrecision64
};

// ---------------------------------------------------------------------------------------------
// Categories, pins and speakers

enum VstPlugCategory
{
    // Answers to effGetPlugCategory; kPlugCategMaxCount (12) only counts the categories.
    kPlugCategUnknown = 0,
    kPlugCategEffect,
    kPlugCategSynth,
    kPlugCategAnalysis,
    kPlugCategMastering,
    kPlugCategSpacializer,
    kPlugCategRoomFx,
    kPlugSurroundFx,
    kPlugCategRestoration,
    kPlugCategOfflineProcess,
    kPlugCategShell,
    kPlugCategGenerator,
    kPlugCategMaxCount
};

enum VstPinPropertiesFlags
{
    kVstPinIsActive = 1 << 0,
    kVstPinIsStereo = 1 << 1,
    kVstPinUseSpeaker = 1 << 2
};

// 128 bytes, filled by the pin-property calls; arrangementType counts only when flags has
// kVstPinUseSpeaker.
struct VstPinProperties
{
    char label[kVstMaxLabelLen];
    VstInt32 flags;                    // VstPinPropertiesFlags
    VstInt32 arrangementType;          // VstSpeakerArrangementType
    char shortLabel[kVstMaxShortLabelLen];
    char future[48];
};

enum VstSpeakerType
{
    // kSpeakerCs aliases kSpeakerS (9), so counting resumes with kSpeakerSl at 10 and ends with
    // kSpeakerLfe2 at 19.
    kSpeakerUndefined = 0x7fffffff,
    kSpeakerM = 0,
    kSpeakerL,
    kSpeakerR,
    kSpeakerC,
    kSpeakerLfe,
    kSpeakerLs,
    kSpeakerRs,
    kSpeakerLc,
    kSpeakerRc,
    kSpeakerS,
    kSpeakerCs = kSpeakerS,
    kSpeakerSl,
    kSpeakerSr,
    kSpeakerTm,
    kSpeakerTfl,
    kSpeakerTfc,
    kSpeakerTfr,
    kSpeakerTrl,
    kSpeakerTrc,
    kSpeakerTrr,
    kSpeakerLfe2
};

enum VstSpeakerArrangementType
{
    // Counting from kSpeakerArrMono = 0 gives kSpeakerArr51 15 and kSpeakerArr102 28, with
    // kNumSpeakerArr 29 as the count.
    kSpeakerArrUserDefined = -2,
    kSpeakerArrEmpty = -1,
    kSpeakerArrMono = 0,
    kSpeakerArrStereo,
    kSpeakerArrStereoSurround,
    kSpeakerArrStereoCenter,
    kSpeakerArrStereoSide,
    kSpeakerArrStereoCLfe,
    kSpeakerArr30Cine,
    kSpeakerArr30Music,
    kSpeakerArr31Cine,
    kSpeakerArr31Music,
    kSpeakerArr40Cine,
    kSpeakerArr40Music,
    kSpeakerArr41Cine,
    kSpeakerArr41Music,
    kSpeakerArr50,
    kSpeakerArr51,
    kSpeakerArr60Cine,
    kSpeakerArr60Music,
    kSpeakerArr61Cine,
    kSpeakerArr61Music,
    kSpeakerArr70Cine,
    kSpeakerArr70Music,
    kSpeakerArr71Cine,
    kSpeakerArr71Music,
    kSpeakerArr80Cine,
    kSpeakerArr80Music,
    kSpeakerArr81Cine,
    kSpeakerArr81Music,
    kSpeakerArr102,
    kNumSpeakerArr
};

// 112 bytes: four floats, the 64-byte name, the type and 28 reserved bytes.
struct VstSpeakerProperties
{
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kVstMaxNameLen];
    VstInt32 type;                     // VstSpeakerType
    char future[28];
};

/** Channel layout of a bus; hosts allocate room for numChannels speakers. */
struct VstSpeakerArrangement
{
    VstInt32 type;                     // VstSpeakerArrangementType
    VstInt32 numChannels;
    // Only 8 slots are declared, so copies of a longer layout must follow numChannels, not sizeof.
    VstSpeakerProperties speakers[8];
};

#endif
