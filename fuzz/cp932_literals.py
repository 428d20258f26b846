#!/usr/bin/env python3
"""Copies a UTF-8 source with every non-ASCII character written as octal
escapes of its Shift-JIS (code page 932) bytes.

clang makes only UTF-8 literals, where the project's compiler makes CP932
ones (-fexec-charset=CP932); the escaped copy gives clang the same bytes.
Octal escapes take at most three digits, so the character after one is never
read into it. Outside literals, non-ASCII characters stand only in comments,
where escapes are harmless.

    cp932_literals.py SOURCE COPY
"""
import os
import sys


def escaped(character):
    if ord(character) < 0x80:
        return character
    try:
        encoded = character.encode("cp932")
    except UnicodeEncodeError:
        # The project's compiler refuses such a character in a literal, so it
        # stands in a comment.
        return "?"
    return "".join("\\%03o" % byte for byte in encoded)


def main(source, copy):
    with open(source, encoding="utf-8") as text:
        body = "".join(escaped(character) for character in text.read())
    # The copy lives in the build tree; #line keeps diagnostics on the source.
    os.makedirs(os.path.dirname(copy), exist_ok=True)
    with open(copy, "w", encoding="ascii") as out:
        out.write('#line 1 "%s"\n' % source)
        out.write(body)


if __name__ == "__main__":
    main(*sys.argv[1:])
