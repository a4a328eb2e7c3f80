#!/usr/bin/env bash
# Runs a command with the environment that the Windows programs need under Wine:
#  - a Wine prefix of the project's own (build/wine-prefix, created on first use),
#  - one wineserver kept alive for the whole command (each program start is then fast),
#  - an Xvfb display at 800x600x24 unless YVEX_USE_DISPLAY=1 and DISPLAY is set,
#  - a default ALSA device that swallows sound, so DirectSound works without a card,
#  - Wine's debugger switched off, so a crash ends its program at once as a failure.
# Everything it started is stopped when the command ends; the command's status is kept.
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
state="${YVEX_TEST_STATE:-$root/build/test-env}"
mkdir -p "$state"

export WINEPREFIX="${WINEPREFIX:-$root/build/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Wine's debugger is never started: a program that crashes ends at once with its exception
# code, and Wine's "Unhandled page fault ..." line on stderr names the crash, instead of
# the debugger holding the program (and the test that waits for it) until a timeout.
case ";$WINEDLLOVERRIDES;" in
  *";winedbg.exe=d;"*) ;;
  *) export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d" ;;
esac
export WINEARCH=win64

pids=()
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  for p in "${pids[@]}"; do kill "$p" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
}
trap cleanup EXIT INT TERM

if [ "${YVEX_USE_DISPLAY:-0}" != "1" ] || [ -z "${DISPLAY:-}" ]; then
  geometry="${YVEX_XVFB_SCREEN:-800x600x24}"
  rm -f "$state/display"
  Xvfb -displayfd 3 -screen 0 "$geometry" -nolisten tcp -noreset 3>"$state/display" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -s "$state/display" ] && break; sleep 0.1; done
  if [ ! -s "$state/display" ]; then echo "with-test-env: Xvfb did not start" >&2; exit 1; fi
  export DISPLAY=":$(head -n1 "$state/display")"
fi

# On a private Xvfb there is no sound card either: Wine gets an ALSA device that swallows
# the mixed output (sound tests point ALSA_CONFIG_PATH at a file sink of their own to
# measure it). On the user's own display the user's sound setup is left alone.
if [ "${YVEX_USE_DISPLAY:-0}" != "1" ]; then
  cat > "$state/asound.conf" <<CONF
pcm.!default { type file; slave.pcm { type null }; file "/dev/null"; format "raw" }
ctl.!default { type hw; card 0 }
CONF
  export ALSA_CONFIG_PATH="${ALSA_CONFIG_PATH:-$state/asound.conf}"
fi

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "with-test-env: creating the Wine prefix (once)"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w
fi
wineserver -p
# Wait until the persistent server answers before the first program starts.
wine cmd /c exit >/dev/null 2>&1 || true

"$@"
status=$?
exit $status
