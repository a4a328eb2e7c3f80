#!/usr/bin/env bash
# The soak benchmark: the real client against the stand-in servers for a long run, e.g.
#   scripts/soak.sh          (10 minutes in the field)
#   scripts/soak.sh 120      (the run's length in seconds; also YVEX_SOAK_SECONDS)
# The client enters the sample field as the sample pilot's first character (a double click
# on the select screen, sent with xdotool on a private Xvfb), among the stand-in's pilots
# and monsters flying their circles (data/sample/standin/soak-units.csv), while the
# stand-in's script repeats damage, repair and death notices
# (data/sample/standin/soak-script.txt).
#
# The client measures itself (YVEX_SOAK_FILE, see core/app/SoakMeter.h) from its first frame
# in the field: its private bytes and handle count after the first minute and at the end,
# and the frame times' median and 99th percentile over the run. The script prints them
# and exits non-zero when a bound fails: private bytes and handles at the end at most 1.1
# times the first minute's, the client still connected (both links, and no link closed in
# the stand-in's log), no in-game message box shown during the run.
#
# Builds what it runs (the client, the stand-in and the data builder). Its files are in
# build/soak/: the client's working folder, the figures (soak-figures.txt), the stand-in's
# log (standin.log).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds="${1:-${YVEX_SOAK_SECONDS:-600}}"
case "$seconds" in
  ''|*[!0-9]*) echo "soak.sh: the run's length must be whole seconds, not '$seconds'" >&2; exit 2 ;;
esac
if [ "$seconds" -lt 10 ]; then
  echo "soak.sh: a run of at least 10 seconds, please" >&2
  exit 2
fi
bound=1.1

"$root/scripts/setup.sh"
[ -f build/windows/CMakeCache.txt ] || cmake --preset windows >/dev/null
[ -f build/native/CMakeCache.txt ] || cmake --preset native >/dev/null
jobs=$(nproc)
[ "$jobs" -gt 4 ] && jobs=4
cmake --build --preset native -j "$jobs" --target yvex-standin yvex-databuilder
cmake --build --preset windows -j "$jobs" --target YvexClient

client="$root/build/windows/core/YvexClient.exe"
standin="$root/build/native/tools/standin/yvex-standin"
builder="$root/build/native/tools/databuilder/yvex-databuilder"

work="$root/build/soak"
rm -rf "$work"
mkdir -p "$work"
cp "$root/data/keys.ini" "$work/keys.ini"
"$builder" sample "$work" >/dev/null
figures="$work/soak-figures.txt"
log="$work/standin.log"

standin_pid=""
stop_standin() {
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" >/dev/null 2>&1 || true
    wait "$standin_pid" >/dev/null 2>&1 || true
    standin_pid=""
  fi
}
trap stop_standin EXIT INT TERM

# Free ports, read from the stand-in's ready line.
(cd "$work" && YVEX_STANDIN_UNITS="$root/data/sample/standin/soak-units.csv" exec "$standin" \
   --field-port 0 --im-port 0 --log "$log" --script "$root/data/sample/standin/soak-script.txt" \
   >"$work/standin.out" 2>&1) &
standin_pid=$!
for _ in $(seq 1 100); do
  grep -q '^ready ' "$work/standin.out" 2>/dev/null && break
  sleep 0.1
done
ready=$(grep '^ready ' "$work/standin.out" || true)
if [ -z "$ready" ]; then
  echo "soak.sh: the stand-in did not start:" >&2
  cat "$work/standin.out" >&2
  exit 1
fi
field_port=$(echo "$ready" | sed -n 's/.*field=\([0-9]*\).*/\1/p')
im_port=$(echo "$ready" | sed -n 's/.*im=\([0-9]*\).*/\1/p')

# The part that runs inside the test environment (Wine prefix, private Xvfb at the client's
# 800 x 600, a sound device that swallows the sound): start the client, enter the field,
# wait for the meter's end line, end the client.
cat > "$work/drive.sh" <<DRIVE
#!/usr/bin/env bash
set -u
cd "$work"
export YVEX_SOAK_FILE="\$(winepath -w "$figures" 2>/dev/null)"
export YVEX_SOAK_SECONDS="$seconds"
wine "$client" 127.0.0.1 $field_port 127.0.0.1 $im_port pilot sample 0 800 600 1 \
  >"$work/client.out" 2>&1 &
client_pid=\$!
running() { kill -0 \$client_pid 2>/dev/null; }
# The select screen stands once the characters are listed and its picture has run.
for _ in \$(seq 1 600); do
  grep -q -- '-> T_FC_CHARACTER_GET_CHARACTER_OK' "$log" 2>/dev/null && break
  running || break
  sleep 0.2
done
sleep 5
# A double click in the centre enters with the selected (first) character; tried again
# while the game start has not been asked for, as a loaded machine may still be fading the
# screen in. Once asked for, the field comes after the map's loading.
entered=0
for _ in \$(seq 1 18); do
  running || break
  xdotool mousemove 400 300 >/dev/null 2>&1; sleep 0.2
  xdotool click --repeat 2 --delay 100 1 >/dev/null 2>&1
  for _ in \$(seq 1 50); do
    grep -q -- '<- T_FC_CHARACTER_GAMESTART ' "$log" 2>/dev/null && break
    sleep 0.2
  done
  grep -q -- '<- T_FC_CHARACTER_GAMESTART ' "$log" 2>/dev/null && break
