"""Commands and requests that are not parameters: key-frame requests (87, 8 or 12 bytes),
status requests (890), alarm subscription (896), PTZ (101), remote tests and the other
asynchronous requests, raw requests, and the one-shot push messages 335 and 416."""

import struct

from .events import event
from .reports import status_record

# Requests this device answers with one reply of the same head (result 0 unless a
# "reply" command asked for another result).
ANSWERED = {101, 301, 312, 329, 330, 334, 374, 413, 426, 427, 600}


class CommandsMixin:
    async def answer(self, result, main, sub, seq, body=b""):
        """Sends one reply; a result asked for by the control input takes the place of `result`."""
        pending = self.dev.take_result(main)
        if pending is not None:
            result, body = pending, b""
        self.dev.last_request[main] = (self, sub, seq, body)
        event("reply", main=main, sub=sub, seq=seq, result=result, len=len(body))
        await self.send(self.build(result, main, sub, seq, body))

    async def on_keyframe_or_iframe(self, seq, body):
        if len(body) not in (8, 12):
            event("keyframe-request", bad=len(body))
            return
        ch, = struct.unpack_from("<I", body, 0)
        # Both forms carry the stream in byte 4 (a uint32 in the 8-byte join, a byte in the 12-byte one).
        st = body[4]
        event("keyframe-request", ch=ch, type=st, len=len(body))
        for s in self.dev.streams.get((ch, st), ()):
            s.want_key = True

    async def on_status_request(self, sub, seq, body):
        event("status-request", kind=sub)
        rec = status_record(self.dev, sub)
        if rec is not None:
            await self.send_report(sub, rec)

    async def on_alarm_subscribe(self, sub):
        event("alarm-subscribe", on=int(sub == 196), sub=sub)

    async def on_request(self, main, sub, seq, body):
        event("request", main=main, sub=sub, seq=seq, len=len(body))
        reply = b""
        if main == 101 and sub == 52:
            reply = bytes(range(1, 33))
        elif main == 600:
            reply = body
        elif main in (312, 329, 330, 334, 374, 301, 413, 426, 427):
            reply = struct.pack("<II", main, len(body))
        await self.answer(0, main, sub, seq, reply)

    async def on_push(self, main, sub, seq, body):
        code = self.o.refuse_push
        event("push", main=main, len=len(body), result=code)
        await self.send(self.build(code, main, sub, seq, b"", mode=0))

    async def send_report(self, kind, record, main=890):
        await self.send(self.build(0, main, kind, 0, record))

    async def offer_report(self, kind, record, main=890):
        """send_report for a command that reports to every logged-in connection: False, and the
        connection no longer counted as logged in, when it was lost meanwhile, so that the
        command goes on with the others instead of ending there."""
        try:
            await self.send_report(kind, record, main)
            return True
        except (ConnectionError, OSError):
            self.logged_in = False
            return False
