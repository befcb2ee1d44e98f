#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test: unit and integration tests on
# the Release build (the integration tests load the built VST3 and VST2 through the harness); then
# cross-builds the Windows deliverables with MinGW-w64 and runs the integration tests under Wine
# (every test with QUELLAR_WINE_TESTS=all); then the unit tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
#
# Tests leave a machine's cores partly idle (they wait for windows, for the harness, for other
# programs); the next build runs beside them, at the scheduler's idle priority, so it takes mostly
# the time they leave over (the tests still run somewhat slower beside it: caches and memory are
# shared). Its output is shown when it is waited for, before the tests it built run.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the build needs is installed first; the rest (test tools, Wine, the MinGW-w64 compilers) is
# installed in the background during the Release build, below.
scripts/install-deps.sh build

jobs="$(nproc)"
export CCACHE_BASEDIR="$PWD"
export CTEST_OUTPUT_ON_FAILURE=1

# What runs in the background is stopped when the script ends, however it ends. Each background
# job is a process group of its own, stopped whole.
trap 'for pid in ${background_pid:-} ${build_pid:-}; do kill -- "-$pid" 2>/dev/null; done
      kill ${wm_pid:-} ${xvfb_pid:-} 2>/dev/null || true' EXIT

# Runs a command in the background as a process group of its own, its output in a log. It stays
# in this session: the kernel shares the CPU between sessions before it looks at priorities, so a
# build in a session of its own would take half the machine from the tests beside it.
start_background() {
    local log="$1"
    shift
    mkdir -p "$(dirname "$log")"
    set -m
    "$@" >"$log" 2>&1 &
    set +m
}

# Waits for the background job with the given pid, shows its log, and stops the run if it failed.
finish_background() {
    local pid="$1" log="$2" what="$3" status=0
    wait "$pid" || status=$?
    cat "$log"
    if [ "$status" -ne 0 ]; then
        echo "$what failed (exit status $status)" >&2
        exit 1
    fi
}

# Builds beside running tests take only the CPU time the tests leave idle.
if chrt --idle 0 true 2>/dev/null; then
    idle_priority=(chrt --idle 0 nice -n 19)
else
    idle_priority=(nice -n 19)
fi

# CI has room for the Windows deliverables, the harness and the integration tests (which load the
# deliverables) under Wine; QUELLAR_WINE_TESTS=all also builds and runs every unit-test executable,
# QUELLAR_WINE_TESTS=none leaves the Windows build out.
wine_tests="${QUELLAR_WINE_TESTS:-integration}"

# The packages only the tests and the Windows build need, then the MinGW builds of libpng and
# libjpeg (which need only the installed packages), are installed and built in the background
# during the Release build: the build has the machine's cores busy, while downloads, dpkg and
# single-threaded configure steps leave one mostly idle. They are waited for before any test runs,
# so no test shares the machine with them; their output is shown then.
install_the_rest() {
    scripts/install-deps.sh rest
    if [ "$wine_tests" != none ]; then
        scripts/build-mingw-deps.sh build-win/mingw-deps
    fi
}
start_background "$PWD/build/background.log" install_the_rest
background_pid=$!

# Runs ctest with the tests' screenshots kept in the given folder under the build tree; when a
# test fails, its output names its pictures and the folder is listed at the end.
run_ctest() {
    local shots="$1"
    shift
    rm -rf "$shots"
    mkdir -p "$shots"
    if ! QUELLAR_SCREENSHOT_DIR="$shots" ctest "$@"; then
        echo "== Screenshots of this run, in $shots:"
        ls -1 "$shots"
        return 1
    fi
}

echo "== Release build: deliverables, harness, unit and integration tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLAR_BUILD_TESTS=ON
cmake --build build -j "$jobs"
echo "== Test packages$([ "$wine_tests" != none ] && echo ", MinGW-w64 libpng and libjpeg") (installed and built in the background)"
finish_background "$background_pid" "$PWD/build/background.log" \
    "installing the test packages or building the MinGW libraries"
unset background_pid

# Tests that open windows run on a virtual display the size of the editor's reference screen,
# with OpenGL, and with a window manager: without one, JUCE windows in a console program die
# with an X BadAtom error.
if [ -z "${DISPLAY:-}" ]; then
    display=97
    while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do
        display=$((display + 1))
    done
    Xvfb ":$display" -screen 0 1920x1040x24 +extension GLX -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$display"
    # A loaded machine can take seconds to bring the server up: the manager starts once it answers.
    for _ in $(seq 600); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    openbox --sm-disable >/dev/null 2>&1 &
    wm_pid=$!
    # Windows opened before the manager is up are taken over later, mid-test: wait for it.
    for _ in $(seq 300); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
        sleep 0.1
    done
fi

# The two later builds: the Windows deliverables (with the harness and the integration tests) and
# the sanitizer build of the unit tests.
build_windows() {
    cmake -S . -B build-win -G Ninja --toolchain cmake/MinGW-w64.cmake -DCMAKE_BUILD_TYPE=Release \
        -DQUELLAR_BUILD_TESTS=ON -DQUELLAR_MINGW_DEPS="$PWD/build-win/mingw-deps/prefix"
    if [ "$wine_tests" = all ]; then
        "${idle_priority[@]}" cmake --build build-win -j "$jobs"
    else
        "${idle_priority[@]}" cmake --build build-win -j "$jobs" --target Quellar_VST3 Quellar_VST \
            quellar-host integration_tests fx_dsp_types
    fi
}
# -Og: asserts stay on, and the tests take about two thirds of their unoptimised time (the DSP
# sweeps less than half) for a sixth more compile time than -O0; -O1 takes half as long again to
# compile and saves the tests little more. -g1 keeps the line tables for the reports.
build_sanitized() {
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELLAR_SANITIZE=ON \
        -DCMAKE_CXX_FLAGS_DEBUG="-Og -g1" -DCMAKE_C_FLAGS_DEBUG="-Og -g1" \
        -DQUELLAR_BUILD_PLUGIN=OFF -DQUELLAR_BUILD_TESTS=ON
    "${idle_priority[@]}" cmake --build build-asan -j "$jobs"
}

if [ "$wine_tests" != none ]; then
    start_background "$PWD/build-win/build.log" build_windows
else
    start_background "$PWD/build-asan/build.log" build_sanitized
fi
build_pid=$!
run_ctest "$PWD/build/screenshots" --test-dir build -j "$jobs"

if [ "$wine_tests" != none ]; then
    echo "== Windows deliverables (MinGW-w64 cross-build; built during the tests above)"
    finish_background "$build_pid" "$PWD/build-win/build.log" "the Windows build"
    echo "== Tests under Wine"
    start_background "$PWD/build-asan/build.log" build_sanitized
    build_pid=$!
    scripts/wine-tests.sh build-win "$wine_tests"
fi

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build: unit tests (built during the tests above)"
finish_background "$build_pid" "$PWD/build-asan/build.log" "the sanitizer build"
unset build_pid
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_ctest "$PWD/build-asan/screenshots" --test-dir build-asan -j "$jobs"
