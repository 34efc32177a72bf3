#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and any named as arguments (the
# ThreadSanitizer build adds its runtime); runs apt-get update only when something is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config ccache lld
    clang-14 jq
    juce-modules-source
    nlohmann-json3-dev libfmt-dev libspdlog-dev
    libconcurrentqueue-dev libreaderwriterqueue-dev
    libsamplerate0-dev libxsimd-dev
    libasound2-dev libjack-jackd2-dev jackd2
    libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth xdotool
    fonts-dejavu-core
    librsvg2-bin pngquant fonts-inter
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
