// QORV in-house declarations of the VST 2.x program and bank file layouts ("CcnK" chunks), as a
// VST3 build that can stand in for its VST2 twin reads and writes them. Written from the published
// byte layout; all fields are stored big-endian. Included inside JUCE's namespace.

#ifndef QORV_VST2ABI_VSTFXSTORE_H
#define QORV_VST2ABI_VSTFXSTORE_H

#include "aeffect.h"

/** One program: parameter values, or an opaque chunk. The header is 56 bytes. */
struct fxProgram
{
    VstInt32 chunkMagic;     // 'CcnK'
    VstInt32 byteSize;       // size of what follows these two fields
    VstInt32 fxMagic;        // 'FxCk' values, 'FPCh' chunk
    VstInt32 version;
    VstInt32 fxID;           // the plug-in's unique id
    VstInt32 fxVersion;
    VstInt32 numParams;
    char prgName[28];

    union
    {
        float params[1];
        struct
        {
            VstInt32 size;
            char chunk[1];
        } data;
    } content;
};

/** A bank of programs, or one opaque chunk for the whole plug-in. The header is 160 bytes
    up to the chunk data. */
struct fxBank
{
    VstInt32 chunkMagic;     // 'CcnK'
    VstInt32 byteSize;
    VstInt32 fxMagic;        // 'FxBk' programs, 'FBCh' chunk
    VstInt32 version;
    VstInt32 fxID;
    VstInt32 fxVersion;
    VstInt32 numPrograms;
    VstInt32 currentProgram;
    char future[124];

    union
    {
        fxProgram programs[1];
        struct
        {
            VstInt32 size;
            char chunk[1];
        } data;
    } content;
};

#endif
