#!/bin/sh
# Runs a command in a private network namespace of its own: loopback up, 127.0.0.2/8 beside
# 127.0.0.1, and a default route over loopback, so that broadcasts to 255.255.255.255 reach
# listeners on 0.0.0.0 and fixed ports (LAN search 9333, the P2P agent's 59528) never collide
# with other tests or the host. The host's name servers cannot be reached from there: a private
# mount namespace gives the command an empty resolv.conf, so a name lookup fails at once (the
# resolver asks loopback) instead of after the resolver's time-outs (10 s, which a test process
# otherwise spends at its exit waiting for a lookup of a device ID as a host name).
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
    if unshare -rnm true 2>/dev/null; then
        BV_NETNS_INSIDE=1 BV_NETNS_MOUNTS=1 exec unshare -rnm "$0" "$@"
    fi
    BV_NETNS_INSIDE=1 exec unshare -rn "$0" "$@"
fi
if ! ip link set lo up || ! ip addr add 127.0.0.2/8 dev lo || ! ip route add default dev lo; then
    echo "netns-run: cannot set up loopback in the private namespace" >&2
    exit 1
fi
# Only in the mount namespace made above: anywhere else the bind would cover the host's file.
if [ "${BV_NETNS_MOUNTS:-}" = 1 ] && [ -e /etc/resolv.conf ]; then
    mount --bind /dev/null /etc/resolv.conf 2>/dev/null || true
fi
unset BV_NETNS_MOUNTS
exec "$@"
