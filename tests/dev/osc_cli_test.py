#!/usr/bin/env python3
"""--osc as users run it: orvane playing a demo headless takes messages from oscsend and from a
plain UDP socket, answers /orvane/get to the sender, prints one line for each bad message and
plays on; --osc with --render or an inspection, or on a port already taken, exits 2.

Usage: osc_cli_test.py ORVANE DEMO_DIR  (DEMO_DIR: examples/first-light, whose #66 is an Image)
"""

import socket
import struct
import subprocess
import sys
import time


def pad(data):
    return data + b"\0" * (4 - len(data) % 4)


def message(address, types="", *arguments):
    data = pad(address.encode()) + pad(("," + types).encode())
    for kind, value in zip(types, arguments):
        data += {"f": lambda v: struct.pack(">f", v), "i": lambda v: struct.pack(">i", v),
                 "d": lambda v: struct.pack(">d", v), "s": lambda v: pad(v.encode())}[kind](value)
    return data


def fail(text):
    print("FAIL: " + text)
    sys.exit(1)


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def expect_refused(orvane, demo, arguments, line):
    run = subprocess.run([orvane, demo] + arguments, capture_output=True, text=True, timeout=120)
    if run.returncode != 2 or line not in run.stderr:
        fail(f"{arguments}: exit {run.returncode}, stderr {run.stderr!r}; wanted exit 2 and {line!r}")


def main():
    orvane, demo = sys.argv[1], sys.argv[2]
    expect_refused(orvane, demo, ["--osc", "9000", "--render", "frames"],
                   "orvane: options --osc and --render cannot be combined\nTry 'orvane --help' for usage.\n")
    expect_refused(orvane, demo, ["--benchmark", "--osc", "9000"], "orvane: options --osc and --benchmark cannot be combined\n")
    expect_refused(orvane, demo, ["--osc", "9000", "--dump-graph"], "orvane: options --osc and --dump-graph cannot be combined\n")
    expect_refused(orvane, demo, ["--osc", "70000"], "orvane: malformed value '70000' for --osc\n")
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as taken:
        taken.bind(("127.0.0.1", 0))
        port = taken.getsockname()[1]
        expect_refused(orvane, demo, ["--headless", "--size", "32x18", "--osc", f"127.0.0.1:{port}"],
                       f"orvane: cannot listen for OSC on 127.0.0.1:{port}: Address already in use\n")

    port = free_port()
    player = subprocess.Popen([orvane, demo, "--headless", "--size", "32x18", "--osc", str(port)],
                              stderr=subprocess.PIPE, text=True)
    controller = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    controller.bind(("127.0.0.1", 0))
    controller.settimeout(0.25)
    server = ("127.0.0.1", port)

    def get(address_part, again=False, deadline_seconds=120):
        """The value of one get; `again`: asked again until orvane plays (loading takes a while)."""
        deadline = time.monotonic() + deadline_seconds
        controller.sendto(message("/orvane/get/" + address_part), server)
        while time.monotonic() < deadline:
            if player.poll() is not None:
                fail(f"orvane ended early, exit {player.returncode}: {player.stderr.read()}")
            if again:
                controller.sendto(message("/orvane/get/" + address_part), server)
            try:
                reply, sender = controller.recvfrom(65536)
            except socket.timeout:
                continue
            if sender != server:
                fail(f"reply from {sender}, not from {server}")
            want = pad(("/orvane/value/" + address_part).encode()) + pad(b",f")
            if not reply.startswith(want) or len(reply) != len(want) + 4:
                fail(f"reply {reply!r}")
            return struct.unpack(">f", reply[-4:])[0]
        fail("no reply to /orvane/get/" + address_part)

    def float32(value):
        return struct.unpack(">f", struct.pack(">f", value))[0]

    try:
        # Playing once a get is answered: the stored value first.
        if get("66/Clear.R", again=True) != float32(0.004):
            fail("Clear.R before the override")
        # The gets asked while it loaded are all answered in its first frame: set them aside.
        time.sleep(0.5)
        controller.setblocking(False)
        try:
            while controller.recv(65536):
                pass
        except BlockingIOError:
            pass
        controller.settimeout(0.25)
        # The plain command from the README.
        subprocess.run(["oscsend", "127.0.0.1", str(port), "/orvane/input/66/Clear.R", "f", "0.5"], check=True)
        if get("66/Clear.R") != 0.5:
            fail("Clear.R after oscsend")
        bad = [
            message("/orvane/input/66/Clear.R", "s", "red"),
            message("/orvane/input/66/Clear.R", "d", float("nan")),
            message("/orvane/input/66/Clear.R"),
            message("/orvane/input/66/Nothing", "f", 1.0),
            message("/orvane/input/99/Clear.R", "f", 1.0),
            message("/orvane/input/67/ImageIn", "f", 1.0),
            message("/orvane/dance", "i", 1),
            message("/orvane/pause", "i", 3),
            b"/orvane/input/66/Clear.R\0\0\0\0,f\0\0\x3f",
            b"\xff\xfe garbage",
        ]
        for packet in bad:
            controller.sendto(packet, server)
        if get("66/Clear.R") != 0.5:
            fail("Clear.R after the bad messages")
        controller.sendto(message("/orvane/release/66/Clear.R"), server)
        if get("66/Clear.R") != float32(0.004):
            fail("Clear.R after release")
        # Seeking past the end ends the demo (no --dev): the time message took effect.
        controller.sendto(message("/orvane/time", "f", 1000.0), server)
        player.wait(timeout=60)
    finally:
        if player.poll() is None:
            player.kill()
            player.wait()
    errors = player.stderr.read()
    if player.returncode != 0:
        fail(f"exit {player.returncode}: {errors}")
    lines = [line for line in errors.splitlines() if line.startswith("orvane: osc:")]
    wanted = [
        'orvane: osc: /orvane/input/66/Clear.R: takes one number (f, d or i), got "s"',
        "orvane: osc: /orvane/input/66/Clear.R: the value is not finite",
        "orvane: osc: /orvane/input/66/Clear.R: takes one number (f, d or i), got no argument",
        "orvane: osc: /orvane/input/66/Nothing: #66 Image has no input Nothing",
        "orvane: osc: /orvane/input/99/Clear.R: no operator 99",
        "orvane: osc: /orvane/input/67/ImageIn: 67/ImageIn is connected",
        "orvane: osc: /orvane/dance: unknown address",
        "orvane: osc: /orvane/pause: takes 1 or 0, got 3",
        "orvane: osc: malformed message to /orvane/input/66/Clear.R (33 bytes): an argument is cut off, or a type tag is unknown",
        "orvane: osc: malformed message (10 bytes): the address is not a terminated, padded string",
    ]
    if lines != wanted:
        fail("lines:\n" + "\n".join(lines) + "\nwanted:\n" + "\n".join(wanted))
    print("osc: ok")


main()
