# Sourced by test.sh: runs the checks as named steps and prints each step's time when the run
# ends, passed or failed, so the cost of every step is seen where it grows.
#
#   step NAME COMMAND...            runs COMMAND in the foreground as the step NAME
#   step_in_background NAME COMMAND...
#                                   starts COMMAND at a lower CPU priority (nice 10), its
#                                   output kept in a log: it takes most of the cycles the
#                                   foreground steps leave (tests, single-threaded fuzzing,
#                                   linking, lintian) and few of those they use
#   wait_for_background             gives the step its normal priority back where the user
#                                   may (root), waits for it, prints its output and fails
#                                   when it failed

step_names=()
step_seconds=()
step_results=()
run_started=$SECONDS
background_pid=""
background_name=""
background_log=""
background_started=0

step_seconds_text() { # seconds -> m:ss
    printf '%d:%02d' $(($1 / 60)) $(($1 % 60))
}

record_step() { # name, seconds, result
    step_names+=("$1")
    step_seconds+=("$2")
    step_results+=("$3")
}

print_step_times() {
    local status=$?
    if [ -n "$background_pid" ]; then # the run failed while the background step still ran
        kill -- "-$background_pid" 2>/dev/null || kill "$background_pid" 2>/dev/null || true
        record_step "$background_name" $((SECONDS - background_started)) "stopped"
    fi
    echo
    echo "== step times"
    local index
    for index in "${!step_names[@]}"; do
        printf '  %-44s %6s  %s\n' "${step_names[$index]}" \
            "$(step_seconds_text "${step_seconds[$index]}")" "${step_results[$index]}"
    done
    printf '  %-44s %6s  %s\n' "whole run" "$(step_seconds_text $((SECONDS - run_started)))" \
        "$([ "$status" -eq 0 ] && echo passed || echo "FAILED (status $status)")"
}
trap print_step_times EXIT

step() {
    local name=$1
    shift
    echo "== $name"
    local started=$SECONDS
    if "$@"; then
        record_step "$name" $((SECONDS - started)) passed
    else
        local status=$?
        record_step "$name" $((SECONDS - started)) "FAILED (status $status)"
        return "$status"
    fi
}

step_in_background() {
    local name=$1
    shift
    background_name="$name (in the background)"
    background_log=$(mktemp)
    background_started=$SECONDS
    echo "== $name: started in the background"
    # A session of its own (setsid), so that a failed run can stop all of it.
    (
        trap - EXIT
        exec setsid nice -n 10 "$@"
    ) >"$background_log" 2>&1 &
    background_pid=$!
}

wait_for_background() {
    echo "== waiting for $background_name"
    # Alone now, it need not give way to anything of ours; outside work keeps its share.
    renice -n 0 -g "$background_pid" >/dev/null 2>&1 || true
    local status=0
    wait "$background_pid" || status=$?
    background_pid=""
    cat "$background_log"
    rm -f "$background_log"
    if [ "$status" -eq 0 ]; then
        record_step "$background_name" $((SECONDS - background_started)) passed
    else
        record_step "$background_name" $((SECONDS - background_started)) "FAILED (status $status)"
        return "$status"
    fi
}
