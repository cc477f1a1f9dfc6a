"""The device's face-alarm report stream: an open request of message 71 with stream type 5
is accepted on its connection, which from then on carries face-alarm reports as 'I' frame
records (bytes 32 and 33 of the record head: report type 1, version 5; the payload a JSON text
{"FaceInfo": [face]} with a small JPEG made once by ffmpeg).  Every other 71 message goes on to
the live-stream code.  The login reply's control bit array announces face alarms (word 0,
bit 6) when either option is given.

On the HTTP API, "/API/AI/processAlarm/Get" is held up to 1 s for a queued report and answers
{"data": {"FaceInfo": [face]}}, or {"data": {}} when none came.  Some devices hold nothing and
answer {"data": {}} at once (--face-alarm-hold 0); others refuse the poll (--face-alarm-poll-error:
HTTP 500 at once).

Options:
  --face-alarm              announce face alarms (reports are pushed on command only)
  --face-alarm-every SEC    announce them and push a report every SEC seconds
  --face-alarm-hold SEC     how long the HTTP poll waits for a report (default 1; 0 answers at once)
  --face-alarm-poll-error   answer every HTTP poll with HTTP 500 at once

Control input:
  face-alarm [ch=N] [kind=good|garbled|oversized|block|block-short]
                            pushes one report to every open report stream: garbled is a
                            record whose head announces another length than it carries,
                            oversized a pack announcing 65535 packs of 8 KiB, block a binary
                            alarm block (report type 0, version 5: a face with two pictures
                            and a feature, an object without a picture, and a scene item
                            whose picture stands in for the others' missing one), block-short the
                            same block one byte short; and, once the
                            HTTP API was polled, queues it for the next poll (garbled: an
                            answer that is not JSON)

EVENT lines: face-alarm-open (client), face-alarm-closed (reports), face-alarm-poll
(answer: report, empty, garbled, error); the command's control line names kind, ch and the number of
streams it went to (a polled HTTP API counts as one).
"""

import asyncio
import base64
import json
import struct
import time

from . import CONTROL, HTTP, LOGIN_INFO, MESSAGES, OPTIONS
from .thumbnails import picture
from ..events import event
from ..media import Stream

MAIN = 71
STREAM_TYPE = 5
CONTROL_BIT_ARRAY = 0x228
FACE_ALARM_BIT = 1 << 6
REPORT_TYPE = 1
REPORT_VERSION = 5

_next = MESSAGES.get(MAIN)


def _options(ap):
    ap.add_argument("--face-alarm", action="store_true", help="announce face alarms at login")
    ap.add_argument("--face-alarm-every", type=float, default=0.0, metavar="SEC",
                    help="announce face alarms and push a report every SEC seconds")
    ap.add_argument("--face-alarm-hold", type=float, default=1.0, metavar="SEC",
                    help="seconds the HTTP poll waits for a report (0: an empty answer at once)")
    ap.add_argument("--face-alarm-poll-error", action="store_true", help="answer every HTTP poll with HTTP 500")


OPTIONS.append(_options)


def _announced(o):
    return getattr(o, "face_alarm", False) or getattr(o, "face_alarm_every", 0) > 0


def _login_info(dev, opts, info):
    if _announced(dev.o):
        word, = struct.unpack_from("<I", info, CONTROL_BIT_ARRAY)
        struct.pack_into("<I", info, CONTROL_BIT_ARRAY, word | FACE_ALARM_BIT)


LOGIN_INFO.append(_login_info)


def report_body(snap_id, ch):
    now = int(time.time())
    face = {"SnapId": snap_id, "Chn": ch, "StartTime": now, "EndTime": now + 2, "Id": -1, "GrpId": -1,
            "Image2": base64.b64encode(picture(1)).decode(), "Image3": "AAAA", "Feature": "AAAA"}
    return json.dumps({"FaceInfo": [face]}, separators=(",", ":")).encode()


def record(number, payload, announced=None, report_type=REPORT_TYPE, version=REPORT_VERSION):
    """A frame record of the stream: 'I', the report kind at head offset 32."""
    length = len(payload) if announced is None else announced
    head = struct.pack("<4sBBBBIIQQBB6s", b"BvFm", ord("I"), 0, 0, 0, number, length,
                       int(time.time() * 1e6), 0, report_type, version, b"")
    return head + payload


BLOCK_VERSION = 5
ITEM_HEAD = 112


def _item(ch, snap_id, kind, pictures, feature=b""):
    """One item of an alarm block: its 112-byte head, then pictures 1 and 2, the feature and
    picture 4 (each only when given)."""
    p1, p2, p4 = pictures
    head = bytearray(ITEM_HEAD)
    struct.pack_into("<IiIII", head, 0, ITEM_HEAD, ch, len(p1), len(p2), snap_id)
    # Now (UTC) to two seconds later.
    for at, t in ((36, time.gmtime()), (44, time.gmtime(time.time() + 2))):
        struct.pack_into("<HBBBBB", head, at, t.tm_year - 2000, t.tm_mon, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec)
    head[54] = kind
    head[56] = 90
    head[57] = 0
    struct.pack_into("<II", head, 64, len(feature), len(p4))
    struct.pack_into("<fffffff", head, 72, 35.9, 80.0, 0.0, 0.0, 0.0, 0.0, 0.0)
    struct.pack_into("<fffff", head, 92, 1.0, 2.0, 1.0, 0.0, 1.0)
    return bytes(head) + p1 + p2 + feature + p4


