#!/bin/sh
# Runs the message fuzz target for a bounded time on seeds written by the seed writer
# (one message of each type, captures of scripted stand-in sessions).
#   HandlerFuzz.sh FUZZER SEED_WRITER SOURCE_DIR [SECONDS]
set -e
fuzzer=$1 seeds=$2 source=$3 seconds=${4:-60}
rm -rf corpus && mkdir -p corpus
"$seeds" "$source" corpus
exec "$fuzzer" -max_total_time="$seconds" -max_len=8192 -rss_limit_mb=1024 -print_final_stats=1 corpus
