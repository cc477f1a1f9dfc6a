"""The AI backend of an AI device: face groups, library persons, snapped faces and human/vehicle
objects, search sessions and comparison, answered alike over the HTTP API (paths under
"/API/AI/") and over the face-parameter channel (message 283 texts of the 282 channel), from one
state per device.  Requests and answers are the envelope {"msgType", "data": {"MsgId", ...}};
every answer echoes the MsgId and carries "Result" (0 success).

Snapped faces and objects are made per channel and hour from a seed: the same options give the
same captures, times and ids on every run and on both roads.  A capture's "UUId" holds its hour,
channel and number (hour * 100000 + channel * 1000 + n; objects add 10^15), so a by-id request
needs no stored list.  The oldest hour that holds captures is fixed at the first search (the
--ai-hours before it): a device keeps its recordings, they do not leave on the turn of an hour.
Pictures are small real JPEGs made once by ffmpeg.

    AI_getGroupConfig         /API/AI/FDGroup/Get            "Group" (ids 1-4, 4 is "Stranger")
    AI_searchSnapedFaces      /API/AI/SnapedFaces/Search     "Count"; with "FaceInfo" a comparison:
                                                             the matches get "Similarity", "MatchedId"
    AI_getSnapedFaces         /API/AI/SnapedFaces/GetByIndex "SnapedFaceInfo" from "StartIndex"
    AI_getSnapedFacesById     /API/AI/SnapedFaces/GetById    full records of "UUIds"
    AI_stopSearchSnapedFaces  /API/AI/SnapedFaces/StopSearch the session ends
    AI_searchSnapedObjects ... /API/AI/SnapedObjects/...     the same for objects ("Type" codes 1-6)
    AI_addCompareFaces        /API/AI/CompareFaces/Add       "Result" [0...] and "FaceInfo" (records with
                                                             "Id", "MD5"), one each per picture sent
    AI_getAddedFacesId        /API/AI/AddedFaces/GetId       "FaceIds" of the asked groups
    AI_getAddedFacesById      /API/AI/AddedFaces/GetById     library faces of "FacesId"

Options:
  --ai-faces N[/h]      snapped faces per channel and hour (0: none)
  --ai-objects N[/h]    human and vehicle objects per channel and hour (0: none)
  --ai-seed S           seed of the captures (default 1)
  --ai-hours H          hours back from the device's first search that hold captures
                        (default 24); the device keeps them for its whole life, so a later
                        search over the same period finds them all, whatever hour the clock
                        has turned to, and the captures made since
  --ai-persons N        library persons (default 6)
  --ai-fault KIND       result=N or result=[N,...] (every answer's "Result"), nonjson, stall
                        (no answer; HTTP after 25 s), http500, late=S (HTTP answers after S
                        seconds), index-count=N (the captures-by-index answers claim "Count" N
                        whatever captures they hold), compare-refuse=P[,P...] (the compare
                        pictures at those places, from 1, are refused: "Result" 1 and a null
                        "FaceInfo" record in their place); also as control input "ai-fault KIND"
                        ("ai-fault none")

EVENT lines: ai-request (road=http|channel, msg, count, and start= for a request with
"StartIndex"), ai-fault (kind, road),
ai-compare-face (feature=set|null|absent: one per compare picture received).
"""

import asyncio
import base64
import calendar
import hashlib
import json
import os
import random
import time

from . import CONTROL, HTTP, OPTIONS
from ..events import event
from ..files import make_once, media_folder

OBJECT_BASE = 10 ** 15
MAX_PER_HOUR = 999
MAX_CHANNELS = 99
MAX_PAGE = 10000
GROUPS = [(1, "Allow list"), (2, "Block list"), (3, "VIP"), (4, "Stranger")]

