"""The show's web page in a real browser (headless Chromium over DevTools), against the native show.

Virtual time: every frame and the mix of ?steps=N&capture=1 are byte-identical to the native
headless capture of the same steps, and step N's frame is left 1:1 on a 640 x 480 page. Real time:
screenshots match the native frames that were on screen, WebAudio plays, Escape and q end the show.
A missing picture, a refused bgm.wav and a failed fetch give the native show's messages on the page.

Needs LUMIVANE (the native program), LUMIVANE_DEMO (the demo show maker) and the page built by the
web preset (found by lumivane --export-web). Exits 77 (skipped) when the page, chromium or ffmpeg is
missing. LUMIVANE_WEB_SHOTS keeps the real-time screenshots in that folder.
"""
import hashlib
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, find_browser  # noqa: E402
from server import Server  # noqa: E402

LUMIVANE = os.path.abspath(os.environ.get("LUMIVANE", "lumivane"))
DEMO = os.path.abspath(os.environ.get("LUMIVANE_DEMO", "lumivane-demo"))
# The whole turn: every picture, both music fades.
STEPS = int(os.environ.get("LUMIVANE_WEB_STEPS", "1914"))
FRAME_BYTES = 640 * 480 * 3
SKIP = 77


def rgb_frames(pattern_or_png, from_bytes=None):
    """RGB bytes of PNG pictures, decoded by ffmpeg: a list of 640 x 480 x 3 blocks."""
    command = ["ffmpeg", "-v", "error"]
    command += ["-f", "png_pipe", "-i", "pipe:"] if from_bytes is not None else ["-i", pattern_or_png]
    command += ["-f", "rawvideo", "-pix_fmt", "rgb24", "pipe:"]
    raw = subprocess.run(command, input=from_bytes, capture_output=True, check=True).stdout
    return [raw[i:i + FRAME_BYTES] for i in range(0, len(raw), FRAME_BYTES)]


def psnr(a, b):
    assert len(a) == len(b)
    error = sum((x - y) * (x - y) for x, y in zip(a, b)) / len(a)
    return math.inf if error == 0 else 10 * math.log10(255 * 255 / error)


def native_lines(folder, *arguments):
    """What the native show says on stderr, run in the show's folder as the page runs it: alone, with
    no show maker beside it or on PATH to suggest (the page has none)."""
    alone = os.path.join(Fixture.work, "alone", "lumivane")
    if not os.path.exists(alone):
        os.makedirs(os.path.dirname(alone))
        shutil.copy2(LUMIVANE, alone)
    environment = dict(os.environ, PATH="/usr/bin:/bin")
    run = subprocess.run([alone, "--headless", *arguments], cwd=folder, capture_output=True, text=True,
                         timeout=300, env=environment)
    return run.returncode, [line for line in run.stderr.splitlines() if line.strip()]


