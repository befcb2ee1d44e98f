#!/usr/bin/env bash
# Installs everything the build, the harness and the tests need on Debian 12, including the
# runtime libraries of the prebuilt conformance checkers in ../shared/tools/validators (pluginval),
# and the MinGW-w64 cross-compilers and Wine for the Windows deliverables (libpng and libjpeg for
# MinGW come from scripts/build-mingw-deps.sh, which needs dpkg-dev's dpkg-source).
# lsp-plugins-lv2: the plug-in `quellar-host bench` measures ours against (LSP's Multiband Gate
# Stereo x8, LV2 build); lsp-plugins-vst: the independent VST2 plug-in an integration test loads.
# libxdamage-dev: the harness's editor command (the screen tests) follows the plug-in's drawing
# through the DAMAGE extension.
# patch: the configure step applies cmake/patches to copies of JUCE sources in the build tree.
set -euo pipefail

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

# With "build", only what configuring and building needs (the compilers, JUCE, the libraries the
# harness links, the generators' inputs); with "rest", what only running the tests and the Windows
# build need; with no argument, both.
which="${1:-all}"
build_packages=(
    build-essential cmake ninja-build ccache pkg-config python3 patch
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    unicode-data
    libxtst-dev libxdamage-dev
)
rest_packages=(
    lsp-plugins-vst ardour
    lsp-plugins-lv2
    xvfb xauth x11-utils libgl1-mesa-dri openbox imagemagick
    libasound2 libfreetype6 libflac12 libvorbis0a libvorbisenc2 libvorbisfile3 libogg0
    libpng16-16 libjpeg62-turbo libbrotli1
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine64 wine dpkg-dev
)
case "$which" in
    build) packages=("${build_packages[@]}") ;;
    rest) packages=("${rest_packages[@]}") ;;
    all) packages=("${build_packages[@]}" "${rest_packages[@]}") ;;
    *) echo "usage: install-deps.sh [build|rest]" >&2; exit 2 ;;
esac

export DEBIAN_FRONTEND=noninteractive
# "rest" after "build" uses the package lists "build" read.
if [ "$which" != rest ] || ! compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null; then
    $SUDO apt-get update
fi
# dpkg's unsafe-io leaves out its fsync of every unpacked file, which takes most of the install
# time of several hundred packages; a crash mid-install is repaired by running this again.
$SUDO apt-get install -y --no-install-recommends -o Dpkg::Options::=--force-unsafe-io \
    "${packages[@]}"
