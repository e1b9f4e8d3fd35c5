#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/.

The modem's answers are the ones telim-modem-sim gave telimctl on the line (as
scripts/cli-transcript.sh logs them), the configuration files are those of
tests/data/files, and the rest are the edge cases each decoder must take. The import seeds
are what `telimctl export` writes for those files and for two default configurations, some
edited: the telimctl it runs is $TELIMCTL or build/tools/telimctl/telimctl (without one, those
two targets are left as they are). Run it from any folder; the committed files are the
corpus, so run it again only to add seeds. Crash regression inputs are kept in the corpus
by hand, not written here.
"""
import csv
import io
import json
import os
import shutil
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FILES = os.path.join(HERE, "..", "tests", "data", "files")

# What the simulated modem (sub-band 9) answered on the line.
READ_ANSWER = bytes.fromhex(
    "9080004E7D4D4EA54E0101020006000001030A00000081039180004E114E4E394F0101020006000001030A"
    "000000AC029280004EA54E4ECD4F0101020006000001030A000000D5039380004EEF4E4E1850010102000600"
    "0001030A0000006C039480004E834F4EAC500101020006000001030A00000096039580004E18504E40510101"
    "020006000001030A000000C2020D")
READ_ANSWER_SHORT = READ_ANSWER[:144]  # the "short" fault
READ_ANSWER_BAD_CHECKSUM = READ_ANSWER[:142] + bytes([0xC3]) + READ_ANSWER[143:]
READ_ANSWER_BAND_15 = bytes([0xF0]) + READ_ANSWER[1:22] + bytes([0xE1]) + READ_ANSWER[23:]
READ_ANSWER_GARBAGE = bytes.fromhex(
    "E6EA11054F31B64C69E8DCB6AFA5C9579504DB4CE94B0678E1D5559E6BDC3833F7B7798C4C6DA4C755BA29E6"
    "8F2B3B523F9C9085234D2075D7DFA12DA874DB8E2D692A60225F70B7E69209C90D55AB011F8ED03099F1EEA1"
    "D5D3FF5240CD3A0AFEB4FA1B9C08F7E164D9ACFEB3362A5C07F18F80D2E7ECB0C02C092EB8E2B07FAB059590"
    "E90B6AA02824459C6B5D313D6E")
REMOTE_READ_ANSWER = bytes.fromhex(
    "059080004E7D4D4EA54E0105020006000001030A00000085039180004E114E4E394F0105020006000001030A"
    "000000B0029280004EA54E4ECD4F0105020006000001030A000000D9039380004EEF4E4E1850010502000600"
    "0001030A00000070039480004E834F4EAC500105020006000001030A0000009A039580004E18504E40510105"
    "020006000001030A000000C602")
REMOTE_WRITE_ANSWER = bytes.fromhex("059080004E7D4D")
CONFIG_MODE_FRAME = bytes.fromhex(
    "4A543537312D4F2064756F6E79206A6D68682078686C39074A543537312D4F2064756F6E79206A6D68682078"
    "686C3907")


def with_sums(image):
    """The 144 image bytes with every record's sum in its bytes 23-24."""
    out = bytearray(image)
    for c in range(6):
        s = sum(out[24 * c:24 * c + 22])
        out[24 * c + 22] = s % 256
        out[24 * c + 23] = s // 256
    return bytes(out)


