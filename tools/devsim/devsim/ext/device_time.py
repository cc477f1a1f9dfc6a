"""The device's own clock over the HTTP API: "/API/SystemConfig/DateTime/Get" answers the
date in the "date_format" of --date-format and the time "hh:mm:ss", --date-offset seconds
ahead of the local clock (negative: behind); --date-fail makes it answer "failed".

EVENT lines: web-date-get (date=, time=, format=).
"""

import datetime

from . import HTTP, OPTIONS
from ..events import event
from .device_http import _date_text, _send


def _options(ap):
    ap.add_argument("--date-format", default="YYYY-MM-DD",
                    help='"date_format" of the device clock (YYYY-MM-DD, MM/DD/YYYY, DD/MM/YYYY, ...)')
    ap.add_argument("--date-offset", type=float, default=0,
                    help="seconds the device clock runs ahead of the local one (negative: behind)")
    ap.add_argument("--date-fail", action="store_true", help='the clock query answers "failed"')


OPTIONS.append(_options)


async def date_time_get(side, w, method, path, query, data, keep, headers):
    o = side.o
    if o.date_fail:
        return await _send(side, w, keep, {"result": "failed"})
    t = datetime.datetime.now() + datetime.timedelta(seconds=o.date_offset)
    date, clock = _date_text(o.date_format, t), t.strftime("%H:%M:%S")
    event("web-date-get", date=date, time=clock, format=o.date_format)
    return await _send(side, w, keep, {"result": "success", "data": {
        "date_format": o.date_format, "date": date, "time": clock, "time_format": "24"}})


HTTP["/API/SystemConfig/DateTime/Get"] = date_time_get
