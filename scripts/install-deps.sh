#!/usr/bin/env bash
# Installs what the build, the run and the tests need, from Debian's archive.
# Idempotent: when every package is present it only asks dpkg and returns.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # the linker of every build (several times faster than ld.bfd or gold on our test executables)
  mold
  # Qt 5
  qtbase5-dev qtbase5-dev-tools libqt5sql5-sqlite qtmultimedia5-dev libqt5svg5-dev
  # Qt Multimedia's sound back ends (ALSA): sound output and the talk microphone
  libqt5multimedia5-plugins
  libqt5opengl5-dev qttools5-dev-tools
  # the device configuration window's web view and its page channel
  qtwebengine5-dev libqt5webchannel5-dev
  # media
  libavcodec-dev libavutil-dev libavformat-dev libswresample-dev libswscale-dev
  libyuv-dev libpng-dev zlib1g-dev libdeflate-dev libspandsp-dev
  # network, crypto, data formats
  libboost-dev libboost-system-dev libssl-dev libjsoncpp-dev rapidjson-dev libinih-dev
  # the LAN multicast messages (generated at build time)
  libprotobuf-dev protobuf-compiler
  # the bounded reader of ONVIF camera answers
  libexpat1-dev
  # device list spreadsheets: written by libxlsxwriter, read over QuaZip; openpyxl checks them in tests
  libxlsxwriter-dev libquazip1-qt5-dev python3-openpyxl
  # device ID QR codes; zbarimg reads them back in tests
  libqrencode-dev zbar-tools
  # the statistics charts (bars, lines, axes)
  libqwt-qt5-dev
  # the topology's PDF export; pdfinfo reads it back in tests
  poppler-utils
  # encrypted local database
  libsqlcipher-dev libsqlite3-dev
  # tests and tools
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth ffmpeg python3 python3-cryptography
  # the ONVIF simulator's RTSP streams: GStreamer's RTSP server over python3-gi
  python3-gi gir1.2-gst-rtsp-server-1.0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  # the LAN tests' private network namespace (ip; unshare comes with util-linux)
  iproute2
  # the P2P-ID exchange stand-in's test CA and certificate
  openssl
  # fuzzing: clang with ASan/UBSan and libFuzzer
  clang-14 libclang-rt-14-dev
  # fonts for the theme pictures drawn at build time
  fonts-dejavu-core
  # the metric-compatible faces that fontconfig gives pages asking for "Arial" (the AI rule pages)
  fonts-liberation2
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
