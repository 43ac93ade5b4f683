#!/usr/bin/env bash
# Installs every Debian package that building, testing and running the project needs.
# Does nothing when all of them are present already.
set -euo pipefail

PACKAGES=(
  build-essential g++ clang cmake ninja-build pkg-config
  libboost-dev libboost-system-dev libboost-date-time-dev
  qtbase5-dev qtbase5-dev-tools libqt5svg5-dev libqt5serialport5-dev libqwt-qt5-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libclang-rt-14-dev
  socat xvfb xauth libxcb1-dev tzdata
  python3-numpy python3-scipy python3-pyftpdlib
  python3
  locales
)

# A locale that writes numbers with a decimal comma, for the test that the
# SDK's value literals ignore the process locale.
COMMA_LOCALE=de_DE.UTF-8
has_comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -eq 0 ] && has_comma_locale; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ "${#missing[@]}" -ne 0 ]; then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if ! has_comma_locale; then
  echo "setup: generating the locale $COMMA_LOCALE"
  $SUDO localedef -i de_DE -f UTF-8 "$COMMA_LOCALE"
fi
