"""The people-counting scenario of an AI recorder (cross counting), per device: which channels
count, the counting groups and their channels, the live counts (entered, left, staying,
available against a capacity), clearing, the day's hourly statistics, the scenario set-up
(Range, Get, Set: advertising switch, display mode and dwell time, channel and group tables),
the advertising pictures (at most 16, each a JPEG, PNG or BMP file of at most 2 MiB) and the
groups' maps.  Pushed counts go out as report type 6 on the device's report stream (the one
the face-alarm module opens; --scene announces it at login).

    /API/AI/Scenario/CC/RealTime/Get     {"data": {"CCScenarioRTInfo": [scenario]}}
    /API/AI/Scenario/CC/RealTime/Set     "clear_CCScenario_RTData": "All Channels", "All Groups",
                                         "Channel" with "chnId", "Group" with "groupId"
    /API/AI/Scenario/CC/Statistics/Set   "ReportType" "Day": 24 hours per channel and group
    /API/AI/Scenario/CC/Config/Range|Get|Set
    /API/AI/Scenario/CC/Config/ImageManage  GetImageList, GetImageData, AddImage, DeleteImage
    /API/AI/Scenario/CC/MapConfig/Get|Set   {"GroupId"} / {"GroupId", "RefWidth", "RefHeight",
                                            "CamPos", "MapImage"}

Options:
  --scene                   offer the scenario (device information "support_cc_scenario")
  --scene-channels LIST     counting channels, 0-based (default: every channel)
  --scene-groups LIST       groups as channel lists, "0+1;2+3" (default); "" for none
  --scene-capacity N        capacity of every channel and group (default 20)
  --scene-images N          pictures on the device at start (default 0)

Control input:
  scene-count ch=N in=A out=B   N's counts grow by A entered and B left (its groups too); the
                                new counts are pushed as one report to every open report stream
  scene-push-raw TEXT           pushes TEXT as the payload of a type-6 report (broken reports)
  scene-realtime-form KIND      the real-time replies from now: groups=1,0,1 (the groups listed
                                in that order, repeats kept), data=JSON (JSON as the whole
                                "data" member), or plain

EVENT lines: scene-realtime, scene-clear (type=, id=), scene-statistics (channels=, groups=),
scene-config-set (channels=, groups=), scene-config-refused (reason=), scene-image (op=, image=,
result=), scene-map-set (group=, cameras=), scene-push (ch=, streams=).
"""

import base64
import binascii
import copy
import json
import struct
import time

from . import CONTROL, DEVICE_INFO, HTTP, LOGIN_INFO, OPTIONS
from .face_alarm import CONTROL_BIT_ARRAY, FACE_ALARM_BIT, STREAM_TYPE, record
from .thumbnails import picture
from ..events import event
from ..media import Stream

REPORT_TYPE = 6
REPORT_VERSION = 1
MAX_IMAGES = 16
MAX_IMAGE_BYTES = 2 * 1024 * 1024
PERSON = 1


def _options(ap):
    ap.add_argument("--scene", action="store_true", help="offer the people-counting scenario")
    ap.add_argument("--scene-channels", default=None, help="counting channels, 0-based, comma separated")
    ap.add_argument("--scene-groups", default="0+1;2+3", help='groups as channel lists, "0+1;2+3"')
    ap.add_argument("--scene-capacity", type=int, default=20, help="capacity of every channel and group")
    ap.add_argument("--scene-images", type=int, default=0, help="advertising pictures at start")


OPTIONS.append(_options)


def _channel_count(o):
    return getattr(o, "web_channels", 0) or getattr(o, "channels", 4)


