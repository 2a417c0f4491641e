"""Loopback HTTP or HTTPS server for tests: serves the files of one folder (GET and HEAD).

Besides the files:
  /status/NNN          answers status NNN with a short text body
  /bodiless/NNN        answers status NNN (204, 304) with a Content-Length of 42 and, as such
                       answers do, no body
  /redirect?to=PATH    answers 302 with Location PATH
  /cut                 promises a body of 1000 bytes, sends 10 and closes the connection
  /stall               promises a body of 1000 bytes, sends 10 and then nothing for 30 seconds
  /endless             answers 200 with a body that never ends (until the client goes away)
With --request-log FILE every request line is appended to FILE, with the Host header after a tab.
"""

import functools
import http.server
import logging
import ssl
import time
import urllib.parse

import peer_common


class Handler(http.server.SimpleHTTPRequestHandler):
    request_log = None

    def log_message(self, format, *arguments):
        logging.info("%s " + format, self.address_string(), *arguments)

    def record(self):
        if self.request_log:
            with open(self.request_log, "a", encoding="utf-8") as out:
                out.write("%s\t%s\n" % (self.requestline, self.headers.get("Host", "")))

    def answer_extra(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path.startswith("/status/") and url.path[len("/status/"):].isdigit():
            status = int(url.path[len("/status/"):])
            body = ("status %d\n" % status).encode("ascii")
            self.send_response(status)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)
            return True
        if url.path.startswith("/bodiless/") and url.path[len("/bodiless/"):].isdigit():
            self.send_response(int(url.path[len("/bodiless/"):]))
            self.send_header("Content-Length", "42")
            self.end_headers()
            return True
        if url.path in ("/cut", "/stall"):
            self.send_response(200)
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(b"0123456789")
            self.wfile.flush()
            if url.path == "/stall":
                time.sleep(30)
            self.close_connection = True
            return True
        if url.path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.end_headers()
            chunk = b"endless " * 8192
            try:
                while self.command != "HEAD":
                    self.wfile.write(chunk)
            except OSError:
                pass  # the client stopped reading
            self.close_connection = True
            return True
        if url.path == "/closed":
            # No length and no chunks: the page ends where the server closes the connection.
            self.send_response(200)
            self.send_header("Content-Type", "text/plain; charset=utf-8")
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(b"a page that ends at the close")
            self.close_connection = True
            # Over TLS the connection ends without close_notify, as many servers end it.
            if isinstance(self.connection, ssl.SSLSocket):
                self.connection.abrupt_end = True
            return True
        if url.path in ("/long-header", "/many-headers", "/no-colon"):
            self.send_response(200)
            if url.path == "/long-header":
                self.send_header("X-Long", "v" * 9000)
            elif url.path == "/many-headers":
                for number in range(120):
                    self.send_header("X-Header-%d" % number, "v")
            else:
                self._headers_buffer.append(b"n" * 300 + b"\r\n")  # a name without end
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        if url.path == "/redirect":
            target = urllib.parse.parse_qs(url.query).get("to", ["/"])[0]
            self.send_response(302)
            self.send_header("Location", target)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        return False

    def do_GET(self):
        self.record()
        if not self.answer_extra():
            super().do_GET()

    def do_HEAD(self):
        self.record()
        if not self.answer_extra():
            super().do_HEAD()


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    handshake_delay = 0.0

    def get_request(self):
        # A server slow to answer: the client's first bytes (its TLS hello) wait this long.
        time.sleep(self.handshake_delay)
        return super().get_request()

    def shutdown_request(self, request):
        # End TLS with close_notify, as a well-behaved server does; without it OpenSSL clients
        # report the end of the answer as an unexpected end of file.
        if isinstance(request, ssl.SSLSocket) and not getattr(request, "abrupt_end", False):
            try:
                request.settimeout(2)
                request = request.unwrap()
            except (OSError, ValueError):
                pass
        super().shutdown_request(request)


def main():
    parser = peer_common.base_arguments(__doc__)
    parser.add_argument("--root", required=True, help="folder whose files are served")
    parser.add_argument("--cert", help="serve HTTPS with this certificate")
    parser.add_argument("--key")
    parser.add_argument("--request-log")
    parser.add_argument("--handshake-delay", type=float, default=0.0,
                        help="seconds each connection waits before it is accepted")
    args = parser.parse_args()
    peer_common.start(args)

    Handler.request_log = args.request_log
    handler = functools.partial(Handler, directory=args.root)
    server = Server((peer_common.HOST, 0), handler)
    server.handshake_delay = args.handshake_delay
    if args.cert:
        context = peer_common.server_tls_context(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    peer_common.announce(args, server.server_address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
