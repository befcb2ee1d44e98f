#!/usr/bin/env bash
# Installs everything the build, the harness and the tests need on Debian 12, including the
# runtime libraries of the prebuilt conformance checkers in ../shared/tools/validators (pluginval).
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake ninja-build ccache pkg-config python3 \
    juce-modules-source \
    libgtest-dev libgmock-dev libbenchmark-dev \
    unicode-data \
    lsp-plugins-vst ardour \
    xvfb xauth x11-utils libgl1-mesa-dri openbox imagemagick libxtst-dev \
    libasound2 libfreetype6 libflac12 libvorbis0a libvorbisenc2 libvorbisfile3 libogg0 \
    libpng16-16 libjpeg62-turbo libbrotli1
