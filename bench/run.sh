#!/usr/bin/env bash
# Runs the benchmarks: each bench/<area>/run.sh measures ours and its peers in one run and prints
# the ratios. "bench/run.sh" runs them all; "bench/run.sh zip lzh" runs those areas.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/../scripts/setup.sh"
areas=("$@")
if [ ${#areas[@]} -eq 0 ]; then
  for d in "$here"/*/; do [ -x "$d/run.sh" ] && areas+=("$(basename "$d")"); done
fi
status=0
for a in "${areas[@]}"; do
  echo "=== $a"
  "$here/$a/run.sh" || { echo "bench $a failed"; status=1; }
done
exit $status