PATHS = {
    "/API/AI/FDGroup/Get": "AI_getGroupConfig",
    "/API/AI/SnapedFaces/Search": "AI_searchSnapedFaces",
    "/API/AI/SnapedFaces/GetByIndex": "AI_getSnapedFaces",
    "/API/AI/SnapedFaces/GetById": "AI_getSnapedFacesById",
    "/API/AI/SnapedFaces/StopSearch": "AI_stopSearchSnapedFaces",
    "/API/AI/SnapedObjects/Search": "AI_searchSnapedObjects",
    "/API/AI/SnapedObjects/GetByIndex": "AI_getSnapedObjects",
    "/API/AI/SnapedObjects/GetById": "AI_getSnapedObjectsById",
    "/API/AI/SnapedObjects/StopSearch": "AI_stopSearchSnapedObjects",
    "/API/AI/CompareFaces/Add": "AI_addCompareFaces",
    "/API/AI/AddedFaces/GetId": "AI_getAddedFacesId",
    "/API/AI/AddedFaces/GetById": "AI_getAddedFacesById",
}


def _rate(text):
    n = str(text or "0").split("/")[0].strip()
    return max(0, min(int(n or 0), MAX_PER_HOUR))


def _options(ap):
    ap.add_argument("--ai-faces", type=_rate, default=0, help="snapped faces per channel and hour")
    ap.add_argument("--ai-objects", type=_rate, default=0, help="human and vehicle objects per channel and hour")
    ap.add_argument("--ai-seed", type=int, default=1)
    ap.add_argument("--ai-hours", type=int, default=24,
                    help="hours before the first search that hold captures; they are kept, the turn of an hour drops none")
    ap.add_argument("--ai-persons", type=int, default=6)
    ap.add_argument("--ai-fault", default="", help="result=N, nonjson, stall, http500, late=S, index-count=N or compare-refuse=P,...")


OPTIONS.append(_options)

_jpegs = {}

# Answerers of further message kinds (face libraries, models): fn(options, state, kind, data,
# out) -> the answer, or None to leave the kind to this module.
LIBRARY = []


def jpeg(kind):
    """A small JPEG made once: a face tile, a scene, an object or a library face."""
    sizes = {"face": ("testsrc", "96x112"), "scene": ("smptebars", "320x180"),
             "object": ("testsrc2", "80x160"), "person": ("rgbtestsrc", "96x112")}
    src, size = sizes[kind]
    if kind not in _jpegs:
        path = make_once(os.path.join(media_folder(), "ai-%s-%s.jpg" % (kind, size)),
                         ["-f", "lavfi", "-i", "%s=size=%s:rate=1" % (src, size), "-frames:v", "1", "-f", "image2"])
        with open(path, "rb") as f:
            _jpegs[kind] = base64.b64encode(f.read()).decode()
    return _jpegs[kind]


class State:
    def __init__(self, o):
        self.o = o
        self.fault = o.ai_fault or ""
        self.face_session = None
        # The device clock when the face session was made: the captures it holds are those up
        # to then, whatever came while the client pages through it.
        self.face_session_now = None
        # The oldest hour holding captures, set by the first search and kept: a device does
        # not drop its recordings on the hour while a client searches it again.
        self.oldest_hour = None
        self.object_session = None
        self.compare = {}  # id -> uploaded compare face
        self.next_compare = 1000
        self.persons = {}
        for n in range(1, max(0, min(o.ai_persons, 500)) + 1):
            self.persons[n] = {"Id": n, "Name": "Person %d" % n, "GrpId": 1 + (n - 1) % 3,
                               "Image1": jpeg("person"), "MD5": hashlib.md5(b"person-%d" % n).hexdigest()}


def state(o):
    st = o.__dict__.get("ai_state")
    if st is None:
        st = State(o)
        o.__dict__["ai_state"] = st
    return st


def _channels(o):
    return max(1, min(getattr(o, "channels", 4), MAX_CHANNELS))


def _hour_rng(o, kind, hour, ch):
    return random.Random("%s-%d-%s-%d-%d" % ("devsim-ai", o.ai_seed, kind, hour, ch))


