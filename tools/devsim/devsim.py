#!/usr/bin/python3
"""Simulated device of the family, speaking the private binary protocol.

Written from the device's side of the protocol and sharing no code with the
client, so that the client's mistakes are not mirrored here.  Listens on
loopback only.  Every notable thing it sees is printed to stdout as one line
"EVENT <name> key=value ...", flushed at once, so that tests can follow it.

What it offers so far: message heads, the login probe and the SRP-6a exchange,
protection modes 0, 1 (the legacy scramble), 2 (AES-128-OFB with a SHA-1 check)
and 4 (AES-256-GCM), heartbeat answers, the login reply record, and live
streams (message 71) sent as packs or, in mode 4, as V1 frames; the key-frame
request (message 87) restarts a stream at its next key frame.  With
--http-port / --https-port it also answers JSON POSTs over HTTP and HTTPS
(self-signed certificate made at start), demanding the authentication that
--http-auth names.
"""

import asyncio
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from devsim.main import main  # noqa: E402

if __name__ == "__main__":
    asyncio.run(main())
