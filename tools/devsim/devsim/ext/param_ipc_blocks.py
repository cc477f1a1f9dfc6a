"""The cameras' parameter blocks behind the channels, in the device's JSON messages (429).
"getIpcParam" with {"data": {"Channel": [c]}} answers {"msgType": "getIpcParam", "data":
{"result": "success", "Param": [{"Info": [bytes...]}]}} with the channel's block (a fixed
pattern of --ipc-param-size bytes until a set replaces it), or "result" "fail" for a channel of
--ipc-param-fail or outside the channels; with --ipc-param-base64 the block comes as
"InfoType" "base64" and a Base64 "Info" text. "setIpcParam" with {"data": {"Channel": [...],
"Info": [signed bytes]}} stores the block for every named channel and answers {"msgType":
"setIpcParam", "data": {"result": "success", "Status": [0 per channel]}} ("failed" for a bad
request). Every other 429 message goes on to the handler registered before this module.

EVENT lines: getIpcParam (ch, ok), setIpcParam (channels, bytes, ok).
"""

import base64
import json

from . import MESSAGES, OPTIONS
from .usb_state import own_request
from ..events import event

MAIN = 429
GET = "getIpcParam"
SET = "setIpcParam"

_next = MESSAGES.get(MAIN)


def _opts(ap):
    ap.add_argument("--ipc-param-size", type=int, default=64, help="bytes of a camera's parameter block")
    ap.add_argument("--ipc-param-fail", default="", help="channels whose block cannot be read, comma separated")
    ap.add_argument("--ipc-param-base64", action="store_true", help="blocks answered as Base64 text")


OPTIONS.append(_opts)


def _block(dev, ch):
    blocks = dev.__dict__.setdefault("ipc_blocks", {})
    if ch not in blocks:
        blocks[ch] = bytes((ch * 16 + i) & 0xFF for i in range(dev.o.ipc_param_size))
    return blocks[ch]


async def on_json(conn, main, sub, seq, body):
    req = await own_request(_next, (GET, SET), conn, main, sub, seq, body)
    if req is None:
        return
    dev = conn.dev
    data = req.get("data") if isinstance(req.get("data"), dict) else {}
    chans = [c for c in data.get("Channel", []) if isinstance(c, int)] if isinstance(data.get("Channel"), list) else []
    if req["msgType"] == GET:
        failing = {int(x) for x in dev.o.ipc_param_fail.split(",") if x.strip()}
        ch = chans[0] if chans else -1
        ok = 0 <= ch < dev.o.channels and ch not in failing
        event("getIpcParam", ch=ch, ok=int(ok))
        if not ok:
            out = {"msgType": GET, "data": {"result": "fail"}}
        elif dev.o.ipc_param_base64:
            out = {"msgType": GET, "data": {"result": "success", "InfoType": "base64",
                                            "Param": [{"Info": base64.b64encode(_block(dev, ch)).decode()}]}}
        else:
            out = {"msgType": GET, "data": {"result": "success", "Param": [{"Info": list(_block(dev, ch))}]}}
    else:
        info = data.get("Info")
        ok = bool(chans) and isinstance(info, list) and all(isinstance(x, int) and -128 <= x <= 127 for x in info)
        if ok:
            block = bytes(x & 0xFF for x in info)
            for c in chans:
                dev.__dict__.setdefault("ipc_blocks", {})[c] = block
        event("setIpcParam", channels=",".join(str(c) for c in chans), bytes=len(info) if isinstance(info, list) else -1,
              ok=int(ok))
        out = {"msgType": SET, "result": "success" if ok else "failed",
               "data": {"result": "success", "Status": [0] * len(chans)} if ok else {"result": "failed"}}
    await conn.answer(0, main, sub, seq, json.dumps(out).encode())


MESSAGES[MAIN] = on_json
