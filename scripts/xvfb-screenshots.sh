#!/usr/bin/env bash
# Runs Torvane as a user would on a small X desktop of its own (Xvfb with a tray host), and checks
# it from outside: opens the tray menu and the settings window and saves screenshots of both, hands
# it URLs through a second start and through xdg-open, and quits it from the menu, which must stop
# its services exactly once. Then, once in the light and once in the dark desktop palette, it opens
# the settings window with onboarding completed, walks the sidebar to the Layout page, saves each of
# its sections, and changes a setting there, which must reach the settings file at once; then it
# records app shortcuts on the Apps page (saved and registered at once, a conflict marked), searches,
# opens an app's detail pane, and shows the Automation page with its app picker. Nothing of the
# user's own desktop, home folder or session bus is used.
#
#   scripts/xvfb-screenshots.sh [build folder]      (default: build/dev, built by setup.sh if missing)
#
# The screenshots land in "<build folder>/screenshots": tray-menu.png, settings-window.png (the
# welcome page), settings-welcome-smallest.png, and per appearance (light, dark)
# settings-general-<appearance>.png and settings-layout-<n>-<appearance>.png from the top of the
# Layout page to its end, at the window's default (and, with onboarding completed, smallest) size,
# settings-apps[-conflict|-search|-detail]-<appearance>.png and
# settings-automation[-picker]-<appearance>.png; and the on-screen panels per appearance
# (overlay-*, overlay-notice, transient-notice*, focused-window-flash).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/dev}"
program="$PWD/$build/src/App/torvane"
shots="$PWD/$build/screenshots"

for tool in Xvfb trayer xdotool xwd xwdtopnm pnmtopng dbus-run-session xdg-open md5sum; do
  command -v "$tool" >/dev/null || { echo "xvfb-screenshots: $tool is missing; run scripts/setup.sh first." >&2; exit 2; }
done
[ -x "$program" ] || scripts/setup.sh "$(basename "$build")"

# A session bus of its own, so the program's URL delivery runs as on a desktop.
if [ -z "${TORVANE_XVFB_SESSION:-}" ]; then
  TORVANE_XVFB_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi

work="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$shots"
chmod 700 "$XDG_RUNTIME_DIR"
log="$work/torvane.out"

fail() { echo "xvfb-screenshots: $*" >&2; echo "--- program output:" >&2; cat "$log" >&2 || true; exit 1; }
# Waits up to ten seconds for a command to succeed.
waitFor() {
  for _ in $(seq 100); do "$@" >/dev/null 2>&1 && return 0; sleep 0.1; done
  return 1
}
screenshot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$1"; echo "saved $shots/$1"; }
# The settings window alone.
windowShot() { xwd -id "$(findWindow "$1")" -silent | xwdtopnm 2>/dev/null | pnmtopng >"$shots/$2"; echo "saved $shots/$2"; }
logHas() { grep -qF -- "$1" "$log"; }
# The program's visible window with this title.
findWindow() {
  local window
  for window in $(xdotool search --onlyvisible --class torvane 2>/dev/null); do
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ] && { echo "$window"; return 0; }
  done
  return 1
}

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
waitFor test -s "$work/display" || fail "Xvfb did not start."
export DISPLAY=":$(cat "$work/display")"
trayer --edge top --align right --widthtype request --height 32 --transparent false --tint 0x333333 \
  >"$work/trayer.log" 2>&1 &
pids+=($!)
sleep 0.5

"$program" >"$log" 2>&1 &
torvane=$!
waitFor logHas "started as the" || fail "Torvane did not start."
waitFor findWindow Torvane || fail "The tray icon did not appear."
icon="$(findWindow Torvane)"
eval "$(xdotool getwindowgeometry --shell "$icon")"
iconX=$((X + WIDTH / 2)); iconY=$((Y + HEIGHT / 2))

