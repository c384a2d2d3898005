#!/usr/bin/env bash
# Installs the Debian packages the game needs to build and test. Sourced by ./play and ./test.
RAGBRAWL_PACKAGES=(cmake g++ make pkg-config libbox2d-dev libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libsqlite3-dev libcurl4-openssl-dev libcli11-dev libgtest-dev libgmock-dev
  libbenchmark-dev fonts-dejavu-core libfontconfig-dev zlib1g-dev python3)
# clang-format and clang-tidy: version 14 on Debian 12, the one tools/format_check.sh expects.
RAGBRAWL_TEST_PACKAGES=(xvfb xdotool x11-utils clang libclang-rt-14-dev faketime clang-format clang-tidy)

ragbrawl_install_deps() {
  local wanted=("$@") missing=()
  for p in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq </dev/null && apt-get install -y -qq "${missing[@]}" </dev/null >/dev/null || {
      echo "apt-get install failed" >&2; return 1; }
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

ragbrawl_jobs() { nproc 2>/dev/null || echo 2; }
