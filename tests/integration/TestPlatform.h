#pragma once

/** What the platform the tests were built for leaves out. */
namespace testplatform
{
/** Why tests that run third-party Linux programs or load third-party Linux plug-ins (the
    conformance checkers, LSP's VST2 plug-ins from Debian) are skipped on this platform, or null
    where they run. */
inline const char* whyNoLinuxThirdParty()
{
#if defined(_WIN32)
    return "the third-party checkers and plug-ins here are Linux binaries; a Windows build "
           "cannot load or run them";
#else
    return nullptr;
#endif
}

/** Why a test cannot have an X display of its own on this platform, or null where it can. */
inline const char* whyNoPrivateDisplay()
{
#if defined(_WIN32)
    return "a Windows program draws on the one desktop Wine gives it: no private X display";
#else
    return nullptr;
#endif
}
} // namespace testplatform
