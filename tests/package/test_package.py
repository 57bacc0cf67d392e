"""The Debian package as a user's machine gets it: made by CPack from the build, unpacked into
a scratch root, installed into and removed from a scratch dpkg database, its program started
from where the package puts it, and its files put through Debian's and the desktop's checks.

Nothing here touches the machine's own installation: the package goes into directories of its
own, and apt only simulates installing it.

Usage: test_package.py --build DIR --source DIR --version V --appstream-id ID --program EXE
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "desktop"))
import desktop  # noqa: E402

CAPTION = "Zwirbelix Tabli - Bärndütsch edition"
# The fonts the program draws with, beyond what its libraries bring, each with the packages of
# which any one serves: the bitmap stand-ins it opens by path, and the face that stands in for
# Arial. Debian 12 has that face in fonts-liberation (version 1) and fonts-liberation2
# (version 2), Debian 13 in fonts-liberation, with fonts-liberation2 a transitional package
# for it; a user's machine may have either or both.
FONT_FILES = {"/usr/share/wine/fonts/ms_sans_serif.ttf": ("fonts-wine",),
              "/usr/share/wine/fonts/system.ttf": ("fonts-wine",)}
FONT_FAMILIES = {"Liberation Sans": ("fonts-liberation", "fonts-liberation2")}
ICON_SIZES = [16, 24, 32, 48, 64, 128]

options = None


def run(*args, check=True, env=None):
    result = subprocess.run(args, stdin=subprocess.DEVNULL, capture_output=True, env=env)
    out = result.stdout.decode("utf-8", "replace")
    err = result.stderr.decode("utf-8", "replace")
    if check and result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), result.returncode, out, err))
    return result.returncode, out, err


def rgba(path):
    """Width, height and the RGBA bytes of a picture, through ImageMagick."""
    _, size, _ = run("identify", "-format", "%w %h", path)
    width, height = (int(v) for v in size.split())
    pixels = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], check=True,
                            stdin=subprocess.DEVNULL, capture_output=True).stdout
    if len(pixels) != width * height * 4:
        raise AssertionError("%s: %d bytes of pixels for %dx%d" % (path, len(pixels), width, height))
    return width, height, pixels


def pixel(picture, x, y):
    width, _, data = picture
    i = (y * width + x) * 4
    return tuple(data[i:i + 4])


def package_of(path):
    """The installed Debian package that owns a file, trying both halves of the merged /usr."""
    candidates = [path, os.path.realpath(path)]
    for p in list(candidates):
        candidates.append(p[4:] if p.startswith("/usr/") else "/usr" + p)
    for candidate in candidates:
        code, out, _ = run("dpkg-query", "-S", candidate, check=False)
        if code == 0:
            return out.split(":", 1)[0].split(",")[0].strip()
    raise AssertionError("no installed package owns %s" % path)


def library_path(soname):
    _, out, _ = run("ldconfig", "-p")
    for line in out.splitlines():
        match = re.match(r"\s*(\S+) \(([^)]*)\) => (\S+)$", line)
        if match and match.group(1) == soname and "x86-64" in match.group(2):
            return match.group(3)
    raise AssertionError("the dynamic linker knows no %s" % soname)


def field_groups(value):
    """The entries of a Depends-style field, each as the tuple of its alternatives' package
    names, without versions or architectures."""
    groups = []
    for entry in value.split(","):
        names = tuple(alternative.strip().split(" ", 1)[0].split(":", 1)[0] for alternative in entry.split("|"))
        if any(names):
            groups.append(names)
    return groups


def abi_groups(groups):
    """The entries that tie the package to one exact build of a library: Debian's libraries
    provide such virtual packages (qt6-base-abi, qt6-base-private-abi) for their private
    interface."""
    return [group for group in groups if any(name.endswith("-abi") for name in group)]


class PackageTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="tabli-package-")
        try:
            run("cpack", "-G", "DEB", "--config", os.path.join(options.build, "CPackConfig.cmake"),
                "-B", os.path.join(cls.work, "out"))
            cls.deb = os.path.join(cls.work, "out", "tabli_%s_amd64.deb" % options.version)
            if not os.path.exists(cls.deb):
                raise AssertionError("cpack made no %s: %s" % (os.path.basename(cls.deb),
                                                                os.listdir(os.path.join(cls.work, "out"))))
            cls.root = os.path.join(cls.work, "root")
            run("dpkg-deb", "-x", cls.deb, cls.root)
        except BaseException:
            shutil.rmtree(cls.work, ignore_errors=True)
            raise

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def installed(self, path):
        return os.path.join(self.root, path.lstrip("/"))

    def control(self, name):
        _, out, _ = run("dpkg-deb", "-f", self.deb, name)
        return out.strip()

    # --- the package's own description ------------------------------------------------

    def test_name_version_and_architecture_come_from_the_build(self):
        self.assertEqual(self.control("Package"), "tabli")
        self.assertEqual(self.control("Version"), options.version)
        self.assertEqual(self.control("Architecture"), "amd64")

    def test_it_depends_on_exactly_its_libraries_packages_and_its_fonts(self):
        program = self.installed("/usr/bin/tabli")
        _, dynamic, _ = run("readelf", "-d", program)
        needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", dynamic)
        self.assertIn("libQt6Widgets.so.6", needed, "the program links Qt's widgets")
        libraries = {(package_of(library_path(soname)).split(":")[0],) for soname in needed}
        fonts = set(FONT_FILES.values()) | set(FONT_FAMILIES.values())
        groups = field_groups(self.control("Depends"))
        self.assertEqual(len(groups), len(set(groups)), "no entry twice: %s" % groups)
        # An entry for one exact build of Qt is the next test's concern.
        depends = set(groups) - set(abi_groups(groups))
        self.assertEqual(depends, libraries | fonts,
                         "Depends: missing %s, unneeded %s"
                         % (sorted((libraries | fonts) - depends), sorted(depends - libraries - fonts)))
        self.assertFalse(self.control("Pre-Depends"), "nothing has to be there before unpacking")

    def test_it_depends_on_no_exact_build_of_qt(self):
        # Qt's private interface holds only for the very Qt build the program was built with,
        # which the package would then have to name; every Qt update would break it.
        _, versions, _ = run("readelf", "-V", self.installed("/usr/bin/tabli"))
        private, library = [], None
        for line in versions.splitlines():
            named = re.search(r"File: (\S+)", line)
            if named:
                library = named.group(1)
            elif "Name: Qt_6_PRIVATE_API" in line:
                private.append(library)
        exact = abi_groups(field_groups(self.control("Depends")))
        self.assertEqual((private, exact), ([], []),
                         "the private interface of Qt libraries the program uses, and the entries of "
                         "Depends that name an exact build: %s" % self.control("Depends"))

    def test_every_font_it_draws_with_is_served_by_its_dependencies_where_this_machine_keeps_it(self):
        # Whichever of the alternatives this machine has installed holds the font, and every
        # alternative is a package of this release.
        for path, alternatives in FONT_FILES.items():
            with self.subTest(font=path):
                self.assertIn(package_of(path).split(":")[0], alternatives, path)
        for family, alternatives in FONT_FAMILIES.items():
            with self.subTest(font=family):
                _, listed, _ = run("fc-list", "--format", "%{file}\n", ":family=%s" % family)
                files = sorted(set(listed.split()))
                self.assertTrue(files, "fontconfig lists no %s" % family)
                for path in files:
                    self.assertIn(package_of(path).split(":")[0], alternatives, path)
        for alternatives in set(FONT_FILES.values()) | set(FONT_FAMILIES.values()):
            for name in alternatives:
                with self.subTest(package=name):
                    _, policy, _ = run("apt-cache", "policy", name)
                    self.assertRegex(policy, r"Candidate: (?!\(none\))", "%s is a package of this release" % name)

    def test_apt_would_install_it_with_what_this_machine_has(self):
        # A simulation: apt resolves the dependencies against this machine and changes nothing.
        _, out, _ = run("apt-get", "install", "--simulate", "--no-install-recommends", self.deb)
        self.assertRegex(out, r"(?m)^Inst tabli \(%s " % re.escape(options.version))
        self.assertRegex(out, r"(?m)^Conf tabli ")
        self.assertNotRegex(out, r"(?m)^Remv ", "installing the package removes nothing")

    def test_it_holds_the_program_and_what_a_desktop_needs_and_nothing_else(self):
        _, contents, _ = run("dpkg-deb", "-c", self.deb)
        files = {line.split()[-1].lstrip(".") for line in contents.splitlines() if line.startswith("-")}
        expected = {
            "/usr/bin/tabli",
            "/usr/share/applications/tabli.desktop",
            "/usr/share/metainfo/%s.metainfo.xml" % options.appstream_id,
            "/usr/share/man/man6/tabli.6.gz",
            "/usr/share/doc/tabli/copyright",
            "/usr/share/doc/tabli/changelog.gz",
        } | {"/usr/share/icons/hicolor/%dx%d/apps/tabli.png" % (s, s) for s in ICON_SIZES}
        self.assertEqual(files, expected, "extra %s, missing %s"
                         % (sorted(files - expected), sorted(expected - files)))
        for line in contents.splitlines():
            mode, owner = line.split()[:2]
            self.assertEqual(owner, "root/root", line)
            self.assertIn(mode, ("drwxr-xr-x", "-rw-r--r--", "-rwxr-xr-x"), line)

    # --- the files' own checks --------------------------------------------------------

    def test_lintian_finds_no_error_and_no_warning(self):
        code, out, err = run("lintian", "--fail-on", "error,warning", "--display-info",
                             self.deb, check=False)
        print(out, end="")
        self.assertEqual(code, 0, "lintian:\n%s%s" % (out, err))
        self.assertNotRegex(out, r"(?m)^[EW]: ")

    def test_the_software_centre_description_validates_and_launches_the_desktop_entry(self):
        path = self.installed("/usr/share/metainfo/%s.metainfo.xml" % options.appstream_id)
        code, out, err = run("appstreamcli", "validate", "--no-net", "--pedantic", path, check=False)
        self.assertEqual(code, 0, "appstreamcli validate:\n%s%s" % (out, err))
        self.assertNotRegex(out + err, r"(?m)^[EW]: |deprecated", "appstreamcli validate")
        # The whole installed tree: the desktop entry the description names is there too.
        code, out, err = run("appstreamcli", "validate-tree", "--no-net", "--pedantic", self.root,
                             check=False)
        self.assertEqual(code, 0, "appstreamcli validate-tree:\n%s%s" % (out, err))
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertIn("<id>%s</id>" % options.appstream_id, text)
        launchable = re.search(r'<launchable type="desktop-id">([^<]+)</launchable>', text).group(1)
        self.assertTrue(os.path.isfile(self.installed("/usr/share/applications/" + launchable)),
                        "the desktop entry %s it launches is in the package" % launchable)
        for tag in ("summary", "p", "caption"):
            self.assertRegex(text, r'<%s xml:lang="de">' % tag, "a German %s" % tag)
        self.assertIn("<project_license>MIT</project_license>", text)
        self.assertRegex(text, r'<developer id="[a-z]+(\.[a-z0-9-]+)+">\s*<name>[^<]+</name>\s*</developer>')
        self.assertRegex(text, r'<url type="homepage">https://[^<]+</url>')
        self.assertIn('<release version="%s"' % options.version, text)

    def test_the_desktop_entry_validates_and_starts_the_installed_program(self):
        path = self.installed("/usr/share/applications/tabli.desktop")
        code, out, err = run("desktop-file-validate", path, check=False)
        self.assertEqual((code, out + err), (0, ""), "desktop-file-validate")
        with open(path, encoding="utf-8") as f:
            entry = dict(line.split("=", 1) for line in f.read().splitlines() if "=" in line)
        self.assertEqual(entry["Exec"], "tabli")
        self.assertEqual(entry["Icon"], "tabli")

    def test_every_icon_size_is_the_program_icon_scaled_in_whole_steps(self):
        source = rgba(os.path.join(options.source, "resources", "tabli.png"))
        self.assertEqual(source[:2], (32, 32))
        clear = (0, 0, 0, 0)

        def small(x, y):
            # One pixel of every 2 x 2 block of the 32 x 32 picture.
            return pixel(source, 2 * x + 1, 2 * y + 1)

        rows = {
            16: small,
            24: lambda x, y: small(x - 4, y - 4) if 4 <= x < 20 and 4 <= y < 20 else clear,
            32: lambda x, y: pixel(source, x, y),
            48: lambda x, y: pixel(source, x - 8, y - 8) if 8 <= x < 40 and 8 <= y < 40 else clear,
            64: lambda x, y: pixel(source, x // 2, y // 2),
            128: lambda x, y: pixel(source, x // 4, y // 4),
        }
        for size, expected in rows.items():
            with self.subTest(size=size):
                icon = rgba(self.installed("/usr/share/icons/hicolor/%dx%d/apps/tabli.png" % (size, size)))
                self.assertEqual(icon[:2], (size, size))
                wrong = [(x, y) for y in range(size) for x in range(size)
                         if pixel(icon, x, y) != expected(x, y)]
                self.assertEqual(len(wrong), 0, "%dx%d: %d pixels differ, first at %s: %s instead of %s"
                                 % (size, size, len(wrong), wrong[:1], wrong and pixel(icon, *wrong[0]),
                                    wrong and expected(*wrong[0])))

    def test_the_manual_page_has_its_sections_and_no_warnings(self):
        path = self.installed("/usr/share/man/man6/tabli.6.gz")
        env = dict(os.environ, MANWIDTH="80", LANG="C.UTF-8", LC_ALL="C.UTF-8")
        code, page, err = run("man", "--warnings", "-E", "UTF-8", "-l", path, check=False, env=env)
        self.assertEqual((code, err), (0, ""), "man --warnings")
        page = re.sub(r".\x08", "", page)
        headings = re.findall(r"(?m)^([A-Z][A-Z ]+)$", page)
        self.assertEqual(headings, ["NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "ENVIRONMENT", "FILES"])
        self.assertRegex(page, r"^TABLI\(6\)")
        self.assertRegex(page, r"(?m)^\s+tabli - ")
        self.assertRegex(page, r"SYNOPSIS\n\s+tabli\n\n")
        for entry in ("Beändä", "Info übär..."):
            self.assertIn(entry, page)
        self.assertRegex(page, r"(?s)EXIT STATUS\n\s+0\s.*\n\s+1\s")
        self.assertRegex(page, r"FILES\n\s+None")
        self.assertIn("Tabli %s" % options.version, page)

    # --- installed --------------------------------------------------------------------

    def test_the_installed_program_starts_and_paints_as_the_built_one_does(self):
        installed = self.installed("/usr/bin/tabli")
        pictures = {}
        for name, path in (("installed", installed), ("built", options.program)):
            with desktop.Desktop(name="package-%s" % name) as screen:
                program = screen.run([path])
                window = program.wait_titled(CAPTION)
                self.assertEqual(os.readlink("/proc/%d/exe" % program.pid), os.path.realpath(path))
                pictures[name] = window.settled_frame_picture("%s program's window to settle" % name)
                window.key("alt+F4")
                self.assertEqual(program.wait_exit(), 0, "%s program's exit code" % name)
        installed_picture, built_picture = pictures["installed"], pictures["built"]
        self.assertGreater(len(installed_picture.colours()), 8, "the window shows its pictures")
        self.assertEqual((installed_picture.width, installed_picture.height),
                         (built_picture.width, built_picture.height))
        differ = sum(1 for a, b in zip(installed_picture.rgb, built_picture.rgb) if a != b)
        self.assertEqual(differ, 0, "the installed program's window differs from the built one's "
                         "in %d colour values" % differ)

    def test_it_installs_into_a_dpkg_database_and_removing_it_leaves_nothing(self):
        # A scratch root with a copy of this machine's package states, so dpkg checks the
        # dependencies against what is installed here; no maintainer script or trigger of the
        # machine's packages can run there.
        target = os.path.join(self.work, "target")
        admin = os.path.join(target, "var", "lib", "dpkg")
        for sub in ("info", "updates", "triggers"):
            os.makedirs(os.path.join(admin, sub))
        shutil.copy("/var/lib/dpkg/status", os.path.join(admin, "status"))
        for name in os.listdir("/var/lib/dpkg/info"):
            if name.endswith(".list"):
                open(os.path.join(admin, "info", name), "w").close()
        before = self.tree(target)
        dpkg = ["dpkg", "--root=" + target, "--log=/dev/null", "--force-not-root"]

        run(*dpkg, "--install", self.deb)
        _, status, _ = run("dpkg-query", "--root=" + target, "-W", "-f", "${db:Status-Abbrev}${Version}", "tabli")
        self.assertEqual(status.replace(" ", ""), "ii" + options.version)
        _, listed, _ = run("dpkg-query", "--root=" + target, "-L", "tabli")
        self.assertIn("/usr/bin/tabli", listed.split())
        self.assertTrue(os.access(os.path.join(target, "usr/bin/tabli"), os.X_OK))

        # What "apt remove" does: no purge needed, since the package keeps no configuration.
        run(*dpkg, "--remove", "tabli")
        code, out, err = run("dpkg-query", "--root=" + target, "-W", "-f", "${db:Status-Abbrev}", "tabli",
                             check=False)
        self.assertTrue(code != 0 or out.strip() in ("", "un"),
                        "tabli is gone from the database, not left as %r" % (out + err))
        after = self.tree(target)
        self.assertEqual(sorted(after - before), [], "left behind after removal")
        self.assertEqual(sorted(before - after), [], "removed though not the package's")

    @unittest.skipUnless(os.environ.get("CI") == "true" and os.geteuid() == 0,
                         "installs into the machine itself only in CI, which runs as root")
    def test_apt_installs_it_on_the_machine_and_apt_remove_leaves_nothing(self):
        # The whole way a user goes, with the machine's own triggers (manual index, icon
        # cache, desktop database) run on the package's files. A tabli already installed is
        # somebody's, and is left as it is.
        code, status, _ = run("dpkg-query", "-W", "-f", "${db:Status-Abbrev}", "tabli", check=False)
        if code == 0 and status.strip() not in ("", "un"):
            self.skipTest("tabli is installed on this machine already (%s)" % status.strip())
        tops = ["/usr", "/etc", "/opt", "/var/lib", "/var/cache"]
        before = set().union(*(self.tree(top, top) for top in tops))
        apt = ["apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300", "--no-install-recommends"]
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        self.addCleanup(run, *apt, "remove", "tabli", check=False, env=env)
        _, out, _ = run(*apt, "install", self.deb, env=env)
        self.assertRegex(out, r"(?m)^0 upgraded, 1 newly installed, 0 to remove",
                         "nothing but the package itself is installed: setup put its "
                         "dependencies in place\n" + out)

        with desktop.Desktop(name="package-apt") as screen:
            program = screen.run(["tabli"])
            window = program.wait_titled(CAPTION)
            self.assertEqual(os.readlink("/proc/%d/exe" % program.pid), "/usr/bin/tabli")
            desktop.wait_until(lambda: len(screen.screenshot().crop(window.frame_geometry()).colours()) > 8,
                               message="the window's pictures on the screen")
            window.key("alt+F4")
            self.assertEqual(program.wait_exit(), 0)
        _, page, _ = run("man", "-w", "6", "tabli")
        self.assertEqual(page.strip(), "/usr/share/man/man6/tabli.6.gz")

        run(*apt, "remove", "tabli", env=env)
        code, status, _ = run("dpkg-query", "-W", "-f", "${db:Status-Abbrev}", "tabli", check=False)
        self.assertTrue(code != 0 or status.strip() in ("", "un"),
                        "tabli is gone from the database, not left as %r" % status)
        after = set().union(*(self.tree(top, top) for top in tops))
        # Besides apt's and dpkg's own records, man-db's index of the manual pages: its trigger
        # makes that index for every package's pages, and keeps it.
        left = sorted(p for p in after - before
                      if p != "/var/cache/man" and not p.startswith(("/var/lib/dpkg/", "/var/lib/apt/",
                                                                     "/var/cache/apt/", "/var/cache/man/")))
        self.assertEqual(left, [], "left behind by apt remove")

    @staticmethod
    def tree(top, prefix=""):
        """Every file and directory under top, except dpkg's own database, as paths relative
        to top, or under prefix when one is given."""
        found = set()
        for dirpath, dirnames, filenames in os.walk(top):
            rel = os.path.relpath(dirpath, top)
            if not prefix and (rel == "var/lib/dpkg" or rel.startswith("var/lib/dpkg/")):
                continue
            found.update(os.path.normpath(os.path.join(prefix, rel, n)) for n in dirnames + filenames)
        return found


def main():
    global options
    parser = argparse.ArgumentParser()
    for name in ("--build", "--source", "--version", "--appstream-id", "--program"):
        parser.add_argument(name, required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
