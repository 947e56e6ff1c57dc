#!/usr/bin/env bash
# Installs the Debian packages a step needs, only those that are missing.
# Usage: scripts/deps.sh build|test|fuzz
# Installing needs root, or sudo for a normal user; nothing is installed when all is there.
set -euo pipefail

build_packages=(cmake ninja-build g++ qt6-base-dev qt6-svg-dev libqt6svg6)
test_packages=(xvfb xauth xdotool xclip x11-utils x11-apps trayer openbox imagemagick
               dbus dbus-x11 at-spi2-core python3-pyatspi dpkg-dev fakeroot file
               desktop-file-utils appstream lintian binutils
               xfce4-panel python3-dbus weston xwayland wl-clipboard qt6-wayland
               qt6-translations-l10n qt6-gtk-platformtheme)
# libFuzzer and its sanitizers come with clang's runtime libraries.
fuzz_packages=(clang libclang-rt-14-dev)

case "${1:-build}" in
    build) wanted=("${build_packages[@]}") ;;
    test) wanted=("${build_packages[@]}" "${test_packages[@]}" "${fuzz_packages[@]}") ;;
    fuzz) wanted=("${build_packages[@]}" "${fuzz_packages[@]}") ;;
    *) echo "usage: $0 build|test|fuzz" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
