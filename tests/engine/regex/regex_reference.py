#!/usr/bin/env python3
"""Differential test of the regular expressions against Python's re.

Generates random patterns and texts, writes them for regex_driver, and checks
its answers against a reference built here without the C++ code: the texts
are decoded (Shift-JIS, UTF-8, UTF-16, EUC-JP, ISO-2022-JP) and folded by this script's own model
of the characters, each pattern is rendered both in Kestrine's syntax and as
a Python pattern over the folded codes, and re decides which lines match.
Each literal that the driver reports must occur in every matching line.

    regex_reference.py [--patterns N] [--seed S] [EMULATOR...] DRIVER

Exits 1 on the first mismatches, listing them.
"""

import argparse
import random
import re
import subprocess
import sys

MODE_MATCH_CASE = 2
MODE_MATCH_WIDTH = 4
MODE_BINARY = 16
SHIFT_JIS, UTF8, UTF16LE, UTF16BE, EUC_JP, ISO2022JP = 0, 1, 2, 3, 4, 5
UNICODE_ENCODINGS = (UTF8, UTF16LE, UTF16BE)
NO_FORM = 0xFFFF  # a character of a Unicode file without a code page form
LINE_END = 0x10FFFF  # stands for the return of a CR LF in the texts given to re

# ---------------------------------------------------------------------------
# Characters: code page 932 by Python's codec, folding by the spec's table.


def is_lead(b):
    return 0x81 <= b <= 0x9F or 0xE0 <= b <= 0xFC


def is_kana(b):
    return 0xA6 <= b <= 0xDD


def is_mark(b):
    return b in (0xDE, 0xDF)


def build_tables():
    to_unicode = {}
    for b in range(256):
        if b < 0x80 or 0xA1 <= b <= 0xDF:
            to_unicode[b] = ord(bytes([b]).decode('cp932'))
    for lead in range(0x81, 0xFD):
        if not is_lead(lead):
            continue
        for trail in range(256):
            try:
                text = bytes([lead, trail]).decode('cp932')
            except UnicodeDecodeError:
                continue
            if len(text) == 1:
                to_unicode[lead * 256 + trail] = ord(text)
    from_unicode = {}
    for code, unit in sorted(to_unicode.items()):
        if unit in from_unicode:
            continue
        try:
            encoded = chr(unit).encode('cp932')
        except UnicodeEncodeError:
            continue
        back = encoded[0] if len(encoded) == 1 else encoded[0] * 256 + encoded[1]
        if to_unicode.get(back) == unit:
            from_unicode[unit] = back
    return to_unicode, from_unicode


TO_UNICODE, FROM_UNICODE = build_tables()
BY_CODE_POINT = {}
for _code, _unit in TO_UNICODE.items():
    BY_CODE_POINT.setdefault(_unit, []).append(_code)
SORTED_UNITS = sorted(BY_CODE_POINT)


def width_table():
    table = {}
    for k in range(10):
        table[0x824F + k] = 0x30 + k
    for k in range(26):
        table[0x8260 + k] = 0x41 + k
        table[0x8281 + k] = 0x61 + k
    punctuation = [
        (0x8140, 0x20), (0x8141, 0xA4), (0x8142, 0xA1), (0x8143, 0x2C), (0x8144, 0x2E),
        (0x8145, 0xA5), (0x8146, 0x3A), (0x8147, 0x3B), (0x8148, 0x3F), (0x8149, 0x21),
        (0x814A, 0x22), (0x814C, 0x60), (0x814D, 0x60), (0x814F, 0x5E), (0x8150, 0x7E),
        (0x8151, 0x5F), (0x815B, 0xB0), (0x815C, 0x2D), (0x815D, 0x2D), (0x815E, 0x2F),
        (0x815F, 0x5C), (0x8160, 0x7E), (0x8162, 0x7C), (0x8165, 0x27), (0x8166, 0x27),
        (0x8167, 0x22), (0x8168, 0x22), (0x8169, 0x28), (0x816A, 0x29), (0x816D, 0x5B),
        (0x816E, 0x5D), (0x816F, 0x7B), (0x8170, 0x7D), (0x8175, 0xA2), (0x8176, 0xA3),
        (0x817B, 0x2B), (0x817C, 0x2D), (0x8181, 0x3D), (0x8183, 0x3C), (0x8184, 0x3E),
        (0x818C, 0x27), (0x818D, 0x22), (0x818F, 0x5C), (0x8190, 0x24), (0x8193, 0x25),
        (0x8194, 0x23), (0x8195, 0x26), (0x8196, 0x2A), (0x8197, 0x40)]
    table.update(punctuation)
    # The katakana row in code order, 0x837F being no character.
    katakana = (
        'A7 B1 A8 B2 A9 B3 AA B4 AB B5 '
        'B6 B6DE B7 B7DE B8 B8DE B9 B9DE BA BADE BB BBDE BC BCDE BD BDDE BE BEDE BF BFDE C0 C0DE '
        'C1 C1DE AF C2 C2DE C3 C3DE C4 C4DE C5 C6 C7 C8 C9 '
        'CA CADE CADF CB CBDE CBDF CC CCDE CCDF CD CDDE CDDF CE CEDE CEDF '
        'CF D0 - D1 D2 D3 AC D4 AD D5 AE D6 D7 D8 D9 DA DB DC DC B2 B4 A6 DD B3DE B6 B9').split()
    assert len(katakana) == 0x8396 - 0x8340 + 1
    for k, form in enumerate(katakana):
        if form != '-':
            table[0x8340 + k] = int(form, 16)
    return table


