#!/usr/bin/env bash
# Configures and builds both trees: windows (programs and tests) and native (portable
# modules and their tests under the sanitizers, the fuzz targets, and the tools).
#   build.sh                       both trees, everything
#   build.sh TREE [TARGET ...]     one tree (native or windows), only the targets named
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)
build_tree() {
  local preset=$1
  shift
  # The native tree was built with g++ before it moved to clang: such a tree is configured
  # afresh (a changed compiler needs a new cache).
  if [ "$preset" = native ] && [ -f build/native/CMakeCache.txt ] &&
     ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang' build/native/CMakeCache.txt; then
    rm -rf build/native/CMakeCache.txt build/native/CMakeFiles
  fi
  [ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" >/dev/null
  if [ $# -gt 0 ]; then
    cmake --build --preset "$preset" -j "$jobs" --target "$@"
  else
    cmake --build --preset "$preset" -j "$jobs"
  fi
}
if [ $# -gt 0 ]; then
  build_tree "$@"
else
  build_tree native
  build_tree windows
fi
