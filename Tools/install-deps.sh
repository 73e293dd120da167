#!/usr/bin/env bash
# Installs the Debian packages that the build, the player and the tests need.
# Only what is missing is installed, so running it twice is harmless.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  mono-devel libmono-2.0-dev mono-mcs binutils
  libegl-dev libgles-dev libegl1-mesa-dev libgles2-mesa-dev libgl1-mesa-dri libegl-mesa0
  libsdl2-dev libcurl4-openssl-dev libsparsehash-dev libssl-dev ca-certificates
  libpng-dev libjpeg62-turbo-dev zlib1g-dev liblzma-dev libfreetype-dev
  libbox2d-dev libglu1-mesa-dev libbullet-dev libprotobuf-c-dev
  flex bison xvfb xauth fonts-dejavu-core uuid-dev libx11-dev
  xdotool openbox wmctrl
  clang libclang-rt-14-dev mold
  nlohmann-json3-dev libxxhash-dev
  libvorbis-dev libogg-dev libmpg123-dev
  librecast-dev
  libicu-dev tzdata
  libcairo2-dev fonts-dejavu-extra
  python3-fonttools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#PACKAGES[@]} packages present"
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
