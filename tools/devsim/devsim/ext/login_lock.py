"""A device that has locked the client's address out after too many failed logins.

  --lock-login SECONDS[,LIMIT]   with --refuse-login 18: the refusal carries the lock-out record
                                 (block 113): locked for SECONDS after LIMIT failed logins
                                 (5 by default)

EVENT lines: the "login" line of the refused login (result=18).
"""

from . import LOGIN_REFUSED, OPTIONS
from .device_objects import _forbid_ip_block


def _options(ap):
    ap.add_argument("--lock-login", default="", help="SECONDS[,LIMIT]: the lock-out record of a login refused with code 18")


OPTIONS.append(_options)


def _locked_body(dev, o):
    seconds, _, limit = o.lock_login.partition(",")
    return _forbid_ip_block(dev, {"times": seconds or "30", "limit": limit or "5", "locktime": seconds or "30"})


LOGIN_REFUSED[18] = _locked_body