def seeds():
    s = {}

    s["config_file"] = {name: open(os.path.join(FILES, name), "rb").read()
                        for name in sorted(os.listdir(FILES)) if name.endswith(".qcf")}
    line9 = open(os.path.join(FILES, "sb09-port12.qcf"), "rb").read().rstrip(b"\r\n")
    line5 = open(os.path.join(FILES, "sb05-port3.qcf"), "rb").read().rstrip(b"\r\n")
    s["config_file"].update({
        "quoted.qcf": b'"' + line5 + b'"\r\n',
        "quoted-unclosed.qcf": b'"' + line5,
        "leading-blanks.qcf": b" \t " + line9 + b"\n",
        "no-line-end.qcf": line5,
        "second-field.qcf": line5 + b",more\r\n",
        "port-not-digits.qcf": line9[:11] + b"x7" + line9[13:] + b"\r\n",
        "port-leading-zero.qcf": line5[:11] + b"03" + line5[12:] + b"\r\n",
        "blanks-only.qcf": b"  \t ",
        "band-14.qcf": line9[:9] + b"14" + line9[11:] + b"\r\n",
    })

    s["read_answer"] = {
        "sim-band9.bin": READ_ANSWER,
        "sim-short.bin": READ_ANSWER_SHORT,
        "sim-bad-checksum.bin": READ_ANSWER_BAD_CHECKSUM,
        "sim-band15.bin": READ_ANSWER_BAND_15,
        "sim-garbage.bin": READ_ANSWER_GARBAGE,
        "one-more.bin": READ_ANSWER + b"\x0d",
        "empty.bin": b"",
        "never-configured.bin": b"\xff" * 145,
        "zeros-band0.bin": b"\x00" * 145,
        "second-family.bin": with_sums(READ_ANSWER[:2] + bytes([READ_ANSWER[2] | 0x80])
                                       + READ_ANSWER[3:144]) + b"\x00",
    }

    s["write_ack"] = {
        "sim-ack.bin": b"\x96\x0d",
        "sim-short.bin": b"\x96",
        "sim-garbage.bin": b"\x54\xc2",
        "sim-wrong-band.bin": b"\x16\x0d",
        "second-family.bin": b"\x97\x0d",
        "band0.bin": b"\x06\x0d",
        "band15.bin": b"\xf6\x0d",
        "three-bytes.bin": b"\x96\x0d\x00",
        "empty.bin": b"",
    }

    s["config_mode"] = {
        "sim-ack.bin": b"\x96\x0d",
        "ack-band1.bin": b"\x16\x00",
        "code7.bin": b"\x97\x0d",
        "one-byte.bin": b"\x96",
        "echo-of-command.bin": CONFIG_MODE_FRAME,
        "command-text.txt": b"JT571-O duony jmhh xhl",
        "empty.bin": b"",
    }

    s["remote_answer"] = {
        "sim-read-remote5.bin": REMOTE_READ_ANSWER,
        "sim-write-remote5.bin": REMOTE_WRITE_ANSWER,
        "write-other-band.bin": REMOTE_WRITE_ANSWER + b"\x00",
        "write-short.bin": REMOTE_WRITE_ANSWER[:6],
        "write-band15.bin": b"\x05\xf0" + REMOTE_WRITE_ANSWER[2:],
        "read-not-programmed.bin": REMOTE_READ_ANSWER[:23] + b"\x80" + REMOTE_READ_ANSWER[24:],
        "read-bad-checksum.bin": REMOTE_READ_ANSWER[:23] + b"\x7f" + REMOTE_READ_ANSWER[24:],
        "read-short.bin": REMOTE_READ_ANSWER[:144],
        "empty.bin": b"",
    }

    s["link_test"] = {
        "echo-remote5.bin": b"\x05KT169",
        "echo-other-sender.bin": b"\x06KT169",
        "signal-report.bin": bytes([5, 100, 76, 100]),  # -80 dBm, 3.60 V, -80 dBm
        "signal-report-ends.bin": bytes([0, 0, 0, 255]),
        "signal-report-long.bin": bytes([5, 100, 76, 100, 0]),
        "boxes-valid.txt": b"5\n1\n\n255\n",
        "boxes-eight.txt": b"1\n2\n3\n4\n5\n6\n7\n8",
        "boxes-zero-target.txt": b"0\n",
        "boxes-sign.txt": b"+5\n-1",
        "boxes-long-number.txt": b"0000000000000000000000000000017\n256",
        "empty.bin": b"",
    }

    s["service_answer"] = {
        "sim-lbt.bin": b"\xaa\x0d",
        "sim-ir.bin": b"\xff\x0d",
        "sim-power-entry.bin": b"PW\r",
        "sim-power-store.bin": b"\x0a\x14\x1e\x0d",
        "lbt-zero.bin": b"\x00\x0d",
        "lbt-odd.bin": b"\x03\x0d",
        "power-store-ends.bin": b"\x00\xff\x80\x0d",
        "cr-only.bin": b"\x0d",
        "empty.bin": b"",
    }

    s["frequency"] = {
        "sb9-first.txt": b"869.412.50",
        "commas.txt": b"869,412,50",
        "sb1.txt": b"169.406.25",
        "sb4.txt": b"433.050.00",
        "leading-blank.txt": b" 868.000.00",
        "short-group.txt": b"869.4",
        "top.txt": b"999.999.99",
        "zero.txt": b"000.000.00",
        "negative.txt": b"-05.000.00",
        "exponent.txt": b"1e300",
        "letters.txt": b"abc.def.gh",
        "empty.txt": b"",
        "float-nan.bin": struct.pack("<f", float("nan")),
        "float-869412.5.bin": struct.pack("<f", 869412.5),
        "word-sb9-869412.5.bin": bytes([0x4E, 0xA5, 0x4E, 9, 0]),
        "float-tie.bin": struct.pack("<f", 869415.625),
        "float-below-16mhz.bin": struct.pack("<f", 15999.97),
    }

    s["numeric_field"] = {
        "byte-top.txt": b"255",
        "byte-over.txt": b"256",
        "zero.txt": b"0",
        "empty.txt": b"",
        "baud-leading-zero.txt": b"09600",
        "baud-top.txt": b"38400",
        "reserved-syscode.txt": b"128",
        "half.txt": b"12.5",
        "negative.txt": b"-1",
        "blank.txt": b" 7",
        "exponent.txt": b"1e3",
        "many-zeros.txt": b"0000000000000000000001",
        "twenty-nines.txt": b"99999999999999999999",
        "remote-dialog.txt": b"1\n7\n0\n1,22,255",
        "remote-dialog-limits.txt": b"255\n254\n240\n1,2,3,4,5,6,7,8",
        "remote-dialog-nine-digis.txt": b"0\n1\n0\n1,2,3,4,5,6,7,8,9",
        "remote-dialog-trailing-comma.txt": b"0\n1\n0\n1,",
    }

    s["port_map"] = {
        "two-ports.txt": b"1=/dev/pts/3,2=/dev/ttyUSB0",
        "empty.txt": b"",
        "port-17.txt": b"17=/dev/ttyS1",
        "leading-zero.txt": b"1=/dev/a,01=/dev/b",
        "empty-path.txt": b"1=",
        "no-number.txt": b"=/dev/x",
        "commas.txt": b",,,",
        "port-16.txt": b"16=/dev/ttyS9",
        "equals-in-path.txt": b"1=/dev/a=b",
        "three-digits.txt": b"001=/dev/x",
        "sign.txt": b"+1=/dev/x,-2=/dev/y",
    }

    decimal_stream = "".join(" %d " % (i % 256) for i in range(400)).encode()
    hex_stream = "".join("%X  " % (i % 256) for i in range(400)).encode()
    s["viewer"] = {
        "decimal.txt": b" 65  66  67 \r\n",
        "hex.txt": b"41  42  A  \r\n",
        "ascii.txt": b"Hello\r\n",
        "quoted.txt": b'"quoted, field"\r\nrest',
        "line-ends.txt": b"a\rb\nc\r\nd\n\re",
        "crlf-only.txt": b"\r\n",
        "blanks.txt": b"   \t ",
        "decimal-stream.txt": decimal_stream,
        "hex-stream.txt": hex_stream,
        "no-blanks.txt": b"x" * 1500,
        "binary.txt": bytes(range(256)),
        "empty.txt": b"",
    }
    return s


