"""A device without a password yet (--http-api first-login) and password recovery: the HTTP JSON
paths that set the first password, set up recovery and recover a lost password.  They are
answered without a web session, as a device that has no password cannot open one.

The device key (X25519, text "0" + Base64) and the salt are made at start.  Sealed values are
opened with the peer key the client sends; answers of a recovery are checked as PBKDF2-HMAC-
SHA256 of the answers stored at set-up.  A first password that passes becomes the device's
password (private login too) and the device leaves the first-login state.

Options:
  --password-enc 0|1      the login range's "password_enc": whether secrets come sealed
  --fl-refuse TEXT        refuse the first password with this "reason"
  --fl-refuse-times N     refuse only the first N passwords that way (0: every one)
  --fl-delay NAME=SEC     hold the answer of "rules", "key", "salt" or "range" that long
  --fl-recovery MODES     recovery set up at start: "Answer", "SuperPwd", "Certificate" (comma list)
  --fl-answers A,B,C      the answers of a recovery set up at start (questions 1, 2, 3)
  --fl-super-code TEXT    the super code
  --fl-without NAMES      endpoints the device lacks (404): "key", "salt", "rules" (comma list)
  --fl-salt KIND          a salt answer that cannot hash: "short" (16 bytes), "iter0" (0 iterations)
                          or "iterhigh" (2000000 iterations: above the client's cap)
  --fl-no-recovery        the login range reports no password recovery ("support_recover_password" false)
  --http-auth-login-only  --http-auth checks the password at /API/Web/Login only (a wrong one
                          is refused there while the login range and recovery stay open)
"""

import asyncio
import base64
import hashlib
import json
import os

from . import HTTP_OPEN, OPTIONS
from .multicast import KeyPair
from ..events import event

RULES = {"min_length": 8, "max_length": 16, "not_same_username": True,
         "character_combinations_num": 2,
         "character_combinations": ["ALPHA", "alpha", "digit", "special"],
         "deny_password": ["password1"], "special": "!@#$%^&*"}
ITERATIONS = 10000
CERTIFICATE = "BVCERT-" + "0123456789abcdef" * 4


def _options(ap):
    ap.add_argument("--password-enc", type=int, choices=(0, 1), default=1,
                    help='"password_enc" of the login range: secrets come sealed')
    ap.add_argument("--fl-refuse", default="", help="refuse the first password with this reason")
    ap.add_argument("--fl-refuse-times", type=int, default=0, help="refuse only that many tries (0: all)")
    ap.add_argument("--fl-delay", action="append", default=[],
                    help="NAME=SECONDS: hold the rules, key, salt or range answer")
    ap.add_argument("--fl-recovery", default="", help="recovery methods set up at start")
    ap.add_argument("--fl-answers", default="red,blue,green", help="answers of a recovery set up at start")
    ap.add_argument("--fl-super-code", default="SUPER-1234", help="the device's super code")
    ap.add_argument("--fl-without", default="", help="endpoints the device lacks: key, salt, rules (comma list)")
    ap.add_argument("--fl-salt", default="", choices=("", "short", "iter0", "iterhigh"),
                    help="a salt answer that cannot hash answers")
    ap.add_argument("--fl-no-recovery", action="store_true",
                    help='"support_recover_password" of the login range is false')
    ap.add_argument("--http-auth-login-only", action="store_true",
                    help="--http-auth guards /API/Web/Login only: the login range and recovery stay open")


OPTIONS.append(_options)


class State:
    def __init__(self, o):
        self.keys = KeyPair()
        self.seq = 7
        self.salt = os.urandom(16 if o.fl_salt == "short" else 32)
        self.salt_seq = 9
        self.iterations = {"iter0": 0, "iterhigh": 2000000}.get(o.fl_salt, ITERATIONS)
        self.refused = 0
        self.without = {n.strip() for n in o.fl_without.split(",") if n.strip()}
        self.modes = [m for m in o.fl_recovery.split(",") if m]
        self.questions = [1, 2, 3] if "Answer" in self.modes else []
        self.answers = o.fl_answers.split(",") if "Answer" in self.modes else []
        self.delays = {}
        for item in o.fl_delay:
            name, _, sec = item.partition("=")
            self.delays[name] = float(sec or 0)


_state = None


def state(o):
    global _state
    if _state is None:
        _state = State(o)
    return _state


async def _send(side, w, keep, obj):
    await side.reply(w, 200, "OK", json.dumps(obj).encode(), keep=keep)
    return True


