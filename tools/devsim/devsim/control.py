"""The control input (--control): one command a line on standard input, each acknowledged
by an EVENT line once it has been carried out.

  report KIND [mask=M] [state=S] [type=T] [size=N] [hex=BYTES] [count=N] [chnmode=V]
      send a report of that kind to every logged-in connection (main type 890)
  reply RESULT [main=M] [count=N]
      answer the next N requests (of main type M, or any) with that result code
  repeat MAIN [n=N]
      answer the last request of that main type N more times (same sequence number)
  param CODE [head=N] [items=N] [item=N] [stride=N]
      give a parameter code a made record: a head of N bytes and items in entries
  channel CH [online=0|1] [vloss=0|1]
      change what the channel status report (611) says of a channel
  drop
      drop every connection
"""

import asyncio
import sys

from . import ext
from .events import event
from .reports import report_record


def parse(line):
    words = line.split()
    if not words:
        return None, [], {}
    pos = [w for w in words[1:] if "=" not in w]
    kv = dict(w.split("=", 1) for w in words[1:] if "=" in w)
    return words[0], pos, kv


async def run_command(dev, line):
    cmd, pos, kv = parse(line)
    if cmd is None:
        return
    try:
        if cmd == "report":
            kind = int(pos[0], 0)
            rec = report_record(dev, kind, kv)
            count = int(kv.get("count", "1"), 0)
            sent = 0
            for _ in range(count):
                for c in list(dev.conns):
                    if c.logged_in and await c.offer_report(kind, rec):
                        sent += 1
            event("control", cmd="report", kind=kind, len=len(rec), sent=sent)
        elif cmd == "reply":
            result = int(pos[0], 0)
            main = int(kv["main"], 0) if "main" in kv else None
            for _ in range(int(kv.get("count", "1"), 0)):
                dev.results.append((main, result))
            event("control", cmd="reply", result=result, main=main if main is not None else "any")
        elif cmd == "repeat":
            main = int(pos[0], 0)
            n = int(kv.get("n", "1"), 0)
            last = dev.last_request.get(main)
            sent = 0
            if last is not None:
                conn, sub, seq, body = last
                for _ in range(n):
                    await conn.send(conn.build(0, main, sub, seq, body))
                    sent += 1
            event("control", cmd="repeat", main=main, sent=sent)
        elif cmd == "param":
            code = int(pos[0], 0)
            dev.params.layout(code, head=int(kv.get("head", "40"), 0), items=int(kv.get("items", "0"), 0),
                              item=int(kv.get("item", "0"), 0), stride=int(kv.get("stride", "0"), 0))
            event("control", cmd="param", code=code)
        elif cmd == "channel":
            ch = int(pos[0], 0)
            if "online" in kv:
                (dev.offline.discard if kv["online"] == "1" else dev.offline.add)(ch)
            if "vloss" in kv:
                (dev.video_lost.add if kv["vloss"] == "1" else dev.video_lost.discard)(ch)
            event("control", cmd="channel", ch=ch)
        elif cmd == "drop":
            # "drop last=1": only the connection made last (a client's idle side socket).
            conns = list(dev.conns)
            if kv.get("last") == "1":
                conns = sorted(conns, key=lambda c: c.serial)[-1:]
            for c in conns:
                c.w.transport.abort()
            event("control", cmd="drop")
        elif cmd in ext.CONTROL:
            await ext.CONTROL[cmd](dev, pos, kv)
        else:
            event("control", cmd=cmd, error="unknown")
    except (IndexError, KeyError, ValueError, ConnectionError, OSError) as exc:
        # A command's failure (a connection it wrote to lost among them) is its own: the
        # control input goes on reading.
        event("control", cmd=cmd, error=type(exc).__name__)


async def read_control(dev, stop):
    loop = asyncio.get_event_loop()
    reader = asyncio.StreamReader()
    await loop.connect_read_pipe(lambda: asyncio.StreamReaderProtocol(reader), sys.stdin)
    while not stop.is_set():
        line = await reader.readline()
        if not line:
            break  # the controlling process closed our input
        await run_command(dev, line.decode(errors="replace").strip())
