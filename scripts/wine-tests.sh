#!/usr/bin/env bash
# Runs the test executables of a Windows build (cmake/MinGW-w64.cmake) under Wine, one executable
# at a time, in a fresh Wine prefix of their own under the build folder:
#   scripts/wine-tests.sh BUILD_DIR [all|integration]
# "all" (the default) runs every unit-test executable and then the integration tests;
# "integration" runs only the integration tests. Returns non-zero when any executable fails.
set -euo pipefail
cd "$(dirname "$0")/.."

build="$(realpath "${1:?usage: wine-tests.sh BUILD_DIR [all|integration]}")"
which="${2:-all}"

export WINEPREFIX="$build/wineprefix"
export WINEDEBUG=-all
# No Mono or Gecko installers: the tests need neither .NET nor a browser.
export WINEDLLOVERRIDES="mscoree=;mshtml="
rm -rf "$WINEPREFIX"
wineboot --init >/dev/null 2>&1
# A crashed program ends at once, its fault reported on standard error, instead of waiting for
# Wine's debugger, which can stop short and leave it waiting: a crash in a harness run is then
# seen as a crash, not as a run that never ends.
wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' /v Debugger /t REG_SZ \
    /d "" /f >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null || true' EXIT

mapfile -t executables < <(
    if [ "$which" = all ]; then
        find "$build/tests" -name '*_tests.exe' ! -name integration_tests.exe | sort
    fi
    find "$build/tests" -name integration_tests.exe
)
if [ "${#executables[@]}" -eq 0 ]; then
    echo "no test executables in $build/tests" >&2
    exit 1
fi

failed=()
for exe in "${executables[@]}"; do
    name="$(basename "$exe" .exe)"
    echo "-- $name (Wine)"
    start=$(date +%s)
    # From the executable's own folder, as CTest runs it; Wine maps it to drive Z:.
    if (cd "$(dirname "$exe")" && wine "$exe" --gtest_brief=1 --gtest_color=no); then
        echo "-- $name passed in $(($(date +%s) - start)) s"
    else
        echo "-- $name FAILED"
        failed+=("$name")
    fi
done

if [ "${#failed[@]}" -ne 0 ]; then
    echo "Failed under Wine: ${failed[*]}" >&2
    exit 1
fi
echo "All ${#executables[@]} test executables passed under Wine"
