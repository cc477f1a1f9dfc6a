"""The parameter store: binary parameter records (query 211, factory defaults 217, set 216)
and the JSON parameters of message 429."""

import datetime
import hashlib
import json
import struct

from .events import event

# Head-record size of a parameter code as this device's firmware has it; others use 40.
RECORD_SIZES = {505: 64, 511: 96, 524: 40, 540: 40, 573: 48}
DEFAULT_RECORD_SIZE = 40


def default_record(code, size, salt=0):
    """A record of `size` bytes: its size field, the code at 4, then a pattern of the code."""
    rec = bytearray(size)
    if size >= 4:
        struct.pack_into("<I", rec, 0, size)
    if size >= 8:
        struct.pack_into("<I", rec, 4, code)
    for i in range(8, size):
        rec[i] = (code + salt + i) & 0xFF
    return bytes(rec)


# Pages a feature module describes (ext/param_pages.py): code -> an object with
#   made()                      the records of a fresh device: (head, items, stride)
#   select(items, body)         the items a query with this request body answers
#   merge(old, head, items)     the stored (head, items, stride) after a set, or an error text
#   serve(head, elapsed)        (optional) the stored head as a query serves it once `elapsed`
#                               (a timedelta) has passed since it was made or set: a clock runs
PAGES = {}


def digests(head, items):
    """Short digests of a head and its items, as the EVENT lines report what was served or set."""
    recs = ([head] if head else []) + list(items)
    return ",".join(hashlib.sha1(bytes(r)).hexdigest()[:12] for r in recs) or "-"


def param_reply(head, items=(), stride=0):
    """The reply body of a parameter query: total, head record, list bytes, entries."""
    out = bytearray(head)
    if items:
        entries = bytearray()
        for it in items:
            e = max(stride, len(it))
            entries += struct.pack("<I", e) + it + bytes(e - len(it))
        out += struct.pack("<I", len(entries)) + entries
    return struct.pack("<I", len(out)) + bytes(out)


def parse_set_body(body):
    """The head record and the items of a parameter set body; None when it is malformed."""
    if not body:
        return b"", []
    if len(body) < 8:
        return None
    (total,) = struct.unpack_from("<I", body, 0)
    if total + 4 != len(body):
        return None
    (h,) = struct.unpack_from("<I", body, 4)
    if h < 4 or 4 + h > len(body):
        return None
    head = body[4:4 + h]
    items = []
    pos = 4 + h
    if pos + 4 <= len(body):
        (lst,) = struct.unpack_from("<I", body, pos)
        pos += 4
        end = pos + lst
        if end > len(body):
            return None
        while pos + 4 <= end:
            (s,) = struct.unpack_from("<I", body, pos)
            if pos + 4 + s > end:
                return None
            items.append(body[pos + 4:pos + 4 + s])
            pos += 4 + s
    return head, items


class ParamStore:
    def __init__(self):
        self.records = {}   # code -> (head, items, stride)
        self.stored_at = {}   # code -> when its record was made or last set
        self.json = {}

    def layout(self, code, head=None, items=0, item=0, stride=0):
        """Replaces a code's record with a made one: a head of `head` bytes and `items`
        items of `item` bytes in entries of `stride` bytes."""
        head = DEFAULT_RECORD_SIZE if head is None else head
        made = [default_record(code, item, salt=n + 1) for n in range(items)]
        self.records[code] = (default_record(code, head), made, stride)

    def query(self, code, body=b""):
        return param_reply(*self.served(code, body))

    def served(self, code, body=b""):
        """The head, items and stride a query of `code` with this request body answers."""
        if code not in self.records:
            page = PAGES.get(code)
            self.store(code, page.made() if page else
                       (default_record(code, RECORD_SIZES.get(code, DEFAULT_RECORD_SIZE)), [], 0))
        head, items, stride = self.records[code]
        if code in PAGES:
            page = PAGES[code]
            items = page.select(items, body)
            if hasattr(page, "serve"):
                head = page.serve(head, datetime.datetime.now() - self.stored_at.get(code, datetime.datetime.now()))
        return head, items, stride

    def store(self, code, record):
        self.records[code] = record
        self.stored_at[code] = datetime.datetime.now()

    def defaults(self, code):
        page = PAGES.get(code)
        if page:
            return param_reply(*page.made())
        return param_reply(default_record(code, RECORD_SIZES.get(code, DEFAULT_RECORD_SIZE)))


class ParamsMixin:
    """Messages 211, 216, 217 and 429."""

    async def on_param_query(self, main, sub, seq, body):
        store = self.dev.params
        if main == 217:
            reply = store.defaults(sub)
            served = ""
        else:
            head, items, stride = store.served(sub, body)
            reply = param_reply(head, items, stride)
            served = digests(head, items)
        event("param-query", main=main, code=sub, request=len(body), reply=len(reply), records=served or "-")
        await self.answer(0, main, sub, seq, reply)

    async def on_param_set(self, main, sub, seq, body):
        parsed = parse_set_body(body)
        if parsed is None:
            event("param-set", code=sub, bad=1)
            await self.answer(1, main, sub, seq)
            return
        head, items = parsed
        page = PAGES.get(sub)
        if page is not None:
            store = self.dev.params
            merged = page.merge(store.records.get(sub) or page.made(), head, items)
            if isinstance(merged, str):
                event("param-set", code=sub, bad=1, why=merged)
                await self.answer(1, main, sub, seq)
                return
            if self.dev.pending_result(main) is None:
                store.store(sub, merged)
        elif self.dev.pending_result(main) is None and (head or items):
            stride = len(items[0]) if items else 0
            self.dev.params.records[sub] = (head, items, stride)
        event("param-set", code=sub, head=len(head), items=len(items),
              item=len(items[0]) if items else 0, body=len(body), records=digests(head, items))
        await self.answer(0, main, sub, seq)

    async def on_json_param(self, main, sub, seq, body):
        text = body.split(b"\0")[0]
        try:
            req = json.loads(text.decode()) if text else {}
        except ValueError:
            event("json-param", bad=1)
            await self.answer(1, main, sub, seq)
            return
        store = self.dev.params.json
        if isinstance(req, dict) and isinstance(req.get("data"), dict):
            if self.dev.pending_result(main) is None:
                store.update(req["data"])
            kind = "set"
            out = {"result": 0}
        else:
            kind = "query"
            out = {"result": 0, "request": req, "data": store}
        event("json-param", kind=kind, len=len(body))
        await self.answer(0, main, sub, seq, json.dumps(out).encode())
