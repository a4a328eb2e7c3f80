#!/usr/bin/env bash
# Runs a command with the environment that the Windows programs need under Wine:
#  - a Wine prefix of the project's own (build/wine-prefix, created on first use),
#  - one wineserver kept alive for the whole command (each program start is then fast),
#  - an Xvfb display at 800x600x24 unless YVEX_USE_DISPLAY=1 and DISPLAY is set,
#  - a default ALSA device that swallows sound, so DirectSound works without a card,
#  - Wine's debugger switched off, so a crash ends its program at once as a failure,
#  - display slots: tests that own a display (full-screen devices, X input, the client's
#    debug-trace window) each get one of YVEX_DISPLAY_SLOTS private displays (default 1;
#    scripts/test.sh asks for one per CTest job), every slot with its own Xvfb and its own
#    copy of the prefix and wineserver, so that such tests run side by side and never see
#    each other's windows, focus or input.
#    CTest hands the slots out (resource "display", see display-slots.json below);
#    scripts/wine-exec.sh points a test at its slot.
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
slot_prefixes=()
cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  for prefix in "${slot_prefixes[@]}"; do WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 || true; done
  for p in "${pids[@]}"; do kill "$p" >/dev/null 2>&1 || true; done
  wait >/dev/null 2>&1 || true
}
trap cleanup EXIT INT TERM

# start_xvfb FILE: a private Xvfb whose display number is written to FILE.
start_xvfb() {
  local file=$1
  rm -f "$file"
  Xvfb -displayfd 3 -screen 0 "${YVEX_XVFB_SCREEN:-800x600x24}" -nolisten tcp -noreset 3>"$file" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do [ -s "$file" ] && break; sleep 0.1; done
  if [ ! -s "$file" ]; then echo "with-test-env: Xvfb did not start" >&2; exit 1; fi
}

slots=1
if [ "${YVEX_USE_DISPLAY:-0}" != "1" ] || [ -z "${DISPLAY:-}" ]; then
  slots="${YVEX_DISPLAY_SLOTS:-1}"
  start_xvfb "$state/display"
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
# prefix_value KEY NAME TYPE DATA LINE: sets a value in the prefix's user registry unless
# user.reg already holds LINE.
prefix_value() {
  grep -q "^$5\$" "$WINEPREFIX/user.reg" 2>/dev/null && return
  wine reg add "$1" /v "$2" /t "$3" /d "$4" /f >/dev/null 2>&1 || true
  wineserver -w
}
# Xvfb runs no window manager, and Wine waits up to 2 s for one whenever it hides or
# destroys a window it thinks is managed (the WM_STATE change that never comes): every
# test that closes a window would idle that long. Unmanaged windows are mapped and
# focused by Wine itself, as no window manager would do it here anyway.
prefix_value 'HKCU\Software\Wine\X11 Driver' Managed REG_SZ N '"Managed"="N"'
# Wine's Direct3D normally hands the device's work to a command thread of its own, which
# the calling thread busy-waits for at every present: on a small machine that spin takes a
# core from the software rasteriser. Under test, Direct3D runs on the calling thread; the
# programs see the same device either way (measured on two cores: a fifth to a third less
# CPU per client test). The run command keeps Wine's default.
prefix_value 'HKCU\Software\Wine\Direct3D' csmt REG_DWORD 0 '"csmt"=dword:00000000'

# Slot 0 is the display and prefix above. Every further slot gets a display of its own and
# a copy of the prefix, made again whenever the prefix is newer than the copy.
for ((id = 1; id < slots; id++)); do
  start_xvfb "$state/display-$id"
  prefix="$WINEPREFIX-slot$id"
  if [ ! -f "$prefix/system.reg" ] || [ "$WINEPREFIX/system.reg" -nt "$prefix/system.reg" ]; then
    rm -rf "$prefix"
    cp -a "$WINEPREFIX" "$prefix"
    touch "$prefix/system.reg"
  fi
  echo ":$(head -n1 "$state/display-$id")" > "$state/display-$id.name"
  echo "$prefix" > "$state/prefix-$id"
  slot_prefixes+=("$prefix")
done
echo "$DISPLAY" > "$state/display-0.name"
echo "$WINEPREFIX" > "$state/prefix-0"
export YVEX_SLOT_STATE="$state"
# The slots CTest hands out (the test presets read this file).
mkdir -p "$root/build/test-env"
{
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": ['
  for ((id = 0; id < slots; id++)); do
    [ "$id" -gt 0 ] && printf ', '
    printf '{"id": "%d", "slots": 1}' "$id"
  done
  printf ']}]}\n'
} > "$root/build/test-env/display-slots.json"

wineserver -p
for ((id = 1; id < slots; id++)); do WINEPREFIX=$(cat "$state/prefix-$id") wineserver -p; done
# Wait until the persistent servers answer before the first program starts. This also
# starts each prefix's own system programs (the desktop on the slot's display, services)
# here, so that they do not hold the output of the first test that runs on the slot.
wine cmd /c exit >/dev/null 2>&1 || true
for ((id = 1; id < slots; id++)); do
  DISPLAY=$(cat "$state/display-$id.name") WINEPREFIX=$(cat "$state/prefix-$id") \
    wine cmd /c exit >/dev/null 2>&1 || true
done

"$@"
status=$?
exit $status