done
for _ in \$(seq 1 900); do
  running || break
  grep -q '^start ' "$figures" 2>/dev/null && { entered=1; break; }
  sleep 0.2
done
# Out of the way of the screen's centre for the rest of the run.
xdotool mousemove 790 590 >/dev/null 2>&1
if [ \$entered = 1 ]; then
  limit=\$(( $seconds + 300 ))
  waited=0
  while running && ! grep -q '^end ' "$figures" 2>/dev/null && [ \$waited -lt \$limit ]; do
    sleep 1
    waited=\$((waited + 1))
  done
fi
# What the stand-in logged up to the end line; the client's own end closes its links.
wc -l <"$log" >"$work/log-lines-at-end"
if running; then
  echo running >"$work/client-state"
  wine taskkill /IM YvexClient.exe >/dev/null 2>&1 || true
  for _ in \$(seq 1 50); do running || break; sleep 0.2; done
  kill \$client_pid >/dev/null 2>&1 || true
else
  echo ended >"$work/client-state"
fi
wait \$client_pid 2>/dev/null
exit 0
DRIVE
chmod +x "$work/drive.sh"

echo "soak: $seconds seconds in the sample field (the client's files in $work)"
export WINEPREFIX="${WINEPREFIX:-$root/build/wine-soak}"
export YVEX_TEST_STATE="$root/build/soak-env"
export YVEX_XVFB_SCREEN=800x600x24
# The run owns its private display: the user's display is not used.
export YVEX_USE_DISPLAY=0
"$root/scripts/with-test-env.sh" "$work/drive.sh"
stop_standin

field() {   # field LABEL NAME: a value of the figures file's line LABEL
  sed -n "s/^$1 .*\\b$2=\\([^ ]*\\).*/\\1/p" "$figures" 2>/dev/null | head -n1
}
fail=0
if ! grep -q '^start ' "$figures" 2>/dev/null; then
  echo "soak: the client did not reach the field (see $work/client.out and $log)" >&2
  exit 1
fi
if ! grep -q '^end ' "$figures" 2>/dev/null; then
  echo "soak: the run did not reach its end: the client $(cat "$work/client-state" 2>/dev/null || echo ended)" \
       "before (figures: $figures)" >&2
  cat "$figures" >&2
  exit 1
fi

first_bytes=$(field first private_bytes); end_bytes=$(field end private_bytes)
first_handles=$(field first handles); end_handles=$(field end handles)
printf 'private bytes: %s after %s s, %s at the end (%s s)\n' "$first_bytes" "$(field first seconds)" \
  "$end_bytes" "$(field end seconds)"
printf 'handles:       %s after %s s, %s at the end\n' "$first_handles" "$(field first seconds)" "$end_handles"
printf 'frame time:    median %s ms, 99th percentile %s ms, longest %s ms over %s frames\n' \
  "$(field end median_ms)" "$(field end p99_ms)" "$(field end longest_ms)" "$(field end frames)"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "inf"; else printf "%.3f", a / b }'; }
within() { awk -v r="$1" -v b="$bound" 'BEGIN { exit !(r != "inf" && r + 0 <= b + 0) }'; }
bytes_ratio=$(ratio "$end_bytes" "$first_bytes")
handles_ratio=$(ratio "$end_handles" "$first_handles")
if within "$bytes_ratio"; then verdict=ok; else verdict="OVER THE BOUND"; fail=1; fi
echo "ratio private bytes end / first minute: $bytes_ratio (bound $bound): $verdict"
if within "$handles_ratio"; then verdict=ok; else verdict="OVER THE BOUND"; fail=1; fi
echo "ratio handles end / first minute: $handles_ratio (bound $bound): $verdict"

closed=$(head -n "$(cat "$work/log-lines-at-end" 2>/dev/null || echo 0)" "$log" | grep -E '(field|im)#[0-9]+ closed' || true)
if [ "$(field end connected)" = 1 ] && [ -z "$closed" ]; then
  echo "connection: both links stood to the end"
else
  echo "connection: LOST (client: connected=$(field end connected))"
  [ -n "$closed" ] && echo "$closed"
  fail=1
fi
if [ "$(field end box_frames)" = 0 ]; then
  echo "message boxes: none shown"
else
  echo "message boxes: SHOWN in $(field end box_frames) frames (first kind $(field end first_box_kind))"
  fail=1
fi
if [ "$(field end frames_out_of_field)" != 0 ]; then
  echo "the client left the field for $(field end frames_out_of_field) frames"
  fail=1
fi
notices=$(grep -c -- '-> T_FC_CHARACTER_DEAD_NOTIFY' "$log" || true)
echo "scripted notices: $(grep -c -- '-> T_FC_CHARACTER_CHANGE_CURRENTHPDPSPEP' "$log" || true) damage," \
     "$(grep -c -- '-> T_FC_CHARACTER_CHANGE_CURRENTHP ' "$log" || true) repairs, $notices deaths"
if [ "$fail" = 0 ]; then echo "soak: within its bounds"; else echo "soak: FAILED"; fi
exit $fail