WIDTH = width_table()


def fold(code, options):
    if not options & MODE_MATCH_WIDTH:
        code = WIDTH.get(code, code)
    if not options & MODE_MATCH_CASE:
        if 0x61 <= code <= 0x7A:
            code -= 0x20
        elif 0x8281 <= code <= 0x829A:
            code -= 0x21
    return code


def through_unicode(code):
    """A typed code as a Unicode file meets it, or None."""
    if code > 0xFF and not is_lead(code >> 8):
        return code if (code >> 8) in TO_UNICODE and (code & 0xFF) in TO_UNICODE else None
    unit = TO_UNICODE.get(code)
    return None if unit is None else FROM_UNICODE.get(unit)


# ---------------------------------------------------------------------------
# Decoding a file: (code, start, end) for each character.


def decode_shift_jis(data):
    chars, i, n = [], 0, len(data)
    while i < n:
        b = data[i]
        if is_lead(b):
            if i + 1 < n:
                chars.append((b * 256 + data[i + 1], i, i + 2))
            i += 2
        elif is_kana(b) and i + 1 < n and is_mark(data[i + 1]):
            chars.append((b * 256 + data[i + 1], i, i + 2))
            i += 2
        else:
            chars.append((b, i, i + 1))
            i += 1
    return chars


def decode_utf8_points(data):
    points, i, n = [], 0, len(data)
    while i < n:
        lead = data[i]
        expected = 1 if lead < 0x80 else 0 if lead < 0xC2 else 2 if lead < 0xE0 else \
            3 if lead < 0xF0 else 4 if lead < 0xF5 else 0
        if expected <= 1:
            points.append((lead if expected == 1 else None, i, i + 1))
            i += 1
            continue
        low, high = {0xE0: (0xA0, 0xBF), 0xED: (0x80, 0x9F), 0xF0: (0x90, 0xBF),
                     0xF4: (0x80, 0x8F)}.get(lead, (0x80, 0xBF))
        point, good = lead & (0x7F >> expected), True
        for k in range(1, expected):
            if i + k == n or not low <= data[i + k] <= high:
                good = False
                break
            low, high = 0x80, 0xBF
            point = point << 6 | (data[i + k] & 0x3F)
        if good:
            points.append((point, i, i + expected))
            i += expected
        else:
            points.append((None, i, i + 1))
            i += 1
    return points


def decode_utf16_points(data, little):
    def unit(k):
        return data[k] | data[k + 1] << 8 if little else data[k] << 8 | data[k + 1]
    points, i, n = [], 0, len(data)
    while i < n:
        if n - i < 2:
            points.append((None, i, n))
            break
        u = unit(i)
        if u < 0xD800 or u > 0xDFFF:
            points.append((u, i, i + 2))
            i += 2
        elif u > 0xDBFF or n - i < 4 or not 0xDC00 <= unit(i + 2) <= 0xDFFF:
            points.append((None, i, i + 2))
            i += 2
        else:
            points.append((0x10000 + ((u - 0xD800) << 10) + (unit(i + 2) - 0xDC00), i, i + 4))
            i += 4
    return points


def code_of_point(point):
    if point is None or point >= 0x10000:
        return NO_FORM
    return FROM_UNICODE.get(point, NO_FORM)


def join_marks(points):
    chars, k = [], 0
    while k < len(points):
        point, start, end = points[k]
        code = code_of_point(point)
        if code <= 0xFF and is_kana(code) and k + 1 < len(points):
            mark = code_of_point(points[k + 1][0])
            if mark <= 0xFF and is_mark(mark):
                chars.append((code * 256 + mark, start, points[k + 1][2]))
                k += 2
                continue
        chars.append((code, start, end))
        k += 1
    return chars


def shift_jis_of_jis(j1, j2):
    """The code of JIS X 0208 row j1 and cell j2, 0x21-0x7E each."""
    lead = ((j1 + 1) >> 1) + (0x70 if j1 <= 0x5E else 0xB0)
    if j1 % 2 == 1:
        trail = j2 + (0x1F if j2 <= 0x5F else 0x20)
    else:
        trail = j2 + 0x7E
    return lead << 8 | trail


def jis_of_shift_jis(code):
    """Row and cell of a double-byte code, or None."""
    lead, trail = code >> 8, code & 0xFF
    if not (0x81 <= lead <= 0x9F or 0xE0 <= lead <= 0xEF) or not 0x40 <= trail <= 0xFC or trail == 0x7F:
        return None
    j1 = (lead - (0x70 if lead <= 0x9F else 0xB0)) * 2 - (1 if trail < 0x9F else 0)
    j2 = trail - 0x7E if trail >= 0x9F else trail - (0x1F if trail < 0x80 else 0x20)
    return j1, j2


def is_euc(b):
    return 0xA1 <= b <= 0xFE


