"""The device's HTTP JSON API paths ("/API/..."), answered beside the generic echo."""

import json

from . import mptg
from .events import event


async def answer(side, w, path, data, keep):
    """True when `path` is one of ours and was answered."""
    if path == "/API/Web/Get_Private_Key":
        kid, key = mptg.issue_key()
        event("http-api", path=path, id_len=len(kid))
        body = {"result": "success", "id_keys": [{"id": kid, "key": key}]}
        await side.reply(w, 200, "OK", json.dumps(body).encode(), keep=keep)
        return True
    return False