def telimctl_exports():
    """{name: text} of `telimctl export` for the sound files of tests/data/files and two
    default configurations; None without a telimctl."""
    tool = os.environ.get("TELIMCTL") or os.path.join(HERE, "..", "build", "tools", "telimctl",
                                                      "telimctl")
    if not os.access(tool, os.X_OK):
        print("make_seeds.py: no telimctl at %s: json_reader and import left as they are" % tool)
        return None
    out = {}
    with tempfile.TemporaryDirectory() as work:
        files = {name[:-4]: os.path.join(FILES, name)
                 for name in ("sb05-port3.qcf", "sb09-port12.qcf")}
        for name, args in (("sb01-default", ["--sub-band", "1"]),
                           ("sb14-25k-port16", ["--sub-band", "14", "--spacing", "25",
                                                "--port", "16"])):
            files[name] = os.path.join(work, name + ".qcf")
            subprocess.run([tool, "defaults", *args, "-o", files[name]], check=True)
        for name, path in files.items():
            for form in ("csv", "json"):
                out[name + "." + form] = subprocess.run(
                    [tool, "export", path, "--" + form], check=True,
                    stdout=subprocess.PIPE).stdout
    return out


def edited_csv(text, edit):
    rows = list(csv.reader(io.StringIO(text.decode())))
    edit(rows)
    buffer = io.StringIO()
    csv.writer(buffer, lineterminator="\r\n").writerows(rows)
    return buffer.getvalue().encode()


def edited_json(text, edit):
    obj = json.loads(text, object_pairs_hook=dict)
    edit(obj)
    return (json.dumps(obj, indent=2) + "\n").encode()


def set_cell(row, column):
    def edit(rows):
        rows[row][rows[0].index(column[0])] = column[1]
    return edit


