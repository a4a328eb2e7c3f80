#!/usr/bin/env bash
# Configures and builds both trees: windows (programs and tests) and native (portable
# modules under the sanitizers, and the tools).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
for preset in native windows; do
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
done
