"""The face libraries and recognition models of an AI device, per device: face groups (added,
renamed, re-policied, removed; at most 16, "Stranger" id 4 cannot be removed), persons in the
groups (added, modified, moved, removed; extra faces), searches of a group's persons with paging,
and the face recognition model of every channel.  Answered over both roads through the AI
backend's one handler, so the HTTP API and the face-parameter channel see the same library.

    AI_getGroupConfig    /API/AI/FDGroup/Get          "Group" (the device's groups now)
    AI_addGroup          /API/AI/FDGroup/Add          "Result" [per group], "Group" the new ones
    AI_modifyGroup       /API/AI/FDGroup/Modify       "Result" [per group]
    AI_changeGroup       /API/AI/FDGroup/Change       moves "FaceInfo" to "Group"; "Result" [per face]
    AI_deleteGroup       /API/AI/FDGroup/Remove       "Result" [per group]; its persons go too
    AI_addFaces          /API/AI/Faces/Add            "Result" [per person], "FaceInfo" with "Id"
    AI_modifyFaces       /API/AI/Faces/Modify         "Result" [per person]
    AI_deleteFaces       /API/AI/Faces/Remove         "Result" [per person]
    AI_getExtraFaces     /API/AI/ExtraFaces/Get       "ExtFaceInfo" of "FaceId", "Count"
    AI_addExtraFaces     /API/AI/ExtraFaces/Add       "Result" [per picture]
    AI_deleteExtraFaces  /API/AI/ExtraFaces/Remove    "Result" [per picture]
    AI_searchAddedFaces  /API/AI/AddedFaces/Search    "Count" of the group's persons (a session)
    AI_getAddedFaces     /API/AI/AddedFaces/GetByIndex "FaceInfo" summaries from "StartIndex"
    AI_getModel          /API/AI/Model/Get            {"result": "success", "data": {"rows", "auto_select_enable"}}
    AI_setModel          /API/AI/Model/Set            "success", or "fail" when enabled channels
                                                      use different recognition models

Options:
  --ai-library N        further persons in group 1 (the member-paging load), default 0
  --ai-models A,B,...   recognition model of channel 1, 2, ... (repeated), default "FR-A,FR-A,FR-B"
  --ai-auto-select X    "on", "off" or "none" (the device reports no automatic selection)
  --ai-refuse KINDS     comma list of message kinds answered with "Result" 1 per item
                        (AI_setModel: "fail"); control input "ai-refuse KINDS" ("ai-refuse none")
  --ai-duplicates X     "allow" (default) or "refuse": a group name, or a person's name within
                        a group, that exists already is refused with "Result" 2

EVENT lines: face-library (action, group, id, result) for every change; a move or removal also
names the members each person record came with (members=GrpId,Id,Image1,...).
"""

import base64
import binascii

from . import CONTROL, DEVICE_INFO, HTTP, OPTIONS
from . import ai_backend
from ..events import event

MAX_GROUPS = 16
STRANGER = 4
PICTURE_LIMIT = 4 * 1024 * 1024  # Base64 text of one picture
PERSON_FIELDS = ("Name", "Age", "Sex", "Country", "Nation", "NativePlace", "IdCode", "Job", "Phone",
                 "Email", "Domicile", "Remark")

PATHS = {
    "/API/AI/FDGroup/Add": "AI_addGroup",
    "/API/AI/FDGroup/Modify": "AI_modifyGroup",
    "/API/AI/FDGroup/Change": "AI_changeGroup",
    "/API/AI/FDGroup/Remove": "AI_deleteGroup",
    "/API/AI/Faces/Add": "AI_addFaces",
    "/API/AI/Faces/Modify": "AI_modifyFaces",
    "/API/AI/Faces/Remove": "AI_deleteFaces",
    "/API/AI/ExtraFaces/Get": "AI_getExtraFaces",
    "/API/AI/ExtraFaces/Add": "AI_addExtraFaces",
    "/API/AI/ExtraFaces/Remove": "AI_deleteExtraFaces",
    "/API/AI/AddedFaces/Search": "AI_searchAddedFaces",
    "/API/AI/AddedFaces/GetByIndex": "AI_getAddedFaces",
    "/API/AI/Model/Get": "AI_getModel",
    "/API/AI/Model/Set": "AI_setModel",
}


