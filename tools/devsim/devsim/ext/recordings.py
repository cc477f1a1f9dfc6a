"""Recordings of the simulated device: spans of the clip stamped over recent days, and the
month and day searches of the private protocol (111, 112; sub types 101, 102, 106), its picture
list (sub type 104: one snapshot at the start of every recording found that was not deleted,
in items of --picture-item bytes) and picture deletion (sub type 105: the pictures found are
deleted, so later lists leave them out; a uint32 count of the pictures deleted, EVENT
picture-delete). An account without rights (--no-rights) is refused every search (result 50),
as --record-refuse refuses everyone's. The searches of the
HTTP API ("/API/Playback/SearchMonth/Get", "/API/Playback/SearchRecord/Search", a GET that
carries its JSON body). --record-silent leaves the day or month searches (or both) without any
answer, as a device that takes the request and never replies (EVENT record-silent).

Times are the device's wall clock written as UTC (seconds since 1970), as the client expects.

Other modules use:
  recordings(o, ch)                 -> list of Recording of channel ch, in time order
  recordings_between(o, ch, a, b)   -> those overlapping [a, b] (seconds)
  find_recording(o, ch, t)          -> the recording holding second t, or None
  span_frames(clip, rec, from_us)   -> (time_us, is_key, payload) of a recording from a time on,
                                       starting at the key frame at or before from_us
  snapshots(conn, ch, a, b, rtype)  -> the recordings whose start snapshot the picture list
                                       (104) gives for [a, b], deleted ones left out
  snapshot_size(r)                  -> the bytes of recording r's snapshot
  date_time(bytes, at) / pack_date_time(seconds)   the 8-byte time record
"""

import asyncio
import calendar
import datetime
import json
import struct
import time
from collections import namedtuple

from . import CONTROL, HTTP, MESSAGES, OPTIONS
from .. import httpapi
from ..events import event

Recording = namedtuple("Recording", "ch start end rtype size rid disk_event")

DAY = 86400
ITEM_DAY, ITEM_OLD, ITEM_NEW = 12, 28, 48
TYPES = (1, 2, 4)   # schedule, motion, alarm: one per span in turn
SILENT_KINDS = ("", "day", "month", "all")


def add_options(ap):
    ap.add_argument("--record-days", type=int, default=3,
                    help="the last N days (today included) hold recordings")
    ap.add_argument("--record-dates", default="",
                    help="comma-separated YYYY-MM-DD days holding recordings (instead of --record-days)")
    ap.add_argument("--record-today", default="", help="YYYY-MM-DD taken as today (default: the clock)")
    ap.add_argument("--record-spans", default="08:00:00+60,12:30:00+120,23:59:00+60",
                    help="recordings of each day: START+SECONDS, comma separated; channel N "
                         "starts 10·N seconds later")
    ap.add_argument("--record-every", default="",
                    help="SECONDS+LENGTH: instead of --record-spans, a span of LENGTH seconds every "
                         "SECONDS from 00:00:00 through the day (evenly spread spans)")
    ap.add_argument("--record-channels", default="",
                    help="comma-separated channel numbers (from 0) that hold recordings (default: all)")
    ap.add_argument("--record-refuse", action="store_true",
                    help="searches answered with result 50 / HTTP 400 no_permission")
    ap.add_argument("--record-kbps", type=int, default=256, help="bit rate the reported sizes assume")
    ap.add_argument("--record-delay", type=float, default=0, help="seconds every search answer waits")
    ap.add_argument("--record-silent", default="", choices=SILENT_KINDS,
                    help="never answer the day searches, the month searches or both (all); the "
                         "request is taken and logged, no reply of any result follows")
    ap.add_argument("--picture-item", type=int, default=28,
                    help="bytes of a picture list item (104) as the device sends it (its size word says so)")
    ap.add_argument("--record-item-extra", type=int, default=0,
                    help="bytes a record item (101, 106) carries beyond its 28 or 48 (a device of a later "
                         "record version; its size word says so)")


OPTIONS.append(add_options)


def _days(o):
    if o.record_dates:
        return sorted(calendar.timegm(time.strptime(d.strip(), "%Y-%m-%d")) // DAY
                      for d in o.record_dates.split(",") if d.strip())
    today = (calendar.timegm(time.strptime(o.record_today, "%Y-%m-%d")) if o.record_today
             else int(time.time())) // DAY
    return list(range(today - max(o.record_days, 0) + 1, today + 1))


