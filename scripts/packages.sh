# Sourced by install.sh and test.sh: the Debian packages of
# scripts/debian-packages.txt, one per line.

korvane_packages() {
    grep -v -e '^[[:space:]]*$' -e '^[[:space:]]*#' "$(dirname "${BASH_SOURCE[0]}")/debian-packages.txt" | sort -u
}

missing_packages() {
    local package
    for package in $(korvane_packages); do
        dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' || echo "$package"
    done
}

install_packages() {
    local as_root=() packages=() package
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    for package in $(korvane_packages); do
        [ "$package" = ardour ] || packages+=("$package")
    done
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y "${packages[@]}"
    # Ardour's recommendations are a desktop audio stack; the tests need only
    # its headless ardour7-lua.
    if korvane_packages | grep -qx ardour; then
        "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends ardour
    fi
}
