"""The AI alarm settings of the device's HTTP API, per device and channel, kept so that a Get
reads back what a Set wrote:

  /API/AI/Alarm/AttributeDetect/{Range,Get,Set}      linkage of the face attribute alarm
  /API/AI/Setup/<T>/{Range,Get,Set} with "page_type" "AlarmConfig", T one of PVD, PID, LCD,
      CrossCount, CD, QD, LPD, RSD: the linkage of that function (the same paths with
      "ChannelConfig" stay with the AI setup pages)
  /API/AI/FDGroup/Get, /API/AI/FDGroup/Modify        the face groups carry their alarm policy:
      "Similarity", "EnableAlarm", "EnableChnAlarm" (channel bitmap), "AlarmOut" (offered
      outputs) and "PolicyConfigs" [ {"ChnAlarmOut": [channel][output bitmaps], "ChnBuzzerOpt",
      "LatchTimeOpt", "SaveImg" (one value per channel), "ShowThumbnail", "SendEmail", "UploadToFtp",
      "UploadToCloud", "Record", "Push" (channel bitmaps), "ShowHide", "AlarmSchedule": [channel][7][6]} ]
  /API/AI/FDAttendance/{Range,Get,Set}               the face attendance rules

Every Set is checked against the Range (choices among "items", channels known, bitmaps and
schedule masks of the right shape) and refused with "result" "failed" and a "reason" otherwise.

Options: --ai-alarm-pages (the "Alarm" entries of the AI menu), --ai-alarm-refuse (types whose
Set is refused: AttributeDetect, PVD, ..., FDGroup, FDAttendance), --ai-alarm-unserved
(channels answered with a "reason"). The device information reports the four AI support flags.

EVENT lines: ai-alarm-set (type=, channels=), ai-alarm-refused (type=, reason=).
"""

import copy
import json

from . import DEVICE_INFO, HTTP, OPTIONS
from . import ai_backend, ai_setup, face_library  # noqa: F401  (their handlers are wrapped below)
from ..events import event

LINKAGE_TYPES = ("AttributeDetect", "PVD", "PID", "LCD", "CrossCount", "CD", "QD", "LPD", "RSD")
SWITCHES = ("send_email", "show_message", "full_screen", "ftp_picture_upload", "ftp_video_upload",
            "picture_to_cloud", "video_to_cloud", "record_enable")
TIMES = {"buzzer": ["0", "10", "20", "40", "60"], "latch_time": ["5", "10", "20", "30", "60", "120"],
         "post_recording": ["30", "60", "90", "120", "300"]}
ALARM_TYPES = ["Close", "NO Mask", "Wear Mask"]
OUTPUTS = ["Local->1", "Local->2"]
DAYS = ("Sun.", "Mon.", "Tue.", "Wed.", "Thu.", "Fri.", "Sat.")
MONTH_DAYS = [str(d) for d in range(1, 29)]
ATTENDANCE_GROUPS = ["1", "2", "3"]


def _options(ap):
    ap.add_argument("--ai-alarm-pages",
                    default="alarm_ai_fr,alarm_ai_attribute,alarm_ai_pvd,alarm_ai_pid,alarm_ai_lcd,alarm_ai_cc,"
                            "alarm_ai_fa,alarm_ai_cd,alarm_ai_qd,alarm_ai_lpd,alarm_ai_rsd",
                    help="page keys the device's AI alarm menu lists, in order (comma separated)")
    ap.add_argument("--ai-alarm-refuse", default="",
                    help="types whose Set is refused (AttributeDetect, PVD, ..., FDGroup, FDAttendance)")
    ap.add_argument("--ai-alarm-unserved", default="",
                    help="channels (1-based, comma separated) the linkage Get answers with a \"reason\"")


OPTIONS.append(_options)


def _channels(o):
    return max(1, min(getattr(o, "web_channels", 0) or getattr(o, "channels", 4), 64))


def _refused(o, t):
    return t in [x.strip() for x in o.ai_alarm_refuse.split(",")]


def _unserved(o):
    return {int(c) for c in o.ai_alarm_unserved.split(",") if c.strip().isdigit()}


def _linkage_range(o, t):
    n = _channels(o)
    items = {k: {"items": list(v)} for k, v in TIMES.items()}
    items.update({k: {"type": "bool"} for k in SWITCHES})
    items["record_channel"] = {"items": {"items": ["CH%d" % (i + 1) for i in range(n)]}}
    items["alarm_out"] = {"items": {"items": list(OUTPUTS)}}
    if t == "AttributeDetect":
        items["alarm_type"] = {"items": list(ALARM_TYPES)}
    return items


