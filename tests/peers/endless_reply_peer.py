"""A minimal SMTP or FTP server that answers like a real one until a chosen point, where its reply
never ends: line after line of a reply of many lines ("250-..."), until the client goes away.

  --protocol smtp|ftp   the dialogue spoken
  --endless-at WHAT     "greeting", or the command (EHLO, MAIL, QUIT, USER, EPSV, ...) whose reply
                        never ends
  --cut                 at that point send one line of a reply of many lines and close the
                        connection instead
  --line-without-end    at that point send one line that never ends (no line break) instead
  --security            for SMTP: plain, smtps (TLS from the first byte) or starttls (offered
                        in the EHLO reply); needs --cert and --key for TLS
"""

import logging
import socket
import threading

import peer_common

LINE = b"-" + b"x" * 72 + b"\r\n"


class Connection:
    def __init__(self, sock):
        self.sock = sock
        self.pending = b""

    def send(self, text):
        self.sock.sendall(text.encode("ascii") + b"\r\n")

    def read_line(self):
        while b"\n" not in self.pending:
            chunk = self.sock.recv(4096)
            if not chunk:
                return None
            self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        return line.rstrip(b"\r").decode("utf-8", "replace")


def endless(connection, code, cut, line_without_end=False):
    if line_without_end:
        block = b"x" * 65536
        try:
            connection.sock.sendall(code.encode("ascii") + b" ")
            while True:
                connection.sock.sendall(block)
        except OSError:
            pass  # the client gave up
        return
    block = code.encode("ascii") + LINE
    if cut:
        connection.sock.sendall(block)
        return
    block *= 1024
    try:
        while True:
            connection.sock.sendall(block)
    except OSError:
        pass  # the client gave up


def smtp_reply(connection, verb, args, tls_context, over_tls):
    if verb in ("EHLO", "HELO"):
        lines = ["250-endless-peer"]
        if tls_context is not None and not over_tls and args.security == "starttls":
            lines.append("250-STARTTLS")
        lines.append("250 8BITMIME")
        connection.send("\r\n".join(lines))
    elif verb == "STARTTLS":
        connection.send("220 Ready to start TLS")
        connection.sock = tls_context.wrap_socket(connection.sock, server_side=True)
        connection.pending = b""
        return "tls"
    elif verb == "DATA":
        connection.send("354 End data with <CR><LF>.<CR><LF>")
        while connection.read_line() not in (".", None):
            pass
        connection.send("250 Message accepted")
    elif verb == "QUIT":
        connection.send("221 Bye")
        return "quit"
    elif verb in ("MAIL", "RCPT", "RSET", "NOOP"):
        connection.send("250 OK")
    else:
        connection.send("502 Command not implemented")
    return None


def ftp_reply(connection, verb):
    answers = {"USER": "331 Password required", "PASS": "230 Logged in", "TYPE": "200 Type set",
               "PWD": '257 "/" is the current folder', "CWD": "250 Folder changed", "QUIT": "221 Bye"}
    connection.send(answers.get(verb, "502 Command not implemented"))
    return "quit" if verb == "QUIT" else None


def serve(sock, args, tls_context):
    over_tls = args.security == "smtps"
    connection = Connection(tls_context.wrap_socket(sock, server_side=True) if over_tls else sock)
    try:
        if args.endless_at == "greeting":
            endless(connection, "220", args.cut, args.line_without_end)
            return
        connection.send("220 endless-peer ready")
        while True:
            line = connection.read_line()
            if line is None:
                return
            verb = line.split(" ", 1)[0].upper()
            logging.info("command %s", verb)
            if verb == args.endless_at:
                endless(connection, "250", args.cut, args.line_without_end)
                return
            if args.protocol == "smtp":
                outcome = smtp_reply(connection, verb, args, tls_context, over_tls)
            else:
                outcome = ftp_reply(connection, verb)
            if outcome == "tls":
                over_tls = True
            elif outcome == "quit":
                return
    except OSError:
        logging.exception("connection ended")
    finally:
        connection.sock.close()


def main():
    parser = peer_common.base_arguments(__doc__)
    parser.add_argument("--protocol", choices=["smtp", "ftp"], required=True)
    parser.add_argument("--endless-at", required=True)
    parser.add_argument("--cut", action="store_true")
    parser.add_argument("--line-without-end", action="store_true")
    parser.add_argument("--security", choices=["plain", "smtps", "starttls"], default="plain")
    parser.add_argument("--cert")
    parser.add_argument("--key")
    args = parser.parse_args()
    peer_common.start(args)
    tls_context = peer_common.server_tls_context(args.cert, args.key) if args.security != "plain" else None

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((peer_common.HOST, 0))
    listener.listen(16)
    peer_common.announce(args, listener.getsockname()[1])
    while True:
        sock, _ = listener.accept()
        threading.Thread(target=serve, args=(sock, args, tls_context), daemon=True).start()


if __name__ == "__main__":
    main()
