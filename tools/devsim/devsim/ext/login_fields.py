"""Fields of the login reply's device block that the parameter pages read: the video standard,
the alarm output count, the UI type (52 is sent as 52) and the page control words.

Options:
  --video-format N        byte 0xA7: 0 PAL, 1 NTSC (default: left as the device block has it)
  --alarm-out-num N       byte 0xA9: alarm outputs (default: left as the device block has it)
  --ui-type N             byte 0xEA (default: left as the device block has it)
  --page-control N        word 0x1A0 (default: left as the device block has it)
  --page-control2 N       word 0x1B0 (bit 27 announces an IPC's light settings)
  --alarm-in-num N        byte 0xA8: alarm inputs (channels below N have one)
  --pir                   bit 12 of word 0x1B0: the device has PIR alarms
  --talk-mode N           byte 0x1CE: the device's talk mode (default: left as the device block has it)
  --user-set-right N      bits added to word 0x078, the user's setting rights (bit 9: audio,
                          which a live window's talk needs besides the channel's talk ability;
                          over the HTTP API bit 9 is the device information's "sound": true)
"""

import struct

from . import DEVICE_INFO, LOGIN_INFO, OPTIONS


def _number(v):
    return int(v, 0)


def _options(ap):
    ap.add_argument("--video-format", type=_number, default=None, help="login reply: video standard (0 PAL, 1 NTSC)")
    ap.add_argument("--alarm-out-num", type=_number, default=None, help="login reply: alarm output count")
    ap.add_argument("--ui-type", type=_number, default=None, help="login reply: UI type byte")
    ap.add_argument("--page-control", type=_number, default=None, help="login reply: page control word")
    ap.add_argument("--page-control2", type=_number, default=None, help="login reply: second page control word")
    ap.add_argument("--alarm-in-num", type=_number, default=None, help="login reply: alarm input count")
    ap.add_argument("--pir", action="store_true", help="login reply: the device has PIR alarms")
    ap.add_argument("--talk-mode", type=_number, default=None, help="login reply: talk mode byte")
    ap.add_argument("--user-set-right", type=_number, default=None,
                    help="login reply: bits added to the user's setting rights (bit 9: audio)")


def _login_info(dev, o, info):
    # Only what was asked for: other modules may set these fields themselves.
    for offset, value in ((0xA7, o.video_format), (0xA8, o.alarm_in_num), (0xA9, o.alarm_out_num),
                          (0xEA, o.ui_type), (0x1CE, o.talk_mode)):
        if value is not None:
            info[offset] = value & 0xFF
    for offset, value in ((0x1A0, o.page_control), (0x1B0, o.page_control2)):
        if value is not None:
            struct.pack_into("<I", info, offset, value & 0xFFFFFFFF)
    if o.pir:
        word, = struct.unpack_from("<I", info, 0x1B0)
        struct.pack_into("<I", info, 0x1B0, word | (1 << 12))
    if o.user_set_right is not None:
        # Added to what other modules set there (remote log search sets bit 4).
        word, = struct.unpack_from("<I", info, 0x078)
        struct.pack_into("<I", info, 0x078, word | (o.user_set_right & 0xFFFFFFFF))


def _device_info(o, data):
    # The HTTP API's device information grants audio by its "sound" member.
    if o.user_set_right is not None and o.user_set_right & 0x200:
        data["sound"] = True


OPTIONS.append(_options)
LOGIN_INFO.append(_login_info)
DEVICE_INFO.append(_device_info)
