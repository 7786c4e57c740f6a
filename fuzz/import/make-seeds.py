#!/usr/bin/python3
# Writes the seed files of the import fuzz targets beside this script: a dBASE table of a small bill
# (GBK texts, code page byte 0x4D) and a takeoff database in its SQLite form. The fuzz seeds copy
# the committed files and do not run this script.
import os
import sqlite3
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = [("203-1-a", "挖土方", "m3", "12500"), ("1-1-9-5", "挖掘机挖装普通土", "1000m3", "12.5")]

fields = [(b"BM", b"C", 12), (b"MC", b"C", 30), (b"DW", b"C", 8), (b"SL", b"N", 12)]
record_length = 1 + sum(f[2] for f in fields)
header_length = 32 + 32 * len(fields) + 1
head = struct.pack("<B3BIHH17xB2x", 3, 126, 12, 15, len(ROWS), header_length, record_length, 0x4D)
for name, kind, size in fields:
    head += struct.pack("<11sc4xBB14x", name, kind, size, 2 if kind == b"N" else 0)
head += b"\x0d"
body = b""
for row in ROWS:
    body += b" "
    for (name, kind, size), value in zip(fields, row):
        data = value.encode("gbk")
        body += data.rjust(size) if kind == b"N" else data.ljust(size)
with open(os.path.join(HERE, "bill.dbf"), "wb") as f:
    f.write(head + body + b"\x1a")

path = os.path.join(HERE, "takeoff.slqd")
if os.path.exists(path):
    os.remove(path)
db = sqlite3.connect(path)
db.executescript(
    "CREATE TABLE 定额信息 (xh INTEGER, mc TEXT);"
    "INSERT INTO 定额信息 VALUES (1, '公路工程预算定额2007');"
    "CREATE TABLE 分部分项 (bg INTEGER, lbid INTEGER, deid INTEGER, debh TEXT, deh TEXT, lbmc TEXT, mc TEXT, zj TEXT, dw TEXT, gcl REAL, syid INTEGER);"
    "INSERT INTO 分部分项 VALUES (1, 2, NULL, '102010000001', '', '', '路基工程', '', 'km', 5, 2);"
    "INSERT INTO 分部分项 VALUES (1, 5, 1, '102010000001', '1-1-9-5', '子目', '挖掘机挖装普通土', '', '1000m3', 12.5, 4);")
db.commit()
db.execute("VACUUM")
db.close()
