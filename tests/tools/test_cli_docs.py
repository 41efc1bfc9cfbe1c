"""The manual page and the bash completion written from `orvane --help` (scripts/gen-cli-docs):
the page is valid for man (no warnings from groff), lists every option of --help, and the
completion completes options, the values it knows and folders for DEMO_DIR."""

import shlex
import shutil
import subprocess
import unittest

from support import PROGRAM, ROOT, load_script, needs_program

MANUAL = ROOT / "docs" / "orvane.1"
COMPLETION = ROOT / "docs" / "orvane.bash-completion"

generator = load_script("gen-cli-docs")

# Stand-ins for bash-completion's helpers, so that the completion runs without the system's copy:
# _init_completion splits the words, _filedir says which kind of name it would offer.
STUBS = """
_init_completion() {
  words=("${COMP_WORDS[@]}"); cword=$COMP_CWORD; cur="${COMP_WORDS[COMP_CWORD]}"
  prev="${COMP_WORDS[COMP_CWORD-1]}"; split=false
}
_filedir() { COMPREPLY=("<${1:-files}>"); }
"""


def complete(line):
    """What the completion offers for the command line `line` (the last word being completed)."""
    words = shlex.split(line) + ([""] if line.endswith(" ") else [])
    script = (STUBS + COMPLETION.read_text() + f"\nCOMP_WORDS=({' '.join(shlex.quote(w) for w in words)})\n"
              f"COMP_CWORD={len(words) - 1}\n_orvane\nprintf '%s\\n' \"${{COMPREPLY[@]}}\"\n")
    result = subprocess.run(["bash", "-c", script], capture_output=True, text=True, check=True)
    return [word for word in result.stdout.split("\n") if word]


class ManualAndCompletionTest(unittest.TestCase):
    @needs_program
    def test_every_option_of_help_is_in_the_manual_and_the_completion(self):
        help_text = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True, check=True).stdout
        usage = generator.parse_usage(help_text)
        manual = MANUAL.read_text()
        offered = complete("orvane --")
        self.assertGreater(len(usage.options()), 20)
        for option in usage.options():
            self.assertIn(generator.roff_text(option.long), manual)
            self.assertIn(option.long, offered)

    @unittest.skipUnless(shutil.which("groff"), "groff is missing; scripts/install-deps installs it")
    def test_the_manual_page_formats_without_warnings(self):
        result = subprocess.run(["groff", "-man", "-ww", "-z", str(MANUAL)], capture_output=True, text=True,
                                check=False)
        self.assertEqual((result.returncode, result.stderr), (0, ""))

    def test_completion(self):
        # (command line, what is offered)
        cases = [
            ("orvane --ren", ["--render"]),
            ("orvane --dump-g", ["--dump-graph"]),
            ("orvane --vsync ", ["0", "1"]),
            ("orvane --render ", ["<files>"]),
            ("orvane --dump-document ", ["<files>"]),
            ("orvane --size ", []),
            ("orvane --loop ", []),
            ("orvane ", ["<-d>"]),
            ("orvane demo --headless ", ["<-d>"]),
        ]
        for line, offered in cases:
            with self.subTest(line=line):
                self.assertEqual(complete(line), offered)

    def test_help_text_is_read_into_sections_options_and_values(self):
        usage = generator.parse_usage(
            "usage: orvane [DEMO_DIR] [options]\n\nPlays a demo.\n\n"
            "  -h, --help              this text\n\nPlaying:\n"
            "      --vsync 0|1         vertical sync\n"
            "      --dump-document [FILE]  print the tree\n"
            "      --dev               development mode: keys\n"
            "                          and live reload\n")
        self.assertEqual(usage.description, "Plays a demo.")
        self.assertEqual([section.title for section in usage.sections], [None, "Playing"])
        options = {option.long: option for option in usage.options()}
        self.assertEqual(options["--help"].short, "-h")
        self.assertEqual([options[name].value_kind() for name in ("--help", "--vsync", "--dump-document")],
                         [None, "choice", "path"])
        self.assertEqual(options["--dev"].description, "development mode: keys and live reload")
        with self.assertRaises(ValueError):
            generator.parse_usage("usage: orvane\n  -h, --help  this text\nneither option nor heading\n")


if __name__ == "__main__":
    unittest.main()
