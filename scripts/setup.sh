#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test the project.
# Idempotent: packages already present are skipped, apt-get update runs at most once.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ python3
  g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev
  wine64 wine xvfb xauth x11-utils xdotool
  googletest libgtest-dev libbenchmark-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
  lame sox imagemagick
  python3-pyftpdlib
  clang libclang-rt-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# MinGW ships two thread models; the project builds with the posix one.
if command -v update-alternatives >/dev/null; then
  for t in g++ gcc; do
    alt=/usr/bin/x86_64-w64-mingw32-$t-posix
    [ -x "$alt" ] && update-alternatives --set x86_64-w64-mingw32-$t "$alt" >/dev/null 2>&1 || true
  done
fi
exit 0
