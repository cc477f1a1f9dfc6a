"""The face database file of an AI device, per device: backed up and imported in chunks through
"AI_maintainDB" (path /API/AI/MaintainDB/Config, or the face-parameter channel), over the AI
backend's one handler.

    OpType 0  "MD5" (upper-case hex of the whole file), "FileSize"
    OpType 1  "Pos", "Size" (at most 512 KiB)  -> "Data" (Base64 of those bytes), "Result" [code]
    OpType 2  "FileSize", "MD5" of the file to come  -> "Result" [code], "Pos" [0]
    OpType 3  "Pos", "Size", "Data"  -> "Result" code, "Pos" of the next chunk
    OpType 4  end of the import: the received bytes must match the announced size and MD5;
              then they become the device's database  -> "Result" code

Options:
  --ai-db-size N        bytes of the device's database (default 4096), made from --ai-db-seed
  --ai-db-seed S        seed of the database bytes (default: the device's port)
  --ai-db-fault X       "md5": OpType 0 reports a wrong digest; "refuse-chunk": every backup
                        chunk is refused; "refuse-import": the end of an import is refused
                        (control input "ai-db-fault X", "ai-db-fault none")

EVENT lines: face-db (op, pos, size, result) for every request, face-db action=imported size=..
"""

import base64
import binascii
import hashlib
import random

from . import CONTROL, HTTP, OPTIONS
from . import ai_backend
from ..events import event

CHUNK = 512 * 1024
LIMIT = 256 * 1024 * 1024
PATH = "/API/AI/MaintainDB/Config"


def _options(ap):
    ap.add_argument("--ai-db-size", type=int, default=4096, help="bytes of the face database")
    ap.add_argument("--ai-db-seed", type=int, default=None, help="seed of the face database bytes")
    ap.add_argument("--ai-db-fault", default="", help="md5, refuse-chunk or refuse-import")


OPTIONS.append(_options)


class Database:
    def __init__(self, o):
        size = max(0, min(o.ai_db_size, LIMIT))
        seed = o.ai_db_seed if o.ai_db_seed is not None else getattr(o, "port", 0)
        rng = random.Random("devsim-facedb-%s" % seed)
        self.data = bytes(rng.getrandbits(8) for _ in range(min(size, 4096)))
        if size > 4096:
            block = self.data
            self.data = (block * (size // len(block) + 1))[:size]
            # Every 4 KiB differs, so a chunk put at the wrong place changes the digest.
            self.data = b"".join(self.data[i:i + 4096][:-4] + (i // 4096).to_bytes(4, "big")
                                 if len(self.data[i:i + 4096]) == 4096 else self.data[i:i + 4096]
                                 for i in range(0, size, 4096))
        self.fault = o.ai_db_fault or ""
        self.upload = None  # (size, md5, bytearray) while an import runs


def database(o):
    db = o.__dict__.get("face_database")
    if db is None:
        db = Database(o)
        o.__dict__["face_database"] = db
    return db


def _int(v, default=-1):
    return v if isinstance(v, int) and not isinstance(v, bool) else default


def answer(o, st, kind, data, out):
    if kind != "AI_maintainDB":
        return None
    db = database(o)
    op = _int(data.get("OpType"))
    if op == 0:
        digest = hashlib.md5(db.data).hexdigest().upper()
        if db.fault == "md5":
            digest = hashlib.md5(db.data + b"x").hexdigest().upper()
        out.update({"MD5": digest, "FileSize": len(db.data)})
        event("face-db", op=0, size=len(db.data))
    elif op == 1:
        pos, size = _int(data.get("Pos")), _int(data.get("Size"))
        ok = db.fault != "refuse-chunk" and 0 <= pos <= len(db.data) and 0 <= size <= CHUNK
        chunk = db.data[pos:pos + size] if ok else b""
        out.update({"Data": base64.b64encode(chunk).decode(), "Result": [0 if ok else 1]})
        event("face-db", op=1, pos=pos, size=len(chunk), result=0 if ok else 1)
    elif op == 2:
        size, digest = _int(data.get("FileSize")), data.get("MD5")
        ok = 0 <= size <= LIMIT and isinstance(digest, str) and len(digest) == 32
        db.upload = (size, digest, bytearray()) if ok else None
        out.update({"Result": [0 if ok else 1], "Pos": [0]})
        event("face-db", op=2, size=size, result=0 if ok else 1)
    elif op == 3:
        pos, size = _int(data.get("Pos")), _int(data.get("Size"))
        try:
            chunk = base64.b64decode(data.get("Data", ""), validate=True)
        except (binascii.Error, TypeError, ValueError):
            chunk = None
        up = db.upload
        ok = (up is not None and chunk is not None and pos == len(up[2]) and size == len(chunk)
              and size <= CHUNK and pos + size <= up[0])
        if ok:
            up[2].extend(chunk)
        out.update({"Result": 0 if ok else 1, "Pos": len(up[2]) if up else 0})
        event("face-db", op=3, pos=pos, size=size, result=0 if ok else 1)
    elif op == 4:
        up = db.upload
        ok = (db.fault != "refuse-import" and up is not None and len(up[2]) == up[0]
              and hashlib.md5(bytes(up[2])).hexdigest().upper() == up[1])
        if ok:
            db.data = bytes(up[2])
            event("face-db", action="imported", size=len(db.data))
        db.upload = None
        out["Result"] = 0 if ok else 1
        event("face-db", op=4, result=0 if ok else 1)
    else:
        out["Result"] = [1]
    return {"msgType": kind, "data": out}


ai_backend.LIBRARY.append(answer)
ai_backend.PATHS[PATH] = "AI_maintainDB"
HTTP[PATH] = ai_backend.on_http


async def ctl_ai_db_fault(dev, pos, kv):
    db = database(dev.o)
    db.fault = "" if not pos or pos[0] == "none" else pos[0]
    event("control", cmd="ai-db-fault", fault=db.fault or "none")


CONTROL["ai-db-fault"] = ctl_ai_db_fault
