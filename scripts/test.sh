#!/usr/bin/env bash
# The test command: installs what is missing, builds both trees and runs every test,
# native ones first, then the Windows ones under Wine and Xvfb. At its end it prints how
# long each phase took, so every run shows where its time went.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=$(nproc)

phase_lines=()
rerun_lines=()
run_start=$(date +%s)
print_phases() {
  echo "test.sh: time per phase (on $jobs cores, load $(cut -d' ' -f1-3 /proc/loadavg)):"
  for line in "${phase_lines[@]}"; do echo "  $line"; done
  echo "  total                $(( $(date +%s) - run_start )) s"
  # A program that passed only when run again alone is named here, at the very end, so
  # that a green run never hides a test that fails under load.
  if [ ${#rerun_lines[@]} -gt 0 ]; then
    echo "test.sh: ${#rerun_lines[@]} test programs failed in the full run and were run again:"
    for line in "${rerun_lines[@]}"; do echo "  $line"; done
  else
    echo "test.sh: no test program needed a rerun"
  fi
}
trap print_phases EXIT

# rerun_failed TREE COMMAND...: runs the programs that failed in the tree's last CTest run
# once more, one at a time, and notes each with its second result.
rerun_failed() {
  local tree=$1 failed_log name rc
  shift
  failed_log="$root/build/$tree/Testing/Temporary/LastTestsFailed.log"
  local names=()
  if [ -f "$failed_log" ]; then
    while IFS=: read -r _ name; do names+=("$name"); done < "$failed_log"
  fi
  "$@" --rerun-failed
  rc=$?
  for name in "${names[@]}"; do
    if [ $rc -eq 0 ]; then
      rerun_lines+=("$tree: $name (passed when run again)")
    else
      rerun_lines+=("$tree: $name (run again; see the second run's summary)")
    fi
  done
  return $rc
}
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
    rerun_failed native ctest --preset native || return 1
  fi
}
windows_tests() {
  # One display slot per job: every test that owns a display (the client tests among them)
  # takes a free slot, its own Xvfb and wineserver, and runs beside the others.
  export YVEX_DISPLAY_SLOTS="${YVEX_DISPLAY_SLOTS:-$jobs}"
  if ! "$root/scripts/with-test-env.sh" ctest --preset windows -j "$jobs"; then
    # The failed programs run once more, one at a time; a failure that repeats fails the
    # command, and one that passes is still named at the end (print_phases).
    echo "test.sh: running the failed Windows tests once more, one at a time" >&2
    rerun_failed windows "$root/scripts/with-test-env.sh" ctest --preset windows || return 1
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
