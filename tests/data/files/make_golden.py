#!/usr/bin/env python3
"""Writes the stored configuration files of this folder.

The bytes are laid out here by hand, independently of the C++ writer, so that a fault
shared by the writer and the reader cannot pass unnoticed. Run it again only to add
files; the committed files are the reference.
"""
import os
import random
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
MAGIC = "qCfFoRmAt"


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def round_half_even(x):
    return int(round(x))  # Python's round() rounds halves to even


def synth_bytes(khz, reference_hz):
    """Synthesizer word of a frequency in kHz: N, F low byte, F high byte."""
    r = f32(f32(khz) * 1000 / reference_hz)
    n = int(r)
    f = round_half_even((r - n) * 32768)
    return [n, f % 256, f // 256]


def record(c, sub_band, spacing25, second_family, active_mask, rx_khz, tx_khz, ref, fields):
    b = [0] * 22
    b[0] = sub_band * 16 + c
    b[1] = (0x80 if spacing25 else 0) | fields["digRepeatT"]
    b[2] = (0x80 if second_family else 0) | active_mask
    b[3:6] = synth_bytes(rx_khz - 100, ref)
    b[6:9] = synth_bytes(tx_khz, ref)
    b[9] = fields["sysCode"]
    b[10] = fields["itsAdr"]
    b[11] = fields["tarAdr"]
    b[12] = fields["digAdr"]
    b[13] = fields["byte14"]
    b[14] = fields["b15"]
    b[15] = fields["b16"]
    b[16] = fields["byte17"]
    b[17] = fields["byte18"]
    b[18] = fields["timeDtx"]
    b[19] = fields["repeat"]
    b[20] = fields["pwSavOff"]
    b[21] = fields["pwSava"]
    return b


def hex_data(records):
    return "".join("%02X" % v for rec in records for v in rec)


def write(name, data):
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data.encode("latin-1") if isinstance(data, str) else data)


# Per-channel fields of the sub-band 5 file (bytes 2 bits 0-6, 10-22).
SB5_FIELDS = [
    dict(digRepeatT=0, sysCode=1, itsAdr=1, tarAdr=10, digAdr=0, byte14=0x06, b15=0, b16=0,
         byte17=0x02, byte18=0x01, timeDtx=10, repeat=3, pwSavOff=0, pwSava=0),
    dict(digRepeatT=10, sysCode=1, itsAdr=2, tarAdr=1, digAdr=0, byte14=0x17, b15=0x12,
         b16=0x34, byte17=0x01, byte18=0x06, timeDtx=20, repeat=0, pwSavOff=50, pwSava=10),
    dict(digRepeatT=20, sysCode=2, itsAdr=3, tarAdr=255, digAdr=7, byte14=0x24, b15=0, b16=0,
         byte17=0x04, byte18=0x0B, timeDtx=0, repeat=0, pwSavOff=100, pwSava=20),
    dict(digRepeatT=127, sysCode=255, itsAdr=4, tarAdr=5, digAdr=0, byte14=0x03, b15=0, b16=0,
         byte17=0x0A, byte18=0x10, timeDtx=30, repeat=9, pwSavOff=0, pwSava=0),
    dict(digRepeatT=1, sysCode=0, itsAdr=5, tarAdr=2, digAdr=0, byte14=0x38, b15=0, b16=0,
         byte17=0x70, byte18=0xE1, timeDtx=40, repeat=0, pwSavOff=0, pwSava=0),
    dict(digRepeatT=64, sysCode=16, itsAdr=6, tarAdr=0, digAdr=15, byte14=0x01, b15=0xFF,
         b16=0xFF, byte17=0x82, byte18=0x1F, timeDtx=255, repeat=255, pwSavOff=255,
         pwSava=255),
]
# Receive and transmit frequencies in kHz, on the 6.25 kHz raster of sub-band 5.
SB5_FREQS = [(868612.5, 868612.5), (868625.0, 868637.5), (868650.0, 868650.0),
             (868662.5, 868675.0), (868687.5, 868687.5), (868656.25, 868618.75)]

# Sub-band 9, receive and transmit alike, from the lower to the upper end of the band.
SB9_FREQS = [869412.5, 869437.5, 869500.0, 869562.5, 869600.0, 869637.5]


def sub_band_5_records():
    return [record(c, 5, False, False, 0x0F, rx, tx, 11059200, SB5_FIELDS[c])
            for c, (rx, tx) in enumerate(SB5_FREQS)]


def sub_band_9_records():
    # 25 kHz spacing, second model family, all six channels active. Transmit and receive
    # 869.412.50 give the words 78,165,78 and 78,125,77.
    fields = dict(digRepeatT=5, sysCode=3, itsAdr=9, tarAdr=8, digAdr=0, byte14=0x16,
                  b15=0, b16=0, byte17=0x02, byte18=0x03, timeDtx=10, repeat=1, pwSavOff=0,
                  pwSava=0)
    recs = []
    for c, khz in enumerate(SB9_FREQS):
        recs.append(record(c, 9, True, True, 0x3F, khz, khz, 11059200, dict(fields, itsAdr=9 + c)))
    return recs


def main():
    sb5 = MAGIC + "05" + "3" + hex_data(sub_band_5_records())
    assert len(sb5) == 276
    write("sb05-port3.qcf", sb5 + "\r\n")

    sb9 = MAGIC + "09" + "12" + hex_data(sub_band_9_records())
    assert len(sb9) == 277
    # Channel 0 carries the words 78,125,77 (receive) and 78,165,78 (transmit).
    assert sb9[13 + 6:13 + 18] == "4E7D4D4EA54E"
    write("sb09-port12.qcf", sb9 + "\r\n")

    lower = sb5[:13] + sb5[13:].lower()
    assert lower != sb5
    write("lowercase-hex.qcf", lower + "\r\n")

    write("length-278.qcf", MAGIC + "05" + "100" + hex_data(sub_band_5_records()) + "\r\n")

    # Band errors: the channel data are not even hexadecimal, so a reader that looks at
    # them before the band check reports a bad format instead.
    write("band-15.qcf", MAGIC + "15" + "3" + "ZZ" * 132 + "\r\n")
    write("band-00.qcf", MAGIC + "00" + "3" + "ZZ" * 132 + "\r\n")

    comma = sb5[:100] + "," + sb5[101:]
    write("comma-inside.qcf", comma + "\r\n")

    write("empty.qcf", b"")

    rng = random.Random(1234)
    binary = bytes([0, 0, 0x1A, 0xFF]) + bytes(rng.randrange(256) for _ in range(4096))
    write("binary.qcf", binary)


if __name__ == "__main__":
    main()
