#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

/** Setting and clearing the process's environment variables on every platform. On Windows both
    the C runtime's copy and the system's (which JUCE and child processes read) change. */
namespace testenv
{
inline std::optional<std::string> get (const char* name)
{
    if (const char* value = std::getenv (name))
        return std::string (value);
    return std::nullopt;
}

inline void set (const char* name, const std::string& value)
{
#if defined(_WIN32)
    ::_putenv_s (name, value.c_str());
    ::SetEnvironmentVariableA (name, value.c_str());
#else
    ::setenv (name, value.c_str(), 1);
#endif
}

inline void unset (const char* name)
{
#if defined(_WIN32)
    ::_putenv_s (name, "");
    ::SetEnvironmentVariableA (name, nullptr);
#else
    ::unsetenv (name);
#endif
}

/** Sets a variable for the life of the object, then puts back what was there. */
class ScopedVariable
{
public:
    ScopedVariable (const char* variable, const std::string& value)
        : name (variable), old (get (variable))
    {
        set (name, value);
    }

    ~ScopedVariable()
    {
        if (old)
            set (name, *old);
        else
            unset (name);
    }

    ScopedVariable (const ScopedVariable&) = delete;
    ScopedVariable& operator= (const ScopedVariable&) = delete;

private:
    const char* name;
    std::optional<std::string> old;
};
} // namespace testenv
