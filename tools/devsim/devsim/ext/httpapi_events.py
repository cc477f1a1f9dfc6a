"""Alarm events of the HTTP API raised from standard input (--control):

  http-event [ch=N] [flags=LETTERS] [videoloss=0|1] [ai=KINDS] [repeat=1]
      queue an alarm of channel N (default 0) with those record flags (default "m", motion;
      "-" for none); the next "/API/Event/Check" long poll returns it at once. ai= lists the
      channel's active AI alarms as its "alarm_state" (comma-separated "int_subtype" texts such
      as cc, pd_vd, pid, lcd, sod, fd, cd, qd, lpd, rsd, sound; "-" for an empty list, which ends
      them all). repeat=1: that answer names its "alarm_list" twice (a faulty device's text)
  http-session-expire
      forgets every web session, as a device whose sessions timed out: requests with the old
      cookie and token are answered 401 "no_session" until a new web login
"""

from . import CONTROL
from .. import httpapi
from ..events import event


async def http_event(dev, pos, kv):
    ch = int(kv.get("ch", "0"), 0)
    flags = kv.get("flags", "m")
    entry = httpapi.channel_alarm(ch, "" if flags == "-" else flags)
    if "videoloss" in kv:
        entry["videoloss"] = kv["videoloss"] == "1"
    if "ai" in kv:
        kinds = [] if kv["ai"] == "-" else [k for k in kv["ai"].split(",") if k]
        entry["alarm_state"] = [{"int_subtype": k} for k in kinds]
    httpapi.queue_alarm({"time": "2026-01-01 00:00:00", "channel_alarm": [entry]}, repeat=kv.get("repeat") == "1")
    event("control", cmd="http-event", ch=ch, queued=len(httpapi.PENDING))


async def http_session_expire(dev, pos, kv):
    n = len(httpapi.SESSIONS)
    httpapi.SESSIONS.clear()
    event("control", cmd="http-session-expire", sessions=n)


CONTROL["http-event"] = http_event
CONTROL["http-session-expire"] = http_session_expire
