#!/usr/bin/python3
"""The alert watcher's peers for its tests, on 127.0.0.1: an SMTP server that takes mail only
after STARTTLS and a login, and a webhook receiver that takes a POST only with a valid
X-IC-Signature (HMAC-SHA256 of the timestamp, a dot and the body, with the shared secret).
Each message taken is written to OUT as one JSON line; "ready" is printed once both listen.

  alert_peers.py SMTP_PORT HTTP_PORT CERT KEY USER PASSWORD SECRET OUT
"""
import hashlib
import hmac
import json
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword

smtp_port, http_port, cert, key, user, password, secret, out = sys.argv[1:9]
lock = threading.Lock()


def record(entry):
    with lock, open(out, "a", encoding="utf-8") as f:
        f.write(json.dumps(entry) + "\n")


class Mail:
    async def handle_DATA(self, server, session, envelope):
        record({"peer": "smtp", "from": envelope.mail_from, "to": envelope.rcpt_tos,
                "tls": session.ssl is not None,
                "content": envelope.content.decode("utf-8", "replace")})
        return "250 OK"


def login(server, session, envelope, mechanism, auth_data):
    ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == user
          and auth_data.password.decode() == password)
    return AuthResult(success=ok)


class Webhook(BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        stamp = self.headers.get("X-IC-Timestamp", "")
        expected = "sha256=" + hmac.new(secret.encode(), stamp.encode() + b"." + body,
                                        hashlib.sha256).hexdigest()
        good = hmac.compare_digest(expected, self.headers.get("X-IC-Signature", ""))
        if good:
            record({"peer": "webhook", "path": self.path, "body": json.loads(body)})
        self.send_response(204 if good else 401)
        self.end_headers()

    def log_message(self, *args):
        pass


context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)
controller = Controller(Mail(), hostname="127.0.0.1", port=int(smtp_port), tls_context=context,
                        require_starttls=True, auth_require_tls=True, authenticator=login)
controller.start()
http = ThreadingHTTPServer(("127.0.0.1", int(http_port)), Webhook)
print("ready", flush=True)
try:
    http.serve_forever()
finally:
    controller.stop()
