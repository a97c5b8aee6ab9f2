# Sourced by the black-box tests that start the program and ask it over its command socket.
# Needs: run_isolated, tool, socket, root, log, program_pid.

# The name of the support and settings folder of a build variant, by its bundle identifier.
variant_folder_name() {
    case "$1" in
        dev.brandvik.Torvane.debug) echo "Torvane Debug" ;;
        dev.brandvik.Torvane.visual-inspection) echo "Torvane Visual Inspection" ;;
        dev.brandvik.Torvane.release) echo "Torvane Release" ;;
        *) echo "Torvane" ;;
    esac
}

# One answer of the command-line tool: out, err and status.
ask() {
    out=$(run_isolated "$tool" --socket "$socket" "$@" 2>"$root/err")
    status=$?
    err=$(cat "$root/err")
}

# Waits, bounded (up to 60 s, for a slow or loaded machine), for the program to answer "status";
# ends the test with its log when it ends first or never answers.
await_program_answer() {
    for _ in $(seq 1 600); do
        ask status
        [[ $status -eq 0 ]] && return 0
        if ! kill -0 "$program_pid" 2>/dev/null; then
            echo "The program ended before it answered:" >&2
            cat "$log" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "The program never answered on $socket:" >&2
    cat "$log" >&2
    exit 1
}
