"""A server that answers well until a chosen point, from where it sends one byte a second, or reads
one byte a second: for tests that every call ends although each single read or write would.

  --protocol smtp|ftp|http|tls   the dialogue spoken; tls: TLS from the first byte (HTTPS, SMTPS)
  --slow-at WHAT                 where it turns slow:
      handshake    (TLS; SMTP after STARTTLS) the server's side of the TLS handshake comes one byte
                   a second
      greeting     (SMTP, FTP) the greeting comes one byte a second
      VERB         (SMTP, FTP) the reply to that command (MAIL, PWD, MKD, ...) comes one byte a second
      data         (FTP) a listing or download sends its data one byte a second
      store        (FTP) an upload's data are read one byte a second
      message      (SMTP) the message after DATA is read one byte a second
      header       (HTTP) the answer's header comes one byte a second
      body         (HTTP) the header comes at once, the body one byte a second
"""

import logging
import socket
import threading
import time

import peer_common

SMALL_BUFFER = 4096


def trickle(sock, text):
    """Sends `text` one byte a second, then goes on with more of the same for ever."""
    try:
        while True:
            for byte in text:
                sock.sendall(bytes([byte]))
                time.sleep(1)
    except OSError:
        pass  # the client gave up


def sip(sock):
    """Reads one byte a second until the client goes away."""
    try:
        while sock.recv(1):
            time.sleep(1)
    except OSError:
        pass


# The start of a TLS handshake record of 16 KiB: a client reads the whole record before it looks at
# it, so what follows one byte a second is never checked.
TLS_RECORD_START = b"\x16\x03\x03\x40\x00"


def trickle_handshake(sock):
    """Takes the client's hello, then answers it one byte a second."""
    sock.recv(4096)
    trickle(sock, TLS_RECORD_START)


def small_buffered_listener():
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    # A small receive buffer, set before listening so the connection's window is small from the
    # start: a client that writes fills it soon and then waits on the slow reads.
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, SMALL_BUFFER)
    listener.bind((peer_common.HOST, 0))
    listener.listen(4)
    return listener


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


def serve_http(connection, args):
    while connection.read_line() not in ("", None):
        pass
    if args.slow_at == "header":
        trickle(connection.sock, b"HTTP/1.1 200 OK\r\nX-Slow: " + b"x" * 64)
    else:
        connection.sock.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n")
        trickle(connection.sock, b"y")


def serve_smtp(connection, args):
    while True:
        line = connection.read_line()
        if line is None:
            return
        verb = line.split(" ", 1)[0].upper()
        logging.info("command %s", verb)
        if verb == args.slow_at:
            trickle(connection.sock, b"250-slow\r\n")
            return
        if verb == "STARTTLS" and args.slow_at == "handshake":
            connection.send("220 Ready to start TLS")
            trickle_handshake(connection.sock)
            return
        if verb in ("EHLO", "HELO"):
            connection.send("250-slow-peer\r\n250 8BITMIME")
        elif verb == "DATA":
            connection.send("354 End data with <CR><LF>.<CR><LF>")
            if args.slow_at == "message":
                sip(connection.sock)
                return
            while connection.read_line() not in (".", None):
                pass
            connection.send("250 Message accepted")
        elif verb == "QUIT":
            connection.send("221 Bye")
            return
        else:
            connection.send("250 OK")


def serve_ftp(connection, args):
    answers = {"USER": "331 Password required", "PASS": "230 Logged in", "TYPE": "200 Type set",
               "PWD": '257 "/" is the current folder', "CWD": "550 No such folder", "MKD": "257 Made",
               "QUIT": "221 Bye"}
    data_listener = None
    while True:
        line = connection.read_line()
        if line is None:
            return
        verb = line.split(" ", 1)[0].upper()
        logging.info("command %s", verb)
        if verb == args.slow_at:
            trickle(connection.sock, b"250-slow\r\n")
            return
        if verb == "EPSV":
            data_listener = small_buffered_listener()
            connection.send("229 Entering Extended Passive Mode (|||%d|)" % data_listener.getsockname()[1])
        elif verb in ("NLST", "LIST", "RETR", "STOR"):
            connection.send("150 Opening data connection")
            data, _ = data_listener.accept()
            if verb == "STOR" and args.slow_at == "store":
                sip(data)
            elif verb != "STOR" and args.slow_at == "data":
                trickle(data, b"name\r\n")
            data.close()
            connection.send("226 Transfer complete")
        else:
            connection.send(answers.get(verb, "502 Command not implemented"))
            if verb == "QUIT":
                return


def serve(sock, args):
    connection = Connection(sock)
    try:
        if args.protocol == "http":
            serve_http(connection, args)
            return
        if args.protocol == "tls":
            trickle_handshake(sock)
            return
        if args.slow_at == "greeting":
            trickle(sock, b"220-slow\r\n")
            return
        connection.send("220 slow-peer ready")
        if args.protocol == "smtp":
            serve_smtp(connection, args)
        else:
            serve_ftp(connection, args)
    except OSError:
        logging.exception("connection ended")
    finally:
        sock.close()


def main():
    parser = peer_common.base_arguments(__doc__)
    parser.add_argument("--protocol", choices=["smtp", "ftp", "http", "tls"], required=True)
    parser.add_argument("--slow-at", required=True)
    args = parser.parse_args()
    peer_common.start(args)

    listener = small_buffered_listener()
    peer_common.announce(args, listener.getsockname()[1])
    while True:
        sock, _ = listener.accept()
        threading.Thread(target=serve, args=(sock, args), daemon=True).start()


if __name__ == "__main__":
    main()