def alarm_block(ch, number):
    """A binary alarm block: a face, an object (kind 1) without a picture of its own, and the
    scene item."""
    pic = picture(1)
    items = [_item(ch, number, 0, (pic, pic, b""), feature=b"\1\2\3\4\5\6\7\x08"),
             _item(ch, number + 1, 1, (b"", b"", b"")),
             _item(ch, number + 2, 0, (pic, b"", b""))]
    head = struct.pack("<IIHB", 12, len(items), BLOCK_VERSION, 1) + b"\0"
    return head + b"".join(items)


class ReportStream:
    def __init__(self, conn):
        self.c = conn
        self.queue = asyncio.Queue()
        self.number = 0
        self.reports = 0

    async def push(self, kind, ch):
        self.number += 1
        packer = Stream(self.c, ch, STREAM_TYPE)
        if kind == "oversized":
            data = struct.pack("<BBHIHH", 1, 0, 0xFFFF, self.number, 0, 8) + b"\0" * 8
        elif kind in ("block", "block-short"):
            body = alarm_block(ch, self.number)
            if kind == "block-short":
                body = body[:-1]
            data = packer.packs(record(self.number, body, report_type=0, version=BLOCK_VERSION), self.number)
        elif kind == "garbled":
            body = report_body(self.number, ch)
            data = packer.packs(record(self.number, body, len(body) + 1000), self.number)
        elif callable(kind):
            # Another ext's report body (its queued callable makes it from the number and channel).
            data = packer.packs(record(self.number, kind(self.number, ch)), self.number)
        else:
            data = packer.packs(record(self.number, report_body(self.number, ch)), self.number)
        await self.c.send(data)
        self.reports += 1

    async def _until_closed(self):
        # Nothing more is read from a report stream: its end is the client closing it.
        while await self.c.r.read(4096):
            pass

    async def run(self, every):
        closed = asyncio.ensure_future(self._until_closed())
        try:
            while not closed.done():
                item = asyncio.ensure_future(self.queue.get())
                done, _ = await asyncio.wait({closed, item}, timeout=every or None,
                                             return_when=asyncio.FIRST_COMPLETED)
                if item in done:
                    await self.push(*item.result())
                    continue
                item.cancel()
                if not done:
                    await self.push("good", 0)
        except (ConnectionError, OSError):
            pass
        finally:
            closed.cancel()


async def on_open(conn, main, sub, seq, body):
    if len(body) < 12 or body[4] != STREAM_TYPE:
        if _next is not None:
            await _next(conn, main, sub, seq, body)
        else:
            await conn.on_open_stream(seq, body)
        return
    client, = struct.unpack_from("<I", body, 8)
    event("face-alarm-open", client=client)
    await conn.send(conn.build(0, MAIN, 0, seq))
    stream = ReportStream(conn)
    streams = conn.dev.__dict__.setdefault("face_alarm_streams", set())
    streams.add(stream)
    try:
        await stream.run(conn.o.face_alarm_every)
    finally:
        streams.discard(stream)
        event("face-alarm-closed", reports=stream.reports)
        # The reader saw the end: the connection's own loop ends with it.
        raise ConnectionError("face-alarm stream closed")


MESSAGES[MAIN] = on_open


async def ctl_face_alarm(dev, pos, kv):
    kind = kv.get("kind", "good")
    if kind not in ("good", "garbled", "oversized", "block", "block-short"):
        event("control", cmd="face-alarm", error="usage")
        return
    ch = int(kv.get("ch", "0"))
    streams = list(getattr(dev, "face_alarm_streams", ()))
    for s in streams:
        s.queue.put_nowait((kind, ch))
    polls = _polls(dev.o)
    if polls["seen"]:
        polls["queue"].put_nowait((kind, ch))
    event("control", cmd="face-alarm", kind=kind, ch=ch, streams=len(streams) + int(polls["seen"]))


CONTROL["face-alarm"] = ctl_face_alarm


def _polls(o):
    return o.__dict__.setdefault("face_alarm_polls", {"seen": False, "queue": asyncio.Queue(), "number": 0})


async def http_poll(side, w, method, path, query, data, keep, headers):
    polls = _polls(side.o)
    polls["seen"] = True
    if getattr(side.o, "face_alarm_poll_error", False):
        event("face-alarm-poll", answer="error")
        await side.reply(w, 500, "Internal Server Error", b"{}", keep=keep)
        return True
    hold = max(0.0, float(getattr(side.o, "face_alarm_hold", 1.0)))
    try:
        if hold > 0:
            kind, ch = await asyncio.wait_for(polls["queue"].get(), hold)
        else:
            kind, ch = polls["queue"].get_nowait()
    except (asyncio.TimeoutError, asyncio.QueueEmpty):
        kind, ch = None, 0
    if kind == "garbled":
        event("face-alarm-poll", answer="garbled")
        await side.reply(w, 200, "OK", b"{\"data\": {\"FaceInfo\"", keep=keep)
        return True
    if kind is None:
        body = {"result": "success", "data": {}}
        event("face-alarm-poll", answer="empty")
    else:
        polls["number"] += 1
        made = kind if callable(kind) else report_body
        body = {"result": "success", "data": json.loads(made(polls["number"], ch))}
        event("face-alarm-poll", answer="report")
    await side.reply(w, 200, "OK", json.dumps(body).encode(), keep=keep)
    return True


HTTP["/API/AI/processAlarm/Get"] = http_poll
