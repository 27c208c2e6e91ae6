#!/usr/bin/env python3
"""Memory stays flat over 100,000 edits of one document.

Usage: memory_test.py BRACKO

Opens a 256 KiB Tcl document and edits it 100,000 times, a character in and out again, in
batches; after each batch it waits until the batch's last version is published. The server's
resident memory after the last batch may not pass what it was after the tenth by more than
1 MiB. (Under AddressSanitizer freed blocks wait in quarantine, so the suite skips this there.)
"""
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lsp_client import Reader, encode, text  # noqa: E402

EDITS = 100000
BATCH = 1000
WAIT = 120


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise SystemExit("no VmRSS")


def main():
    server = subprocess.Popen([sys.argv[1], "--lsp"], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE)
    reader = Reader(server.stdout)

    def send(message):
        server.stdin.write(encode(message))

    def wait_for_version(version):
        while True:
            body = reader.next(WAIT)
            if body is None:
                raise SystemExit("no publication of version %d" % version)
            message = json.loads(body)
            if message.get("params", {}).get("version") == version:
                return message

    uri = "file:///memory.tcl"
    send({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}})
    send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
        "uri": uri, "languageId": "tcl", "version": 0, "text": text(256 * 1024).decode()}}})
    server.stdin.flush()
    wait_for_version(0)
    line = 1700  # somewhere in the middle
    at_tenth = None
    for version in range(1, EDITS + 1):
        if version % 2:  # a brace in, then out again
            change = {"range": {"start": {"line": line, "character": 4},
                                "end": {"line": line, "character": 4}}, "text": "{"}
        else:
            change = {"range": {"start": {"line": line, "character": 4},
                                "end": {"line": line, "character": 5}}, "text": ""}
        send({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
            "textDocument": {"uri": uri, "version": version}, "contentChanges": [change]}})
        if version % BATCH == 0:
            server.stdin.flush()
            last = wait_for_version(version)
            if last["params"]["diagnostics"]:
                raise SystemExit("version %d should balance: %s" % (version, last))
            if version == 10 * BATCH:
                at_tenth = resident_kib(server.pid)
    at_end = resident_kib(server.pid)
    send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
    send({"jsonrpc": "2.0", "method": "exit"})
    server.stdin.close()
    code = server.wait(WAIT)
    print("resident memory after %d edits: %d KiB, after %d: %d KiB; exit code %d"
          % (10 * BATCH, at_tenth, EDITS, at_end, code))
    if code != 0:
        return 1
    if at_end > at_tenth + 1024:
        print("memory grew by %d KiB" % (at_end - at_tenth))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
