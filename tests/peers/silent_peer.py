"""A TCP server that accepts every connection and never sends a byte: for time-out tests of any
protocol client."""

import socket

import peer_common


def main():
    parser = peer_common.base_arguments(__doc__)
    args = parser.parse_args()
    peer_common.start(args)

    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((peer_common.HOST, 0))
    listener.listen(16)
    peer_common.announce(args, listener.getsockname()[1])

    held = []  # accepted connections stay open and unanswered until the peer ends
    while True:
        connection, _ = listener.accept()
        held.append(connection)


if __name__ == "__main__":
    main()
