#!/usr/bin/env python3
"""A controller's firmware services for the installer's tests, on loopback.

FTP (pyftpdlib) on port 21 and HTTP on port 4080 of one address. User "ftp"
with an empty password; "info/" is readable, "deploy/" writable. Every arrival
is appended to the log file as one line, in arrival order:

  STOR-BEGIN <path>
  FTP <path> <size> <sha256>
  FTP-REFUSED <path>
  HTTP <path> <size> <sha256> <authorization> | <user-agent> | <content-type>

Prints "READY" once both listen. When the machine keeps a port from it (a
privileged port refused, or the port taken on every address by a program of the
machine's own) it prints "CANNOT-LISTEN <reason>"; any other trouble is
"FAILED <reason>".
"""
import argparse
import errno
import hashlib
import http.server
import os
import sys
import threading


def log_line(path, text):
    with open(path, "a", encoding="utf-8") as f:
        f.write(text + "\n")
        f.flush()


def sha_of(path):
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            h.update(chunk)
    return h.hexdigest()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--address", required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--password", default="", help="the FTP user's password")
    parser.add_argument("--read-only-deploy", action="store_true")
    parser.add_argument("--refuse-trigger", action="store_true")
    parser.add_argument("--throttle", type=int, default=0, help="bytes per second the FTP data line takes")
    parser.add_argument("--http-auth", default="", help="Authorization header the HTTP service accepts")
    args = parser.parse_args()

    try:
        from pyftpdlib.authorizers import DummyAuthorizer
        from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
        from pyftpdlib.servers import FTPServer
    except ImportError as e:
        print("FAILED pyftpdlib missing: %s" % e, flush=True)
        return 1

    root = os.path.abspath(args.root)
    deploy = os.path.join(root, "deploy")
    os.makedirs(deploy, exist_ok=True)
    os.makedirs(os.path.join(root, "info"), exist_ok=True)

    authorizer = DummyAuthorizer()
    authorizer.add_user("ftp", args.password, root, perm="elr")
    if not args.read_only_deploy:
        authorizer.override_perm("ftp", deploy, perm="elradfmw", recursive=True)

    class Handler(FTPHandler):
        def ftp_STOR(self, file, mode="w"):
            name = os.path.relpath(file, root)
            log_line(args.log, "STOR-BEGIN %s" % name)
            if args.refuse_trigger and os.path.basename(file) == "START_INSTALL":
                log_line(args.log, "FTP-REFUSED %s" % name)
                self.respond("550 Installation cannot start now.")
                return
            return super().ftp_STOR(file, mode)

        # Sessions opened and closed, so a test can wait until the client
        # has ended each one.
        def on_connect(self):
            log_line(args.log, "SESSION-OPEN")

        def on_disconnect(self):
            log_line(args.log, "SESSION-CLOSED")

        def on_file_received(self, file):
            name = os.path.relpath(file, root)
            log_line(args.log, "FTP %s %d %s" % (name, os.path.getsize(file), sha_of(file)))

    Handler.authorizer = authorizer
    Handler.passive_ports = None
    if args.throttle > 0:
        dtp = ThrottledDTPHandler
        dtp.read_limit = args.throttle
        dtp.write_limit = 0
        Handler.dtp_handler = dtp

    class HttpHandler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            h = hashlib.sha256()
            left = length
            while left > 0:
                chunk = self.rfile.read(min(left, 1 << 20))
                if not chunk:
                    break
                h.update(chunk)
                left -= len(chunk)
            auth = self.headers.get("Authorization", "")
            log_line(args.log, "HTTP %s %d %s %s | %s | %s" % (
                self.path, length - left, h.hexdigest(), auth,
                self.headers.get("User-Agent", ""), self.headers.get("Content-Type", "")))
            if args.http_auth and auth != args.http_auth:
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="fiberamp"')
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(200)
            self.send_header("Content-Length", "2")
            self.end_headers()
            self.wfile.write(b"OK")

    try:
        ftp = FTPServer((args.address, 21), Handler)
        web = http.server.ThreadingHTTPServer((args.address, 4080), HttpHandler)
    except OSError as e:
        kind = "CANNOT-LISTEN" if e.errno in (errno.EACCES, errno.EADDRINUSE) else "FAILED"
        print("%s on %s: %s" % (kind, args.address, e), flush=True)
        return 1

    threading.Thread(target=web.serve_forever, daemon=True).start()
    print("READY", flush=True)
    try:
        ftp.serve_forever(handle_exit=False)
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
