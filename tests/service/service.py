#!/usr/bin/env python3
"""The local test service: what the online features talk to in the win and e2e layers.

Listens on 127.0.0.1 (ports chosen by the system) over http, and over https with a self-signed
certificate that a verifying client must refuse. When both listen it writes their ports as JSON to
--ready-file; SIGTERM or SIGINT ends it.

Addresses are BASE + route, where BASE is "/<profile>" or "/<profile>~<tag>": the profile picks what
the service answers (see PROFILES), the tag only labels the requests in the request log, so a test
can read back what it sent (GET /_requests?tag=<tag>). Standard library only.
"""
import argparse
import base64
import hashlib
import json
import os
import re
import signal
import ssl
import struct
import subprocess
import sys
import tempfile
import threading
import urllib.parse
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# Shared with the tests that write it into sl.ini: the five-digit key the notice values are
# scrambled with.
NOTICE_KEY = "24680"
STALL_SECONDS = 120  # longer than any client time-out; shutdown does not wait for it
HUGE_BYTES = 20 << 20  # past the client's 16 MiB cap

stopping = threading.Event()


def scramble(text, key=NOTICE_KEY):
    """A value as the notice publisher writes it: GBK bytes XOR 0x10 in hex, then the key's check."""
    body = "".join("%02X" % (b ^ 0x10) for b in text.encode("gbk"))
    return body + hashlib.md5(key.encode()).hexdigest()[2:11].upper()


