# One static library that compiles the JUCE modules the product uses, once, for every
# in-house library, the plug-in and the unit tests. Consumers get JUCE's include paths and
# definitions through it; the module sources are never compiled twice into one binary.
# Plug-in hosting lives elsewhere (tools/host): it must never end up inside the plug-in.

include("${PROJECT_SOURCE_DIR}/cmake/QuellarJucePatch.cmake")
# UTF-8 text that is not well-formed is counted, copied and stepped through within its memory,
# and what is no character reads as U+FFFD.
# First: every source and every later patched unit includes the patched juce_core header.
quellar_patch_juce_core_utf8()
# Pointer moves handled late keep the buttons they were made with (see cmake/patches).
quellar_patch_juce_gui_basics()
# The OpenGL render thread gives up a context at the end of every frame, its first included.
quellar_patch_juce_opengl()
# Attribute values full of character references parse in time linear in their length.
quellar_patch_juce_core()
# A hosted VST2 editor window being deleted stays off JUCE's list of open windows.
quellar_patch_juce_audio_processors()

# JUCE's recommended configuration flags, as every target that compiles JUCE code gets them: -O3 in
# Release. JUCE's own set also brings -g -O0 to Debug builds, after the build type's flags on every
# command line, so a Debug build given other flags (the sanitizer build's -Og -g1) would silently
# be compiled without optimisation and with full debug information; here Debug keeps the build
# type's own flags (CMake's default for it, -g, is what JUCE's set amounted to).
add_library(quellar_config_flags INTERFACE)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(quellar_config_flags INTERFACE $<$<CONFIG:Release>:-O3>)
else()
    target_link_libraries(quellar_config_flags INTERFACE juce::juce_recommended_config_flags)
endif()

add_library(quellar_juce STATIC)

target_link_libraries(quellar_juce
    PRIVATE
        juce::juce_core
        juce::juce_events
        juce::juce_data_structures
        juce::juce_graphics
        juce::juce_gui_basics
        juce::juce_gui_extra
        juce::juce_opengl
        juce::juce_audio_basics
        juce::juce_audio_processors
    PUBLIC
        quellar_config_flags)

# Debian's JUCE uses the system libpng and libjpeg; its own targets get them only through
# juce_add_plugin and friends, so a static library of the modules must pass them on itself.
# `quellar_image_deps` carries them (and zlib) on every platform: on Linux through JUCE's
# pkg-config target, on Windows from the MinGW builds of scripts/build-mingw-deps.sh.
add_library(quellar_image_deps INTERFACE)
if(TARGET juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
    target_link_libraries(quellar_image_deps INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
elseif(WIN32)
    find_package(PNG REQUIRED)
    find_package(JPEG REQUIRED)
    find_package(ZLIB REQUIRED)
    target_link_libraries(quellar_image_deps INTERFACE PNG::PNG JPEG::JPEG ZLIB::ZLIB)
endif()
target_link_libraries(quellar_juce PUBLIC quellar_image_deps)

target_compile_definitions(quellar_juce
    PUBLIC
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=0)

target_compile_definitions(quellar_juce INTERFACE
    $<TARGET_PROPERTY:quellar_juce,COMPILE_DEFINITIONS>)
target_include_directories(quellar_juce INTERFACE
    $<TARGET_PROPERTY:quellar_juce,INCLUDE_DIRECTORIES>)

# JUCE's own sources are not ours to instrument for undefined behaviour: 7.0.5's GIF reader, which
# builds the standard mouse cursors, reads buffer[-2] of its block buffer on the first block (inside
# its own object). The sanitizer build keeps AddressSanitizer on them and UBSan on all of our code.
if(QUELLAR_SANITIZE)
    target_compile_options(quellar_juce PRIVATE -fno-sanitize=undefined)
endif()

# JUCE's module sources are compiled one module a unit, as JUCE means them to be.
set_target_properties(quellar_juce PROPERTIES UNITY_BUILD OFF)
