#!/bin/sh
# Runs a command in a private network namespace of its own: loopback up, 127.0.0.2/8 beside
# 127.0.0.1, and a default route over loopback, so that broadcasts to 255.255.255.255 reach
# listeners on 0.0.0.0 and fixed ports (LAN search 9333, the P2P agent's 59528) never collide
# with other tests or the host.
#   scripts/netns-run.sh COMMAND [ARG...]
set -eu
if [ "$#" -eq 0 ]; then
    echo "usage: $0 COMMAND [ARG...]" >&2
    exit 2
fi
if [ "${BV_NETNS_INSIDE:-}" != 1 ]; then
    if ! unshare -rn true 2>/dev/null; then
        echo "netns-run: cannot make a private network namespace (unshare -rn failed; user namespaces off?)" >&2
        exit 1
    fi
    BV_NETNS_INSIDE=1 exec unshare -rn "$0" "$@"
fi
if ! ip link set lo up || ! ip addr add 127.0.0.2/8 dev lo || ! ip route add default dev lo; then
    echo "netns-run: cannot set up loopback in the private namespace" >&2
    exit 1
fi
exec "$@"
