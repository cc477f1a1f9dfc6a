"""Record tags over the HTTP API: "/API/Playback/Tag/Set" keeps the tags added with "operate" 0
(each gets the next label id) and answers {"result": "success"}; a body without an object
"data", or a "channel" that is not an array of names, is answered {"result": "failed"}.

Options:
  --tag-set-fail   every tag set is answered {"result": "failed"} (nothing is kept)

EVENT lines: tag-set body=<the request's "data" as compact JSON> ok=0|1.
"""

import json

from . import HTTP, OPTIONS
from ..events import event


def _options(ap):
    ap.add_argument("--tag-set-fail", action="store_true", help="tag sets are answered as failed")


OPTIONS.append(_options)


def _tags(o):
    tags = o.__dict__.get("record_tags")
    if tags is None:
        tags = []
        o.record_tags = tags
    return tags


async def tag_set(side, w, method, path, query, data, keep, headers):
    d = data.get("data") if isinstance(data, dict) else None
    ok = isinstance(d, dict) and isinstance(d.get("channel"), list) \
        and all(isinstance(c, str) for c in d["channel"]) and not side.o.tag_set_fail
    event("tag-set", body=json.dumps(d, sort_keys=True, separators=(",", ":")), ok=int(ok))
    if ok and d.get("operate", 0) == 0:
        tags = _tags(side.o)
        tags.append(dict(d, label_id=len(tags) + 1))
    out = {"result": "success" if ok else "failed"}
    await side.reply(w, 200, "OK", json.dumps(out).encode(), keep=keep)
    return True


HTTP["/API/Playback/Tag/Set"] = tag_set
