"""The device's state and one TCP connection: the dispatch of what the client sends."""

import asyncio
import itertools

from . import ext
from .commands import ANSWERED, CommandsMixin
from .events import event
from .login import LOGIN_TYPES, LoginMixin
from .media import MediaMixin
from .params import ParamStore, ParamsMixin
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
        self.conns = set()
        self.params = ParamStore()
        self.results = []        # (main type or None, result) asked for by the control input
        self.last_request = {}   # main type -> (conn, sub, seq, reply body)
        self.offline = set()
        self.video_lost = set()

    def pending_result(self, main):
        for m, r in self.results:
            if m is None or m == main:
                return r
        return None

    def take_result(self, main):
        for i, (m, r) in enumerate(self.results):
            if m is None or m == main:
                del self.results[i]
                return r
        return None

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


class Conn(WireMixin, LoginMixin, MediaMixin, ParamsMixin, CommandsMixin):
    """One TCP connection: the device side of one BvSyncSocketWrapper."""

    _serials = itertools.count(1)

    def __init__(self, dev, reader, writer):
        self.dev = dev
        self.serial = next(Conn._serials)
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
        self.dev.conns.add(self)
        try:
            while True:
                msg = await self.read_msg()
                await self.handle(*msg)
        except (asyncio.IncompleteReadError, ConnectionError, OSError) as exc:
            event("disconnect", reason=type(exc).__name__)
        finally:
            self.dev.conns.discard(self)
            if self.stream:
                self.stream.stop()
            try:
                self.w.close()
            except Exception:
                pass

    async def handle(self, bits, result, main, sub, seq, extension, body):
        feature = ext.MESSAGES.get(main)
        if feature is not None and main not in LOGIN_TYPES:
            await feature(self, main, sub, seq, body)
        elif main in LOGIN_TYPES:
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
            await self.on_keyframe_or_iframe(seq, body)
        elif main in (211, 217):
            await self.on_param_query(main, sub, seq, body)
        elif main == 216:
            await self.on_param_set(main, sub, seq, body)
        elif main == 429:
            await self.on_json_param(main, sub, seq, body)
        elif main == 890:
            await self.on_status_request(sub, seq, body)
        elif main == 896:
            await self.on_alarm_subscribe(sub)
        elif main in (335, 416):
            await self.on_push(main, sub, seq, body)
        elif main in ANSWERED:
            await self.on_request(main, sub, seq, body)
        else:
            event("message", main=main, sub=sub)
