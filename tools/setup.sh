#!/usr/bin/env bash
# Installs what building and testing Tarvic 2 needs: Debian packages and the npm packages
# of the headless player. Safe to run again: it installs only what is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake zlib1g-dev libgtest-dev googletest chromium pkg-config libfreetype-dev
          libfontconfig-dev fonts-dejavu-core fonts-liberation libjpeg-turbo-progs clang-14 libclang-rt-14-dev
          fp-compiler python3
          # the environment: Qt 6 widgets and web engine, QScintilla, Qt's own translations
          qt6-base-dev qt6-webengine-dev libqscintilla2-qt6-dev qt6-translations-l10n libgl-dev
          libxkbcommon-dev libqt6svg6 libxcb1-dev
          # end-to-end tests of the windows: a display, a window manager, keystrokes, screenshots
          xvfb xauth openbox xdotool x11-utils imagemagick
          # the desktop association (xdg-mime without a desktop), media of the samples, archives
          xdg-utils libfile-mimeinfo-perl shared-mime-info desktop-file-utils ffmpeg zip unzip
          # the Debian package: its check
          lintian
          # a French locale, under which the compiler must still read and write numbers alike
          locales)
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The French locale the compiler's locale test runs under.
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "setup: generating the fr_FR.UTF-8 locale"
  $sudo sed -i 's/^# *\(fr_FR\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^fr_FR\.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  $sudo locale-gen >/dev/null
fi

# The lockfile pins the player and the movie parsers; reinstall only when it changed.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.tarvic-lock; then
  echo "setup: installing npm packages"
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.tarvic-lock
fi