# The tray menu: a click on the icon opens it.
xdotool mousemove "$iconX" "$iconY" click 1
sleep 1
screenshot tray-menu.png
# "Settings..." is the first item.
xdotool key Down Return
# A fresh start has not completed onboarding: the window welcomes the user.
waitFor findWindow "Welcome to Torvane" || fail "The settings window did not open."
sleep 1
screenshot settings-window.png
xdotool windowsize "$(findWindow "Welcome to Torvane")" 760 620
sleep 1
windowShot "Welcome to Torvane" settings-welcome-smallest.png

# URLs reach the running program from a second start and from the desktop's own opener.
"$program" "torvane-debug://app/focus?name=Browser" || fail "A second start could not hand over its URL."
waitFor logHas "Received 1 URL to open: torvane-debug://app/focus?name=Browser." || fail "The URL of a second start did not arrive."
xdg-open "torvane-debug://status" >/dev/null 2>&1 || fail "xdg-open did not find Torvane for its URL scheme."
waitFor logHas "Received 1 URL to open: torvane-debug://status." || fail "The URL opened by xdg-open did not arrive."

# Quit Torvane is the last item of the menu.
xdotool mousemove "$iconX" "$iconY" click 1
sleep 1
xdotool key Up Return
for _ in $(seq 100); do kill -0 "$torvane" 2>/dev/null || break; sleep 0.1; done
kill -0 "$torvane" 2>/dev/null && fail "Torvane did not quit from its menu."
wait "$torvane" || fail "Torvane ended with a failure status."
[ "$(grep -cF "Torvane stopped." "$log")" -eq 1 ] || fail "Torvane did not stop exactly once."
echo "Torvane opened its menu and settings window, took its URLs and quit once."

# The Apps page: the list, a shortcut recorded for Browser and the same one for Calendar (a
# conflict, marked on both rows), both saved and registered at once; a search; Browser's detail
# pane; then the Automation page with its app picker open.
appsTour() {
  local appearance="$1" window="$2"
  xdotool mousemove --window "$window" 100 130 click 1
  sleep 1
  windowShot Settings "settings-apps-$appearance.png"
  # The first two rows' recorders, under the shortcut groups and the list's filter: Browser, then Calendar.
  xdotool mousemove --window "$window" 850 234 click 1
  sleep 0.5
  xdotool key b
  waitFor grep -q '"fallbackName": "Browser"' "$settingsFile" || fail "The recorded shortcut did not reach the settings file ($appearance)."
  waitFor grep -qE "Registered [0-9A-F-]+ as ⌘⌃⌥B" "$log" || fail "The recorded shortcut was not registered ($appearance)."
  xdotool mousemove --window "$window" 850 286 click 1
  sleep 0.5
  xdotool key b
  # Away from the recorder, whose tooltip would cover the next row.
  xdotool mousemove --window "$window" 600 590
  sleep 1.2
  windowShot Settings "settings-apps-conflict-$appearance.png"
  xdotool mousemove --window "$window" 820 47 click 1
  xdotool type --delay 60 "ter"
  sleep 0.8
  windowShot Settings "settings-apps-search-$appearance.png"
  xdotool key ctrl+a BackSpace
  sleep 0.5
  xdotool mousemove --window "$window" 500 234 click 1
  sleep 1
  windowShot Settings "settings-apps-detail-$appearance.png"
  xdotool mousemove --window "$window" 230 47 click 1
  sleep 0.5
  xdotool mousemove --window "$window" 100 226 click 1
  sleep 1
  windowShot Settings "settings-automation-$appearance.png"
  xdotool mousemove --window "$window" 880 171 click 1
  sleep 1
  windowShot Settings "settings-automation-picker-$appearance.png"
  xdotool key Escape
  sleep 0.5
}

