"""The device's state and one TCP connection: the dispatch of what the client sends."""

import asyncio

from .events import event
from .login import LOGIN_TYPES, LoginMixin
from .media import MediaMixin
from .protocol import WireMixin


class Device:
    def __init__(self, opts, clip):
        self.o = opts
        self.clip = clip
        self.user_ids = {}
        self.next_user_id = 0x1000
        self.streams = {}  # (ch, type) -> set of Stream
        self.drops_left = opts.drop_count
        self.frames_sent = 0
        # What the device is now; --after-drop changes it once the first drop happened.
        self.srp = opts.srp
        self.impostor = opts.impostor

    def change_after_drop(self):
        o = self.o
        if o.after_drop == "impostor11":
            self.impostor = 11
        elif o.after_drop == "impostor12":
            self.impostor = 12
        elif o.after_drop == "srp":
            self.srp = True
        if o.after_drop:
            event("changed", to=o.after_drop)


class Conn(WireMixin, LoginMixin, MediaMixin):
    """One TCP connection: the device side of one BvSyncSocketWrapper."""

    def __init__(self, dev, reader, writer):
        self.dev = dev
        self.o = dev.o
        self.r = reader
        self.w = writer
        self.mode = None       # decided by the first message
        self.srp = None
        self.authenticated = False
        self.counter = 0
        self.logged_in = False
        self.stream = None
        self.stalled = False

    # ---- protocol --------------------------------------------------------
    async def run(self):
        peer = self.w.get_extra_info("peername")
        event("connect", peer="%s:%d" % peer[:2])
        try:
            while True:
                msg = await self.read_msg()
                await self.handle(*msg)
        except (asyncio.IncompleteReadError, ConnectionError, OSError) as exc:
            event("disconnect", reason=type(exc).__name__)
        finally:
            if self.stream:
                self.stream.stop()
            try:
                self.w.close()
            except Exception:
                pass

    async def handle(self, bits, result, main, sub, seq, ext, body):
        if main in LOGIN_TYPES:
            await self.on_login(main, sub, seq, body)
        elif main == 10000:
            await self.on_srp(sub, seq, body)
        elif main == 32:
            event("heartbeat", seq=seq)
            if not self.o.stall_heartbeat:
                await self.send(self.build(0, 32, 0, seq))
        elif main == 71:
            await self.on_open_stream(seq, body)
        elif main == 87:
            await self.on_keyframe_request(seq, body)
        else:
            event("message", main=main, sub=sub)
