#!/usr/bin/env bash
# The test command: installs what is missing, builds both trees and runs every test,
# native ones first, then the Windows ones under Wine and Xvfb. At its end it prints how
# long each phase took, so every run shows where its time went.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

phase_lines=()
run_start=$(date +%s)
print_phases() {
  echo "test.sh: time per phase (on $jobs cores, load $(cut -d' ' -f1-3 /proc/loadavg)):"
  for line in "${phase_lines[@]}"; do echo "  $line"; done
  echo "  total                $(( $(date +%s) - run_start )) s"
}
trap print_phases EXIT
# phase NAME COMMAND...: runs the command and notes its time under NAME.
phase() {
  local name=$1 start rc
  shift
  start=$(date +%s)
  "$@"
  rc=$?
  phase_lines+=("$(printf '%-20s %s s' "$name" $(( $(date +%s) - start )))")
  return $rc
}

native_tests() {
  if ! ctest --preset native -j "$jobs"; then
    # The same rule as for the Windows programs below: judged alone once more.
    echo "test.sh: running the failed native tests once more, one at a time" >&2
    ctest --preset native --rerun-failed || return 1
  fi
}
windows_tests() {
  if ! "$root/scripts/with-test-env.sh" ctest --preset windows -j "$jobs"; then
    # A program starved of time by the full parallel run is judged alone: the failed
    # programs run once more, one at a time; a failure that repeats fails the command.
    echo "test.sh: running the failed Windows tests once more, one at a time" >&2
    "$root/scripts/with-test-env.sh" ctest --preset windows --rerun-failed || return 1
  fi
}

phase install "$root/scripts/setup.sh" || exit 1
phase "native build" "$root/scripts/build.sh" native || exit 1
phase "Windows build" "$root/scripts/build.sh" windows || exit 1
status=0
phase "native tests" native_tests || status=1
phase "Windows tests" windows_tests || status=1
if [ $status -ne 0 ]; then echo "test.sh: some tests failed" >&2; fi
exit $status
