// QORV in-house declarations of the VST 2.4 binary interface: the plug-in object a host receives
// from `VSTPluginMain`, the call table on it, and the dispatcher and host-callback opcodes.
//
// Written from the published binary layout only (field order, sizes and numbering as every VST 2.4
// host and plug-in agree on them), limited to what JUCE's VST2 client and VST2 hosting need.
// JUCE includes this file inside its own namespace, so it includes nothing itself.

#ifndef QORV_VST2ABI_AEFFECT_H
#define QORV_VST2ABI_AEFFECT_H

#if defined(_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

// Four characters packed big-end first, as the interface stores ids and the magic number.
#define CCONST(a, b, c, d) \
    ((((int) (a)) << 24) | (((int) (b)) << 16) | (((int) (c)) << 8) | (((int) (d)) << 0))

typedef short VstInt16;
typedef int VstInt32;
typedef long long VstInt64;
#if defined(_WIN64)
typedef long long VstIntPtr;
#else
typedef long VstIntPtr;
#endif

/** Value of AEffect::magic. */
#define kEffectMagic CCONST ('V', 's', 't', 'P')

struct AEffect;

typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect* effect, VstInt32 opcode,
                                                      VstInt32 index, VstIntPtr value, void* ptr,
                                                      float opt);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect* effect, VstInt32 opcode,
                                                        VstInt32 index, VstIntPtr value,
                                                        void* ptr, float opt);
typedef void (VSTCALLBACK* AEffectProcessProc) (AEffect* effect, float** inputs, float** outputs,
                                                VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect* effect, double** inputs,
                                                      double** outputs, VstInt32 sampleFrames);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (AEffect* effect, VstInt32 index,
                                                     float parameter);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (AEffect* effect, VstInt32 index);

/** The object a plug-in hands its host. Laid out with the platform's natural alignment. */
struct AEffect
{
    VstInt32 magic;                          // kEffectMagic
    AEffectDispatcherProc dispatcher;        // every opcode call goes through here
    AEffectProcessProc process;              // accumulating process, long deprecated
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;                          // VstAEffectFlags
    VstIntPtr resvd1;                        // reserved for the host
    VstIntPtr resvd2;                        // reserved for the host
    VstInt32 initialDelay;                   // latency in samples
    VstInt32 realQualities;                  // unused
    VstInt32 offQualities;                   // unused
    float ioRatio;                           // unused
    void* object;                            // the plug-in's own object
    void* user;                              // free for the host
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

enum VstAEffectFlags
{
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12
};

/** Host to plug-in calls through AEffect::dispatcher, first group. */
enum AEffectOpcodes
{
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effNumOpcodes
};

/** Plug-in to host calls through the audioMasterCallback, first group. */
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected
};

#define kVstVersion 2400

/** Longest texts, terminating zero included, for the dispatcher's string calls. */
enum VstStringConstants
{
    kVstMaxProgNameLen = 24,
    kVstMaxParamStrLen = 8,
    kVstMaxVendorStrLen = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

#endif
