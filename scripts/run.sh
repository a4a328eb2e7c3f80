#!/usr/bin/env bash
# The run command: installs what is missing, builds what it runs and starts YvexClient the
# way the launcher does, with a ten-field command line, against the project's stand-in
# servers on 127.0.0.1. The client runs under Wine on the user's display when DISPLAY is
# set, otherwise on Xvfb at its preferred resolution. Its working folder is build/run/.
# The exit code is the client's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
"$root/scripts/setup.sh"
# Only what the run needs: the data builder and the stand-in servers, then the client.
"$root/scripts/build.sh" native yvex-databuilder yvex-standin
"$root/scripts/build.sh" windows YvexClient

width=800
height=600
# The sample account to log in with: YVEX_RUN_ACCOUNT=walker starts on foot in a fort.
account="${YVEX_RUN_ACCOUNT:-pilot}"
field_port=6003
im_port=6004

client="$root/build/windows/core/YvexClient.exe"
if [ ! -f "$client" ]; then
  echo "run.sh: $client was not built" >&2
  exit 1
fi

# The working folder: the keys file and the sample resources.
run="$root/build/run"
mkdir -p "$run"
cp "$root/data/keys.ini" "$run/keys.ini"
builder="$root/build/native/tools/databuilder/yvex-databuilder"
"$builder" sample "$run"
# The voice-chat program that game entry starts: the project's stand-in.
mkdir -p "$run/Res-VoIP"
cp "$root/build/windows/tools/voicestandin/yvex-voicestandin.exe" "$run/Res-VoIP/QvnVoIP.exe"

standin_pid=""
stop_standin() {
  if [ -n "$standin_pid" ]; then
    kill "$standin_pid" >/dev/null 2>&1 || true
    wait "$standin_pid" >/dev/null 2>&1 || true
  fi
}
trap stop_standin EXIT INT TERM

# The stand-in servers log every message they receive, by name, into build/run/standin.log,
# and play the sample's other pilots and monsters around the own craft, with the items
# they drop and their battle objects. A warp gate's end warps the craft to the city
# (YVEX_STANDIN_WARP=server: to a second field server, which the client logs in to again).
standin="$root/build/native/tools/standin/yvex-standin"
(cd "$run" && YVEX_STANDIN_UNITS="$root/data/sample/standin/units.csv" \
   YVEX_STANDIN_ITEMS="$root/data/sample/standin/items.csv" \
   YVEX_STANDIN_BATTLE="$root/data/sample/standin/battle.csv" \
   YVEX_STANDIN_CHAT="$root/data/sample/standin/chat.txt" \
   YVEX_STANDIN_BRIGADE="$root/data/sample/standin/brigade.csv" \
   YVEX_STANDIN_WARP="${YVEX_STANDIN_WARP:-same}" YVEX_STANDIN_QUICKSLOTS="$root/data/sample/standin/quickslots.csv" \
   YVEX_STANDIN_SHOPS="$root/data/sample/gamedata/shops.csv" \
   YVEX_STANDIN_USING_ITEMS="$root/data/sample/standin/using-items.csv" \
   YVEX_STANDIN_BAZAAR="$root/data/sample/standin/bazaar.csv" \
   YVEX_STANDIN_LEVELUP="${YVEX_STANDIN_LEVELUP:-30,9,3}" \
   YVEX_STANDIN_WAREHOUSE="$root/data/sample/standin/warehouse.csv" YVEX_STANDIN_GUILDLOG="$root/data/sample/standin/guildlog.csv" \
   YVEX_STANDIN_CASH="$root/data/sample/standin/cash.csv" \
   YVEX_STANDIN_MIXES="$root/data/sample/standin/mixes.csv" \
   YVEX_STANDIN_OCCUPATION="$root/data/sample/standin/occupation.csv" YVEX_STANDIN_SIGNBOARD="$root/data/sample/standin/signboard.csv" \
   YVEX_STANDIN_QUESTS="$root/data/sample/standin/quests.csv" \
   YVEX_STANDIN_AUCTION="$root/data/sample/standin/auction.csv" \
   YVEX_STANDIN_SOCIAL="$root/data/sample/standin/social.csv" \
   exec "$standin" --field-port "$field_port" --im-port "$im_port" --second-field-port 0 --log "$run/standin.log") &
standin_pid=$!
# Let it listen before the client connects (port in hex, state 0A = listening).
port_hex=$(printf '%04X' "$field_port")
for _ in $(seq 1 50); do
  grep -q ":$port_hex [0-9A-F:]* 0A" /proc/net/tcp 2>/dev/null && break
  sleep 0.1
done

if [ -n "${DISPLAY:-}" ]; then
  export YVEX_USE_DISPLAY="${YVEX_USE_DISPLAY:-1}"
fi
export YVEX_XVFB_SCREEN="${width}x${height}x24"
# A prefix and state folder of the run's own, so a test run is not disturbed.
export WINEPREFIX="${WINEPREFIX:-$root/build/wine-run}"
export YVEX_TEST_STATE="$root/build/run-env"

set +e
(cd "$run" && "$root/scripts/with-test-env.sh" wine "$client" \
   127.0.0.1 "$field_port" 127.0.0.1 "$im_port" "$account" sample 0 "$width" "$height" 1)
status=$?
set -e
exit $status
