#!/usr/bin/env bash
# Installs the dependencies, builds both deliverables and the host harness, and renders the demo:
# tone bursts over a noise floor, gated by the built VST3 (every band's threshold at 30 %),
# written to quellar-demo.wav.
# Usage: scripts/demo.sh [extra quellar-host render options, e.g. --in my.wav --out gated.wav]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLAR_BUILD_TESTS=OFF
cmake --build build --target quellar-host

if [ "$#" -eq 0 ]; then
    # Every band's threshold at 30 %: the noise floor between the bursts is gated away.
    set -- --out quellar-demo.wav
    for band in "SUB" "LOW" "LOW MID" "MID LOW" "MID" "MID HIGH" "HIGH" "HIGHER"; do
        set -- "$@" --param "$band Thr=0.3"
    done
fi
build/tools/host/quellar-host render "$@"