def decode_euc_jp(data):
    chars, i, n = [], 0, len(data)
    while i < n:
        b = data[i]
        if b < 0x80:
            chars.append((b, i, i + 1))
            i += 1
            continue
        needed = 3 if b == 0x8F else 2
        if (b not in (0x8E, 0x8F) and not is_euc(b)) or i + needed > n or \
                not all(is_euc(data[i + k]) for k in range(1, needed)):
            chars.append((NO_FORM, i, i + 1))
            i += 1
        elif b == 0x8F:
            chars.append((NO_FORM, i, i + 3))
            i += 3
        elif b != 0x8E:
            chars.append((shift_jis_of_jis(b - 0x80, data[i + 1] - 0x80), i, i + 2))
            i += 2
        elif data[i + 1] > 0xDF:
            chars.append((NO_FORM, i, i + 2))
            i += 2
        elif is_kana(data[i + 1]) and i + 4 <= n and data[i + 2] == 0x8E and is_mark(data[i + 3]):
            chars.append((data[i + 1] * 256 + data[i + 3], i, i + 4))
            i += 4
        else:
            chars.append((data[i + 1], i, i + 2))
            i += 2
    return chars


JIS_ESCAPES = [(b'\x1b(B', 'ascii'), (b'\x1b(J', 'ascii'), (b'\x1b(I', 'katakana'),
               (b'\x1b$@', 'kanji'), (b'\x1b$B', 'kanji'), (b'\x1b$(D', 'supplement')]


def decode_iso2022_jp(data):
    chars, i, n, mode = [], 0, len(data), 'ascii'
    while i < n:
        b = data[i]
        escape = next((e for e in JIS_ESCAPES if data.startswith(e[0], i)), None)
        if escape:
            mode = escape[1]
            i += len(escape[0])
            continue
        if b == 0x0A:
            mode = 'ascii'
        if b < 0x21 or b >= 0x7F or mode == 'ascii':
            chars.append((b if b < 0x80 else NO_FORM, i, i + 1))
            i += 1
        elif mode == 'katakana':
            code = b + 0x80 if b <= 0x5F else NO_FORM
            if code != NO_FORM and is_kana(code) and i + 1 < n and data[i + 1] in (0x5E, 0x5F):
                chars.append((code * 256 + data[i + 1] + 0x80, i, i + 2))
                i += 2
            else:
                chars.append((code, i, i + 1))
                i += 1
        elif i + 1 < n and 0x21 <= data[i + 1] <= 0x7E:
            chars.append((shift_jis_of_jis(b, data[i + 1]) if mode == 'kanji' else NO_FORM, i, i + 2))
            i += 2
        else:
            chars.append((NO_FORM, i, i + 1))
            i += 1
    return chars


def decode(data, encoding, binary):
    if binary:
        return [(b, i, i + 1) for i, b in enumerate(data)]
    if encoding == SHIFT_JIS:
        return decode_shift_jis(data)
    if encoding == EUC_JP:
        return decode_euc_jp(data)
    if encoding == ISO2022JP:
        return decode_iso2022_jp(data)
    if encoding == UTF8:
        return join_marks(decode_utf8_points(data))
    return join_marks(decode_utf16_points(data, encoding == UTF16LE))


def text_lines(chars, size, options, binary):
    """The lines as re meets them: (number, string of folded codes without
    the line feed, the return of a CR LF as LINE_END), the whole text as one
    string, and the line of each position in it (None after a last line
    feed)."""
    codes = []
    for k, (code, start, end) in enumerate(chars):
        if code == 0x0D and k + 1 < len(chars) and chars[k + 1][0] == 0x0A:
            codes.append(LINE_END)
        else:
            codes.append(code if binary or code == 0x0A else fold(code, options))
    lines, current, number, line_start = [], [], 1, 0
    position_line = []
    for k, code in enumerate(codes):
        position_line.append(number)
        if code == 0x0A:
            lines.append((number, ''.join(map(chr, current))))
            number, current, line_start = number + 1, [], chars[k][2]
        else:
            current.append(code)
    last_exists = line_start < size
    if last_exists:
        lines.append((number, ''.join(map(chr, current))))
    position_line.append(number if last_exists else None)
    return lines, ''.join(map(chr, codes)), position_line


# ---------------------------------------------------------------------------
# Sets of codes as typed, and as re meets them: ('in', X) is X, ('out', X)
# every character but X (X then holds the line feed unless a member adds it).

def codes_of_point(point):
    return set(BY_CODE_POINT.get(point, []))


def codes_of_range(low, high):
    import bisect
    codes = set()
    for unit in SORTED_UNITS[bisect.bisect_left(SORTED_UNITS, low):bisect.bisect_right(SORTED_UNITS, high)]:
        codes.update(BY_CODE_POINT[unit])
    for code in list(codes):
        if code <= 0xFF and is_kana(code):
            codes.update((code * 256 + 0xDE, code * 256 + 0xDF))
    return codes


DIGITS = set(range(0x30, 0x3A))
WORD = DIGITS | set(range(0x41, 0x5B)) | set(range(0x61, 0x7B)) | {0x5F}


def spaces(binary):
    return {0x09, 0x0B, 0x0C, 0x0D, 0x20} | (set() if binary else {0x8140})


class Env:
    def __init__(self, options, encoding):
        self.options = options
        self.binary = bool(options & MODE_BINARY)
        self.unicode = not self.binary and encoding in UNICODE_ENCODINGS

    def folded(self, typed):
        if self.binary:
            return set(typed)
        out = set()
        for code in typed:
            if self.unicode:
                code = through_unicode(code)
                if code is None:
                    continue
            out.add(fold(code, self.options))
        return out


