#!/usr/bin/python3
"""The web build's GBK copy of the sources (cmake/web/gbk_literals.py): what it must change in a
literal, and what it must leave alone."""
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(ROOT, "cmake", "web", "gbk_literals.py")
sys.dont_write_bytecode = True  # leave no cache beside the converter in the source tree
sys.path.insert(0, os.path.dirname(SCRIPT))
import gbk_literals  # noqa: E402  (the converter under test, imported from its own folder)


def octal(text):
    return "".join("\\%03o" % b for b in text.encode("gbk"))


class ConvertTest(unittest.TestCase):
    def test_literals(self):
        cases = [
            # plain literals: octal escapes of the GBK bytes, the rest kept
            ('f("宋体");', 'f("%s");' % octal("宋体")),
            ("char c = '中';", "char c = '%s';" % octal("中")),
            ('s = "a\\"宋";', 's = "a\\"%s";' % octal("宋")),
            # a GBK trail byte 0x5C (乗 is 81 5C) is escaped too, never left as a backslash
            ('s = "乗";', 's = "\\201\\134";'),
            # prefixed literals and comments stay UTF-8
            ('s = u8"宋体";', 's = u8"宋体";'),
            ('s = L"宋体"; // 宋体', 's = L"宋体"; // 宋体'),
            ("/* '宋体' */ x = 1;", "/* '宋体' */ x = 1;"),
            ('s = u8R"(宋体)";', 's = u8R"(宋体)";'),
            # digit separators are no character literals
            ("n = 1'000; s = \"宋\";", "n = 1'000; s = \"%s\";" % octal("宋")),
        ]
        for source, expected in cases:
            with self.subTest(source=source):
                self.assertEqual(gbk_literals.convert(source), expected.encode("utf-8"))

    def test_plain_raw_literal_holds_gbk_bytes(self):
        self.assertEqual(gbk_literals.convert('s = R"x(宋")x";'), b's = ' + 'R"x(宋")x"'.encode("gbk") + b";")

    def test_unchanged_copy_keeps_its_time_stamp(self):
        with tempfile.TemporaryDirectory() as source, tempfile.TemporaryDirectory() as copy:
            with open(os.path.join(source, "a.cpp"), "w", encoding="utf-8") as f:
                f.write('const char* s = "宋";\n')
            run = [sys.executable, SCRIPT, source, copy, "a.cpp"]
            subprocess.run(run, check=True)
            target = os.path.join(copy, "a.cpp")
            os.utime(target, (1, 1))
            subprocess.run(run, check=True)
            self.assertEqual(os.stat(target).st_mtime, 1)
            with open(target, "rb") as f:
                self.assertEqual(f.read(), ('const char* s = "%s";\n' % octal("宋")).encode())


if __name__ == "__main__":
    unittest.main()
