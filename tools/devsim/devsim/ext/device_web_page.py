"""The device's own web page ("/", the client opens "/?vms=1"), reached by the cookies of a web
session ("session" and "token"; without them the HTTP side answers 401). --web-page-session
SESSION:TOKEN makes such a session at start, as a web login would.

EVENT lines: device-web-page (vms, lg).
"""

from . import HTTP, OPTIONS, STARTUP
from .. import httpapi
from ..events import event


def _opts(ap):
    ap.add_argument("--web-page-session", default="", help="a web session SESSION:TOKEN made at start")


OPTIONS.append(_opts)


async def _start(dev, opts):
    if opts.web_page_session:
        session, _, token = opts.web_page_session.partition(":")
        httpapi.SESSIONS[session] = token
    return []


STARTUP.append(_start)


async def on_page(side, w, method, path, query, data, keep, headers):
    jar = dict(p.strip().partition("=")[::2] for p in headers.get("cookie", "").split(";") if "=" in p)
    event("device-web-page", vms=dict(q.partition("=")[::2] for q in query.split("&") if q).get("vms", ""),
          lg=jar.get("lg", ""))
    body = (b"<!DOCTYPE html><html><head><meta charset='utf-8'><title>Recorder</title></head>"
            b"<body style='background:#fff;font-family:sans-serif'><h1 id='devpage'>Recorder web page</h1>"
            b"<p>Signed in by the client's session.</p></body></html>")
    head = ["HTTP/1.1 200 OK", "Content-Type: text/html; charset=utf-8", "Content-Length: %d" % len(body)]
    if not keep:
        head.append("Connection: close")
    w.write(("\r\n".join(head) + "\r\n\r\n").encode() + body)
    await w.drain()
    return True


HTTP["/"] = on_page