def _fail(reason):
    return {"result": "failed", "reason": reason}


def _data(data):
    d = data.get("data") if isinstance(data, dict) else None
    return d if isinstance(d, dict) else {}


def _open(st, sealed):
    """The plain text of a value sealed for the device key, or None."""
    if not isinstance(sealed, dict):
        return None
    peer, cipher = sealed.get("peer_key"), sealed.get("cipher")
    if sealed.get("seq") != st.seq or not isinstance(peer, str) or not isinstance(cipher, str):
        return None
    try:
        return st.keys.open(peer.encode(), cipher.encode()).decode()
    except Exception:
        return None


def rule_failure(o, pw):
    if not (RULES["min_length"] <= len(pw) <= RULES["max_length"]):
        return "password length"
    if pw == o.user or pw in RULES["deny_password"]:
        return "password denied"
    classes = [any(c.isupper() for c in pw), any(c.islower() for c in pw),
               any(c.isdigit() for c in pw), any(c in RULES["special"] for c in pw)]
    if sum(classes) < RULES["character_combinations_num"]:
        return "password too weak"
    return ""


def new_password(o, st, d):
    """The new password of a request (plain or sealed by the flag), or (None, reason)."""
    if o.password_enc:
        pw = _open(st, d.get("base_enc_password"))
        if pw is None:
            return None, "decrypt failed"
        if "password" in d:
            return None, "plain password refused"
    else:
        pw = d.get("password")
        if not isinstance(pw, str):
            return None, "password missing"
    return pw, ""


def _hash(st, answer):
    return base64.b64encode(hashlib.pbkdf2_hmac("sha256", answer.encode(), st.salt, max(st.iterations, 1), 32)).decode()


async def _hold(st, name):
    if st.delays.get(name):
        await asyncio.sleep(st.delays[name])


async def _missing(side, w, keep, st, name):
    """Answers 404 for an endpoint the device lacks; True when it did."""
    if name not in st.without:
        return False
    event("first-login", step=name, missing=1)
    await side.reply(w, 404, "Not Found", b'{"error":"no such path"}', keep=keep)
    return True


async def trans_key(side, w, method, path, query, data, keep, headers):
    st = state(side.o)
    types = _data(data).get("type") or []
    if await _missing(side, w, keep, st, "salt" if "base_salt" in types else "key"):
        return True
    if "base_salt" in types:
        await _hold(st, "salt")
        item = {"key": base64.b64encode(st.salt).decode(), "seq": st.salt_seq, "iter": st.iterations}
        event("first-login", step="salt")
    else:
        await _hold(st, "key")
        item = {"key": st.keys.text.decode(), "seq": st.seq}
        event("first-login", step="key")
    return await _send(side, w, keep, {"result": "success", "data": {"Key_lists": [item]}})


async def account_rules(side, w, method, path, query, data, keep, headers):
    st = state(side.o)
    if await _missing(side, w, keep, st, "rules"):
        return True
    await _hold(st, "rules")
    event("first-login", step="rules")
    return await _send(side, w, keep, {"result": "success", "data": {"password": RULES}})


async def first_password(side, w, method, path, query, data, keep, headers):
    o, st = side.o, state(side.o)
    d = _data(data)
    if o.http_api != "first-login":
        reply = _fail("password already set")
    elif o.fl_refuse and (o.fl_refuse_times <= 0 or st.refused < o.fl_refuse_times):
        st.refused += 1
        reply = _fail(o.fl_refuse)
    else:
        pw, reason = new_password(o, st, d)
        if pw is not None and not o.password_enc and d.get("confirm_password") != pw:
            pw, reason = None, "passwords differ"
        reason = reason or rule_failure(o, pw)
        reply = _fail(reason) if reason else {"result": "success"}
        if not reason:
            o.password = pw
            o.http_api = "on"
    event("first-login", step="password", result=reply["result"], sealed=int("base_enc_password" in d),
          plain=int("password" in d))
    return await _send(side, w, keep, reply)


async def recover_range(side, w, method, path, query, data, keep, headers):
    o, st = side.o, state(side.o)
    await _hold(st, "range")
    answers = {"items": [{"min_len": 1, "max_len": 32}]}
    d = {"answer_flag": False, "certificate_flag": False, "super_pwd_flag": False,
         "questions": {"items": [{"items": list(range(1, 16))}]}}
    d["enc_answers" if o.password_enc else "answers"] = answers
    event("first-login", step="recovery-range")
    return await _send(side, w, keep, {"result": "success", "data": d})


