# A mail server on 127.0.0.1 for the sender's tests: every message it takes is
# written to the out folder as msg<n>.eml, after four lines that say what the
# server saw (MAIL FROM, RCPT TO, the TLS version or "none", the login or
# "none") and a blank line; with "reject" it refuses every recipient.
#
# Usage: smtp_sink.py <port> <out folder> <accept|reject> <ready file>
#                     [--starttls CERT KEY | --tls CERT KEY] [--login USER PASSWORD]
#   --starttls  offers STARTTLS and refuses everything but EHLO, NOOP and QUIT
#               before it
#   --tls       speaks TLS from the first byte (implicit TLS, as on port 465)
#   --login     requires AUTH with this user and password; every attempt, good
#               or bad, leaves a file login<n>.txt in the out folder
import argparse
import os
import ssl
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

parser = argparse.ArgumentParser()
parser.add_argument("port", type=int)
parser.add_argument("out")
parser.add_argument("mode", choices=["accept", "reject"])
parser.add_argument("ready")
tls = parser.add_mutually_exclusive_group()
tls.add_argument("--starttls", nargs=2, metavar=("CERT", "KEY"))
tls.add_argument("--tls", nargs=2, metavar=("CERT", "KEY"))
parser.add_argument("--login", nargs=2, metavar=("USER", "PASSWORD"))
args = parser.parse_args()


def next_name(prefix):
    return os.path.join(args.out, "%s%d" % (prefix, len(os.listdir(args.out))))


def write_whole(name, extension, data):
    # Written under another name and renamed, so the test never reads half.
    with open(name + ".tmp", "wb") as f:
        f.write(data)
    os.rename(name + ".tmp", name + extension)


def tls_version(server):
    transport = server.transport
    ssl_object = transport.get_extra_info("ssl_object") if transport is not None else None
    return ssl_object.version() if ssl_object is not None else "none"


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if args.mode == "reject":
            return "550 5.1.1 mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        login = session.auth_data.login.decode() if session.authenticated else "none"
        preamble = "MAIL FROM %s\r\nRCPT TO %s\r\nTLS %s\r\nLOGIN %s\r\n\r\n" % (
            envelope.mail_from, ";".join(envelope.rcpt_tos), tls_version(server), login)
        write_whole(next_name("msg"), ".eml", preamble.encode() + (envelope.original_content or envelope.content))
        return "250 Message accepted"


def authenticate(server, session, envelope, mechanism, auth_data):
    if not isinstance(auth_data, LoginPassword):
        return AuthResult(success=False, handled=False)
    write_whole(next_name("login"), ".txt", auth_data.login)
    good = (auth_data.login.decode(), auth_data.password.decode()) == tuple(args.login)
    return AuthResult(success=good, handled=False, auth_data=auth_data)


def server_context(cert, key):
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)
    return context


options = {}
if args.starttls:
    options.update(tls_context=server_context(*args.starttls), require_starttls=True)
if args.tls:
    options["ssl_context"] = server_context(*args.tls)
if args.login:
    # aiosmtpd counts only STARTTLS as encryption; implicit TLS is encrypted too.
    options.update(authenticator=authenticate, auth_required=True, auth_require_tls=not args.tls)

controller = Controller(Handler(), hostname="127.0.0.1", port=args.port, **options)
controller.start()
open(args.ready, "w").close()
while True:
    time.sleep(1)
