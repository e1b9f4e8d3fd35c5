#!/usr/bin/env python3
"""Writes the golden frames of the device tests as hex text files.

Written apart from the C++ code, straight from the modem's frame descriptions, so that the
tests compare the builders with an independent reading of the formats. Run it from this folder.
"""


def sample_table():
    """Six records of 24 bytes: header 0x90 + channel (sub-band 9), a fixed pattern in bytes
    2-22, and 0xEE in the checksum bytes 23-24 (stale values that a write must replace)."""
    table = []
    for c in range(6):
        rec = []
        for b in range(1, 23):
            rec.append(0x90 + c if b == 1 else (c * 37 + b * 11 + 5) % 256)
        rec += [0xEE, 0xEE]
        table.append(rec)
    return table


def with_checksums(table):
    out = []
    for rec in table:
        s = sum(rec[:22])
        out.append(rec[:22] + [s % 256, s // 256])
    return out


def image(table):
    return [b for rec in table for b in rec]


def round_half_even(num, den):
    q, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and q % 2 == 1):
        q += 1
    return q


def config_mode_frame(cmd):
    codes = [ord(ch) for ch in cmd]
    s = sum(codes)
    check = [s % 256, round_half_even(s, 256) % 256] if s > 255 else [s, 0]
    return (codes + check) * 2


def service_frame(cmd):
    codes = [ord(ch) for ch in cmd]
    s = sum(codes)
    check = [s % 256, s // 256] if s > 255 else [s, 0]
    return [ord("0")] + (codes + check) * 2


def remote_frame(system, digis, target, payload):
    return [system, 2, len(digis) + 1] + digis + [target] + payload


def remote_read_command(byte):
    s = 22 * byte
    return ([byte] * 22 + [s % 256, s // 256]) * 2


def write(name, comment, data):
    with open(name, "w", newline="\n") as f:
        f.write("# " + comment + "\n")
        f.write("# " + str(len(data)) + " bytes\n")
        for i in range(0, len(data), 24):
            f.write(" ".join("%02X" % b for b in data[i:i + 24]) + "\n")


table = sample_table()
good = with_checksums(table)
write("config_mode_frame.hex", "configuration-mode frame of JT571-O duony jmhh xhl",
      config_mode_frame("JT571-O duony jmhh xhl"))
write("service_frame_power.hex", "service frame of PWRLEVEL__PWRLEVEL____",
      service_frame("PWRLEVEL__PWRLEVEL____"))
write("service_frame_lbt.hex", "service frame of THR_THR__THR___THR____",
      service_frame("THR_THR__THR___THR____"))
write("service_frame_ir.hex", "service frame of CX_CX__CX___CX____CX__",
      service_frame("CX_CX__CX___CX____CX__"))
write("write_frame_sample.hex", "local write frame of the sample table", [0x90] + image(good))
write("read_answer_sample.hex", "read answer carrying the sample table, last byte 0x5A",
      image(good) + [0x5A])
write("remote_read_frame.hex", "remote read: system 5, digipeaters 1 and 22, target 7, byte 3",
      remote_frame(5, [1, 22], 7, remote_read_command(3)))
write("remote_write_frame.hex", "remote write: system 0, no digipeater, target 254, sample table",
      remote_frame(0, [], 254, image(good)))
write("link_test_signal_frame.hex",
      "signal request: system 3, digipeaters 10 and 200, target 9",
      [3, 8, 3, 10, 200, 9, ord("U")])
