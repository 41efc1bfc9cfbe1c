"""What `cmake --install` lays out, and the Debian package `scripts/package` makes of it: the
program, its manual page and completion, every bundled demo, the README and the guides; the
package's version is the program's, its dependencies are the runtime libraries of the executable
(never the -dev packages it was built with), ffmpeg is recommended."""

import os
import re
import subprocess
import tempfile
import unittest
from pathlib import Path

from support import BUILD_DIR, ROOT, needs_build

EXAMPLES = sorted(path.name for path in (ROOT / "examples").iterdir() if (path / "demo.opr").is_file())


def example_files():
    """Every file of the bundled demos, as share/orvane/examples/DEMO/PATH."""
    return {f"share/orvane/examples/{path.relative_to(ROOT / 'examples')}"
            for name in EXAMPLES for path in (ROOT / "examples" / name).rglob("*")
            if path.is_file() and "__pycache__" not in path.parts}


# The files laid out under the prefix, beside the examples.
LAYOUT = {
    "bin/orvane",
    "share/man/man1/orvane.1",
    "share/bash-completion/completions/orvane",
    "share/doc/orvane/README.md",
    "share/doc/orvane/docs/format.md",
    "share/doc/orvane/docs/operators.md",
    "share/doc/orvane/docs/shaders.md",
    "share/doc/orvane/docs/showcase-strip.png",
}


def program_version(program):
    return subprocess.run([program, "--version"], capture_output=True, text=True, check=True).stdout.split()[-1]


def environment():
    """This environment without DESTDIR, which would move every installed file."""
    return {name: value for name, value in os.environ.items() if name != "DESTDIR"}


@needs_build
class InstallLayoutTest(unittest.TestCase):
    def test_install_lays_out_program_manual_completion_examples_and_docs(self):
        self.assertGreaterEqual(len(EXAMPLES), 4)
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD_DIR, "--prefix", prefix], capture_output=True, check=True,
                           env=environment())
            installed = {str(path.relative_to(prefix)) for path in Path(prefix).rglob("*") if path.is_file()}
            self.assertEqual(installed, LAYOUT | example_files())
            self.assertTrue(os.access(Path(prefix, "bin/orvane"), os.X_OK))
            # Generated from --help and kept in docs/; installed as they are.
            for installed_file, source in (("share/man/man1/orvane.1", "docs/orvane.1"),
                                           ("share/bash-completion/completions/orvane", "docs/orvane.bash-completion")):
                self.assertEqual(Path(prefix, installed_file).read_bytes(), (ROOT / source).read_bytes())
            # The installed program plays the installed demos: every file each names is there.
            for name in EXAMPLES:
                result = subprocess.run([f"{prefix}/bin/orvane", f"{prefix}/share/orvane/examples/{name}", "--check"],
                                        capture_output=True, text=True, check=False, timeout=120)
                self.assertEqual((name, result.returncode, result.stdout), (name, 0, ""))


@needs_build
class DebianPackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        result = subprocess.run([str(ROOT / "scripts" / "package"), BUILD_DIR], capture_output=True, text=True,
                                check=False, timeout=600)
        assert result.returncode == 0, result.stderr
        cls.package = Path(result.stdout.splitlines()[-1])

    def field(self, name):
        return subprocess.run(["dpkg-deb", "--field", str(self.package), name], capture_output=True, text=True,
                              check=True).stdout.strip()

    def test_the_last_line_names_the_package_by_name_version_and_architecture(self):
        architecture = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True,
                                      check=True).stdout.strip()
        version = program_version(Path(BUILD_DIR) / "src" / "orvane")
        self.assertTrue(self.package.is_file())
        self.assertEqual(self.package.name, f"orvane_{version}_{architecture}.deb")

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "orvane")
        self.assertEqual(self.field("Version"), program_version(Path(BUILD_DIR) / "src" / "orvane"))
        self.assertEqual(self.field("Recommends"), "ffmpeg")
        depends = {re.match(r"[\w.+-]+", item.strip()).group(0) for item in self.field("Depends").split(",")}
        for runtime in ("libc6", "libstdc++6", "libsdl2-2.0-0", "libepoxy0", "libsndfile1", "libpng16-16"):
            self.assertIn(runtime, depends)
        self.assertEqual([name for name in depends if name.endswith("-dev")], [])

    def test_files_are_the_install_layout_under_usr(self):
        listing = subprocess.run(["dpkg-deb", "--contents", str(self.package)], capture_output=True, text=True,
                                 check=True).stdout
        files = {line.split()[-1].removeprefix("./usr/") for line in listing.splitlines() if not line.startswith("d")}
        self.assertEqual(files, LAYOUT | example_files())
        # Stripped: the package carries the program, not its debugging information.
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run(["dpkg-deb", "--extract", str(self.package), folder], check=True)
            sections = subprocess.run(["readelf", "--section-headers", f"{folder}/usr/bin/orvane"],
                                      capture_output=True, text=True, check=True).stdout
            self.assertNotIn(".debug_info", sections)
            self.assertEqual(subprocess.run([f"{folder}/usr/bin/orvane", "--version"], capture_output=True, text=True,
                                            check=True).stdout, f"orvane {self.field('Version')}\n")


if __name__ == "__main__":
    unittest.main()
