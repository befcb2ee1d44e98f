#include "CrashReport.h"

#if defined(_WIN32)
#include <windows.h>

#include <cstdio>

namespace
{
// The heap may be what failed: nothing here allocates.
void say (const char* text)
{
    DWORD written = 0;
    (void)WriteFile (GetStdHandle (STD_ERROR_HANDLE), text, (DWORD)lstrlenA (text), &written,
                     nullptr);
}

void sayWhere (const char* what, DWORD64 address)
{
    char module[MAX_PATH] = "?";
    HMODULE handle = nullptr;
    if (GetModuleHandleExA (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCSTR> (address), &handle))
        (void)GetModuleFileNameA (handle, module, MAX_PATH);
    char line[MAX_PATH + 96];
    std::snprintf (line, sizeof line, "%s %016llx %s+0x%llx\n", what, (unsigned long long)address,
                   module, (unsigned long long)(handle != nullptr ? address - (DWORD64)handle : 0));
    say (line);
}

LONG WINAPI report (EXCEPTION_POINTERS* pointers)
{
    const auto* record = pointers->ExceptionRecord;
    char line[160];
    std::snprintf (line, sizeof line, "crash: exception %08lx in thread %04lx\n",
                   (unsigned long)record->ExceptionCode, (unsigned long)GetCurrentThreadId());
    say (line);
    if (record->ExceptionCode == EXCEPTION_ACCESS_VIOLATION && record->NumberParameters >= 2)
    {
        std::snprintf (line, sizeof line, "crash: %s access to %016llx\n",
                       record->ExceptionInformation[0] == 1 ? "write" : "read",
                       (unsigned long long)record->ExceptionInformation[1]);
        say (line);
    }

#if defined(_M_X64) || defined(__x86_64__)
    CONTEXT context = *pointers->ContextRecord;
    for (int depth = 0; depth < 48 && context.Rip != 0; ++depth)
    {
        sayWhere ("crash: frame", context.Rip);
        DWORD64 imageBase = 0;
        auto* function = RtlLookupFunctionEntry (context.Rip, &imageBase, nullptr);
        if (function == nullptr)
        {
            // A leaf function: its caller's address is on top of the stack.
            context.Rip = *reinterpret_cast<DWORD64*> (context.Rsp);
            context.Rsp += 8;
            continue;
        }
        void* handlerData = nullptr;
        DWORD64 establisher = 0;
        RtlVirtualUnwind (UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context,
                          &handlerData, &establisher, nullptr);
    }
#else
    sayWhere ("crash: at", (DWORD64)record->ExceptionAddress);
#endif
    return EXCEPTION_EXECUTE_HANDLER;
}

/** Whether `address` lies in a module outside the system's folder: the harness or a plug-in. */
bool inOwnCode (const void* address)
{
    HMODULE handle = nullptr;
    if (! GetModuleHandleExA (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                  GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                              static_cast<LPCSTR> (address), &handle))
        return false;
    char module[MAX_PATH] = "", windows[MAX_PATH] = "";
    const UINT n = GetWindowsDirectoryA (windows, MAX_PATH);
    if (GetModuleFileNameA (handle, module, MAX_PATH) == 0 || n == 0 || n >= MAX_PATH)
        return false;
    return CompareStringA (LOCALE_INVARIANT, NORM_IGNORECASE, module, (int)n, windows, (int)n) !=
           CSTR_EQUAL;
}

/** A window procedure runs inside a callback of the window system, which swallows a fault raised
    there (64-bit Windows and Wine alike: the callback returns as though the window had answered)
    and leaves the program running on what the fault left behind. An access violation in the
    harness's or a plug-in's own code is therefore reported where it is raised, and ends the
    process as an unhandled one does. Neither the harness nor the plug-ins handle such faults. */
LONG WINAPI reportOwnAccessViolation (EXCEPTION_POINTERS* pointers)
{
    const auto* record = pointers->ExceptionRecord;
    if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION ||
        ! inOwnCode (record->ExceptionAddress))
        return EXCEPTION_CONTINUE_SEARCH;
    (void)report (pointers);
    TerminateProcess (GetCurrentProcess(), (UINT)record->ExceptionCode);
    return EXCEPTION_CONTINUE_SEARCH;
}
} // namespace

namespace crashreport
{
void install()
{
    SetUnhandledExceptionFilter (report);
    (void)AddVectoredExceptionHandler (1, reportOwnAccessViolation);
}
} // namespace crashreport

#else

namespace crashreport
{
void install() {}
} // namespace crashreport

#endif
