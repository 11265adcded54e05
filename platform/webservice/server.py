#!/usr/bin/env python3
"""Local stand-in for the Tesyra content web service.

Serves the form-encoded POST protocol of the content web service from
in-memory data loaded from a JSON seed file, plus control requests under
/__control/ that tests use to reseed it, read the log of received requests
and inject faults. It listens on the loopback interface only.
"""

import argparse
import base64
import binascii
import copy
import datetime
import hashlib
import hmac
import io
import ipaddress
import json
import os
import re
import secrets
import select
import signal
import socket
import sys
import threading
import time
import uuid
import zipfile
from email.message import Message
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

DEFAULT_SALT = "Wq3vTn8LbRz2MeYs6GhKa4UdXo1PcJf7NiBw5QtEr9HmZy0SgDkVl2AuOx8CjFn3"
DEFAULT_SEED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seed.json")
DATE_FORMAT = "%Y-%m-%d %H:%M:%S"
CONTROL_PREFIX = "/__control/"
DOWNLOAD_PREFIX = "/download/"
MEDIA_PREFIX = "/media/"
MAX_MEDIA_SIZE = 8 * 1024 * 1024 * 1024
LEVELS = ("NONE", "LEVEL_1", "LEVEL_2", "LEVEL_3")
KID_SWITCHES = ("browser", "calculator", "dictionary", "image", "sounds", "textToSpeech", "video")
MAX_FORM_BODY = 16 * 1024 * 1024
MAX_MULTIPART_BODY = 512 * 1024 * 1024
MAX_GENERATED_INSTALLER = 8 * 1024 * 1024 * 1024
MAX_LOG_ENTRIES = 10000
ZIP_DATE = (2024, 1, 1, 0, 0, 0)

# Status codes of the answer envelope.
ST_OK = 200
ST_BAD_REQUEST = 400
ST_BAD_LOGIN = 401
ST_FORBIDDEN = 403
ST_NOT_FOUND = 404
ST_CONFLICT = 409
ST_TOKEN_INVALID = 320
ST_EMPTY_LIST = 600

FAULT_KINDS = ("http", "malformed", "array", "prefix", "status", "slow", "hang", "huge")
# Faults that replace the answer: the request is not carried out.
REPLACING_FAULTS = ("http", "malformed", "array", "status")


class ApiError(Exception):
    """A failed request, answered with an envelope carrying this status."""

    def __init__(self, status, message, data=None):
        super().__init__(message)
        self.status = status
        self.message = message
        self.data = data


class SeedError(ValueError):
    pass


class BadRequest(Exception):
    """A request that cannot be read at the HTTP level."""

    def __init__(self, code, text):
        super().__init__(text)
        self.code = code
        self.text = text


# ---------------------------------------------------------------------------
# Small helpers

def now_text():
    return datetime.datetime.now(datetime.timezone.utc).strftime(DATE_FORMAT)


def json_type(value):
    if isinstance(value, bool):
        return "boolean"
    if isinstance(value, (int, float)):
        return "number"
    if isinstance(value, str):
        return "string"
    if value is None:
        return "null"
    if isinstance(value, list):
        return "array"
    return "object"


def is_int(value):
    if isinstance(value, bool):
        return False
    if isinstance(value, int):
        return True
    return isinstance(value, float) and value.is_integer()


def password_hash(password, salt):
    return hashlib.sha256((password + salt + password).encode("utf-8")).hexdigest()


def compact_json(value):
    return json.dumps(value, separators=(",", ":"), sort_keys=True, ensure_ascii=False)


def settings_text(settings):
    return base64.b64encode(compact_json(settings).encode("utf-8")).decode("ascii")


def default_settings():
    return {name: True for name in KID_SWITCHES}


def package_name_from(filename):
    """The package name of an uploaded archive: its base name up to the first "."."""
    base = re.split(r"[\\/]", filename)[-1]
    name = base.split(".", 1)[0]
    if not re.fullmatch(r"[A-Za-z0-9_-]{1,128}", name):
        return str(uuid.uuid4())
    return name


def is_zip(data):
    if not data:
        return False
    try:
        with zipfile.ZipFile(io.BytesIO(data)) as archive:
            archive.infolist()
        return True
    except (zipfile.BadZipFile, ValueError, EOFError):
        return False


def default_package(name):
    page = {
        "background": "transparent", "blocks": [], "columnNumber": 3, "id": "-1",
        "image": "", "index": 0, "lines": {"array": []}, "preview": "",
        "rowNumber": 3, "seen": False,
    }
    return {"definitions": [], "directory": "", "height": 720, "id": "-1",
            "name": name, "pages": [page], "width": 1280}


