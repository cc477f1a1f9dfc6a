#!/bin/sh
# Tries the LAN discovery protocol without a LAN: in a private network namespace, the simulator
# plays two multicast devices (a new camera and an activated recorder) and bv-lanprobe lists them,
# activates the camera with a new address through the activation form, and moves the recorder.
#   scripts/lanprobe-tryout.sh [BUILD_DIR]      (default: <top>/build)
set -eu
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$top/build}"
if [ "${BV_NETNS_INSIDE:-}" != 1 ]; then
    exec "$top/scripts/netns-run.sh" "$0" "$build"
fi
probe="$build/tools/bv-lanprobe"
[ -x "$probe" ] || { echo "no $probe: build the target bv-lanprobe first" >&2; exit 1; }
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
/usr/bin/python3 "$top/tools/devsim/devsim.py" --port 0 \
    --mcast-devices '[{"dev_id":"CAM1"},{"dev_id":"NVR1","category":1,"channels":16,"activated":true,"password":"Admin1234"}]' \
    >/dev/null 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
sleep 2
opts="--window-ms 1500 --answer-ms 5000"
echo "== search"
"$probe" $opts
echo "== activation refused by the form (too short)"
"$probe" $opts --activate CAM1 --password short || true
echo "== activation with a new address"
"$probe" $opts --activate CAM1 --password abcd12345 --ip 10.9.8.7 --mask 255.0.0.0 --gateway 10.0.0.1
echo "== address change of the recorder, then a new search"
"$probe" $opts --change NVR1 --password Admin1234 --ip 10.9.8.8 --mask 255.0.0.0 --gateway 10.0.0.1 --search-again
