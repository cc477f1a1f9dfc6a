"""Feature modules of the simulator: every module in this folder is imported at start and
registers what it adds here, so a feature touches its own file and no shared dispatch.

    from . import MESSAGES, OPTIONS, CONTROL, HTTP, STARTUP

    MESSAGES[main] = async fn(conn, main, sub, seq, body)      private-protocol requests
    OPTIONS.append(fn(argparser))                               command-line options
    CONTROL[name] = async fn(dev, pos, kv)                      standard-input commands
    HTTP[path] = async fn(side, w, method, path, query, data, keep, headers) -> bool
                 paths under "/API/" are answered only inside a web session; others after the
                 HTTP side's own authentication
    HTTP_OPEN[path] = the same fn for "/API/" paths a device answers without a web session
    HTTP_RAW[path] = async fn(side, reader, w, method, path, query, length, keep, headers) -> bool
                 a path whose body is not JSON: the handler reads the `length` body bytes
                 itself (and checks the web session); False closes the connection
    STARTUP.append(async fn(dev, opts) -> list of servers)      extra listeners, closed at exit
    LISTENING.append(async fn(dev, opts, port) -> list)         the same, once the device's TCP
                                                                port is bound (its number given)
    LOGIN_INFO.append(fn(dev, opts, info))                      changes to the login reply's
                                                                1232-byte device block (a bytearray)
    LOGIN_REFUSED[code] = fn(dev, opts) -> bytes                 the body sent with a login refused
                                                                with that result code
    REFUSAL_OVER[code] = fn(dev, opts) -> bool                  True once a refusal with that result
                                                                code no longer holds (a lock that ran
                                                                out): a correct login is let in
    LOGGED_IN.append(async fn(conn))                            after a login reply that let the
                                                                connection in (reports it sends)
    DEVICE_INFO.append(fn(opts, data))                          changes to the "data" of the HTTP
                                                                API's device information
"""

import importlib
import pkgutil

MESSAGES = {}
OPTIONS = []
CONTROL = {}
HTTP = {}
HTTP_OPEN = {}
HTTP_RAW = {}
STARTUP = []
LISTENING = []
LOGIN_INFO = []
LOGIN_REFUSED = {}
REFUSAL_OVER = {}
LOGGED_IN = []
DEVICE_INFO = []

_loaded = False


def load():
    global _loaded
    if _loaded:
        return
    _loaded = True
    for m in sorted(pkgutil.iter_modules(__path__), key=lambda m: m.name):
        importlib.import_module(__name__ + "." + m.name)
