"""Shared start-up of the loopback test peers.

Every peer binds 127.0.0.1 on a port the system picks, then writes that port to its ready file
(atomically, so the test never reads half a number). It ends when its standard input closes
(the test process that started it went away) or when its lifetime runs out, whichever is first,
so no peer outlives a crashed test for long.
"""

import argparse
import logging
import os
import sys
import threading

HOST = "127.0.0.1"


def base_arguments(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--ready-file", required=True, help="file that receives the bound port")
    parser.add_argument("--log-file", help="where the peer writes its log (default: standard error)")
    parser.add_argument("--lifetime", type=float, default=600.0, help="seconds before the peer ends itself")
    return parser


def start(args):
    """Sets up logging and the two ways the peer ends on its own."""
    logging.basicConfig(
        filename=args.log_file,
        level=logging.INFO,
        format="%(asctime)s %(name)s %(levelname)s %(message)s",
    )

    def watch_stdin():
        try:
            while sys.stdin.buffer.read(4096):
                pass
        finally:
            os._exit(0)

    threading.Thread(target=watch_stdin, daemon=True).start()
    timer = threading.Timer(args.lifetime, lambda: os._exit(0))
    timer.daemon = True
    timer.start()


def announce(args, port):
    temporary = args.ready_file + ".tmp"
    with open(temporary, "w", encoding="ascii") as out:
        out.write(str(port))
    os.replace(temporary, args.ready_file)
    logging.info("listening on %s:%d", HOST, port)


def server_tls_context(cert_file, key_file):
    """A server-side context for the peers' TLS modes: TLS 1.2 or later, no client certificates."""
    import ssl

    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(cert_file, key_file)
    return context
