#!/usr/bin/env python3
"""A small SMTP submission listener on loopback for the mail tests.

Prints its port on the first line of stdout, then serves until killed. Each session
appends what the client said to OUT/session.log (lines marked "plain" or "tls"), and
each accepted mail goes to OUT/message-N.eml. Modes: ok, refuse-login, no-starttls,
silent (accepts the connection and never answers)."""
import argparse
import os
import socket
import socketserver
import ssl
import threading

parser = argparse.ArgumentParser()
parser.add_argument("--cert", required=True)
parser.add_argument("--key", required=True)
parser.add_argument("--out", required=True)
parser.add_argument("--mode", default="ok")
args = parser.parse_args()
lock = threading.Lock()
count = [0]


def record(line):
    with lock, open(os.path.join(args.out, "session.log"), "a", encoding="utf-8", errors="replace") as f:
        f.write(line + "\n")


class Session(socketserver.StreamRequestHandler):
    def handle(self):
        if args.mode == "silent":
            self.request.recv(1)  # wait for the client to give up
            return
        sock = self.request
        tls = False
        rfile = sock.makefile("rb")

        def send(text):
            sock.sendall((text + "\r\n").encode())

        send("220 localhost ESMTP sink")
        while True:
            raw = rfile.readline()
            if not raw:
                return
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            record(("tls " if tls else "plain ") + line)
            verb = line.split(" ")[0].upper()
            if verb in ("EHLO", "HELO"):
                caps = ["250-localhost"]
                if not tls and args.mode != "no-starttls":
                    caps.append("250-STARTTLS")
                if tls or args.mode == "no-starttls":
                    caps.append("250-AUTH PLAIN")
                caps.append("250 8BITMIME")
                send("\r\n".join(caps))
            elif verb == "STARTTLS" and not tls and args.mode != "no-starttls":
                send("220 go ahead")
                ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
                ctx.load_cert_chain(args.cert, args.key)
                sock = ctx.wrap_socket(sock, server_side=True)
                rfile = sock.makefile("rb")
                tls = True
            elif verb == "AUTH":
                if len(line.split(" ")) < 3:  # the credentials follow on their own line
                    send("334 ")
                    record(("tls " if tls else "plain ") + rfile.readline().decode("utf-8", "replace").rstrip("\r\n"))
                if args.mode == "refuse-login":
                    send("535 5.7.8 authentication failed")
                else:
                    send("235 2.7.0 accepted")
            elif verb in ("MAIL", "RCPT", "RSET", "NOOP"):
                send("250 ok")
            elif verb == "DATA":
                send("354 go on")
                data = []
                while True:
                    part = rfile.readline()
                    if not part or part in (b".\r\n", b".\n"):
                        break
                    data.append(part)
                with lock:
                    count[0] += 1
                    n = count[0]
                with open(os.path.join(args.out, "message-%d.eml" % n), "wb") as f:
                    f.write(b"".join(data))
                send("250 queued")
            elif verb == "QUIT":
                send("221 bye")
                return
            else:
                send("502 not here")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


server = Server(("127.0.0.1", 0), Session)
print(server.server_address[1], flush=True)
server.serve_forever()
