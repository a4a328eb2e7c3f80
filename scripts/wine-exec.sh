#!/usr/bin/env bash
# Runs a Windows program under Wine with the test run's prefix and display.
# scripts/test-env.sh prepares WINEPREFIX, DISPLAY and a running wineserver;
# started on its own this script falls back to a private prefix.
set -u
export WINEPREFIX="${WINEPREFIX:-$HOME/.yvex-wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
exec wine "$@"
