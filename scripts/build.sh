#!/usr/bin/env bash
# build.sh DIR TYPE [TARGET...]: configure (once) and build with Ninja and ccache.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1 type=$2
shift 2
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
gen=()
command -v ninja >/dev/null && gen=(-G Ninja)
# Configured once; again when the build type or the sanitizers asked for differ from the cache's.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$dir/CMakeCache.txt" 2>/dev/null; }
sanitize=$(printf '%s' "${CMAKE_EXTRA_ARGS:-}" | sed -n 's/.*-DTHISTLE_SANITIZE=\([^ ]*\).*/\1/p')
if [ ! -f "$dir/CMakeCache.txt" ] || [ "$(cached CMAKE_BUILD_TYPE)" != "$type" ] ||
   [ "$(cached THISTLE_SANITIZE)" != "$sanitize" ]; then
  cmake -S "$top" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE="$type" -DTHISTLE_SANITIZE="$sanitize" \
    "${launcher[@]}" ${CMAKE_EXTRA_ARGS:-} >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" ${1:+--target "$@"}
