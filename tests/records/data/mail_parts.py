# Reads a message the mail sink took (msg<n>.eml: four lines of what the
# server saw, a blank line, then the message) with Python's own e-mail
# parser, and writes what a mail program would show: the header names in
# order (headers.txt, one a line), the decoded Subject (subject.txt) and the
# decoded body (body.txt), each as UTF-8 bytes.
#
# Usage: mail_parts.py <message file> <out folder>
import email
import email.header
import email.policy
import os
import sys

with open(sys.argv[1], "rb") as f:
    data = f.read()
message = email.message_from_bytes(data.split(b"\r\n\r\n", 1)[1], policy=email.policy.compat32)
out = sys.argv[2]
with open(os.path.join(out, "headers.txt"), "w") as f:
    f.write("".join(name + "\n" for name in message.keys()))
subject = str(email.header.make_header(email.header.decode_header(message["Subject"])))
with open(os.path.join(out, "subject.txt"), "wb") as f:
    f.write(subject.encode("utf-8"))
with open(os.path.join(out, "body.txt"), "wb") as f:
    f.write(message.get_payload(decode=True))
