"""The device's own recording of its channels, as its status reports tell it: with
--device-records, every login is followed by one extended channel status report (190, the
616-byte block a device sends when its login reply sets GetAlarmChns) per listed channel,
saying that the device records it; the whole-device status (610) says the same.

Options:
  --device-records CH,...   channels (from 1, as the device names them) the device records;
                            needs --alarm-chns

EVENT lines: record-state (channels sent, from 1).
"""

import struct
import sys

from . import LOGGED_IN, OPTIONS, STARTUP
from ..events import event

REPORT = 190
SIZE = 616


def _channels(text):
    return sorted({int(c) for c in text.split(",") if c.strip()})


def _options(ap):
    ap.add_argument("--device-records", type=_channels, default=[],
                    help="channels (from 1) whose status reports say the device records them")


def record_status(channel, online, recording):
    """The extended status of one channel (from 0): its state (2 connected) and record state."""
    rec = bytearray(SIZE)
    struct.pack_into("<i", rec, 0, channel)
    rec[4] = 2 if online else 0
    rec[16] = 1 if recording else 0
    rec[19] = 1  # the record state is valid
    return bytes(rec)


async def _check(dev, opts):
    if opts.device_records and not opts.alarm_chns:
        sys.stderr.write("--device-records needs --alarm-chns (the short status block has no record state)\n")
        raise SystemExit(2)
    return []


async def _after_login(conn):
    o = conn.o
    chans = [c for c in o.device_records if 1 <= c <= o.channels]
    if not chans or not o.alarm_chns:
        return
    for c in chans:
        await conn.send_report(REPORT, record_status(c - 1, c - 1 not in conn.dev.offline, True))
    event("record-state", channels=",".join(str(c) for c in chans))


OPTIONS.append(_options)
STARTUP.append(_check)
LOGGED_IN.append(_after_login)