def _captures(o, kind, hour, ch):
    """The captures of one channel and hour: (uuid, start) in time order."""
    per_hour = o.ai_faces if kind == "face" else o.ai_objects
    if per_hour <= 0:
        return []
    rng = _hour_rng(o, kind, hour, ch)
    step = 3600 // per_hour
    out = []
    for n in range(per_hour):
        start = hour * 3600 + n * step + rng.randrange(max(1, step))
        uuid = hour * 100000 + ch * 1000 + n + (OBJECT_BASE if kind == "object" else 0)
        out.append((uuid, start, rng.randrange(1 << 30)))
    return out


def _decode(uuid):
    kind = "object" if uuid >= OBJECT_BASE else "face"
    u = uuid - (OBJECT_BASE if kind == "object" else 0)
    return kind, u // 100000, (u // 1000) % 100, u % 1000


def _parse_time(text):
    """A search time as the device reads it: its own wall clock, counted like its captures."""
    try:
        return calendar.timegm(time.strptime(str(text), "%Y-%m-%d %H:%M:%S"))
    except ValueError:
        return None


def _now():
    """The device's clock: the wall clock of the zone it runs in (TZ), written as seconds since
    1970 as if that wall clock were UTC, the way its capture times read."""
    return calendar.timegm(time.localtime())


def _record(o, uuid, with_images, data):
    kind, hour, ch, n = _decode(uuid)
    for u, start, r in _captures(o, kind, hour, ch):
        if u != uuid:
            continue
        rec = {"UUId": uuid, "Chn": ch, "StartTime": start, "EndTime": start + 2}
        if kind == "face":
            rec.update(_face_attrs(r))
            if with_images:
                rec["FaceImage"] = jpeg("face")
                if data.get("WithBackgroud"):
                    rec["Background"] = jpeg("scene")
                if data.get("WithFeature"):
                    rec["Feature"] = base64.b64encode(hashlib.sha256(b"%d" % uuid).digest()).decode()
                    rec["FtVersion"] = 1
        else:
            rec["Type"] = 1 + r % 6
            rec["SnapId"] = u
            if with_images:
                rec["ObjectImage"] = jpeg("object")
                if data.get("WithBackgroud"):
                    rec["Background"] = jpeg("scene")
        return rec
    return None


# The attribute values a face search filters on. Gender: 0 male, 1 female; mask and glasses:
# 0 without, 1 with; expression: 0 none, 1 smile, 2 laugh. The age is sent in years and the
# filter names age ranges: 0 under 18, 1 18-25, 2 26-30, 3 31-35, 4 36-40, 5 41-50, 6 from 51.
AGE_RANGES = ((0, 17), (18, 25), (26, 30), (31, 35), (36, 40), (41, 50), (51, 200))


def _age_range(age):
    for code, (low, high) in enumerate(AGE_RANGES):
        if low <= age <= high:
            return code
    return -1


def _face_attrs(r):
    return {"Gender": r % 2, "fAttrAge": 8 + (r >> 1) % 62, "MouthMask": (r >> 3) % 2,
            "GlassesType": (r >> 4) % 2, "Expression": (r >> 5) % 3}


def _attr_filter_passes(data, r):
    attrs = _face_attrs(r)
    attrs["fAttrAge"] = _age_range(attrs["fAttrAge"])
    for key in ("Gender", "fAttrAge", "MouthMask", "GlassesType", "Expression"):
        wanted = set(_ints(data.get(key)))
        if wanted and attrs[key] not in wanted:
            return False
    return True


def _ints(v, limit=4096):
    return [int(x) for x in v[:limit] if isinstance(x, (int, float)) and not isinstance(x, bool)] \
        if isinstance(v, list) else []


def _oldest_hour(o, now):
    """The oldest hour that holds captures: the --ai-hours before the device's first search
    (now, if none came yet), the same for every later one."""
    st = state(o)
    if st.oldest_hour is None:
        st.oldest_hour = (now - o.ai_hours * 3600) // 3600
    return st.oldest_hour


