#!/usr/bin/python3
"""Stand-in for the external PID-tuning program, for the tests.

The build copies it as gainlor/Gainlor beside each test program that starts
the tuning program. It runs as its own process and talks to the program under
test the way the real one does: it connects back to the port it was given,
reads the init message, then sends whatever the test scripts and records
whatever it receives.

All exchange with the test goes through the folder named by the environment
variable GAINLOR_STANDIN_DIR:
  arguments.json  the command-line arguments, a JSON list (written first)
  received.bin    every byte received, init included, in order
  messages.jsonl  every received message, decoded with json.loads, one per line
  error.txt       what was wrong (bad arguments, bad init bytes, bad frame);
                  the stand-in exits after writing it
  outbox/NNNN     bytes to send, taken in order NNNN = 0001, 0002, ... once
                  they appear (write them as outbox/NNNN.tmp, then rename);
                  after sending, the file is renamed to outbox/NNNN.sent
It exits when it receives "done" (unless GAINLOR_STANDIN_IGNORE_DONE is set)
or when the connection closes. With GAINLOR_STANDIN_REFUSE set it writes its
arguments and exits with code 1 at once, as a program that cannot run.
With GAINLOR_STANDIN_HOLD set it connects only once the file "go" appears in
the folder. With GAINLOR_STANDIN_FORK set a child process of its own does
all of the talking, and the started process waits for that child and ends
with its exit code.
"""

import json
import os
import re
import socket
import sys
import threading
import time

INIT = b'36:{"jsonrpc": "2.0", "method": "init"}\n'

folder = os.environ.get("GAINLOR_STANDIN_DIR", "")
lock = threading.Lock()


def path(name):
    return os.path.join(folder, name)


def append(name, data):
    with lock:
        with open(path(name), "ab") as f:
            f.write(data)
            f.flush()


def fail(text):
    append("error.txt", (text + "\n").encode("utf-8"))
    os._exit(2)


def check_arguments(args):
    """--laser N [--kyrpro ADDRESS] --port P, in this order; returns P."""
    if len(args) not in (4, 6) or args[0] != "--laser" or not re.fullmatch(r"[1-4]", args[1]):
        fail("bad arguments: %r" % (args,))
    rest = args[2:]
    if len(rest) == 4:
        if rest[0] != "--kyrpro" or not rest[1]:
            fail("bad arguments: %r" % (args,))
        rest = rest[2:]
    if rest[0] != "--port" or not re.fullmatch(r"[0-9]+", rest[1]) or int(rest[1]) == 0:
        fail("bad arguments: %r" % (args,))
    return int(rest[1])


def receive_exactly(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            break
        data += chunk
    return data


def reader(sock):
    buffer = b""
    while True:
        try:
            chunk = sock.recv(65536)
        except OSError:
            chunk = b""
        if not chunk:
            os._exit(0)
        append("received.bin", chunk)
        buffer += chunk
        while True:
            colon = buffer.find(b":")
            if colon < 0:
                break
            header = buffer[:colon]
            if not re.fullmatch(rb"[0-9]+", header):
                fail("bad frame header: %r" % (buffer,))
            end = colon + 1 + int(header)
            if len(buffer) <= end:
                break
            if buffer[end:end + 1] != b"\n":
                fail("frame without its line feed: %r" % (buffer,))
            message = json.loads(buffer[colon + 1:end].decode("utf-8"))
            buffer = buffer[end + 1:]
            append("messages.jsonl", (json.dumps(message) + "\n").encode("utf-8"))
            if message.get("method") == "done" and not os.environ.get("GAINLOR_STANDIN_IGNORE_DONE"):
                os._exit(0)


def main():
    if not folder or not os.path.isdir(folder):
        sys.stderr.write("GAINLOR_STANDIN_DIR does not name a folder\n")
        return 2
    args = sys.argv[1:]
    with open(path("arguments.json.tmp"), "w") as f:
        json.dump(args, f)
    os.replace(path("arguments.json.tmp"), path("arguments.json"))
    if os.environ.get("GAINLOR_STANDIN_REFUSE"):
        return 1
    port = check_arguments(args)

    if os.environ.get("GAINLOR_STANDIN_FORK"):
        child = os.fork()
        if child != 0:
            _, status = os.waitpid(child, 0)
            os._exit(os.waitstatus_to_exitcode(status))
    if os.environ.get("GAINLOR_STANDIN_HOLD"):
        while not os.path.exists(path("go")):
            time.sleep(0.005)

    sock = socket.create_connection(("127.0.0.1", port))
    sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    init = receive_exactly(sock, len(INIT))
    append("received.bin", init)
    if init != INIT:
        fail("bad init bytes: %r" % (init,))
    append("messages.jsonl", (json.dumps(json.loads(init[3:-1].decode("utf-8"))) + "\n").encode("utf-8"))

    threading.Thread(target=reader, args=(sock,), daemon=True).start()

    outbox = path("outbox")
    os.makedirs(outbox, exist_ok=True)
    number = 1
    while True:
        name = os.path.join(outbox, "%04d" % number)
        if os.path.exists(name):
            with open(name, "rb") as f:
                data = f.read()
            sock.sendall(data)
            os.replace(name, name + ".sent")
            number += 1
        else:
            time.sleep(0.005)


if __name__ == "__main__":
    sys.exit(main())
