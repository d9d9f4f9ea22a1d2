#!/usr/bin/env bash
# Runs the Windows build under Wine in a throwaway Wine prefix:
#   1. every test program of the Windows build (ctest, offscreen platform);
#   2. end to end: vorquel-relay-sim (the Linux build) on a pseudo-terminal
#      mapped to COM5, the Windows front end saving the relay's settings from
#      COM5, the file checked by the Linux front end's --check;
#   3. the installer run silently (/S) into the prefix, the installed front end
#      started with --version and --check.
# Ends with one summary line: "N passed, N failed".
#
#   BUILD_DIR        the Windows build (default ${XDG_CACHE_HOME:-~/.cache}/vorquel-win/build-frontend)
#   LINUX_BUILD_DIR  the Linux build with vorquel-relay-sim (default: build/ when it has it, else one
#                    made in the cache)
#   JOBS=N           test programs run at once (default 3)
#   CTEST_ARGS       more ctest arguments, e.g. "-R settings"
set -uo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/vorquel-win"
prefix="$cache/qt-6.4.2-mingw"
build="${BUILD_DIR:-$cache/build-frontend}"
# The Linux programs: from build/ when it has them, else built in the cache.
linux="${LINUX_BUILD_DIR:-}"
if [ -z "$linux" ]; then
  linux="$here/build"
  [ -x "$linux/vorquel-relay-sim" ] && [ -x "$linux/vorquel-frontend" ] || linux="$cache/build-linux"
fi
jobs="${JOBS:-3}"

for tool in wine wineserver winepath; do
  command -v "$tool" >/dev/null || { echo "$tool missing: run scripts/windows/toolchain.sh" >&2; exit 2; }
done
[ -e "$build/vorquel-frontend.exe" ] || { echo "No Windows build in $build: run scripts/windows/build.sh" >&2; exit 2; }

passed=0 failed=0 failures=()
result() { # result NAME STATUS
  if [ "$2" -eq 0 ]; then
    passed=$((passed + 1)); echo "   ok: $1"
  else
    failed=$((failed + 1)); failures+=("$1"); echo "   FAILED: $1"
  fi
}
timed() {
  local name="$1"; shift
  echo "== $name"
  local t0=$SECONDS
  "$@"
  local rc=$?
  echo "== $name: done in $((SECONDS - t0)) s"
  return $rc
}

work="$(mktemp -d "${TMPDIR:-/tmp}/vorquel-wintest.XXXXXX")"
export WINEPREFIX="$work/wine" WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko: the prefix must not ask to download them.
export WINEDLLOVERRIDES="mscoree,mshtml="
export QT_QPA_PLATFORM=offscreen
sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null
  wineserver -k 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Unix folder -> the same folder on Wine's Z: drive.
winpath() { printf 'Z:%s' "${1//\//\\}"; }

prepare_prefix() {
  # One server for every run below; what it prints is no test output.
  wineserver -p >/dev/null 2>&1
  wine wineboot --init >/dev/null 2>&1
  # Qt, libsodium and the MinGW run time, as PATH entries for every program.
  local dirs=("$prefix/bin") d
  if [ -e "$build/win-dll-dirs.txt" ]; then
    IFS=';' read -r -a more < "$build/win-dll-dirs.txt"
    dirs+=("${more[@]}")
  fi
  WINEPATH=""
  for d in "${dirs[@]}"; do WINEPATH+="$(winpath "$d");"; done
  export WINEPATH="${WINEPATH%;}"
  # The first Qt program in a new prefix waits for Wine's first-start work.
  local first
  first="$(ls "$build"/tests/*.exe 2>/dev/null | head -n1)"
  [ -n "$first" ] && wine "$first" --gtest_list_tests >/dev/null 2>&1
  return 0
}

# Each ctest test counts in the summary.
unit_tests() {
  # shellcheck disable=SC2086
  (cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300 ${CTEST_ARGS:-}) 2>&1 | tee "$work/ctest.out"
  local line total bad
  line="$(grep -E 'tests? failed out of [0-9]+' "$work/ctest.out" | tail -n1)"
  if [ -z "$line" ]; then
    failed=$((failed + 1)); failures+=("ctest ran no test")
    return
  fi
  bad="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<< "$line")"
  total="$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<< "$line")"
  passed=$((passed + total - bad)); failed=$((failed + bad))
  [ "$bad" -eq 0 ] || failures+=("$bad test(s) under wine, listed above")
}

linux_build() {
  if [ ! -x "$linux/vorquel-relay-sim" ] || [ ! -x "$linux/vorquel-frontend" ]; then
    bash "$here/scripts/setup.sh" &&
      BUILD_DIR="$linux" bash "$here/scripts/build.sh" -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=OFF >/dev/null
  fi
}

