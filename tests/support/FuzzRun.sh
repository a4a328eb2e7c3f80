#!/bin/sh
# Runs a libFuzzer target for a bounded time. Its new finds go into a corpus folder of the
# build tree; the repository's corpus of the target (what longer runs found) is read too.
#   FuzzRun.sh FUZZER SECONDS WORK_CORPUS REPO_CORPUS [libFuzzer option ...]
set -e
fuzzer=$1 seconds=$2 work=$3 repo=$4
shift 4
mkdir -p "$work"
if [ -d "$repo" ]; then
  exec "$fuzzer" -max_total_time="$seconds" "$@" "$work" "$repo"
fi
exec "$fuzzer" -max_total_time="$seconds" "$@" "$work"
