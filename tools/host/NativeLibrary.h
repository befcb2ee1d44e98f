#pragma once

#include <string>

/** What differs between the platforms the harness runs on, behind one interface: loading a
    plug-in binary and finding its exports, and where a VST3 bundle keeps its module. */
namespace native
{
/** A loaded shared library (a .so, a .dll or a VST3 module), unloaded when destroyed. */
class Library
{
public:
    explicit Library (const std::string& path);
    ~Library();
    Library (const Library&) = delete;
    Library& operator= (const Library&) = delete;

    bool isOpen() const { return handle != nullptr; }
    /** The export by that name, or null. */
    void* symbol (const char* name) const;
    /** The loader's own handle (what a VST3 module's ModuleEntry expects on Linux). */
    void* nativeHandle() const { return handle; }
    /** Why opening failed as the loader tells it, or `fallback` when it says nothing. */
    const std::string& errorOr (const std::string& fallback) const
    {
        return error.empty() ? fallback : error;
    }

private:
    void* handle = nullptr;
    std::string error;
};

/** The folder inside "Contents" of a VST3 bundle that holds this platform's module
    ("x86_64-linux", "x86_64-win"). */
const char* vst3ArchitectureFolder();

/** The file extension of a VST3 module inside its bundle (".so", ".vst3"). */
const char* vst3ModuleExtension();

/** True where JUCE's VST3 hosting wants the module file inside a bundle rather than the bundle
    folder (Windows, in JUCE 7.0.5). */
bool vst3HostingTakesModuleFile();

/** The file extension of a VST2 library (".so", ".dll"). */
const char* vst2Extension();
} // namespace native
