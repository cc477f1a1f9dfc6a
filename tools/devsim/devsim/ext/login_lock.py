"""A device that has locked the client's address out after too many failed logins.

  --lock-login SECONDS[,LIMIT]   with --refuse-login 18: the refusal carries the lock-out record
                                 (block 113): locked for SECONDS after LIMIT failed logins
                                 (5 by default). The lock starts at the first refusal and runs
                                 out after SECONDS, as a device's does: from then on a correct
                                 login is let in. Each refusal in between gives the seconds left.

EVENT lines: the "login" line of each login (result=18 while locked, result=0 after).
"""

import math
import time

from . import LOGIN_REFUSED, OPTIONS, REFUSAL_OVER
from .device_objects import _forbid_ip_block


def _options(ap):
    ap.add_argument("--lock-login", default="", help="SECONDS[,LIMIT]: the lock-out record of a login refused with code 18")


OPTIONS.append(_options)


def _seconds(o):
    seconds, _, _ = o.lock_login.partition(",")
    return int(seconds or "30", 0)


def _locked_body(dev, o):
    _, _, limit = o.lock_login.partition(",")
    now = time.monotonic()
    if getattr(dev, "lock_until", None) is None:
        dev.lock_until = now + _seconds(o)
    left = str(max(1, math.ceil(dev.lock_until - now)))
    return _forbid_ip_block(dev, {"times": left, "limit": limit or "5", "locktime": str(_seconds(o))})


def _lock_over(dev, o):
    until = getattr(dev, "lock_until", None) if o.lock_login else None
    return until is not None and time.monotonic() >= until


LOGIN_REFUSED[18] = _locked_body
REFUSAL_OVER[18] = _lock_over
