"""The device's alarm-parameter channel: an open request of message 282 (a 264-byte body: its
own length, the client value, zeros) is accepted on its connection, which from then on carries
JSON texts as message 283 both ways and heartbeats (message 32, answered).  A text from the
client is answered from --alarm-param-answers FILE (a JSON object: the first member whose name
occurs in the text gives the answer), by the AI backend when it is an AI request (ai_backend), or
else echoed with "result": "success".  The login
reply's control bit array announces face operations (word 0, bit 7) with --face-ops.

Options:
  --face-ops                  announce face operations at login
  --alarm-param-answers FILE  answers of the channel by a text each request holds

Control input:
  alarm-param TEXT            pushes TEXT as a 283 to every open channel
  alarm-param mute=1          the channels open now answer nothing any more (heartbeats and
                              texts; a channel opened later answers again); mute=0 undoes it
  reply N main=282            (the shared command) refuses the next opening with result N

EVENT lines: alarm-param-open (client, result), alarm-param-json (len, reads: the socket reads
its body came in, text: the client's text, compact, cut after 4096 characters), alarm-param-heartbeat, alarm-param-closed (texts); the command's control line
names the number of channels it went to.
"""

import asyncio
import json
import struct

from . import CONTROL, LOGIN_INFO, MESSAGES, OPTIONS
from . import ai_backend
from ..events import event

OPEN = 282
JSON_TEXT = 283
HEARTBEAT = 32
OPEN_BODY = 264
CONTROL_BIT_ARRAY = 0x228
FACE_OPS_BIT = 1 << 7


def _options(ap):
    ap.add_argument("--face-ops", action="store_true", help="announce face operations at login")
    ap.add_argument("--alarm-param-answers", default="", metavar="FILE",
                    help="JSON object: answers of the alarm-parameter channel by a text of the request")


OPTIONS.append(_options)


def _login_info(dev, opts, info):
    if getattr(dev.o, "face_ops", False):
        word, = struct.unpack_from("<I", info, CONTROL_BIT_ARRAY)
        struct.pack_into("<I", info, CONTROL_BIT_ARRAY, word | FACE_OPS_BIT)


LOGIN_INFO.append(_login_info)


def _answers(o):
    cached = o.__dict__.get("alarm_param_answer_table")
    if cached is None:
        cached = {}
        path = getattr(o, "alarm_param_answers", "")
        if path:
            with open(path, "rb") as f:
                table = json.loads(f.read().decode())
            if isinstance(table, dict):
                cached = table
        o.__dict__["alarm_param_answer_table"] = cached
    return cached


def answer(o, text):
    """The channel's answer to one text of the client (bytes)."""
    decoded = text.decode(errors="replace")
    for key, value in _answers(o).items():
        if key in decoded:
            return (value if isinstance(value, str) else json.dumps(value, separators=(",", ":"))).encode()
    ai = ai_backend.channel_answer(o, text)
    if ai is not None:
        return ai
    try:
        obj = json.loads(decoded)
    except ValueError:
        obj = None
    if not isinstance(obj, dict):
        obj = {"request": decoded}
    obj["result"] = "success"
    return json.dumps(obj, separators=(",", ":")).encode()


class Channel:
    def __init__(self, conn):
        self.c = conn
        self.muted = False
        self.texts = 0

    async def push(self, text):
        if not self.muted:
            await self.c.send(self.c.build(0, JSON_TEXT, 0, 0, text))

    async def run(self):
        c = self.c
        while True:
            _, _, main, sub, seq, _, body = await c.read_msg()
            if main == HEARTBEAT:
                event("alarm-param-heartbeat", seq=seq, muted=int(self.muted))
                if not self.muted:
                    await c.send(c.build(0, HEARTBEAT, 0, seq))
            elif main == JSON_TEXT:
                self.texts += 1
                text = body.decode(errors="replace").replace(" ", "")
                event("alarm-param-json", len=len(body), reads=getattr(c, "last_body_reads", 1),
                      text=text if len(text) <= 4096 else text[:4096] + "...")
                out = answer(c.o, body)
                if not self.muted and out:
                    await c.send(c.build(0, JSON_TEXT, 0, seq, out))
            else:
                event("alarm-param-unknown", main=main)


async def on_open(conn, main, sub, seq, body):
    client = struct.unpack_from("<I", body, 4)[0] if len(body) >= 8 else 0
    result = conn.dev.take_result(OPEN)
    if len(body) != OPEN_BODY or struct.unpack_from("<I", body, 0)[0] != OPEN_BODY:
        result = 1
    event("alarm-param-open", client=client, result=result or 0)
    await conn.send(conn.build(result or 0, OPEN, 0, seq))
    if result:
        return
    ch = Channel(conn)
    channels = conn.dev.__dict__.setdefault("alarm_param_channels", set())
    channels.add(ch)
    try:
        await ch.run()
    finally:
        channels.discard(ch)
        event("alarm-param-closed", texts=ch.texts)


MESSAGES[OPEN] = on_open


async def ctl_alarm_param(dev, pos, kv):
    channels = list(getattr(dev, "alarm_param_channels", ()))
    if "mute" in kv:
        for ch in channels:
            ch.muted = kv["mute"] not in ("0", "false", "off")
        event("control", cmd="alarm-param", mute=kv["mute"], channels=len(channels))
        return
    text = " ".join(pos).encode()
    if not text:
        event("control", cmd="alarm-param", error="usage")
        return
    for ch in channels:
        try:
            await ch.push(text)
        except (ConnectionError, OSError):
            pass
    event("control", cmd="alarm-param", channels=len(channels))


CONTROL["alarm-param"] = ctl_alarm_param
