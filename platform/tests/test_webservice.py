"""Tests of the content web service stand-in, run against the real server process."""

import base64
import hashlib
import http.client
import io
import json
import os
import select
import signal
import socket
import subprocess
import sys
import threading
import time
import unittest
import zipfile
from urllib.parse import quote, urlsplit

HERE = os.path.dirname(os.path.abspath(__file__))
# The server uses the standard library alone: its processes start without
# the site packages (-S), which saves most of an interpreter's start.
SERVER = os.path.join(HERE, os.pardir, "webservice", "server.py")
SEED = os.path.join(HERE, os.pardir, "webservice", "seed.json")
DEFAULT_SALT = "Wq3vTn8LbRz2MeYs6GhKa4UdXo1PcJf7NiBw5QtEr9HmZy0SgDkVl2AuOx8CjFn3"
TEACHER = ("teacher@tesyra.test", "Teacher-Pass-1")
ADMIN = ("admin@tesyra.test", "Admin-Pass-2")
AUTHOR = ("author@tesyra.test", "Author-Pass-3")
FORM = "application/x-www-form-urlencoded"


def load_seed():
    with open(SEED, encoding="utf-8") as handle:
        return json.load(handle)


def hashed(password, salt=DEFAULT_SALT):
    return hashlib.sha256((password + salt + password).encode("utf-8")).hexdigest()


def compact(value):
    return json.dumps(value, separators=(",", ":"), ensure_ascii=False)


def form_body(data):
    """The form as the clients send it: one item "data", fully percent-encoded."""
    return "data=" + quote(compact(data), safe="")


def make_zip(files):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, content in files.items():
            archive.writestr(name, content)
    return buffer.getvalue()


def multipart(data, filename, content, boundary="boundary_.oOo._MTIz+NDU2/Nzg5MA=="):
    """A course upload shaped like the one Qt's multipart body writes (quoted boundary)."""
    parts = [b"--" + boundary.encode() + b"\r\n"
             b'Content-Disposition: form-data; name="data"\r\n\r\n' + compact(data).encode("utf-8") + b"\r\n"]
    if filename is not None:
        parts.append(b"--" + boundary.encode() + b"\r\n"
                     b'Content-Disposition: form-data; name="file"; filename="' + filename.encode() + b'"\r\n\r\n'
                     + content + b"\r\n")
    body = b"".join(parts) + b"--" + boundary.encode() + b"--\r\n"
    return body, 'multipart/form-data; boundary="%s"' % boundary


class Reply:
    def __init__(self, response, body):
        self.code = response.status
        self.headers = response.headers
        self.body = body

    def json(self):
        return json.loads(self.body.decode("utf-8"))


class Service:
    """One server process on 127.0.0.1 with a free port."""

    def __init__(self, *args):
        self.process = subprocess.Popen(
            [sys.executable, "-B", "-S", SERVER, "--port", "0", "--exit-on-eof"] + list(args),
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        ready, _, _ = select.select([self.process.stdout], [], [], 20)
        line = self.process.stdout.readline().decode("ascii").strip() if ready else ""
        if not line.startswith("LISTENING http://127.0.0.1:"):
            self.stop()
            raise RuntimeError("server did not start: %r" % line)
        self.url = line.split(" ", 1)[1]
        self.port = urlsplit(self.url).port

    def stop(self):
        self.process.stdin.close()
        if self.process.poll() is None:
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()

    def request(self, method, path, body=b"", headers=None, timeout=10):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)
        try:
            if isinstance(body, str):
                body = body.encode("utf-8")
            connection.request(method, path, body=body if method == "POST" else None, headers=headers or {})
            response = connection.getresponse()
            return Reply(response, response.read())
        finally:
            connection.close()

    def post(self, path, data=None, session=None, raw=None, content_type=FORM, headers=None):
        all_headers = {"Content-Type": content_type}
        if session is not None:
            all_headers["X-TESYRA-USER-ID"] = str(session[0])
            all_headers["X-TESYRA-TOKEN"] = session[1]
        all_headers.update(headers or {})
        return self.request("POST", path, raw if raw is not None else form_body(data), all_headers)

    def envelope(self, path, data=None, session=None, **kwargs):
        reply = self.post(path, data, session, **kwargs)
        assert reply.code == 200, (reply.code, reply.body)
        return reply.json()

    def sign_in(self, account=TEACHER, salt=DEFAULT_SALT):
        answer = self.envelope("/user.php?action=login", {"email": account[0], "password": hashed(account[1], salt)})
        assert answer["status"] == 200, answer
        return int(answer["data"]["id"]), answer["data"]["token"]

    def control(self, method, name, value=None):
        body = json.dumps(value).encode("utf-8") if value is not None else b""
        reply = self.request(method, "/__control/" + name, body, {"Content-Type": "application/json"})
        return reply.code, reply.json()

    def log(self):
        code, answer = self.control("GET", "log")
        assert code == 200
        return answer["requests"]

    def fault(self, **fault):
        code, answer = self.control("POST", "faults", fault)
        assert code == 200, answer
        return answer


_shared = None


def shared_service():
    """The one server of this test run, started on first use."""
    global _shared
    if _shared is None:
        _shared = Service()
    return _shared


def tearDownModule():
    global _shared
    if _shared is not None:
        _shared.stop()
        _shared = None


class ServiceTest(unittest.TestCase):
    """Shares one server with every other test class and resets it before each test."""

    @classmethod
    def setUpClass(cls):
        cls.service = shared_service()

    def setUp(self):
        code, _ = self.service.control("POST", "reset")
        self.assertEqual(code, 200)
        self.session = self.service.sign_in()

    def call(self, path, data, session="default", **kwargs):
        return self.service.envelope(path, data, self.session if session == "default" else session, **kwargs)


