# Cross-building the Windows deliverables (64-bit) on Debian with MinGW-w64:
#   cmake -S . -B build-win -G Ninja --toolchain cmake/MinGW-w64.cmake
#         -DQUELLAR_MINGW_DEPS=<prefix of scripts/build-mingw-deps.sh>
# The -posix compilers are the ones with std::thread and std::mutex. Programs built for Windows run
# under Wine (test discovery, the harness), and the C++ and GCC runtimes are linked statically so
# the binaries import only Windows system DLLs.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUELLAR_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUELLAR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUELLAR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUELLAR_MINGW_TRIPLE}-windres)

# libpng and libjpeg for MinGW are not packaged in Debian; scripts/build-mingw-deps.sh installs them.
set(QUELLAR_MINGW_DEPS "" CACHE PATH "Install prefix of the MinGW builds of libpng and libjpeg")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUELLAR_MINGW_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${QUELLAR_MINGW_TRIPLE})
if(QUELLAR_MINGW_DEPS)
    list(APPEND CMAKE_FIND_ROOT_PATH "${QUELLAR_MINGW_DEPS}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# JUCE's CMake package (with its native juceaide) is the build machine's, in its multiarch folder.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
list(APPEND CMAKE_PREFIX_PATH "/usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake")
# Static archives first: zlib comes as both.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a .dll.a .lib)

set(CMAKE_CROSSCOMPILING_EMULATOR wine)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++ -static")