def unite(a, b):
    (ka, xa), (kb, xb) = a, b
    if ka == 'in' and kb == 'in':
        return ('in', xa | xb)
    if ka == 'out' and kb == 'out':
        return ('out', xa & xb)
    inside, outside = (xa, xb) if ka == 'in' else (xb, xa)
    return ('out', outside - inside)


def negate(s):
    kind, x = s
    return ('out', x | {0x0A}) if kind == 'in' else ('in', x - {0x0A})


def ranges_text(codes):
    parts, run = [], None
    for code in sorted(codes):
        if run and code == run[1] + 1:
            run[1] = code
        else:
            if run:
                parts.append(run)
            run = [code, code]
    if run:
        parts.append(run)
    return ''.join(class_char(a) if a == b else class_char(a) + '-' + class_char(b) for a, b in parts)


def class_char(code):
    c = chr(code)
    return '\\' + c if c in '\\]-^[' else c


def render_set(s):
    kind, x = s
    if kind == 'in':
        return '[%s]' % ranges_text(x) if x else '(?!)'
    return '[^%s]' % ranges_text(x | {LINE_END})


# ---------------------------------------------------------------------------
# Patterns: each node gives its Kestrine syntax (Shift-JIS bytes), its re
# pattern for an Env, and a text that it likely matches.

META = set('\\^$.|?*+()[]{}')


class PatternChar:
    """A character of the pattern: its Shift-JIS bytes and code."""

    def __init__(self, text, raw=None):
        self.text = text
        self.raw = raw if raw is not None else text.encode('cp932')
        self.code = self.raw[0] if len(self.raw) == 1 else self.raw[0] * 256 + self.raw[1]


def variants(char):
    """Characters of a text that fold like char under some option."""
    t = char.text
    out = [t]
    if len(t) == 1 and t.isascii() and t.isalpha():
        out += [t.swapcase(), chr(ord(t) + 0xFEE0), chr(ord(t.swapcase()) + 0xFEE0)]
    elif len(t) == 1 and t.isascii() and t.isdigit():
        out.append(chr(ord(t) + 0xFEE0))
    half = {'ア': 'ｱ', 'イ': 'ｲ', 'カ': 'ｶ', 'ガ': 'ｶﾞ', 'ハ': 'ﾊ', 'パ': 'ﾊﾟ', 'ヴ': 'ｳﾞ', 'ヵ': 'ｶ',
            'ー': 'ｰ', '　': ' ', '＝': '=', '－': '-', 'ｶﾞ': 'ガ', 'ｱ': 'ア', '=': '＝'}
    if t in half:
        out.append(half[t])
    return out


class Node:
    crosses = False


class Literal(Node):
    def __init__(self, char):
        self.char = char

    def kestrine(self):
        if len(self.char.raw) == 1 and self.char.text in META:
            return b'\\' + self.char.raw
        return self.char.raw

    def python(self, env):
        if env.binary and len(self.char.raw) == 2:  # its two bytes
            return ''.join(render_set(('in', {b})) for b in self.char.raw)
        return render_set(('in', env.folded({self.char.code})))

    def sample(self, rnd):
        return [('u', rnd.choice(variants(self.char)))] if self.char.text != '纊' else [('code', self.char.code)]


class CodePoint(Node):
    def __init__(self, point, binary):
        self.point, self.binary = point, binary

    def kestrine(self):
        if self.point < 0x100 and random.random() < 0.5:
            return b'\\x%02X' % self.point
        return b'\\x{%x}' % self.point

    def typed(self, env):
        return ('in', env.folded({self.point} if env.binary else codes_of_point(self.point)))

    def python(self, env):
        return render_set(self.typed(env))

    def sample(self, rnd):
        return [('byte', self.point)] if self.binary else [('u', chr(self.point))]


class Shorthand(Node):
    def __init__(self, letter):
        self.letter = letter
        self.crosses = letter == 'n'

    def kestrine(self):
        return b'\\' + self.letter.encode()

    def member(self, env):
        lower = self.letter.lower()
        if lower == 't':
            return ('in', {9})
        if lower == 'n':
            return ('in', {0x0A})
        codes = DIGITS if lower == 'd' else WORD if lower == 'w' else spaces(env.binary)
        s = ('in', env.folded(codes))
        return s if self.letter == lower else negate(s)

    def python(self, env):
        return render_set(self.member(env))

    def sample(self, rnd):
        pool = {'d': '0129０', 'w': 'aZ_9ａ', 's': ' \t　', 't': '\t', 'n': '\n'}.get(self.letter, 'x-あ')
        return [('u', rnd.choice(pool))]


class NewLine(Shorthand):
    def __init__(self):
        super().__init__('n')

    def python(self, env):
        return '(?:\\U%08x?\\n)' % LINE_END

    def sample(self, rnd):
        return [('u', rnd.choice(['\n', '\r\n']))]


class Dot(Node):
    def kestrine(self):
        return b'.'

    def python(self, env):
        return render_set(('out', {0x0A}))

    def sample(self, rnd):
        return [('u', rnd.choice('aあｶﾞ-'))]