def export(show, site):
    run = subprocess.run([LUMIVANE, "--export-web", site, show], capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError("--export-web failed: " + run.stderr)


class Fixture:
    work = None
    show = None
    site = None
    capture = None


def setUpModule():
    Fixture.work = tempfile.mkdtemp(prefix="lumivane-web-test-")
    Fixture.show = os.path.join(Fixture.work, "show")
    subprocess.run([DEMO, "--out", Fixture.show], check=True, capture_output=True, timeout=300)
    Fixture.site = os.path.join(Fixture.work, "site")
    export(Fixture.show, Fixture.site)
    Fixture.capture = os.path.join(Fixture.work, "capture")
    subprocess.run([LUMIVANE, "--headless", "--quiet", "--steps", str(STEPS), "--capture", Fixture.capture,
                    Fixture.show], check=True, capture_output=True, timeout=900)


def tearDownModule():
    if Fixture.work:
        shutil.rmtree(Fixture.work, ignore_errors=True)


class NativeFrames:
    """The native capture's frames, decoded once."""
    frames = None

    @classmethod
    def get(cls):
        if cls.frames is None:
            cls.frames = rgb_frames(os.path.join(Fixture.capture, "frame-%05d.png"))
        return cls.frames


class PageTest(unittest.TestCase):
    def setUp(self):
        self.browser = Browser(640, 480)

    def tearDown(self):
        self.browser.close()

    def open(self, server, query=""):
        self.browser.navigate(server.url + "index.html" + query)

    def state(self, name):
        return self.browser.evaluate("window.lumivane && window.lumivane." + name)


class VirtualTime(PageTest):
    def test_frames_and_mix_are_the_native_capture_and_the_last_frame_stays_1_to_1(self):
        with Server(Fixture.site) as server:
            self.open(server, f"?steps={STEPS}&capture=1")
            self.browser.wait_for("window.lumivane && window.lumivane.phase === 'ended'", timeout=600)
            self.assertEqual(self.state("exitCode"), 0)
            self.assertEqual(self.state("messages"), [])
            page = self.browser.evaluate("lumivane.frames")
            sound = self.state("sound")
            shot = self.browser.screenshot()
        native = NativeFrames.get()
        self.assertEqual(len(native), STEPS)
        self.assertEqual(len(page), STEPS)
        wrong = [i for i, frame in enumerate(native) if hashlib.sha256(frame).hexdigest() != page[i]]
        self.assertEqual(wrong, [], "frames that differ from the native capture")
        self.assertSameMix(sound)
        # Nothing over it, no scaling, no bars: the canvas is step N's frame, pixel for pixel.
        self.assertEqual(rgb_frames(None, shot)[0], native[-1])

    def assertSameMix(self, sound):
        """The page's mix is the native capture's audio.wav (a streamed bgm.wav sounds the same)."""
        with wave.open(os.path.join(Fixture.capture, "audio.wav")) as audio:
            samples = audio.readframes(audio.getnframes())
        self.assertEqual(sound["bytes"], len(samples))
        self.assertEqual(sound["sha256"], hashlib.sha256(samples).hexdigest())

    def test_streamed_music_sounds_the_same_refilled_from_the_steps(self):
        # Virtual time has no threads, isolated page or not: the step loop refills the stream's blocks.
        for isolated in (True, False):
            with self.subTest(isolated=isolated), Server(Fixture.site, isolated=isolated) as server:
                self.open(server, f"?steps={STEPS}&capture=1&stream=1")
                self.browser.wait_for("window.lumivane && window.lumivane.phase === 'ended'", timeout=600)
                self.assertEqual(self.state("exitCode"), 0)
                self.assertEqual(self.state("messages"), [])
                self.assertFalse(self.state("threads"))
                self.assertSameMix(self.state("sound"))


class RealTime(PageTest):
    def start(self, server, query=""):
        self.open(server, query)
        self.browser.wait_for("window.lumivane && window.lumivane.phase === 'ready'", timeout=120)
        self.browser.click(320, 240)
        self.browser.wait_for("lumivane.presented > 0", timeout=30)

    def shot_at(self, step):
        """A screenshot once the show is past step, and the steps presented while it was taken (one of
        them was on screen)."""
        self.browser.wait_for(f"lumivane.presented >= {step}", timeout=60)
        before = self.state("presented")
        shot = self.browser.screenshot()
        after = self.state("presented")
        return range(before - 1, after), shot

    def test_screenshots_match_native_frames_music_plays_and_escape_ends(self):
        native = NativeFrames.get()
        keep = os.environ.get("LUMIVANE_WEB_SHOTS")
        with Server(Fixture.site) as server:
            self.start(server)
            # In the first picture's wipe, its hold, and the second picture's wipe.
            for moment in (110, 160, 200):
                steps, shot = self.shot_at(moment)
                self.assertLess(steps[-1], len(native))
                seen = rgb_frames(None, shot)[0]
                quality, step = max((psnr(seen, native[step]), step) for step in steps)
                if keep:
                    os.makedirs(keep, exist_ok=True)
                    with open(os.path.join(keep, f"step-{step:05d}.png"), "wb") as out:
                        out.write(shot)
                self.assertGreaterEqual(quality, 40.0, f"screenshot during steps {steps[0]} to {steps[-1]}")
            self.assertGreater(self.state("audio.peak"), 0.01, "WebAudio played silence")
            self.browser.key("Escape", "Escape", 0x1B)
            self.browser.wait_for("lumivane.phase === 'ended'", timeout=10)
            self.assertEqual(self.state("exitCode"), 0)
            self.assertIn("The show has ended (Escape or q). Reload the page to see it again.",
                          self.state("messages"))

    def test_streamed_music_plays_with_its_worker_thread_on_an_isolated_page(self):
        native = NativeFrames.get()
        with Server(Fixture.site, isolated=True) as server:
            self.start(server, "?stream=1")
            self.assertTrue(self.state("threads"))
            steps, shot = self.shot_at(150)
            quality = max(psnr(rgb_frames(None, shot)[0], native[step]) for step in steps)
            self.assertGreaterEqual(quality, 40.0)
            self.assertGreater(self.state("audio.peak"), 0.01, "WebAudio played silence")
            self.assertEqual(self.state("messages"), [])
            self.browser.key("Escape", "Escape", 0x1B)
            self.browser.wait_for("lumivane.phase === 'ended'", timeout=10)
            self.assertEqual(self.state("exitCode"), 0)

    def test_q_ends_the_show(self):
        with Server(Fixture.site) as server:
            self.start(server)
            self.browser.key("q", "KeyQ", 0x51)
            self.browser.wait_for("lumivane.phase === 'ended'", timeout=10)
            self.assertEqual(self.state("exitCode"), 0)


class Messages(PageTest):
    def case(self, name, change, refused=()):
        """The show's folder changed by change(folder), exported, and shown in the page: returns the
        native show's lines and the page's."""
        show = os.path.join(Fixture.work, name, "show")
        shutil.copytree(Fixture.show, show)
        change(show)
        site = os.path.join(Fixture.work, name, "site")
        export(show, site)
        if refused:  # the page fetches what the native show reads from its folder
            for file in refused:
                os.remove(os.path.join(show, file))
        code, native = native_lines(show, "--steps", "2")
        with Server(site, refused=refused) as server:
            self.open(server, "?steps=2")
            self.browser.wait_for("window.lumivane && window.lumivane.phase === 'ended'", timeout=120)
            page = self.state("messages")
            self.assertEqual(self.state("exitCode"), code)
        return native, page

    def test_the_page_says_what_the_native_show_says(self):
        def remove_picture(show):
            os.remove(os.path.join(show, "s05.pcx"))

        def refuse_music(show):
            with open(os.path.join(show, "bgm.wav"), "wb") as out:
                out.write(b"RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x55\x00\x02\x00" + bytes(24))

        cases = [
            ("missing-picture", remove_picture, (), []),
            ("refused-music", refuse_music, (), []),
            ("failed-fetch", lambda show: None, ("s07.pcx",),
             ["lumivane: cannot fetch s07.pcx (HTTP 503 Refused by the test)"]),
        ]
        for name, change, refused, page_only in cases:
            with self.subTest(name):
                native, page = self.case(name, change, refused)
                self.assertTrue(native, "the native show said nothing")
                for line in native + page_only:
                    self.assertIn(line, page)


def main():
    missing = [what for what, ok in (("LUMIVANE", os.access(LUMIVANE, os.X_OK)),
                                     ("LUMIVANE_DEMO", os.access(DEMO, os.X_OK)),
                                     ("chromium", find_browser()), ("ffmpeg", shutil.which("ffmpeg"))) if not ok]
    if not missing:
        probe = subprocess.run([LUMIVANE, "--export-web", os.path.join(tempfile.gettempdir(), "x"), "/nonexistent"],
                               capture_output=True, text=True)
        if "are not built" in probe.stderr:
            missing.append("the web page (cmake --preset web && cmake --build --preset web)")
    if missing:
        print("skipped: missing " + ", ".join(missing))
        return SKIP
    result = unittest.main(exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
