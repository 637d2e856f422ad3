# Sourced by the build scripts: installs the Debian packages a step needs,
# only those that are missing, so that running a script again costs nothing.

ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    echo "Installing Debian packages: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "These packages are missing and this user cannot install them: ${missing[*]}" >&2
            echo "Install them as root (apt-get install ${missing[*]}) and run this again." >&2
            return 1
        fi
    fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q &&
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# What building the program and its tests needs.
BUILD_PACKAGES=(g++ make cmake pkg-config libwxgtk3.2-dev libgtest-dev)

# A locale whose decimal separator is ',' so that the tests can show that
# nothing read from or written to the unit follows the desktop's locale.
TEST_LOCALE=de_DE.UTF-8
ensure_test_locale() {
    if locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
        return 0
    fi
    ensure_packages locales || return 1
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Generating the $TEST_LOCALE locale for the tests"
    "${sudo[@]}" localedef -i de_DE -f UTF-8 "$TEST_LOCALE"
}