def build_archive(data, files):
    """A course archive holding data.json (indented) and the given extra files."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        info = zipfile.ZipInfo("data.json", ZIP_DATE)
        info.compress_type = zipfile.ZIP_DEFLATED
        archive.writestr(info, json.dumps(data, indent=4, ensure_ascii=False).encode("utf-8"))
        for name, content in files:
            info = zipfile.ZipInfo(name, ZIP_DATE)
            info.compress_type = zipfile.ZIP_DEFLATED
            archive.writestr(info, content)
    return buffer.getvalue()


def installer_bytes(name, size):
    """Deterministic filler bytes standing in for an installer."""
    out = bytearray()
    block = hashlib.sha256(name.encode("utf-8")).digest()
    while len(out) < size:
        out += block
        block = hashlib.sha256(block).digest()
    return bytes(out[:size])


class GeneratedInstaller:
    """Filler bytes made while they are sent, never held whole: block k (64 KiB) is the
    SHA-256 digest of "<name>:<k>" repeated 2048 times, and the last block is cut to size."""

    BLOCK = 65536

    def __init__(self, name, size):
        self.name = name
        self.size = size

    def __len__(self):
        return self.size

    def block(self, index):
        digest = hashlib.sha256(("%s:%d" % (self.name, index)).encode("utf-8")).digest()
        return digest * (self.BLOCK // len(digest))

    def pieces(self, start, stop):
        """The bytes of [start, stop) as a sequence of pieces of at most one block."""
        start, stop = max(start, 0), min(stop, self.size)
        while start < stop:
            index, offset = divmod(start, self.BLOCK)
            piece = self.block(index)[offset:offset + stop - start]
            yield piece
            start += len(piece)

    def __getitem__(self, key):
        if not isinstance(key, slice) or key.step not in (None, 1):
            raise TypeError("only plain slices of a generated installer")
        start, stop, _ = key.indices(self.size)
        return b"".join(self.pieces(start, stop))

    def __bytes__(self):
        return self[:]


def decode_base64(text):
    try:
        # Read from the text itself: a large seed's archive is not copied
        # into bytes first (strict mode came with Python 3.11).
        return binascii.a2b_base64(text, strict_mode=True)
    except TypeError:
        pass
    except (binascii.Error, ValueError):
        return None
    try:
        return base64.b64decode(text.encode("ascii"), validate=True)
    except (binascii.Error, UnicodeEncodeError, ValueError):
        return None


# Field readers for the "data" object of a request. They are strict about JSON
# types so that a client sending a number as text (or the reverse) is told.

def field_missing(key):
    return ApiError(ST_BAD_REQUEST, "Missing field '%s'" % key)


def req_int(data, key):
    if key not in data:
        raise field_missing(key)
    value = data[key]
    if not is_int(value):
        raise ApiError(ST_BAD_REQUEST, "Field '%s' must be a JSON number, not %s" % (key, json_type(value)))
    return int(value)


def opt_int(data, key):
    return req_int(data, key) if key in data else None


def req_id_text(data, key):
    if key not in data:
        raise field_missing(key)
    value = data[key]
    if not isinstance(value, str):
        raise ApiError(ST_BAD_REQUEST, "Field '%s' must be a JSON string of decimal digits, not %s" % (key, json_type(value)))
    if not re.fullmatch(r"-?[0-9]{1,10}", value):
        raise ApiError(ST_BAD_REQUEST, "Field '%s' is not a decimal number: '%s'" % (key, value))
    return int(value)


def req_str(data, key):
    if key not in data:
        raise field_missing(key)
    value = data[key]
    if not isinstance(value, str):
        raise ApiError(ST_BAD_REQUEST, "Field '%s' must be a JSON string, not %s" % (key, json_type(value)))
    return value


def opt_str(data, key):
    return req_str(data, key) if key in data else None


# ---------------------------------------------------------------------------
# Seed reading

def seed_int(entry, key, where, default=None):
    value = entry.get(key, default)
    if not is_int(value):
        raise SeedError("%s: '%s' must be an integer" % (where, key))
    return int(value)


def seed_str(entry, key, where, default=None):
    value = entry.get(key, default)
    if not isinstance(value, str):
        raise SeedError("%s: '%s' must be a string" % (where, key))
    return value


def seed_date(entry, key, where, default=""):
    value = seed_str(entry, key, where, default)
    if value:
        try:
            datetime.datetime.strptime(value, DATE_FORMAT)
        except ValueError:
            raise SeedError("%s: '%s' must read yyyy-MM-dd hh:mm:ss" % (where, key))
    return value


def seed_list(seed, key):
    value = seed.get(key, [])
    if not isinstance(value, list) or not all(isinstance(e, dict) for e in value):
        raise SeedError("'%s' must be an array of objects" % key)
    return value


def seed_archive_name(name, where):
    parts = name.split("/")
    if (not name or name.startswith("/") or "\\" in name or ".." in parts
            or "" in parts or name == "data.json"):
        raise SeedError("%s: bad archive entry name '%s'" % (where, name))
    return name


class Store:
    """The service's data, guarded by one lock."""

    def __init__(self, salt_override, token_lifetime):
        self.lock = threading.RLock()
        self.salt_override = salt_override
        self.token_lifetime = token_lifetime
        self.base_url = ""
        # With a state file, every change of the data is written there.
        self.state_path = None
        self.load({})

    # -- seed --------------------------------------------------------------

    def load(self, seed):
        if not isinstance(seed, dict):
            raise SeedError("the seed must be a JSON object")
        state = {}
        salt = seed.get("salt", DEFAULT_SALT)
        if not isinstance(salt, str) or not salt:
            raise SeedError("'salt' must be a non-empty string")
        state["salt"] = self.salt_override if self.salt_override is not None else salt

        languages = {}
        for i, entry in enumerate(seed_list(seed, "languages")):
            where = "languages[%d]" % i
            languages[seed_str(entry, "id", where)] = seed_str(entry, "name", where, "")
        state["languages"] = languages

        users = {}
        for i, entry in enumerate(seed_list(seed, "users")):
            where = "users[%d]" % i
            user = {
                "id": seed_int(entry, "id", where),
                "mail": seed_str(entry, "mail", where),
                "password": seed_str(entry, "password", where),
                "firstName": seed_str(entry, "firstName", where, ""),
                "lastName": seed_str(entry, "lastName", where, ""),
                "level": seed_str(entry, "level", where, "NONE"),
                "accessLevel": seed_int(entry, "accessLevel", where, 0),
                "language": seed_str(entry, "language", where, "en"),
            }
            if user["level"] not in LEVELS:
                raise SeedError("%s: unknown level '%s'" % (where, user["level"]))
            if user["id"] in users:
                raise SeedError("%s: duplicate id" % where)
            if any(u["mail"].casefold() == user["mail"].casefold() for u in users.values()):
                raise SeedError("%s: duplicate mail" % where)
            users[user["id"]] = user
        state["users"] = users

        categories = {}
        for i, entry in enumerate(seed_list(seed, "categories")):
            where = "categories[%d]" % i
            cat = {
                "id": seed_int(entry, "id", where),
                "name": seed_str(entry, "name", where),
                "parentId": seed_int(entry, "parentId", where, -1),
            }
            if cat["id"] <= 0 or cat["id"] in categories:
                raise SeedError("%s: bad or duplicate id" % where)
            if cat["parentId"] <= 0:
                cat["parentId"] = -1
            elif cat["parentId"] not in categories:
                raise SeedError("%s: parent %d must come earlier" % (where, cat["parentId"]))
            parent_lang = categories[cat["parentId"]]["languageId"] if cat["parentId"] > 0 else None
            if parent_lang is None:
                cat["languageId"] = seed_str(entry, "languageId", where)
            else:
                cat["languageId"] = seed_str(entry, "languageId", where, parent_lang)
            categories[cat["id"]] = cat
        state["categories"] = categories

        topics = {}
        for i, entry in enumerate(seed_list(seed, "topics")):
            where = "topics[%d]" % i
            topic = {
                "id": seed_int(entry, "id", where),
                "name": seed_str(entry, "name", where),
                "description": seed_str(entry, "description", where, ""),
                "categoryId": seed_int(entry, "categoryId", where),
                "authorId": seed_int(entry, "authorId", where),
                "comment": seed_str(entry, "comment", where, ""),
                "creationDate": seed_date(entry, "creationDate", where, "2024-01-01 00:00:00"),
                "updateDate": seed_date(entry, "updateDate", where),
                "publicationState": seed_int(entry, "publicationState", where, 1),
            }
            if topic["id"] <= 0 or topic["id"] in topics:
                raise SeedError("%s: bad or duplicate id" % where)
            if topic["categoryId"] not in categories:
                raise SeedError("%s: unknown category" % where)
            if topic["authorId"] not in users:
                raise SeedError("%s: unknown author" % where)
            topics[topic["id"]] = topic
        state["topics"] = topics

        courses = {}
        packages = {}
        for i, entry in enumerate(seed_list(seed, "courses")):
            where = "courses[%d]" % i
            course = {
                "id": seed_int(entry, "id", where),
                "topicId": seed_int(entry, "topicId", where),
                "version": seed_int(entry, "version", where),
                "package": seed_str(entry, "package", where, ""),
                "creationDate": seed_date(entry, "creationDate", where, "2024-01-01 00:00:00"),
                "updateDate": seed_date(entry, "updateDate", where),
                "publicationState": seed_int(entry, "publicationState", where, 1),
            }
            if course["id"] <= 0 or course["id"] in courses:
                raise SeedError("%s: bad or duplicate id" % where)
            if course["topicId"] not in topics:
                raise SeedError("%s: unknown topic" % where)
            if not course["package"]:
                course["package"] = str(uuid.uuid5(uuid.NAMESPACE_URL, "tesyra-course-%d" % course["id"]))
            courses[course["id"]] = course
            packages[course["id"]] = self._seed_archive(entry, course, where)
        state["courses"] = courses
        state["packages"] = packages

        kids = {}
        for i, entry in enumerate(seed_list(seed, "kids")):
            where = "kids[%d]" % i
            settings = entry.get("settings", default_settings())
            if isinstance(settings, dict):
                merged = default_settings()
                merged.update(settings)
                settings = settings_text(merged)
            elif not isinstance(settings, str):
                raise SeedError("%s: 'settings' must be an object or a Base64 string" % where)
            kid = {
                "id": seed_int(entry, "id", where),
                "name": seed_str(entry, "name", where),
                "teacherId": seed_int(entry, "teacherId", where),
                "classroom": seed_str(entry, "classroom", where, ""),
                "settings": settings,
            }
            if kid["id"] <= 0 or kid["id"] in kids:
                raise SeedError("%s: bad or duplicate id" % where)
            if kid["teacherId"] not in users:
                raise SeedError("%s: unknown teacher" % where)
            kids[kid["id"]] = kid
        state["kids"] = kids

        updates = {}
        installers = {}
        for i, entry in enumerate(seed_list(seed, "updates")):
            where = "updates[%d]" % i
            update = {
                "app": seed_str(entry, "app", where),
                "number": seed_str(entry, "number", where),
                "updateDate": seed_date(entry, "updateDate", where, "2024-01-01 00:00:00"),
                "file": seed_str(entry, "file", where),
                "changelog": seed_str(entry, "changelog", where, ""),
                "name": seed_str(entry, "name", where, "Tesyra"),
                "description": seed_str(entry, "description", where, ""),
                "image": seed_str(entry, "image", where, ""),
            }
            if update["app"] in updates:
                raise SeedError("%s: duplicate app" % where)
            if not re.match(r"https?://", update["file"]):
                if not re.fullmatch(r"[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}", update["file"]):
                    raise SeedError("%s: 'file' must be a plain file name or an http address" % where)
                if "installerBase64" in entry:
                    content = decode_base64(seed_str(entry, "installerBase64", where))
                    if content is None:
                        raise SeedError("%s: 'installerBase64' is not Base64" % where)
                elif "installerGenerated" in entry:
                    size = seed_int(entry, "installerGenerated", where)
                    if size < 0 or size > MAX_GENERATED_INSTALLER:
                        raise SeedError("%s: bad 'installerGenerated'" % where)
                    content = GeneratedInstaller(update["file"], size)
                else:
                    size = seed_int(entry, "installerSize", where, 65536)
                    if size < 0 or size > MAX_MULTIPART_BODY:
                        raise SeedError("%s: bad 'installerSize'" % where)
                    content = installer_bytes(update["file"], size)
                installers[update["file"]] = content
            updates[update["app"]] = update
        state["updates"] = updates
        state["installers"] = installers

        # Web pictures (and other files) served at /media/<file>: the bytes
        # given, then filler up to "size"; "endless" streams filler until the
        # client goes.
        media = {}
        for i, entry in enumerate(seed_list(seed, "media")):
            where = "media[%d]" % i
            name = seed_str(entry, "file", where)
            if not re.fullmatch(r"[A-Za-z0-9_-][A-Za-z0-9._-]{0,127}", name) or name in media:
                raise SeedError("%s: 'file' must be a new plain file name" % where)
            content = decode_base64(seed_str(entry, "base64", where, ""))
            if content is None:
                raise SeedError("%s: 'base64' is not Base64" % where)
            size = seed_int(entry, "size", where, len(content))
            if size < len(content) or size > MAX_MEDIA_SIZE:
                raise SeedError("%s: bad 'size'" % where)
            endless = entry.get("endless", False)
            if not isinstance(endless, bool):
                raise SeedError("%s: 'endless' must be a boolean" % where)
            location = seed_str(entry, "location", where, "")
            media[name] = {
                "location": location,
                "content": content,
                "size": size,
                "endless": endless,
                "contentType": seed_str(entry, "contentType", where, "application/octet-stream"),
            }
        state["media"] = media

        state["tokens"] = {}
        with self.lock:
            self.__dict__.update(state)

    @staticmethod
    def _seed_archive(entry, course, where):
        if "archiveBase64" in entry:
            content = decode_base64(seed_str(entry, "archiveBase64", where))
            if content is None:
                raise SeedError("%s: 'archiveBase64' is not Base64" % where)
            return content
        archive = entry.get("archive", {})
        if not isinstance(archive, dict):
            raise SeedError("%s: 'archive' must be an object" % where)
        data = archive.get("data", default_package(course["package"]))
        if not isinstance(data, dict):
            raise SeedError("%s: 'archive.data' must be an object" % where)
        files = []
        extra = archive.get("files", {})
        if not isinstance(extra, dict):
            raise SeedError("%s: 'archive.files' must be an object" % where)
        for name, content in extra.items():
            seed_archive_name(name, where)
            if isinstance(content, dict) and isinstance(content.get("text"), str):
                files.append((name, content["text"].encode("utf-8")))
            elif isinstance(content, dict) and isinstance(content.get("base64"), str):
                raw = decode_base64(content["base64"])
                if raw is None:
                    raise SeedError("%s: file '%s' is not Base64" % (where, name))
                files.append((name, raw))
            else:
                raise SeedError("%s: file '%s' needs 'text' or 'base64'" % (where, name))
        return build_archive(data, files)

    def dump(self):
        """The current data in seed form."""
        with self.lock:
            out = {"salt": self.salt}
            out["languages"] = [{"id": k, "name": v} for k, v in self.languages.items()]
            out["users"] = [dict(u) for u in self.users.values()]
            out["categories"] = [dict(c) for c in self.categories.values()]
            out["topics"] = [dict(t) for t in self.topics.values()]
            courses = []
            for c in self.courses.values():
                entry = dict(c)
                entry["archiveBase64"] = base64.b64encode(self.packages[c["id"]]).decode("ascii")
                courses.append(entry)
            out["courses"] = courses
            out["kids"] = [dict(k) for k in self.kids.values()]
            updates = []
            for u in self.updates.values():
                entry = dict(u)
                content = self.installers.get(u["file"])
                if isinstance(content, GeneratedInstaller):
                    entry["installerGenerated"] = len(content)
                elif content is not None:
                    entry["installerBase64"] = base64.b64encode(content).decode("ascii")
                updates.append(entry)
            out["updates"] = updates
            out["media"] = [{"file": name, "base64": base64.b64encode(m["content"]).decode("ascii"),
                             "size": m["size"], "endless": m["endless"], "contentType": m["contentType"],
                             "location": m["location"]}
                            for name, m in self.media.items()]
            return out

    def save_state(self):
        """Writes the data in seed form into the state file, whole or not at all."""
        if self.state_path is None:
            return
        with self.lock:
            text = json.dumps(self.dump(), ensure_ascii=False)
            temporary = self.state_path + ".part"
            with open(temporary, "w", encoding="utf-8") as handle:
                handle.write(text)
                handle.flush()
                os.fsync(handle.fileno())
            os.replace(temporary, self.state_path)

    # -- JSON forms ----------------------------------------------------------

    def user_json(self, user, token):
        code = user["language"]
        return {
            "id": str(user["id"]),
            "firstName": user["firstName"],
            "lastName": user["lastName"],
            "mail": user["mail"],
            "level": user["level"],
            "token": token,
            "currentLanguage": {"id": code, "name": self.languages.get(code, ""), "fileName": ""},
            "accesLevel": str(user["accessLevel"]),
        }

    def course_json(self, course):
        return {
            "id": str(course["id"]),
            "version": str(course["version"]),
            "package": course["package"],
            "topicId": str(course["topicId"]),
            "creationDate": course["creationDate"],
            "updateDate": course["updateDate"],
            "publicationState": course["publicationState"],
        }

    def topic_json(self, topic):
        cat = self.categories.get(topic["categoryId"])
        author = self.users.get(topic["authorId"])
        courses = sorted((c for c in self.courses.values() if c["topicId"] == topic["id"]),
                         key=lambda c: (c["version"], c["id"]))
        return {
            "id": str(topic["id"]),
            "name": topic["name"],
            "description": topic["description"],
            "categoryId": str(topic["categoryId"]),
            "category": cat["name"] if cat else "",
            "languageId": cat["languageId"] if cat else "",
            "author": {
                "id": str(topic["authorId"]),
                "name": ("%s %s" % (author["firstName"], author["lastName"])).strip() if author else "",
                "mail": author["mail"] if author else "",
            },
            "courses": [self.course_json(c) for c in courses],
            "comment": topic["comment"],
            "creationDate": topic["creationDate"],
            "updateDate": topic["updateDate"],
            "publicationState": topic["publicationState"],
        }

    def category_json(self, cat, with_topics):
        children = [c for c in self.categories.values() if c["parentId"] == cat["id"]]
        topics = []
        if with_topics:
            topics = [self.topic_json(t) for t in self.topics.values() if t["categoryId"] == cat["id"]]
        return {
            "id": str(cat["id"]),
            "name": cat["name"],
            "parentId": str(cat["parentId"]),
            "lang": {"id": cat["languageId"], "name": self.languages.get(cat["languageId"], "")},
            "childs": [self.category_json(c, with_topics) for c in children],
            "topics": topics,
        }

    @staticmethod
    def kid_json(kid):
        return {
            "id": str(kid["id"]),
            "name": kid["name"],
            "teacherId": kid["teacherId"],
            "classroom": kid["classroom"],
            "settings": kid["settings"],
        }

    # -- sessions ----------------------------------------------------------

    def new_token(self, user_id):
        now = time.monotonic()
        self.tokens = {t: v for t, v in self.tokens.items() if v[1] > now}
        token = secrets.token_hex(32)
        self.tokens[token] = (user_id, now + self.token_lifetime)
        return token

    def authenticate(self, headers):
        user_text = headers.get("X-TESYRA-USER-ID")
        token = headers.get("X-TESYRA-TOKEN")
        if user_text is None or token is None or not re.fullmatch(r"-?[0-9]{1,10}", user_text.strip()):
            raise ApiError(ST_TOKEN_INVALID, "Token is no longer valid")
        session = self.tokens.get(token)
        if session is None or session[0] != int(user_text) or session[1] <= time.monotonic():
            raise ApiError(ST_TOKEN_INVALID, "Token is no longer valid")
        user = self.users.get(session[0])
        if user is None:
            raise ApiError(ST_TOKEN_INVALID, "Token is no longer valid")
        return user

    @staticmethod
    def may_edit(user, owner_id):
        return user["id"] == owner_id or user["accessLevel"] > 998

    @staticmethod
    def next_id(table):
        return max(table.keys(), default=0) + 1

    # -- requests ----------------------------------------------------------

    def login(self, data):
        mail = req_str(data, "email")
        given = req_str(data, "password")
        user = next((u for u in self.users.values() if u["mail"].casefold() == mail.casefold()), None)
        expected = password_hash(user["password"] if user else "", self.salt)
        if user is None or not hmac.compare_digest(expected.encode("ascii"), given.encode("utf-8")):
            raise ApiError(ST_BAD_LOGIN, "Wrong e-mail or password")
        return self.user_json(user, self.new_token(user["id"]))

    def topic_get(self, data, user):
        if "id" in data:
            topic = self.topics.get(req_int(data, "id"))
            if topic is None:
                raise ApiError(ST_NOT_FOUND, "Unknown topic")
            return self.topic_json(topic)
        if "authorId" in data:
            author = req_id_text(data, "authorId")
            found = [t for t in self.topics.values() if t["authorId"] == author]
        elif "languageId" in data:
            lang = req_str(data, "languageId")
            found = [t for t in self.topics.values()
                     if self.categories.get(t["categoryId"], {}).get("languageId") == lang]
        else:
            raise ApiError(ST_BAD_REQUEST, "Give 'id', 'authorId' or 'languageId'")
        if not found:
            raise ApiError(ST_EMPTY_LIST, "No topic found", [])
        return [self.topic_json(t) for t in found]

    def _category(self, category_id):
        if category_id not in self.categories:
            raise ApiError(ST_NOT_FOUND, "Unknown category %d" % category_id)
        return self.categories[category_id]

    def _own_topic(self, topic_id, user):
        topic = self.topics.get(topic_id)
        if topic is None:
            raise ApiError(ST_NOT_FOUND, "Unknown topic %d" % topic_id)
        if not self.may_edit(user, topic["authorId"]):
            raise ApiError(ST_FORBIDDEN, "The topic belongs to another author")
        return topic

    def topic_add(self, data, user):
        name = req_str(data, "name")
        category_id = req_int(data, "categoryId")
        description = req_str(data, "description")
        state = req_int(data, "publicationState")
        if not name.strip():
            raise ApiError(ST_BAD_REQUEST, "The topic name is empty")
        self._category(category_id)
        topic = {
            "id": self.next_id(self.topics), "name": name, "description": description,
            "categoryId": category_id, "authorId": user["id"], "comment": "",
            "creationDate": now_text(), "updateDate": "", "publicationState": state,
        }
        self.topics[topic["id"]] = topic
        return self.topic_json(topic)

    def topic_update(self, data, user):
        topic = self._own_topic(req_int(data, "id"), user)
        state = req_int(data, "publicationState")
        category_id = opt_int(data, "categoryId")
        description = opt_str(data, "description")
        if category_id is not None:
            self._category(category_id)
            topic["categoryId"] = category_id
        if description is not None:
            topic["description"] = description
        topic["publicationState"] = state
        topic["updateDate"] = now_text()
        return self.topic_json(topic)

    def topic_delete(self, data, user):
        topic = self._own_topic(req_int(data, "id"), user)
        for course_id in [c["id"] for c in self.courses.values() if c["topicId"] == topic["id"]]:
            del self.courses[course_id]
            self.packages.pop(course_id, None)
        del self.topics[topic["id"]]
        return None

    def category_get(self, data, user):
        lang = req_str(data, "languageId")
        simple = opt_int(data, "simple")
        tops = [c for c in self.categories.values()
                if c["parentId"] == -1 and (lang == "*" or c["languageId"] == lang)]
        return [self.category_json(c, simple != 1) for c in tops]

    def category_add(self, data, user):
        name = req_str(data, "name")
        lang = req_str(data, "languageId")
        parent = opt_int(data, "parentId")
        if not name.strip():
            raise ApiError(ST_BAD_REQUEST, "The category name is empty")
        if parent is None or parent <= 0:
            parent = -1
        else:
            self._category(parent)
        cat = {"id": self.next_id(self.categories), "name": name, "parentId": parent, "languageId": lang}
        self.categories[cat["id"]] = cat
        return self.category_json(cat, False)

    def _course(self, course_id):
        course = self.courses.get(course_id)
        if course is None:
            raise ApiError(ST_NOT_FOUND, "Unknown course %d" % course_id)
        return course

    @staticmethod
    def _check_version(version):
        if not 1 <= version <= 9:
            raise ApiError(ST_BAD_REQUEST, "The version must be between 1 and 9")

    def _check_free_version(self, topic_id, version, course_id):
        for c in self.courses.values():
            if c["topicId"] == topic_id and c["version"] == version and c["id"] != course_id:
                raise ApiError(ST_CONFLICT, "The topic already has a course of version %d" % version)

    @staticmethod
    def _archive(files):
        upload = files.get("file")
        if upload is None:
            raise ApiError(ST_BAD_REQUEST, "Missing part 'file'")
        if not upload["filename"]:
            raise ApiError(ST_BAD_REQUEST, "The part 'file' has no file name")
        if not is_zip(upload["body"]):
            raise ApiError(ST_BAD_REQUEST, "The file is not a zip archive")
        return upload

    def course_get(self, data, user):
        return self.course_json(self._course(req_id_text(data, "id")))

    def course_add(self, data, user, files):
        if files is None:
            raise ApiError(ST_BAD_REQUEST, "A course is added with a multipart upload")
        version = req_int(data, "version")
        topic_id = req_int(data, "topicId")
        self._own_topic(topic_id, user)
        self._check_version(version)
        self._check_free_version(topic_id, version, None)
        upload = self._archive(files)
        course = {
            "id": self.next_id(self.courses), "topicId": topic_id, "version": version,
            "package": package_name_from(upload["filename"]), "creationDate": now_text(),
            "updateDate": "", "publicationState": 1,
        }
        self.courses[course["id"]] = course
        self.packages[course["id"]] = upload["body"]
        return self.course_json(course)

    def course_update(self, data, user, files):
        if files is None:
            # The package upload's form: the course id alone, as text.
            course = self._course(req_id_text(data, "id"))
            self._own_topic(course["topicId"], user)
            course["updateDate"] = now_text()
            return self.course_json(course)
        course = self._course(req_int(data, "courseId"))
        version = req_int(data, "version")
        topic_id = req_int(data, "topicId")
        self._own_topic(course["topicId"], user)
        self._own_topic(topic_id, user)
        self._check_version(version)
        self._check_free_version(topic_id, version, course["id"])
        upload = self._archive(files)
        course.update(topicId=topic_id, version=version, package=package_name_from(upload["filename"]),
                      updateDate=now_text())
        self.packages[course["id"]] = upload["body"]
        return self.course_json(course)

    def course_delete(self, data, user):
        course = self._course(req_int(data, "id"))
        self._own_topic(course["topicId"], user)
        del self.courses[course["id"]]
        self.packages.pop(course["id"], None)
        return None

    def course_package(self, data, user):
        course = self._course(req_id_text(data, "id"))
        return course["package"], self.packages[course["id"]]

    def _own_kid(self, kid_id, user):
        kid = self.kids.get(kid_id)
        if kid is None or kid["teacherId"] != user["id"]:
            raise ApiError(ST_NOT_FOUND, "Unknown kid %d" % kid_id)
        return kid

    def kid_get(self, data, user):
        if "id" in data:
            return self.kid_json(self._own_kid(req_int(data, "id"), user))
        found = [self.kid_json(k) for k in self.kids.values() if k["teacherId"] == user["id"]]
        if not found:
            raise ApiError(ST_EMPTY_LIST, "No kid found", [])
        return found

    def kid_add(self, data, user):
        name = req_str(data, "name")
        classroom = opt_str(data, "classroom")
        settings = opt_str(data, "settings")
        if not name.strip():
            raise ApiError(ST_BAD_REQUEST, "The kid's name is empty")
        if settings is None:
            settings = settings_text(default_settings())
        else:
            raw = decode_base64(settings)
            try:
                document = json.loads(raw.decode("utf-8")) if raw is not None else None
            except (UnicodeDecodeError, ValueError):
                document = None
            if not isinstance(document, dict):
                raise ApiError(ST_BAD_REQUEST, "'settings' is not the Base64 text of a JSON object")
        kid = {"id": self.next_id(self.kids), "name": name, "teacherId": user["id"],
               "classroom": classroom or "", "settings": settings}
        self.kids[kid["id"]] = kid
        return self.kid_json(kid)

    def kid_update(self, data, user):
        kid = self._own_kid(req_int(data, "id"), user)
        name = req_str(data, "name")
        if not name.strip():
            raise ApiError(ST_BAD_REQUEST, "The kid's name is empty")
        classroom = opt_str(data, "classroom")
        kid["name"] = name
        if classroom is not None:
            kid["classroom"] = classroom
        return self.kid_json(kid)

    def kid_delete(self, data, user):
        kid = self._own_kid(req_int(data, "id"), user)
        del self.kids[kid["id"]]
        return None

    def update_check(self, data):
        app = req_str(data, "app")
        update = self.updates.get(app)
        if update is None:
            raise ApiError(ST_NOT_FOUND, "No version of application '%s'" % app)
        address = update["file"]
        if address in self.installers:
            address = "%s%s%s" % (self.base_url, DOWNLOAD_PREFIX, address)
        return {
            "number": update["number"],
            "updateDate": update["updateDate"],
            "file": address,
            "changelog": update["changelog"],
            "app": {"name": update["name"], "description": update["description"], "image": update["image"]},
        }


