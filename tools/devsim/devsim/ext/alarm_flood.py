"""A flood of alarm reports raised from standard input (--control):

  flood KIND [chans=N] [rate=R] [seconds=S]
      send R reports a second of that kind for S seconds (default 64 channels, 1000/s, 1 s)
      to every logged-in connection: one channel per report, round robin over channels 0 to
      N-1, each channel's reports alternating start and end. A channel's first report is a
      start; a later flood of the same kind goes on from the state the last one left the
      channel in, so that floods one after the other never repeat a start. The records are
      the 616-byte alarm record (kinds that always carry it, or --alarm-chns) with the
      channel's bit, else the 36-byte record with the channel's number and 1 or 0. The
      acknowledgement comes at the end with the totals:
      EVENT control cmd=flood kind=K reports=N starts=S ends=E sent=M late=L
      (sent: reports times connections; late: reports sent more than 100 ms after their time).
      A connection lost during the flood drops out of it; the flood goes on with the others.
"""

import asyncio
import time

from . import CONTROL
from ..events import event
from ..reports import ALARM_RECORD_KINDS, alarm_record, stat_record


async def flood(dev, pos, kv):
    kind = int(pos[0], 0)
    chans = max(1, min(288, int(kv.get("chans", "64"), 0)))
    rate = max(1.0, float(kv.get("rate", "1000")))
    seconds = max(0.0, float(kv.get("seconds", "1")))
    total = int(rate * seconds)
    # The channels' alarm states are the device's: they outlive one flood.
    states = dev.__dict__.setdefault("flood_states", {}).setdefault(kind, {})
    starts = ends = sent = late = 0
    t0 = time.monotonic()
    for i in range(total):
        due = t0 + i / rate
        now = time.monotonic()
        if due > now:
            await asyncio.sleep(due - now)
        elif now - due > 0.1:
            late += 1
        ch = i % chans
        on = states[ch] = not states.get(ch, False)
        if on:
            starts += 1
        else:
            ends += 1
        if kind in ALARM_RECORD_KINDS or dev.o.alarm_chns:
            mask = 1 << ch
            rec = alarm_record(mask, mask if on else 0)
        else:
            rec = stat_record(ch, 1 if on else 0)
        for c in list(dev.conns):
            if c.logged_in and await c.offer_report(kind, rec):
                sent += 1
    event("control", cmd="flood", kind=kind, reports=total, starts=starts, ends=ends, sent=sent, late=late)


CONTROL["flood"] = flood