def _linkage_value(t, ch):
    v = {"buzzer": "10", "latch_time": "10", "post_recording": "30", "record_channel": [ch],
         "alarm_out": []}
    v.update({k: False for k in SWITCHES})
    v["record_enable"] = True
    if t == "AttributeDetect":
        v["alarm_type"] = "Close"
    return v


def _store(o):
    # Kept with the device's options: the HTTP and HTTPS sides show the same settings.
    s = o.__dict__.get("ai_alarm_store")
    if s is None:
        n = _channels(o)
        s = {"linkage": {t: {"CH%d" % (i + 1): _linkage_value(t, "CH%d" % (i + 1)) for i in range(n)}
                         for t in LINKAGE_TYPES},
             "policies": {},
             "attendance": {"enable": True, "mode": "Week", "mode_week": "Mon.", "mode_month_day": "1",
                            "working_days": ["Mon.", "Tue.", "Wed.", "Thu.", "Fri."],
                            "channel": ["CH1"], "group": ["1", "3"], "on_duty_time": "09:00:00",
                            "off_duty_time": "18:00:00", "send_email": "20:00:00"}}
        o.__dict__["ai_alarm_store"] = s
    return s


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


def _refuse(t, why):
    event("ai-alarm-refused", type=t, reason=why.replace(" ", "_"))
    return {"result": "failed", "reason": why}


def _check_linkage(o, t, channels):
    if not isinstance(channels, dict):
        return "no channel_info"
    rng = _linkage_range(o, t)
    known = _store(o)["linkage"][t]
    for ch, values in channels.items():
        if ch not in known or int(ch[2:]) in _unserved(o):
            return "%s not served" % ch
        if not isinstance(values, dict):
            return "%s is not an object" % ch
        for k, v in values.items():
            if k == "chn_index":
                if v not in known:
                    return "chn_index %r unknown" % (v,)
                continue
            if k not in rng:
                return "%s.%s unknown" % (ch, k)
            d = rng[k]["items"] if "items" in rng[k] else None
            if k in SWITCHES:
                if not isinstance(v, bool):
                    return "%s.%s is not a bool" % (ch, k)
            elif isinstance(d, list):
                if v not in d:
                    return "%s.%s=%r not offered" % (ch, k, v)
            elif isinstance(d, dict):
                if not isinstance(v, list) or any(x not in d["items"] for x in v):
                    return "%s.%s has names not offered" % (ch, k)
    return None


def _linkage_handler(kind, t, fallback=None):
    async def handle(side, w, method, path, query, data, keep, headers):
        o = side.o
        body = (data or {}).get("data") if isinstance(data, dict) else None
        body = body if isinstance(body, dict) else {}
        if t != "AttributeDetect" and body.get("page_type") != "AlarmConfig":
            if fallback is not None:
                return await fallback(side, w, method, path, query, data, keep, headers)
            return await _send(side, w, keep, {"result": "failed", "reason": "not supported"})
        store = _store(o)["linkage"][t]
        if kind == "Range":
            items = _linkage_range(o, t)
            return await _send(side, w, keep, {"result": "success", "data": {"channel_info": {"items": {
                ch: {"items": copy.deepcopy(items)} for ch in store}}}})
        if kind == "Get":
            info = {ch: ({"reason": "not supported"} if int(ch[2:]) in _unserved(o) else dict(v, reason=""))
                    for ch, v in store.items()}
            return await _send(side, w, keep, {"result": "success", "data": {"channel_info": info}})
        if _refused(o, t):
            return await _send(side, w, keep, _refuse(t, "refused"))
        channels = body.get("channel_info")
        why = _check_linkage(o, t, channels)
        if why:
            return await _send(side, w, keep, _refuse(t, why))
        for ch, values in channels.items():
            for k, v in values.items():
                if k != "chn_index":
                    store[ch][k] = copy.deepcopy(v)
        event("ai-alarm-set", type=t, channels=",".join(sorted(channels)))
        return await _send(side, w, keep, {"result": "success"})
    return handle


for _kind in ("Range", "Get", "Set"):
    HTTP["/API/AI/Alarm/AttributeDetect/%s" % _kind] = _linkage_handler(_kind, "AttributeDetect")
    for _t in LINKAGE_TYPES[1:]:
        _path = "/API/AI/Setup/%s/%s" % (_t, _kind)
        HTTP[_path] = _linkage_handler(_kind, _t, HTTP.get(_path))