# The settings window with onboarding completed, in one desktop appearance: the General page, then
# the Layout page from top to bottom. The Layout page's first switch turns the layout features off,
# which the settings file must show at once; it is turned on again before the program quits.
settingsFile="$XDG_CONFIG_HOME/Torvane Debug/settings.json"
settingsTour() {
  local appearance="$1" window
  mkdir -p "$(dirname "$settingsFile")"
  echo '{"hasCompletedOnboarding": true}' >"$settingsFile"
  : >"$log"
  if [ "$appearance" = dark ]; then
    # A dark desktop palette, as the qt6ct platform theme hands it to Qt programs.
    mkdir -p "$XDG_CONFIG_HOME/qt6ct"
    printf '[Appearance]\ncustom_palette=true\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\nstyle=Fusion\n' \
      >"$XDG_CONFIG_HOME/qt6ct/qt6ct.conf"
    QT_QPA_PLATFORMTHEME=qt6ct "$program" >"$log" 2>&1 &
  else
    "$program" >"$log" 2>&1 &
  fi
  torvane=$!
  waitFor logHas "started as the" || fail "Torvane did not start ($appearance)."
  # A second start without URLs brings the running program's settings window up.
  "$program" || fail "A second start could not reach the running Torvane."
  waitFor findWindow Settings || fail "The settings window did not open ($appearance)."
  window="$(findWindow Settings)"
  sleep 1.5
  windowShot Settings "settings-general-$appearance.png"
  # The Layout row is the fourth page under the profile header.
  xdotool mousemove --window "$window" 100 195 click 1
  sleep 1
  local part=1 previous="" current
  while [ "$part" -le 8 ]; do
    windowShot Settings "settings-layout-$part-$appearance.png"
    current="$(md5sum <"$shots/settings-layout-$part-$appearance.png")"
    if [ "$current" = "$previous" ]; then rm "$shots/settings-layout-$part-$appearance.png"; break; fi
    previous="$current"
    xdotool mousemove --window "$window" 600 400
    for _ in 1 2 3 4 5; do xdotool click 5; done
    sleep 0.7
    part=$((part + 1))
  done
  # At the end of the page: the info sheet of the last Tidy Up rule, closed with Return.
  xdotool mousemove --window "$window" 406 559 click 1
  sleep 1
  windowShot Settings "settings-tidy-up-info-$appearance.png"
  xdotool key Return
  sleep 0.5
  # Back to the top: the "Enable Layouts" switch is on the first row of the page.
  for _ in $(seq 40); do xdotool click 4; done
  sleep 0.7
  xdotool mousemove --window "$window" 908 117 click 1
  waitFor grep -q '"isLayoutEnabled": false' "$settingsFile" || fail "Turning Layouts off did not reach the settings file ($appearance)."
  sleep 0.7
  windowShot Settings "settings-layout-off-$appearance.png"
  xdotool mousemove --window "$window" 908 117 click 1
  waitFor grep -q '"isLayoutEnabled": true' "$settingsFile" || fail "Turning Layouts on did not reach the settings file ($appearance)."
  # The running program follows at once: with layouts on again, Tidy Up's key is registered anew.
  waitFor test "$(grep -cF "Registered quickLayoutTidyUp" "$log")" -ge 2 ||
    fail "Turning Layouts on again did not register the layout keys anew ($appearance)."
  appsTour "$appearance" "$window"
  kill -TERM "$torvane"
  wait "$torvane" || fail "Torvane ended with a failure status ($appearance)."
  [ "$(grep -cF "Torvane stopped." "$log")" -eq 1 ] || fail "Torvane did not stop exactly once ($appearance)."
}
settingsTour light
settingsTour dark

# The on-screen panels in both appearances: the overlay (a fresh board, a split selection, the
# app-selection placeholder, a workspace with badges), the overlay notice, the transient notice
# and the flash, each saved as "<panel>-<appearance>.png".
gallery="$PWD/$build/src/App/torvane_panel_gallery"
[ -x "$gallery" ] || fail "The panel gallery is missing from $build."
"$gallery" "$shots" light || fail "The panels could not be drawn (light)."
QT_QPA_PLATFORMTHEME=qt6ct "$gallery" "$shots" dark || fail "The panels could not be drawn (dark)."
echo "The settings window showed its pages in both appearances, and a Layout change reached the settings file at once."
