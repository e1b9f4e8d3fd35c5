#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target into corpus/<target>/.

The modem's answers are the ones telim-modem-sim gave telimctl on the line (as
scripts/cli-transcript.sh logs them), the configuration files are those of
tests/data/files, and the rest are the edge cases each decoder must take. Run it from any
folder; the committed files are the corpus, so run it again only to add seeds. Crash
regression inputs are kept in the corpus by hand, not written here.
"""
import os
import shutil
import struct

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


def main():
    for target, files in seeds().items():
        folder = os.path.join(HERE, "corpus", target)
        os.makedirs(folder, exist_ok=True)
        for name, data in files.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