def _options(ap):
    ap.add_argument("--ai-library", type=int, default=0, help="further persons in group 1")
    ap.add_argument("--ai-models", default="FR-A,FR-A,FR-B", help="recognition model per channel")
    ap.add_argument("--ai-auto-select", default="off", choices=("on", "off", "none"))
    ap.add_argument("--ai-refuse", default="", help="message kinds refused")
    ap.add_argument("--ai-duplicates", default="allow", choices=("allow", "refuse"))
    ap.add_argument("--ai-group-flags", default="numbers", choices=("numbers", "booleans"),
                    help="JSON form of the groups' Enabled and CanDel")


OPTIONS.append(_options)


class Library:
    def __init__(self, o, st):
        self.groups = {}
        # Some devices send the two flags as JSON booleans, others as numbers.
        self.flag = bool if getattr(o, "ai_group_flags", "numbers") == "booleans" else int
        for gid, name in ai_backend.GROUPS:
            self.groups[gid] = {"Id": gid, "Name": name, "DetectType": 0, "Type": 1 if gid != STRANGER else 2,
                                "Policy": 2 if gid == STRANGER else (1 if gid == 2 else 0),
                                "Enabled": self.flag(1), "CanDel": self.flag(gid != STRANGER)}
        self.next_group = max(self.groups) + 1
        self.persons = st.persons  # the backend's persons: by-id and id queries see the same
        for n in range(max(0, min(o.ai_library, 100000))):
            pid = 10000 + n
            self.persons[pid] = {"Id": pid, "Name": "Member %d" % (n + 1), "GrpId": 1, "Age": 20 + n % 50,
                                 "Sex": n % 2, "Image1": ai_backend.jpeg("person")}
        self.next_person = max(list(self.persons) + [100000]) + 1
        self.extra = {}  # face id -> [{"Id", "Image"}]
        self.next_extra = 1
        self.session = []  # person ids of the last group search
        self.refuse = set(k for k in o.ai_refuse.split(",") if k)
        models = [m for m in o.ai_models.split(",")] or ["FR-A"]
        chans = max(1, min(getattr(o, "channels", 4), 64))
        self.models = [{"channel": "CH%d" % (c + 1), "face_recognition": models[c % len(models)],
                        "face_detection": "FD-1", "enable_face_recognition": c == 0} for c in range(chans)]
        self.auto_select = {"on": True, "off": False}.get(o.ai_auto_select)


def library(o, st):
    lib = getattr(st, "library", None)
    if lib is None:
        lib = Library(o, st)
        st.library = lib
    return lib


def _list(data, key):
    v = data.get(key)
    return [x for x in v[:4096] if isinstance(x, dict)] if isinstance(v, list) else []


def _int(v, default=None):
    return v if isinstance(v, int) and not isinstance(v, bool) else default


def _picture_ok(text):
    if not isinstance(text, str) or not text or len(text) > PICTURE_LIMIT:
        return False
    try:
        raw = base64.b64decode(text, validate=True)
    except (binascii.Error, ValueError):
        return False
    return raw[:3] == b"\xff\xd8\xff" or raw[:8] == b"\x89PNG\r\n\x1a\n"


def _note(action, group, pid, result, **more):
    event("face-library", action=action, group=group, id=pid, result=result, **more)


def _members(f):
    """Which members of a person record came with a request, sorted: "GrpId,Id,Image1,Name"."""
    return ",".join(sorted(k.replace(" ", "_") for k in f if isinstance(k, str)))


def _groups(lib, data, out, o):
    results, made = [], []
    for g in _list(data, "Group"):
        name = g.get("Name") if isinstance(g.get("Name"), str) else ""
        if not name or len(lib.groups) >= MAX_GROUPS:
            results.append(3)
        elif o.ai_duplicates == "refuse" and any(x["Name"] == name for x in lib.groups.values()):
            results.append(2)
        else:
            gid = lib.next_group
            lib.next_group += 1
            lib.groups[gid] = {"Id": gid, "Name": name, "DetectType": _int(g.get("DetectType"), 0), "Type": 1,
                               "Policy": 0, "Enabled": lib.flag(1), "CanDel": lib.flag(1)}
            made.append(dict(lib.groups[gid]))
            results.append(0)
        _note("add-group", made[-1]["Id"] if results[-1] == 0 else -1, -1, results[-1])
    out.update({"Result": results or [1], "Group": made, "Count": len(made)})


