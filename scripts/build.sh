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
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$dir" "${gen[@]}" -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" ${CMAKE_EXTRA_ARGS:-} >/dev/null
fi
cmake --build "$dir" --parallel "$(nproc)" ${1:+--target "$@"}
