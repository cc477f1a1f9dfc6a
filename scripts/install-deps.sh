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

# Another apt-get or the first boot's updates may hold the package manager's locks. apt-get waits
# for dpkg's own lock when told to (DPkg::Lock::Timeout), but not for the package lists' or the
# archive's: so a run that finds a lock held waits, says so once, and tries again until the
# time-out (BV_APT_LOCK_WAIT seconds, default 300) has passed.
lock_wait="${BV_APT_LOCK_WAIT:-300}"
apt_run() {
  local deadline=$(( SECONDS + lock_wait )) said=0 log rc
  log="$(mktemp "${TMPDIR:-/tmp}/install-deps.XXXXXX")"
  while :; do
    rc=0
    $SUDO apt-get -o DPkg::Lock::Timeout="$(( deadline > SECONDS ? deadline - SECONDS : 0 ))" "$@" 2>"$log" || rc=$?
    if [ $rc -eq 0 ] || ! grep -qE 'Could not get lock|Unable to lock|Unable to acquire the dpkg' "$log"; then
      cat "$log" >&2
      rm -f "$log"
      return $rc
    fi
    if [ $SECONDS -ge "$deadline" ]; then
      cat "$log" >&2
      rm -f "$log"
      echo "install-deps: the package manager was still busy after ${lock_wait} s (another installation holds its lock); let it finish, then run this command again" >&2
      return 1
    fi
    if [ $said -eq 0 ]; then
      echo "install-deps: the package manager is busy ($(grep -m1 -oE '(Could not get|Unable to) [^.]*' "$log")); waiting for it, up to ${lock_wait} s" >&2
      said=1
    fi
    sleep 5
  done
}
apt_run update -q
apt_run install -y -q --no-install-recommends "${missing[@]}"