end_to_end() {
  linux_build || { echo "the Linux build failed"; return 1; }
  local dev
  "$linux/vorquel-relay-sim" > "$work/sim.out" 2> "$work/sim.err" &
  sim_pid=$!
  for _ in $(seq 50); do
    dev="$(head -n1 "$work/sim.out" 2>/dev/null)"
    [ -n "$dev" ] && break
    sleep 0.1
  done
  [ -n "$dev" ] || { echo "the simulator printed no device"; cat "$work/sim.err"; return 1; }
  ln -sf "$dev" "$WINEPREFIX/dosdevices/com5"
  mkdir -p "$work/data"
  local rc=0
  timeout -s KILL 120 wine "$build/vorquel-frontend.exe" --port COM5 --data-dir "$(winpath "$work/data")" \
    --save-settings "$(winpath "$work/out.set")" > "$work/save.out" 2>&1 || rc=$?
  kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; sim_pid=""
  if [ $rc -ne 0 ] || [ ! -s "$work/out.set" ]; then
    echo "the Windows front end saved no settings from COM5 (exit $rc):"; cat "$work/save.out"
    echo "(Wine 8's serial emulation: WaitCommEvent on a pseudo-terminal is cancelled at once, since the"
    echo " terminal has no modem lines (TIOCMGET fails), so nothing is read; see README, Windows)"
    return 1
  fi
  # The file the Windows program wrote, read by the Linux program.
  QT_QPA_PLATFORM=offscreen "$linux/vorquel-frontend" --check "$work/out.set" > "$work/check.out" 2>&1 || rc=$?
  if [ $rc -ne 0 ] || [ -s "$work/check.out" ]; then
    echo "--check found problems (exit $rc):"; cat "$work/check.out"
    return 1
  fi
  echo "   $(wc -l < "$work/out.set") lines saved from COM5, no problem found by the Linux --check"
}

installer() {
  local exe
  exe="$(ls "$build"/package/vorquel-frontend-*-win64.exe 2>/dev/null | head -n1)"
  [ -n "$exe" ] || { echo "no installer in $build/package"; return 1; }
  # The installed program needs nothing from the build machine: no WINEPATH.
  local saved_path="$WINEPATH"
  export WINEPATH=""
  local rc=0
  timeout -s KILL 300 wine "$exe" /S || rc=$?
  wineserver -w
  local root="$WINEPREFIX/drive_c/Program Files/Vorquel Frontend"
  local f
  for f in bin/vorquel-frontend.exe bin/Qt6Core.dll bin/Qt6SerialPort.dll bin/platforms/qwindows.dll \
           bin/styles/qwindowsvistastyle.dll bin/libstdc++-6.dll bin/libsodium-23.dll \
           share/vorquel-frontend/AuditDetails.dat "share/vorquel-frontend/Audit Rule Files/KR_VQ-Audit-RuleCodes.csv" \
           Uninstall.exe; do
    [ -e "$root/$f" ] || { echo "not installed: $f"; rc=1; }
  done
  # --version: Qt shows it in a message box when no console is attached (the
  # case under Wine), so only its exit code is seen; --check prints.
  local bin="$root/bin/vorquel-frontend.exe" out
  (cd "$work" && timeout -s KILL 120 wine "$bin" --version >/dev/null 2>&1) || { echo "--version failed"; rc=1; }
  cp "$here/tests/settings/golden/busy.set" "$work/busy.set"
  out="$(cd "$work" && timeout -s KILL 120 wine "$bin" --check "$(winpath "$work/busy.set")" 2>&1)" ||
    { echo "--check of a good file failed: $out"; rc=1; }
  local missing=0
  out="$(cd "$work" && timeout -s KILL 120 wine "$bin" --check "$(winpath "$work/missing.set")" 2>&1)" || missing=$?
  if [ $missing -ne 2 ] || [[ "$out" != *"Cannot open file"*missing.set* ]]; then
    echo "--check of a missing file: exit $missing, \"$out\""; rc=1
  fi
  export WINEPATH="$saved_path"
  [ $rc -eq 0 ] && echo "   installed into C:\\Program Files\\Vorquel Frontend; --version and --check run from there"
  return $rc
}

t_all=$SECONDS
timed "wine prefix" prepare_prefix
timed "test programs under wine" unit_tests
timed "end to end on COM5" end_to_end; result "end to end: relay on COM5, settings saved, checked on Linux" $?
timed "installer" installer; result "installer /S, installed program runs" $?
echo "== all done in $((SECONDS - t_all)) s"
for f in "${failures[@]}"; do echo "FAILED: $f"; done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