# path -> action -> (operation name, authenticated, kind); kind "form", "multipart" or "file".
ROUTES = {
    "/user.php": {"login": ("login", False, "form")},
    "/topic.php": {"get": ("topic_get", True, "form"), "add": ("topic_add", True, "form"),
                   "update": ("topic_update", True, "form"), "delete": ("topic_delete", True, "form")},
    "/category.php": {"get": ("category_get", True, "form"), "add": ("category_add", True, "form")},
    "/course.php": {"get": ("course_get", True, "form"), "add": ("course_add", True, "multipart"),
                    "update": ("course_update", True, "multipart"),
                    "delete": ("course_delete", True, "form"),
                    "getPackage": ("course_package", True, "file")},
    "/kid.php": {"get": ("kid_get", True, "form"), "add": ("kid_add", True, "form"),
                 "update": ("kid_update", True, "form"), "delete": ("kid_delete", True, "form")},
    "/appUpdate.php": {"check": ("update_check", False, "form")},
}

# The operations that change the data (what a state file keeps).
CHANGING_OPERATIONS = frozenset(
    operation for actions in ROUTES.values() for operation, _, _ in actions.values()
    if operation.endswith(("_add", "_update", "_delete")))


# ---------------------------------------------------------------------------
# Faults and the request log

class Faults:
    def __init__(self):
        self.lock = threading.Lock()
        self.items = []
        self.next_id = 1

    @staticmethod
    def validate(fault):
        if not isinstance(fault, dict):
            raise ValueError("a fault is a JSON object")
        path = fault.get("path")
        if not isinstance(path, str) or not path.startswith("/") or path.startswith(CONTROL_PREFIX):
            raise ValueError("'path' must be a request path such as /topic.php?action=get")
        kind = fault.get("kind")
        if kind not in FAULT_KINDS:
            raise ValueError("'kind' must be one of %s" % ", ".join(FAULT_KINDS))
        split = urlsplit(path)
        action = dict(parse_qsl(split.query)).get("action") if split.query else None
        out = {"path": split.path, "action": action, "kind": kind}

        def number(key, default, low, high, integer=True):
            value = fault.get(key, default)
            ok = is_int(value) if integer else (isinstance(value, (int, float)) and not isinstance(value, bool))
            if value is None and default is None:
                return None
            if not ok or not low <= value <= high:
                raise ValueError("'%s' must be a number from %s to %s" % (key, low, high))
            return int(value) if integer else float(value)

        def text(key, default):
            value = fault.get(key, default)
            if not isinstance(value, str):
                raise ValueError("'%s' must be a string" % key)
            return value

        out["count"] = number("count", None, 1, 1 << 30)
        if kind == "http":
            out["code"] = number("code", 500, 400, 599)
            out["body"] = text("body", "<html><body><h1>Error %d</h1></body></html>" % out["code"])
        elif kind == "malformed":
            out["body"] = text("body", '{"status": 200, "message": "OK", "data": {"id": ')
        elif kind == "array":
            out["body"] = text("body", '[200, "OK", null]')
        elif kind == "prefix":
            out["text"] = text("text", "Notice: the service runs in test mode\n")
        elif kind == "status":
            out["status"] = number("status", ST_TOKEN_INVALID, -(1 << 31), (1 << 31) - 1)
            out["message"] = text("message", "Injected status %d" % out["status"])
            out["data"] = fault.get("data")
        elif kind == "slow":
            out["chunkSize"] = number("chunkSize", 1024, 1, 1 << 30)
            out["interval"] = number("interval", 0.1, 0, 60, integer=False)
            out["delay"] = number("delay", 0, 0, 600, integer=False)
        elif kind == "hang":
            out["sendBytes"] = number("sendBytes", None, 0, 1 << 40)
            out["timeout"] = number("timeout", 300, 0, 3600, integer=False)
        elif kind == "huge":
            out["size"] = number("size", 64 << 20, 64, 1 << 40)
            announce = fault.get("announce", True)
            if not isinstance(announce, bool):
                raise ValueError("'announce' must be true or false")
            out["announce"] = announce
        return out

    def add(self, fault):
        fault = self.validate(fault)
        with self.lock:
            fault["id"] = self.next_id
            self.next_id += 1
            self.items.append(fault)
            return dict(fault)

    def clear(self):
        with self.lock:
            self.items = []

    def list(self):
        with self.lock:
            return [dict(f) for f in self.items]

    def take(self, path, action):
        """The first fault for this request, used up by one count."""
        with self.lock:
            for fault in self.items:
                if fault["path"] == path and fault["action"] in (None, action):
                    if fault["count"] is not None:
                        fault["count"] -= 1
                        if fault["count"] <= 0:
                            self.items.remove(fault)
                    return dict(fault)
        return None


