// INI settings and the profile file beneath them: lookup rules, defaults, truncation, numbers, where bare
// names live, and how writes create and edit files without disturbing the rest.
#include <gtest/gtest.h>

#include <orbanix/ini.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/ini.h"
#include "platform/profile_file.h"
#include "support/message_box_recorder.h"

namespace orb {
namespace {

// Each test gets its own temporary folder. XDG_CONFIG_HOME is pointed at a "config" folder inside
// it, so bare profile names resolve there and never reach the user's real configuration.
class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp replaces the trailing XXXXXX in the buffer itself, so afterwards pattern holds
        // the path of the folder it created.
        std::string pattern = ::testing::TempDir() + "orb_ini_XXXXXX";
        // A fatal failure inside SetUp stops the test body from running, so no test uses an unset
        // dir_.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The previous value is saved, or its absence noted, so TearDown can restore the
        // environment exactly.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadConfig_ = old != nullptr;
        if (old) oldConfig_ = old;
        ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        // This path contains folders, so it is used as given and not moved into the configuration
        // folder.
        file_ = dir_ + "/game.ini";
    }
    void TearDown() override
    {
        // Passing nullptr would keep the current name, so an empty name is what clears the
        // singleton's file. Without this, the next test would start with a file whose folder has
        // been deleted.
        Ini_SetFile("");
        if (hadConfig_)
            ::setenv("XDG_CONFIG_HOME", oldConfig_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        // The shell removes the whole folder, including any configuration folders the writer
        // created. The single quotes keep spaces in the temporary path intact.
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Binary mode writes CR and GBK bytes unchanged. Each call replaces the whole file.
    void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string Read(const std::string& path) { return test::ReadFileBytes(path); }

    std::string dir_, file_, oldConfig_;
    bool hadConfig_ = false;
};

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

TEST_F(IniTest, GettersFollowLookupAndDefaultRules)
{
    // Each rule gets its own lines. There are two spellings of "width", and a second "[video]"
    // section after the first. One line comes before any header. The GBK names have trail bytes
    // that equal 'A' and ']'.
    Write(file_,
          "top=ignored\n"
          "[Video]\n"
          "  Width = 800 \n"
          "depth=32bits\n"
          "empty=\n"
          "bare\n"
          "; note=commented\n"
          "quoted=\"  spaced  \"\n"
          "single='x'\n"
          "half=\"open\n"
          "scale=1.25\n"
          "big=99999999999\n"
          "neg=-12\n"
          "width=640\n"
          "[ sound ]\n"
          "volume=70\n"
          "[video]\n"
          "late=1\n"
          "[\xC4\xE3\xBA\xC3]\n"  // GBK "你好"
          "\xD6\x41=gbk\n"        // GBK character with an ASCII trail byte 'A'
          "[\x81\x5D]\n"          // a trail byte equal to ']'
          "k=trail\n");
    Ini_SetFile(file_.c_str());
    // intDef is the default given to Ini_GetInt. The string default is always "def".
    struct Case {
        const char* section;
        const char* key;
        int intDef;
        int asInt;
        const char* asString;
    };
    const Case cases[] = {
        {"video", "WIDTH", -1, 800, "800"},       // case-insensitive, trimmed, first entry wins
        {"Video", "depth", -1, 32, "32bits"},     // leading digits
        {"Video", "empty", 7, 7, ""},             // empty value: default for numbers
        {"Video", "bare", 7, 7, ""},              // a line without '=' is a key with no value
        {"Video", "; note", 7, 7, "def"},         // comments are not keys
        {"Video", "quoted", 7, 0, "  spaced  "},  // matching quotes are removed; no digits: 0
        {"Video", "single", 7, 0, "x"},
        {"Video", "half", 7, 0, "\"open"},
        {"Video", "big", 0, 2147483647, "99999999999"},  // beyond int: pinned like atoi on the original
        {"Video", "neg", 0, -12, "-12"},
        {"Video", "late", 5, 5, "def"},    // only the first section of a name is read
        {"Video", "top", 5, 5, "def"},     // lines before any section belong to none
        {"sound", "volume", 0, 70, "70"},  // header names are trimmed
        {"missing", "volume", 3, 3, "def"},
        {"\xC4\xE3\xBA\xC3", "\xD6\x41", 0, 0, "gbk"},
        {"\xC4\xE3\xBA\xC3", "\xD6\x61", 9, 9, "def"},  // trail bytes are not case-folded
        {"\x81\x5D", "k", 0, 0, "trail"},
    };
    for (const Case& c : cases) {
        // Failures are labelled with section/key, so the failing row in the table can be named.
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(Ini_GetInt(c.section, c.key, c.intDef), c.asInt);
        EXPECT_STREQ(Ini_GetString(c.section, c.key, "def"), c.asString);
    }
    // "1.25" parses as a float, and an empty value falls back to the default, as integers do.
    EXPECT_FLOAT_EQ(Ini_GetFloat("video", "scale", 0.0f), 1.25f);
    EXPECT_FLOAT_EQ(Ini_GetFloat("video", "empty", 4.5f), 4.5f);
    EXPECT_FLOAT_EQ(Ini_GetFloat("video", "nothing", -2.0f), -2.0f);
}

// The byte order mark before the first header and the \r before each \n must both be dropped.
// Otherwise neither section "a" nor value "v" would match.
TEST_F(IniTest, ReadsCrLfFilesAndByteOrderMark)
{
    Write(file_, "\xEF\xBB\xBF[a]\r\nk=v\r\n");
    Ini_SetFile(file_.c_str());
    EXPECT_STREQ(Ini_GetString("a", "k", "def"), "v");
}

// The 255-character limit also applies to the default text, and it applies whether or not a file
// is chosen.
TEST_F(IniTest, StringsAreCutTo255Characters)
{
    const std::string longText(300, 'x');
    const std::string cut(255, 'x');
    // No file has been chosen yet, because TearDown cleared it. Comparing against a std::string
    // compares contents, not pointers.
    EXPECT_EQ(Ini_GetString("s", "k", longText.c_str()), cut);  // no file chosen
    // A null default reads as an empty string, not as a null pointer.
    EXPECT_STREQ(Ini_GetString("s", "k", nullptr), "");
    Write(file_, "[s]\nk=" + longText + "\n");
    Ini_SetFile(file_.c_str());
    EXPECT_EQ(Ini_GetString("s", "k", "d"), cut);
    EXPECT_EQ(Ini_GetString("s", "other", longText.c_str()), cut);
    // Trailing blanks of a default are trimmed: two spaces and a tab are removed here.
    EXPECT_STREQ(Ini_GetString("s", "other", "trailing  \t"), "trailing");
}

TEST_F(IniTest, WithoutFileGettersGiveDefaultsAndSettersDoNothing)
{
    // With no file chosen, the setter writes nothing, so the read that follows gives its own
    // default, 9.
    Ini_SetInt("s", "k", 5);
    EXPECT_EQ(Ini_GetInt("s", "k", 9), 9);
    EXPECT_FLOAT_EQ(Ini_GetFloat("s", "k", 1.5f), 1.5f);
    EXPECT_STREQ(Ini_GetString("s", "k", "d"), "d");
    Ini_SetFile((dir_ + "/missing.ini").c_str());  // a file that does not exist reads as empty
    EXPECT_EQ(Ini_GetInt("s", "k", 9), 9);
}

TEST_F(IniTest, SetFileKeepsTheCurrentNameAndCutsLongNames)
{
    // Ini_SetFile(nullptr) leaves the name unchanged. GetFile returns the name as given, not a
    // resolved path.
    Ini_SetFile("a.ini");
    Ini_SetFile(nullptr);
    EXPECT_STREQ(CIniFile::Instance().GetFile(), "a.ini");
    Ini_SetFile("a.ini");
    EXPECT_STREQ(CIniFile::Instance().GetFile(), "a.ini");
    const std::string longName(300, 'n');
    Ini_SetFile(longName.c_str());
    // A 300-character name is stored as its first 255 characters.
    EXPECT_EQ(std::string(CIniFile::Instance().GetFile()), longName.substr(0, 255));
}

TEST_F(IniTest, NameListsForNullSectionOrKey)
{
    Write(file_, "[one]\na=1\nb=2\n[two]\n");
    char buf[16];
    // A null section asks for the list of section names. Each name ends in a NUL, and one more NUL
    // closes the list. The count excludes that last NUL: "one\0two\0" is 8 bytes.
    EXPECT_EQ(platform::ReadProfileString(nullptr, nullptr, "d", buf, sizeof(buf), file_.c_str()), 8u);
    EXPECT_EQ(std::string(buf, 9), std::string("one\0two\0\0", 9));
    // The section is matched case-insensitively, so its keys come back: "a\0b\0" gives 4.
    EXPECT_EQ(platform::ReadProfileString("ONE", nullptr, "d", buf, sizeof(buf), file_.c_str()), 4u);
    EXPECT_EQ(std::string(buf, 5), std::string("a\0b\0\0", 5));
    // With 6 bytes, only "one\0" fits whole; "two" is dropped. The remaining bytes are zero and
    // the count is 4.
    EXPECT_EQ(platform::ReadProfileString(nullptr, nullptr, "d", buf, 6, file_.c_str()), 4u);  // cut list
    EXPECT_EQ(std::string(buf, 6), std::string("one\0\0\0", 6));
    // A missing key gives the default, cut to fit 3 bytes with its NUL: "de", count 2.
    EXPECT_EQ(platform::ReadProfileString("s", "k", "def", buf, 3, file_.c_str()), 2u);  // cut value
    EXPECT_STREQ(buf, "de");
}

// ---------------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------------

TEST_F(IniTest, SettersCreateFileSectionAndKeyAndReadBack)
{
    // The file does not exist yet; the first setter creates it.
    Ini_SetFile(file_.c_str());
    Ini_SetInt("Video", "width", 1024);
    Ini_SetFloat("Video", "gamma", 1.5f);
    Ini_SetString("Player", "name", "\xD5\xC5\xC8\xFD");  // GBK text is stored as bytes
    Ini_SetInt("video", "Depth", -16);
    // A new section goes after a blank line. The setter for "video" finds "[Video]"
    // case-insensitively and appends there, keeping the key as spelled ("Depth"). Floats are
    // written with six decimals.
    EXPECT_EQ(Read(file_), "[Video]\nwidth=1024\ngamma=1.500000\nDepth=-16\n\n[Player]\nname=\xD5\xC5\xC8\xFD\n");
    EXPECT_EQ(Ini_GetInt("VIDEO", "WIDTH", 0), 1024);
    EXPECT_FLOAT_EQ(Ini_GetFloat("video", "gamma", 0.0f), 1.5f);
    EXPECT_STREQ(Ini_GetString("player", "NAME", ""), "\xD5\xC5\xC8\xFD");
}

TEST_F(IniTest, WritesEditInPlaceAndKeepOtherLines)
{
    // The file uses CRLF, and lines added later use CRLF too. The comment before the first header
    // must survive every edit.
    Write(file_, "; settings\r\n[A]\r\nKey = old ; kept?\r\nz=1\r\n\r\n[B]\r\nx=2\r\n");
    Ini_SetFile(file_.c_str());
    Ini_SetString("a", "key", "new");  // replaced where it stands, spelled as the file spells it
    Ini_SetString("a", "added", "3");  // after the last entry, before the blank separator
    Ini_SetString("b", "x", nullptr);  // null value removes the key
    // The replaced line becomes key=value with no spaces. The trailing "; kept?" is not kept.
    // Removing x leaves the "[B]" header.
    EXPECT_EQ(Read(file_), "; settings\r\n[A]\r\nKey=new\r\nz=1\r\nadded=3\r\n\r\n[B]\r\n");
    // Removing the section also removes the blank line that followed it.
    Ini_SetString("A", nullptr, "ignored");  // null key removes the section
    EXPECT_EQ(Read(file_), "; settings\r\n[B]\r\n");
}

// Any text that could break the line structure is refused: CR or LF anywhere, '=' or brackets in a
// key, ']' in a section, a blank key, or a null section. Each refusal returns false.
TEST_F(IniTest, UnsafeWritesAreRefusedAndLeaveTheFileAlone)
{
    Write(file_, "[s]\nk=1\n");
    // Every refused case is checked against this snapshot, so one write that slips through fails
    // every later row too.
    const std::string before = Read(file_);
    struct Case {
        const char* section;
        const char* key;
        const char* value;
    };
    const Case cases[] = {
        {"s", "k", "1\n[evil]\nx=1"},
        {"s", "k", "a\rb"},
        {"s", "a=b", "1"},
        {"s", "k\n", "1"},
        {"s]x", "k", "1"},
        {"s\n", "k", "1"},
        {"s", "[k]", "1"},
        {"s", "  ", "1"},
        {nullptr, "k", "1"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(platform::WriteProfileString(c.section, c.key, c.value, file_.c_str()));
        EXPECT_EQ(Read(file_), before);
    }
}

TEST_F(IniTest, UnreadableFileIsNotOverwritten)
{
    const std::string folder = dir_ + "/folder.ini";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    EXPECT_FALSE(platform::WriteProfileString("s", "k", "1", folder.c_str()));
    // A null buffer of size 0 yields 0 for a path that is a folder.
    EXPECT_EQ(platform::ReadProfileString("s", "k", "d", nullptr, 0, folder.c_str()), 0u);

    // Permission bits do not stop root, so the write-only case cannot be set up.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    Write(file_, "[s]\nk=1\n");
    // With 0200 the file can be written but not read. The writer still refuses rather than
    // replacing contents it could not read.
    ASSERT_EQ(::chmod(file_.c_str(), 0200), 0);
    EXPECT_FALSE(platform::WriteProfileString("s", "other", "2", file_.c_str()));
    // Read permission is restored so Read can check that the bytes are unchanged.
    ASSERT_EQ(::chmod(file_.c_str(), 0600), 0);
    EXPECT_EQ(Read(file_), "[s]\nk=1\n");
}

// ---------------------------------------------------------------------------------------------
// Where files live
// ---------------------------------------------------------------------------------------------

TEST_F(IniTest, BareNamesLiveInTheConfigurationFolder)
{
    // A name with no folder resolves under $XDG_CONFIG_HOME/orbanix. SetUp never creates that
    // folder, so the write below must create it.
    Ini_SetFile("bare.ini");
    Ini_SetInt("s", "k", 42);
    const std::string expected = dir_ + "/config/orbanix/bare.ini";
    EXPECT_EQ(platform::ResolveProfilePath("bare.ini"), expected);
    EXPECT_EQ(Read(expected), "[s]\nk=42\n");
    EXPECT_EQ(Ini_GetInt("s", "k", 0), 42);
    // A GBK trail byte equal to '\\' is part of its character, not a folder separator.
    EXPECT_EQ(platform::ResolveProfilePath("\x81\x5C.ini"), dir_ + "/config/orbanix/\x81\x5C.ini");

    ::unsetenv("XDG_CONFIG_HOME");
    // Without XDG_CONFIG_HOME the fallback is $HOME/.config. This is only checked when HOME is an
    // absolute path. TearDown restores the variable afterwards.
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
        EXPECT_EQ(platform::ResolveProfilePath("x.ini"), std::string(home) + "/.config/orbanix/x.ini");
    }
}

TEST_F(IniTest, NamesWithFoldersAreUsedAsGivenWithBackslashes)
{
    struct Case {
        const char* name;
        const char* path;
    };
    const Case cases[] = {
        {".\\game.ini", "./game.ini"}, {"cfg\\sub\\a.ini", "cfg/sub/a.ini"}, {"/etc/x.ini", "/etc/x.ini"}, {"", ""}};
    for (const Case& c : cases) EXPECT_EQ(platform::ResolveProfilePath(c.name), c.path);
    EXPECT_EQ(platform::ResolveProfilePath(nullptr), "");

    // The backslash before win.ini is read as a separator, so the file lands directly in dir_.
    const std::string windowsStyle = dir_ + "\\win.ini";
    Ini_SetFile(windowsStyle.c_str());
    Ini_SetInt("s", "k", 1);
    EXPECT_EQ(Read(dir_ + "/win.ini"), "[s]\nk=1\n");
}

}  // namespace
}  // namespace orb
