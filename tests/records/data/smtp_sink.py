# A mail server on 127.0.0.1 for the sender's tests: every message it takes is
# written to the out folder; with "reject" it refuses every recipient.
# Usage: smtp_sink.py <port> <out folder> <accept|reject> <ready file>
import os
import sys
import time

from aiosmtpd.controller import Controller

port, out, mode, ready = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]


class Handler:
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if mode == "reject":
            return "550 5.1.1 mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        n = len(os.listdir(out))
        name = os.path.join(out, "msg%d" % n)
        with open(name + ".tmp", "wb") as f:
            f.write(("MAIL FROM " + envelope.mail_from + "\r\n").encode())
            f.write(("RCPT TO " + ";".join(envelope.rcpt_tos) + "\r\n\r\n").encode())
            f.write(envelope.original_content or envelope.content)
        os.rename(name + ".tmp", name + ".eml")
        return "250 Message accepted"


controller = Controller(Handler(), hostname="127.0.0.1", port=port)
controller.start()
open(ready, "w").close()
while True:
    time.sleep(1)
