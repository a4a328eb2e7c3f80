#!/usr/bin/env bash
# Runs the Windows frame benchmark under the test environment, e.g.
#   scripts/frame-bench.sh 300 world     (sample world vs empty world; makes the sample set)
#   scripts/frame-bench.sh 600 hud|panels|select|inventory|chat|missions|community
#   scripts/frame-bench.sh 600 ownershop (private shop owner window beside the inventory vs
#                                         the city base without a building window)
#   scripts/frame-bench.sh 600 tutorial  (lesson 9's last fight on map 8001 vs the same
#                                         map and monsters without the tutorial)
#   scripts/frame-bench.sh 600           (client frame vs empty presents)
#   scripts/frame-bench.sh 0 capture DIR (no timing: the sample world's pictures as BMP files
#                                         in DIR, to compare two builds pixel by pixel)
# Both trees must be built (the sample set comes from the native data builder).
#
# Wine's Direct3D normally hands the device's work to a command thread of its own, and the
# calling thread busy-waits for that thread at every present and synchronous call. That spin
# is an artefact of the emulation layer, yet it is counted as the process's and the calling
# thread's CPU, and it grows with the software rasteriser's work. So for this benchmark only
# (the key names its executable; tests and the product keep Wine's default) the prefix gets
# HKCU\Software\Wine\AppDefaults\yvex-frame-bench.exe\Direct3D "csmt" = 0: Direct3D then runs
# on the calling thread and its waits are real waits. YVEX_BENCH_CSMT=1 measures with Wine's
# default command thread instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
frames="${1:-300}"
mode="${2:-}"
out=""
if [ "$mode" = capture ]; then
  out=$(mkdir -p "${3:?capture needs an output folder}" && cd "$3" && pwd)
fi
bench="$root/build/windows/core/yvex-frame-bench.exe"
# The benchmark program is not part of the default build.
cmake --build --preset windows --target yvex-frame-bench >/dev/null
sample="$root/build/bench-sample"
if [ -n "$mode" ]; then
  if [ ! -d "$sample/Res-Map" ]; then
    "$root/build/native/tools/databuilder/yvex-databuilder" sample "$sample" >/dev/null
  fi
  cp "$root/data/keys.ini" "$sample/keys.ini"
fi
csmt="${YVEX_BENCH_CSMT:-0}"
cat > "$root/build/frame-bench-run.sh" <<RUN
#!/usr/bin/env bash
set -eu
wine reg add 'HKCU\\Software\\Wine\\AppDefaults\\yvex-frame-bench.exe\\Direct3D' /v csmt /t REG_DWORD /d $csmt /f >/dev/null 2>&1
sample=\$(winepath -w "$sample" 2>/dev/null)
client=\$(winepath -w "$root/build/windows/core/YvexClient.exe" 2>/dev/null)
echo "Direct3D command thread (csmt): $csmt"
case "$mode" in
  "") exec wine "$bench" "$frames" ;;
  world) exec wine "$bench" "$frames" "\$sample" "\$client" ;;
  tutorial) exec wine "$bench" "$frames" tutorial "\$sample" "\$client" ;;
  capture) exec wine "$bench" "$frames" capture "\$sample" "\$client" "\$(winepath -w "$out" 2>/dev/null)" ;;
  *) exec wine "$bench" "$frames" "$mode" "\$sample" ;;
esac
RUN
chmod +x "$root/build/frame-bench-run.sh"
"$root/scripts/with-test-env.sh" "$root/build/frame-bench-run.sh"
