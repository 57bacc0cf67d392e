#!/usr/bin/env bash
# Makes sure the Debian packages that building, running and testing Tabli need are installed,
# on Debian 12 (bookworm) or Debian 13 (trixie). As root it installs what is missing; otherwise
# it prints the one command to run.
set -euo pipefail

# Every package below has the same name on both releases: on Debian 13 the -dev packages bring
# in the renamed (t64) libraries themselves, and fonts-liberation has version 2 of the faces.
release=$(. /etc/os-release 2>/dev/null && echo "${ID:-}-${VERSION_ID:-}")
case "$release" in
  debian-12 | debian-13) ;;
  *) echo "Tabli is set up and tested on Debian 12 and 13; this machine is ${release:-unknown}." >&2 ;;
esac

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  libxcb1-dev libxcb-shape0-dev libx11-xcb-dev libfontconfig-dev
  fonts-wine fonts-liberation fonts-dejavu-core
)
# Making the Debian package: dpkg-shlibdeps finds the libraries' packages, file finds the
# programs among the files.
packaging=(dpkg-dev file)
if [ "${1:-}" = "--package" ]; then
  packages+=("${packaging[@]}")
fi
# dbus-x11 is there so that the desktop tests meet the bus launcher a desktop has, and see
# that the program does not start it.
if [ "${1:-}" = "--tests" ]; then
  packages+=(python3 xvfb icewm openbox tint2 xdotool x11-utils x11-xserver-utils x11-xkb-utils wmctrl imagemagick
             valgrind dbus-daemon dbus-bin dbus-x11)
  # libsm-dev builds the tests' own session manager, which the log-off tests talk to.
  packages+=(libsm-dev)
  # A screen reader's side of the accessibility tests: the AT-SPI bus and its reading library.
  packages+=(at-spi2-core python3-pyatspi)
  # A screen reader itself, speaking through speech-dispatcher's generic module into a file, with
  # espeak-ng for a voice.
  packages+=(orca speech-dispatcher espeak-ng)
  # A Wayland desktop: weston's headless compositor with XWayland, and Qt's Wayland platform,
  # which the program uses where no X server can be reached.
  packages+=(weston xwayland qt6-wayland)
  # Checking the package: what it depends on, that it installs and goes again, and that its
  # files pass Debian's and the desktop's own checks.
  packages+=("${packaging[@]}" lintian appstream desktop-file-utils man-db fontconfig)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
else
  echo "Tabli needs these Debian packages. Install them with:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
