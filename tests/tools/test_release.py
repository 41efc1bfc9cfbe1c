"""`scripts/export-release` writes a release that plays where it is unpacked: with a bare
environment it renders the same frame as the build it came from, loads SDL2, libepoxy and
libsndfile (and the codecs behind it) from its own lib/ folder through $ORIGIN-relative RUNPATHs,
and packs none of the machine's own libraries (C library, OpenGL, X, Wayland). Where the machine's
C++ runtime is newer than the packed one, the run script loads the machine's."""

import re
import shutil
import subprocess
import tarfile
import tempfile
import unittest
from pathlib import Path

from support import BUILD_DIR, ROOT, needs_build, read_png

DEMO = ROOT / "examples" / "first-light"
FRAME_OPTIONS = ["--size", "32x18", "--from", "20", "--to", "20.01"]
# Sonames that must come from inside the release, and ones that never may be packed.
FROM_INSIDE = ("libSDL2-2.0.so.0", "libepoxy.so.0", "libsndfile.so.1", "libvorbis.so.0", "libpng16.so.16",
               "libstdc++.so.6")
NEVER_PACKED = re.compile(r"^lib(c|m|dl|pthread|GL|EGL|GLX|GLdispatch|X11|xcb|wayland-client)\.so")


def loader_paths(program):
    """Soname to the file the dynamic loader picks, per `ldd`."""
    listing = subprocess.run(["ldd", str(program)], capture_output=True, text=True, check=True,
                             env={"PATH": "/usr/bin:/bin"}).stdout
    return dict(re.findall(r"^\s*(\S+) => (\S+)", listing, re.M))


def runpath(elf):
    dynamic = subprocess.run(["readelf", "-d", str(elf)], capture_output=True, text=True, check=True).stdout
    match = re.search(r"\(RUNPATH\)\s+Library runpath: \[(.*)\]", dynamic)
    return match.group(1) if match else None


@needs_build
class ReleaseTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        work = Path(cls.work.name)
        result = subprocess.run([str(ROOT / "scripts" / "export-release"), str(DEMO), str(work / "party.tar.gz"),
                                 BUILD_DIR], capture_output=True, text=True, check=False, timeout=600)
        assert result.returncode == 0, result.stderr
        cls.tarball = Path(result.stdout.splitlines()[-1])
        with tarfile.open(cls.tarball) as archive:
            cls.names = archive.getnames()
            archive.extractall(work / "unpacked")
        cls.top = work / "unpacked" / "party"

    @classmethod
    def tearDownClass(cls):
        cls.work.cleanup()

    def test_one_top_folder_with_run_readme_demo_player_and_libraries(self):
        self.assertEqual({name.split("/")[0] for name in self.names}, {"party"})
        for path in ("run", "README.txt", "demo/demo.opr", "demo/music.ogg", "bin/orvane", "lib/libSDL2-2.0.so.0"):
            self.assertTrue((self.top / path).is_file(), path)
        readme = (self.top / "README.txt").read_text()
        self.assertRegex(readme, r"GNU C library 2\.\d+ or newer")
        self.assertIn("OpenGL 4.5", readme)

    def test_a_bare_environment_renders_the_frame_the_build_renders(self):
        released = subprocess.run(["env", "-i", "PATH=/usr/bin:/bin", "./run", "--render", "frames", *FRAME_OPTIONS],
                                  cwd=self.top, capture_output=True, text=True, check=False, timeout=240)
        self.assertEqual(released.returncode, 0, released.stderr)
        width, height, rows = read_png(self.top / "frames" / "frame_000000.png")
        self.assertEqual((width, height), (32, 18))
        with tempfile.TemporaryDirectory() as folder:
            subprocess.run([f"{BUILD_DIR}/src/orvane", str(DEMO), "--render", folder, *FRAME_OPTIONS],
                           capture_output=True, check=True, timeout=240)
            _, _, built = read_png(Path(folder) / "frame_000000.png")
        lit = sum(1 for row in rows for pixel in row if sum(pixel[:3]) > 3 * 12)
        self.assertGreater(lit, 32 * 18 // 10, "the frame is dark")
        largest = max(abs(a - b) for row, other in zip(rows, built) for p, q in zip(row, other) for a, b in zip(p, q))
        self.assertLessEqual(largest, 2)

    def test_libraries_load_from_inside_through_origin_relative_runpaths(self):
        lib = (self.top / "lib").resolve()
        self.assertEqual(runpath(self.top / "bin" / "orvane"), "$ORIGIN/../lib")
        packed = sorted(path.name for path in lib.iterdir())
        for name in packed:
            self.assertEqual(runpath(lib / name), "$ORIGIN", name)
            self.assertIsNone(NEVER_PACKED.match(name), name)
        paths = loader_paths(self.top / "bin" / "orvane")
        for soname in FROM_INSIDE:
            self.assertEqual(Path(paths[soname]).resolve(), lib / soname)
        # Every packed library is the one loaded: none is shadowed by the machine's copy.
        for name in packed:
            self.assertEqual(Path(paths[name]).resolve(), lib / name)
        self.assertTrue(paths["libc.so.6"].startswith(("/lib", "/usr/lib")))

    def loaded_cxx_runtime(self, machine_minor):
        """The files of libstdc++ and libgcc_s that ./run loads on a machine whose ldconfig lists a
        C++ runtime libstdc++.so.6.0.MACHINE_MINOR (a copy of this machine's), in MACHINE/ or in the
        release's RELEASE/lib/."""
        built = Path(loader_paths(Path(BUILD_DIR) / "src" / "orvane")["libstdc++.so.6"]).resolve()
        abi = re.search(r" \(([^)]+)\) => ", (self.top / "run").read_text()).group(1)
        with tempfile.TemporaryDirectory() as folder:
            machine = Path(folder)
            shutil.copyfile(built, machine / f"libstdc++.so.6.0.{machine_minor}")
            (machine / "libstdc++.so.6").symlink_to(f"libstdc++.so.6.0.{machine_minor}")
            shutil.copyfile(built.with_name("libgcc_s.so.1"), machine / "libgcc_s.so.1")
            ldconfig = machine / "ldconfig"
            ldconfig.write_text("#!/bin/sh\n" + "".join(
                f"echo '\t{name} ({abi}) => {machine / name}'\n" for name in ("libstdc++.so.6", "libgcc_s.so.1")))
            ldconfig.chmod(0o755)
            result = subprocess.run(["env", "-i", f"PATH={machine}:/usr/bin:/bin", "LD_DEBUG=libs", "./run", "--version"],
                                    cwd=self.top, capture_output=True, text=True, check=True)
            loaded = re.findall(r"calling init: (\S*(?:libstdc\+\+|libgcc_s)\S*)", result.stderr)
            return sorted(path.replace(str(machine), "MACHINE").replace(f"{self.top}/bin/..", "RELEASE")
                          for path in loaded)

    def test_the_newer_cxx_runtime_of_machine_and_release_is_loaded(self):
        packed = int(re.search(r"libstdc\+\+\.so\.6\.0\.(\d+)", (self.top / "run").read_text()).group(1))
        inside = ["RELEASE/lib/libgcc_s.so.1", "RELEASE/lib/libstdc++.so.6"]
        # (the machine's minor version, the files loaded)
        cases = [(packed + 3, ["MACHINE/libgcc_s.so.1", "MACHINE/libstdc++.so.6"]), (packed, inside),
                 (packed - 1, inside)]
        for minor, expected in cases:
            with self.subTest(minor=minor):
                self.assertEqual(self.loaded_cxx_runtime(minor), expected)


if __name__ == "__main__":
    unittest.main()
