"""Loopback SMTP server for tests: plain SMTP, SMTPS (TLS from the first byte) or STARTTLS,
optionally with AUTH LOGIN and AUTH PLAIN for one user.

Every accepted message lands in the spool folder as msg-NNNN.eml (the DATA bytes exactly as
received), msg-NNNN.decoded/ (the message as Python's e-mail package reads it: subject.txt,
from.txt and to.txt with the decoded headers, body.txt with the decoded text of the plain or else
HTML body, body-type.txt with its media type and charset, and attachments/<decoded file name> for
each attachment), and last msg-NNNN.env (the envelope: one "key=value" per line: mail_from,
rcpt_to once per recipient, tls=0/1, auth=<user or empty>), so a test that sees the .env file can
read everything else. commands.log records EHLO, HELO, STARTTLS, AUTH and QUIT events in order.
"""

import asyncio
import email
import email.policy
import itertools
import logging
import os

from aiosmtpd.smtp import SMTP, AuthResult

import peer_common


def write_decoded(folder, data):
    """Writes the message as an independent MIME reader sees it."""
    message = email.message_from_bytes(data, policy=email.policy.default)
    os.makedirs(os.path.join(folder, "attachments"))

    def write_text(name, text):
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as out:
            out.write(text)

    for header in ("subject", "from", "to"):
        write_text(header + ".txt", str(message[header] or ""))
    body = message.get_body(preferencelist=("plain", "html"))
    if body is not None:
        write_text("body.txt", body.get_content())
        write_text("body-type.txt", "%s; charset=%s" % (body.get_content_type(), body.get_content_charset()))
    for part in message.iter_attachments():
        name = os.path.basename(part.get_filename() or "unnamed")
        with open(os.path.join(folder, "attachments", name), "wb") as out:
            out.write(part.get_payload(decode=True))


class SpoolHandler:
    def __init__(self, spool, mode, stall_quit):
        self.spool = spool
        self.mode = mode
        self.stall_quit = stall_quit
        self.counter = itertools.count(1)
        self.commands = open(os.path.join(spool, "commands.log"), "a", encoding="utf-8", buffering=1)

    def record(self, line):
        self.commands.write(line + "\n")

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        self.record("EHLO " + hostname)
        return responses

    async def handle_HELO(self, server, session, envelope, hostname):
        session.host_name = hostname
        self.record("HELO " + hostname)
        return "250 {}".format(server.hostname)

    def handle_STARTTLS(self, server, session, envelope):
        self.record("STARTTLS")
        return True

    async def handle_QUIT(self, server, session, envelope):
        self.record("QUIT")
        if self.stall_quit:
            await asyncio.sleep(3600)
        return "221 Bye"

    # Every address at the domain refused.invalid is refused, as a server refuses an unknown mailbox.
    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@refused.invalid"):
            return "550 5.1.1 <%s>: Recipient address rejected" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        number = next(self.counter)
        base = os.path.join(self.spool, "msg-%04d" % number)
        data = envelope.original_content or envelope.content
        with open(base + ".eml", "wb") as out:
            out.write(data)
        try:
            write_decoded(base + ".decoded", data)
        except Exception:
            logging.exception("cannot decode message %d", number)
        over_tls = self.mode == "smtps" or session.ssl is not None
        user = session.auth_data if session.authenticated else ""
        lines = ["mail_from=" + (envelope.mail_from or "")]
        lines += ["rcpt_to=" + rcpt for rcpt in envelope.rcpt_tos]
        lines += ["tls=%d" % (1 if over_tls else 0), "auth=" + (user or "")]
        temporary = base + ".env.tmp"
        with open(temporary, "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
        os.replace(temporary, base + ".env")
        return "250 Message accepted for delivery"


def make_authenticator(handler, user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        login = auth_data.login.decode("utf-8", "replace")
        given = auth_data.password.decode("utf-8", "replace")
        accepted = login == user and given == password
        handler.record("AUTH %s %s %s" % (mechanism, login, "ok" if accepted else "refused"))
        return AuthResult(success=accepted, handled=False, auth_data=login if accepted else None)

    return authenticate


def main():
    parser = peer_common.base_arguments(__doc__)
    parser.add_argument("--security", choices=["plain", "smtps", "starttls"], default="plain")
    parser.add_argument("--spool", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--user", help="enables AUTH LOGIN and AUTH PLAIN for this user")
    parser.add_argument("--password", default="")
    parser.add_argument("--stall-quit", action="store_true", help="never answer QUIT")
    args = parser.parse_args()
    peer_common.start(args)
    os.makedirs(args.spool, exist_ok=True)

    handler = SpoolHandler(args.spool, args.security, args.stall_quit)
    tls = peer_common.server_tls_context(args.cert, args.key) if args.security != "plain" else None
    settings = dict(hostname="larkwheel-test-peer", decode_data=False, timeout=120)
    if args.user:
        settings["authenticator"] = make_authenticator(handler, args.user, args.password)
        # Over STARTTLS the server offers AUTH only once TLS runs, as real servers do.
        settings["auth_require_tls"] = args.security == "starttls"
    if args.security == "starttls":
        settings["tls_context"] = tls

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)

    def factory():
        return SMTP(handler, loop=loop, **settings)

    server_ssl = tls if args.security == "smtps" else None
    server = loop.run_until_complete(loop.create_server(factory, peer_common.HOST, 0, ssl=server_ssl))
    peer_common.announce(args, server.sockets[0].getsockname()[1])
    logging.info("security=%s auth=%s", args.security, bool(args.user))
    loop.run_forever()


if __name__ == "__main__":
    main()
