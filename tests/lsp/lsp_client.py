#!/usr/bin/env python3
"""A scripted JSON-RPC client: plays one exchange of tests/lsp/cases against a server.

Usage: lsp_client.py CASE COMMAND...     (BRACKO_RUN, when set, goes before COMMAND: wine)

A case file holds, in order:
  # ...            a comment
  > JSON           a message to send, framed with its Content-Length
  >raw LITERAL     bytes to send as they are (a Python bytes literal: framing of your own)
  >py EXPRESSION   a Python expression: a dict or list is sent framed as JSON, bytes as they are
                   (frame(body) frames bytes; text(n) makes n bytes of Tcl)
  < JSON           the next message the server must send, byte for byte
  ! TEXT           the next line the server must write on standard error
  = CODE           the exit code, after the client closes the server's input

The server's version in serverInfo reads as @VERSION@ in the case (BRACKO_VERSION names it).
After each run of '>' lines the client waits for as many messages as '<' lines follow. With
BRACKO_UPDATE_GOLDEN=1 it rewrites the '<', '!' and '=' lines with what the server did instead
(a '<' line may hold anything then: after each run of '>' lines the client takes as many
messages as '<' lines follow, then any more that come within half a second): read the diff.
"""
import ast
import json
import os
import select
import shlex
import subprocess
import sys
import threading
import time

WAIT = 120  # seconds for one message: only a hung server takes so long


def frame(body):
    if isinstance(body, str):
        body = body.encode()
    return b"Content-Length: %d\r\n\r\n" % len(body) + body


