"""The repository's web/ folder served on 127.0.0.1, with extra test pages beside it.

For tests of the panel's modules in a real browser where no service is needed (the virtual
table, the sort rules); the pages that talk to the service are tested against the real tolvard.
"""

import contextlib
import functools
import http.server
import os
import threading

WEB = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "web"))


class _Handler(http.server.SimpleHTTPRequestHandler):
    extra = {}

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        page = self.extra.get(self.path.split("?")[0])
        if page is None:
            return super().do_GET()
        body = page.encode()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


_Handler.extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                           ".js": "text/javascript", ".css": "text/css"}


@contextlib.contextmanager
def static_site(pages):
    """pages: {"/test/x.html": html}. Yields the base URL."""
    handler = type("Handler", (_Handler,), {"extra": dict(pages)})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                             functools.partial(handler, directory=WEB))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()
        server.server_close()
        thread.join()