class ClassSet(Node):
    """[...]: members are ('char', PatternChar), ('point', n),
    ('range', low, high) with each end a PatternChar or a code point, and
    ('short', letter)."""

    def __init__(self, members, negated, binary):
        self.members, self.negated, self.binary = members, negated, binary
        self.crosses = any(m[0] == 'short' and m[1] == 'n' or m[0] == 'point' and m[1] == 0x0A
                           for m in members)

    @staticmethod
    def end_bytes(end):
        if isinstance(end, PatternChar):
            return b'\\' + end.raw if end.text in '\\]-^[' else end.raw
        return (b'\\x%02x' % end) if end < 0x100 else (b'\\x{%X}' % end)

    def kestrine(self):
        out = b'[' + (b'^' if self.negated else b'')
        for k, m in enumerate(self.members):
            if m[0] == 'char':
                raw = m[1].raw
                if m[1].text == ']' and k == 0 and random.random() < 0.5:
                    part = raw
                elif m[1].text == '-' and (k == 0 or k == len(self.members) - 1) and random.random() < 0.5:
                    part = raw
                else:
                    part = self.end_bytes(m[1])
            elif m[0] == 'point':
                part = self.end_bytes(m[1])
            elif m[0] == 'range':
                part = self.end_bytes(m[1]) + b'-' + self.end_bytes(m[2])
            else:
                part = b'\\' + m[1].encode()
            # ｶ and a voicing mark typed apart would read as one ｶﾞ.
            if part[:1] in (b'\xde', b'\xdf') and ends_with_kana(out):
                mark = part[0] - 0xDE
                part = b'\\x%X' % (0xDE + mark) if self.binary else b'\\x{%X}' % (0xFF9E + mark)
            out += part
        return out + b']'

    def python(self, env):
        s = ('in', set())
        for m in self.members:
            s = unite(s, self.member(m, env))
        return render_set(negate(s) if self.negated else s)

    @staticmethod
    def member(m, env):
        if m[0] == 'char':
            return ('in', env.folded({m[1].code}))
        if m[0] == 'point':
            return ('in', env.folded({m[1]} if env.binary else codes_of_point(m[1])))
        if m[0] == 'range':
            def point(end):
                if isinstance(end, int):
                    return end
                return end.code if env.binary else TO_UNICODE[end.code]
            low, high = point(m[1]), point(m[2])
            typed = set(range(low, high + 1)) if env.binary else codes_of_range(low, high)
            return ('in', env.folded(typed))
        return Shorthand(m[1]).member(env)

    def sample(self, rnd):
        m = rnd.choice(self.members)
        if self.negated or m[0] == 'short':
            return [('u', rnd.choice('aＡ0あｱｶﾞ'))]
        if m[0] == 'char':
            return Literal(m[1]).sample(rnd)
        if m[0] == 'point':
            return [('byte', m[1])] if self.binary else [('u', chr(m[1]))]
        if self.binary:
            low = m[1] if isinstance(m[1], int) else m[1].code
            high = m[2] if isinstance(m[2], int) else m[2].code
            return [('byte', rnd.randint(low, high))]
        low = m[1] if isinstance(m[1], int) else TO_UNICODE[m[1].code]
        high = m[2] if isinstance(m[2], int) else TO_UNICODE[m[2].code]
        candidates = [u for u in SORTED_UNITS if low <= u <= high]
        return [('u', chr(rnd.choice(candidates)))] if candidates else []


def ends_with_kana(raw):
    try:
        text = raw.decode('cp932')
    except UnicodeDecodeError:
        return False
    return bool(text) and 0xFF66 <= ord(text[-1]) <= 0xFF9D


class Anchor(Node):
    def __init__(self, kind):
        self.kind = kind

    def kestrine(self):
        return self.kind.encode()

    def python(self, env):
        if self.kind == '^':
            return '(?:\\A|(?<=\\n))'
        if self.kind == '$':
            return '(?=\\n|\\U%08x|\\Z)' % LINE_END
        word = render_set(('in', env.folded(WORD)))
        if self.kind == '\\b':
            return '(?:(?<=%s)(?!%s)|(?<!%s)(?=%s))' % (word, word, word, word)
        return '(?:(?<=%s)(?=%s)|(?<!%s)(?!%s))' % (word, word, word, word)

    def sample(self, rnd):
        return []


class Group(Node):
    def __init__(self, child, capturing):
        self.child, self.capturing = child, capturing
        self.crosses = child.crosses

    def kestrine(self):
        return (b'(' if self.capturing else b'(?:') + self.child.kestrine() + b')'

    def python(self, env):
        return '(?:%s)' % self.child.python(env)

    def sample(self, rnd):
        return self.child.sample(rnd)


class Concat(Node):
    def __init__(self, children):
        self.children = children
        self.crosses = any(c.crosses for c in children)

    def kestrine(self):
        out = b''
        for child in self.children:
            part = child.kestrine()
            # ｶ and a voicing mark typed apart would read as one ｶﾞ.
            if part[:1] in (b'\xde', b'\xdf') and ends_with_kana(out):
                out += b'(?:)'
            out += part
        return out

    def python(self, env):
        return ''.join('(?:%s)' % c.python(env) for c in self.children)

    def sample(self, rnd):
        return [t for c in self.children for t in c.sample(rnd)]


