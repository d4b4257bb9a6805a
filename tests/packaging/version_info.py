#!/usr/bin/env python3
"""Prints the values of one block of a Windows program's version information (040904B0, say) as
NAME=VALUE lines in UTF-8, read from the resource script that `windres -O rc` lists on standard
input, its escapes undone: \\xNNNN and octal ones are UTF-16 code units, "" a quote."""

import re
import sys


def values(script, block):
    found = re.search(r'BLOCK "%s"\s+BEGIN\n(.*?)\n\s*END\n' % re.escape(block), script, re.S)
    for name, quoted in re.findall(r'VALUE "(\w+)", L?"((?:[^"]|"")*)"',
                                   found.group(1) if found else ""):
        units = [int(hexadecimal, 16) if hexadecimal else int(octal, 8) if octal else ord(char)
                 for hexadecimal, octal, char in
                 re.findall(r'\\x([0-9a-fA-F]+)|\\([0-7]{1,3})|\\?(.)', quoted.replace('""', '"'),
                            re.S)]
        yield name, "".join(map(chr, units)).encode("utf-16", "surrogatepass").decode("utf-16")


if __name__ == "__main__":
    sys.stdout.reconfigure(encoding="utf-8")
    for name, value in values(sys.stdin.read(), sys.argv[1]):
        print(f"{name}={value}")
