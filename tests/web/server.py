"""A static web server on 127.0.0.1 for the page's tests, with files it can be told to refuse."""
import functools
import http.server
import threading


class _Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, refused=(), isolated=False, **kwargs):
        self.refused = refused
        self.isolated = isolated
        super().__init__(*args, **kwargs)

    def end_headers(self):
        # What makes a page cross-origin isolated, so that it may have threads.
        if self.isolated:
            self.send_header("Cross-Origin-Opener-Policy", "same-origin")
            self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()

    def do_GET(self):
        if self.path.split("?")[0].lstrip("/") in self.refused:
            self.send_error(503, "Refused by the test")
            return
        super().do_GET()

    def log_message(self, *args):
        pass


class Server:
    """Serves folder on a free port of 127.0.0.1 until stopped; refused names get 503; isolated adds
    the headers of a cross-origin isolated page."""

    def __init__(self, folder, refused=(), isolated=False):
        handler = functools.partial(_Handler, directory=folder, refused=tuple(refused), isolated=isolated)
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.httpd.server_address[1]}/"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()
        self.thread.join()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