class Alternate(Node):
    def __init__(self, children):
        self.children = children
        self.crosses = any(c.crosses for c in children)

    def kestrine(self):
        return b'|'.join(c.kestrine() for c in self.children)

    def python(self, env):
        return '|'.join('(?:%s)' % c.python(env) for c in self.children)

    def sample(self, rnd):
        return rnd.choice(self.children).sample(rnd)


class Repeat(Node):
    def __init__(self, child, low, high, form, lazy):
        self.child, self.low, self.high, self.form, self.lazy = child, low, high, form, lazy
        self.crosses = child.crosses

    def kestrine(self):
        inner = self.child.kestrine()
        if not isinstance(self.child, (Literal, CodePoint, Shorthand, Dot, ClassSet, Group)) or \
                isinstance(self.child, NewLine):
            inner = b'(?:' + inner + b')'
        return inner + self.form.encode() + (b'?' if self.lazy else b'')

    def python(self, env):
        high = '' if self.high is None else str(self.high)
        return '(?:%s){%d,%s}%s' % (self.child.python(env), self.low, high, '?' if self.lazy else '')

    def sample(self, rnd):
        top = self.low + 2 if self.high is None else self.high
        return [t for _ in range(rnd.randint(self.low, min(top, self.low + 2))) for t in self.child.sample(rnd)]


# ---------------------------------------------------------------------------
# Random patterns and texts.

TEXT_CHARS = list('abcAB01 _-.=\\\t') + list('ａＡ０＿　＝ー－') + list('あい') + \
    list('アイカガハパヴヵ') + ['ｱ', 'ｲ', 'ｶ', 'ｶﾞ', 'ﾊﾟ', 'ﾞ', 'ﾟ', 'ｰ', 'ｳﾞ'] + list('設定表ソ一龠')
PATTERN_CHARS = [PatternChar(c) for c in
                 list('abcAB01 _-=') + list('.\\*+?()[]{}|^$') + list('ａＡ０＿　ー') + list('あい') +
                 list('アイカガハパヴ') + ['ｱ', 'ｶ', 'ｶﾞ', 'ﾊﾟ', 'ﾞ'] + list('設定表ソ一')] + \
    [PatternChar('纊', b'\xed\x40'), PatternChar('纊', b'\xfa\x5c')]
RANGES = [('a', 'c'), ('A', 'Z'), ('0', '9'), ('ぁ', 'ん'), ('ァ', 'ヶ'), ('ア', 'ン'), ('一', '龠'),
          ('ｱ', 'ﾝ'), ('０', '９'), ('ａ', 'ｚ'), ('あ', 'い')]
BINARY_RANGES = [('a', 'c'), ('A', 'Z'), ('0', '9'), ('ｱ', 'ﾝ')]
POINTS = [0x41, 0x61, 0x3042, 0x30AC, 0xFF76, 0xFF9E, 0x7E8A, 0xE9, 0x1F600, 0x5C]


def repeats(node):
    """Whether node holds a repetition of more than one: repeating it again
    would make re backtrack exponentially."""
    if isinstance(node, Repeat):
        return node.high is None or node.high > 1 or repeats(node.child)
    if isinstance(node, Group):
        return repeats(node.child)
    if isinstance(node, (Concat, Alternate)):
        return any(repeats(c) for c in node.children)
    return False


class Generator:
    """Random patterns that re matches without exponential backtracking:
    no repetition of a repetition, and at most three unbounded ones."""

    def __init__(self, rnd, binary):
        self.rnd, self.binary = rnd, binary
        self.unbounded = 0

    def char(self):
        while True:
            c = self.rnd.choice(PATTERN_CHARS)
            if not self.binary or self.rnd.random() < 0.6 or len(c.raw) == 1:
                return c

    def class_member(self):
        r = self.rnd.random()
        if r < 0.35:
            c = self.char()
            while self.binary and len(c.raw) > 1:
                c = self.char()
            return ('char', c)
        if r < 0.7:
            low, high = self.rnd.choice(BINARY_RANGES if self.binary else RANGES)
            ends = [PatternChar(low), PatternChar(high)]
            if not self.binary and self.rnd.random() < 0.2:
                ends[0] = ord(low)
            return ('range', ends[0], ends[1])
        if r < 0.8:
            points = [p for p in POINTS if not self.binary or p < 0x100]
            return ('point', self.rnd.choice(points))
        return ('short', self.rnd.choice('dDwWsSt' + ('n' if self.rnd.random() < 0.2 else '')))

    def atom(self, depth):
        r = self.rnd.random()
        if r < 0.4:
            return Literal(self.char())
        if r < 0.5:
            return ClassSet([self.class_member() for _ in range(self.rnd.randint(1, 3))],
                            self.rnd.random() < 0.3, self.binary)
        if r < 0.58:
            return Shorthand(self.rnd.choice('dDwWsSt'))
        if r < 0.63:
            return Dot()
        if r < 0.66:
            points = [p for p in POINTS if not self.binary or p < 0x100]
            return CodePoint(self.rnd.choice(points), self.binary)
        if r < 0.75:
            return Anchor(self.rnd.choice(['^', '$', '\\b', '\\B']))
        if r < 0.77:
            return NewLine()
        if depth < 2:
            return Group(self.alternation(depth + 1), self.rnd.random() < 0.5)
        return Literal(self.char())

    def piece(self, depth):
        node = self.atom(depth)
        if isinstance(node, Anchor) or self.rnd.random() < 0.65:
            return node
        forms = ['*', '+', '?', '{m}', '{m,}', '{m,n}']
        if repeats(node):
            forms = ['?']
        elif self.unbounded == 3:
            forms = ['?', '{m}', '{m,n}']
        form = self.rnd.choice(forms)
        self.unbounded += form in ('*', '+', '{m,}')
        if form in '*+?':
            low, high = {'*': (0, None), '+': (1, None), '?': (0, 1)}[form]
        else:
            low = self.rnd.randint(0, 2)
            high = low if form == '{m}' else None if form == '{m,}' else low + self.rnd.randint(0, 2)
            form = '{%d}' % low if form == '{m}' else '{%d,}' % low if form == '{m,}' else \
                '{%d,%d}' % (low, high)
        return Repeat(node, low, high, form, self.rnd.random() < 0.3)

    def concat(self, depth):
        return Concat([self.piece(depth) for _ in range(self.rnd.randint(1, 4))])

    def alternation(self, depth):
        if self.rnd.random() < 0.2:
            return Alternate([self.concat(depth) for _ in range(self.rnd.randint(2, 3))])
        return self.concat(depth)