class Scene:
    def __init__(self, o):
        n = _channel_count(o)
        if o.scene_channels is None:
            self.channels = list(range(n))
        else:
            self.channels = [int(c) for c in o.scene_channels.split(",") if c.strip().isdigit() and int(c) < n]
        self.groups = []
        for group in (o.scene_groups or "").split(";"):
            members = [int(c) for c in group.split("+") if c.strip().isdigit() and int(c) in self.channels]
            if members:
                self.groups.append(members)
        self.capacity = o.scene_capacity
        self.counts = {c: [0, 0] for c in self.channels}       # entered, left
        self.hourly = {c: [[0, 0] for _ in range(24)] for c in self.channels}
        self.maps = {}
        self.images = {}
        # The real-time reply's form (control scene-realtime-form): its groups in this order, or
        # this value as its whole "data"; None: the plain form.
        self.rt_groups = None
        self.rt_data = None
        for i in range(o.scene_images):
            self.images["ad%02d.%s" % (i + 1, "png" if i + 1 == 2 else "jpg")] = base64.b64encode(picture(i + 1)).decode()
        self.config = {
            "adSwitch": False, "ad_displayMode": False, "ad_seqTime": 5,
            "channel_info": {"CH%d" % (c + 1): {
                "channel_switch": True, "chn_set_enable": True,
                "channel_group": next((g for g, m in enumerate(self.groups) if c in m), -1),
                "channel_capacity": self.capacity, "chn_buzzer": "0", "chn_latch_time": "10",
                "chn_alarm_out": []} for c in self.channels},
            "group_info": {"Group%d" % (g + 1): {
                "group_switch": True, "group_capacity": self.capacity, "start_time": "00:00:00",
                "end_time": "23:59:59", "alarm_type": "Person", "grp_buzzer": "0",
                "grp_latch_time": "10", "grp_alarm_out": []} for g in range(len(self.groups))},
        }

    def channel(self, c):
        e, x = self.counts[c]
        stay = max(0, e - x)
        return {"ChnId": c, "EnterCnt": e, "ExitCnt": x, "StayCnt": stay,
                "AvailableCnt": max(0, self.capacity - stay), "ObjType": PERSON}

    def group(self, g):
        members = self.groups[g]
        e = sum(self.counts[c][0] for c in members)
        x = sum(self.counts[c][1] for c in members)
        stay = max(0, e - x)
        return {"GroupId": g, "EnterCnt": e, "ExitCnt": x, "StayCnt": stay,
                "AvailableCnt": max(0, self.capacity - stay), "ObjType": PERSON,
                "ChnDetail": [{"ChnId": c, "EnterCnt": self.counts[c][0], "ExitCnt": self.counts[c][1]}
                              for c in members]}

    def scenario(self, only=None):
        chans = [c for c in self.channels if only is None or c == only]
        groups = [g for g, m in enumerate(self.groups) if only is None or only in m]
        return {"Channels": [self.channel(c) for c in chans], "Groups": [self.group(g) for g in groups]}

    def count(self, c, enter, left):
        self.counts[c][0] += enter
        self.counts[c][1] += left
        h = time.localtime().tm_hour
        self.hourly[c][h][0] += enter
        self.hourly[c][h][1] += left

    def clear(self, chans):
        for c in chans:
            self.counts[c] = [0, 0]
            self.hourly[c] = [[0, 0] for _ in range(24)]


def scene(o):
    st = o.__dict__.get("scene_state")
    if st is None:
        st = o.__dict__["scene_state"] = Scene(o)
    return st


def _device_info(o, data):
    if getattr(o, "scene", False):
        data["support_cc_scenario"] = True


DEVICE_INFO.append(_device_info)


def _login_info(dev, opts, info):
    # Pushed counts travel on the report stream, which the client opens when face alarms are
    # announced.
    if getattr(dev.o, "scene", False):
        word, = struct.unpack_from("<I", info, CONTROL_BIT_ARRAY)
        struct.pack_into("<I", info, CONTROL_BIT_ARRAY, word | FACE_ALARM_BIT)


LOGIN_INFO.append(_login_info)


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


def _data(data):
    d = (data or {}).get("data") if isinstance(data, dict) else None
    return d if isinstance(d, dict) else {}


def _offered(side):
    return getattr(side.o, "scene", False)


async def realtime_get(side, w, method, path, query, data, keep, headers):
    if not _offered(side):
        return await _send(side, w, keep, {"result": "failed", "reason": "not supported"})
    event("scene-realtime")
    st = scene(side.o)
    if st.rt_data is not None:
        return await _send(side, w, keep, {"result": "success", "data": st.rt_data})
    rt = st.scenario()
    if st.rt_groups is not None:
        rt["Groups"] = [st.group(g) for g in st.rt_groups if 0 <= g < len(st.groups)]
    return await _send(side, w, keep, {"result": "success", "data": {"CCScenarioRTInfo": [rt]}})


