"""The accounts a device keeps for its own logins (parameter 505): a 48-byte list head and one
272-byte record per account, account 0 the administrator.  With a user list the login reply
marks the administrator ("ISAdmin"); a write of the list that changes the administrator's
password changes the password the private login takes (the old one is refused from then on).

Options:
  --user-list 8|32        keep a user list: passwords of 8 characters ("Password" and
                          "Password2") or of up to 32 ("c32Password", announced by the login
                          reply's c32PasswordFlag)
  --factory-password      the administrator still has the family's factory password
                          (53817462); implies --user-list 32 unless one is given
  --user-list-fault F     "refuse": a write is answered with result 1 and changes nothing;
                          "empty": the list is answered without records; "garbled": the
                          query is answered with a body whose list overruns it

EVENT lines (passwords are never written): "user-list step=query users=N fault=F" and
"user-list step=set result=R users=N changed=0|1 kept=0|1" (kept: every byte but the
administrator's passwords came back as the device sent it). A write that the control input's
"reply" refuses changes nothing either.
"""

import struct

from . import LOGIN_INFO, MESSAGES, OPTIONS, STARTUP
from ..events import event
from ..params import param_reply, parse_set_body

FACTORY_PASSWORD = "53817462"
HEAD_SIZE = 48
RECORD_SIZE = 272
USER_PARAM = 505
ISADMIN_BYTE = 0xAD
FLAGS_WORD = 0xE4
C32_FLAG = 1 << 3


def _options(ap):
    ap.add_argument("--user-list", type=int, choices=(8, 32), default=0,
                    help="keep a 505 user list with 8- or 32-character passwords")
    ap.add_argument("--factory-password", action="store_true",
                    help="the administrator still has the factory password")
    ap.add_argument("--user-list-fault", choices=("refuse", "empty", "garbled"), default="",
                    help="refuse the write, or answer the query empty or garbled")


OPTIONS.append(_options)


def _text(rec, off, width):
    return bytes(rec[off:off + width]).split(b"\0")[0].decode(errors="replace")


def _put_text(rec, off, width, text):
    raw = text.encode()[:width]
    rec[off:off + width] = raw + bytes(width - len(raw))


def _record(name, password, admin):
    rec = bytearray(RECORD_SIZE)
    struct.pack_into("<I", rec, 0, RECORD_SIZE)
    _put_text(rec, 8, 8, password[:8])
    _put_text(rec, 16, 8, password[:8])
    _put_text(rec, 24, 10, name)
    rec[34] = 1          # password on
    rec[35] = 1          # account on
    struct.pack_into("<I", rec, 40, 0xFFFFFFFF if admin else 0x4)
    # Live view, playback, backup and PTZ of every channel for the administrator, two for others.
    struct.pack_into("<IIII", rec, 44, *([0xFFFFFFFF if admin else 0x3] * 4))
    rec[60:64] = bytes([1, 1, 1 if admin else 0, 1 if admin else 0])
    rec[65] = 1 if admin else 0
    _put_text(rec, 80, 32, password)
    _put_text(rec, 112, 32, name)
    return rec


class _Accounts:
    """The device's accounts, made from the login options at the first use."""

    def __init__(self, o):
        self.long = _long_passwords(o)
        self.head = bytearray(HEAD_SIZE)
        struct.pack_into("<I", self.head, 0, HEAD_SIZE)
        self.records = [_record(o.user, o.password, True), _record("guest", "guest123", False)]


_accounts = None


def _long_passwords(o):
    return (o.user_list or 32) == 32


def _enabled(o):
    return bool(o.user_list or o.factory_password)


def accounts(dev):
    global _accounts
    if _accounts is None:
        _accounts = _Accounts(dev.o)
    return _accounts


async def _startup(dev, o):
    if o.factory_password:
        o.password = FACTORY_PASSWORD
    if _enabled(o):
        accounts(dev)
    return []


STARTUP.append(_startup)


def _login_info(dev, o, info):
    if not _enabled(o):
        return
    acc = accounts(dev)
    info[ISADMIN_BYTE] = 1
    if acc.long:
        (flags,) = struct.unpack_from("<I", info, FLAGS_WORD)
        struct.pack_into("<I", info, FLAGS_WORD, flags | C32_FLAG)


LOGIN_INFO.append(_login_info)


def _without_admin_passwords(index, rec):
    """A record with the administrator's password fields blanked: what a password change keeps."""
    rec = bytearray(rec)
    if index == 0:
        rec[8:24] = bytes(16)
        rec[80:112] = bytes(32)
    return bytes(rec)


async def _on_query(conn, main, sub, seq, body):
    o = conn.o
    if sub != USER_PARAM or main != 211 or not _enabled(o):
        await conn.on_param_query(main, sub, seq, body)
        return
    acc = accounts(conn.dev)
    fault = o.user_list_fault
    if fault == "empty":
        reply = param_reply(bytes(acc.head))
        users = 0
    elif fault == "garbled":
        # A list length that runs past the end of the body.
        inner = bytes(acc.head) + struct.pack("<I", 10 * RECORD_SIZE) + struct.pack("<I", RECORD_SIZE)
        reply = struct.pack("<I", len(inner)) + inner
        users = -1
    else:
        reply = param_reply(bytes(acc.head), [bytes(r) for r in acc.records], RECORD_SIZE)
        users = len(acc.records)
    event("user-list", step="query", users=users, fault=fault or "none")
    await conn.answer(0, main, sub, seq, reply)


async def _on_set(conn, main, sub, seq, body):
    o = conn.o
    if sub != USER_PARAM or not _enabled(o):
        await conn.on_param_set(main, sub, seq, body)
        return
    acc = accounts(conn.dev)
    parsed = parse_set_body(body)
    result = 0
    changed = 0
    kept = 0
    items = []
    forced = conn.dev.pending_result(main)
    if forced:
        result = forced    # refused by the control input: nothing is taken
    elif o.user_list_fault == "refuse":
        result = 1
    elif parsed is None:
        result = 1
    else:
        _, items = parsed
        if not items or any(len(it) != RECORD_SIZE for it in items) or len(items) != len(acc.records):
            result = 1
    if result == 0:
        admin = bytearray(items[0])
        if acc.long:
            new = _text(admin, 80, 32)
        else:
            new = _text(admin, 8, 8)
            if new != _text(admin, 16, 8):
                result = 1     # the confirmation differs
        if result == 0 and not new:
            result = 1         # an administrator without a password is not taken
        if result == 0:
            changed = int(new != o.password)
            kept = int(all(_without_admin_passwords(i, a) == _without_admin_passwords(i, b)
                           for i, (a, b) in enumerate(zip(acc.records, items))))
            acc.records = [bytearray(it) for it in items]
            o.password = new
    event("user-list", step="set", result=result, users=len(items), changed=changed, kept=kept)
    await conn.answer(result, main, sub, seq)


MESSAGES[211] = _on_query
MESSAGES[216] = _on_set