def make_text(rnd, pattern, binary):
    tokens = []
    for _ in range(rnd.randint(1, 4)):
        for _ in range(rnd.randint(0, 5)):
            tokens.append(('u', rnd.choice(TEXT_CHARS)))
        if rnd.random() < 0.8:
            tokens += pattern.sample(rnd)
        for _ in range(rnd.randint(0, 3)):
            tokens.append(('u', rnd.choice(TEXT_CHARS)))
        r = rnd.random()
        if r < 0.08:
            tokens.append(rnd.choice([('sj', b'\x80'), ('sj', b'\xa0'), ('sj', b'\xfd'), ('sj', b'\x82\n'),
                                      ('u', 'é'), ('u', '😀'), ('u', '¥'), ('u8', b'\xff'),
                                      ('u8', b'\xe3\x81'), ('u16', 0xD800), ('u16', 0xDC00),
                                      ('code', 0xED40), ('code', 0xFA5C), ('eu', b'\x8f\xa1\xa1'),
                                      ('eu', b'\xa1'), ('eu', b'\x8e\xe0'), ('jis', b'\x1b$(D!!'),
                                      ('jis', b'\x1b$B!'), ('jis', b'\x1b'), ('jis', b'\x1b(I^')]))
        tokens.append(('u', rnd.choice(['\n', '\n', '\r\n', '\r'])))
    if rnd.random() < 0.3:
        tokens.pop()
    if rnd.random() < 0.05:
        tokens.append(rnd.choice([('sj', b'\x82'), ('u8', b'\xe3'), ('u16b', b'\x00'),
                                  ('eu', b'\x8e'), ('jis', b'\x1b$')]))
    return tokens


def encode_jis(code, encoding):
    """The EUC-JP or ISO-2022-JP bytes of a code, b'' for none."""
    place = jis_of_shift_jis(code)
    if place is None:
        return b''
    if encoding == EUC_JP:
        return bytes([place[0] | 0x80, place[1] | 0x80])
    return b'\x1b$B' + bytes(place) + b'\x1b(B'


CODECS = {UTF8: 'utf-8', UTF16LE: 'utf-16-le', UTF16BE: 'utf-16-be', EUC_JP: 'euc_jp',
          ISO2022JP: 'iso2022_jp_ext'}
RAW = {'sj': (SHIFT_JIS,), 'u8': (UTF8,), 'u16b': (UTF16LE, UTF16BE), 'eu': (EUC_JP,),
       'jis': (ISO2022JP,)}


def encode_chars(text, encoding):
    """Characters by the codec, those it cannot encode left out; runs of
    them at once, so that ISO-2022-JP gives a run of one set one escape."""
    codec = 'cp932' if encoding == SHIFT_JIS else CODECS[encoding]
    try:
        return text.encode(codec, 'surrogatepass' if encoding in UNICODE_ENCODINGS else 'strict')
    except UnicodeEncodeError:
        return b''.join(encode_chars(c, encoding) for c in text) if len(text) > 1 else b''


def encode_text(tokens, encoding, binary):
    if binary:
        encoding = SHIFT_JIS
    out, run = b'', ''
    for kind, value in tokens + [('end', None)]:
        if kind == 'u':
            run += value
            continue
        out += encode_chars(run, encoding)
        run = ''
        if kind == 'byte':
            out += bytes([value]) if encoding == SHIFT_JIS else encode_chars(chr(value), encoding)
        elif kind == 'code':
            if encoding == SHIFT_JIS:
                out += bytes([value >> 8, value & 0xFF])
            elif encoding in UNICODE_ENCODINGS:
                out += encode_chars(chr(TO_UNICODE[value]), encoding)
            else:
                out += encode_jis(value, encoding)
        elif kind == 'u16':
            if encoding in (UTF16LE, UTF16BE):
                out += value.to_bytes(2, 'little' if encoding == UTF16LE else 'big')
        elif kind in RAW and encoding in RAW[kind]:
            out += value
    return out


# ---------------------------------------------------------------------------
# The reference's answer and the check of the driver's.

