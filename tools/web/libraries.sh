#!/usr/bin/env bash
# Builds the libraries of the web build with Debian's Emscripten from Debian's own source packages,
# once, into a cache outside the clone, and prints the folder they were installed into.
#
# The folder is ${XDG_CACHE_HOME:-~/.cache}/lantern-web/KEY, where KEY is made of the versions of the
# source packages and of Emscripten, and of this script and the ICU build file (which hold every
# flag), so a change of any of them builds afresh and a machine reuses what it built before. The
# folder counts as built only once its versions.txt is written, last, so an interrupted build is
# started again, and a lock keeps two builds from writing it at once. Needs apt's deb-src entries
# (scripts/bootstrap adds them). Only what the game needs is built: SDL2 without joysticks, haptics or sensors; SDL2_image
# with PNG (libpng) and SVG; SDL2_mixer with WAV and Ogg Vorbis (stb_vorbis from its own source);
# FreeType without compressed or colour fonts; HarfBuzz without subsetting; ICU's common library.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
log() { echo "web libraries: $*" >&2; }

# Debian source package names, in build order.
packages=(zlib libpng1.6 freetype harfbuzz icu libsdl2 libsdl2-image libsdl2-mixer)

# The version apt would fetch of a source package (the candidate), without fetching it.
candidate() {
  (cd "$(mktemp -d)" && apt-get source --print-uris "$1" 2>/dev/null) |
    sed -n "s/^'[^']*' $1_\(.*\)\.dsc .*/\1/p" | head -n 1
}

versions=""
for p in "${packages[@]}"; do
  v="$(candidate "$p")"
  if [ -z "$v" ]; then
    log "apt knows no source package $p: add deb-src entries (scripts/bootstrap does) and run apt-get update"
    exit 1
  fi
  versions+="$p=$v "
done
versions+="emscripten=$(dpkg-query -W -f='${Version}' emscripten)"
key="$( { echo "$versions"; cat "$0" "$here/icu/CMakeLists.txt"; } | sha256sum | cut -c1-16)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/lantern-web"
prefix="$cache/$key"
mkdir -p "$cache"
exec 9>"$prefix.lock"
flock 9
if [ -f "$prefix/versions.txt" ]; then
  echo "$prefix"
  exit 0
fi

log "building into $prefix ($versions)"
started=$SECONDS
rm -rf "$prefix"
stage="$prefix"
work="$(mktemp -d "$cache/build-XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$stage/lib/pkgconfig" "$stage/include" "$stage/share" "$work/src"
export NODE_PATH=/usr/share/nodejs
# Only what this build installed is found, never the host's libraries.
export PKG_CONFIG_LIBDIR="$stage/lib/pkgconfig"
unset PKG_CONFIG_PATH

# Fetches and unpacks a source package, and prints its folder. When the candidate cannot be had (a
# mirror may list a security update before it holds its files), the other versions are tried.
fetch() {
  local package="$1" dir="$work/src/$1" version
  mkdir -p "$dir"
  for version in "" $(apt-cache showsrc "$package" | sed -n 's/^Version: //p'); do
    if (cd "$dir" && apt-get source -qq "$package${version:+=$version}" >/dev/null 2>&1); then
      find "$dir" -mindepth 1 -maxdepth 1 -type d
      return
    fi
    rm -rf "${dir:?}"/*
  done
  log "cannot fetch the source of $package"
  exit 1
}

flags=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage" -DCMAKE_PREFIX_PATH="$stage"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF)
# Configures, builds and installs one CMake project quietly; its log is kept in the work folder and
# shown when it fails.
cmake_build() {
  local name="$1" source="$2"
  shift 2
  local build="$work/build-$name"
  if ! { emcmake cmake -S "$source" -B "$build" -G Ninja "${flags[@]}" "$@" &&
         cmake --build "$build" -j "$jobs" && cmake --install "$build"; } >"$work/$name.log" 2>&1; then
    tail -n 40 "$work/$name.log" >&2
    log "$name failed"
    exit 1
  fi
  log "$name built ($((SECONDS - started)) s)"
}

# zlib's own CMake file builds a shared and a static library of the same name; its few files are
# compiled directly.
build_zlib() {
  local zlib
  zlib="$(fetch zlib)"
  (cd "$zlib" && for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
      inftrees trees uncompr zutil; do echo "$c.c"; done |
    xargs -P "$jobs" -I{} emcc -O2 -DNDEBUG -DZ_HAVE_UNISTD_H -c {} -o "$work/zlib-{}.o")
  emar rcs "$stage/lib/libz.a" "$work"/zlib-*.o
  cp "$zlib/zlib.h" "$zlib/zconf.h" "$stage/include/"
  printf 'prefix=%s\nName: zlib\nDescription: zlib\nVersion: %s\nLibs: -L${prefix}/lib -lz\nCflags: -I${prefix}/include\n' \
    "$stage" "$(sed -n 's/^#define ZLIB_VERSION "\(.*\)"/\1/p' "$zlib/zlib.h")" >"$stage/lib/pkgconfig/zlib.pc"
  log "zlib built ($((SECONDS - started)) s)"
}

build_png() {
  local source
  source="$(fetch libpng1.6)"
  cmake_build libpng "$source" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$stage/lib/libz.a" -DZLIB_INCLUDE_DIR="$stage/include" \
    -Dld-version-script=OFF
}

build_freetype() {
  local source
  source="$(fetch freetype)"
  # FreeType's own copy of zlib would clash with zlib's: it takes the one built here.
  cmake_build freetype "$source" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$stage/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$stage/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
}

build_harfbuzz() {
  local source
  source="$(fetch harfbuzz)"
  cmake_build harfbuzz "$source" -DHB_BUILD_SUBSET=OFF -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_ICU=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_BUILD_TESTS=OFF
}

build_icu() {
  local icu
  icu="$(fetch icu)"
  cmake_build icu "$here/icu" -DICU_SOURCE="$icu/source"
  # ICU's whole data, which tools/web/filter_icu_data.py filters for the game.
  cp "$icu/source/data/in/"icudt*l.dat "$stage/share/"
}

build_sdl2() {
  local source
  source="$(fetch libsdl2)"
  cmake_build sdl2 "$source" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF -DSDL_OPENGL=OFF \
    -DSDL_OPENGLES=ON -DSDL_PTHREADS=OFF -DSDL_CCACHE=OFF -DSDL_DISKAUDIO=OFF -DSDL_OFFSCREEN=OFF
}

build_sdl2_image() {
  local source
  source="$(fetch libsdl2-image)"
  cmake_build sdl2-image "$source" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=OFF \
    -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF \
    -DSDL2IMAGE_XV=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SHARED=OFF -DSDL2IMAGE_SVG=ON
}

build_sdl2_mixer() {
  local source
  source="$(fetch libsdl2-mixer)"
  cmake_build sdl2-mixer "$source" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}

# Runs the steps side by side and fails when any of them does. Most of a library's time is its
# configure step, which runs on one core, so independent libraries are built at once.
side_by_side() {
  local pids=() step failed=0
  for step in "$@"; do
    "$step" &
    pids+=($!)
  done
  for step in "${pids[@]}"; do
    wait "$step" || failed=1
  done
  [ "$failed" -eq 0 ] || exit 1
}

build_on_zlib() {
  build_zlib
  side_by_side build_png build_freetype
}

side_by_side build_on_zlib build_harfbuzz build_icu build_sdl2
side_by_side build_sdl2_image build_sdl2_mixer

echo "$versions" >"$stage/versions.txt"
log "done in $((SECONDS - started)) s"
echo "$prefix"
