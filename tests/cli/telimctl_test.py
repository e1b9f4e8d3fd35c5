#!/usr/bin/env python3
"""Runs telimctl as a user would and checks what it prints and returns.

usage: telimctl_test.py TELIMCTL DATA_DIR [TestClass ...]
"""
import json
import os
import subprocess
import sys
import tempfile
import unittest

TELIMCTL = ""
DATA = ""


def run(*args):
    p = subprocess.run([TELIMCTL, *args], capture_output=True, timeout=30)
    return p.returncode, p.stdout.decode("latin-1"), p.stderr.decode("latin-1")


def data(name):
    return os.path.join(DATA, name)


def hertz(text):
    """'868.612.50' (MHz, kHz, tens of hertz) in hertz."""
    mhz, khz, tens = text.split(".")
    return int(mhz) * 1000000 + int(khz) * 1000 + int(tens) * 10


def channel(rx, tx, sys_code, its, tar, dig, baud, parity, power, flags, options, active,
            time_dtx, repeat, pw_sav_off, pw_sava, dig_repeat_t):
    """Expected JSON of one channel; flags and options are the set names of bytes 17, 18."""
    names17 = ["broad", "ack", "echo", "nak2Dte", "add2Dte", "rxAddForTx", "addFromDte",
               "cts485"]
    names18 = ["lbt", "rtcUpd", "rt485"]
    for n in flags + options:
        assert n in names17 + names18, n
    ch = dict(rxFreq=rx, txFreq=tx, sysCode=sys_code, itsAdr=its, tarAdr=tar, digAdr=dig,
              baud=baud, parity=parity, power=power, active=active, timeDtx=time_dtx,
              repeat=repeat, pwSavOff=pw_sav_off, pwSava=pw_sava, digRepeatT=dig_repeat_t)
    # The numeric forms beside the texts: hertz, milliseconds.
    ch.update(rxHz=hertz(rx), txHz=hertz(tx), pwSavOffMs=pw_sav_off * 10, pwSavaMs=pw_sava * 100)
    ch.update({n: n in flags for n in names17})
    ch.update({n: n in options for n in names18})
    return ch


# sb05-port3.qcf, laid out by make_golden.py.
SB5_CHANNELS = [
    channel("868.612.50", "868.612.50", 1, 1, 10, 0, 9600, "N", "L", ["ack"], [], True,
            10, 3, 0, 0, 0),
    channel("868.625.00", "868.637.50", 1, 2, 1, 0, 19200, "E", "M", ["broad"], ["lbt"], True,
            20, 0, 50, 10, 10),
    channel("868.650.00", "868.650.00", 2, 3, 255, 7, 4800, "O", "H", ["echo"], ["rtcUpd"],
            True, 0, 0, 100, 20, 20),
    channel("868.662.50", "868.675.00", 255, 4, 5, 0, None, "N", None, ["ack", "nak2Dte"],
            ["rt485"], True, 30, 9, 0, 0, 127),
    channel("868.687.50", "868.687.50", 0, 5, 2, 0, 38400, None, "L",
            ["add2Dte", "rxAddForTx", "addFromDte"], [], False, 40, 0, 0, 0, 1),
    channel("868.656.25", "868.618.75", 16, 6, 0, 15, 1200, "N", "H", ["ack", "cts485"],
            ["lbt", "rtcUpd", "rt485"], False, 255, 255, 255, 255, 64),
]

SB9_FREQS = ["869.412.50", "869.437.50", "869.500.00", "869.562.50", "869.600.00",
             "869.637.50"]


class Usage(unittest.TestCase):
    def test_command_lines(self):
        cases = [
            # args, exit code, text expected on stdout, text expected on stderr
            (["--version"], 0, "telimctl ", ""),
            (["help"], 0, "  show ", ""),
            (["help", "show"], 0, "usage: telimctl show FILE [--json]", ""),
            (["show", "--help"], 0, "usage: telimctl show FILE [--json]", ""),
            (["help", "frobnicate"], 2, "", "no command 'frobnicate'"),
            ([], 2, "", "usage:"),
            (["frobnicate"], 2, "", "unknown command 'frobnicate'"),
            (["show"], 2, "", "usage: telimctl show FILE [--json]"),
            (["show", "--json"], 2, "", "usage: telimctl show FILE [--json]"),
            (["show", "a.qcf", "b.qcf"], 2, "", "one file only"),
            (["show", "--yaml", data("sb05-port3.qcf")], 2, "", "unknown option '--yaml'"),
        ]
        for args, code, out, err in cases:
            with self.subTest(args=args):
                rc, stdout, stderr = run(*args)
                self.assertEqual(rc, code)
                self.assertIn(out, stdout)
                self.assertIn(err, stderr)

    def test_json_may_come_first(self):
        rc, stdout, _ = run("show", "--json", data("sb05-port3.qcf"))
        self.assertEqual(rc, 0)
        self.assertEqual(json.loads(stdout)["subBand"], 5)