async def realtime_set(side, w, method, path, query, data, keep, headers):
    st = scene(side.o)
    d = _data(data)
    kind = d.get("clear_type")
    if d.get("msgType") != "clear_CCScenario_RTData":
        return await _send(side, w, keep, {"result": "failed", "reason": "unknown msgType"})
    if kind == "All Channels":
        st.clear(st.channels)
        ident = "all"
    elif kind == "All Groups":
        st.clear([c for m in st.groups for c in m])
        ident = "all"
    elif kind == "Channel" and isinstance(d.get("chnId"), int) and d["chnId"] in st.channels:
        st.clear([d["chnId"]])
        ident = d["chnId"]
    elif kind == "Group" and isinstance(d.get("groupId"), int) and 0 <= d["groupId"] < len(st.groups):
        st.clear(st.groups[d["groupId"]])
        ident = d["groupId"]
    else:
        event("scene-clear", type="refused", id="-")
        return await _send(side, w, keep, {"result": "failed", "reason": "bad clear request"})
    event("scene-clear", type=kind.replace(" ", "_"), id=ident)
    return await _send(side, w, keep, {"result": "success", "data": {"CCScenarioRTInfo": [st.scenario()]}})


async def statistics(side, w, method, path, query, data, keep, headers):
    st = scene(side.o)
    d = _data(data)
    chans = [c for c in d.get("Channels", []) if isinstance(c, int) and c in st.channels]
    groups = [g for g in d.get("Groups", []) if isinstance(g, int) and 0 <= g < len(st.groups)]
    event("scene-statistics", channels=",".join(map(str, chans)) or "-", groups=",".join(map(str, groups)) or "-",
          date=d.get("Date", "-"))

    def hours(members):
        out = []
        for h in range(24):
            e = sum(st.hourly[c][h][0] for c in members)
            x = sum(st.hourly[c][h][1] for c in members)
            out.append({"EnterCnt": e, "ExitCnt": x, "StayCnt": max(0, e - x)})
        return out
    return await _send(side, w, keep, {"result": "success", "data": {
        "Channels": [{"ChnId": c, "Num": hours([c])} for c in chans],
        "Groups": [{"GroupId": g, "Num": hours(st.groups[g])} for g in groups]}})


_RANGE_CHANNEL = {"channel_switch": {"type": "bool"}, "chn_set_enable": {"type": "bool"},
                  "channel_group": {"min": -1, "max": 15}, "channel_capacity": {"min": 1, "max": 65535},
                  "chn_buzzer": {"items": ["0", "10", "20", "40", "60"]},
                  "chn_latch_time": {"items": ["10", "20", "40", "60"]},
                  "chn_alarm_out": {"items": {"items": ["Local->1", "Local->2"]}}}
_RANGE_GROUP = {"group_switch": {"type": "bool"}, "group_capacity": {"min": 1, "max": 65535},
                "start_time": {"type": "time"}, "end_time": {"type": "time"},
                "alarm_type": {"items": ["Person", "Vehicle", "Motion"]},
                "grp_buzzer": {"items": ["0", "10", "20", "40", "60"]},
                "grp_latch_time": {"items": ["10", "20", "40", "60"]},
                "grp_alarm_out": {"items": {"items": ["Local->1", "Local->2"]}}}


async def config_range(side, w, method, path, query, data, keep, headers):
    cfg = scene(side.o).config
    return await _send(side, w, keep, {"result": "success", "data": {
        "channel_info": {"items": {ch: {"items": _RANGE_CHANNEL} for ch in cfg["channel_info"]}},
        "group_info": {"items": {g: {"items": _RANGE_GROUP} for g in cfg["group_info"]}}}})


async def config_get(side, w, method, path, query, data, keep, headers):
    return await _send(side, w, keep, {"result": "success", "data": copy.deepcopy(scene(side.o).config)})


def _why(ranges, values, path):
    if not isinstance(values, dict):
        return "%s is not an object" % path
    for k, v in values.items():
        r = ranges.get(k)
        if r is None:
            return "%s.%s unknown" % (path, k)
        if r.get("type") == "bool" and not isinstance(v, bool):
            return "%s.%s is not a bool" % (path, k)
        if "min" in r and (isinstance(v, bool) or not isinstance(v, int) or not r["min"] <= v <= r["max"]):
            return "%s.%s outside %d..%d" % (path, k, r["min"], r["max"])
        if r.get("type") == "time":
            try:
                time.strptime(v, "%H:%M:%S")
            except (TypeError, ValueError):
                return "%s.%s is not a time" % (path, k)
        items = r.get("items")
        if isinstance(items, list) and v not in items:
            return "%s.%s=%r not offered" % (path, k, v)
        if isinstance(items, dict) and (not isinstance(v, list) or any(x not in items["items"] for x in v)):
            return "%s.%s has outputs not offered" % (path, k)
    return None


