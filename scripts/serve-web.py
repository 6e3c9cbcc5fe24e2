#!/usr/bin/env python3
"""Serves the built site (build/web/site) on 127.0.0.1 at the port given (8000 by
default), until Ctrl+C; a port already in use is said in one line, with how to pick
another."""
import functools
import http.server
import os
import sys

port = int(sys.argv[1]) if len(sys.argv) > 1 and sys.argv[1] else 8000
site = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "build", "web", "site")

handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=site)
handler.func.extensions_map = {**handler.func.extensions_map,
                               ".webmanifest": "application/manifest+json",
                               ".js": "text/javascript", ".wasm": "application/wasm"}
try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
except OSError as error:
    print(f"serve-web: port {port} cannot be used ({error.strerror}): "
          "pick another with make serve-web PORT=...", file=sys.stderr)
    sys.exit(1)
print(f"Lunar Hopper at http://localhost:{port}/ (Ctrl+C stops the server)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
finally:
    server.server_close()
