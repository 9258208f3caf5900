#!/usr/bin/env python3
"""serve_site.py FOLDER: serves FOLDER on 127.0.0.1, on IRONFLAG_WEB_PORT or a free port, and
prints the address on its first line."""
import functools
import http.server
import os
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream"}

    def log_message(self, format, *args):  # one line per request on standard error
        sys.stderr.write("%s\n" % (format % args))


def main():
    if len(sys.argv) != 2 or not os.path.isdir(sys.argv[1]):
        sys.exit("usage: serve_site.py FOLDER")
    port = int(os.environ.get("IRONFLAG_WEB_PORT", "0"))
    handler = functools.partial(SiteHandler, directory=sys.argv[1])
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print("serving %s on http://127.0.0.1:%d/ (Ctrl-C stops)" % (sys.argv[1], server.server_port),
              flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
