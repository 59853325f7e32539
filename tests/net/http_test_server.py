#!/usr/bin/env python3
"""A loopback HTTP server for the network tests.

Listens on 127.0.0.1 only, on a free port, and prints that port on its first
line of output. Serves the files of --dir by name, and a few made-up replies:

  /status/CODE          an empty reply with that status
  /hang                 accepts, reads the request and never answers
  /slow?ms=N&body=TEXT  answers TEXT after N milliseconds
  /redirect?to=URL      302 to URL
  /big?mb=N             N megabytes of 'x' (no length announced, sent in pieces)
  /bigdeclared?mb=N     the same with its Content-Length announced
  /huge.png             a real PNG of 20000 x 20000 one-bit pixels
  /agent                the request's User-Agent (text)
  /count                how many requests arrived so far (text)

With --tls DIR it speaks HTTPS instead: it makes a test certificate
authority (DIR/ca.pem), a certificate for "localhost" signed by it, and a
second authority that signed nothing (DIR/stranger-ca.pem), with openssl.

Stops when its standard input closes (the test that started it ended).
"""
import argparse
import http.server
import os
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import zlib

requests_seen = 0
lock = threading.Lock()


def huge_png(width=20000, height=20000):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    row = b"\x00" + b"\x00" * ((width + 7) // 8)
    comp = zlib.compressobj(9)
    parts = [comp.compress(row * 1000) for _ in range(height // 1000)]
    parts.append(comp.flush())
    ihdr = struct.pack(">IIBBBBB", width, height, 1, 0, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", b"".join(parts)) +
            chunk(b"IEND", b""))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root = "."
    png = None

    def log_message(self, *args):
        pass

    def send_body(self, status, body, kind="application/octet-stream"):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        global requests_seen
        with lock:
            requests_seen += 1
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        path = url.path
        try:
            if path.startswith("/status/"):
                # An error page of ?body=TEXT, as real servers send with a 404.
                self.send_body(int(path[len("/status/"):]), query.get("body", [""])[0].encode())
            elif path == "/hang":
                time.sleep(120)
            elif path == "/slow":
                time.sleep(int(query.get("ms", ["1000"])[0]) / 1000.0)
                self.send_body(200, query.get("body", [""])[0].encode(), "application/json")
            elif path == "/redirect":
                self.send_response(302)
                self.send_header("Location", query["to"][0])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif path in ("/big", "/bigdeclared"):
                total = int(query.get("mb", ["50"])[0]) * 1024 * 1024
                self.send_response(200)
                if path == "/bigdeclared":
                    self.send_header("Content-Length", str(total))
                else:
                    self.send_header("Connection", "close")
                self.end_headers()
                piece = b"x" * 65536
                sent = 0
                while sent < total:
                    self.wfile.write(piece)
                    sent += len(piece)
            elif path == "/huge.png":
                if Handler.png is None:
                    Handler.png = huge_png()
                self.send_body(200, Handler.png, "image/png")
            elif path == "/agent":
                self.send_body(200, self.headers.get("User-Agent", "").encode(), "text/plain")
            elif path == "/count":
                self.send_body(200, str(requests_seen).encode(), "text/plain")
            else:
                name = os.path.basename(path)
                full = os.path.join(Handler.root, name)
                if not name or not os.path.isfile(full):
                    self.send_body(404, b"not found", "text/plain")
                    return
                with open(full, "rb") as f:
                    self.send_body(200, f.read())
        except (BrokenPipeError, ConnectionResetError):
            pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def make_certificates(folder):
    def openssl(*args):
        subprocess.run(("openssl",) + args, cwd=folder, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    key = ("-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes")
    openssl("req", "-x509", *key, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Loopback test CA")
    openssl("req", "-x509", *key, "-keyout", "stranger.key", "-out", "stranger-ca.pem", "-days", "2",
            "-subj", "/CN=Stranger test CA")
    openssl("req", *key, "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=localhost")
    with open(os.path.join(folder, "server.ext"), "w") as f:
        f.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n"
                "keyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "server.pem", "-days", "2", "-extfile", "server.ext")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", default=".")
    parser.add_argument("--tls", default=None)
    args = parser.parse_args()
    Handler.root = args.dir
    server = Server(("127.0.0.1", 0), Handler)
    if args.tls:
        make_certificates(args.tls)
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(args.tls, "server.pem"), os.path.join(args.tls, "server.key"))
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # until the test closes our input
    os._exit(0)  # at once, hanging replies and all


if __name__ == "__main__":
    main()