def _spans(o):
    out = []
    if o.record_every:
        every, _, length = o.record_every.partition("+")
        every, length = max(int(every), 1), max(int(length or "1"), 1)
        return [(t, min(length, DAY - t)) for t in range(0, DAY, every)]
    for part in o.record_spans.split(","):
        part = part.strip()
        if not part:
            continue
        at, _, length = part.partition("+")
        h, m, s = (int(x) for x in at.split(":"))
        out.append((h * 3600 + m * 60 + s, int(length or "60")))
    return out


def recordings(o, ch):
    recs = []
    if o.record_channels and ch not in {int(x) for x in o.record_channels.split(",") if x.strip()}:
        return recs
    rid = ch * 10000
    for day in _days(o):
        for i, (offset, length) in enumerate(_spans(o)):
            start = day * DAY + offset + ch * 10
            rid += 1
            recs.append(Recording(ch, start, start + length, TYPES[i % len(TYPES)],
                                  length * o.record_kbps * 125, rid, 7))
    return recs


def recordings_between(o, ch, a, b):
    return [r for r in recordings(o, ch) if r.end >= a and r.start <= b]


def find_recording(o, ch, t):
    for r in recordings(o, ch):
        if r.start <= t < r.end:
            return r
    return None


def span_frames(clip, rec, from_us=0):
    """The clip looped over the recording; the first frame yielded is a key frame. The clip runs
    from the start of the day, so a span asked again from a later time (a resumed download)
    carries the same pictures at the same times."""
    n = len(clip.frames)
    step = 1000000 / clip.fps
    total = int((rec.end - rec.start) * clip.fps)
    shift = int(round((rec.start % DAY) * clip.fps)) % n
    while shift > 0 and not clip.frames[shift][0]:
        shift -= 1
    first = 0
    if from_us > rec.start * 1000000:
        first = min(int((from_us - rec.start * 1000000) // step), max(total - 1, 0))
        while first > 0 and not clip.frames[(first + shift) % n][0]:
            first -= 1
    for i in range(first, total):
        key, payload = clip.frames[(i + shift) % n]
        yield rec.start * 1000000 + int(i * step), key, payload


def date_time(body, at):
    y, mo, d, h, mi, s = struct.unpack_from("<HBBBBB", body, at)
    try:
        return calendar.timegm((y, mo, d, h, mi, s, 0, 0, 0)) if 1 <= mo <= 12 and d >= 1 else None
    except (ValueError, OverflowError):
        return None


def pack_date_time(t):
    g = time.gmtime(t)
    return struct.pack("<HBBBBBB", g.tm_year, g.tm_mon, g.tm_mday, g.tm_hour, g.tm_min, g.tm_sec, 0)


def _month_days(o, channels, year, month):
    """{day of month: OR of record types} over the channels."""
    first = calendar.timegm((year, month, 1, 0, 0, 0))
    ndays = calendar.monthrange(year, month)[1]
    out = {}
    for ch in channels:
        for r in recordings(o, ch):
            if first <= r.start < first + ndays * DAY:
                d = (r.start - first) // DAY + 1
                out[d] = out.get(d, 0) | r.rtype
    return out, ndays


def _type_matches(want, rtype):
    return want in (0, 0xFFFFFFFF) or (want & rtype) != 0


def _item(r, size, extra=0):
    body = struct.pack("<I", size + extra) + pack_date_time(r.start) + pack_date_time(r.end) + \
        struct.pack("<II", r.rtype, r.size)
    if size == ITEM_NEW:
        body += struct.pack("<II", r.rid, r.disk_event) + bytes(12)
    # A later record version's further fields: bytes the client does not know.
    return body + bytes((0xEE,)) * extra


def _deleted(conn):
    """The device's deleted pictures: (channel, second) of each."""
    if not hasattr(conn.dev, "deleted_pictures"):
        conn.dev.deleted_pictures = set()
    return conn.dev.deleted_pictures


def snapshots(conn, ch, a, b, rtype=0):
    """The snapshots the device keeps of channel ch's recordings overlapping [a, b] (seconds) of
    a record type, one at each recording's start, the deleted ones left out."""
    deleted = _deleted(conn)
    return [r for r in recordings_between(conn.o, ch, a, b)
            if _type_matches(rtype, r.rtype) and (r.ch, r.start) not in deleted]


def snapshot_size(r):
    """The bytes of the snapshot at recording r's start."""
    return 40000 + r.rid % 1000


def _silent(o, kind):
    """Whether a search of this kind ("day" or "month") goes unanswered."""
    return o.record_silent in (kind, "all")


# ---- private protocol ---------------------------------------------------------------
async def on_search(conn, main, sub, seq, body):
    o = conn.o
    event("record-search", main=main, sub=sub, len=len(body), cond=body[56:64].hex())
    kind = "month" if sub == 102 else "day" if sub in (101, 106) else ""
    if kind and _silent(o, kind):
        event("record-silent", kind=kind, sub=sub, seq=seq)
        return
    await asyncio.sleep(o.record_delay)
    if o.record_refuse or not o.rights:
        await conn.answer(50, main, sub, seq)
        return
    if len(body) < 64:
        await conn.answer(1, main, sub, seq)
        return
    word0, = struct.unpack_from("<I", body, 0)
    start, end = date_time(body, 4), date_time(body, 12)
    rtype, = struct.unpack_from("<I", body, 20)
    if start is None:
        await conn.answer(1, main, sub, seq)
        return
    if sub == 102:
        mask = (word0,) + struct.unpack_from("<7I", body, 24)
        channels = [c for c in range(min(o.channels, 256)) if mask[c // 32] >> (c % 32) & 1]
        g = time.gmtime(start)
        days, _ = _month_days(o, channels, g.tm_year, g.tm_mon)
        out = b"".join(struct.pack("<IHBBBBBB", ITEM_DAY, g.tm_year, g.tm_mon, d, 0, 0, 0, days[d] & 0xFF)
                       for d in sorted(days))
        event("record-month", channels=len(channels), days=",".join(str(d) for d in sorted(days)))
        await conn.answer(0, main, sub, seq, out)
        return
    if sub in (104, 105):
        if end is None or word0 >= o.channels:
            await conn.answer(0, main, sub, seq)
            return
        pics = snapshots(conn, word0, start, end, rtype)
        if sub == 105:
            _deleted(conn).update((r.ch, r.start) for r in pics)
            event("picture-delete", ch=word0, count=len(pics))
            await conn.answer(0, main, sub, seq, struct.pack("<I", len(pics)))
            return
        size = max(4, o.picture_item)
        items = b""
        for r in pics:
            # A snapshot at the recording's start: its time twice, the type and a size.
            it = struct.pack("<I", size) + pack_date_time(r.start) + pack_date_time(r.start) + \
                struct.pack("<II", r.rtype, snapshot_size(r))
            items += (it + bytes(max(0, size - len(it))))[:size]
        event("picture-list", ch=word0, count=len(pics), item=size)
        await conn.answer(0, main, sub, seq, items)
        return
    if sub in (101, 106):
        if end is None or word0 >= o.channels:
            await conn.answer(0, main, sub, seq)
            return
        size = ITEM_NEW if main == 112 else ITEM_OLD
        recs = [r for r in recordings_between(o, word0, start, end) if _type_matches(rtype, r.rtype)]
        # A smart search (byte 57, the 18 row masks from byte 64) finds motion records only.
        smart = len(body) >= 136 and body[57] != 0
        region = struct.unpack_from("<18I", body, 64) if smart else ()
        if smart:
            recs = [r for r in recs if r.rtype & 2]
        event("record-day", ch=word0, count=len(recs), item=size, smart=int(smart),
              region=",".join("%x" % m for m in region) or "-")
        await conn.answer(0, main, sub, seq, b"".join(_item(r, size, max(0, o.record_item_extra)) for r in recs))
        return
    await conn.answer(1, main, sub, seq)


MESSAGES[111] = on_search
MESSAGES[112] = on_search


# ---- HTTP API ---------------------------------------------------------------------------
def _http_channel(o, name):
    for i in range(o.channels):
        if httpapi.channel_name(i) == name:
            return i
    return None


def _mdy(date_text, time_text="00:00:00"):
    try:
        return calendar.timegm(time.strptime(date_text + " " + time_text, "%m/%d/%Y %H:%M:%S"))
    except (ValueError, TypeError):
        return None


async def _send(side, w, keep, obj, status=200, reason="OK"):
    await side.reply(w, status, reason, json.dumps(obj).encode(), keep=keep)


async def _illegal(side, w, keep):
    await _send(side, w, keep, {"result": "failed", "error_code": "illegal_param"}, 400, "Bad Request")


async def _request(name, side, w, method, data, keep):
    """The request's "data" object and its channel names, or None once a refusal went out (or
    the search is one the device leaves unanswered: the connection stays open, silent)."""
    event(name, method=method, body=json.dumps(data, separators=(",", ":")))
    kind = "month" if name.endswith("month") else "day"
    if _silent(side.o, kind):
        event("record-silent", kind=kind, path=name)
        await asyncio.Event().wait()
        return None
    await asyncio.sleep(side.o.record_delay)
    if side.o.record_refuse:
        await _send(side, w, keep, {"result": "failed", "error_code": "no_permission"}, 400, "Bad Request")
        return None
    if method != "GET" or not isinstance(data, dict) or not isinstance(data.get("data"), dict):
        await _illegal(side, w, keep)
        return None
    d = data["data"]
    return d, (d.get("channel") if isinstance(d.get("channel"), list) else [])


async def http_month(side, w, method, path, query, data, keep, headers):
    o = side.o
    req = await _request("http-record-month", side, w, method, data, keep)
    if req is None:
        return True
    d, names = req
    if names == [""]:
        channels = list(range(o.channels))
    else:
        channels = [c for c in (_http_channel(o, n) for n in names) if c is not None]
    start = _mdy(d.get("start_date", ""))
    if start is None:
        await _illegal(side, w, keep)
        return True
    g = time.gmtime(start)
    days, ndays = _month_days(o, channels, g.tm_year, g.tm_mon)
    await _send(side, w, keep, {"result": "success", "data": {
        "is_has_rec": [1 if (i + 1) in days else 0 for i in range(ndays)],
        "record_type": [days.get(i + 1, 0) for i in range(ndays)]}})
    return True


async def http_day(side, w, method, path, query, data, keep, headers):
    o = side.o
    req = await _request("http-record-day", side, w, method, data, keep)
    if req is None:
        return True
    d, names = req
    ch = _http_channel(o, names[0]) if len(names) == 1 else None
    start = _mdy(d.get("start_date", ""), d.get("start_time", ""))
    end = _mdy(d.get("end_date", ""), d.get("end_time", ""))
    if ch is None or start is None or end is None:
        await _illegal(side, w, keep)
        return True
    want = d.get("record_type", 0)
    recs = [r for r in recordings_between(o, ch, start, end)
            if _type_matches(want if isinstance(want, int) else 0, r.rtype)]

    def row(r):
        a, b = time.gmtime(r.start), time.gmtime(r.end)
        return {"start_date": time.strftime("%m/%d/%Y", a), "start_time": time.strftime("%H:%M:%S", a),
                "end_date": time.strftime("%m/%d/%Y", b), "end_time": time.strftime("%H:%M:%S", b),
                "record_type": r.rtype, "size": r.size, "record_id": r.rid, "disk_event_id": r.disk_event}
    # The device groups its list by disk; the first, empty group is one without recordings.
    await _send(side, w, keep, {"result": "success", "data": {"record": [[], [row(r) for r in recs]]}})
    return True


HTTP["/API/Playback/SearchMonth/Get"] = http_month
HTTP["/API/Playback/SearchRecord/Search"] = http_day


async def ctl_record_delay(dev, pos, kv):
    """"record-delay <seconds>": every search answer from now on waits that long (a test sets
    up without the delay, then makes the device slow)."""
    dev.o.record_delay = float(pos[0])
    event("control", cmd="record-delay", seconds=dev.o.record_delay)


CONTROL["record-delay"] = ctl_record_delay


async def ctl_record_silent(dev, pos, kv):
    """"record-silent <day|month|all|off>": from now on the searches of that kind get no answer
    at all (a test sets up with answers, then makes the device fall silent)."""
    kind = pos[0] if pos else "off"
    dev.o.record_silent = "" if kind == "off" else kind if kind in SILENT_KINDS else dev.o.record_silent
    event("control", cmd="record-silent", kind=dev.o.record_silent or "off")


CONTROL["record-silent"] = ctl_record_silent
