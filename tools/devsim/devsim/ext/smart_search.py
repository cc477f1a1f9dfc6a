"""Smart search: with --smart-search the login reply's first control word announces it (bit 28),
so that the client asks day searches with a region; the day search itself (ext/recordings.py)
then answers motion records only and writes the smart flag and the region in its record-day
EVENT line."""

import struct

from . import LOGIN_INFO, OPTIONS

CONTROL_BIT_OFFSET = 0x1D0
SMART_SEARCH_BIT = 1 << 28


def _options(ap):
    ap.add_argument("--smart-search", action="store_true", help="announce smart search at login")


OPTIONS.append(_options)


def _login_info(dev, opts, info):
    if getattr(dev.o, "smart_search", False):
        word, = struct.unpack_from("<I", info, CONTROL_BIT_OFFSET)
        struct.pack_into("<I", info, CONTROL_BIT_OFFSET, word | SMART_SEARCH_BIT)


LOGIN_INFO.append(_login_info)
