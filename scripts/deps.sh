#!/usr/bin/env bash
# Installs the Debian packages Kalvo needs to build, run and test, when missing.
# Sourced by scripts/run and scripts/test.
kalvo_install_deps() {
  local pkgs=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools
              qt6-svg-dev libsqlite3-dev libcups2-dev libarchive-dev libssl-dev
              fonts-roboto xvfb xauth libgl-dev libxkbcommon-dev
              clang-format clang-tidy cups printer-driver-cups-pdf poppler-utils tesseract-ocr tesseract-ocr-deu)
  # Qt's German texts, the Arial twin for the editor's tabs, the desktop
  # file checks of the tests, and the check of the Debian package.
  pkgs+=(qt6-translations-l10n fonts-liberation desktop-file-utils appstream file dpkg-dev man-db lintian)
  # A dark desktop theme for the test that the windows stay readable under one.
  pkgs+=(qt6ct)
  # The compiler cache of every build, and the suite without waiting for
  # disk syncs (the tests of the save paths keep them).
  pkgs+=(ccache eatmydata)
  # scripts/lint-tidy.py, the cache of the lint.
  pkgs+=(python3)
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

# The compiler cache: paths below the clone are hashed relative to it (the
# build maps them in the debug information, CMakeLists.txt), so that a fresh
# clone in another folder (CI's) finds what an earlier build of the same
# sources left. The precompiled Qt headers need the sloppiness.
kalvo_ccache_env() {
  local root="$1"
  export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
  # The mapping names the clone's folder; what it maps to is the same in
  # every clone.
  export CCACHE_IGNOREOPTIONS="${CCACHE_IGNOREOPTIONS:-"-fdebug-prefix-map=*"}"
  export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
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
  if command -v ccache >/dev/null; then
    kalvo_ccache_env "$root"
    args+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$root/build" "${args[@]}" "$@" >/dev/null
  cmake --build "$root/build" -j "$jobs"
}
