"""Repeat visitors of an AI device: who the snapped faces of ai_backend.py are, and the device's
grouping of them, answered on both roads through ai_backend's answerers.

Identity: with --ai-repeat "5,3,2" visitor 1 is snapped 5 times, visitor 2 three times and
visitor 3 twice; every other capture is a person seen once.  The captures of the whole
hours that --ai-hours covers (all channels), as they stood when the face session of the first
request was made, are shuffled with the seed and the first 5 + 3 + 2 of them are the visitors'
appearances, so a search over that period finds exactly those counts.  A capture made while the
client pages through that session is in none of them, as it is in no session yet.  The covered
hours start where ai_backend fixed them at the first search and keep their captures, so a later
search over the same period finds every visitor's appearances again when the clock has turned an
hour (and the captures made since, each a person seen once).  The first --ai-repeat-known
visitors are library persons (visitor k is person k of ai_backend, group 1 + (k - 1) % 3); the
others are strangers.

    AI_getSnapedFeaturesId  /API/AI/SnapedFeaturesId/Get  "UUIds", "FtIds" of the search session
                                                          from "StartIndex" (5000 at most)
    AI_filterSnapedFaces    /API/AI/FilterSnapedFaces/Get "MatchedIds" of "FtIdSet" that are the
                            same person as "Filter", in time order, the probe first; "Counting"
                            1 for a capture at least "MinInterval" s after the last counted one
    AI_matchAddedFaces      /API/AI/MatchAddedFaces/Get   "FaceIds": the library person of each
                                                          of "UUIds", -1 for a stranger
    AI_searchSnapedFaces with a "Repeat_" MsgId and "AlarmGroup" (or "FaceInfo" ids): only the
    captures of library persons of those groups (or ids), each with "MatchedFaceId"

EVENT lines: repeat-filter (set, matched), repeat-universe (captures, visitors).
"""

import random
import time

from . import HTTP, OPTIONS
from . import ai_backend
from ..events import event

MAX_FEATURES = 5000
MAX_SET = 100000

PATHS = {
    "/API/AI/SnapedFeaturesId/Get": "AI_getSnapedFeaturesId",
    "/API/AI/FilterSnapedFaces/Get": "AI_filterSnapedFaces",
    "/API/AI/MatchAddedFaces/Get": "AI_matchAddedFaces",
}


def _options(ap):
    ap.add_argument("--ai-repeat", default="", help="appearances of each repeat visitor, comma separated")
    ap.add_argument("--ai-repeat-known", type=int, default=0,
                    help="how many of the repeat visitors (the first ones) are library persons")


OPTIONS.append(_options)


def _counts(o):
    out = []
    for part in str(o.ai_repeat or "").split(","):
        part = part.strip()
        if part.isdigit() and int(part) > 0:
            out.append(min(int(part), 10000))
    return out


