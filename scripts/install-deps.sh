#!/usr/bin/env bash
# Installs every Debian package that the build, the program and the tests need.
# Quick no-op when everything is present.
set -euo pipefail

PACKAGES=(
  # build
  g++ cmake ninja-build pkg-config git
  libfontconfig-dev libfreetype-dev zlib1g-dev libssl-dev libsqlite3-dev libcups2-dev
  qt6-base-dev libxcb1-dev
  # program at run time
  fontconfig fonts-liberation fonts-liberation2 fonts-dejavu-core xdg-user-dirs qt6-qpa-plugins
  breeze-icon-theme libqt6svg6
  # tests and their judges
  libgtest-dev libgmock-dev clang libclang-rt-14-dev
  cups-daemon cups-client cups-filters cups-ipp-utils
  qpdf poppler-utils opentype-sanitizer emf2svg printemf librsvg2-bin
  sqlite3 openssl xvfb xauth xdotool strace
  # real overstrike (nroff) and its plain reading (col)
  groff-base bsdextrautils
  # localedef and the locale sources: a German date in a header, made for the test
  locales
  # a Type 1 face that font matching must pass over
  fonts-urw-base35
  # file-type registration and the Debian package: xdg-mime answers through
  # mimetype (libfile-mimeinfo-perl), gio launches desktop entries,
  # dpkg-shlibdeps computes the package's dependencies
  xdg-utils libfile-mimeinfo-perl desktop-file-utils shared-mime-info libglib2.0-bin dpkg-dev
  # judges of what the package ships: lintian, appstreamcli, man and lexgrog,
  # and bash-completion's library that the completion is driven with
  lintian appstream man-db bash-completion
  # the window on Wayland: a compositor to run it in, and Qt's platform plugin
  weston qt6-wayland
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "install-deps: run as root or install sudo" >&2; exit 1; }
  SUDO=sudo
fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
