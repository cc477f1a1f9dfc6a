"""Attendance on an AI device: the persons of the face library (the AI backend's, "Person n")
are seen by the cameras every day of one month in fixed ways of working, so that a client's
record search and day calculation can be checked against a known table.

Person n works in way (n - 1) % 10; each way is the list of wall-clock times (UTC seconds, no
zone) the person is matched on every day of the month:

    0 08:50 17:35          normal            5 08:50               no sign-out
    1 09:05 17:35          late              6 08:50 17:35 19:00 21:00   overtime
    2 09:20 17:35          too late          7 08:50 17:35 18:30 23:00   long overtime
    3 08:50 17:20          leaves early      8 (never seen)        absent
    4 08:50 16:00          leaves far early  9 08:50 17:35          normal

Besides, one stranger (MatchedFaceId 0) is seen every day at 12:00.

    AI_searchSnapedFaces   with "AlarmGroup" (the persons of those groups, all when empty) or
                           "FaceInfo" [{"Id"}] without "Similarity" (those persons): "Count"
                           of the month's matches between "StartTime" and "EndTime"
    AI_getSnapedFaces      with "MatchedFaces" 1: "SnapedFaceInfo" from "StartIndex", at most
                           "Count" (and 200), each {"UUId", "Chn", "StartTime", "EndTime",
                           "MatchedFaceId", "Similarity"}; with "WithBackgroud" 1 also
                           "Background" (the scene picture)

Live arrivals: the control line "attendance-arrival person=N [ch=C]" pushes one face report
{"FaceInfo": [{"SnapId", "Chn", "StartTime", "EndTime" (now, now + 2), "Id": N, "GrpId", "Name"}]}
of library person N to every open face-alarm report stream and HTTP poll of the device (the
face-alarm ext's transports; --face-alarm announces them).

Options:
  --attendance-month YYYY-MM   the month that holds the matches (off when not given)

EVENT lines: attendance-search (count), attendance-page (start, count), control
cmd=attendance-arrival (person, ch, streams; error=usage or unknown).
"""

import calendar
import datetime
import json
import time

from . import CONTROL, OPTIONS
from . import ai_backend
from ..events import event

PAGE_LIMIT = 200
WAYS = [
    ["08:50", "17:35"],
    ["09:05", "17:35"],
    ["09:20", "17:35"],
    ["08:50", "17:20"],
    ["08:50", "16:00"],
    ["08:50"],
    ["08:50", "17:35", "19:00", "21:00"],
    ["08:50", "17:35", "18:30", "23:00"],
    [],
    ["08:50", "17:35"],
]


def _month(text):
    try:
        d = datetime.datetime.strptime(str(text), "%Y-%m")
    except ValueError:
        raise ValueError("YYYY-MM expected")
    return d.year, d.month


def _options(ap):
    ap.add_argument("--attendance-month", type=_month, default=None,
                    help="YYYY-MM: the month of the persons' attendance matches")


OPTIONS.append(_options)


def _seconds(year, month, day, hhmm):
    h, m = hhmm.split(":")
    return calendar.timegm((year, month, day, int(h), int(m), 0))


def matches(o, face_ids, chans):
    """Every match of the month of the given persons, in time order."""
    year, month = o.attendance_month
    days = calendar.monthrange(year, month)[1]
    out = []
    for day in range(1, days + 1):
        for fid in sorted(face_ids):
            for n, hhmm in enumerate(WAYS[(fid - 1) % 10]):
                out.append((_seconds(year, month, day, hhmm), fid, n))
        out.append((_seconds(year, month, day, "12:00"), 0, 0))
    out.sort()
    recs = []
    for i, (t, fid, n) in enumerate(out):
        ch = chans[(fid + n) % len(chans)] if chans else 0
        recs.append({"UUId": 7 * 10 ** 14 + i, "Chn": ch, "StartTime": t, "EndTime": t + 2,
                     "MatchedFaceId": fid, "Similarity": 90 if fid else 0})
    return recs


def _asked_persons(st, data):
    if isinstance(data.get("FaceInfo"), list):
        ids = set()
        for f in data["FaceInfo"][:4096]:
            if isinstance(f, dict) and isinstance(f.get("Id"), int) and f["Id"] in st.persons:
                ids.add(f["Id"])
        return ids
    groups = set(ai_backend._ints(data.get("AlarmGroup")))
    return {i for i, p in st.persons.items() if not groups or p["GrpId"] in groups}


def _library(o, st, kind, data, out):
    if getattr(o, "attendance_month", None) is None:
        return None
    if kind == "AI_searchSnapedFaces" and ("AlarmGroup" in data or
                                           ("FaceInfo" in data and "Similarity" not in data)):
        start = ai_backend._parse_time(data.get("StartTime"))
        end = ai_backend._parse_time(data.get("EndTime"))
        if start is None or end is None:
            out["Result"] = 1
            return {"msgType": kind, "data": out}
        chans = [c for c in ai_backend._ints(data.get("Chn")) if 0 <= c < ai_backend._channels(o)]
        found = [r for r in matches(o, _asked_persons(st, data), chans) if start <= r["StartTime"] <= end]
        st.__dict__["attendance_session"] = found
        out["Count"] = len(found)
        event("attendance-search", count=len(found))
        return {"msgType": kind, "data": out}
    if kind == "AI_getSnapedFaces" and data.get("MatchedFaces") == 1:
        session = st.__dict__.get("attendance_session")
        if session is None:
            return None
        first = data.get("StartIndex", 0)
        count = data.get("Count", 0)
        first = first if isinstance(first, int) and first >= 0 else 0
        count = count if isinstance(count, int) and count >= 0 else 0
        page = [dict(r) for r in session[first:first + min(count, PAGE_LIMIT)]]
        if data.get("WithBackgroud") == 1:
            for r in page:
                r["Background"] = ai_backend.jpeg("scene")
        out.update({"SnapedFaceInfo": page, "Count": len(page)})
        event("attendance-page", start=first, count=len(page))
        return {"msgType": kind, "data": out}
    return None


ai_backend.LIBRARY.append(_library)


def arrival_body(person):
    def body(number, ch):
        now = int(time.time())
        face = {"SnapId": number, "Chn": ch, "StartTime": now, "EndTime": now + 2, "Id": person["Id"],
                "GrpId": person["GrpId"], "Name": person["Name"]}
        return json.dumps({"FaceInfo": [face]}, separators=(",", ":")).encode()
    return body


async def ctl_arrival(dev, pos, kv):
    try:
        n = int(kv.get("person", ""))
        ch = int(kv.get("ch", "0"))
    except ValueError:
        event("control", cmd="attendance-arrival", error="usage")
        return
    person = ai_backend.state(dev.o).persons.get(n)
    if person is None:
        event("control", cmd="attendance-arrival", error="unknown")
        return
    # Imported here, so that this module leaves the order in which the exts chain their
    # message handlers as it was.
    from . import face_alarm
    body = arrival_body(dict(person))
    streams = list(getattr(dev, "face_alarm_streams", ()))
    for st in streams:
        st.queue.put_nowait((body, ch))
    polls = face_alarm._polls(dev.o)
    if polls["seen"]:
        polls["queue"].put_nowait((body, ch))
    event("control", cmd="attendance-arrival", person=n, ch=ch, streams=len(streams) + int(polls["seen"]))


CONTROL["attendance-arrival"] = ctl_arrival