class RequestLog:
    def __init__(self):
        self.lock = threading.Lock()
        self.entries = []
        self.seq = 0

    def add(self, entry):
        with self.lock:
            self.seq += 1
            entry["seq"] = self.seq
            self.entries.append(entry)
            if len(self.entries) > MAX_LOG_ENTRIES:
                del self.entries[:len(self.entries) - MAX_LOG_ENTRIES]

    def since(self, seq):
        with self.lock:
            return [copy.deepcopy(e) for e in self.entries if e["seq"] > seq], self.seq

    def clear(self):
        with self.lock:
            self.entries = []

    def mark_sent(self, entry):
        with self.lock:
            entry["sent"] = True


# ---------------------------------------------------------------------------
# HTTP

def parse_multipart(content_type, body):
    """Parts of a multipart/form-data body: a list of dicts with name, filename, contentType, body."""
    header = Message()
    header["Content-Type"] = content_type
    boundary = header.get_param("boundary")
    if not boundary or not isinstance(boundary, str):
        raise BadRequest(400, "multipart body without boundary")
    delimiter = b"--" + boundary.encode("latin-1")
    start = body.find(delimiter)
    if start < 0:
        raise BadRequest(400, "multipart body without its boundary")
    pos = start + len(delimiter)
    parts = []
    while True:
        if body[pos:pos + 2] == b"--":
            return parts
        if body[pos:pos + 2] != b"\r\n":
            raise BadRequest(400, "malformed multipart boundary line")
        pos += 2
        end = body.find(b"\r\n" + delimiter, pos)
        if end < 0:
            raise BadRequest(400, "multipart body not terminated")
        raw = body[pos:end]
        pos = end + 2 + len(delimiter)
        split = raw.find(b"\r\n\r\n")
        if split < 0:
            if raw.startswith(b"\r\n"):
                head, content = b"", raw[2:]
            else:
                raise BadRequest(400, "multipart part without headers end")
        else:
            head, content = raw[:split], raw[split + 4:]
        part_headers = Message()
        for line in head.decode("utf-8", "replace").split("\r\n"):
            if ":" in line:
                key, value = line.split(":", 1)
                part_headers[key.strip()] = value.strip()
        disposition = part_headers.get("Content-Disposition")
        if disposition is None:
            raise BadRequest(400, "multipart part without Content-Disposition")
        name = part_headers.get_param("name", header="content-disposition")
        filename = part_headers.get_filename()
        parts.append({
            "name": name if isinstance(name, str) else None,
            "filename": filename,
            "contentType": part_headers.get("Content-Type"),
            "body": content,
        })


