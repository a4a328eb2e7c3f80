#!/usr/bin/env bash
# Runs a Windows program under Wine with the test run's prefix and display.
# scripts/with-test-env.sh prepares WINEPREFIX, DISPLAY and a running wineserver;
# started on its own this script falls back to a private prefix.
set -u
# A test that owns a display runs on the slot CTest gave it (CTEST_RESOURCE_GROUP_0_DISPLAY
# is "id:N,slots:1"): that slot's Xvfb and Wine prefix.
if [ -n "${CTEST_RESOURCE_GROUP_0_DISPLAY:-}" ] && [ -n "${YVEX_SLOT_STATE:-}" ]; then
  slot=${CTEST_RESOURCE_GROUP_0_DISPLAY#id:}
  slot=${slot%%,*}
  DISPLAY=$(cat "$YVEX_SLOT_STATE/display-$slot.name") || exit 1
  WINEPREFIX=$(cat "$YVEX_SLOT_STATE/prefix-$slot") || exit 1
  export DISPLAY WINEPREFIX
fi
export WINEPREFIX="${WINEPREFIX:-$HOME/.yvex-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Wine's debugger is never started: a program that crashes ends at once with its exception
# code, and Wine's "Unhandled page fault ..." line on stderr names the crash, instead of
# the debugger holding the program (and the test that waits for it) until a timeout.
case ";$WINEDLLOVERRIDES;" in
  *";winedbg.exe=d;"*) ;;
  *) export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winedbg.exe=d" ;;
esac
exec wine "$@"
