#pragma once

/** On Windows, a fault the harness or a plug-in does not handle is reported on standard error
    before the process ends: the exception's code and address, then each frame of the faulting
    thread's stack, as a module's file name and the offset in it (a stripped build is read against
    an unstripped link of the same objects). An access violation in the harness's or a plug-in's
    own code is reported so even inside a window procedure, where the system would swallow it.
    Elsewhere nothing is installed: a crash there is a signal, which the caller sees. */
namespace crashreport
{
void install();
} // namespace crashreport