def import_seeds(exports):
    """The import harness takes a first byte for the file's name: 0 .csv, 1 .json, 2 neither."""
    CSV, JSON, PLAIN = b"\x00", b"\x01", b"\x02"
    sb5c, sb5j = exports["sb05-port3.csv"], exports["sb05-port3.json"]
    sb9c, sb9j = exports["sb09-port12.csv"], exports["sb09-port12.json"]
    seeds = {name: (CSV if name.endswith(".csv") else JSON) + text
             for name, text in exports.items()}

    def channel_edit(c, key, value):
        def edit(obj):
            obj["channels"][c][key] = value
        return edit

    def reorder(rows):  # 'channel' first, as it must be, the other columns reversed
        for row in rows:
            row[1:] = row[:0:-1]

    def drop_read_only(obj):
        for ch in obj["channels"]:
            for key in ("rxHz", "txHz", "pwSavOffMs", "pwSavaMs"):
                ch.pop(key, None)
            ch["sysCode"] = None

    seeds.update({
        "sb09-by-first-char.json": PLAIN + b"\n " + sb9j,
        "sb05-by-first-char.csv": PLAIN + sb5c,
        "edit-syscode.csv": CSV + edited_csv(sb5c, set_cell(2, ("sysCode", "42"))),
        "edit-hidden-refused.csv": CSV + edited_csv(sb5c, set_cell(3, ("sysCode", "42"))),
        "edit-port-freq.json": JSON + edited_json(
            sb9j, lambda o: (o.update(port=7), channel_edit(0, "rxFreq", "869.437.50")(o))),
        "edit-pwsavoff-over.csv": CSV + edited_csv(sb5c, set_cell(2, ("pwSavOff", "300"))),
        "edit-inactive.json": JSON + edited_json(sb9j, channel_edit(0, "active", "no")),
        "edit-subband-refused.json": JSON + edited_json(sb9j, lambda o: o.update(subBand=8)),
        "columns-reversed-bom-lf.csv": CSV + b"\xef\xbb\xbf" + edited_csv(sb9c, reorder)
        .replace(b"\r\n", b"\n"),
        "read-only-dropped-null.json": JSON + edited_json(sb5j, drop_read_only),
        "raw-lowercase.csv": CSV + sb5c.replace(b"50000F4E3A", b"50000f4e3a"),
        "raw-short.json": JSON + sb9j.replace(b'"raw": "qCfFoRmAt0912"', b'"raw": "qCfFoRmAt09"'),
        "quote-unclosed.csv": CSV + sb5c + b'"unclosed\r\n',
        "trailing-comma.json": JSON + b'{"subBand": 9, "channels": [],}',
        "unknown-key.json": JSON + sb9j.replace(b'"sysCode"', b'"sysKode"', 1),
        "row-6-missing.csv": CSV + b"\r\n".join(sb5c.split(b"\r\n")[:7]) + b"\r\n",
        "header-only.csv": CSV + sb5c.split(b"\r\n")[0] + b"\r\n",
        "five-channels.json": JSON + edited_json(sb9j, lambda o: o["channels"].pop()),
        "deep.json": JSON + b"[" * 4000,
        "empty.csv": CSV,
    })
    return seeds


def json_reader_seeds(exports):
    def nested(levels, inner=b""):
        return b"[" * levels + inner + b"]" * levels

    seeds = {name: text for name, text in exports.items() if name.endswith(".json")}
    seeds.update({
        "escapes.json": b'["\\"\\\\\\/\\b\\f\\n\\r\\t", "\\u0000\\u00e9\\ud83d\\ude00"]',
        "lone-surrogate.json": b'"\\udc00"',
        "numbers.json": b'[-0, 0.5, -1.25e+10, 1E-3, 12345678901234567890]',
        "leading-zero.json": b"01",
        "duplicate-key.json": b'{"a": 1, "b": {}, "a": 2}',
        "bom.json": b'\xef\xbb\xbf{"a": true}',
        "utf8.json": '{"\u00e9t\u00e9": ["\u20ac", "\U0001f600"]}'.encode(),
        "utf8-overlong.json": b'"\xc0\xaf"',
        "control-char.json": b'"a\tb"',
        "literals.json": b'[true, false, null, tru]',
        "trailing-comma.json": b"[1, 2,]",
        "empty.json": b"",
        "depth-64.json": nested(64, b"0"),
        "depth-65-empty.json": nested(65),
        "depth-65.json": nested(65, b"0"),
        "depth-800-objects.json": b'{"a":' * 800,
        # The JSON library stops at a zero byte and refuses numbers beyond a double.
        "zero-after-value.json": b'{"a": [1]}\x00 {}',
        "zero-in-value.json": b'[1, \x00]',
        "number-overflow.json": b'[1e400, 123456789012345678901234567890]',
        "big-integers.json": b'[18446744073709551615, 18446744073709551616, -9223372036854775809]',
    })
    return seeds


def main():
    exports = telimctl_exports()
    if exports is not None:
        for target, make in (("json_reader", json_reader_seeds), ("import", import_seeds)):
            folder = os.path.join(HERE, "corpus", target)
            os.makedirs(folder, exist_ok=True)
            for name, data in make(exports).items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
    for target, files in seeds().items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
