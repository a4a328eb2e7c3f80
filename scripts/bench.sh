#!/usr/bin/env bash
# Builds the native benchmarks optimised and without sanitizers, and runs each one.
# Every benchmark prints its own measurement next to a baseline taken in the same run and
# fails when it misses its bound. All of them run whatever the others did; at the end the
# script lists the ones that failed and exits non-zero if there were any.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh" || exit 1
[ -f build/bench/CMakeCache.txt ] || cmake --preset bench >/dev/null || exit 1
cmake --build --preset bench -j "$(nproc)" || exit 1
ran=0
failed=()
for b in build/bench/bench/*; do
  [ -x "$b" ] || continue
  ran=$((ran + 1))
  echo "== $(basename "$b")"
  (cd build/bench && "$root/$b")
  status=$?
  if [ $status -ne 0 ]; then
    echo "bench.sh: $(basename "$b") failed (exit status $status)" >&2
    failed+=("$(basename "$b")")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "bench.sh: ${#failed[@]} of $ran benchmarks failed or missed their bound:"
  for name in "${failed[@]}"; do echo "  $name"; done
  exit 1
fi
echo "bench.sh: all $ran benchmarks within their bounds"
