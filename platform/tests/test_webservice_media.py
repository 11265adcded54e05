"""The stand-in's media files: what the web picture tests of the programs fetch."""

import base64
import http.client
import time
import unittest

import test_webservice
from test_webservice import ServiceTest

PNG = base64.b64decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC")


def tearDownModule():
    test_webservice.tearDownModule()


class MediaTest(ServiceTest):
    def seed(self, *media):
        code, answer = self.service.control("POST", "seed", {"media": list(media)})
        self.assertEqual(code, 200, answer)

    def media_log(self):
        return [e for e in self.service.log() if e["path"].startswith("/media/")]

    def test_a_file_is_served_with_its_type_and_logged(self):
        self.seed({"file": "cat.png", "base64": base64.b64encode(PNG).decode(), "contentType": "image/png"})
        reply = self.service.request("GET", "/media/cat.png?case=1")
        self.assertEqual(reply.code, 200)
        self.assertEqual(reply.body, PNG)
        self.assertEqual(reply.headers.get("Content-Type"), "image/png")
        [entry] = self.media_log()
        self.assertEqual((entry["method"], entry["path"], entry["query"]), ("GET", "/media/cat.png", "case=1"))
        self.assertEqual(entry["answer"]["length"], len(PNG))
        self.assertTrue(entry["sent"])

    def test_size_pads_with_zero_bytes_made_as_they_go(self):
        self.seed({"file": "big.png", "base64": base64.b64encode(PNG).decode(), "size": 3 << 20})
        reply = self.service.request("GET", "/media/big.png")
        self.assertEqual(len(reply.body), 3 << 20)
        self.assertTrue(reply.body.startswith(PNG))
        self.assertEqual(reply.body[len(PNG):].count(0), (3 << 20) - len(PNG))

    def test_an_endless_file_streams_until_the_client_goes(self):
        self.seed({"file": "endless.png", "base64": base64.b64encode(PNG).decode(), "endless": True})
        connection = http.client.HTTPConnection("127.0.0.1", self.service.port, timeout=10)
        connection.request("GET", "/media/endless.png")
        response = connection.getresponse()
        self.assertIsNone(response.getheader("Content-Length"))
        self.assertEqual(len(response.read(8 << 20)), 8 << 20)
        [entry] = self.media_log()
        self.assertFalse(entry["sent"])
        response.close()
        connection.close()
        deadline = time.monotonic() + 20
        while not self.media_log()[0]["sent"] and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertTrue(self.media_log()[0]["sent"])

    def test_a_location_redirects_and_an_unknown_file_is_not_found(self):
        self.seed({"file": "moved.png", "location": "file:///etc/hostname"})
        reply = self.service.request("GET", "/media/moved.png")
        self.assertEqual(reply.code, 302)
        self.assertEqual(reply.headers.get("Location"), "file:///etc/hostname")
        self.assertEqual(self.service.request("GET", "/media/none.png").code, 404)
        self.assertEqual([e["answer"]["httpStatus"] for e in self.media_log()], [302, 404])

    def test_bad_media_seeds_are_refused(self):
        for bad in ({"file": "../x.png"}, {"file": "a.png", "base64": "%%"}, {"file": "a.png", "size": -1},
                    {"file": "a.png", "endless": "yes"}):
            code, answer = self.service.control("POST", "seed", {"media": [bad]})
            self.assertEqual(code, 400, (bad, answer))

    def test_media_come_back_in_the_data(self):
        self.seed({"file": "cat.png", "base64": base64.b64encode(PNG).decode(), "size": 100})
        code, answer = self.service.control("GET", "data")
        self.assertEqual(code, 200)
        [item] = answer["data"]["media"]
        self.assertEqual((item["file"], item["size"], item["endless"]), ("cat.png", 100, False))


if __name__ == "__main__":
    unittest.main()
