"""Pictures the device stored (snapshots on events), over the HTTP API.

"/API/Playback/Picture/Get" is two requests in one path: a body whose "data" holds "pic_info"
asks for that picture ({"picture": {"image": Base64 JPEG, "channel": "CH1", "time":
"MM/dd/yyyy hh:mm:ss"}}); any other body is the search, answered with "all_pic_num" and
"all_pic_info" (one {"pic_info": "pic-<n>"} per picture, n from 0) for the asked channels.
"/API/Playback/SearchMonth/Get" with "search_type" "Picture" marks the days of the asked
month that hold pictures (the --record-dates days, else today); other month searches go on to
the recordings module.

Options:
  --pictures N          N pictures, one every 5 s from 08:00:00 of each picture day
  --picture-size WxH    the pictures' size (default 320x240; one JPEG made once by ffmpeg)
  --picture-fail LIST   comma-separated picture numbers whose image request fails

EVENT lines: picture-search channels=<names joined by ","> record_type=<n> found=<n>;
picture-image id=<pic_info> ok=0|1; picture-month days=<marked days joined by ",">.
"""

import base64
import json
import os
import time

from . import HTTP, OPTIONS
from ..events import event
from ..files import make_once, media_folder

_jpegs = {}


def _options(ap):
    ap.add_argument("--pictures", type=int, default=0, help="stored pictures")
    ap.add_argument("--picture-size", default="320x240", help="size of the stored pictures")
    ap.add_argument("--picture-fail", default="", help="picture numbers whose image request fails")


OPTIONS.append(_options)


def _jpeg(size):
    if size not in _jpegs:
        w, _, h = size.partition("x")
        w, h = max(16, min(int(w or 320), 4096)), max(16, min(int(h or 240), 4096))
        path = make_once(os.path.join(media_folder(), "stored-%dx%d.jpg" % (w, h)),
                         ["-f", "lavfi", "-i", "testsrc=size=%dx%d:rate=1" % (w, h), "-frames:v", "1",
                          "-f", "image2"])
        with open(path, "rb") as f:
            _jpegs[size] = f.read()
    return _jpegs[size]


def _days(o):
    if getattr(o, "record_dates", ""):
        return [d.strip() for d in o.record_dates.split(",") if d.strip()]
    return [time.strftime("%Y-%m-%d", time.gmtime())]


def _when(o, n):
    days = _days(o)
    day = days[n % len(days)]
    t = time.strptime(day, "%Y-%m-%d")
    seconds = 8 * 3600 + 5 * (n // len(days))
    return time.strftime("%m/%d/%Y", t) + " %02d:%02d:%02d" % (seconds // 3600 % 24, seconds // 60 % 60, seconds % 60)


def _fails(o):
    return {int(x) for x in o.picture_fail.split(",") if x.strip().isdigit()}


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)


async def picture_get(side, w, method, path, query, data, keep, headers):
    o = side.o
    d = data.get("data") if isinstance(data, dict) else None
    if not isinstance(d, dict):
        await _send(side, w, keep, {"result": "failed"})
        return True
    if "pic_info" in d:
        pid = d.get("pic_info")
        n = int(pid[4:]) if isinstance(pid, str) and pid.startswith("pic-") and pid[4:].isdigit() else -1
        ok = 0 <= n < o.pictures and n not in _fails(o)
        event("picture-image", id=pid, ok=int(ok))
        if not ok:
            await _send(side, w, keep, {"result": "failed"})
            return True
        image = base64.b64encode(_jpeg(o.picture_size)).decode()
        await _send(side, w, keep, {"result": "success", "data": {"picture": {
            "image": image, "channel": "CH1", "time": _when(o, n)}}})
        return True
    names = d.get("channel") if isinstance(d.get("channel"), list) else []
    found = o.pictures if names else 0
    event("picture-search", channels=",".join(str(n) for n in names), record_type=d.get("record_type"),
          found=found)
    await _send(side, w, keep, {"result": "success", "data": {
        "all_pic_num": found, "all_pic_info": [{"pic_info": "pic-%d" % i} for i in range(found)]}})
    return True


_month_next = HTTP.get("/API/Playback/SearchMonth/Get")


async def month_get(side, w, method, path, query, data, keep, headers):
    d = data.get("data") if isinstance(data, dict) else None
    if not isinstance(d, dict) or d.get("search_type") != "Picture":
        if _month_next:
            return await _month_next(side, w, method, path, query, data, keep, headers)
        return False
    try:
        asked = time.strptime(d.get("start_date", ""), "%m/%d/%Y")
    except (TypeError, ValueError):
        await _send(side, w, keep, {"result": "failed"})
        return True
    marked = set()
    if side.o.pictures > 0:
        for day in _days(side.o):
            t = time.strptime(day, "%Y-%m-%d")
            if (t.tm_year, t.tm_mon) == (asked.tm_year, asked.tm_mon):
                marked.add(t.tm_mday)
    event("picture-month", days=",".join(str(x) for x in sorted(marked)))
    await _send(side, w, keep, {"result": "success", "data": {"is_has_rec": [1 if i + 1 in marked else 0
                                                                          for i in range(31)]}})
    return True


HTTP["/API/Playback/Picture/Get"] = picture_get
HTTP["/API/Playback/SearchMonth/Get"] = month_get
