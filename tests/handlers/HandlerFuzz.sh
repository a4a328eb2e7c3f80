#!/bin/sh
# Runs the message fuzz target for a bounded time on seeds written by the seed writer
# (one message of each type, captures of scripted stand-in sessions).
#   HandlerFuzz.sh FUZZER SEED_WRITER SOURCE_DIR [SECONDS [REPO_CORPUS]]
set -e
fuzzer=$1 seeds=$2 source=$3 seconds=${4:-60} repo=${5:-}
rm -rf corpus && mkdir -p corpus
"$seeds" "$source" corpus
# The repository's corpus of the target (what longer runs found) is read as well.
if [ -n "$repo" ] && [ -d "$repo" ]; then
  exec "$fuzzer" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 -print_final_stats=1 corpus "$repo"
fi
exec "$fuzzer" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 -print_final_stats=1 corpus
