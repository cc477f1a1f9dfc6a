"""A flood of alarm reports raised from standard input (--control):

  flood KIND [chans=N] [rate=R] [seconds=S]
      send R reports a second of that kind for S seconds (default 64 channels, 1000/s, 1 s)
      to every logged-in connection: one channel per report, round robin over channels 0 to
      N-1, each channel's reports alternating start and end (its first is a start). The
      acknowledgement comes at the end with the totals:
      EVENT control cmd=flood kind=K reports=N starts=S ends=E sent=M late=L
      (sent: reports times connections; late: reports sent more than 100 ms after their time)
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
    on = [False] * chans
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
        on[ch] = not on[ch]
        if on[ch]:
            starts += 1
        else:
            ends += 1
        mask = 1 << ch
        state = mask if on[ch] else 0
        if kind in ALARM_RECORD_KINDS or dev.o.alarm_chns:
            rec = alarm_record(mask, state)
        else:
            rec = stat_record(mask, state)
        for c in list(dev.conns):
            if c.logged_in:
                await c.send_report(kind, rec)
                sent += 1
    event("control", cmd="flood", kind=kind, reports=total, starts=starts, ends=ends, sent=sent, late=late)


CONTROL["flood"] = flood
