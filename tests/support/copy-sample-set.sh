#!/bin/sh
# copy-sample-set.sh BUILDER CACHE DATA WORK: makes WORK afresh as a copy of the data
# builder's sample set.
#
# Writing the set takes seconds (maps, pictures, sounds, the archives) and every client
# test starts from it, so it is written once per build of the builder and of the data it
# reads, and each work folder gets a copy. The set's name is a digest of the builder
# program and of every file below DATA; it is written into a folder of its own and renamed
# into place when whole, so test programs running side by side share it and never copy
# half a set. Sets of other digests older than four hours are removed.
set -e
builder=$1 cache=$2 data=$3 work=$4
key=$( { stat -c '%s %Y' "$builder"; cd "$data" && find . -type f -printf '%p %s %T@\n' | LC_ALL=C sort; } |
       md5sum | cut -c1-16 )
set="$cache/$key"
if [ ! -d "$set" ]; then
  mkdir -p "$cache"
  making=$(mktemp -d "$cache/making.XXXXXX")
  "$builder" sample "$making/set" > /dev/null
  mv -T "$making/set" "$set" 2>/dev/null || true
  rm -rf "$making"
  find "$cache" -mindepth 1 -maxdepth 1 -mmin +240 ! -name "$key" -exec rm -rf {} +
fi
rm -rf "$work"
mkdir -p "$(dirname "$work")"
cp -r "$set" "$work"