def _person_ok(lib, f, o, gid):
    if gid not in lib.groups or gid == STRANGER:
        return 4
    if not _picture_ok(f.get("Image1")):
        return 5
    name = f.get("Name")
    if not isinstance(name, str) or not name:
        return 6
    if o.ai_duplicates == "refuse" and any(p["Name"] == name and p["GrpId"] == gid and p["Id"] != f.get("Id")
                                           for p in lib.persons.values()):
        return 2
    return 0


def answer(o, st, kind, data, out):
    if kind not in PATHS.values() and kind != "AI_getGroupConfig":
        return None
    lib = library(o, st)
    refused = kind in lib.refuse
    if kind == "AI_getModel":
        body = {"rows": [dict(r) for r in lib.models]}
        if lib.auto_select is not None:
            body["auto_select_enable"] = lib.auto_select
        return {"result": "fail" if refused else "success", "data": body}
    if kind == "AI_setModel":
        rows = _list(data, "rows")
        on = set(r.get("face_recognition") for r in rows if r.get("enable_face_recognition") is True)
        ok = not refused and len(rows) == len(lib.models) and len(on) <= 1
        if ok:
            for mine, r in zip(lib.models, rows):
                mine["enable_face_recognition"] = r.get("enable_face_recognition") is True
            if isinstance(data.get("auto_select_enable"), bool) and lib.auto_select is not None:
                lib.auto_select = data["auto_select_enable"]
        _note("set-model", -1, -1, 0 if ok else 1)
        return {"result": "success" if ok else "fail", "data": {}}
    if refused:
        items = _list(data, "Group") or _list(data, "FaceInfo") or _list(data, "ExtFaceInfo") or [{}]
        out["Result"] = [1] * len(items)
        if kind == "AI_addExtraFaces":
            out.update({"Count": len(items), "Id": [-1] * len(items)})
        _note("refused", -1, -1, kind)
        return {"msgType": kind, "data": out}
    if kind == "AI_getGroupConfig":
        groups = [dict(g) for _, g in sorted(lib.groups.items())]
        out.update({"Count": len(groups), "Group": groups})
    elif kind == "AI_addGroup":
        _groups(lib, data, out, o)
    elif kind == "AI_modifyGroup":
        results = []
        for g in _list(data, "Group"):
            mine = lib.groups.get(_int(g.get("Id")))
            if mine is None or not isinstance(g.get("Name"), str) or not g["Name"]:
                results.append(1)
                continue
            mine["Name"] = g["Name"]
            if _int(g.get("Policy")) is not None:
                mine["Policy"] = g["Policy"]
            if isinstance(g.get("Enabled"), (int, bool)):
                mine["Enabled"] = lib.flag(g["Enabled"])
            results.append(0)
            _note("modify-group", mine["Id"], -1, 0)
        out["Result"] = results
    elif kind == "AI_deleteGroup":
        results = []
        for g in _list(data, "Group"):
            gid = _int(g.get("Id"))
            if gid not in lib.groups or not lib.groups[gid]["CanDel"]:
                results.append(1)
                continue
            del lib.groups[gid]
            for pid in [p for p, v in lib.persons.items() if v["GrpId"] == gid]:
                del lib.persons[pid]
            results.append(0)
            _note("remove-group", gid, -1, 0)
        out["Result"] = results or [1]
    elif kind == "AI_changeGroup":
        gid = _int(data.get("Group"))
        results = []
        for f in _list(data, "FaceInfo"):
            p = lib.persons.get(_int(f.get("Id")))
            ok = p is not None and gid in lib.groups and gid != STRANGER
            if ok:
                p["GrpId"] = gid
            results.append(0 if ok else 1)
            _note("move-person", gid, f.get("Id"), results[-1], members=_members(f))
        out["Result"] = results or [1]
    elif kind in ("AI_addFaces", "AI_modifyFaces"):
        results, made = [], []
        for f in _list(data, "FaceInfo"):
            gid = _int(f.get("GrpId"), -1)
            if kind == "AI_modifyFaces":
                p = lib.persons.get(_int(f.get("Id")))
                r = 1 if p is None else _person_ok(lib, f, o, gid)
                if r == 0:
                    p.update({k: f[k] for k in PERSON_FIELDS + ("Image1",) if k in f})
                    p["GrpId"] = gid
                pid = f.get("Id")
            else:
                r = _person_ok(lib, f, o, gid)
                pid = -1
                if r == 0:
                    pid = lib.next_person
                    lib.next_person += 1
                    p = {k: f[k] for k in PERSON_FIELDS if k in f}
                    p.update({"Id": pid, "GrpId": gid, "Image1": f["Image1"]})
                    lib.persons[pid] = p
                    made.append({"Id": pid, "GrpId": gid})
            results.append(r)
            _note("add-person" if kind == "AI_addFaces" else "modify-person", gid, pid, r)
        # "Id" as well: the repeat-visitor detail reads the new ids there.
        out.update({"Result": results or [1], "FaceInfo": made, "Id": [m["Id"] for m in made]})
    elif kind == "AI_deleteFaces":
        results = []
        for f in _list(data, "FaceInfo"):
            pid = _int(f.get("Id"))
            ok = pid in lib.persons
            if ok:
                del lib.persons[pid]
                lib.extra.pop(pid, None)
            results.append(0 if ok else 1)
            _note("remove-person", -1, pid, results[-1], members=_members(f))
        out["Result"] = results or [1]
    elif kind == "AI_getExtraFaces":
        faces = lib.extra.get(_int(data.get("FaceId")), [])
        with_image = data.get("WithImage", 1)
        out.update({"ExtFaceInfo": [dict(e) if with_image else {"Id": e["Id"]} for e in faces], "Count": len(faces)})
    elif kind == "AI_addExtraFaces":
        results, ids = [], []
        for f in _list(data, "ExtFaceInfo"):
            # Each picture names its person; a request-wide "FaceId" serves pictures that do not.
            pid = _int(f.get("FaceId", data.get("FaceId")))
            ok = pid in lib.persons and _picture_ok(f.get("Image")) and len(lib.extra.get(pid, [])) < 5
            if ok:
                lib.extra.setdefault(pid, []).append({"Id": lib.next_extra, "Image": f["Image"]})
                lib.next_extra += 1
            results.append(0 if ok else 1)
            ids.append(lib.next_extra - 1 if ok else -1)
        # One result and one new id per picture, and how many pictures the answer covers.
        out.update({"Result": results or [1], "Id": ids, "Count": len(results)})
    elif kind == "AI_deleteExtraFaces":
        # Extra face ids are unique on the device: a removal may name the picture alone.
        gone = set(_int(f.get("Id")) for f in _list(data, "ExtFaceInfo"))
        removed = 0
        for pid in list(lib.extra):
            before = lib.extra[pid]
            lib.extra[pid] = [e for e in before if e["Id"] not in gone]
            removed += len(before) - len(lib.extra[pid])
        out["Result"] = [0 if removed else 1]
    elif kind == "AI_searchAddedFaces":
        wanted = set(_int(f.get("GrpId")) for f in _list(data, "FaceInfo"))
        lib.session = sorted(p for p, v in lib.persons.items() if not wanted or v["GrpId"] in wanted)
        out["Count"] = len(lib.session)
    elif kind == "AI_getAddedFaces":
        first = max(0, _int(data.get("StartIndex"), 0))
        count = max(0, min(_int(data.get("Count"), 0), ai_backend.MAX_PAGE))
        page = [lib.persons[p] for p in lib.session[first:first + count] if p in lib.persons]
        out.update({"FaceInfo": [{"Id": p["Id"], "GrpId": p["GrpId"], "Name": p.get("Name", "")} for p in page],
                    "Count": len(page)})
    if st.fault.startswith("result="):
        out["Result"] = ai_backend.fault_result(st.fault)
    return {"msgType": kind, "data": out}


ai_backend.LIBRARY.append(answer)
ai_backend.PATHS.update(PATHS)
for _path in PATHS:
    HTTP[_path] = ai_backend.on_http


async def ctl_ai_refuse(dev, pos, kv):
    st = ai_backend.state(dev.o)
    lib = library(dev.o, st)
    kinds = pos[0] if pos else "none"
    lib.refuse = set() if kinds == "none" else set(k for k in kinds.split(",") if k)
    event("control", cmd="ai-refuse", kinds=kinds)


CONTROL["ai-refuse"] = ctl_ai_refuse


def _device_info(o, data):
    # An HTTP-API device announces its face configuration in its device information.
    if getattr(o, "face_ops", False):
        data["support_face_config"] = True


DEVICE_INFO.append(_device_info)
