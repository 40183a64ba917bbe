#!/usr/bin/env bash
# deb-check.sh BUILD_DIR: builds the Debian package from the programs of BUILD_DIR as they are (the
# test suite's build carries sanitizers, the release build does not) and checks it without
# installing it: lintian finds no error; the desktop entry, the AppStream data, the icons and the
# manual pages are valid; the manual page and the bash completion agree with `thistle --help`; and
# the programs, unpacked as the package lays them out, run through /usr/bin and find their siblings.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "deb-check: $*" >&2
  exit 1
}

# The package, and lintian's verdict (its warnings are shown; an error fails).
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(echo "$work"/out/thistlebrook_*.deb)
[ -f "$deb" ] || fail "no package in $work/out"
lintian_ok=1
lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || lintian_ok=0
grep -v '^running with root privileges' "$work/lintian.log" || true
((lintian_ok)) || fail "lintian reports errors on $(basename "$deb")"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the libraries' packages are not among the dependencies"

root=$work/root
dpkg-deb -x "$deb" "$root"
lib=$root/usr/lib/thistlebrook share=$root/usr/share

# Entry points, programs and help.
for link in thistlebrook:Brookwyn.Exe thistle:thistle; do
  [ "$(readlink -f "$root/usr/bin/${link%%:*}")" = "$lib/${link#*:}" ] || fail "/usr/bin/${link%%:*} does not lead to ${link#*:}"
done
for program in Brookwyn.Exe thistle Unfurlo.Exe Jointack.exe; do
  [ -x "$lib/$program" ] || fail "$program is missing"
done
[ -s "$lib/help/index.html" ] || fail "the help pages are missing"

# The desktop's files.
desktop=$share/applications/org.galdermoor.Thistlebrook.desktop
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
[ -e "$root/usr/bin/$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")" ] || fail "the desktop entry starts no installed program"
icon=$(sed -n 's/^Icon=//p' "$desktop")
for size in 16 22 24 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/$icon.png
  file -b "$png" | grep -q "^PNG image data, $size x $size," || fail "no $size by $size icon: $(file -b "$png")"
done
[ -s "$share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "no scalable icon"
appstreamcli validate --no-net "$share/metainfo/org.galdermoor.Thistlebrook.metainfo.xml" >"$work/as.log" 2>&1 ||
  { cat "$work/as.log"; fail "the AppStream data is not valid"; }
for page in thistle thistlebrook; do
  warnings=$(MANWIDTH=80 man --warnings -l "$share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done

# The manual page and the completion against the tool's own help: the same verbs, and every
# option a verb's help names in that verb's entry of the manual page.
thistle=$root/usr/bin/thistle
verbs=$("$thistle" --help | sed -n 's/^  \([a-z][a-z0-9]*\)\( .*\)\{0,1\}$/\1/p' | sort)
[ -n "$verbs" ] || fail "thistle --help names no verb"
man=$work/thistle.1
gzip -dc "$share/man/man1/thistle.1.gz" >"$man"
# Each verb's entry: from its .TP at the top level of VERBS to the next verb's (sub-lists skipped).
entries=$(awk '/^\.SH/ { in_verbs = ($2 == "VERBS") }
  in_verbs && /^\.RS/ { depth++ } in_verbs && /^\.RE/ { depth-- }
  in_verbs && !depth && prev == ".TP" && /^\.BR? / { verb = $2 }
  in_verbs && verb { gsub(/\\-/, "-"); print verb "\t" $0 }
  { prev = $0 }' "$man")
[ "$(cut -f1 <<<"$entries" | sort -u)" = "$verbs" ] ||
  fail "the manual page's verbs differ from thistle --help: $(diff <(cut -f1 <<<"$entries" | sort -u) <(echo "$verbs") | grep '^[<>]' | tr '\n' ' ')"
for verb in $verbs; do
  for option in $("$thistle" "$verb" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "^$verb	.*$option" <<<"$entries" || fail "man thistle: $verb's $option is not described"
  done
done
completion=$share/bash-completion/completions/thistle
completed=$(PATH="$root/usr/bin:$PATH" bash -c '. "$1"; COMP_WORDS=(thistle ""); COMP_CWORD=1; _thistle
  printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" | grep -v '^--' | sort)
[ "$completed" = "$verbs" ] || fail "the completion offers other verbs than thistle --help"
subs=$(PATH="$root/usr/bin:$PATH" bash -c '. "$1"; COMP_WORDS=(thistle zip ""); COMP_CWORD=2; _thistle
  echo "${COMPREPLY[*]}"' _ "$completion")
[ "$subs" = "add list extract delete rename test sfx" ] || fail "thistle zip completes to '$subs'"

# Run through the /usr/bin link, thistle finds the rejoining program beside its real self.
export THISTLEBROOK_HOME=$work/home THISTLEBROOK_DRIVES="C:=$work/c,3"
mkdir -p "$work/c" "$work/home"
head -c 300000 /dev/urandom >"$work/c/data.bin"
"$thistle" split --size 100000 "$work/c/SET" "$work/c/data.bin" >/dev/null || fail "thistle split did not find Jointack.exe"
cmp -s <(head -c 4 "$work/c/SET.EXE") <(head -c 4 "$lib/Jointack.exe") || fail "the split set is not made from Jointack.exe"
echo "deb-check: $(basename "$deb") built, linted and checked"
