#!/usr/bin/env bash
# The test command: installs what is missing, builds both trees and runs every test,
# native ones first, then the Windows ones under Wine and Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
jobs=$(nproc)
status=0
if ! ctest --preset native -j "$jobs"; then
  # The same rule as for the Windows programs below: judged alone once more.
  echo "test.sh: running the failed native tests once more, one at a time" >&2
  ctest --preset native --rerun-failed || status=1
fi
if ! "$root/scripts/with-test-env.sh" ctest --preset windows -j "$jobs"; then
  # A program starved of time by the full parallel run is judged alone: the failed programs
  # run once more, one at a time; a failure that repeats fails the command.
  echo "test.sh: running the failed Windows tests once more, one at a time" >&2
  "$root/scripts/with-test-env.sh" ctest --preset windows --rerun-failed || status=1
fi
if [ $status -ne 0 ]; then echo "test.sh: some tests failed" >&2; fi
exit $status
