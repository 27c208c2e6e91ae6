#!/usr/bin/env python3
"""The language server's memory with large documents open, through its pipes.

Usage: bench/lsp_memory.py [BRACKO] [CORPUS_PROGRAM] [TYPED_TEXT]
(defaults: build/release/bracko, build/release/bench/bracko_bench_corpus, bench/typing.tcl)

Opens a 10 MiB and a 1 MiB Tcl document (the balanced installed scripts, as the other benchmarks
use), types bench/typing.tcl into the middle of the 1 MiB one a character at a time, waiting for
each publication, and prints the server's peak resident memory (VmHWM) and its memory at the end
(VmRSS) beside 3 x the documents' size + 2 MiB.
"""
import json
import os
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "lsp"))
from lsp_client import Reader, encode  # noqa: E402


def status_kib(pid, field):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def main():
    bracko = sys.argv[1] if len(sys.argv) > 1 else "build/release/bracko"
    corpus = sys.argv[2] if len(sys.argv) > 2 else "build/release/bench/bracko_bench_corpus"
    typed = open(sys.argv[3] if len(sys.argv) > 3 else os.path.join(here, "typing.tcl"),
                 encoding="utf-8").read()
    texts = {name: subprocess.run([corpus, "/usr/share/tcltk", ".tcl", str(size), "balanced"],
                                  check=True, capture_output=True).stdout.decode("utf-8", "replace")
             for name, size in (("large", 10 << 20), ("small", 1 << 20))}
    server = subprocess.Popen([bracko, "--lsp"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    reader = Reader(server.stdout)
    version = {"large": 1, "small": 1}

    def send(message):
        server.stdin.write(encode(message))
        server.stdin.flush()

    def wait(uri, v):
        while True:
            body = reader.next(120)
            if body is None:
                raise SystemExit("no publication")
            params = json.loads(body).get("params", {})
            if params.get("uri") == uri and params.get("version") == v:
                return

    send({"jsonrpc": "2.0", "id": 1, "method": "initialize", "params": {"capabilities": {}}})
    for name, text in texts.items():
        uri = "file:///%s.tcl" % name
        send({"jsonrpc": "2.0", "method": "textDocument/didOpen", "params": {"textDocument": {
            "uri": uri, "languageId": "tcl", "version": 1, "text": text}}})
        wait(uri, 1)
    after_open = status_kib(server.pid, "VmRSS")
    uri = "file:///small.tcl"
    line = texts["small"][:len(texts["small"]) // 2].count("\n")
    row, column, v = line, 0, 1
    for ch in typed:
        v += 1
        send({"jsonrpc": "2.0", "method": "textDocument/didChange", "params": {
            "textDocument": {"uri": uri, "version": v}, "contentChanges": [{"range": {
                "start": {"line": row, "character": column},
                "end": {"line": row, "character": column}}, "text": ch}]}})
        wait(uri, v)
        if ch == "\n":
            row, column = row + 1, 0
        else:
            column += 2 if ord(ch) > 0xFFFF else 1
    peak, end = status_kib(server.pid, "VmHWM"), status_kib(server.pid, "VmRSS")
    size = sum(len(t.encode()) for t in texts.values())
    send({"jsonrpc": "2.0", "id": 2, "method": "shutdown"})
    send({"jsonrpc": "2.0", "method": "exit"})
    server.wait(60)
    print("documents: %.1f MiB; %d edits typed" % (size / 1048576, len(typed)))
    print("resident after opening: %.1f MiB; at the end: %.1f MiB; peak: %.1f MiB"
          % (after_open / 1024, end / 1024, peak / 1024))
    print("3 x the documents + 2 MiB: %.1f MiB" % (3 * size / 1048576 + 2))


if __name__ == "__main__":
    main()
