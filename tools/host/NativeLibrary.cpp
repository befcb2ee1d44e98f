/*
 * Opens a shared library with the platform's loader, keeps its handle and any error the loader
 * reports, looks up exports by name, and unloads it on destruction. Each platform also answers
 * where a VST3 bundle keeps its module and what a VST2 library's extension is.
 */
#include "NativeLibrary.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace native
{
#if defined(_WIN32)

Library::Library (const std::string& path)
{
    // The Windows loader takes UTF-16 paths; ours are UTF-8.
    const int n = ::MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    // n includes the terminating null. If conversion fails, n is 0, and the one-null buffer passes
    // an empty path.
    std::wstring wide (size_t (n > 0 ? n : 1), L'\0');
    ::MultiByteToWideChar (CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
    handle = reinterpret_cast<void*> (::LoadLibraryW (wide.c_str()));
    // GetLastError must be read before any other call can overwrite it.
    if (handle == nullptr)
        error = "LoadLibrary failed with error " + std::to_string (::GetLastError());
}

Library::~Library()
{
    if (handle != nullptr)
        ::FreeLibrary (static_cast<HMODULE> (handle));
}

void* Library::symbol (const char* name) const
{
    return handle != nullptr
               ? reinterpret_cast<void*> (::GetProcAddress (static_cast<HMODULE> (handle), name))
               : nullptr;
}

const char* vst3ArchitectureFolder()
{
    return "x86_64-win";
}
const char* vst3ModuleExtension()
{
    return ".vst3";
}
bool vst3HostingTakesModuleFile()
{
    return true;
}
const char* vst2Extension()
{
    return ".dll";
}

#else

// RTLD_NOW makes unresolved symbols fail here rather than at first call.
Library::Library (const std::string& path) : handle (::dlopen (path.c_str(), RTLD_NOW | RTLD_LOCAL))
{
    // If dlerror gives nothing, error stays empty, so errorOr returns its fallback.
    if (handle == nullptr)
        if (const char* err = ::dlerror())
            error = err;
}

Library::~Library()
{
    if (handle != nullptr)
        ::dlclose (handle);
}

void* Library::symbol (const char* name) const
{
    return handle != nullptr ? ::dlsym (handle, name) : nullptr;
}

const char* vst3ArchitectureFolder()
{
    return "x86_64-linux";
}
const char* vst3ModuleExtension()
{
    return ".so";
}
bool vst3HostingTakesModuleFile()
{
    return false;
}
const char* vst2Extension()
{
    return ".so";
}

#endif
} // namespace native
