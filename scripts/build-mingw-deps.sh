#!/usr/bin/env bash
# Builds static MinGW-w64 libraries of libpng and libjpeg-turbo (which JUCE needs and Debian does
# not package for MinGW) from Debian's own source packages, and installs them under
#   <folder>/prefix        (folder: first argument, default build-win/mingw-deps)
# The sources come through an apt configuration of the script's own (a deb-src line for the
# machine's suites), so the system's sources are left as they are. Each library is built once; a
# later run finds its stamp and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

out="$(realpath -m "${1:-build-win/mingw-deps}")"
prefix="$out/prefix"
mkdir -p "$out"

if [ -e "$out/png.stamp" ] && [ -e "$out/jpeg.stamp" ]; then
    echo "MinGW libpng and libjpeg: already in $prefix"
    exit 0
fi

# --- Debian's source packages, through apt's own configuration under $out/apt.
apt_dir="$out/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
{
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -e "$f" ] && sed -n 's/^deb \(.*\)$/deb-src \1/p' "$f"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -e "$f" ] && awk 'BEGIN { RS = ""; ORS = "\n\n" } /URIs:[ \t]*https?:\/\/deb\.debian\.org/ {
            sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f"
    done
} > "$apt_dir/sources.list.d/src.sources.tmp"
# One-line and deb822 entries go to files of their own kinds.
grep '^deb-src ' "$apt_dir/sources.list.d/src.sources.tmp" > "$apt_dir/sources.list.d/src.list" || true
grep -v '^deb-src ' "$apt_dir/sources.list.d/src.sources.tmp" > "$apt_dir/sources.list.d/src.sources" || true
rm -f "$apt_dir/sources.list.d/src.sources.tmp"

apt_opts=(
    -o "Dir::Etc::SourceList=/dev/null"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
)

src="$out/src"
mkdir -p "$src"
if ! ls -d "$src"/libpng1.6-*/ >/dev/null 2>&1 || ! ls -d "$src"/libjpeg-turbo-*/ >/dev/null 2>&1; then
    rm -rf "$src" && mkdir -p "$src"
    apt-get "${apt_opts[@]}" update
    # The newest versions first; a mirror without the security pool's sources falls back to the
    # release's own.
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    for pkg in libpng1.6 libjpeg-turbo; do
        (cd "$src" && { apt-get "${apt_opts[@]}" source "$pkg" ||
            apt-get "${apt_opts[@]}" source "$pkg/$codename"; })
    done
fi
png_src="$(ls -d "$src"/libpng1.6-*/ | head -n1)"
jpeg_src="$(ls -d "$src"/libjpeg-turbo-*/ | head -n1)"

toolchain="$root/cmake/MinGW-w64.cmake"
jobs="${QUELLAR_JOBS:-$(nproc)}"

# --- libpng (zlib from Debian's libz-mingw-w64-dev, linked statically).
if [ ! -e "$out/png.stamp" ]; then
    rm -rf "$out/build-png"
    cmake -S "$png_src" -B "$out/build-png" -G Ninja --toolchain "$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
        -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include
    cmake --build "$out/build-png" -j "$jobs"
    cmake --install "$out/build-png"
    rm -rf "$out/build-png"
    touch "$out/png.stamp"
fi

# --- libjpeg-turbo (plain C code paths: no assembler needed).
if [ ! -e "$out/jpeg.stamp" ]; then
    rm -rf "$out/build-jpeg"
    cmake -S "$jpeg_src" -B "$out/build-jpeg" -G Ninja --toolchain "$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF \
        -DWITH_JAVA=OFF
    cmake --build "$out/build-jpeg" -j "$jobs"
    cmake --install "$out/build-jpeg"
    # JUCE's JPEG reader includes the library's internal header, which is not installed.
    cp "$jpeg_src/jpegint.h" "$prefix/include/"
    # jconfig.h leaves `boolean` undefined when the Windows RPC headers came first (they define it
    # as unsigned char); JUCE includes them first, so the library's own definition must hold.
    python3 - "$prefix/include/jconfig.h" <<'PY'
import re, sys
path = sys.argv[1]
text = open(path).read()
text, n = re.subn(r"#ifndef __RPCNDR_H__[^\n]*\n(typedef unsigned char boolean;[^\n]*\n)#endif[^\n]*\n",
                  r"\1", text)
if n != 1 and "#ifndef __RPCNDR_H__" in text:
    sys.exit("jconfig.h: the guard around boolean was not found")
open(path, "w").write(text)
PY
    rm -rf "$out/build-jpeg"
    touch "$out/jpeg.stamp"
fi

echo "MinGW libpng and libjpeg: installed in $prefix"
