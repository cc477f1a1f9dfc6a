"""The firmware check and start of a device on the private protocol.

  status request 615 (main type 890)  answered with the 615 block: the running firmware
                                      (--web-firmware), the one on offer (--web-firmware-new,
                                      empty: none) and the model (--web-model)
  remote test 626 (FTP check)         answered with --ftp-upgrade-status at byte 4 of a
                                      264-byte block (0 or -1: no new firmware)
  320, 361                            the client starts the FTP or the HTTP upgrade

Named to load after the operations module: its answer to 626 replaces the generic one.

EVENT lines: firmware-check (versions of a 615 answer), ftp-check (status), firmware-start
(main=320 or 361).
"""

import struct

from . import MESSAGES, OPTIONS
from ..events import event

UPGRADE_INFO_SIZE = 1056
FTP_CHECK_SIZE = 264


def _opts(ap):
    ap.add_argument("--ftp-upgrade-status", type=int, default=0,
                    help='"status" of the FTP firmware check (0 or -1: no new firmware)')


OPTIONS.append(_opts)


def _text(value, width):
    b = value.encode()[:width]
    return b + bytes(width - len(b))


def upgrade_info(o):
    old = getattr(o, "web_firmware", "V1.0.0")
    new = getattr(o, "web_firmware_new", "") or old
    rec = bytearray(UPGRADE_INFO_SIZE)
    rec[0:8] = _text(old, 8)
    rec[8:16] = _text(new, 8)
    rec[16:32] = _text(getattr(o, "web_model", "N8-DEVSIM"), 16)
    rec[544:576] = _text(old, 32)
    rec[576:608] = _text(new, 32)
    return bytes(rec), old, new


async def on_status_request(conn, main, sub, seq, body):
    if sub != 615:
        await conn.on_status_request(sub, seq, body)
        return
    rec, old, new = upgrade_info(conn.o)
    event("firmware-check", old=old, new=new)
    await conn.send_report(615, rec)


async def on_ftp_check(conn, main, sub, seq, body):
    status = conn.o.ftp_upgrade_status
    rec = bytearray(FTP_CHECK_SIZE)
    struct.pack_into("<i", rec, 4, status)
    event("ftp-check", status=status, len=len(body))
    await conn.answer(0, main, sub, seq, bytes(rec))


async def on_upgrade_start(conn, main, sub, seq, body):
    event("firmware-start", main=main, sub=sub, len=len(body))


MESSAGES[890] = on_status_request
MESSAGES[626] = on_ftp_check
MESSAGES[320] = on_upgrade_start
MESSAGES[361] = on_upgrade_start
