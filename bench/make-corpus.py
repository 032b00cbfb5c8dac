#!/usr/bin/env python3
"""Writes line-printer reports for the benchmarks.

usage: make-corpus.py LINES ENCODING OUT [--width N] [--no-form-feeds]

ENCODING is cp1252 or utf8. By default a report has 132 columns and a form
feed every 60 lines; --width changes the line length (200 forces landscape
and a smaller font), --no-form-feeds leaves page breaks to the text area.
"""
import argparse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lines", type=int)
    parser.add_argument("encoding", choices=["cp1252", "utf8"])
    parser.add_argument("out")
    parser.add_argument("--width", type=int, default=132)
    parser.add_argument("--no-form-feeds", action="store_true")
    args = parser.parse_args()

    # The same accented letters in both encodings: two bytes each in UTF-8.
    accent = "\u00e9\u00fc\u00df"
    codec = "utf-8" if args.encoding == "utf8" else "cp1252"
    repeat = args.width // 30 + 2
    with open(args.out, "wb") as f:
        for i in range(args.lines):
            prefix = "\f" if i % 60 == 0 and i and not args.no_form_feeds else ""
            body = f"{i:08d} ACCOUNT {i % 9973:05d} {accent} LEDGER ENTRY "
            body = (body * repeat)[: args.width]
            f.write((prefix + body + "\r\n").encode(codec))


if __name__ == "__main__":
    main()
