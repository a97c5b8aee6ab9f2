# Shared by the start-up benches (sourced, not run: bench/startup.sh, bench/first-start-instructions.sh).
# Given `here` (the source tree) and `build` (the build folder), it names the program, the bare Qt
# application and the probe and checks they are built, makes a scratch folder (removed on exit) with
# a private runtime folder and the command socket's path in it, and provides:
#   run COMMAND...   runs COMMAND headless (offscreen platform), without a session bus, with only
#                    PATH and the XDG folders of the home folder in `home` in its environment, so
#                    nothing of the user's is read or touched;
#   freshHome        points `home` at an empty home folder (a first start's);
#   failed           shows the end of what the runs wrote to "$scratch/stderr" and stops.
program="$build/src/App/torvane"
baseline="$build/bench/torvane_startup_baseline"
probe="$build/bench/torvane_startup_probe"
for file in "$program" "$baseline" "$probe"; do
    if [[ ! -x "$file" ]]; then
        echo "$(basename "$0"): $file is missing; build it first (cmake --preset release && cmake --build build/release)" >&2
        exit 2
    fi
done

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/runtime"
chmod 700 "$scratch/runtime"
home=""
run() {
    env -i PATH="/usr/bin:/bin" HOME="$home" XDG_RUNTIME_DIR="$scratch/runtime" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
        QT_QPA_PLATFORM=offscreen "$@"
}
socket="$scratch/runtime/torvane-startup.sock"
freshHome() { rm -rf "$scratch/first" && mkdir -p "$scratch/first" && home="$scratch/first"; }
failed() { tail -n 20 "$scratch/stderr" >&2; echo "$(basename "$0"): a run failed" >&2; exit 1; }