async def recover_set(side, w, method, path, query, data, keep, headers):
    o, st = side.o, state(side.o)
    d = _data(data)
    modes = [m for m, flag in (("Answer", "answer_flag"), ("Certificate", "certificate_flag"),
                               ("SuperPwd", "super_pwd_flag")) if d.get(flag) is True]
    questions = d.get("questions") or []
    answers = None
    if "Answer" in modes:
        if o.password_enc:
            sealed = d.get("enc_answers") or {}
            cipher = sealed.get("cipher") if isinstance(sealed, dict) else None
            if isinstance(cipher, list) and "answers" not in d:
                answers = [_open(st, {"seq": sealed.get("seq"), "peer_key": sealed.get("peer_key"),
                                      "cipher": c}) for c in cipher]
        else:
            answers = d.get("answers")
        ok = (isinstance(answers, list) and len(answers) == 3 and all(isinstance(a, str) and a for a in answers)
              and isinstance(questions, list) and len(questions) == 3)
    else:
        ok = True
    if ok:
        st.modes, st.questions, st.answers = modes, list(questions) if answers else [], answers or []
    event("first-login", step="recovery-set", result=int(ok), modes="+".join(modes) or "none",
          sealed=int("enc_answers" in d))
    return await _send(side, w, keep, {"result": "success"} if ok else _fail("bad recovery data"))


async def certificate_export(side, w, method, path, query, data, keep, headers):
    event("first-login", step="certificate")
    return await _send(side, w, keep, {"result": "success", "data": {"certificate": CERTIFICATE}})


async def auth_range(side, w, method, path, query, data, keep, headers):
    o, st = side.o, state(side.o)
    answers = {"items": [{"min_len": 1, "max_len": 32}]}
    d = {"mode": {"items": st.modes}, "certificate": {"min_len": 1, "max_len": 128},
         "super_pwd": {"min_len": 1, "max_len": 16}}
    d["enc_answers" if o.password_enc else "answers"] = answers
    event("first-login", step="auth-range")
    return await _send(side, w, keep, {"result": "success", "data": d})


async def auth_get(side, w, method, path, query, data, keep, headers):
    st = state(side.o)
    d = {"mode": "Answer" if "Answer" in st.modes else (st.modes[0] if st.modes else "")}
    if "Answer" in st.modes:
        d["questions"] = st.questions
    event("first-login", step="auth-get")
    return await _send(side, w, keep, {"result": "success", "data": d})


def _proof_ok(o, st, mode, d):
    if mode not in st.modes:
        return False
    if mode == "SuperPwd":
        return d.get("super_pwd") == o.fl_super_code
    if mode == "Certificate":
        cert = d.get("certificate")
        return isinstance(cert, str) and cert.strip() == CERTIFICATE
    if o.password_enc:
        sealed = d.get("enc_answers")
        if "answers" in d or not isinstance(sealed, dict) or sealed.get("seq") != st.salt_seq:
            return False
        return sealed.get("cipher") == [_hash(st, a) for a in st.answers]
    return d.get("answers") == st.answers


async def auth_set(side, w, method, path, query, data, keep, headers):
    o, st = side.o, state(side.o)
    d = _data(data)
    mode = d.get("mode")
    reason = "" if _proof_ok(o, st, mode, d) else "authorization failed"
    pw = None
    if not reason:
        pw, reason = new_password(o, st, d)
        reason = reason or rule_failure(o, pw)
    if not reason:
        o.password = pw
        o.http_api = "on"
    event("first-login", step="recover", mode=mode, result="success" if not reason else "failed",
          sealed=int("base_enc_password" in d))
    return await _send(side, w, keep, _fail(reason) if reason else {"result": "success"})


HTTP_OPEN.update({
    "/API/Login/TransKey/Get": trans_key,
    "/API/AccountRules/Get": account_rules,
    "/API/FirstLogin/Password/Set": first_password,
    "/API/RecoverPassword/Range": recover_range,
    "/API/RecoverPassword/Set": recover_set,
    "/API/RecoverPassword/Certificate/Export": certificate_export,
    "/API/RecoverPassword/Authorization/Range": auth_range,
    "/API/RecoverPassword/Authorization/Get": auth_get,
    "/API/RecoverPassword/Authorization/Set": auth_set,
})