def text(size):
    """size bytes of a Tcl script whose braces balance, a proc at a time."""
    block = b'proc p {a b} {\n    if {$a > $b} {\n        return [list $a "$b"]\n    }\n}\n'
    rest = size % len(block)
    return block * (size // len(block)) + (b"#" * (rest - 1) + b"\n" if rest else b"")


def encode(value):
    if isinstance(value, bytes):
        return value
    return frame(json.dumps(value, ensure_ascii=False, separators=(",", ":")).encode())


class Reader:
    """Takes framed messages from the server's standard output."""

    def __init__(self, stream):
        self.fd = stream.fileno()
        self.buffer = b""
        self.closed = False

    def _fill(self, deadline):
        left = deadline - time.monotonic()
        if left <= 0:
            return False
        ready, _, _ = select.select([self.fd], [], [], left)
        if not ready:
            return False
        chunk = os.read(self.fd, 1 << 20)
        if not chunk:
            self.closed = True
            return False
        self.buffer += chunk
        return True

    def next(self, wait):
        """The next message body, or None when none came within wait seconds."""
        deadline = time.monotonic() + wait
        while True:
            end = self.buffer.find(b"\r\n\r\n")
            if end >= 0:
                header = self.buffer[:end].decode("ascii", "replace")
                fields = dict(line.split(": ", 1) for line in header.split("\r\n"))
                if list(fields) != ["Content-Length"]:
                    raise SystemExit("bad header from the server: %r" % header)
                length = int(fields["Content-Length"])
                if len(self.buffer) >= end + 4 + length:
                    body = self.buffer[end + 4:end + 4 + length]
                    self.buffer = self.buffer[end + 4 + length:]
                    return body
            if self.closed or not self._fill(deadline):
                if self.buffer and self.closed:
                    raise SystemExit("the server's output ends inside a message: %r" % self.buffer[:200])
                return None


def shown(body):
    """A message body as a case holds it: UTF-8 text, other bytes kept, the version named."""
    got = body.decode("utf-8", "surrogateescape")
    version = os.environ.get("BRACKO_VERSION")
    if version:
        got = got.replace('"name":"bracko","version":"%s"' % version,
                          '"name":"bracko","version":"@VERSION@"')
    return got


def parse_case(path):
    steps = []
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                steps.append(("keep", line))
            elif line.startswith(">raw "):
                steps.append(("send", ast.literal_eval(line[5:])))
            elif line.startswith(">py "):
                steps.append(("send", encode(eval(line[4:], {"frame": frame, "text": text}))))
            elif line.startswith("> "):
                steps.append(("send", frame(line[2:].encode("utf-8", "surrogateescape"))))
            elif line.startswith("< "):
                steps.append(("expect", line[2:]))
            elif line.startswith("! "):
                steps.append(("stderr", line[2:]))
            elif line.startswith("= "):
                steps.append(("exit", int(line[2:])))
            else:
                raise SystemExit("%s:%d: what is this line? %r" % (path, number, line))
            steps[-1] = steps[-1] + (line,)
    return steps


def main():
    path, command = sys.argv[1], sys.argv[2:]
    command = shlex.split(os.environ.get("BRACKO_RUN", "")) + command  # wine, valgrind
    update = os.environ.get("BRACKO_UPDATE_GOLDEN") == "1"
    steps = parse_case(path)
    server = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE)
    errors = []
    stderr_chunks = []
    drain = threading.Thread(target=lambda: stderr_chunks.append(server.stderr.read()))
    drain.start()
    reader = Reader(server.stdout)
    failures = []
    out_lines = []  # the case file as the server played it
    i = 0
    while i < len(steps):
        kind = steps[i][0]
        if kind == "keep":
            out_lines.append(steps[i][1])
            i += 1
            continue
        if kind == "send":
            while i < len(steps) and steps[i][0] in ("send", "keep"):
                if steps[i][0] == "send":
                    try:
                        server.stdin.write(steps[i][1])
                        server.stdin.flush()
                    except BrokenPipeError:
                        pass
                out_lines.append(steps[i][-1])
                i += 1
            expected = []
            while i < len(steps) and steps[i][0] == "expect":
                expected.append(steps[i][1])
                i += 1
            if update:
                for _ in expected:
                    body = reader.next(WAIT)
                    if body is not None:
                        out_lines.append("< " + shown(body))
                while True:
                    body = reader.next(0.5)
                    if body is None:
                        break
                    out_lines.append("< " + shown(body))
                continue
            for want in expected:
                body = reader.next(WAIT)
                got = None if body is None else shown(body)
                out_lines.append("< " + (got if got is not None else want))
                if got != want:
                    failures.append("expected: %s\n     got: %s" % (want, got))
            continue
        if kind == "expect":  # messages expected before anything is sent
            body = reader.next(WAIT)
            got = None if body is None else shown(body)
            if got != steps[i][1]:
                failures.append("expected: %s\n     got: %s" % (steps[i][1], got))
            out_lines.append("< " + (got if got is not None else steps[i][1]))
            i += 1
            continue
        i += 1  # '!' and '=' lines are checked at the end
    try:
        server.stdin.close()
    except BrokenPipeError:
        pass
    try:
        code = server.wait(WAIT)
    except subprocess.TimeoutExpired:
        server.kill()
        raise SystemExit("the server did not end after its input ended")
    drain.join()
    while True:  # whatever else it sent
        body = reader.next(0.1)
        if body is None:
            break
        got = shown(body)
        failures.append("unexpected: %s" % got)
        out_lines.append("< " + got)
    err_lines = b"".join(stderr_chunks).decode("utf-8", "replace").splitlines()
    want_err = [s[1] for s in steps if s[0] == "stderr"]
    if err_lines != want_err:
        failures.append("standard error:\n  expected: %r\n       got: %r" % (want_err, err_lines))
    want_code = [s[1] for s in steps if s[0] == "exit"]
    if want_code and code != want_code[0]:
        failures.append("exit code %d, expected %d" % (code, want_code[0]))
    out_lines += ["! " + line for line in err_lines]
    out_lines.append("= %d" % code)
    if update:
        with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
            f.write("\n".join(out_lines) + "\n")
        print("rewrote", path)
        return 0
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