async def config_set(side, w, method, path, query, data, keep, headers):
    st = scene(side.o)
    d = _data(data)
    why = None
    if not isinstance(d.get("adSwitch"), bool) or not isinstance(d.get("ad_displayMode"), bool):
        why = "advertising switches are not bools"
    elif isinstance(d.get("ad_seqTime"), bool) or not isinstance(d.get("ad_seqTime"), int):
        why = "ad_seqTime is not a number"
    for part, ranges in (("channel_info", _RANGE_CHANNEL), ("group_info", _RANGE_GROUP)):
        entries = d.get(part)
        if why is None and not isinstance(entries, dict):
            why = "%s missing" % part
        for name, values in (entries or {}).items() if why is None else ():
            if name not in st.config[part]:
                why = "%s unknown" % name
            else:
                why = _why(ranges, values, name)
            if why:
                break
    if why:
        event("scene-config-refused", reason=why.replace(" ", "_"))
        return await _send(side, w, keep, {"result": "failed", "reason": why})
    for k in ("adSwitch", "ad_displayMode", "ad_seqTime"):
        st.config[k] = d[k]
    for part in ("channel_info", "group_info"):
        for name, values in d[part].items():
            st.config[part][name].update(values)
    event("scene-config-set", channels=len(d["channel_info"]), groups=len(d["group_info"]),
          ad=int(d["adSwitch"]), seq=d["ad_seqTime"])
    return await _send(side, w, keep, {"result": "success"})


def _picture_ok(text):
    """The decoded file of a picture, or None: valid Base64 of at most 2 MiB that starts like
    a JPEG, PNG or BMP file."""
    if not isinstance(text, str) or len(text) > (MAX_IMAGE_BYTES + 2) // 3 * 4:
        return None
    try:
        raw = base64.b64decode(text, validate=True)
    except (binascii.Error, ValueError):
        return None
    if len(raw) > MAX_IMAGE_BYTES or not (raw.startswith(b"\xff\xd8") or raw.startswith(b"\x89PNG")
                                          or raw.startswith(b"BM")):
        return None
    return raw


async def image_manage(side, w, method, path, query, data, keep, headers):
    st = scene(side.o)
    d = _data(data)
    op = d.get("operate")
    if op == "GetImageList":
        event("scene-image", op="list", image="-", result=len(st.images))
        return await _send(side, w, keep, {"result": "success", "data": {"image_list": sorted(st.images)}})
    if op == "GetImageData":
        name = d.get("image_name")
        if name not in st.images:
            event("scene-image", op="get", image=name, result="missing")
            return await _send(side, w, keep, {"result": "failed", "reason": "Image not exist!"})
        event("scene-image", op="get", image=name, result="ok")
        return await _send(side, w, keep, {"result": "success", "data": {"image_name": name,
                                                                          "image_data": st.images[name]}})
    if op == "AddImage":
        name, text = d.get("image_name"), d.get("image_data")
        why = None
        if not isinstance(name, str) or not name or "/" in name or len(name) > 64:
            why = "bad image name"
        elif name not in st.images and len(st.images) >= MAX_IMAGES:
            why = "image count limit"
        elif _picture_ok(text) is None:
            why = "not a picture of at most 2 MiB"
        if why:
            event("scene-image", op="add", image=name, result="refused")
            return await _send(side, w, keep, {"result": "failed", "reason": why})
        st.images[name] = text
        event("scene-image", op="add", image=name, result="ok")
        return await _send(side, w, keep, {"result": "success"})
    if op == "DeleteImage":
        names = d.get("image_list")
        if not isinstance(names, list):
            return await _send(side, w, keep, {"result": "failed", "reason": "image_list missing"})
        out = {}
        for n in names:
            if not isinstance(n, str):
                continue
            if n in st.images:
                del st.images[n]
                out[n] = "Delete success!"
            else:
                out[n] = "File not exist!"
            event("scene-image", op="delete", image=n, result=out[n].replace(" ", "_"))
        return await _send(side, w, keep, {"result": "success", "data": out})
    return await _send(side, w, keep, {"result": "failed", "reason": "unknown operate"})


