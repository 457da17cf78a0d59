#!/usr/bin/python3
"""Copies C++ sources with their plain narrow literals in GBK, for compilers that only know UTF-8.

Sources are UTF-8 and the engine's narrow literals are GBK at run time; GCC converts them itself
(-fexec-charset=GBK), clang (Emscripten) cannot. This copy writes every non-ASCII character of a
plain "..." or '...' literal as octal escapes of its GBK bytes (a GBK trail byte may be a backslash,
so raw bytes would not do), and of a plain raw literal R"(...)" as GBK bytes. Literals with an
encoding prefix (u8, u, U, L) and comments stay as they are. A copy whose text is unchanged is not
rewritten, so the build does not redo what depends on it.

usage: gbk_literals.py SOURCE_ROOT COPY_ROOT RELATIVE_PATH...
"""
import os
import sys

PREFIXES = ("", "L", "u", "U", "u8")


def to_gbk_escapes(text):
    out = []
    for ch in text:
        if ord(ch) < 0x80:
            out.append(ch)
            continue
        try:
            out.append("".join("\\%03o" % b for b in ch.encode("gbk")))
        except UnicodeEncodeError:
            out.append(ch)  # GCC would refuse it too; the compiler reports it
    return "".join(out)


def preceding_word(text, end):
    start = end
    while start > 0 and (text[start - 1].isalnum() or text[start - 1] == "_"):
        start -= 1
    return text[start:end]


def convert(text):
    """The converted source as bytes: UTF-8 outside literals, GBK bytes in plain raw literals."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(text[i:j])
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(text[i:j])
            i = j
        elif c == '"' or c == "'":
            word = preceding_word(text, i)
            raw = c == '"' and word.endswith("R") and word[:-1] in PREFIXES
            prefix = word[:-1] if raw else word
            if c == "'" and word and prefix not in PREFIXES:
                out.append(c)  # a digit separator (1'000), not a literal
                i += 1
                continue
            if raw:
                open_paren = text.find("(", i)
                delimiter = ")" + text[i + 1:open_paren] + '"'
                j = text.find(delimiter, open_paren)
                j = n if j < 0 else j + len(delimiter)
                body = text[i:j]
                if prefix == "":
                    try:
                        body = body.encode("gbk")
                    except UnicodeEncodeError:
                        pass
                out.append(body)
                i = j
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            j = min(j + 1, n)
            body = text[i:j]
            out.append(body if prefix in PREFIXES[1:] else to_gbk_escapes(body))
            i = j
        else:
            out.append(c)
            i += 1
    return b"".join(part if isinstance(part, bytes) else part.encode("utf-8") for part in out)


def main():
    source_root, copy_root = sys.argv[1], sys.argv[2]
    for relative in sys.argv[3:]:
        with open(os.path.join(source_root, relative), encoding="utf-8") as f:
            data = convert(f.read())
        target = os.path.join(copy_root, relative)
        if os.path.exists(target):
            with open(target, "rb") as f:
                if f.read() == data:
                    continue
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