class StartupTest(unittest.TestCase):
    def run_server(self, *args, timeout=20):
        return self.run_servers([args], timeout)[0]

    def run_servers(self, arg_lists, timeout=20):
        """Runs one server per argument list, all at the same time, and gives back their results in order."""
        processes = [subprocess.Popen([sys.executable, "-B", "-S", SERVER] + list(args), stdin=subprocess.DEVNULL,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE) for args in arg_lists]
        results = []
        try:
            for process, args in zip(processes, arg_lists):
                stdout, stderr = process.communicate(timeout=timeout)
                results.append(subprocess.CompletedProcess(args, process.returncode, stdout, stderr))
        finally:
            for process in processes:
                if process.poll() is None:
                    process.kill()
                    process.communicate()
        return results

    def test_refuses_addresses_other_than_loopback(self):
        hosts = ("0.0.0.0", "::", "192.0.2.10", "10.0.0.1", "example.org", "")
        results = self.run_servers([("--host", host, "--port", "0") for host in hosts])
        for host, result in zip(hosts, results):
            with self.subTest(host=host):
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"only loopback addresses are allowed", result.stderr)
                self.assertEqual(result.stdout, b"")

    def test_prints_its_address_and_answers_there(self):
        service = Service()
        try:
            self.assertGreater(service.port, 0)
            self.assertEqual(service.request("GET", "/__control/faults").code, 200)
        finally:
            service.stop()
        self.assertEqual(service.process.returncode, 0)

    def test_listens_on_ipv6_loopback(self):
        if not socket.has_ipv6:
            self.skipTest("no IPv6")
        try:
            probe = socket.socket(socket.AF_INET6)
            probe.bind(("::1", 0))
            probe.close()
        except OSError:
            self.skipTest("no IPv6 loopback")
        process = subprocess.Popen([sys.executable, "-B", "-S", SERVER, "--host", "::1", "--port", "0", "--exit-on-eof"],
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        try:
            line = process.stdout.readline().decode().strip()
            self.assertRegex(line, r"^LISTENING http://\[::1\]:\d+$")
        finally:
            process.stdin.close()
            process.wait(10)
            process.stdout.close()

    def test_stops_on_sigterm(self):
        service = Service()
        service.process.send_signal(signal.SIGTERM)
        self.assertEqual(service.process.wait(10), 0)
        service.stop()

    def test_bad_seed_is_refused(self):
        seeds = ('{"users": [{"id": 1}]}', "[]", "not json",
                 '{"topics": [{"id": 1, "name": "x", "categoryId": 9, "authorId": 1}]}')
        paths = []
        for index, seed in enumerate(seeds):
            paths.append(os.path.join(os.environ.get("TMPDIR", "/tmp"), "bad-seed-%d.json" % index))
            with open(paths[-1], "w") as handle:
                handle.write(seed)
        results = self.run_servers([("--seed", path) for path in paths])
        for seed, result in zip(seeds, results):
            with self.subTest(seed=seed):
                self.assertEqual(result.returncode, 2)
                self.assertIn(b"cannot load the seed", result.stderr)

    def test_help_tells_how_to_run_locally(self):
        result = self.run_server("--help")
        self.assertEqual(result.returncode, 0)
        for word in (b"--seed", b"--salt", b"--port", b"LISTENING"):
            self.assertIn(word, result.stdout)


class StateFileTest(unittest.TestCase):
    """--state keeps the data of one run for the next one."""

    def test_changes_reach_the_next_run(self):
        folder = os.environ.get("TMPDIR", "/tmp")
        state = os.path.join(folder, "state-%d.json" % os.getpid())
        if os.path.exists(state):
            os.remove(state)
        first = Service("--state", state)
        try:
            # Written at start: the seed's data.
            with open(state, encoding="utf-8") as handle:
                self.assertEqual([t["name"] for t in json.load(handle)["topics"]],
                                 [t["name"] for t in load_seed()["topics"]])
            session = first.sign_in(AUTHOR)
            answer = first.envelope("/topic.php?action=add", {"name": "Kept", "categoryId": 4, "description": "",
                                                                      "publicationState": 1}, session)
            self.assertEqual(answer["status"], 200)
            topic_id = int(answer["data"]["id"])
            body, content_type = multipart({"topicId": topic_id, "version": 1}, "kept.zip",
                                           make_zip({"data.json": "{}"}))
            answer = first.envelope("/course.php?action=add", session=session, raw=body, content_type=content_type)
            self.assertEqual(answer["status"], 200)
            course_id = int(answer["data"]["id"])
            # Written after the change, before any stop.
            with open(state, encoding="utf-8") as handle:
                self.assertIn("Kept", [t["name"] for t in json.load(handle)["topics"]])
        finally:
            first.stop()

        second = Service("--state", state)
        try:
            session = second.sign_in(AUTHOR)
            answer = second.envelope("/topic.php?action=get", {"id": topic_id}, session)
            self.assertEqual((answer["status"], answer["data"]["name"]), (200, "Kept"))
            reply = second.post("/course.php?action=getPackage", {"id": str(course_id)}, session)
            self.assertEqual(reply.code, 200)
            with zipfile.ZipFile(io.BytesIO(reply.body)) as archive:
                self.assertEqual(archive.read("data.json"), b"{}")
            # A reading changes nothing: the file stays as the add left it.
            before = os.path.getmtime(state)
            second.envelope("/topic.php?action=get", {"id": topic_id}, session)
            self.assertEqual(os.path.getmtime(state), before)
        finally:
            second.stop()
            os.remove(state)

    def test_unreadable_state_is_refused(self):
        state = os.path.join(os.environ.get("TMPDIR", "/tmp"), "bad-state-%d.json" % os.getpid())
        with open(state, "w") as handle:
            handle.write("not json")
        try:
            result = subprocess.run([sys.executable, "-B", "-S", SERVER, "--port", "0", "--state", state],
                                    stdin=subprocess.DEVNULL, capture_output=True, timeout=20)
            self.assertEqual(result.returncode, 2)
            self.assertIn(b"cannot load the seed", result.stderr)
        finally:
            os.remove(state)


class SignInTest(ServiceTest):
    def test_sign_in_answers_the_user(self):
        answer = self.call("/user.php?action=login",
                           {"email": ADMIN[0], "password": hashed(ADMIN[1])}, session=None)
        self.assertEqual(answer["status"], 200)
        user = answer["data"]
        self.assertEqual(user["id"], "2")
        self.assertEqual(user["accesLevel"], "999")
        self.assertEqual(user["currentLanguage"]["id"], "en")
        self.assertEqual((user["firstName"], user["lastName"], user["mail"]), ("Alex", "Morgan", ADMIN[0]))
        self.assertRegex(user["token"], r"^[0-9a-f]{64}$")
        self.assertNotIn("password", user)

    def test_each_sign_in_gives_a_new_token_and_old_ones_stay_valid(self):
        first = self.service.sign_in()
        second = self.service.sign_in()
        self.assertNotEqual(first[1], second[1])
        for session in (first, second):
            self.assertEqual(self.call("/kid.php?action=get", {}, session=session)["status"], 200)

    def test_wrong_hashes_are_refused(self):
        cases = {
            "wrong password": hashed("Teacher-Pass-2"),
            "other salt": hashed(TEACHER[1], "x" * 64),
            "upper-case hex": hashed(TEACHER[1]).upper(),
            "clear password": TEACHER[1],
            "password and salt only": hashlib.sha256((TEACHER[1] + DEFAULT_SALT).encode()).hexdigest(),
            "empty": "",
        }
        for name, password in cases.items():
            with self.subTest(name):
                answer = self.call("/user.php?action=login", {"email": TEACHER[0], "password": password},
                                   session=None)
                self.assertEqual(answer["status"], 401)
                self.assertEqual(answer["message"], "Wrong e-mail or password")
                self.assertIsNone(answer["data"])

    def test_unknown_user_gets_the_same_answer(self):
        answer = self.call("/user.php?action=login",
                           {"email": "nobody@tesyra.test", "password": hashed(TEACHER[1])}, session=None)
        self.assertEqual((answer["status"], answer["message"]), (401, "Wrong e-mail or password"))

    def test_mail_is_matched_without_letter_case(self):
        answer = self.call("/user.php?action=login",
                           {"email": "Teacher@Tesyra.TEST", "password": hashed(TEACHER[1])}, session=None)
        self.assertEqual(answer["status"], 200)

    def test_password_must_be_a_string(self):
        answer = self.call("/user.php?action=login", {"email": TEACHER[0], "password": 12}, session=None)
        self.assertEqual(answer["status"], 400)

    def test_seed_salt_is_used(self):
        seed = load_seed()
        seed["salt"] = "S" * 64
        self.assertEqual(self.service.control("POST", "seed", seed)[0], 200)
        self.assertEqual(self.service.sign_in(salt="S" * 64)[0], 1)
        answer = self.call("/user.php?action=login", {"email": TEACHER[0], "password": hashed(TEACHER[1])},
                           session=None)
        self.assertEqual(answer["status"], 401)


class SaltOptionTest(unittest.TestCase):
    def test_salt_option_overrides_seed_and_default(self):
        salt = "Zz9" * 21 + "Q"
        service = Service("--salt", salt, "--token-lifetime", "0.5")
        try:
            self.assertEqual(service.sign_in(salt=salt)[0], 1)
            answer = service.envelope("/user.php?action=login",
                                      {"email": TEACHER[0], "password": hashed(TEACHER[1])})
            self.assertEqual(answer["status"], 401)
            seed = load_seed()
            seed["salt"] = "S" * 64
            service.control("POST", "seed", seed)
            signed_in = time.monotonic()
            session = service.sign_in(salt=salt)
            self.assertEqual(service.envelope("/kid.php?action=get", {}, session)["status"], 200)
            # The token lasts half a second: wait for its end, not for a fixed time.
            deadline = time.monotonic() + 30
            status = 200
            while status == 200 and time.monotonic() < deadline:
                time.sleep(0.05)
                status = service.envelope("/kid.php?action=get", {}, session)["status"]
            self.assertEqual(status, 320)
            self.assertGreaterEqual(time.monotonic() - signed_in, 0.5)
        finally:
            service.stop()


class TokenTest(ServiceTest):
    AUTHENTICATED = [
        ("/topic.php?action=get", {"id": 1}),
        ("/topic.php?action=add", {"name": "x", "categoryId": 1, "description": "", "publicationState": 1}),
        ("/topic.php?action=update", {"id": 1, "publicationState": 1}),
        ("/topic.php?action=delete", {"id": 1}),
        ("/category.php?action=get", {"languageId": "*", "simple": 1}),
        ("/category.php?action=add", {"name": "x", "languageId": "fr"}),
        ("/course.php?action=get", {"id": "1"}),
        ("/course.php?action=update", {"id": "1"}),
        ("/course.php?action=delete", {"id": 1}),
        ("/course.php?action=getPackage", {"id": "1"}),
        ("/kid.php?action=get", {}),
        ("/kid.php?action=add", {"name": "x"}),
        ("/kid.php?action=update", {"id": 1, "name": "x"}),
        ("/kid.php?action=delete", {"id": 1}),
    ]

    def test_every_authenticated_request_checks_the_token(self):
        user_id, token = self.session
        bad_sessions = {
            "no headers": None,
            "unknown token": (user_id, "0" * 64),
            "token of another user": (2, token),
            "empty token": (user_id, ""),
            "user id not a number": ("one", token),
        }
        for path, data in self.AUTHENTICATED:
            for name, session in bad_sessions.items():
                with self.subTest(path=path, case=name):
                    answer = self.call(path, data, session=session)
                    self.assertEqual(answer["status"], 320)
                    self.assertEqual(answer["message"], "Token is no longer valid")
        # Nothing was changed by the refused requests.
        self.assertEqual(self.call("/topic.php?action=get", {"id": 1})["status"], 200)
        self.assertEqual(len(self.call("/kid.php?action=get", {})["data"]), 2)

    def test_token_check_comes_before_reading_the_data(self):
        answer = self.call("/topic.php?action=get", None, session=None, raw="data=not-json")
        self.assertEqual(answer["status"], 320)

    def test_reset_forgets_tokens(self):
        self.service.control("POST", "reset")
        self.assertEqual(self.call("/kid.php?action=get", {})["status"], 320)

    def test_sign_in_and_update_check_need_no_token(self):
        self.assertEqual(self.call("/appUpdate.php?action=check", {"app": "11"}, session=None)["status"], 200)


class FormTest(ServiceTest):
    def added_kid_name(self, raw_name):
        raw = "data=" + quote('{"name":"', safe="") + raw_name + quote('"}', safe="")
        answer = self.call("/kid.php?action=add", None, raw=raw)
        self.assertEqual(answer["status"], 200, answer)
        return answer["data"]["name"]

    def test_plus_is_a_space_and_percent_2b_a_plus(self):
        self.assertEqual(self.added_kid_name("Anne+Marie"), "Anne Marie")
        self.assertEqual(self.added_kid_name("Anne%2BMarie"), "Anne+Marie")
        self.assertEqual(self.added_kid_name("L%C3%A9o"), "Léo")
        entry = self.service.log()[-1]
        self.assertEqual(entry["form"]["data"], '{"name":"Léo"}')
        self.assertEqual(entry["body"], "data=%7B%22name%22%3A%22L%C3%A9o%22%7D")

    def test_a_plus_in_the_json_syntax_breaks_it(self):
        # A number written "1e+2" whose "+" is not encoded reads "1e 2".
        answer = self.call("/topic.php?action=get", None, raw="data=" + quote('{"id":1e', safe="") + "+2}")
        self.assertEqual(answer["status"], 400)
        self.assertIn("not JSON", answer["message"])

    def test_unreadable_requests(self):
        cases = {
            "no data item": ("other=1", FORM, "Missing form item 'data'"),
            "empty body": ("", FORM, "Missing form item 'data'"),
            "data not JSON": ("data=%7Bid", FORM, "'data' is not JSON"),
            "data an array": ("data=%5B1%5D", FORM, "'data' must be a JSON object"),
            "bad percent bytes": ("data=%FF", FORM, "The form cannot be decoded"),
            "json body": ('{"id":1}', "application/json", "Unsupported content type"),
        }
        for name, (raw, content_type, message) in cases.items():
            with self.subTest(name):
                answer = self.call("/topic.php?action=get", None, raw=raw, content_type=content_type)
                self.assertEqual(answer["status"], 400)
                self.assertTrue(answer["message"].startswith(message), answer["message"])

    def test_field_types_are_checked(self):
        cases = [
            ("/topic.php?action=get", {"id": "1"}, "Field 'id' must be a JSON number, not string"),
            ("/topic.php?action=get", {"id": True}, "Field 'id' must be a JSON number, not boolean"),
            ("/topic.php?action=get", {"authorId": 1}, "Field 'authorId' must be a JSON string"),
            ("/topic.php?action=get", {"authorId": "one"}, "Field 'authorId' is not a decimal number"),
            ("/course.php?action=get", {"id": 1}, "Field 'id' must be a JSON string"),
            ("/course.php?action=getPackage", {"id": 1}, "Field 'id' must be a JSON string"),
            ("/course.php?action=delete", {"id": "1"}, "Field 'id' must be a JSON number"),
            ("/category.php?action=get", {"languageId": "fr", "simple": "1"}, "Field 'simple' must be a JSON number"),
            ("/category.php?action=add", {"name": "x", "languageId": "fr", "parentId": "1"},
             "Field 'parentId' must be a JSON number"),
            ("/kid.php?action=update", {"id": 1, "name": 5}, "Field 'name' must be a JSON string"),
            ("/kid.php?action=delete", {"id": "1"}, "Field 'id' must be a JSON number"),
            ("/topic.php?action=add", {"name": "x", "categoryId": "1", "description": "", "publicationState": 1},
             "Field 'categoryId' must be a JSON number"),
            ("/topic.php?action=update", {"id": 1}, "Missing field 'publicationState'"),
            ("/appUpdate.php?action=check", {"app": 11}, "Field 'app' must be a JSON string"),
        ]
        for path, data, message in cases:
            with self.subTest(path=path, data=data):
                answer = self.call(path, data)
                self.assertEqual(answer["status"], 400)
                self.assertTrue(answer["message"].startswith(message), answer["message"])

    def test_unknown_path_action_and_verb(self):
        reply = self.service.post("/nothing.php?action=get", {})
        self.assertEqual(reply.code, 404)
        self.assertEqual(reply.json()["status"], 404)
        for path in ("/topic.php?action=remove", "/topic.php"):
            with self.subTest(path=path):
                answer = self.call(path, {"id": 1})
                self.assertEqual(answer["status"], 400)
                self.assertTrue(answer["message"].startswith("Unknown action"))
        reply = self.service.request("GET", "/topic.php?action=get")
        self.assertEqual(reply.code, 405)
        self.assertEqual(reply.headers["Allow"], "POST")

    def test_envelope_shape(self):
        reply = self.service.post("/kid.php?action=get", {}, self.session)
        self.assertEqual(reply.code, 200)
        self.assertEqual(reply.headers["Content-Type"], "application/json; charset=utf-8")
        self.assertEqual(int(reply.headers["Content-Length"]), len(reply.body))
        answer = reply.json()
        self.assertEqual(set(answer), {"status", "message", "data"})
        self.assertIsInstance(answer["status"], int)
        self.assertIsInstance(answer["message"], str)

    def test_keep_alive_connection_serves_several_requests(self):
        connection = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=10)
        try:
            for kid_id in (1, 2):
                connection.request("POST", "/kid.php?action=get", body=form_body({"id": kid_id}).encode(),
                                   headers={"Content-Type": FORM, "X-TESYRA-USER-ID": "1",
                                            "X-TESYRA-TOKEN": self.session[1]})
                answer = json.loads(connection.getresponse().read())
                self.assertEqual(answer["data"]["id"], str(kid_id))
        finally:
            connection.close()

    def median_post_time(self, nodelay):
        """The median time of 15 POSTs on one kept-alive connection whose
        headers and body are written apart, as Qt writes them."""
        sock = socket.create_connection(("127.0.0.1", self.service.port), timeout=10)
        if nodelay:
            sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        body = form_body({"id": 1}).encode()
        head = ("POST /kid.php?action=get HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: %s\r\n"
                "Content-Length: %d\r\nX-TESYRA-USER-ID: 1\r\nX-TESYRA-TOKEN: %s\r\n\r\n"
                % (FORM, len(body), self.session[1])).encode()
        reader = sock.makefile("rb")
        times = []
        try:
            for _ in range(15):
                started = time.monotonic()
                sock.sendall(head)
                sock.sendall(body)
                self.assertIn(b" 200 ", reader.readline())
                length = 0
                while True:
                    line = reader.readline()
                    if line.lower().startswith(b"content-length:"):
                        length = int(line.split(b":", 1)[1])
                    if line in (b"\r\n", b""):
                        break
                self.assertEqual(json.loads(reader.read(length))["data"]["id"], "1")
                times.append(time.monotonic() - started)
        finally:
            reader.close()
            sock.close()
        times.sort()
        return times[len(times) // 2], times

    def test_answers_are_not_held_back_for_the_clients_ack(self):
        # A client without Nagle's algorithm sends the body at once: an
        # answer that is itself sent in two writes would wait for the
        # client's delayed ACK (40 ms or more on Linux) at every request.
        median, times = self.median_post_time(nodelay=True)
        self.assertLess(median, 0.035, times)

    def test_request_bodies_are_not_held_back_for_the_services_ack(self):
        # Like Qt, the client keeps Nagle's algorithm on: its kernel holds
        # the body back until the headers are acknowledged, which the
        # service's kernel would delay by 40 ms or more.
        median, times = self.median_post_time(nodelay=False)
        self.assertLess(median, 0.035, times)


class TopicTest(ServiceTest):
    def test_topic_by_id(self):
        answer = self.call("/topic.php?action=get", {"id": 1})
        self.assertEqual(answer["status"], 200)
        topic = answer["data"]
        self.assertEqual(topic["id"], "1")
        self.assertEqual(topic["name"], "Les planètes")
        self.assertEqual(topic["categoryId"], "2")
        self.assertEqual(topic["category"], "Physique")
        self.assertEqual(topic["languageId"], "fr")
        self.assertEqual(topic["author"], {"id": "1", "name": "Camille Durand", "mail": TEACHER[0]})
        self.assertEqual(topic["creationDate"], "2024-02-01 09:00:00")
        self.assertEqual(topic["updateDate"], "2024-03-15 16:30:00")
        self.assertEqual(topic["publicationState"], 1)
        self.assertEqual([c["version"] for c in topic["courses"]], ["1", "2"])
        course = topic["courses"][0]
        self.assertEqual(course, {"id": "1", "version": "1", "package": "5f0c1a7e-3b1d-4c55-9a51-0d3e8b6f2a11",
                                  "topicId": "1", "creationDate": "2024-02-01 09:05:00", "updateDate": "",
                                  "publicationState": 1})

    def test_unknown_topic(self):
        self.assertEqual(self.call("/topic.php?action=get", {"id": 99})["status"], 404)

    def test_lists_by_author_and_language(self):
        cases = [({"authorId": "1"}, {"1", "2"}), ({"authorId": "3"}, {"3"}),
                 ({"languageId": "en"}, {"3", "4"}), ({"languageId": "fr"}, {"1", "2"})]
        for data, ids in cases:
            with self.subTest(data=data):
                answer = self.call("/topic.php?action=get", data)
                self.assertEqual(answer["status"], 200)
                self.assertEqual({t["id"] for t in answer["data"]}, ids)

    def test_empty_list_answers_600(self):
        for data in ({"authorId": "42"}, {"languageId": "de"}):
            with self.subTest(data=data):
                answer = self.call("/topic.php?action=get", data)
                self.assertEqual((answer["status"], answer["data"]), (600, []))

    def test_add_update_and_delete(self):
        answer = self.call("/topic.php?action=add", {"name": "Les volcans", "categoryId": 1,
                                                      "description": "Feu\net lave", "publicationState": 2})
        self.assertEqual(answer["status"], 200)
        topic = answer["data"]
        self.assertEqual(topic["id"], "5")
        self.assertEqual((topic["name"], topic["category"], topic["languageId"]), ("Les volcans", "Sciences", "fr"))
        self.assertEqual(topic["author"]["id"], "1")
        self.assertRegex(topic["creationDate"], r"^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d$")
        self.assertEqual((topic["updateDate"], topic["courses"]), ("", []))

        answer = self.call("/topic.php?action=update", {"id": 5, "categoryId": 3, "description": "Chaud",
                                                         "publicationState": 1})
        self.assertEqual(answer["status"], 200)
        self.assertEqual((answer["data"]["category"], answer["data"]["description"]), ("Mathématiques", "Chaud"))
        self.assertEqual(answer["data"]["name"], "Les volcans")
        self.assertNotEqual(answer["data"]["updateDate"], "")

        answer = self.call("/topic.php?action=update", {"id": 5, "publicationState": 3})
        self.assertEqual((answer["data"]["publicationState"], answer["data"]["description"]), (3, "Chaud"))

        answer = self.call("/topic.php?action=delete", {"id": 5})
        self.assertEqual((answer["status"], answer["data"]), (200, None))
        self.assertEqual(self.call("/topic.php?action=get", {"id": 5})["status"], 404)

    def test_delete_removes_the_courses(self):
        self.assertEqual(self.call("/topic.php?action=delete", {"id": 1})["status"], 200)
        for course_id in ("1", "2"):
            self.assertEqual(self.call("/course.php?action=get", {"id": course_id})["status"], 404)

    def test_other_authors_topics_are_refused_but_admin_may(self):
        for path, data in (("/topic.php?action=update", {"id": 3, "publicationState": 2}),
                           ("/topic.php?action=delete", {"id": 3})):
            with self.subTest(path=path):
                self.assertEqual(self.call(path, data)["status"], 403)
        admin = self.service.sign_in(ADMIN)
        self.assertEqual(self.call("/topic.php?action=update", {"id": 3, "publicationState": 2},
                                   session=admin)["status"], 200)

    def test_add_checks_the_category_and_name(self):
        base = {"name": "x", "categoryId": 1, "description": "", "publicationState": 1}
        self.assertEqual(self.call("/topic.php?action=add", dict(base, categoryId=77))["status"], 404)
        self.assertEqual(self.call("/topic.php?action=add", dict(base, name=" "))["status"], 400)
        self.assertEqual(self.call("/topic.php?action=add", {"name": "x"})["status"], 400)


class CategoryTest(ServiceTest):
    def test_tree_of_one_language(self):
        answer = self.call("/category.php?action=get", {"languageId": "fr", "simple": 1})
        self.assertEqual(answer["status"], 200)
        tree = answer["data"]
        self.assertEqual([c["name"] for c in tree], ["Sciences", "Mathématiques"])
        science = tree[0]
        self.assertEqual(science["id"], "1")
        self.assertEqual(science["parentId"], "-1")
        self.assertEqual(science["lang"], {"id": "fr", "name": "Français"})
        self.assertEqual(science["topics"], [])
        child = science["childs"][0]
        self.assertEqual((child["id"], child["name"], child["parentId"]), ("2", "Physique", "1"))
        self.assertEqual(child["lang"]["id"], "fr")

    def test_every_language_and_topics_without_simple(self):
        tree = self.call("/category.php?action=get", {"languageId": "*", "simple": 1})["data"]
        self.assertEqual([c["id"] for c in tree], ["1", "3", "4", "6"])
        tree = self.call("/category.php?action=get", {"languageId": "en"})["data"]
        self.assertEqual([t["name"] for t in tree[0]["topics"]], ["The water cycle"])
        self.assertEqual(self.call("/category.php?action=get", {"languageId": "de", "simple": 1})["data"], [])

    def test_add(self):
        cases = [({"name": "Chimie", "languageId": "fr", "parentId": 1}, "1"),
                 ({"name": "Histoire", "languageId": "fr"}, "-1"),
                 ({"name": "Art", "languageId": "en", "parentId": 0}, "-1")]
        for data, parent in cases:
            with self.subTest(data=data):
                answer = self.call("/category.php?action=add", data)
                self.assertEqual(answer["status"], 200)
                self.assertEqual(answer["data"]["parentId"], parent)
        tree = self.call("/category.php?action=get", {"languageId": "fr", "simple": 1})["data"]
        self.assertEqual([c["name"] for c in tree], ["Sciences", "Mathématiques", "Histoire"])
        self.assertEqual([c["name"] for c in tree[0]["childs"]], ["Physique", "Chimie"])
        self.assertEqual(self.call("/category.php?action=add", {"name": "x", "languageId": "fr",
                                                                 "parentId": 50})["status"], 404)


class CourseTest(ServiceTest):
    ARCHIVE = make_zip({"data.json": '{"pages": []}', "images/a.png": b"\x89PNG fake"})

    def upload(self, action, data, filename="4b7e2c9a-0d1f-4e3a-9b8c-7d6e5f4a3b2c.zip", content=ARCHIVE,
               session="default"):
        body, content_type = multipart(data, filename, content)
        return self.call("/course.php?action=" + action, None, session=session, raw=body,
                         content_type=content_type)

    def test_get(self):
        answer = self.call("/course.php?action=get", {"id": "2"})
        self.assertEqual(answer["status"], 200)
        self.assertEqual(answer["data"]["version"], "2")
        self.assertEqual(answer["data"]["topicId"], "1")
        self.assertEqual(answer["data"]["updateDate"], "2024-03-16 08:00:00")
        self.assertEqual(self.call("/course.php?action=get", {"id": "77"})["status"], 404)

    def test_seeded_packages_are_course_archives(self):
        for course_id in ("1", "2", "3"):
            with self.subTest(course=course_id):
                reply = self.service.post("/course.php?action=getPackage", {"id": course_id}, self.session)
                self.assertEqual(reply.code, 200)
                self.assertEqual(reply.headers["Content-Type"], "application/zip")
                self.assertEqual(int(reply.headers["Content-Length"]), len(reply.body))
                with zipfile.ZipFile(io.BytesIO(reply.body)) as archive:
                    data = json.loads(archive.read("data.json"))
                    self.assertEqual((data["width"], data["height"]), (1280, 720))
                    self.assertGreaterEqual(len(data["pages"]), 1)
                    if course_id == "1":
                        self.assertEqual(len(data["pages"]), 2)
                        self.assertEqual(archive.read("resources/notes.txt"), b"Notes for the teacher.\n")

    def test_package_failure_is_an_envelope(self):
        reply = self.service.post("/course.php?action=getPackage", {"id": "77"}, self.session)
        self.assertEqual(reply.code, 200)
        self.assertEqual(reply.json()["status"], 404)
        self.assertEqual(reply.json()["message"], "Unknown course 77")

    def test_add_then_download_the_same_bytes(self):
        answer = self.upload("add", {"version": 3, "topicId": 1})
        self.assertEqual(answer["status"], 200, answer)
        course = answer["data"]
        self.assertEqual((course["id"], course["version"], course["topicId"]), ("6", "3", "1"))
        self.assertEqual(course["package"], "4b7e2c9a-0d1f-4e3a-9b8c-7d6e5f4a3b2c")
        self.assertEqual(course["updateDate"], "")
        reply = self.service.post("/course.php?action=getPackage", {"id": "6"}, self.session)
        self.assertEqual(reply.body, self.ARCHIVE)
        self.assertEqual(reply.headers["Content-Length"], str(len(self.ARCHIVE)))
        versions = [c["version"] for c in self.call("/topic.php?action=get", {"id": 1})["data"]["courses"]]
        self.assertEqual(versions, ["1", "2", "3"])
        parts = [e for e in self.service.log() if e["action"] == "add"][0]["parts"]
        self.assertEqual([(p["name"], p["filename"]) for p in parts],
                         [("data", None), ("file", "4b7e2c9a-0d1f-4e3a-9b8c-7d6e5f4a3b2c.zip")])
        self.assertEqual(parts[0]["text"], '{"version":3,"topicId":1}')
        self.assertEqual(parts[1]["sha256"], hashlib.sha256(self.ARCHIVE).hexdigest())
        self.assertEqual(parts[1]["size"], len(self.ARCHIVE))

    def test_update_replaces_the_archive(self):
        other = make_zip({"data.json": '{"pages": [{}]}'})
        answer = self.upload("update", {"courseId": 2, "version": 4, "topicId": 1}, "renamed.zip", other)
        self.assertEqual(answer["status"], 200, answer)
        self.assertEqual((answer["data"]["id"], answer["data"]["version"], answer["data"]["package"]),
                         ("2", "4", "renamed"))
        self.assertNotEqual(answer["data"]["updateDate"], "2024-03-16 08:00:00")
        self.assertEqual(self.service.post("/course.php?action=getPackage", {"id": "2"}, self.session).body, other)

    def test_upload_failures(self):
        cases = [
            ("add", {"version": 1, "topicId": 1}, "a.zip", self.ARCHIVE, 409),
            ("add", {"version": 10, "topicId": 1}, "a.zip", self.ARCHIVE, 400),
            ("add", {"version": 3, "topicId": 99}, "a.zip", self.ARCHIVE, 404),
            ("add", {"version": 3, "topicId": 3}, "a.zip", self.ARCHIVE, 403),
            ("add", {"version": "3", "topicId": 1}, "a.zip", self.ARCHIVE, 400),
            ("add", {"version": 3, "topicId": 1}, "a.zip", b"not a zip", 400),
            ("add", {"version": 3, "topicId": 1}, None, b"", 400),
            ("update", {"courseId": 1, "version": 2, "topicId": 1}, "a.zip", self.ARCHIVE, 409),
            ("update", {"courseId": 77, "version": 5, "topicId": 1}, "a.zip", self.ARCHIVE, 404),
            ("update", {"courseId": 4, "version": 5, "topicId": 3}, "a.zip", self.ARCHIVE, 403),
        ]
        for action, data, filename, content, status in cases:
            with self.subTest(action=action, data=data, filename=filename):
                self.assertEqual(self.upload(action, data, filename, content)["status"], status)
        self.assertEqual(len(self.call("/topic.php?action=get", {"id": 1})["data"]["courses"]), 2)

    def test_add_needs_multipart(self):
        answer = self.call("/course.php?action=add", {"version": 3, "topicId": 1})
        self.assertEqual(answer["status"], 400)

    def test_multipart_is_refused_elsewhere(self):
        body, content_type = multipart({"id": 1}, None, b"")
        answer = self.call("/topic.php?action=get", None, raw=body, content_type=content_type)
        self.assertEqual(answer["status"], 400)

    def test_upload_file_name_never_becomes_a_path(self):
        for filename in ("../../etc/passwd.zip", "..\\..\\x.zip", "/abs/name.zip", "a b;c.zip"):
            with self.subTest(filename=filename):
                self.service.control("POST", "reset")
                self.session = self.service.sign_in()
                package = self.upload("add", {"version": 3, "topicId": 1}, filename)["data"]["package"]
                self.assertRegex(package, r"^[A-Za-z0-9_-]+$")

    def test_form_update_touches_the_course(self):
        answer = self.call("/course.php?action=update", {"id": "1"})
        self.assertEqual(answer["status"], 200)
        self.assertNotEqual(answer["data"]["updateDate"], "")
        self.assertEqual(self.call("/course.php?action=update", {"id": 1})["status"], 400)

    def test_delete(self):
        self.assertEqual(self.call("/course.php?action=delete", {"id": 2}), {"status": 200, "message": "OK",
                                                                             "data": None})
        self.assertEqual(self.call("/course.php?action=get", {"id": "2"})["status"], 404)
        self.assertEqual(self.call("/course.php?action=delete", {"id": 4})["status"], 403)


class KidTest(ServiceTest):
    def test_list_of_the_users_kids(self):
        answer = self.call("/kid.php?action=get", {})
        self.assertEqual(answer["status"], 200)
        kids = {k["name"]: k for k in answer["data"]}
        self.assertEqual(set(kids), {"Léa", "Hugo"})
        hugo = kids["Hugo"]
        self.assertEqual((hugo["id"], hugo["teacherId"], hugo["classroom"]), ("2", 1, "CP"))
        settings = json.loads(base64.b64decode(hugo["settings"]))
        self.assertEqual(base64.b64decode(hugo["settings"]).decode(),
                         '{"browser":false,"calculator":true,"dictionary":true,"image":true,"sounds":true,'
                         '"textToSpeech":true,"video":false}')
        self.assertFalse(settings["video"])

    def test_one_kid_and_kids_of_others(self):
        self.assertEqual(self.call("/kid.php?action=get", {"id": 1})["data"]["name"], "Léa")
        self.assertEqual(self.call("/kid.php?action=get", {"id": 3})["status"], 404)
        self.assertEqual(self.call("/kid.php?action=update", {"id": 3, "name": "x"})["status"], 404)
        self.assertEqual(self.call("/kid.php?action=delete", {"id": 3})["status"], 404)

    def test_empty_list_answers_600(self):
        answer = self.call("/kid.php?action=get", {}, session=self.service.sign_in(AUTHOR))
        self.assertEqual((answer["status"], answer["data"]), (600, []))

    def test_add_update_delete(self):
        settings = base64.b64encode(b'{"browser":true,"calculator":false}').decode()
        answer = self.call("/kid.php?action=add", {"name": "Zoé", "settings": settings})
        self.assertEqual(answer["status"], 200)
        kid = answer["data"]
        self.assertEqual(kid, {"id": "4", "name": "Zoé", "teacherId": 1, "classroom": "", "settings": settings})
        default = self.call("/kid.php?action=add", {"name": "Tom"})["data"]["settings"]
        self.assertTrue(all(json.loads(base64.b64decode(default)).values()))
        self.assertEqual(self.call("/kid.php?action=update", {"id": 4, "name": "Zoé B"})["data"]["name"], "Zoé B")
        self.assertEqual(self.call("/kid.php?action=delete", {"id": 4})["data"], None)
        self.assertEqual(self.call("/kid.php?action=get", {"id": 4})["status"], 404)

    def test_classroom_is_kept(self):
        kid = self.call("/kid.php?action=add", {"name": "Zoé", "classroom": "CE2"})["data"]
        self.assertEqual(kid["classroom"], "CE2")
        renamed = self.call("/kid.php?action=update", {"id": int(kid["id"]), "name": "Zoé B", "classroom": "CM1"})
        self.assertEqual(renamed["data"]["classroom"], "CM1")
        # A rename without a class keeps the one the service holds.
        self.assertEqual(self.call("/kid.php?action=update", {"id": int(kid["id"]), "name": "Zoé C"})["data"]["classroom"],
                         "CM1")
        listed = {k["name"]: k for k in self.call("/kid.php?action=get", {})["data"]}
        self.assertEqual(listed["Zoé C"]["classroom"], "CM1")
        self.assertEqual(self.call("/kid.php?action=add", {"name": "x", "classroom": 3})["status"], 400)

    def test_bad_settings_and_names(self):
        for settings in ("not base64!", base64.b64encode(b"[1]").decode(), base64.b64encode(b"{bad").decode()):
            with self.subTest(settings=settings):
                self.assertEqual(self.call("/kid.php?action=add", {"name": "x", "settings": settings})["status"], 400)
        self.assertEqual(self.call("/kid.php?action=add", {"name": ""})["status"], 400)


class UpdaterTest(ServiceTest):
    def test_check_and_download_installer(self):
        for app, name, size in (("11", "tesyra-setup-1.2.0.exe", 262144), ("15", "tesyra-portable-1.2.0.zip", 131072)):
            with self.subTest(app=app):
                answer = self.call("/appUpdate.php?action=check", {"app": app}, session=None)
                self.assertEqual(answer["status"], 200)
                update = answer["data"]
                self.assertEqual((update["number"], update["updateDate"]), ("1.2.0", "2024-06-01 08:00:00"))
                self.assertEqual(update["file"], "%s/download/%s" % (self.service.url, name))
                self.assertEqual(set(update["app"]), {"name", "description", "image"})
                reply = self.service.post(urlsplit(update["file"]).path, {})
                self.assertEqual(reply.code, 200)
                self.assertEqual(reply.headers["Content-Type"], "application/octet-stream")
                self.assertEqual(int(reply.headers["Content-Length"]), size)
                self.assertEqual(len(reply.body), size)

    def test_unknown_app_and_file(self):
        self.assertEqual(self.call("/appUpdate.php?action=check", {"app": "12"}, session=None)["status"], 404)
        for path in ("/download/nothing.exe", "/download/../seed.json", "/download/%2e%2e/seed.json",
                     "/download/", "/download/../../server.py"):
            with self.subTest(path=path):
                self.assertEqual(self.service.post(path, {}).code, 404)

    def test_installer_from_seed_bytes_and_outside_address(self):
        seed = {"updates": [
            {"app": "11", "number": "2.0.0", "file": "setup.exe",
             "installerBase64": base64.b64encode(b"MZ installer").decode()},
            {"app": "15", "number": "2.0.0", "file": "https://downloads.invalid/tesyra.zip"}]}
        self.assertEqual(self.service.control("POST", "seed", seed)[0], 200)
        self.assertEqual(self.service.post("/download/setup.exe", {}).body, b"MZ installer")
        answer = self.call("/appUpdate.php?action=check", {"app": "15"}, session=None)
        self.assertEqual(answer["data"]["file"], "https://downloads.invalid/tesyra.zip")

    def test_generated_installer_is_made_while_sent(self):
        def expected(name, size):
            blocks = [hashlib.sha256(("%s:%d" % (name, k)).encode()).digest() * 2048
                      for k in range((size + 65535) // 65536)]
            return b"".join(blocks)[:size]

        size = 3 * 65536 + 1234
        seed = {"updates": [{"app": "11", "number": "3.0.0", "file": "big.exe", "installerGenerated": size},
                            {"app": "15", "number": "3.0.0", "file": "empty.zip", "installerGenerated": 0}]}
        self.assertEqual(self.service.control("POST", "seed", seed)[0], 200)
        reply = self.service.post("/download/big.exe", {})
        self.assertEqual((reply.code, int(reply.headers["Content-Length"])), (200, size))
        self.assertEqual(reply.body, expected("big.exe", size))
        self.assertEqual(self.service.post("/download/empty.zip", {}).body, b"")
        self.service.fault(path="/download/big.exe", kind="slow", chunkSize=50000, interval=0.01, count=1)
        self.assertEqual(self.service.post("/download/big.exe", {}).body, expected("big.exe", size))
        dumped = {u["app"]: u for u in self.service.control("GET", "data")[1]["data"]["updates"]}
        self.assertEqual(dumped["11"]["installerGenerated"], size)
        self.assertNotIn("installerBase64", dumped["11"])
        for bad in (-1, "12", 8 * 1024 ** 3 + 1):
            with self.subTest(bad=bad):
                broken = {"updates": [{"app": "11", "number": "1", "file": "x.exe", "installerGenerated": bad}]}
                self.assertEqual(self.service.control("POST", "seed", broken)[0], 400)


class ControlTest(ServiceTest):
    def test_log_records_requests_with_value_types(self):
        self.service.control("POST", "log/clear")
        self.call("/topic.php?action=update", {"id": 1, "categoryId": 2, "description": "d", "publicationState": 1,
                                                "flag": True, "none": None, "list": [], "object": {}})
        entries = self.service.log()
        self.assertEqual(len(entries), 1)
        entry = entries[0]
        self.assertEqual((entry["method"], entry["path"], entry["query"], entry["action"]),
                         ("POST", "/topic.php", "action=update", "update"))
        self.assertEqual(entry["headers"]["x-tesyra-user-id"], "1")
        self.assertEqual(entry["headers"]["x-tesyra-token"], self.session[1])
        self.assertEqual(entry["contentType"], FORM)
        self.assertEqual(entry["types"], {"id": "number", "categoryId": "number", "description": "string",
                                          "publicationState": "number", "flag": "boolean", "none": "null",
                                          "list": "array", "object": "object"})
        self.assertEqual(entry["data"]["description"], "d")
        self.assertEqual(entry["answer"], {"httpStatus": 200, "status": 200, "message": "OK",
                                           "contentType": "application/json; charset=utf-8",
                                           "length": entry["answer"]["length"]})
        self.assertIsNone(entry["fault"])

    def test_log_since_and_clear(self):
        last = self.service.control("GET", "log")[1]["last"]
        self.call("/kid.php?action=get", {})
        self.call("/kid.php?action=get", {"id": 1})
        code, answer = self.service.control("GET", "log?since=%d" % last)
        self.assertEqual([e["seq"] for e in answer["requests"]], [last + 1, last + 2])
        self.assertEqual(answer["last"], last + 2)
        self.service.control("POST", "log/clear")
        self.assertEqual(self.service.log(), [])

    def test_log_keeps_unreadable_data(self):
        self.call("/kid.php?action=get", None, raw="data=%7Bx")
        entry = self.service.log()[-1]
        self.assertEqual(entry["form"], {"data": "{x"})
        self.assertIsNone(entry["data"])
        self.assertIsNotNone(entry["dataError"])

    def test_reset_restores_the_seed(self):
        self.call("/kid.php?action=delete", {"id": 1})
        self.service.fault(path="/kid.php", kind="http", code=500)
        self.assertEqual(self.service.control("POST", "reset"), (200, {"ok": True}))
        self.assertEqual(self.service.log(), [])
        self.assertEqual(self.service.control("GET", "faults")[1]["faults"], [])
        self.session = self.service.sign_in()
        self.assertEqual(len(self.call("/kid.php?action=get", {})["data"]), 2)

    def test_seed_replaces_the_data(self):
        seed = {"users": [{"id": 7, "mail": "x@y.z", "password": "pw"}],
                "categories": [{"id": 1, "name": "Only", "languageId": "fr"}]}
        self.assertEqual(self.service.control("POST", "seed", seed)[0], 200)
        self.assertEqual(self.call("/kid.php?action=get", {})["status"], 320)
        session = self.service.sign_in(("x@y.z", "pw"))
        self.assertEqual(session[0], 7)
        self.assertEqual(self.call("/topic.php?action=get", {"languageId": "fr"}, session=session)["status"], 600)
        tree = self.call("/category.php?action=get", {"languageId": "*", "simple": 1}, session=session)["data"]
        self.assertEqual([c["name"] for c in tree], ["Only"])

    def test_bad_seed_keeps_the_data(self):
        for seed in ({"users": "x"}, {"kids": [{"id": 1, "name": "a", "teacherId": 9}]}, [1]):
            with self.subTest(seed=seed):
                code, answer = self.service.control("POST", "seed", seed)
                self.assertEqual(code, 400)
                self.assertFalse(answer["ok"])
        self.assertEqual(self.call("/topic.php?action=get", {"id": 1})["status"], 200)

    def test_data_dump_round_trips_through_seed(self):
        self.call("/kid.php?action=add", {"name": "Nina"})
        body, content_type = multipart({"version": 5, "topicId": 1}, "pkg.zip", CourseTest.ARCHIVE)
        self.call("/course.php?action=add", None, raw=body, content_type=content_type)
        dump = self.service.control("GET", "data")[1]["data"]
        self.assertEqual(self.service.control("POST", "seed", dump)[0], 200)
        self.assertEqual(self.service.control("GET", "data")[1]["data"], dump)
        self.session = self.service.sign_in()
        self.assertIn("Nina", [k["name"] for k in self.call("/kid.php?action=get", {})["data"]])
        reply = self.service.post("/course.php?action=getPackage", {"id": "6"}, self.session)
        self.assertEqual(reply.body, CourseTest.ARCHIVE)

    def test_bad_control_requests(self):
        self.assertEqual(self.service.control("GET", "nothing")[0], 404)
        self.assertEqual(self.service.request("POST", "/__control/faults", b"{bad").code, 400)
        for fault in ({"kind": "http"}, {"path": "/kid.php", "kind": "explode"}, {"path": "kid.php", "kind": "http"},
                      {"path": "/kid.php", "kind": "http", "code": 200}, {"path": "/kid.php", "kind": "slow",
                                                                          "interval": "1"},
                      {"path": "/__control/log", "kind": "http"}):
            with self.subTest(fault=fault):
                self.assertEqual(self.service.control("POST", "faults", fault)[0], 400)
        self.assertEqual(self.service.control("GET", "faults")[1]["faults"], [])

    def test_control_requests_are_not_logged(self):
        self.service.control("POST", "log/clear")
        self.service.control("GET", "faults")
        self.service.control("GET", "data")
        self.assertEqual(self.service.log(), [])

    def test_foreign_host_header_is_refused(self):
        for host in ("evil.example", "192.0.2.1:80"):
            with self.subTest(host=host):
                reply = self.service.request("GET", "/__control/log", headers={"Host": host})
                self.assertEqual(reply.code, 403)
                reply = self.service.post("/kid.php?action=get", {}, self.session, headers={"Host": host})
                self.assertEqual(reply.code, 403)
        reply = self.service.request("GET", "/__control/log", headers={"Host": "localhost:%d" % self.service.port})
        self.assertEqual(reply.code, 200)


class FaultTest(ServiceTest):
    def kid_count(self):
        return len(self.call("/kid.php?action=get", {})["data"])

    def test_http_errors_replace_the_answer(self):
        for code in (500, 404, 503):
            with self.subTest(code=code):
                self.service.fault(path="/kid.php?action=add", kind="http", code=code, count=1)
                reply = self.service.post("/kid.php?action=add", {"name": "x"}, self.session)
                self.assertEqual(reply.code, code)
                self.assertEqual(int(reply.headers["Content-Length"]), len(reply.body))
                self.assertEqual(self.kid_count(), 2)
                self.assertEqual(self.service.log()[-2]["fault"], "http")
                self.assertEqual(self.service.log()[-2]["answer"]["httpStatus"], code)

    def test_malformed_json(self):
        self.service.fault(path="/topic.php", kind="malformed")
        reply = self.service.post("/topic.php?action=get", {"id": 1}, self.session)
        self.assertEqual(reply.code, 200)
        with self.assertRaises(ValueError):
            reply.json()
        self.assertIn(b"{", reply.body)

    def test_array_root_has_no_brace(self):
        self.service.fault(path="/topic.php?action=get", kind="array")
        reply = self.service.post("/topic.php?action=get", {"authorId": "1"}, self.session)
        self.assertIsInstance(reply.json(), list)
        self.assertNotIn(b"{", reply.body)

    def test_prefix_comes_before_the_real_answer(self):
        self.service.fault(path="/kid.php?action=add", kind="prefix", text="Warning: deprecated\n")
        reply = self.service.post("/kid.php?action=add", {"name": "Ana"}, self.session)
        self.assertTrue(reply.body.startswith(b"Warning: deprecated\n{"))
        answer = json.loads(reply.body[reply.body.index(b"{"):])
        self.assertEqual((answer["status"], answer["data"]["name"]), (200, "Ana"))
        self.assertEqual(int(reply.headers["Content-Length"]), len(reply.body))
        self.assertEqual(self.kid_count(), 3)

    def test_injected_statuses(self):
        for status in (320, 600, 500):
            with self.subTest(status=status):
                self.service.fault(path="/kid.php?action=add", kind="status", status=status, message="Nope",
                                   count=1)
                answer = self.call("/kid.php?action=add", {"name": "x"})
                self.assertEqual(answer, {"status": status, "message": "Nope", "data": None})
        self.service.fault(path="/kid.php?action=get", kind="status", status=600, data=[], count=1)
        self.assertEqual(self.call("/kid.php?action=get", {}), {"status": 600, "message": "Injected status 600",
                                                                 "data": []})
        self.assertEqual(self.kid_count(), 2)

    def test_status_fault_on_sign_in(self):
        self.service.fault(path="/user.php?action=login", kind="status", status=320, count=1)
        answer = self.call("/user.php?action=login", {"email": TEACHER[0], "password": hashed(TEACHER[1])},
                           session=None)
        self.assertEqual(answer["status"], 320)
        self.service.sign_in()

    def test_fault_matching_by_path_action_and_count(self):
        self.service.fault(path="/kid.php?action=get", kind="http", code=500, count=2)
        self.assertEqual(self.call("/kid.php?action=update", {"id": 1, "name": "Léa"})["status"], 200)
        self.assertEqual(self.call("/topic.php?action=get", {"id": 1})["status"], 200)
        self.assertEqual(self.service.post("/kid.php?action=get", {}, self.session).code, 500)
        self.assertEqual(self.service.control("GET", "faults")[1]["faults"][0]["count"], 1)
        self.assertEqual(self.service.post("/kid.php?action=get", {}, self.session).code, 500)
        self.assertEqual(self.service.control("GET", "faults")[1]["faults"], [])
        self.assertEqual(self.service.post("/kid.php?action=get", {}, self.session).code, 200)

        self.service.fault(path="/kid.php", kind="http", code=404)
        for action in ("get", "add", "update"):
            self.assertEqual(self.service.post("/kid.php?action=" + action, {}, self.session).code, 404)
        self.assertEqual(self.service.control("POST", "faults/clear"), (200, {"ok": True}))
        self.assertEqual(self.service.post("/kid.php?action=get", {}, self.session).code, 200)

    def test_first_added_fault_wins(self):
        self.service.fault(path="/kid.php?action=get", kind="http", code=500, count=1)
        self.service.fault(path="/kid.php", kind="http", code=404, count=1)
        self.assertEqual(self.service.post("/kid.php?action=get", {}, self.session).code, 500)
        self.assertEqual(self.service.post("/kid.php?action=get", {}, self.session).code, 404)

    def test_fault_on_file_downloads(self):
        self.service.fault(path="/download/tesyra-setup-1.2.0.exe", kind="http", code=404, count=1)
        self.assertEqual(self.service.post("/download/tesyra-setup-1.2.0.exe", {}).code, 404)
        self.assertEqual(self.service.post("/download/tesyra-setup-1.2.0.exe", {}).code, 200)

    def test_slow_body_arrives_whole(self):
        self.service.fault(path="/course.php?action=getPackage", kind="slow", chunkSize=100, interval=0.05)
        start = time.monotonic()
        connection = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=10)
        try:
            connection.request("POST", "/course.php?action=getPackage", body=form_body({"id": "1"}).encode(),
                               headers={"Content-Type": FORM, "X-TESYRA-USER-ID": "1",
                                        "X-TESYRA-TOKEN": self.session[1]})
            sock = connection.sock
            response = connection.getresponse()
            total = int(response.headers["Content-Length"])
            first = response.read(100)
            self.assertEqual(len(first), 100)
            rest = response.read()
        finally:
            connection.close()
        elapsed = time.monotonic() - start
        body = first + rest
        self.assertEqual(len(body), total)
        self.assertTrue(zipfile.is_zipfile(io.BytesIO(body)))
        self.assertGreaterEqual(elapsed, (total // 100) * 0.05 * 0.8)

    def test_slow_delay_before_the_answer(self):
        self.service.fault(path="/kid.php?action=get", kind="slow", delay=0.5, count=1)
        start = time.monotonic()
        self.assertEqual(self.call("/kid.php?action=get", {})["status"], 200)
        self.assertGreaterEqual(time.monotonic() - start, 0.45)

    def first_log_entries(self):
        """The service's log once it holds an entry (20 s at most)."""
        deadline = time.monotonic() + 20
        entries = []
        while not entries and time.monotonic() < deadline:
            entries = self.service.log()
        return entries

    def sent_flags_once(self, expected):
        """The log's "sent" flags once they read as expected (20 s at most): the
        client can have the last byte before the server marks the entry."""
        deadline = time.monotonic() + 20
        flags = [e["sent"] for e in self.service.log()]
        while flags != expected and time.monotonic() < deadline:
            time.sleep(0.01)
            flags = [e["sent"] for e in self.service.log()]
        return flags

    def test_log_tells_when_a_slow_answer_went_out(self):
        self.service.control("POST", "log/clear")
        self.service.fault(path="/kid.php?action=get", kind="slow", delay=0.5, count=1)
        caller = threading.Thread(target=self.call, args=("/kid.php?action=get", {}))
        caller.start()
        try:
            self.assertEqual([e["sent"] for e in self.first_log_entries()], [False])
        finally:
            caller.join(30)
        self.assertEqual(self.sent_flags_once([True]), [True])
        self.call("/kid.php?action=get", {})
        self.assertEqual(self.sent_flags_once([True, True]), [True, True])

    def test_release_ends_the_delay_of_held_answers(self):
        self.service.control("POST", "log/clear")
        self.service.fault(path="/kid.php?action=get", kind="slow", delay=60, count=1)
        results = []
        caller = threading.Thread(target=lambda: results.append(self.call("/kid.php?action=get", {})))
        start = time.monotonic()
        caller.start()
        try:
            self.assertEqual([e["sent"] for e in self.first_log_entries()], [False])
            self.assertEqual(self.service.control("POST", "release"), (200, {"ok": True}))
        finally:
            caller.join(30)
        self.assertFalse(caller.is_alive())
        self.assertLess(time.monotonic() - start, 30)
        self.assertEqual(results[0]["status"], 200)
        self.assertEqual(self.sent_flags_once([True]), [True])
        # A release holds for the answers held at that moment only.
        self.service.fault(path="/kid.php?action=get", kind="slow", delay=0.5, count=1)
        start = time.monotonic()
        self.assertEqual(self.call("/kid.php?action=get", {})["status"], 200)
        self.assertGreaterEqual(time.monotonic() - start, 0.45)

    def test_never_ending_body(self):
        self.service.fault(path="/download/tesyra-setup-1.2.0.exe", kind="hang", sendBytes=1000)
        connection = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=20)
        try:
            connection.request("POST", "/download/tesyra-setup-1.2.0.exe", body=form_body({}).encode(),
                               headers={"Content-Type": FORM})
            sock = connection.sock
            response = connection.getresponse()
            self.assertEqual(response.status, 200)
            self.assertEqual(response.headers["Content-Length"], "262144")
            self.assertEqual(len(response.read(1000)), 1000)
            # Nothing more comes: a short wait shows it once the headers are in.
            sock.settimeout(0.3)
            with self.assertRaises(socket.timeout):
                response.read(1)
            # The server goes on serving other connections meanwhile.
            self.assertEqual(self.call("/kid.php?action=get", {})["status"], 200)
        finally:
            connection.close()
        self.assertEqual(self.service.log()[-2]["fault"], "hang")

    def test_huge_answer_streams_without_being_held(self):
        for announce in (True, False):
            with self.subTest(announce=announce):
                size = 3 << 20
                self.service.fault(path="/user.php?action=login", kind="huge", size=size, announce=announce,
                                   count=1)
                connection = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=20)
                try:
                    connection.request("POST", "/user.php?action=login", body=form_body({}).encode(),
                                       headers={"Content-Type": FORM})
                    response = connection.getresponse()
                    self.assertEqual(response.status, 200)
                    self.assertEqual(response.headers["Content-Length"], str(size) if announce else None)
                    body = response.read()
                finally:
                    connection.close()
                self.assertEqual(len(body), size)
                answer = json.loads(body)
                self.assertEqual(answer["status"], 200)
                self.assertEqual(set(answer["data"]), {"x"})
                self.assertEqual(self.service.log()[-1]["fault"], "huge")
        # Cut off by the client: the server goes on serving.
        self.service.fault(path="/user.php?action=login", kind="huge", size=1 << 40, count=1)
        connection = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=20)
        try:
            connection.request("POST", "/user.php?action=login", body=form_body({}).encode(),
                               headers={"Content-Type": FORM})
            response = connection.getresponse()
            self.assertEqual(response.headers["Content-Length"], str(1 << 40))
            self.assertEqual(len(response.read(1 << 16)), 1 << 16)
        finally:
            connection.close()
        self.assertEqual(self.call("/kid.php?action=get", {})["status"], 200)
        for bad in ({"size": 10}, {"announce": "no"}):
            with self.subTest(bad=bad):
                fault = {"path": "/user.php?action=login", "kind": "huge"}
                fault.update(bad)
                self.assertEqual(self.service.control("POST", "faults", fault)[0], 400)

    def test_hang_default_sends_half_and_still_carries_out_the_request(self):
        self.service.fault(path="/kid.php?action=add", kind="hang", count=1)
        connection = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=20)
        try:
            connection.request("POST", "/kid.php?action=add", body=form_body({"name": "Eva"}).encode(),
                               headers={"Content-Type": FORM, "X-TESYRA-USER-ID": "1",
                                        "X-TESYRA-TOKEN": self.session[1]})
            sock = connection.sock
            response = connection.getresponse()
            total = int(response.headers["Content-Length"])
            self.assertEqual(len(response.read(total // 2)), total // 2)
            # Nothing more comes: a short wait shows it once the headers are in.
            sock.settimeout(0.3)
            with self.assertRaises(socket.timeout):
                response.read(1)
        finally:
            connection.close()
        self.assertEqual(self.kid_count(), 3)

    def test_server_stops_despite_a_hanging_answer(self):
        service = Service()
        try:
            service.fault(path="/appUpdate.php", kind="hang")
            connection = http.client.HTTPConnection("127.0.0.1", service.port, timeout=5)
            connection.request("POST", "/appUpdate.php?action=check", body=form_body({"app": "11"}).encode(),
                               headers={"Content-Type": FORM})
            connection.getresponse()
            service.process.send_signal(signal.SIGTERM)
            self.assertEqual(service.process.wait(10), 0)
            connection.close()
        finally:
            service.stop()


if __name__ == "__main__":
    unittest.main()