def _default_map(st, g):
    # A plain picture with the group's cameras in a row, in a 1920 x 1080 reference frame.
    return {"RefWidth": 1920, "RefHeight": 1080, "MapImage": base64.b64encode(picture(2)).decode(),
            "CamPos": [{"ChnId": c, "XPos": 300 + 400 * i, "YPos": 540} for i, c in enumerate(st.groups[g])]}


async def map_get(side, w, method, path, query, data, keep, headers):
    st = scene(side.o)
    g = _data(data).get("GroupId")
    if not isinstance(g, int) or not 0 <= g < len(st.groups):
        return await _send(side, w, keep, {"result": "failed", "reason": "unknown group"})
    stored = st.maps.get(g) or _default_map(st, g)
    return await _send(side, w, keep, {"result": "success", "data": dict(stored, GroupId=g)})


async def map_set(side, w, method, path, query, data, keep, headers):
    st = scene(side.o)
    d = _data(data)
    g = d.get("GroupId")
    cams = d.get("CamPos")
    if not isinstance(g, int) or not 0 <= g < len(st.groups) or not isinstance(cams, list):
        return await _send(side, w, keep, {"result": "failed", "reason": "bad map"})
    stored = st.maps.setdefault(g, _default_map(st, g))
    for k in ("RefWidth", "RefHeight"):
        if isinstance(d.get(k), int):
            stored[k] = d[k]
    stored["CamPos"] = [c for c in cams if isinstance(c, dict)]
    if "MapImage" in d:
        if _picture_ok(d["MapImage"]) is None:
            return await _send(side, w, keep, {"result": "failed", "reason": "bad map picture"})
        stored["MapImage"] = d["MapImage"]
    event("scene-map-set", group=g, cameras=len(stored["CamPos"]))
    return await _send(side, w, keep, {"result": "success"})


for _path, _fn in (("RealTime/Get", realtime_get), ("RealTime/Set", realtime_set), ("Statistics/Set", statistics),
                   ("Config/Range", config_range), ("Config/Get", config_get), ("Config/Set", config_set),
                   ("Config/ImageManage", image_manage), ("MapConfig/Get", map_get), ("MapConfig/Set", map_set)):
    HTTP["/API/AI/Scenario/CC/" + _path] = _fn


async def _push(dev, payload, ch):
    streams = list(getattr(dev, "face_alarm_streams", ()))
    for s in streams:
        s.number += 1
        packer = Stream(s.c, ch, STREAM_TYPE)
        data = packer.packs(record(s.number, payload, report_type=REPORT_TYPE, version=REPORT_VERSION), s.number)
        try:
            await s.c.send(data)
        except (ConnectionError, OSError):
            pass
    return len(streams)


async def ctl_scene_count(dev, pos, kv):
    st = scene(dev.o)
    try:
        ch, enter, left = int(kv.get("ch", "0")), int(kv.get("in", "0")), int(kv.get("out", "0"))
    except ValueError:
        ch = -1
    if ch not in st.channels:
        event("control", cmd="scene-count", error="usage")
        return
    st.count(ch, enter, left)
    payload = json.dumps({"CCScenarioRTInfo": [st.scenario(only=ch)]}, separators=(",", ":")).encode()
    sent = await _push(dev, payload, ch)
    event("scene-push", ch=ch, streams=sent)
    event("control", cmd="scene-count", ch=ch, streams=sent)


CONTROL["scene-count"] = ctl_scene_count


async def ctl_scene_realtime_form(dev, pos, kv):
    st = scene(dev.o)
    st.rt_groups = st.rt_data = None
    try:
        if "groups" in kv:
            st.rt_groups = [int(g) for g in kv["groups"].split(",") if g.strip()]
        elif "data" in kv:
            st.rt_data = json.loads(kv["data"])
    except ValueError:
        event("control", cmd="scene-realtime-form", error="usage")
        return
    event("control", cmd="scene-realtime-form", form="groups" if st.rt_groups is not None else
          "data" if st.rt_data is not None else "plain")


CONTROL["scene-realtime-form"] = ctl_scene_realtime_form


async def ctl_scene_push_raw(dev, pos, kv):
    sent = await _push(dev, " ".join(pos).encode(), 0)
    event("control", cmd="scene-push-raw", streams=sent)


CONTROL["scene-push-raw"] = ctl_scene_push_raw