def loopback_host(host):
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TesyraWebService/1.0"
    sys_version = ""
    timeout = 120
    # Headers and body leave in separate writes; without this the second
    # one waits for the client's delayed ACK.
    disable_nagle_algorithm = True

    # -- plumbing ------------------------------------------------------------

    def log_message(self, fmt, *args):
        if self.server.verbose:
            sys.stderr.write("%s - %s\n" % (self.address_string(), fmt % args))

    def send_bytes(self, code, body, content_type, extra_headers=(), close=False):
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        for key, value in extra_headers:
            self.send_header(key, value)
        if close:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        if isinstance(body, GeneratedInstaller):
            for piece in body.pieces(0, len(body)):
                self.wfile.write(piece)
        else:
            self.wfile.write(body)

    def send_json(self, code, value):
        body = json.dumps(value, ensure_ascii=False).encode("utf-8")
        self.send_bytes(code, body, "application/json; charset=utf-8")

    def send_plain(self, code, text, close=False):
        self.send_bytes(code, text.encode("utf-8"), "text/plain; charset=utf-8", close=close)

    def host_allowed(self):
        host = self.headers.get("Host")
        if host is None:
            return True
        try:
            name = urlsplit("//" + host).hostname
        except ValueError:
            return False
        return name is not None and loopback_host(name)

    def acknowledge_headers(self):
        """Sends the ACK of the headers now, before the body is read.

        A client without TCP_NODELAY (Qt's) writes a request's headers and
        body apart and holds the body back until the headers are
        acknowledged; on a connection that already carried a request the
        kernel delays that ACK by up to 40 ms.
        """
        quickack = getattr(socket, "TCP_QUICKACK", None)
        if quickack is None:
            return
        try:
            self.connection.setsockopt(socket.IPPROTO_TCP, quickack, 1)
        except OSError:
            pass

    def read_body(self, limit):
        self.acknowledge_headers()
        if "chunked" in self.headers.get("Transfer-Encoding", "").lower():
            out = bytearray()
            while True:
                line = self.rfile.readline(1024)
                try:
                    size = int(line.split(b";")[0].strip(), 16)
                except ValueError:
                    raise BadRequest(400, "bad chunk size")
                if size == 0:
                    while self.rfile.readline(1024) not in (b"\r\n", b"\n", b""):
                        pass
                    return bytes(out)
                if len(out) + size > limit:
                    raise BadRequest(413, "request body too large")
                out += self.rfile.read(size)
                self.rfile.readline(1024)
        text = self.headers.get("Content-Length")
        if text is None:
            return b""
        try:
            length = int(text)
        except ValueError:
            raise BadRequest(400, "bad Content-Length")
        if length < 0:
            raise BadRequest(400, "bad Content-Length")
        if length > limit:
            raise BadRequest(413, "request body too large")
        body = self.rfile.read(length)
        if len(body) != length:
            raise BadRequest(400, "request body shorter than its Content-Length")
        return body

    # -- verbs ---------------------------------------------------------------

    def do_GET(self):
        if not self.host_allowed():
            self.send_plain(403, "Forbidden host", close=True)
            return
        split = urlsplit(self.path)
        if split.path.startswith(CONTROL_PREFIX):
            self.control("GET", split, b"")
        elif split.path.startswith(MEDIA_PREFIX):
            self.media_request(split)
        else:
            # Logged too, so that a test sees whatever fetched from here.
            self.server.log.add({"method": "GET", "path": split.path, "query": split.query, "action": None,
                                 "headers": {k.lower(): v for k, v in self.headers.items()},
                                 "answer": {"httpStatus": 405}, "sent": True})
            self.send_response(405)
            self.send_header("Allow", "POST")
            self.send_header("Content-Length", "0")
            self.end_headers()

    def do_POST(self):
        if not self.host_allowed():
            self.send_plain(403, "Forbidden host", close=True)
            return
        split = urlsplit(self.path)
        content_type = self.headers.get("Content-Type", "")
        multipart = content_type.lower().startswith("multipart/form-data")
        control = split.path.startswith(CONTROL_PREFIX)
        try:
            body = self.read_body(MAX_MULTIPART_BODY if multipart or control else MAX_FORM_BODY)
        except BadRequest as error:
            self.send_plain(error.code, error.text, close=True)
            return
        if control:
            self.control("POST", split, body)
        else:
            self.protocol_request(split, content_type, multipart, body)

    # -- control requests ----------------------------------------------------

    def control(self, method, split, body):
        server = self.server
        name = split.path[len(CONTROL_PREFIX):]
        query = dict(parse_qsl(split.query))
        try:
            value = json.loads(body.decode("utf-8")) if body.strip() else None
        except (UnicodeDecodeError, ValueError) as error:
            self.send_json(400, {"ok": False, "error": "body is not JSON: %s" % error})
            return
        try:
            if method == "GET" and name == "log":
                since = int(query.get("since", "0"))
                entries, last = server.log.since(since)
                self.send_json(200, {"ok": True, "requests": entries, "last": last})
            elif method == "POST" and name == "log/clear":
                server.log.clear()
                self.send_json(200, {"ok": True})
            elif method == "GET" and name == "faults":
                self.send_json(200, {"ok": True, "faults": server.faults.list()})
            elif method == "POST" and name == "faults":
                items = value if isinstance(value, list) else [value]
                added = [server.faults.add(f) for f in items]
                self.send_json(200, {"ok": True, "faults": added})
            elif method == "POST" and name == "faults/clear":
                server.faults.clear()
                self.send_json(200, {"ok": True})
            elif method == "POST" and name == "reset":
                server.store.load(server.startup_seed)
                server.faults.clear()
                server.log.clear()
                self.send_json(200, {"ok": True})
            elif method == "POST" and name == "seed":
                server.store.load(value if value is not None else {})
                server.faults.clear()
                server.log.clear()
                self.send_json(200, {"ok": True})
            elif method == "GET" and name == "data":
                self.send_json(200, {"ok": True, "data": server.store.dump()})
            elif method == "POST" and name == "release":
                # The answers held back by a slow fault's delay go out now.
                server.release_held()
                self.send_json(200, {"ok": True})
            else:
                self.send_json(404, {"ok": False, "error": "unknown control request %s %s" % (method, split.path)})
        except (ValueError, SeedError) as error:
            self.send_json(400, {"ok": False, "error": str(error)})

    # -- protocol requests ---------------------------------------------------

    def protocol_request(self, split, content_type, multipart, body):
        server = self.server
        query = dict(parse_qsl(split.query, keep_blank_values=True))
        action = query.get("action")
        entry = {
            "method": "POST",
            "path": split.path,
            "query": split.query,
            "action": action,
            "headers": {k.lower(): v for k, v in self.headers.items()},
            "contentType": content_type,
            "bodySize": len(body),
            "body": None,
            "form": None,
            "parts": None,
            "data": None,
            "dataError": None,
            "types": None,
            "fault": None,
            "answer": None,
        }
        data, files, problem = self.decode_request(entry, content_type, multipart, body)

        fault = server.faults.take(split.path, action)
        if fault is not None:
            entry["fault"] = fault["kind"]
        if fault is not None and fault["kind"] in REPLACING_FAULTS:
            code, payload, ctype, envelope = self.fault_answer(fault)
            self.finish_request(entry, code, payload, ctype, envelope, None, ())
            return
        if fault is not None and fault["kind"] == "huge":
            self.send_huge(entry, fault)
            return

        code, payload, ctype, envelope, headers = self.answer(split.path, action, data, files, problem)
        self.finish_request(entry, code, payload, ctype, envelope, fault, headers)

    def decode_request(self, entry, content_type, multipart, body):
        """The request's "data" object and uploaded parts; a problem text when unreadable."""
        text = None
        files = None
        if multipart:
            try:
                parts = parse_multipart(content_type, body)
            except BadRequest as error:
                return None, None, error.text
            entry["parts"] = []
            files = {}
            for part in parts:
                info = {"name": part["name"], "filename": part["filename"],
                        "contentType": part["contentType"], "size": len(part["body"]),
                        "sha256": hashlib.sha256(part["body"]).hexdigest(), "text": None}
                if part["filename"] is None:
                    try:
                        info["text"] = part["body"].decode("utf-8")
                    except UnicodeDecodeError:
                        pass
                entry["parts"].append(info)
                if part["name"] == "data" and part["filename"] is None:
                    text = info["text"]
                    if text is None:
                        return None, None, "the part 'data' is not UTF-8 text"
                elif part["name"]:
                    files[part["name"]] = part
            if text is None:
                return None, files, "missing part 'data'"
        else:
            if content_type.split(";")[0].strip().lower() != "application/x-www-form-urlencoded":
                return None, None, "unsupported content type '%s'" % content_type
            try:
                raw = body.decode("utf-8")
                form = parse_qsl(raw, keep_blank_values=True, encoding="utf-8", errors="strict")
            except (UnicodeDecodeError, ValueError) as error:
                return None, None, "the form cannot be decoded: %s" % error
            entry["body"] = raw
            entry["form"] = {k: v for k, v in form}
            if "data" not in entry["form"]:
                return None, None, "missing form item 'data'"
            text = entry["form"]["data"]
        try:
            data = json.loads(text)
        except ValueError as error:
            entry["dataError"] = str(error)
            return None, files, "'data' is not JSON: %s" % error
        entry["data"] = data
        if isinstance(data, dict):
            entry["types"] = {k: json_type(v) for k, v in data.items()}
        else:
            entry["types"] = {}
            return data, files, "'data' must be a JSON object"
        return data, files, None

    @staticmethod
    def envelope(status, message, data):
        body = json.dumps({"status": status, "message": message, "data": data}, ensure_ascii=False)
        return body.encode("utf-8")

    def fault_answer(self, fault):
        kind = fault["kind"]
        if kind == "http":
            return fault["code"], fault["body"].encode("utf-8"), "text/html; charset=utf-8", None
        if kind in ("malformed", "array"):
            return 200, fault["body"].encode("utf-8"), "application/json; charset=utf-8", None
        body = self.envelope(fault["status"], fault["message"], fault["data"])
        return 200, body, "application/json; charset=utf-8", (fault["status"], fault["message"])

    def answer(self, path, action, data, files, problem):
        """HTTP code, body, content type, (envelope status, message) and extra headers."""
        ctype = "application/json; charset=utf-8"
        store = self.server.store
        if path.startswith(DOWNLOAD_PREFIX):
            name = path[len(DOWNLOAD_PREFIX):]
            with store.lock:
                content = store.installers.get(name)
            if content is None:
                return 404, b"Not found", "text/plain; charset=utf-8", None, ()
            return 200, content, "application/octet-stream", None, (
                ("Content-Disposition", 'attachment; filename="%s"' % name),)
        actions = ROUTES.get(path)
        if actions is None:
            message = "Unknown path %s" % path
            return 404, self.envelope(ST_NOT_FOUND, message, None), ctype, (ST_NOT_FOUND, message), ()
        try:
            route = actions.get(action)
            if route is None:
                raise ApiError(ST_BAD_REQUEST, "Unknown action '%s'" % action)
            operation, authenticated, kind = route
            if files is not None and kind != "multipart":
                raise ApiError(ST_BAD_REQUEST, "This request takes a form, not a multipart body")
            with store.lock:
                user = store.authenticate(self.headers) if authenticated else None
                if problem is not None:
                    raise ApiError(ST_BAD_REQUEST, problem[:1].upper() + problem[1:])
                method = getattr(store, operation)
                if not authenticated:
                    result = method(data)
                else:
                    if kind == "multipart":
                        result = method(data, user, files)
                    else:
                        result = method(data, user)
                if operation in CHANGING_OPERATIONS:
                    try:
                        store.save_state()
                    except OSError as error:
                        sys.stderr.write("error: cannot write the state %s: %s\n" % (store.state_path, error))
            if kind == "file":
                package, content = result
                return 200, content, "application/zip", None, (
                    ("Content-Disposition", 'attachment; filename="%s.zip"' % package),)
            return 200, self.envelope(ST_OK, "OK", result), ctype, (ST_OK, "OK"), ()
        except ApiError as error:
            return 200, self.envelope(error.status, error.message, error.data), ctype, (error.status, error.message), ()

    def finish_request(self, entry, code, payload, ctype, envelope, fault, headers):
        kind = fault["kind"] if fault is not None else None
        if kind == "prefix":
            payload = fault["text"].encode("utf-8") + bytes(payload)
        entry["answer"] = {
            "httpStatus": code,
            "status": envelope[0] if envelope else None,
            "message": envelope[1] if envelope else None,
            "contentType": ctype,
            "length": len(payload),
        }
        entry["sent"] = False
        self.server.log.add(entry)
        try:
            if kind == "slow":
                self.send_slow(code, payload, ctype, headers, fault)
            elif kind == "hang":
                self.send_hang(code, payload, ctype, headers, fault)
            else:
                self.send_bytes(code, payload, ctype, headers)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
        # The answer's last byte went out (or the connection went first).
        self.server.log.mark_sent(entry)

    def send_head(self, code, length, ctype, headers):
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(length))
        for key, value in headers:
            self.send_header(key, value)
        self.end_headers()

    def send_slow(self, code, payload, ctype, headers, fault):
        stop = self.server.stopping
        if fault["delay"] and self.server.hold(fault["delay"]):
            self.close_connection = True
            return
        self.send_head(code, len(payload), ctype, headers)
        step = fault["chunkSize"]
        for pos in range(0, len(payload), step):
            if pos and stop.wait(fault["interval"]):
                self.close_connection = True
                return
            self.wfile.write(payload[pos:pos + step])

    def send_huge(self, entry, fault):
        """An envelope of fault["size"] bytes in all, its data one long text,
        made piece by piece as it goes out; without Content-Length when not
        announced (the end of the connection ends it)."""
        head = b'{"status": 200, "message": "OK", "data": "'
        tail = b'"}'
        size = fault["size"]
        filler = max(size - len(head) - len(tail), 0)
        entry["answer"] = {"httpStatus": 200, "status": ST_OK, "message": "OK",
                           "contentType": "application/json; charset=utf-8", "length": size}
        entry["sent"] = False
        self.server.log.add(entry)
        piece = b"x" * (1 << 20)
        try:
            self.send_response(200)
            self.send_header("Content-Type", "application/json; charset=utf-8")
            if fault["announce"]:
                self.send_header("Content-Length", str(len(head) + filler + len(tail)))
            else:
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            self.wfile.write(head)
            while filler > 0 and not self.server.stopping.is_set():
                count = min(filler, len(piece))
                self.wfile.write(piece[:count])
                filler -= count
            self.wfile.write(tail)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
        self.server.log.mark_sent(entry)

    def media_request(self, split):
        """A GET of /media/<file>: logged as the protocol requests are."""
        name = split.path[len(MEDIA_PREFIX):]
        with self.server.store.lock:
            item = self.server.store.media.get(name)
        entry = {"method": "GET", "path": split.path, "query": split.query, "action": None,
                 "headers": {k.lower(): v for k, v in self.headers.items()}, "contentType": "",
                 "bodySize": 0, "body": None, "form": None, "parts": None, "data": None,
                 "dataError": None, "types": None, "fault": None}
        if item is None:
            self.finish_request(entry, 404, b"Not found", "text/plain; charset=utf-8", None, None, ())
            return
        if item["location"]:
            self.finish_request(entry, 302, b"", "text/plain; charset=utf-8", None, None,
                                (("Location", item["location"]),))
            return
        ctype = item["contentType"]
        entry["answer"] = {"httpStatus": 200, "status": None, "message": None, "contentType": ctype,
                           "length": None if item["endless"] else item["size"]}
        entry["sent"] = False
        self.server.log.add(entry)
        piece = bytes(1 << 20)
        try:
            self.send_response(200)
            self.send_header("Content-Type", ctype)
            if item["endless"]:
                self.send_header("Connection", "close")
                self.close_connection = True
            else:
                self.send_header("Content-Length", str(item["size"]))
            self.end_headers()
            self.wfile.write(item["content"])
            filler = item["size"] - len(item["content"])
            while (item["endless"] or filler > 0) and not self.server.stopping.is_set():
                count = len(piece) if item["endless"] else min(filler, len(piece))
                self.wfile.write(piece[:count])
                filler -= count
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
        self.server.log.mark_sent(entry)

    def send_hang(self, code, payload, ctype, headers, fault):
        count = fault["sendBytes"]
        if count is None:
            count = len(payload) // 2
        count = min(count, max(len(payload) - 1, 0))
        self.send_head(code, len(payload) if payload else 1, ctype, headers)
        self.wfile.write(payload[:count])
        self.close_connection = True
        deadline = time.monotonic() + fault["timeout"]
        sock = self.connection
        while not self.server.stopping.is_set() and time.monotonic() < deadline:
            readable, _, _ = select.select([sock], [], [], 0.1)
            if readable:
                try:
                    if not sock.recv(65536):
                        return
                except OSError:
                    return


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, address, family, store, startup_seed, verbose):
        self.address_family = family
        self.store = store
        self.startup_seed = startup_seed
        self.verbose = verbose
        self.faults = Faults()
        self.log = RequestLog()
        self.stopping = threading.Event()
        self.released = threading.Condition()
        self.releases = 0
        super().__init__(address, Handler)

    def hold(self, delay):
        """Waits delay seconds, or less when the held answers are released
        meanwhile. Answers True when the server stops first."""
        deadline = time.monotonic() + delay
        with self.released:
            releases = self.releases
            while not self.stopping.is_set() and self.releases == releases:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                # Stopping does not notify: it is seen within a tenth of a second.
                self.released.wait(min(left, 0.1))
        return self.stopping.is_set()

    def release_held(self):
        with self.released:
            self.releases += 1
            self.released.notify_all()

    def handle_error(self, request, client_address):
        if self.verbose:
            super().handle_error(request, client_address)


