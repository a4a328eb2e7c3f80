#!/usr/bin/env bash
# Builds the native benchmarks optimised and without sanitizers, and runs each one.
# Every benchmark prints its own measurement next to a baseline taken in the same run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
[ -f build/bench/CMakeCache.txt ] || cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)"
for b in build/bench/bench/*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  (cd build/bench && "$root/$b")
done
