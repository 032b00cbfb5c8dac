#!/usr/bin/env python3
"""Writes line-printer reports: 132 columns, a form feed every 60 lines.

usage: make-corpus.py LINES ENCODING OUT   (ENCODING: cp1252 or utf8)
"""
import sys


def main():
    lines, encoding, out = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    accent = "\u00e9\u00fc\u00df" if encoding == "utf8" else "\u00e9\u00fc\u00df"
    codec = "utf-8" if encoding == "utf8" else "cp1252"
    with open(out, "wb") as f:
        for i in range(lines):
            prefix = "\f" if i % 60 == 0 and i else ""
            body = f"{i:08d} ACCOUNT {i % 9973:05d} {accent} LEDGER ENTRY "
            body = (body * 8)[:132]
            f.write((prefix + body + "\r\n").encode(codec))


if __name__ == "__main__":
    main()
