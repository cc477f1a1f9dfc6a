"""Record tags over the HTTP API.  "/API/Playback/Tag/Set" keeps the tags added with "operate" 0
(each gets the next label id and record id 0), gives a kept tag its new "Tag_name" with
"operate" 2 and removes it with "operate" 1 (both found by "label_id" and "record_id"; an
unknown tag is answered failed).  "/API/Playback/Tag/Get" answers the kept tags of the asked
channels whose date and time lie in the asked period and whose name holds "Keyword" (an empty
one holds in every name), in the order they were added.  A body without an object "data", or a
"channel" that is not an array of names, is answered {"result": "failed"}.

Options:
  --tag-set-fail   every tag set is answered {"result": "failed"} (nothing changes)
  --tag-seed N     N tags kept at start: "Seed<i>" on "CH1" on 05/03/2024 at 08:0<i>:00

EVENT lines: tag-set body=<the request's "data" as compact JSON> ok=0|1;
tag-get channels=<the asked names joined by ","> keyword=<text> found=<n>.
"""

import json
import time

from . import HTTP, OPTIONS
from ..events import event


def _options(ap):
    ap.add_argument("--tag-set-fail", action="store_true", help="tag sets are answered as failed")
    ap.add_argument("--tag-seed", type=int, default=0, help="tags kept at start")


OPTIONS.append(_options)


def _tags(o):
    tags = o.__dict__.get("record_tags")
    if tags is None:
        tags = []
        o.record_tags = tags
        for i in range(max(0, min(o.tag_seed, 1000))):
            tags.append({"channel": ["CH1"], "Tag_name": "Seed%d" % i, "Tag_date": "05/03/2024",
                         "Tag_time": "08:%02d:%02d" % (i // 60 % 60, i % 60), "label_id": i + 1,
                         "record_id": 0})
        o.next_label = len(tags) + 1
    return tags


def _moment(date_text, time_text):
    try:
        return time.strptime("%s %s" % (date_text, time_text), "%m/%d/%Y %H:%M:%S")
    except (TypeError, ValueError):
        return None


def _find(tags, d):
    for t in tags:
        if t.get("label_id") == d.get("label_id") and t.get("record_id", 0) == d.get("record_id", 0):
            return t
    return None


def _ch_num(name):
    digits = "".join(c for c in name if c.isdigit())
    return int(digits) - 1 if digits else 0


async def tag_set(side, w, method, path, query, data, keep, headers):
    d = data.get("data") if isinstance(data, dict) else None
    ok = isinstance(d, dict) and isinstance(d.get("channel"), list) \
        and all(isinstance(c, str) for c in d["channel"]) and not side.o.tag_set_fail
    if ok:
        tags = _tags(side.o)
        operate = d.get("operate", 0)
        if operate == 0:
            tags.append(dict(d, label_id=side.o.next_label, record_id=0))
            side.o.next_label += 1
        else:
            found = _find(tags, d)
            if found is None or operate not in (1, 2) or (operate == 2 and not isinstance(d.get("Tag_name"), str)):
                ok = False
            elif operate == 1:
                tags.remove(found)
            else:
                found["Tag_name"] = d["Tag_name"]
    event("tag-set", body=json.dumps(d, sort_keys=True, separators=(",", ":")), ok=int(ok))
    out = {"result": "success" if ok else "failed"}
    await side.reply(w, 200, "OK", json.dumps(out).encode(), keep=keep)
    return True


async def tag_get(side, w, method, path, query, data, keep, headers):
    d = data.get("data") if isinstance(data, dict) else None
    names = d.get("channel") if isinstance(d, dict) else None
    if not isinstance(names, list) or not all(isinstance(c, str) for c in names):
        await side.reply(w, 200, "OK", json.dumps({"result": "failed"}).encode(), keep=keep)
        return True
    start = _moment(d.get("start_date"), d.get("start_time"))
    end = _moment(d.get("end_date"), d.get("end_time"))
    keyword = d.get("Keyword", "")
    keyword = keyword if isinstance(keyword, str) else ""
    found = []
    for t in _tags(side.o):
        at = _moment(t.get("Tag_date"), t.get("Tag_time"))
        channel = (t.get("channel") or [""])[0]
        if channel not in names or at is None or (start and at < start) or (end and at > end):
            continue
        if keyword not in t.get("Tag_name", ""):
            continue
        found.append({"tag_info": {"Tag_date": t.get("Tag_date"), "Tag_time": t.get("Tag_time"),
                                   "channel": channel, "label_id": t.get("label_id", 0),
                                   "record_id": t.get("record_id", 0), "chNum": _ch_num(channel),
                                   "Tag_name": t.get("Tag_name", "")}})
    event("tag-get", channels=",".join(names), keyword=keyword, found=len(found))
    out = {"result": "success", "data": {"all_tag_info": found, "Pre-play": 30, "Post-play": 30}}
    await side.reply(w, 200, "OK", json.dumps(out).encode(), keep=keep)
    return True


HTTP["/API/Playback/Tag/Set"] = tag_set
HTTP["/API/Playback/Tag/Get"] = tag_get
