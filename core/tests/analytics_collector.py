#!/usr/bin/env python3
"""Minimal Measurement Protocol collector for the tracker tests.

Listens on 127.0.0.1 only, prints "PORT <n>" once ready, and records every
POST to /collect. Control requests:
  POST /control/statuses   body "500,503": answer the next hits with these
                           statuses (then 200 again)
  GET  /control/hits       the recorded hits as JSON
  POST /control/clear      forget the recorded hits
"""
import argparse
import json
import socket
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl

lock = threading.Lock()
hits = []
statuses = []


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body of an answer leave in separate writes; without this
    # the second one waits for the client's delayed ACK.
    disable_nagle_algorithm = True

    def log_message(self, fmt, *args):
        pass

    def _body(self):
        # The client holds the body back until its headers are acknowledged:
        # the ACK goes out now instead of after the kernel's delay.
        quickack = getattr(socket, "TCP_QUICKACK", None)
        if quickack is not None:
            try:
                self.connection.setsockopt(socket.IPPROTO_TCP, quickack, 1)
            except OSError:
                pass
        length = int(self.headers.get("Content-Length", "0"))
        return self.rfile.read(length) if length > 0 else b""

    def _answer(self, code, payload=b"", content_type="text/plain"):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    def do_GET(self):
        if self.path == "/control/hits":
            with lock:
                payload = json.dumps(hits).encode()
            self._answer(200, payload, "application/json")
        else:
            self._answer(404)

    def do_POST(self):
        body = self._body()
        if self.path == "/control/statuses":
            with lock:
                statuses.extend(int(s) for s in body.decode().split(",") if s.strip())
            self._answer(200)
            return
        if self.path == "/control/clear":
            with lock:
                hits.clear()
            self._answer(200)
            return
        if self.path != "/collect":
            self._answer(404)
            return
        with lock:
            code = statuses.pop(0) if statuses else 200
            hits.append({
                "body": body.decode("ascii", "replace"),
                "params": parse_qsl(body.decode("ascii", "replace"), keep_blank_values=True),
                "connection": self.headers.get("Connection", ""),
                "contentType": self.headers.get("Content-Type", ""),
                "contentLength": self.headers.get("Content-Length", ""),
                "userAgent": self.headers.get("User-Agent", ""),
                "status": code,
            })
        self._answer(code)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    print("PORT %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    sys.exit(0)


if __name__ == "__main__":
    main()
