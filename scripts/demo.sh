#!/usr/bin/env bash
# Installs the dependencies, builds both deliverables and the host harness, and renders the demo:
# tone bursts over a noise floor, processed by the built VST3, written to quellar-demo.wav.
# Usage: scripts/demo.sh [extra quellar-host render options, e.g. --in my.wav --out gated.wav]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLAR_BUILD_TESTS=OFF
cmake --build build --target quellar-host

if [ "$#" -eq 0 ]; then
    set -- --out quellar-demo.wav
fi
build/tools/host/quellar-host render "$@"