def _identities(o, st):
    """uuid -> visitor number (1...) for the visitors' appearances, made once per device."""
    ids = getattr(st, "repeat_ids", None)
    if ids is not None:
        return ids
    # The clock of the session the identities are made for, not the later one of this request.
    now = st.face_session_now if st.face_session_now is not None else ai_backend._now()
    captures = []
    for hour in range(ai_backend._oldest_hour(o, now), now // 3600 + 1):
        for ch in range(ai_backend._channels(o)):
            # Whole hours, as the search counts them.
            for uuid, t, _ in ai_backend._captures(o, "face", hour, ch):
                if t <= now:
                    captures.append((t, uuid))
    captures.sort()
    rng = random.Random("devsim-repeat-%d" % o.ai_seed)
    rng.shuffle(captures)
    ids = {}
    at = 0
    for k, n in enumerate(_counts(o), start=1):
        for _ in range(n):
            if at < len(captures):
                ids[captures[at][1]] = k
                at += 1
    st.repeat_ids = ids
    event("repeat-universe", captures=len(captures), visitors=len(_counts(o)))
    return ids



def _times(st):
    """uuid -> StartTime of the search session, made once per session (a filter request of a
    large search would otherwise make it again each time)."""
    session = st.face_session or []
    cached = getattr(st, "repeat_times", None)
    if cached is None or cached[0] is not session:
        cached = (session, {i["UUId"]: i["StartTime"] for i in session})
        st.repeat_times = cached
    return cached[1]


def _library_person(o, st, uuid):
    k = _identities(o, st).get(uuid)
    return k if k and k <= o.ai_repeat_known and k in st.persons else -1


def _number(v, default=0):
    return v if isinstance(v, int) and not isinstance(v, bool) else default


def answer(o, st, kind, data, out):
    msg_id = str(data.get("MsgId", ""))
    if kind == "AI_searchSnapedFaces" and msg_id.startswith("Repeat_") and (
            data.get("AlarmGroup") or data.get("FaceInfo")):
        plain = {k: v for k, v in data.items() if k != "FaceInfo"}
        now = ai_backend._now()
        found = ai_backend._search(o, "face", plain, now)
        if found is None:
            out["Result"] = 1
            return {"msgType": kind, "data": out}
        # Before the identities of its captures are asked: they are made on this session's clock.
        st.face_session_now = now
        if data.get("AlarmGroup"):
            groups = set(ai_backend._ints(data.get("AlarmGroup")))
            wanted = {p["Id"] for p in st.persons.values() if p["GrpId"] in groups}
        else:
            wanted = {_number(f.get("Id"), -1) for f in data["FaceInfo"][:4096] if isinstance(f, dict)}
        session = []
        for f in found:
            person = _library_person(o, st, f["UUId"])
            if person in wanted:
                session.append(dict(f, MatchedFaceId=person))
        st.face_session = session
        out["Count"] = len(session)
        return {"msgType": kind, "data": out}
    if kind == "AI_getSnapedFeaturesId":
        session = st.face_session or []
        first = max(_number(data.get("StartIndex")), 0)
        count = min(max(_number(data.get("Count")), 0), MAX_FEATURES)
        items = session[first:first + count]
        out.update({"UUIds": [i["UUId"] for i in items], "FtIds": [i["UUId"] % (1 << 31) for i in items],
                    "Count": len(items)})
        return {"msgType": kind, "data": out}
    if kind == "AI_filterSnapedFaces":
        ft = data.get("FtIdSet") if isinstance(data.get("FtIdSet"), dict) else {}
        probe = data.get("Filter", {}).get("UUId") if isinstance(data.get("Filter"), dict) else None
        uuids = ai_backend._ints(ft.get("UUIds"), MAX_SET)
        if not isinstance(probe, int) or probe not in uuids:
            out["Result"] = 1
            return {"msgType": kind, "data": out}
        ids = _identities(o, st)
        k = ids.get(probe)
        strict = _number(data.get("Similarity"), 50) >= 100
        # Somebody seen once matches only the capture itself; a repeat visitor all of his.
        if k and not strict:
            same = [u for u in uuids if u == probe or ids.get(u) == k]
        else:
            same = [u for u in uuids if u == probe]
        times = _times(st)
        same.sort(key=lambda u: (u != probe, times.get(u, 0), u))
        interval = max(_number(data.get("MinInterval")), 0)
        counting, last = [], None
        for u in sorted(same, key=lambda u: (times.get(u, 0), u)):
            t = times.get(u, 0)
            counted = last is None or t - last >= interval
            if counted:
                last = t
            counting.append((u, 1 if counted else 0))
        counted = dict(counting)
        out.update({"MatchedIds": same, "Counting": [counted[u] for u in same], "Count": len(same)})
        event("repeat-filter", set=len(uuids), matched=len(same))
        return {"msgType": kind, "data": out}
    if kind == "AI_matchAddedFaces":
        out["FaceIds"] = [_library_person(o, st, u) for u in ai_backend._ints(data.get("UUIds"), MAX_SET)]
        out["Count"] = len(out["FaceIds"])
        return {"msgType": kind, "data": out}
    return None


ai_backend.LIBRARY.append(answer)
ai_backend.PATHS.update(PATHS)
for _path in PATHS:
    HTTP[_path] = ai_backend.on_http