def _search(o, kind, data, now=None):
    """The captures a search finds, as the device's clock reads now (the clock itself unless
    given)."""
    start, end = _parse_time(data.get("StartTime")), _parse_time(data.get("EndTime"))
    if start is None or end is None:
        return None
    now = _now() if now is None else now
    first_hour = max(start // 3600, _oldest_hour(o, now))
    chans = [c for c in _ints(data.get("Chn")) if 0 <= c < _channels(o)]
    types = set(_ints(data.get("Type")))
    found = []
    for hour in range(first_hour, min(end, now) // 3600 + 1):
        for ch in chans:
            for uuid, t, r in _captures(o, kind, hour, ch):
                if not (start <= t <= end and t <= now):
                    continue
                if kind == "object" and types and 1 + r % 6 not in types:
                    continue
                if kind == "face" and not _attr_filter_passes(data, r):
                    continue
                found.append({"UUId": uuid, "Chn": ch, "StartTime": t, "EndTime": t + 2, "_r": r})
    found.sort(key=lambda x: (x["StartTime"], x["UUId"]))
    faces = data.get("FaceInfo")
    if kind == "face" and isinstance(faces, list) and faces:
        # A comparison: a capture matches the compare face it resembles most, when that
        # resemblance reaches the asked similarity.
        floor = data.get("Similarity", 0)
        floor = floor if isinstance(floor, (int, float)) and not isinstance(floor, bool) else 0
        matched = []
        for f in found:
            best = None
            for face in faces[:64]:
                fid = face.get("Id", 0) if isinstance(face, dict) else 0
                sim = 40 + int(hashlib.md5(b"%d-%s" % (f["UUId"], str(fid).encode())).hexdigest(), 16) % 60
                if best is None or sim > best[0]:
                    best = (sim, fid)
            if best and best[0] >= floor:
                f = dict(f, Similarity=best[0], MatchedId=best[1])
                matched.append(f)
        found = matched
    for f in found:
        f.pop("_r", None)
    return found


def _by_index(session, data, image_key, o):
    if session is None:
        return []
    first = data.get("StartIndex", 0)
    count = data.get("Count", 0)
    first = first if isinstance(first, int) and first >= 0 else 0
    count = count if isinstance(count, int) and count >= 0 else 0
    items = session[first:first + min(count, MAX_PAGE)]
    if data.get("SimpleInfo", 1) and not data.get(image_key):
        return [dict(i) for i in items]
    out = []
    for i in items:
        rec = _record(o, i["UUId"], True, data)
        if rec:
            rec.update({k: i[k] for k in ("Similarity", "MatchedId") if k in i})
            out.append(rec)
    return out


def handle(o, req):
    """The answer envelope to one request envelope (None when it is no AI request)."""
    if not isinstance(req, dict) or not str(req.get("msgType", "")).startswith("AI_"):
        return None
    st = state(o)
    kind = req["msgType"]
    data = req.get("data") if isinstance(req.get("data"), dict) else {}
    out = {"MsgId": data.get("MsgId", ""), "Result": 0}
    for library in LIBRARY:
        answer = library(o, st, kind, data, out)
        if answer is not None:
            return answer
    if kind == "AI_getGroupConfig":
        groups = [{"Id": i, "Name": n, "Type": 1 if i != 4 else 2} for i, n in GROUPS]
        out.update({"Count": len(groups), "Group": groups})
    elif kind in ("AI_searchSnapedFaces", "AI_searchSnapedObjects"):
        now = _now()
        found = _search(o, "face" if kind == "AI_searchSnapedFaces" else "object", data, now)
        if found is None:
            out["Result"] = 1
        else:
            if kind == "AI_searchSnapedFaces":
                st.face_session = found
                st.face_session_now = now
            else:
                st.object_session = found
            out["Count"] = len(found)
    elif kind == "AI_getSnapedFaces":
        out["SnapedFaceInfo"] = _by_index(st.face_session, data, "WithFaceImage", o)
        out["Count"] = len(out["SnapedFaceInfo"])
    elif kind == "AI_getSnapedObjects":
        out["SnapedObjInfo"] = _by_index(st.object_session, data, "WithObjectImage", o)
        out["Count"] = len(out["SnapedObjInfo"])
    elif kind in ("AI_getSnapedFacesById", "AI_getSnapedObjectsById"):
        session = st.face_session if kind == "AI_getSnapedFacesById" else st.object_session
        extra = {i["UUId"]: i for i in (session or [])}
        recs = []
        for u in _ints(data.get("UUIds"), MAX_PAGE):
            rec = _record(o, u, True, data)
            if rec:
                rec.update({k: extra[u][k] for k in ("Similarity", "MatchedId") if k in extra.get(u, {})})
                recs.append(rec)
        out["SnapedFaceInfo" if kind == "AI_getSnapedFacesById" else "SnapedObjInfo"] = recs
        out["Count"] = len(recs)
    elif kind == "AI_stopSearchSnapedFaces":
        st.face_session = None
    elif kind == "AI_stopSearchSnapedObjects":
        st.object_session = None
    elif kind == "AI_addCompareFaces":
        faces = data.get("FaceInfo") if isinstance(data.get("FaceInfo"), list) else []
        refused = compare_refused(st.fault)
        # One "Result" and one "FaceInfo" element per picture sent, in the order sent: a picture
        # the device does not take keeps its place with a null record.
        results, stored = [], []
        for place, f in enumerate(faces, 1):
            if place in refused or not isinstance(f, dict) or not isinstance(f.get("Image1"), str):
                results.append(1)
                stored.append(None)
                continue
            # What the client sent for the feature: a picture without one must still name the key.
            event("ai-compare-face", feature="absent" if "Feature" not in f else "null" if f["Feature"] is None else "set")
            st.next_compare += 1
            rec = {"Id": st.next_compare, "GrpId": f.get("GrpId", 1), "Image1": f["Image1"],
                   "MD5": hashlib.md5(f["Image1"].encode()).hexdigest()}
            st.compare[rec["Id"]] = rec
            results.append(0)
            stored.append(rec)
        out.update({"Result": results, "FaceInfo": stored, "Count": sum(1 for r in stored if r is not None)})
    elif kind == "AI_getAddedFacesId":
        groups = set(_ints(data.get("GrpId")))
        out["FaceIds"] = [p["Id"] for p in st.persons.values() if not groups or p["GrpId"] in groups]
        out["Count"] = len(out["FaceIds"])
    elif kind == "AI_getAddedFacesById":
        recs = [dict(st.persons[i]) for i in _ints(data.get("FacesId")) if i in st.persons]
        if not data.get("WithImage", 1):
            for r in recs:
                r.pop("Image1", None)
        out.update({"FaceInfo": recs, "Count": len(recs)})
    else:
        out["Result"] = 1
    if st.fault.startswith("result="):
        out["Result"] = fault_result(st.fault)
    if st.fault.startswith("index-count=") and kind == "AI_getSnapedFaces":
        try:
            out["Count"] = int(st.fault.partition("=")[2])
        except ValueError:
            pass
    return {"msgType": kind, "data": out}


def compare_refused(fault):
    """The places (from 1) of the compare pictures a compare-refuse= fault makes the device refuse."""
    if not fault.startswith("compare-refuse="):
        return set()
    return {int(p) for p in fault.partition("=")[2].split(",") if p.strip().isdigit()}


def fault_result(fault):
    """The "Result" of a result= fault: a number, or a JSON list such as [0,5] or []."""
    text = fault.partition("=")[2] or "1"
    try:
        value = json.loads(text)
    except ValueError:
        return 1
    if isinstance(value, list) and all(isinstance(v, int) for v in value):
        return value
    return value if isinstance(value, int) and not isinstance(value, bool) else 1


def _count(answer):
    d = answer.get("data", {})
    return d.get("Count", 0) if isinstance(d.get("Count", 0), int) else 0


def _request_event(road, req, answer):
    data = req.get("data") if isinstance(req.get("data"), dict) else {}
    extra = {"start": data["StartIndex"]} if "StartIndex" in data else {}
    event("ai-request", road=road, msg=req.get("msgType"), count=_count(answer), **extra)


def channel_answer(o, text):
    """The channel's answer bytes to one text, b"" for none, None when it is no AI request."""
    try:
        req = json.loads(text.decode(errors="replace"))
    except ValueError:
        return None
    answer = handle(o, req)
    if answer is None:
        return None
    fault = state(o).fault
    _request_event("channel", req, answer)
    if fault in ("stall", "nonjson"):
        event("ai-fault", kind=fault, road="channel")
        return b"" if fault == "stall" else b"{\"msgType\":\"AI_x\",\"data\":{"
    return json.dumps(answer, separators=(",", ":")).encode()


async def on_http(side, w, method, path, query, data, keep, headers):
    o = side.o
    req = data if isinstance(data, dict) else {}
    if not str(req.get("msgType", "")).startswith("AI_"):
        req = {"msgType": PATHS[path], "data": req.get("data", {})}
    answer = handle(o, req)
    fault = state(o).fault
    _request_event("http", req, answer)
    if fault == "stall":
        event("ai-fault", kind=fault, road="http")
        await asyncio.sleep(25)
    elif fault.startswith("late="):
        event("ai-fault", kind=fault, road="http")
        try:
            await asyncio.sleep(min(max(float(fault[5:]), 0.0), 60.0))
        except ValueError:
            pass
    elif fault == "http500":
        event("ai-fault", kind=fault, road="http")
        await side.reply(w, 500, "Internal Server Error", b"<html>error</html>", keep=keep)
        return True
    elif fault == "nonjson":
        event("ai-fault", kind=fault, road="http")
        await side.reply(w, 200, "OK", b"{\"data\":", keep=keep)
        return True
    await side.reply(w, 200, "OK", json.dumps(answer).encode(), keep=keep)
    return True


for _path in PATHS:
    HTTP[_path] = on_http


async def ctl_ai_fault(dev, pos, kv):
    kind = pos[0] if pos else next(("%s=%s" % (k, kv[k]) for k in ("result", "late", "index-count", "compare-refuse") if k in kv), "")
    state(dev.o).fault = "" if kind in ("", "none") else kind
    event("control", cmd="ai-fault", kind=kind or "none")


CONTROL["ai-fault"] = ctl_ai_fault


# What the device announces of its AI backend at login, on both roads: face operations with
# --ai-faces, human and vehicle search with --ai-objects (the private login reply's control bit
# array: word 0 bit 7 and word 1 bit 0; the HTTP device information's "support_face_config" and
# "support_human_vehicle_search").
_CONTROL_BIT_ARRAY = 0x228


def _ai_login_info(dev, opts, info):
    import struct
    o = dev.o
    for word, bit, on in ((0, 7, o.ai_faces > 0), (1, 0, o.ai_objects > 0)):
        if on:
            at = _CONTROL_BIT_ARRAY + 4 * word
            value, = struct.unpack_from("<I", info, at)
            struct.pack_into("<I", info, at, value | (1 << bit))


def _ai_device_info(o, data):
    if o.ai_faces > 0:
        data["support_face_config"] = True
    if o.ai_objects > 0:
        data["support_human_vehicle_search"] = True


from . import DEVICE_INFO, LOGIN_INFO  # noqa: E402  (appended with the announcements)

LOGIN_INFO.append(_ai_login_info)
DEVICE_INFO.append(_ai_device_info)
