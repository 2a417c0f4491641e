"""Loopback FTP server for tests (pyftpdlib), one user with a home folder.

Misbehaviours a client must survive, each switched on by its own flag:
  --hostile-listing   every directory listing also names "../x" (an entry outside the listed folder)
  --no-epsv           EPSV is unknown, so clients fall back to PASV
  --masquerade ADDR   PASV replies name ADDR instead of the server's own address
  --stall             after the login, NLST, LIST, RETR, STOR and MKD are never answered
  --endless-listing   every NLST sends names without end (until the client goes away)
"""

import logging
import os

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import BufferedIteratorProducer, FTPHandler
from pyftpdlib.servers import FTPServer

import peer_common


class HostileFS(AbstractedFS):
    def listdir(self, path):
        return list(super().listdir(path)) + ["../x"]


def stalled(self, *arguments):
    logging.info("stalling on purpose")


def endless_names(self, path):
    def names():
        number = 0
        while True:
            number += 1
            yield b"name-%012d\r\n" % number

    self.push_dtp_data(BufferedIteratorProducer(names()), isproducer=True, cmd="NLST")
    return path


def main():
    parser = peer_common.base_arguments(__doc__)
    parser.add_argument("--home", required=True)
    parser.add_argument("--user", default="tester")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--hostile-listing", action="store_true")
    parser.add_argument("--no-epsv", action="store_true")
    parser.add_argument("--masquerade")
    parser.add_argument("--stall", action="store_true")
    parser.add_argument("--endless-listing", action="store_true")
    args = parser.parse_args()
    peer_common.start(args)
    os.makedirs(args.home, exist_ok=True)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.home, perm="elradfmwMT")

    attributes = {
        "authorizer": authorizer,
        "banner": "Larkwheel test FTP peer ready.",
        "timeout": 120,
        "auth_failed_timeout": 0.1,  # answer a refused login at once, as the tests wait briefly
    }
    if args.hostile_listing:
        attributes["abstracted_fs"] = HostileFS
    if args.no_epsv:
        attributes["proto_cmds"] = {k: v for k, v in FTPHandler.proto_cmds.items() if k != "EPSV"}
    if args.masquerade:
        attributes["masquerade_address"] = args.masquerade
    if args.stall:
        for command in ("ftp_NLST", "ftp_LIST", "ftp_RETR", "ftp_STOR", "ftp_MKD"):
            attributes[command] = stalled
    if args.endless_listing:
        attributes["ftp_NLST"] = endless_names
    handler = type("PeerHandler", (FTPHandler,), attributes)

    server = FTPServer((peer_common.HOST, 0), handler)
    peer_common.announce(args, server.address[1])
    server.serve_forever()


if __name__ == "__main__":
    main()
