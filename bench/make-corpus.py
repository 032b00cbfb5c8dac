#!/usr/bin/env python3
"""Writes line-printer reports for the benchmarks.

usage: make-corpus.py LINES ENCODING OUT [--width N] [--no-form-feeds] [--colour]

ENCODING is cp1252 or utf8. By default a report has 132 columns and a form
feed every 60 lines; --width changes the line length (200 forces landscape
and a smaller font), --no-form-feeds leaves page breaks to the text area,
--colour colours each line as a terminal log would (SGR escape sequences
around the line number and the account), with the same visible text.
"""
import argparse


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lines", type=int)
    parser.add_argument("encoding", choices=["cp1252", "utf8"])
    parser.add_argument("out")
    parser.add_argument("--width", type=int, default=132)
    parser.add_argument("--no-form-feeds", action="store_true")
    parser.add_argument("--colour", action="store_true")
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
            if args.colour:
                level = "\x1b[1;31m" if i % 7 == 0 else "\x1b[32m"
                body = f"\x1b[90m{body[:8]}\x1b[39m{level}{body[8:17]}\x1b[0m{body[17:]}"
            f.write((prefix + body + "\r\n").encode(codec))


if __name__ == "__main__":
    main()