class LoadErrors(unittest.TestCase):
    def test_files_that_do_not_load(self):
        cases = [
            ("band-15.qcf", "Error: band is  15; not supported in this version"),
            ("band-00.qcf", "Error: band is  0; not supported in this version"),
            ("lowercase-hex.qcf", "Bad data file format"),
            ("length-278.qcf", "Bad data file format"),
            ("comma-inside.qcf", "Bad data file format"),
            ("binary.qcf", "Bad data file format"),
            ("empty.qcf", "Input past end of file"),
            ("no-such-file.qcf", "File not found"),
        ]
        for name, message in cases:
            for extra in ([], ["--json"]):
                with self.subTest(file=name, extra=extra):
                    rc, stdout, stderr = run("show", data(name), *extra)
                    self.assertEqual(rc, 1)
                    self.assertEqual(stdout, "")
                    self.assertEqual(stderr, data(name) + ": " + message + "\n")

    def test_huge_file_is_refused_quickly(self):
        with tempfile.NamedTemporaryFile(suffix=".qcf") as f:
            f.write(b"qCfFoRmAt053" + b"0" * (16 << 20))
            f.flush()
            rc, _, stderr = run("show", f.name)
            self.assertEqual(rc, 1)
            self.assertIn("Bad data file format", stderr)


class ShowJson(unittest.TestCase):
    def show(self, name):
        rc, stdout, stderr = run("show", data(name), "--json")
        self.assertEqual(rc, 0, stderr)
        self.assertEqual(stderr, "")
        return json.loads(stdout)

    def test_sub_band_5_port_3(self):
        d = self.show("sb05-port3.qcf")
        self.assertEqual(
            {k: v for k, v in d.items() if k != "channels"},
            dict(subBand=5, port=3, spacing25=False, secondFamily=False))
        self.assertEqual(len(d["channels"]), 6)
        for i, (got, want) in enumerate(zip(d["channels"], SB5_CHANNELS)):
            with self.subTest(channel=i + 1):
                self.assertEqual(got, want)

    def test_sub_band_9_port_12(self):
        d = self.show("sb09-port12.qcf")
        self.assertEqual(d["subBand"], 9)
        self.assertEqual(d["port"], 12)
        self.assertTrue(d["spacing25"])
        self.assertTrue(d["secondFamily"])
        self.assertEqual([c["rxFreq"] for c in d["channels"]], SB9_FREQS)
        self.assertEqual([c["txFreq"] for c in d["channels"]], SB9_FREQS)
        self.assertEqual([c["active"] for c in d["channels"]], [True] * 6)
        self.assertEqual([c["itsAdr"] for c in d["channels"]], [9, 10, 11, 12, 13, 14])
        self.assertEqual([c["digRepeatT"] for c in d["channels"]], [5] * 6)
        self.assertEqual({(c["baud"], c["parity"], c["power"]) for c in d["channels"]},
                         {(9600, "E", "H")})


class ShowTables(unittest.TestCase):
    def test_plain_output_is_aligned(self):
        rc, stdout, stderr = run("show", data("sb05-port3.qcf"))
        self.assertEqual(rc, 0, stderr)
        lines = stdout.splitlines()
        self.assertIn("Sub-band:       5", lines)
        self.assertIn("Port:           3", lines)
        self.assertIn("Spacing:        12.5 kHz", lines)
        self.assertIn("Second family:  no", lines)

        header = next(l for l in lines if l.startswith("Channel  Active"))
        rows = lines[lines.index(header) + 1:lines.index(header) + 7]
        self.assertEqual([r.split()[0] for r in rows], ["1", "2", "3", "4", "5", "6"])
        rx_col = header.index("RxFreq")
        tx_col = header.index("TxFreq")
        for row, ch in zip(rows, SB5_CHANNELS):
            with self.subTest(row=row):
                self.assertEqual(row[rx_col:rx_col + 10], ch["rxFreq"])
                self.assertEqual(row[tx_col:tx_col + 10], ch["txFreq"])
        # Codes without a text show the stored number.
        self.assertIn("code 3", rows[3])
        self.assertIn("code 0", rows[3])

        adv = next(l for l in lines if l.startswith("Channel  Broad"))
        adv_rows = lines[lines.index(adv) + 1:lines.index(adv) + 7]
        col = adv.index("DigRepeatT")
        self.assertEqual([r[col:].strip() for r in adv_rows], ["0", "10", "20", "127", "1", "64"])
        col = adv.index("Cts485")
        self.assertEqual([r[col:col + 3].strip() for r in adv_rows],
                         ["no", "no", "no", "no", "no", "yes"])

    def test_25_khz_second_family(self):
        rc, stdout, _ = run("show", data("sb09-port12.qcf"))
        self.assertEqual(rc, 0)
        self.assertIn("Spacing:        25 kHz", stdout.splitlines())
        self.assertIn("Second family:  yes", stdout.splitlines())


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    TELIMCTL, DATA = sys.argv[1], sys.argv[2]
    unittest.main(argv=[sys.argv[0], "-v", *sys.argv[3:]])
