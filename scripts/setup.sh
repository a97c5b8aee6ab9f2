#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine for Torvane and builds it. Safe to run again: it installs only
# the packages that are missing, then configures and builds the given preset (default: dev).
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-dev}"

packages=(
  build-essential cmake ninja-build ccache mold pkg-config git clang
  nlohmann-json3-dev libyaml-dev libfmt-dev uuid-dev libcurl4-openssl-dev libcpp-httplib-dev libicu-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools libgl-dev
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts qml6-module-qtquick-window
  qml6-module-qtquick-templates qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qt-labs-platform qml6-module-qttest
  # The icon font of the views' symbols.
  fonts-material-design-icons-iconfont
  # The app icons of the simulated desktop and the generic app icon; SVG icons of desktop entries.
  adwaita-icon-theme libqt6svg6
  # The session bus and the desktop's URL handling; a virtual display with a tray host, input and
  # screenshot tools for scripts/xvfb-screenshots.sh.
  dbus-daemon dbus-bin xdg-utils desktop-file-utils
  xvfb trayer xdotool x11-apps netpbm
  # setxkbmap, with which the keyboard tests switch the layout under the Hyper key's remap.
  x11-xkb-utils
  # The real desktop over an X server; its tests' window manager, and wmctrl as the benchmark's baseline.
  libxcb1-dev libxcb-ewmh-dev libxcb-icccm4-dev libxcb-randr0-dev libxcb-res0-dev
  openbox wmctrl
  # Further window managers the X11 tests run under: each lacks something openbox has (fluxbox never
  # answers a frame-extents request, jwm leaves a window it names active minimized, blackbox names
  # no frame extents, fvwm gives the focus back to the window it remembers once a key grab ends and
  # keeps a panel at the side); the window tools their black-box test reads frames and the work area with.
  xfwm4 fluxbox icewm jwm blackbox fvwm x11-utils
  # The real keyboard over an X server: raw input, posting keys, the keymap and its key names.
  libxcb-xinput-dev libxcb-xtest0-dev libxcb-xkb-dev libxkbcommon-x11-dev
  # The compositing manager followed through its selection's owner (XFixes), and one to run in
  # the panels' tests and by hand: without it the panels are drawn opaque.
  libxcb-xfixes0-dev xcompmgr
  # Xlib, whose I/O error handler Qt's xcb platform shares with the program.
  libx11-dev
  # A dark desktop palette for the screenshots of the dark appearance.
  qt6ct
  # The fuzz preset: libFuzzer and the sanitizer runtimes of Debian's clang (only recommended by
  # clang), and llvm-symbolizer for readable reports.
  libclang-rt-14-dev llvm
)

# One question to dpkg for them all (it answers for the packages it knows, and fails for the others).
declare -A installed=()
while read -r name state; do
  [[ "$state" == "install ok installed" ]] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for package in "${packages[@]}"; do
  [[ -n "${installed[$package]:-}" ]] || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  # apt's own output goes to a log; a failure prints its end.
  mkdir -p build
  log="build/setup-packages.log"
  echo "Installing ${#missing[@]} packages (apt's output: $log): ${missing[*]}"
  echo "Reading the package lists..."
  # apt's output goes to the log; its status lines ("dlstatus:" while downloading, "pmstatus:"
  # while unpacking and setting up, each with a percentage) also show here, a line for every tenth.
  show_apt_progress() {
    awk -F: -v logfile="$log" '
      { print >> logfile; fflush(logfile) }
      /^(dl|pm)status:/ {
        phase = ($1 == "dlstatus") ? "Downloading" : "Installing"; step = int($3 / 10)
        if (phase != shown || step != shownStep) {
          printf "  %s: %d%% (%s)\n", phase, $3, $4; fflush(); shown = phase; shownStep = step
        }
      }'
  }
  if ! { "${sudo_cmd[@]}" apt-get update -qq >"$log" 2>&1 &&
         "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -qq --no-install-recommends -o APT::Status-Fd=1 "${missing[@]}" 2>&1 | show_apt_progress; }; then
    tail -n 30 "$log" >&2
    echo "Installing the packages failed; see $log" >&2
    exit 1
  fi
  echo "Installed ${#missing[@]} packages."
fi

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/torvane-ccache}"
# Configured once; after that the build itself configures again when a CMake file changed. The
# presets are not among the files it watches, so a change of theirs configures again here.
build_dir="build/$preset"
if [[ ! -f "$build_dir/build.ninja" || ! -f "$build_dir/CMakeCache.txt" || CMakePresets.json -nt "$build_dir/CMakeCache.txt" ]]; then
  cmake --preset "$preset" >/dev/null
fi
cmake --build --preset "$preset"
