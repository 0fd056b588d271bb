#!/usr/bin/env python3
"""A small ProTracker module for the show maker's music tests: one pattern of 64 rows, four notes of a
looped square wave. Usage: makeShowTracker.py OUT.mod"""
import struct
import sys

wave = bytes([0x60] * 16 + [0xA0] * 16)  # 32 signed 8-bit samples, looped
header = b"lumivane test".ljust(20, b"\0")
header += b"square".ljust(22, b"\0") + struct.pack(">HBBHH", len(wave) // 2, 0, 48, 0, len(wave) // 2)
header += bytes(30) * 30
header += bytes([1, 127]) + bytes(128) + b"M.K."
pattern = bytearray(64 * 4 * 4)
for row, period in ((0, 428), (16, 339), (32, 285), (48, 214)):
    # sample 1, the period, no effect; channel 1
    pattern[row * 16:row * 16 + 4] = bytes([(period >> 8) & 0x0F, period & 0xFF, 0x10, 0x00])
open(sys.argv[1], "wb").write(header + bytes(pattern) + wave)