def resolve_host(host):
    """The loopback address to bind and its family; None for any other address."""
    if host == "localhost":
        host = "127.0.0.1"
    try:
        address = ipaddress.ip_address(host)
    except ValueError:
        return None
    if not address.is_loopback:
        return None
    return str(address), socket.AF_INET6 if address.version == 6 else socket.AF_INET


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Local stand-in for the Tesyra content web service. It keeps its data in memory, "
                    "seeded from a JSON file, and listens on the loopback interface only.",
        epilog="Run locally: python3 %(prog)s --port 8080 --seed seed.json, then set the "
               "\"url\" of the configuration's \"application\" section to http://127.0.0.1:8080. "
               "With --port 0 a free port is chosen; the first line printed on standard output, "
               "'LISTENING http://127.0.0.1:<port>', gives the address. See README.md for the "
               "seed format and the /__control/ requests used by tests.")
    parser.add_argument("--host", default="127.0.0.1",
                        help="loopback address to listen on (127.0.0.1, ::1 or localhost; default 127.0.0.1)")
    parser.add_argument("--port", type=int, default=0, help="port to listen on; 0 picks a free one (default 0)")
    parser.add_argument("--seed", default=DEFAULT_SEED,
                        help="JSON seed file with the initial data (default: seed.json beside this script)")
    parser.add_argument("--salt", default=None,
                        help="login salt shared with the clients; overrides the seed's \"salt\" "
                             "(default: the seed's value, else the clients' default salt)")
    parser.add_argument("--token-lifetime", type=float, default=3600.0,
                        help="seconds a sign-in token stays valid (default 3600)")
    parser.add_argument("--exit-on-eof", action="store_true",
                        help="stop when standard input reaches its end (for test harnesses)")
    parser.add_argument("--state", default=None,
                        help="JSON file that keeps the data across runs: read instead of the seed when it "
                             "exists, written after every change")
    parser.add_argument("--verbose", action="store_true", help="log every request line on standard error")
    args = parser.parse_args(argv)

    bind = resolve_host(args.host)
    if bind is None:
        sys.stderr.write("error: refusing to listen on '%s': only loopback addresses are allowed\n" % args.host)
        return 2
    if not 0 <= args.port <= 65535:
        sys.stderr.write("error: bad port %d\n" % args.port)
        return 2
    if args.salt is not None and not args.salt:
        sys.stderr.write("error: the salt is empty\n")
        return 2
    if args.token_lifetime <= 0:
        sys.stderr.write("error: the token lifetime must be positive\n")
        return 2
    source = args.state if args.state is not None and os.path.exists(args.state) else args.seed
    try:
        with open(source, "rb") as handle:
            seed = json.loads(handle.read().decode("utf-8"))
        store = Store(args.salt, args.token_lifetime)
        store.load(seed)
    except (OSError, UnicodeDecodeError, ValueError) as error:
        sys.stderr.write("error: cannot load the seed %s: %s\n" % (source, error))
        return 2
    if args.state is not None:
        store.state_path = os.path.abspath(args.state)
        try:
            store.save_state()
        except OSError as error:
            sys.stderr.write("error: cannot write the state %s: %s\n" % (args.state, error))
            return 2

    try:
        server = Server((bind[0], args.port), bind[1], store, seed, args.verbose)
    except OSError as error:
        sys.stderr.write("error: cannot listen on %s port %d: %s\n" % (bind[0], args.port, error))
        return 2
    host, port = server.server_address[:2]
    shown = "[%s]" % host if ":" in host else host
    store.base_url = "http://%s:%d" % (shown, port)

    def stop(*_):
        server.stopping.set()
        threading.Thread(target=server.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    if args.exit_on_eof:
        def watch():
            try:
                while os.read(sys.stdin.fileno(), 4096):
                    pass
            except OSError:
                pass
            stop()
        threading.Thread(target=watch, daemon=True).start()

    print("LISTENING %s" % store.base_url, flush=True)
    try:
        server.serve_forever(poll_interval=0.05)
    finally:
        server.stopping.set()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
