"""Alarm and status reports the device sends (main type 890, sub type = report kind): the
records of each kind, the answers to status requests 610 to 613, and reports raised by the
control input."""

import struct
import time

# Kinds that carry the 616-byte alarm record whatever the login reply's GetAlarmChns says.
ALARM_RECORD_KINDS = {184, 185, 189, 259, 274, 275}
ALARM_RECORD_SIZE = 616
STAT_RECORD_SIZE = 36
ALL_STATUS_SIZE = 2220
CHANNEL_STATUS_SIZE = 312


def date_time(t=None):
    tm = time.localtime(t)
    return struct.pack("<HBBBBBB", tm.tm_year, tm.tm_mon, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, 0)


def channel_words(value):
    """The low word (channels 0 to 31) and the eight words of channels 32 to 287."""
    low = value & 0xFFFFFFFF
    high = [(value >> (32 + 32 * i)) & 0xFFFFFFFF for i in range(8)]
    return low, high


def alarm_record(mask, state, alarm_type=0, power=None, chn_mode=0):
    rec = bytearray(ALARM_RECORD_SIZE)
    m_low, m_high = channel_words(mask)
    s_low, s_high = channel_words(state)
    struct.pack_into("<Ii", rec, 0, m_low, s_low - (1 << 32) if s_low & 0x80000000 else s_low)
    rec[8:16] = date_time()
    struct.pack_into("<8I", rec, 28, *m_high)
    struct.pack_into("<8I", rec, 60, *s_high)
    struct.pack_into("<I", rec, 100, alarm_type)
    for n, p in enumerate(power or ()):
        if 104 + n < 552:
            rec[104 + n] = p & 0xFF
    rec[552] = chn_mode & 0xFF
    return bytes(rec)


def stat_record(channel, state, alarm_type=0):
    rec = bytearray(STAT_RECORD_SIZE)
    struct.pack_into("<Ii", rec, 0, channel & 0xFFFFFFFF, state - (1 << 32) if state & 0x80000000 else state)
    rec[8:16] = date_time()
    struct.pack_into("<I", rec, 24, alarm_type)
    return bytes(rec)


def channel_name(dev, ch):
    """The channel's name as the device holds it, for the 20-byte name field of its status: the
    name of its display record (573; the long name when the record's flag at 65 is 0xA5), which
    a client renames it by; "CH<n>" while none is held. Cut to whole characters."""
    name = "CH%d" % (ch + 1)
    store = getattr(dev, "params", None)
    held = store.records.get(573) if store is not None else None
    if held and ch < len(held[1]):
        rec = held[1][ch]
        at, width = (72, 128) if len(rec) > 65 and rec[65] == 0xA5 else (16, 40)
        if len(rec) >= at + width:
            name = rec[at:at + width].split(b"\0", 1)[0].decode("utf-8", "replace")
    raw = name.encode("utf-8")[:20]
    return raw.decode("utf-8", "ignore").encode("utf-8")


def channel_status_record(dev):
    """Kind 611: one 312-byte entry per channel (entry size, 4 bytes, the channel's info)."""
    out = bytearray()
    for ch in range(dev.o.channels):
        e = bytearray(CHANNEL_STATUS_SIZE)
        struct.pack_into("<i", e, 0, CHANNEL_STATUS_SIZE)
        info = 8
        name = channel_name(dev, ch)
        e[info + 8:info + 8 + len(name)] = name
        e[info + 28] = 2 if ch not in dev.offline else 0   # channel state: 2 connected, 0 offline
        e[info + 33] = 1 if ch in dev.video_lost else 0     # video loss
        abilities = dev.o.channel_abilities | ((1 << 19) if ch + 1 in getattr(dev.o, "fisheye", set()) else 0)
        struct.pack_into("<I", e, info + 44, abilities)
        out += e
    return bytes(out)


def status_record(dev, kind):
    if kind == 610:
        rec = bytearray(ALL_STATUS_SIZE)
        rec[0:8] = date_time()
        # The record state of the channels the device records (--device-records, from 1): a
        # byte each, channels 0 to 31 from offset 300, the others from 448.
        for c in getattr(dev.o, "device_records", ()):
            ch = c - 1
            if 0 <= ch < 32:
                rec[300 + ch] = 1
            elif 32 <= ch < 288:
                rec[448 + ch - 32] = 1
        return bytes(rec)
    if kind == 611:
        return channel_status_record(dev)
    if kind in (612, 613):
        return struct.pack("<II", kind, 0)
    return None


def report_record(dev, kind, args):
    """The record of a report raised by the control input: mask, state, type, size, hex."""
    if "hex" in args:
        return bytes.fromhex(args["hex"])
    mask = int(args.get("mask", "0"), 0)
    state = int(args.get("state", "0"), 0)
    atype = int(args.get("type", "0"), 0)
    if kind in (610, 611, 612, 613):
        rec = status_record(dev, kind)
    elif kind in ALARM_RECORD_KINDS or dev.o.alarm_chns:
        rec = alarm_record(mask, state, atype, chn_mode=int(args.get("chnmode", "0"), 0))
    else:
        rec = stat_record(mask, state, atype)
    if "size" in args:
        size = int(args["size"], 0)
        rec = (rec + bytes(max(0, size - len(rec))))[:size]
    return rec
