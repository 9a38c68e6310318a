#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs the package build-deb.sh made (as root: this machine's own
# packages change) and checks it as a desktop user meets it: the programs
# answer, the manual pages read without warnings, the file types are the
# program's, opening a layout from the file manager starts LayoutDesk on
# its folder, and the thumbnailer entry writes the size asked for.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(ls build/deb/layoutdesk_*.deb)
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --reinstall "./$deb" >/dev/null
fail() { echo "check-deb: $*" >&2; exit 1; }

[ "$(layoutdesk --version)" = "layoutdesk $(dpkg-query -W -f='${Version}' layoutdesk)" ] || fail "layoutdesk --version"
env -u DISPLAY layoutdesk --help | grep -q '^Usage: layoutdesk ' || fail "layoutdesk --help"
for page in layoutdesk layoutdesk-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done

home=$(mktemp -d)
trap 'kill "${xvfb_pid:-}" "${program_pid:-}" 2>/dev/null || true; rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
mkdir -p "$home/docs" "$home/thumbs"
cp -r resources/samples/SPRING.usd resources/samples/SPRING resources/samples/TRAVEL_1.usm "$home/docs/"
layoutdesk-cli pack "$home/docs/SPRING.fdp" resources/samples/SPRING.usd >/dev/null
export HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share
export XDG_CURRENT_DESKTOP=GNOME
for file in SPRING.usd TRAVEL_1.usm SPRING.fdp; do
  type=$(xdg-mime query filetype "$home/docs/$file")
  [ "$(xdg-mime query default "$type")" = layoutdesk.desktop ] || fail "$file ($type) does not open with layoutdesk"
done

# The thumbnailer as a file manager runs it.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/thumbnailers/layoutdesk.thumbnailer)
for size in 128 256; do
  command=${exec_line//%i/"'$home/docs/TRAVEL_1.usm'"}
  command=${command//%o/"'$home/thumbs/$size.png'"}
  command=${command//%s/$size}
  sh -c "$command" >/dev/null
  file "$home/thumbs/$size.png" | grep -q "PNG image data, $size x $size" || fail "thumbnail of $size"
done

# Opening a layout from the file manager, under a virtual display: the
# program starts on the layout's folder, which it keeps as its folder when
# it ends.
display=99
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
export DISPLAY=:$display
gio open "$home/docs/SPRING.usd"
# Running once it has its lock's socket (its signal handler is in place by
# then); a termination is handled once the window is open.
for _ in $(seq 100); do
  program_pid=$(pgrep -u "$(id -u)" -f -x "layoutdesk $home/docs/SPRING.usd" || true)
  [ -n "$program_pid" ] && ls "$home/run"/*.socket >/dev/null 2>&1 && break
  sleep 0.1
done
[ -n "$program_pid" ] || fail "gio open did not start layoutdesk on the layout"
kill -TERM "$program_pid"
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
folder="$home/docs"
folder="C:${folder//\//'\\'}"   # as the settings file writes it: C:\\tmp\\...
grep -aqF "\"CurrentFolder\"=\"$folder\"" "$home/.config/layoutdesk/user.reg" ||
  fail "the program did not show $home/docs: $(cat "$home/.config/layoutdesk/user.reg")"
echo "check-deb: the installed package works"
