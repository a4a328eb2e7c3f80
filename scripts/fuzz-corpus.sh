#!/usr/bin/env bash
# Refreshes the fuzz corpora kept in the repository (tests/fuzz/corpus/NAME): runs each
# fuzz target of the native tree for SECONDS (default 300) from its current corpus, then
# merges what it found, minimised, back into the repository folder. The test command
# reads these folders, so its short runs start from what the long ones found.
#   scripts/fuzz-corpus.sh [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-300}
"$root/scripts/build.sh" native
# One short run of the fuzz tests writes the seeds of the targets that have them.
ctest --preset native -L fuzz -j "$(nproc)" >/dev/null || true
for test_name in $(ctest --preset native -L fuzz -N | awk '/Test +#/ {print $3}'); do
  # The program is the first file argument named like a fuzz target in the test command.
  exe=$(ctest --preset native -R "^${test_name}\$" -N -V | grep -o "$root/build/native/[^ \"]*" |
        while read -r f; do [ -x "$f" ] && [ -f "$f" ] && case "$f" in *.sh) ;; *) echo "$f";; esac; done | head -n1)
  [ -n "$exe" ] || continue
  name=$(basename "$exe")
  dir=$(dirname "$exe")
  work="$dir/$name-corpus"
  [ -d "$work" ] || work="$dir/corpus"
  repo="$root/tests/fuzz/corpus/$name"
  mkdir -p "$work" "$repo"
  echo "== $name: $seconds s"
  (cd "$dir" && "$exe" -max_total_time="$seconds" -rss_limit_mb=1024 -max_len=8192 "$work" "$repo" >/dev/null 2>&1) || true
  (cd "$dir" && "$exe" -merge=1 -rss_limit_mb=1024 -max_len=8192 "$repo" "$work" >/dev/null 2>&1)
  echo "   $(ls "$repo" | wc -l) files, $(du -sh "$repo" | cut -f1)"
done