def welcome_png(width=64, height=48):
    """A small gradient picture, made here so no binary fixture is needed."""
    rows = b"".join(
        b"\x00" + b"".join(bytes((x * 4 & 255, y * 5 & 255, 160)) for x in range(width))
        for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


class Reply:
    def __init__(self, body=b"", status=200, content_type="text/plain; charset=utf-8", headers=None):
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.status = status
        self.content_type = content_type
        self.headers = headers or {}


class Stall:
    """Never answers (or, with a head, answers that much and then stalls)."""
    def __init__(self, head=b""):
        self.head = head


class Huge:
    """A body past the client's cap, streamed."""


class Cut:
    """Announces the whole body's length, sends only its first `sent` bytes and closes the connection."""
    def __init__(self, body, sent, content_type="application/octet-stream"):
        self.body = body
        self.sent = sent
        self.content_type = content_type


class Trickle:
    """A whole answer, its length announced, whose body comes one byte every `interval` seconds."""
    def __init__(self, reply, interval=1.0):
        self.reply = reply
        self.interval = interval


def slow(reply):
    """The same answer, one byte a second."""
    return Trickle(reply)


class Call:
    """One request as a route sees it."""
    def __init__(self, handler, profile, tag, match, query):
        self.handler = handler
        self.profile = profile
        self.tag = tag
        self.match = match
        self.query = query
        self.headers = handler.headers
        self.body = handler.body
        host = handler.headers.get("Host", "127.0.0.1")
        scheme = "https" if handler.server.tls else "http"
        base = "/" + profile + ("~" + tag if tag else "")
        self.base = f"{scheme}://{host}{base}"  # what the client put in front of the route


# ---- Routes -------------------------------------------------------------------------------------
# route(pattern) registers a handler for the path after BASE (a regular expression matched whole);
# a handler takes a Call and returns a Reply, Stall, Huge, Cut or Trickle. To serve a new feature, add a function
# here (and, where behaviour differs between tests, a profile entry below).
ROUTES = []


def route(pattern, methods=("GET",)):
    def register(handler):
        ROUTES.append((tuple(methods), re.compile(pattern), handler))
        return handler
    return register


def marker_name(call):
    """The program a tag uploaded (PUT /files/marker-<tag>.exe) behind the run extension, else a placeholder."""
    own = "marker-" + call.tag + ".exe"
    return own if call.tag and own in FILES else "sk_marker.exe"


def notice_text(call, notify=True, header="[shuangling]", show="", run_route="files", broadcast="测试服务的广播：今天一切正常"):
    files = call.base + "/files/"
    lines = [
        header,
        "notify=" + (broadcast if notify else ""),
        "welcome_img=" + call.base + "/img/welcome.png",
        "welcome_img_url=" + call.base + "/pages/welcome",
        "welcome_msg=欢迎使用测试服务",
        "welcome_msg_url=" + call.base + "/pages/message",
        "welcome_show=" + show,
        "zuroro_share=" + call.base + "/store/share",
        "zuroro_upload=" + call.base + "/store/upload",
        "tj=" + scramble(call.base + "/pages/movie"),
        "muisc=" + scramble(call.base + "/pages/music"),
        "qrcode=",
        "[zuroro]",
        "rivo_share=" + scramble(call.base + "/api"),
        "rivo_dir=" + scramble("scripts"),
        "rivo_ak=" + scramble("test-token"),
        "[plugin]",
        "run_marker=sk_marker.exe<" + scramble(call.base + "/" + run_route + "/" + marker_name(call)) + ">@start_1",
        "run_tool=tool.bat<" + scramble(files + "tool.bat") + ">",
        "down_manual=说明书<" + scramble(call.base + "/pages/manual") + ">",
        "browser_home=主页<" + scramble(call.base + "/pages/home") + ">@start_0",
    ]
    return "\r\n".join(lines) + "\r\n"


def update_text(call, **values):
    return "[update]\r\n" + "".join(f"{k}={v}\r\n" for k, v in values.items())


def new_version_name(call):
    """The new program a tag uploaded (PUT /_files/newver-<tag>.exe), or the one given at start."""
    own = "newver-" + call.tag + ".exe"
    return own if call.tag and own in FILES else "new-version.exe"


def newer_answer(call, md5=None, route="files", name=None, with_md5=True):
    """8971 offered: the new program's address under `route` (files, cut, stall, trickle) and its md5."""
    name = name or new_version_name(call)
    values = dict(latest="8971", notice="修复了一些问题", url=call.base + "/" + route + "/" + name)
    if with_md5:
        values["md5"] = md5 or hashlib.md5(FILES[name]).hexdigest()
    return Reply(update_text(call, **values))


def current_answer(call):
    return Reply(update_text(call, latest="8970", url=call.base + "/files/new-version.exe"))


def quiet_notice(call):
    return Reply(notice_text(call, notify=False))


# What each profile answers for the notice file and the update question. A profile without an update
# answer has no newer version, so the hostile notices below still let the program start.
PROFILES = {
    "ok": {"notice": lambda c: Reply(notice_text(c))},  # a full notice with a broadcast
    "quiet": {"notice": quiet_notice},  # the same without a broadcast, for tests that do not want its box
    "insist": {  # the notice insists on its welcome window, whatever the user switched off
        "notice": lambda c: Reply(notice_text(c, notify=False, show="1")),
    },
    "upper": {  # the section header in capitals still counts
        "notice": lambda c: Reply(notice_text(c, notify=False, header="[SHUANGLING]")),
    },
    # Update answers: a newer version (its md5 published, or a wrong one), a refusal, hostile ones.
    "newer": {"notice": quiet_notice, "update": newer_answer},
    "newerbadmd5": {"notice": quiet_notice, "update": lambda c: newer_answer(c, md5="0" * 32)},
    "newernomd5": {"notice": quiet_notice, "update": lambda c: newer_answer(c, with_md5=False)},
    # Hostile downloads behind a newer version: cut short, never answered, one byte a second, and a
    # text whose md5 is published with it.
    "newercut": {"notice": quiet_notice, "update": lambda c: newer_answer(c, route="cut")},
    "newerstall": {"notice": quiet_notice, "update": lambda c: newer_answer(c, route="stall")},
    "newertrickle": {"notice": quiet_notice, "update": lambda c: newer_answer(c, route="trickle")},
    "newertext": {"notice": quiet_notice, "update": lambda c: newer_answer(c, name="not-a-program.txt")},
    "current": {"notice": quiet_notice, "update": lambda c: Reply(update_text(c, latest="8970"))},  # no url: nothing newer
    "refuse": {"notice": quiet_notice, "update": lambda c: Reply(update_text(c, error="此版本已停止服务"))},
    "updnoheader": {"notice": quiet_notice, "update": lambda c: Reply("latest=8971\r\n")},
    "upderror": {"notice": quiet_notice, "update": lambda c: Reply("[update]\r\nlatest=8971\r\n", status=500)},
    "updstall": {"notice": quiet_notice, "update": lambda c: Stall()},
    "updmalformed": {"notice": quiet_notice, "update": lambda c: Reply(b"[update\r\nlatest==8971\r\n\x00")},
    # Hostile notices.
    "noheader": {"notice": lambda c: Reply("notify=没有节头\r\n")},
    "error": {"notice": lambda c: Reply("<html>service down</html>", status=500)},
    "huge": {"notice": lambda c: Huge()},
    "stall": {"notice": lambda c: Stall()},
    "stallbody": {"notice": lambda c: Stall(head=b"[shuangling]\r\nnotify=")},
    "trickle": {"notice": lambda c: slow(quiet_notice(c))},  # the whole notice, one byte a second
    "longcast": {"notice": lambda c: Reply(notice_text(c, broadcast="长" * 20000))},  # 20,000 characters
    "malformed": {  # the header is there; the rest is not INI and not even valid UTF-8
        "notice": lambda c: Reply(b"\xef\xbb\xbf[shuangling\r\n[shuangling]\r\n=novalue\r\nnotify\r\n"
                                  b"welcome_msg=\xe4\xb8\r\n[zuroro\r\nrivo_ak=ZZ\x00tail\r\n[]\r\n==\r\n"),
    },
    # The shared-script exchange's hostile answers (a quiet notice, so no broadcast box).
    "storeempty": {"notice": lambda c: Reply(notice_text(c, notify=False)),
                   "share": lambda c: first_store_page(c, [])},
    "storedots": {"notice": lambda c: Reply(notice_text(c, notify=False)),
                  "share": lambda c: first_store_page(c, [("..\\..\\evil", "农场")])},
    "storeshape": {"notice": lambda c: Reply(notice_text(c, notify=False)),
                   "listing": lambda c: store_json({"items": [{"name": 5}]})},
    "storebase64": {"notice": lambda c: Reply(notice_text(c, notify=False)),
                    "file": lambda c: store_json({"type": "file", "encoding": "base64", "content": "t@sk!"})},
    "storehuge": {"notice": lambda c: Reply(notice_text(c, notify=False)), "listing": lambda c: huge_listing(c)},
    "storestall": {"notice": lambda c: Reply(notice_text(c, notify=False)), "share": lambda c: Stall(),
                   "listing": lambda c: Stall()},
    # The listing, or the answers to an upload or deletion (which the store has carried out), one byte
    # a second.
    "storeslowlist": {"notice": quiet_notice, "slow": ("listing",)},
    "storeslowchange": {"notice": quiet_notice, "slow": ("change",)},
    # A run extension whose address redirects: to another origin (localhost for 127.0.0.1), to plain
    # http elsewhere, or within its own origin.
    "redirectother": {"notice": lambda c: Reply(notice_text(c, notify=False, run_route="redirect/other"))},
    "redirectplain": {"notice": lambda c: Reply(notice_text(c, notify=False, run_route="redirect/plain"))},
    "redirectsame": {"notice": lambda c: Reply(notice_text(c, notify=False, run_route="redirect/same"))},
    # One run extension whose download never answers.
    "stallext": {"notice": lambda c: Reply("[shuangling]\r\n[plugin]\r\nrun_slow=slow.exe<" +
                                           scramble(c.base + "/stall/slow.exe") + ">@start_1\r\n")},
}

FILES = {}  # name -> bytes; filled in main()


def profile_answer(kind):
    def handler(call):
        if call.profile not in PROFILES:
            return Reply("no such profile", status=404)
        answer = PROFILES[call.profile].get(kind, current_answer if kind == "update" else None)
        return answer(call) if answer else Reply("nothing here", status=404)
    return handler


route(r"/skp/shuangling_vip\.ini")(profile_answer("notice"))
route(r"/skp/update")(profile_answer("update"))


@route(r"/img/welcome\.png")
def welcome_picture(call):
    return Reply(FILES["welcome.png"], content_type="image/png")


@route(r"/files/([^/]+)")
def download(call):
    data = FILES.get(urllib.parse.unquote(call.match.group(1)))
    return Reply("not found", status=404) if data is None else Reply(data, content_type="application/octet-stream")


@route(r"/files/([^/]+)", methods=("PUT",))
def store_file(call):
    """A test's own download, e.g. the new program of an update (newver-<tag>.exe)."""
    FILES[urllib.parse.unquote(call.match.group(1))] = call.body
    return Reply("stored", status=201)


@route(r"/stall/([^/]+)")
def stalled_download(call):
    return Stall()


@route(r"/cut/([^/]+)")
def cut_download(call):
    """The file's length announced, at most 50,000 bytes (half of a smaller file) sent, then the end."""
    data = FILES.get(urllib.parse.unquote(call.match.group(1)))
    return Reply("not found", status=404) if data is None else Cut(data, min(50000, len(data) // 2))


@route(r"/trickle/([^/]+)")
def trickled_download(call):
    data = FILES.get(urllib.parse.unquote(call.match.group(1)))
    return Reply("not found", status=404) if data is None else slow(Reply(data, content_type="application/octet-stream"))


@route(r"/redirect/(other|plain|same)/([^/]+)")
def redirect(call):
    """302 to the file: on localhost (another origin than 127.0.0.1), on a plain-http host elsewhere,
    or in the same origin."""
    kind, name = call.match.group(1), call.match.group(2)
    path = "/" + call.profile + ("~" + call.tag if call.tag else "") + "/files/" + name
    port = call.handler.server.server_address[1]
    where = {"other": f"http://localhost:{port}{path}", "plain": "http://198.51.100.7/evil.bat",
             "same": call.base + "/files/" + name}[kind]
    return Reply("moved", status=302, headers={"Location": where})


@route(r"/pages/(\w+)")
def page(call):
    return Reply(f"<html><body>{call.match.group(1)}</body></html>", content_type="text/html; charset=utf-8")


@route(r"/echo", methods=("GET", "POST", "PUT", "DELETE", "HEAD", "OPTIONS"))
def echo(call):
    """The request as received: request line, headers, blank line, body."""
    h = call.handler
    head = f"{h.command} {h.path} {h.request_version}\r\n" + "".join(f"{k}: {v}\r\n" for k, v in h.headers.items())
    return Reply(head.encode("utf-8") + b"\r\n" + call.body)


@route(r"/big/(\d+)")
def big(call):
    """Exactly N bytes, for the body cap's edge."""
    return Reply(b"x" * int(call.match.group(1)), content_type="application/octet-stream")


# ---- Shared-script exchange ---------------------------------------------------------------------
# The first store: an HTML list page (BASE/store/share) and its script files (BASE/store/files/NAME).
# The second store: a repository-contents API under BASE/api/contents/PATH (list a directory, get,
# create with POST, delete with the sha), every call checked against the token. The second store's
# files live per profile and tag, seeded on first use, so a test never needs a reset. The "store..."
# profiles change one answer each ("share", "listing", "file" in PROFILES).
STORE_TOKEN = "test-token"
STORE_DIR = "scripts"
STORES = {}
STORES_LOCK = threading.Lock()


def gbk_script(description, action):
    return f"[config]\r\nround=1\r\n[1]\r\ntask={action}\r\ntask_des={description}\r\n".encode("gbk")


FIRST_STORE_FILES = {"农场": gbk_script("农场移动", "y-10,20:100;"), "not-a-script": b"<html>gone</html>"}


def first_store_page(call, names):
    rows = "".join(
        f'<tr>\n<td class="ini_down"><a href="{call.base}/store/files/{urllib.parse.quote(target)}">{name}</a></td>\n'
        f'<td class="ini_author">作者{i}</td>\n<td class="ini_time">2020-07-2{i}</td>\n</tr>\n'
        for i, (name, target) in enumerate(names))
    return Reply(f'<html><body><div id="zuroro_center"><table>\n{rows}</table></div></body></html>',
                 content_type="text/html; charset=utf-8")


@route(r"/store/share")
def first_store_share(call):
    answer = PROFILES.get(call.profile, {}).get("share")
    return answer(call) if answer else first_store_page(call, [(n, n) for n in FIRST_STORE_FILES])


@route(r"/store/files/([^/]+)")
def first_store_file(call):
    data = FIRST_STORE_FILES.get(urllib.parse.unquote(call.match.group(1)))
    return Reply("not found", status=404) if data is None else Reply(data, content_type="application/octet-stream")


def store_seed(profile):
    files = {
        "$1595246400000#bob@zuroro_farm.ini": "\ufeff".encode("utf-8") + gbk_script("农场移动", "y-20,30:100;").decode("gbk").encode("utf-8"),
        "notes.txt": b"not a script",
        "zuroro_nostamp.ini": gbk_script("无名", "y-1,1:10;"),
        "$1595246400#amy@zuroro_old.ini": gbk_script("旧", "y-2,2:10;"),
    }
    if profile == "storedots":
        files["$1595246400000#bob@zuroro_..\\..\\evil.ini"] = gbk_script("越界", "y-3,3:10;")
    return {STORE_DIR + "/" + name: data for name, data in files.items()}


def store_of(call):
    with STORES_LOCK:
        return STORES.setdefault((call.profile, call.tag), store_seed(call.profile))


def store_json(value, status=200):
    return Reply(json.dumps(value, ensure_ascii=False), status=status, content_type="application/json; charset=utf-8")


def store_entry(path, data):
    return {"name": path.rsplit("/", 1)[-1], "path": path, "sha": hashlib.sha1(data).hexdigest(), "type": "file",
            "size": len(data)}


@route(r"/api/contents/(.*)", methods=("GET", "POST", "DELETE"))
def store_contents(call):
    path = urllib.parse.unquote_plus(call.match.group(1))
    sent = json.loads(call.body or b"{}") if call.handler.command == "POST" else {}
    bearer = call.headers.get("Authorization", "")
    if bearer.startswith("Bearer "):
        token = bearer[len("Bearer "):]
    elif call.handler.command == "POST":
        token = sent.get("access_token")
    else:
        token = call.query.get("access_token", [""])[0]
    if token != STORE_TOKEN:
        return store_json({"message": "401 Unauthorized: Access token does not exist"}, 401)
    slow_kinds = PROFILES.get(call.profile, {}).get("slow", ())
    kind = "listing" if call.handler.command == "GET" and path == STORE_DIR else \
        "file" if call.handler.command == "GET" else "change"
    answer = store_answer(call, path, sent)
    return slow(answer) if kind in slow_kinds and isinstance(answer, Reply) else answer


def store_answer(call, path, sent):
    files = store_of(call)
    if call.handler.command == "GET" and path == STORE_DIR:
        answer = PROFILES.get(call.profile, {}).get("listing")
        if answer:
            return answer(call)
        with STORES_LOCK:
            return store_json([store_entry(p, d) for p, d in files.items() if p.rsplit("/", 1)[0] == STORE_DIR])
    if call.handler.command == "GET":
        with STORES_LOCK:
            data = files.get(path)
        if data is None:
            return store_json({"message": "404 Not Found"}, 404)
        answer = PROFILES.get(call.profile, {}).get("file")
        if answer:
            return answer(call)
        text = base64.b64encode(data).decode()
        lines = "\n".join(text[i:i + 60] for i in range(0, len(text), 60))
        return store_json(dict(store_entry(path, data), encoding="base64", content=lines))
    with STORES_LOCK:
        if call.handler.command == "POST":
            if path in files:
                return store_json({"message": "A file with this name already exists"}, 400)
            files[path] = base64.b64decode(sent.get("content", ""), validate=True)
            commit = hashlib.sha1(("create " + path).encode()).hexdigest()
            return store_json({"content": store_entry(path, files[path]), "commit": {"sha": commit}}, 201)
        data = files.get(path)
        if data is None:
            return store_json({"message": "404 Not Found"}, 404)
        if call.query.get("sha", [""])[0] != hashlib.sha1(data).hexdigest():
            return store_json({"message": "sha is wrong"}, 400)
        del files[path]
        return store_json({"commit": {"sha": hashlib.sha1(("delete " + path).encode()).hexdigest()}})


def huge_listing(call):
    """A valid listing of about 6 MiB: past what the client reads as a listing."""
    entry = store_entry(STORE_DIR + "/$1595246400000#bob@zuroro_filler.ini", b"x")
    one = json.dumps(entry)
    return store_json(json.loads("[" + ",".join([one] * (6 * 1024 * 1024 // len(one) + 1)) + "]"))


# ---- Server -------------------------------------------------------------------------------------
LOG = []  # every request served: listener, method, path, tag, headers
LOG_LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # quiet: the test output is the tests'
        pass

    def handle_one(self):
        length = int(self.headers.get("Content-Length") or 0)
        self.body = self.rfile.read(length) if length else b""
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/_requests":
            tag = urllib.parse.parse_qs(url.query).get("tag", [""])[0]
            with LOG_LOCK:
                hits = [r for r in LOG if r["tag"] == tag]
            return self.send(Reply(json.dumps(hits, ensure_ascii=False), content_type="application/json"))
        parts = url.path.split("/", 2)
        first = parts[1] if len(parts) > 1 else ""
        profile, _, tag = first.partition("~")
        rest = "/" + parts[2] if len(parts) > 2 else "/"
        with LOG_LOCK:
            LOG.append({"listener": "https" if self.server.tls else "http", "method": self.command,
                        "path": self.path, "tag": tag, "headers": dict(self.headers.items())})
        for methods, pattern, handler in ROUTES:
            m = pattern.fullmatch(rest)
            if m and self.command in methods:
                return self.send(handler(Call(self, profile, tag, m, urllib.parse.parse_qs(url.query))))
        self.send(Reply("no route", status=404))

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = do_OPTIONS = handle_one

    def head_bytes(self, status, content_type, length, extra=None):
        lines = [f"HTTP/1.1 {status} {self.responses.get(status, ('?',))[0]}", f"Content-Type: {content_type}",
                 f"Content-Length: {length}", "Connection: close"]
        lines += [f"{k}: {v}" for k, v in (extra or {}).items()]
        return ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1")

    def send(self, answer):
        self.close_connection = True
        try:
            if isinstance(answer, Stall):
                if answer.head:
                    self.wfile.write(self.head_bytes(200, "text/plain", len(answer.head) + 100) + answer.head)
                    self.wfile.flush()
                stopping.wait(STALL_SECONDS)
            elif isinstance(answer, Cut):
                self.wfile.write(self.head_bytes(200, answer.content_type, len(answer.body)) + answer.body[:answer.sent])
                self.wfile.flush()
            elif isinstance(answer, Trickle):
                reply = answer.reply
                self.wfile.write(self.head_bytes(reply.status, reply.content_type, len(reply.body), reply.headers))
                self.wfile.flush()
                for i in range(len(reply.body)):
                    if stopping.wait(answer.interval):
                        break
                    self.wfile.write(reply.body[i:i + 1])
                    self.wfile.flush()
            elif isinstance(answer, Huge):
                self.wfile.write(self.head_bytes(200, "text/plain", HUGE_BYTES))
                block = b"[shuangling]\r\n" + b"x" * ((1 << 20) - 14)
                for _ in range(HUGE_BYTES // len(block)):
                    self.wfile.write(block)
            else:
                body = b"" if self.command == "HEAD" else answer.body
                # One write: headers and body in separate sends cost a delayed ACK each request.
                self.wfile.write(self.head_bytes(answer.status, answer.content_type, len(answer.body),
                                                 answer.headers) + body)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass  # the client gave up; that is what several tests want


class Server(ThreadingHTTPServer):
    daemon_threads = True  # a stalled answer must not hold the shutdown

    def __init__(self, tls_context=None):
        super().__init__(("127.0.0.1", 0), Handler)
        self.tls = tls_context is not None
        if tls_context:
            # The handshake happens in the request's own thread, so a client that never finishes it
            # cannot block the accepting loop.
            self.socket = tls_context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def handle_error(self, request, client_address):
        pass  # refused handshakes land here by design


def self_signed_context(state_dir):
    cert, key = os.path.join(state_dir, "cert.pem"), os.path.join(state_dir, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert,
                    "-days", "7", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    return context


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ready-file", required=True, help="where the ports are written once listening")
    parser.add_argument("--files", help="a directory whose files are served under /files/ too")
    parser.add_argument("--new-version", help="the file served as /files/new-version.exe")
    args = parser.parse_args()

    FILES["welcome.png"] = welcome_png()
    FILES["new-version.exe"] = b"MZ new version placeholder\r\n"
    FILES["sk_marker.exe"] = b"MZ extension placeholder\r\n"  # started through the recorded launcher only
    FILES["not-a-program.txt"] = "这不是程序，只是一段文字。\r\n".encode("utf-8")
    if args.new_version:
        with open(args.new_version, "rb") as f:
            FILES["new-version.exe"] = f.read()
    if args.files:
        for name in os.listdir(args.files):
            path = os.path.join(args.files, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    FILES[name] = f.read()

    with tempfile.TemporaryDirectory(prefix="sk-service-") as state_dir:
        servers = [Server(), Server(self_signed_context(state_dir))]
        for s in servers:
            threading.Thread(target=s.serve_forever, daemon=True).start()
        ready = {"http": servers[0].server_address[1], "https": servers[1].server_address[1]}
        tmp = args.ready_file + ".tmp"
        with open(tmp, "w") as f:
            json.dump(ready, f)
        os.replace(tmp, args.ready_file)

        for sig in (signal.SIGTERM, signal.SIGINT):
            signal.signal(sig, lambda *_: stopping.set())
        while not stopping.wait(1):
            pass
        for s in servers:
            s.shutdown()
            s.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
