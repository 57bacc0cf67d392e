"""Checks the desktop harness itself: its reading of pictures and that it leaves nothing running."""

import os
import signal
import subprocess
import sys
import tempfile
import textwrap
import unittest

import desktop


def process_gone(pid):
    """True once pid has ended: no such process, or a zombie nobody has reaped yet."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
    except FileNotFoundError:
        return True
    return state in ("Z", "X")


class PngDecoderTest(unittest.TestCase):
    """Reads each PNG form that ImageMagick writes (the screenshots, the reference pictures) and
    compares with ImageMagick's own raw pixels, and, where the form keeps every colour, with the
    pixels the picture was written from."""

    # (name, ImageMagick output prefix, extra options)
    FORMATS = [
        ("rgb8-filter-none", "png24", ["-define", "png:compression-filter=0"]),
        ("rgb8-filter-sub", "png24", ["-define", "png:compression-filter=1"]),
        ("rgb8-filter-up", "png24", ["-define", "png:compression-filter=2"]),
        ("rgb8-filter-average", "png24", ["-define", "png:compression-filter=3"]),
        ("rgb8-filter-paeth", "png24", ["-define", "png:compression-filter=4"]),
        ("rgb8-filter-adaptive", "png24", ["-define", "png:compression-filter=5"]),
        ("rgba8", "png32", ["-alpha", "set", "-define", "png:compression-filter=5"]),
        ("rgb16", "png48", ["-define", "png:compression-filter=5"]),
        ("palette", "png8", ["-colors", "16"]),
        ("palette-2-bit", "png8", ["-colors", "3", "-define", "png:bit-depth=2"]),
        ("grey-8", "png", ["-colorspace", "gray", "-define", "png:color-type=0",
                           "-define", "png:bit-depth=8"]),
        ("grey-1", "png", ["-colorspace", "gray", "-threshold", "50%",
                           "-define", "png:color-type=0", "-define", "png:bit-depth=1"]),
    ]

    @classmethod
    def setUpClass(cls):
        desktop.check_tools()
        cls.dir = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def convert(self, *args):
        return subprocess.run(["convert", *args], check=True, capture_output=True).stdout

    def test_decodes_like_imagemagick(self):
        # An odd width makes rows that do not fill whole bytes at low bit depths.
        source = os.path.join(self.dir.name, "source.png")
        self.convert("-size", "37x23", "-seed", "7", "plasma:", source)
        original = self.convert(source, "-depth", "8", "rgb:-")
        self.assertEqual(len(original), 37 * 23 * 3)
        for name, prefix, options in self.FORMATS:
            with self.subTest(name):
                path = os.path.join(self.dir.name, name + ".png")
                self.convert(source, *options, prefix + ":" + path)
                expected = self.convert(path, "-depth", "8", "rgb:-")
                with open(path, "rb") as f:
                    image = desktop.Image.from_png(f.read())
                self.assertEqual((image.width, image.height), (37, 23), name)
                if prefix in ("png24", "png48"):
                    self.assertEqual(image.rgb, original, name)
                if image.rgb != expected:
                    first = next(i for i in range(len(expected)) if image.rgb[i] != expected[i])
                    pixel = first // 3
                    self.fail("%s: first wrong pixel %d,%d: %s, ImageMagick %s"
                              % (name, pixel % 37, pixel // 37, image.pixel(pixel % 37, pixel // 37),
                                 tuple(expected[pixel * 3:pixel * 3 + 3])))

    def test_own_png_round_trip(self):
        rgb = bytes((x * 7 + y * 3 + c * 50) & 0xff for y in range(5) for x in range(9) for c in range(3))
        image = desktop.Image(9, 5, rgb)
        again = desktop.Image.from_png(image.to_png())
        self.assertEqual(again.rgb, rgb)
        self.assertEqual(again.pixel(8, 4), tuple(rgb[-3:]))


class DesktopLifecycleTest(unittest.TestCase):
    def test_two_desktops_get_their_own_displays_and_are_gone_after_close(self):
        with desktop.Desktop(name="first") as first, desktop.Desktop(name="second") as second:
            self.assertNotEqual(first.display, second.display)
            for d in (first, second):
                self.assertTrue(d.root_property("_NET_SUPPORTING_WM_CHECK"),
                                "no window manager on %s" % d.display)
            program = second.run(["sleep", "600"])
            pids = [first.xvfb.pid, first.icewm.pid, second.xvfb.pid, second.icewm.pid, program.pid]
            numbers = [d.display[1:] for d in (first, second)]
        for pid in pids:
            self.assertTrue(process_gone(pid), "process %d still runs after close" % pid)
        for n in numbers:
            self.assertFalse(os.path.exists("/tmp/.X%s-lock" % n), "display :%s still locked" % n)

    def test_a_process_left_running_fails_the_close_and_is_killed(self):
        # A daemon leaves the process group it was started in, as a bus daemon started by a
        # program would; the close still finds it by the desktop's environment.
        d = desktop.Desktop(name="leftover", window_manager=False)
        d.start()
        try:
            daemon = d.run(["python3", "-c",
                            "import os, time\nif os.fork() == 0:\n    os.setsid()\n"
                            "    print(os.getpid(), flush=True)\n    time.sleep(600)\n"])
            self.assertEqual(daemon.wait_exit(), 0)
            left = int(desktop.wait_until(lambda: daemon.output().strip(), message="the daemon's pid"))
            self.assertIn(left, [pid for pid, _ in d.leftovers()])
        except BaseException:
            d.close(check=False)
            raise
        with self.assertRaisesRegex(desktop.DesktopError, r"left running.*\n  %d python3" % left):
            d.close()
        desktop.wait_until(lambda: process_gone(left), message="the left-over process to be killed")

    def test_children_die_with_a_killed_test(self):
        # A ctest time-out kills the test process outright; nothing it started may survive.
        script = textwrap.dedent("""
            import os, signal, sys
            sys.path.insert(0, %r)
            import desktop
            d = desktop.Desktop(name="killed")
            d.start()
            p = d.run(["sleep", "600"])
            print(d.xvfb.pid, d.icewm.pid, p.pid, flush=True)
            os.kill(os.getpid(), signal.SIGKILL)
        """ % os.path.dirname(os.path.abspath(desktop.__file__)))
        result = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                                timeout=desktop.DEFAULT_TIMEOUT * 2)
        self.assertEqual(result.returncode, -signal.SIGKILL, result.stderr)
        pids = [int(p) for p in result.stdout.split()]
        self.assertEqual(len(pids), 3, result.stdout + result.stderr)
        for pid in pids:
            desktop.wait_until(lambda: process_gone(pid),
                               message="process %d to end after its test was killed" % pid)

    def test_wait_until_fails_with_the_state_at_the_deadline(self):
        with self.assertRaisesRegex(desktop.DesktopError, "waiting for the answer 42"):
            desktop.wait_until(lambda: False, 0.05, lambda: "the answer %d" % 42)


if __name__ == "__main__":
    unittest.main(verbosity=2)