RENDERED = {}


def python_pattern(pattern, env):
    key = (id(pattern), env.options, env.unicode)
    if key not in RENDERED:
        source = pattern.python(env)
        RENDERED[key] = (source, re.compile(source))
    return RENDERED[key]


ENDING = {}


def ending_at(source, end, empty):
    """source made to end its matches at end; to start there too, or never."""
    key = (source, end, empty)
    if key not in ENDING:
        start = '' if empty else '(?<!\\A[\\s\\S]{%d})' % end
        ENDING[key] = re.compile('%s(?:%s)(?<=\\A[\\s\\S]{%d})' % (start, source, end))
    return ENDING[key]


def reference_lines(pattern, env, chars, size):
    lines, whole, position_line = text_lines(chars, size, env.options, env.binary)
    source, compiled = python_pattern(pattern, env)
    if not pattern.crosses:
        return [number for number, text in lines if compiled.search(text)]
    # A match across lines counts for the line of its last character; an
    # empty one for the line where it stands.
    found = set()
    for end in range(len(whole) + 1):
        if end > 0 and position_line[end - 1] not in found and \
                ending_at(source, end, False).search(whole):
            found.add(position_line[end - 1])
        if position_line[end] is not None and position_line[end] not in found and \
                ending_at(source, end, True).match(whole, end):
            found.add(position_line[end])
    return sorted(found)


def literal_holds(literal, env, chars, size, matched, across):
    """Whether the literal occurs in each matched line, or with a pattern
    across lines, before the end of each."""
    if env.binary:
        codes = list(literal)
    else:
        codes = []
        for code, _, _ in decode_shift_jis(literal):
            if env.unicode:
                code = through_unicode(code)
                if code is None:
                    return not matched  # a literal that no Unicode file holds
            codes.append(fold(code, env.options))
    needle = ''.join(map(chr, codes))
    lines, _, _ = text_lines(chars, size, env.options, env.binary)
    seen = ''
    for number, text in lines:
        seen += text + '\n'
        if number in matched and needle not in (seen if across else text):
            return False
    return True


def main():
    # The options come first: the emulator's own may follow.
    parser = argparse.ArgumentParser()
    parser.add_argument('--patterns', type=int, default=1500)
    parser.add_argument('--seed', type=int, default=26)
    parser.add_argument('command', nargs=argparse.REMAINDER,
                        help='the driver, after its emulator and its options if any')
    args = parser.parse_args()
    if not args.command:
        parser.error('no driver')
    rnd = random.Random(args.seed)
    random.seed(args.seed)
    cases = []
    for k in range(args.patterns):
        binary = k % 5 == 4
        pattern = Generator(rnd, binary).alternation(0)
        source = pattern.kestrine()
        tokens = make_text(rnd, pattern, binary)
        budget = 300 if k % 7 == 0 else 0
        if binary:
            variations = [(MODE_BINARY | rnd.choice([0, MODE_MATCH_CASE, MODE_MATCH_WIDTH]), SHIFT_JIS)]
        else:
            variations = [(o, e) for o in (0, MODE_MATCH_CASE, MODE_MATCH_WIDTH, MODE_MATCH_CASE | MODE_MATCH_WIDTH)
                         for e in (SHIFT_JIS, UTF8, UTF16LE, UTF16BE, EUC_JP, ISO2022JP)]
        for options, encoding in variations:
            data = encode_text(tokens, encoding, binary)
            cases.append((pattern, source, options, encoding, budget, data))
    batch = ''.join('%d %d %d %s %s\n' % (options, encoding, budget, source.hex() or '-', data.hex() or '-')
                    for _, source, options, encoding, budget, data in cases)
    result = subprocess.run(args.command, input=batch.encode('ascii'), capture_output=True,
                            check=False)
    answers = result.stdout.decode('ascii', 'replace').split('\n')
    answers = [a.strip() for a in answers if a.strip()]
    if result.returncode != 0 or len(answers) != len(cases):
        print('the driver failed (%d, %d answers for %d cases): %s' %
              (result.returncode, len(answers), len(cases), result.stderr.decode(errors='replace')))
        return 1
    failures = []
    for (pattern, source, options, encoding, budget, data), answer in zip(cases, answers):
        env = Env(options, encoding)
        chars = decode(data, encoding, env.binary)
        expected = reference_lines(pattern, env, chars, len(data))
        parts = answer.split()
        if parts[0] != 'ok':
            failures.append((source, options, encoding, data, expected, answer))
            continue
        got = [] if parts[2] == '-' else [int(n) for n in parts[2].split(',')]
        literal = b'' if parts[1] == '-' else bytes.fromhex(parts[1])
        if got != expected or (literal and not literal_holds(literal, env, chars, len(data),
                                                             set(expected), pattern.crosses)):
            failures.append((source, options, encoding, data, expected, answer))
    if failures:
        for source, options, encoding, data, expected, answer in failures[:15]:
            print('pattern %r options %d encoding %d\n  text %r\n  expected %s\n  driver   %s' %
                  (source.decode('cp932', 'replace'), options, encoding, data, expected, answer))
        print('%d of %d cases differ' % (len(failures), len(cases)))
        return 1
    print('%d cases of %d patterns agree' % (len(cases), args.patterns))
    return 0


if __name__ == '__main__':
    sys.exit(main())