# ---- face groups with their alarm policy

def _default_policy(o, gid):
    n = _channels(o)
    bitmap = [0] * ((n + 7) // 8)
    # Weekdays 08:00-18:00 (half hours 16..35) for group 1, always for the others.
    day = [0, 0, 255, 255, 15, 0] if gid == 1 else [255] * 6
    return {"Similarity": 80, "EnableAlarm": 1 if gid == 1 else 0, "EnableChnAlarm": [1] + [0] * ((n - 1) // 8),
            "AlarmOut": {"Local": list(OUTPUTS), "Ipc": [{"Channel": 0, "AlarmOutCnt": 1}]},
            "PolicyConfigs": [{"ChnAlarmOut": [[[0]] for _ in range(n)], "ChnBuzzerOpt": [0] * n,
                               "LatchTimeOpt": [0] * n, "SaveImg": [1] * n, "ShowThumbnail": list(bitmap),
                               "SendEmail": list(bitmap), "UploadToFtp": list(bitmap), "UploadToCloud": list(bitmap),
                               "Record": list(bitmap), "Push": list(bitmap), "ShowHide": 0,
                               "AlarmSchedule": [[list(day) for _ in range(7)] for _ in range(n)]}]}


def _policy(o, gid):
    p = _store(o)["policies"]
    if gid not in p:
        p[gid] = _default_policy(o, gid)
    return p[gid]


def _int(v):
    return isinstance(v, int) and not isinstance(v, bool)


def _check_policy(o, g):
    n = _channels(o)
    if "Similarity" in g and not (_int(g["Similarity"]) and 0 <= g["Similarity"] <= 100):
        return "Similarity outside 0..100"
    if "EnableAlarm" in g and g["EnableAlarm"] not in (0, 1):
        return "EnableAlarm not 0 or 1"
    if "EnableChnAlarm" in g:
        b = g["EnableChnAlarm"]
        if not isinstance(b, list) or len(b) > (n + 7) // 8 or any(not _int(x) or not 0 <= x <= 255 for x in b):
            return "EnableChnAlarm is not a bitmap of the channels"
    if "PolicyConfigs" in g:
        pc = g["PolicyConfigs"]
        if not isinstance(pc, list) or not pc or not isinstance(pc[0], dict):
            return "PolicyConfigs is not a list of objects"
        p0 = pc[0]
        for k, top in (("ChnBuzzerOpt", 4), ("LatchTimeOpt", 8), ("SaveImg", 255)):
            v = p0.get(k)
            if v is not None and (not isinstance(v, list) or len(v) != n or any(not _int(x) or not 0 <= x <= top for x in v)):
                return "%s is not one value of 0..%d per channel" % (k, top)
        for k in ("ShowThumbnail", "SendEmail", "UploadToFtp", "UploadToCloud", "Record", "Push"):
            v = p0.get(k)
            if v is not None and (not isinstance(v, list) or len(v) > (n + 7) // 8 or any(not _int(x) or not 0 <= x <= 255 for x in v)):
                return "%s is not a bitmap of the channels" % k
        outs = p0.get("ChnAlarmOut")
        if outs is not None and (not isinstance(outs, list) or len(outs) != n or any(
                not isinstance(e, list) or any(not isinstance(b, list) or any(not _int(x) or not 0 <= x <= 255 for x in b) for b in e)
                for e in outs)):
            return "ChnAlarmOut is not one list of output bitmaps per channel"
        sched = p0.get("AlarmSchedule")
        if sched is not None:
            if not isinstance(sched, list) or len(sched) != n:
                return "AlarmSchedule is not one week per channel"
            for week in sched:
                if not isinstance(week, list) or len(week) != 7 or any(
                        not isinstance(d, list) or len(d) != 6 or any(not _int(x) or not 0 <= x <= 255 for x in d)
                        for d in week):
                    return "AlarmSchedule week is not 7 days of 6 masks"
    return None


POLICY_KEYS = ("Similarity", "EnableAlarm", "EnableChnAlarm", "PolicyConfigs")


def _answer(o, st, kind, data, out):
    if kind == "AI_getGroupConfig":
        answer = face_library.answer(o, st, kind, data, out)
        if answer is not None:
            for g in answer.get("data", {}).get("Group", []):
                if _int(g.get("Id")):
                    g.update(copy.deepcopy(_policy(o, g["Id"])))
        return answer
    if kind != "AI_modifyGroup":
        return None
    groups = [g for g in (data.get("Group") or []) if isinstance(g, dict)] if isinstance(data.get("Group"), list) else []
    if _refused(o, "FDGroup"):
        event("ai-alarm-refused", type="FDGroup", reason="refused")
        out["Result"] = [1] * max(1, len(groups))
        return {"msgType": kind, "data": out}
    for g in groups:
        why = _check_policy(o, g)
        if why:
            event("ai-alarm-refused", type="FDGroup", reason=why.replace(" ", "_"))
            out["Result"] = [1] * len(groups)
            return {"msgType": kind, "data": out}
    answer = face_library.answer(o, st, kind, data, out)
    results = (answer or {}).get("data", {}).get("Result", [])
    for g, r in zip(groups, results):
        if r == 0 and _int(g.get("Id")):
            p = _policy(o, g["Id"])
            for k in POLICY_KEYS:
                if k in g:
                    p[k] = copy.deepcopy(g[k])
    event("ai-alarm-set", type="FDGroup", channels=",".join(str(g.get("Id")) for g in groups))
    return answer


ai_backend.LIBRARY.insert(0, _answer)


# ---- face attendance

def _attendance_range(o):
    n = _channels(o)
    return {"enable": {"type": "bool"}, "mode": {"items": ["Day", "Week", "Month"]},
            "mode_week": {"items": list(DAYS)}, "mode_month_day": {"items": list(MONTH_DAYS)},
            "working_days": {"items": {"items": list(DAYS)}},
            "channel": {"items": {"items": ["CH%d" % (i + 1) for i in range(n)]}},
            "group": {"items": {"items": list(ATTENDANCE_GROUPS)}},
            "on_duty_time": {"type": "time"}, "off_duty_time": {"type": "time"}, "send_email": {"type": "time"}}


def _is_time(v):
    if not isinstance(v, str) or len(v) != 8 or v[2] != ":" or v[5] != ":":
        return False
    try:
        h, m, s = (int(x) for x in v.split(":"))
    except ValueError:
        return False
    return 0 <= h < 24 and 0 <= m < 60 and 0 <= s < 60


def _check_attendance(o, rec):
    if not isinstance(rec, dict):
        return "no fd_atd_info"
    rng = _attendance_range(o)
    for k, v in rec.items():
        if k not in rng:
            return "%s unknown" % k
        d = rng[k].get("items")
        if k == "enable":
            if not isinstance(v, bool):
                return "enable is not a bool"
        elif rng[k].get("type") == "time":
            if not _is_time(v):
                return "%s is not HH:mm:ss" % k
        elif isinstance(d, list):
            if v not in d:
                return "%s=%r not offered" % (k, v)
        elif isinstance(d, dict):
            if not isinstance(v, list) or any(x not in d["items"] for x in v):
                return "%s has choices not offered" % k
    return None


async def _attendance(kind, side, w, data, keep):
    o = side.o
    rec = _store(o)["attendance"]
    if kind == "Range":
        return await _send(side, w, keep, {"result": "success", "data": {"fd_atd_info": {"items": _attendance_range(o)}}})
    if kind == "Get":
        return await _send(side, w, keep, {"result": "success", "data": {"fd_atd_info": copy.deepcopy(rec)}})
    if _refused(o, "FDAttendance"):
        return await _send(side, w, keep, _refuse("FDAttendance", "refused"))
    body = (data or {}).get("data") if isinstance(data, dict) else None
    new = body.get("fd_atd_info") if isinstance(body, dict) else None
    why = _check_attendance(o, new)
    if why:
        return await _send(side, w, keep, _refuse("FDAttendance", why))
    rec.update(copy.deepcopy(new))
    event("ai-alarm-set", type="FDAttendance", channels=",".join(rec.get("channel", [])))
    return await _send(side, w, keep, {"result": "success"})


def _attendance_handler(kind):
    async def handle(side, w, method, path, query, data, keep, headers):
        return await _attendance(kind, side, w, data, keep)
    return handle


for _kind in ("Range", "Get", "Set"):
    HTTP["/API/AI/FDAttendance/%s" % _kind] = _attendance_handler(_kind)


def _device_info(o, data):
    for flag in ("support_ai_cc", "support_face_attribute", "support_ai_pidlcd", "support_face_attendance"):
        data[flag] = True


DEVICE_INFO.append(_device_info)
