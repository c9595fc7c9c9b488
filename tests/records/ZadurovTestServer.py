#!/usr/bin/env python3
"""A stand-in for Zadu@rov's DataPackageImport service, for the tests only.

Serves HTTPS on 127.0.0.1 on a port of the system's choice, which it writes to
<folder>/port once it listens. Every request is recorded as
<folder>/request-<n>.head (method, path, then each header as "Name: value")
and <folder>/request-<n>.body (the body's bytes). Each reply is the bytes of
--reply with status 200. With --silent it reads the request and never answers.
A POST whose ImportPackage element does not carry --namespace as its default
namespace gets status 500 and a SOAP fault instead. It ends by itself after
--lifetime seconds, whatever happens to the test.
"""

import argparse
import http.server
import os
import ssl
import threading


FAULT = (b'<?xml version="1.0" encoding="utf-8"?><soap:Envelope '
         b'xmlns:soap="http://schemas.xmlsoap.org/soap/envelope/"><soap:Body><soap:Fault>'
         b'<faultcode>soap:Client</faultcode><faultstring>Unknown namespace</faultstring>'
         b'</soap:Fault></soap:Body></soap:Envelope>')


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--reply", required=True)
    parser.add_argument("--namespace", required=True)
    parser.add_argument("--silent", action="store_true")
    parser.add_argument("--lifetime", type=float, default=60.0)
    args = parser.parse_args()

    with open(args.reply, "rb") as f:
        reply = f.read()
    stop = threading.Event()
    count_lock = threading.Lock()
    count = [0]

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *unused):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length", "0"))
            body = self.rfile.read(length) if length > 0 else b""
            with count_lock:
                count[0] += 1
                n = count[0]
            base = os.path.join(args.folder, "request-%d" % n)
            with open(base + ".body", "wb") as f:
                f.write(body)
            head = "%s %s\n" % (self.command, self.path)
            head += "".join("%s: %s\n" % (k, v) for k, v in self.headers.items())
            with open(base + ".head.tmp", "w", encoding="utf-8") as f:
                f.write(head)
            os.rename(base + ".head.tmp", base + ".head")
            if args.silent:
                stop.wait(args.lifetime)
                self.close_connection = True
                return
            status, answer = 200, reply
            expected = ('<ImportPackage xmlns = "%s"' % args.namespace).encode("utf-8")
            if self.command == "POST" and expected not in body:
                status, answer = 500, FAULT
            self.send_response(status)
            self.send_header("Content-Type", "text/xml; charset=utf-8")
            self.send_header("Content-Length", str(len(answer)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(answer)
            self.close_connection = True

        do_GET = handle_any
        do_POST = handle_any

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    port_file = os.path.join(args.folder, "port")
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(port_file + ".tmp", port_file)

    timer = threading.Timer(args.lifetime, server.shutdown)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever(poll_interval=0.1)
    finally:
        stop.set()


if __name__ == "__main__":
    main()
