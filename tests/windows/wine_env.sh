# Wine for the Windows tests, sourced by their scripts: a prefix under the
# build directory, made once, and simulated units on its COM ports. Wine
# opens COM n through the link $WINEPREFIX/dosdevices/comn, which each unit
# points at its pseudo-terminal.
#   wine_env_init BUILD_DIR          the prefix BUILD_DIR/wine-prefix (made once)
#   wine_start_unit UNITSIM COMn [unit options...]
#                                    a unit on COM n; its traffic log and
#                                    control FIFO are $WINE_UNIT_DIR/unit-comn.log
#                                    and unit-comn.control (Windows takes a
#                                    file named comn.anything for the port)
#   wine_stop_units                  ends the units started here
#   wine_stop                        and the Windows programs in the prefix
#   wine_path PATH                   the Windows name of a Linux path (Z:)
#   "$WINE" PROGRAM.exe [args...]    runs a Windows program

WINE=${WINE:-$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || command -v wine)}
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: the tests need neither, and asking for them holds up the
# prefix's first start.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
WINE_UNIT_PIDS=()

wine_env_init() {
    export WINEPREFIX
    WINEPREFIX=$(cd "$1" && pwd)/wine-prefix
    WINE_UNIT_DIR=$(cd "$1" && pwd)/wine-units
    mkdir -p "$WINE_UNIT_DIR"
    if [ ! -f "$WINEPREFIX/.quorvex-ready" ]; then
        echo "Making a Wine prefix in $WINEPREFIX (once; about half a minute)"
        "$WINE" wineboot -i >"$WINE_UNIT_DIR/wineboot.log" 2>&1
        wineserver -w
        touch "$WINEPREFIX/.quorvex-ready"
    fi
}

wine_path() {
    printf 'Z:%s' "${1//\//\\}"
}

wine_start_unit() {
    local unitsim=$1 port=${2,,}
    shift 2
    local link="$WINEPREFIX/dosdevices/$port"
    local files="$WINE_UNIT_DIR/unit-$port"
    rm -f "$link" "$files.log"
    "$unitsim" --link "$link" --log "$files.log" --control "$files.control" "$@" >"$files.out" 2>&1 &
    WINE_UNIT_PIDS+=($!)
    local tries
    for tries in $(seq 300); do
        [ -L "$link" ] && [ -p "$files.control" ] && return 0
        kill -0 "${WINE_UNIT_PIDS[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    echo "The unit on ${port^^} did not start: $(cat "$files.out")" >&2
    return 1
}

wine_stop_units() {
    local pid
    for pid in "${WINE_UNIT_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${WINE_UNIT_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    WINE_UNIT_PIDS=()
}

wine_stop() {
    wineserver -k 2>/dev/null || true
    wine_stop_units
}
