#pragma once

/** On Windows, a fault the harness or a plug-in does not handle is reported on standard error
    before the process ends: the exception's code and address, then each frame of the faulting
    thread's stack, as a module's file name and the offset in it (a stripped build is read against
    an unstripped link of the same objects). Elsewhere nothing is installed: a crash there is a
    signal, which the caller sees. */
namespace crashreport
{
void install();
} // namespace crashreport
