#!/usr/bin/env bash
# deb-trial.sh: the release package tried as a user would, on this machine. Builds the release
# programs and the package, lints it, installs it with apt-get, runs `thistle --help` and
# `man -w thistle`, starts the file manager from its menu entry's command under Xvfb, opens its
# help with F1 and takes screenshots (shots/deb-trial-*.png), then purges the package and checks
# that nothing of it is left. It changes the machine (as root, or through sudo): not part of ./test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
sudo=""
[ "$(id -u)" = 0 ] || sudo="sudo"
step() { echo "== $*"; }
fail() {
  echo "deb-trial: FAILED: $*" >&2
  exit 1
}

step "build the release package"
scripts/build.sh build/release Release deliverables
rm -f build/release/thistlebrook_*.deb
(cd build/release && cpack -G DEB) >/dev/null
deb=$(echo "$PWD"/build/release/thistlebrook_*.deb)
ls -l "$deb"
step "lintian"
lintian_ok=1
lintian --fail-on error "$deb" >"$deb.lintian" 2>&1 || lintian_ok=0
grep -v '^running with root privileges' "$deb.lintian" || true
((lintian_ok)) || fail "lintian reports errors"

step "install"
dpkg-query -W thistlebrook >/dev/null 2>&1 && fail "thistlebrook is installed already; purge it first"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "$deb" </dev/null | tail -n 3
files=$(dpkg -L thistlebrook)
work=$(mktemp -d)
# A trial that stops half-way still leaves the machine as it found it.
cleanup() {
  [ -z "${app:-}" ] || kill "$app" 2>/dev/null || true
  [ -z "${xvfb:-}" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
  if dpkg-query -W -f='${Status}' thistlebrook 2>/dev/null | grep -q installed; then
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -q thistlebrook </dev/null >/dev/null
  fi
}
trap cleanup EXIT

step "thistle --help (from the PATH: $(command -v thistle))"
thistle --help >"$work/help.txt"
head -n 4 "$work/help.txt"
step "man -w thistle"
man -w thistle || fail "man does not find thistle's page"
man -w thistlebrook
step "the desktop knows the program"
grep -q '^Exec=thistlebrook' /usr/share/applications/org.galdermoor.Thistlebrook.desktop
grep -q 'application/x-thistlebrook-extractor' /usr/share/mime/types || fail "the MIME database lacks the self-extractor type"

step "the file manager under Xvfb"
display=":$((50 + RANDOM % 50))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
export DISPLAY=$display THISTLEBROOK_HOME=$work/home THISTLEBROOK_DRIVES="C:=$work/c,3,TRIAL"
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$work/home" "$work/c/Documents" "$work/run"
chmod 700 "$work/run"
echo "a letter" >"$work/c/Documents/letter.txt"
(cd "$work" && exec thistlebrook) >"$work/app.log" 2>&1 &
app=$!
# The first shown window that matches xdotool's search arguments.
wait_window() {
  for _ in $(seq 1 100); do
    xdotool search --onlyvisible "$@" 2>/dev/null | head -n 1 | grep . && return 0
    sleep 0.2
  done
  return 1
}
# The class the menu entry names (StartupWMClass), which docks match the window with.
class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/org.galdermoor.Thistlebrook.desktop)
main=$(wait_window --class "^$class\$") || { cat "$work/app.log"; fail "no window of class $class showed"; }
mkdir -p shots
sleep 1
import -window root shots/deb-trial-main.png
xprop -id "$main" _NET_WM_ICON >"$work/icon.txt"
grep -q '^_NET_WM_ICON(CARDINAL) = ' "$work/icon.txt" || fail "the window does not carry the installed icon"
xdotool windowfocus --sync "$main" key F1
wait_window --name "^Thistlebrook Help\$" >/dev/null || { import -window root shots/deb-trial-nohelp.png; fail "F1 showed no help window"; }
sleep 1
import -window root shots/deb-trial-help.png
echo "screenshots: shots/deb-trial-main.png shots/deb-trial-help.png"
kill "$app"
wait "$app" 2>/dev/null || true
app=""
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=""

step "purge"
DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -q thistlebrook </dev/null | tail -n 2
dpkg-query -W -f='${Status}\n' thistlebrook 2>/dev/null | grep -q installed && fail "the package is still known to dpkg"
left=$(while read -r f; do [ -f "$f" ] || [ -L "$f" ] && echo "$f"; done <<<"$files" || true)
[ -z "$left" ] || fail "files left behind: $left"
[ ! -e /usr/lib/thistlebrook ] || fail "/usr/lib/thistlebrook is left behind"
! grep -q 'thistlebrook' /usr/share/mime/types || fail "the MIME database still names the self-extractor type"
! command -v thistle >/dev/null || fail "thistle is still on the PATH"
echo "deb-trial: installed, run and purged; nothing of $(basename "$deb") is left"
