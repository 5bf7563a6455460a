#!/usr/bin/env bash
# Installs the Debian packages Kalvo needs to build, run and test, when missing.
# Sourced by scripts/run and scripts/test.
kalvo_install_deps() {
  local pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools
              qt6-svg-dev libsqlite3-dev libcups2-dev libarchive-dev
              fonts-roboto xvfb xauth libgl-dev libxkbcommon-dev
              clang-format clang-tidy cups printer-driver-cups-pdf poppler-utils tesseract-ocr tesseract-ocr-deu)
  # Qt's German texts, the Arial twin for the editor's tabs, the desktop
  # file checks of the tests, and the check of the Debian package.
  pkgs+=(qt6-translations-l10n fonts-liberation desktop-file-utils appstream file dpkg-dev man-db lintian)
  # A dark desktop theme for the test that the windows stay readable under one.
  pkgs+=(qt6ct)
  local missing=()
  for p in "${pkgs[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds the tree in ROOT/build. Further arguments go to the
# configure step (scripts/test adds -DKALVO_WERROR=ON). The compile commands
# are kept for scripts/lint; ccache is used when it is there.
kalvo_build() {
  local root="$1"
  shift
  local jobs
  jobs=$(nproc 2>/dev/null || echo 2)
  local args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
  command -v ccache >/dev/null && args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  cmake -S "$root" -B "$root/build" "${args[@]}" "$@" >/dev/null
  cmake --build "$root/build" -j "$jobs"
}
