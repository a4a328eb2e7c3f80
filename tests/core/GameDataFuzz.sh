#!/bin/sh
# Runs the archive fuzz target for a bounded time on seeds written by the data builder.
#   GameDataFuzz.sh FUZZER DATABUILDER SOURCE_DIR [SECONDS [REPO_CORPUS]]
set -e
fuzzer=$1 builder=$2 source=$3 seconds=${4:-60} repo=${5:-}
rm -rf corpus && mkdir -p corpus
"$builder" pack corpus/plain.tex "$source/data/sample" >/dev/null
# The fuzz target's keyed reads use the key "fz3".
printf 'FuzzKey = fz3\n' > corpus-keys.ini
"$builder" pack --key FuzzKey --keys corpus-keys.ini corpus/keyed.tex "$source/data/sample" >/dev/null
# The repository's corpus of the target (what longer runs found) is read as well.
if [ -n "$repo" ] && [ -d "$repo" ]; then
  exec "$fuzzer" -max_total_time="$seconds" -max_len=2048 -rss_limit_mb=1024 -print_final_stats=1 corpus "$repo"
fi
exec "$fuzzer" -max_total_time="$seconds" -max_len=2048 -rss_limit_mb=1024 -print_final_stats=1 corpus
