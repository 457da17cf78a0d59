// Resource file system: lookup order between packs, plain files and search paths; the success test
// of each operation; pack removal; passwords; null names; and the Resource_ exports.
#include <gtest/gtest.h>

#include <orbanix/resource.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "filesystem/file_system.h"
#include "support/message_box_recorder.h"
#include "support/utf8_mode.h"

namespace orb {
namespace {

std::string Pack(const char* name)
{
    // Joins ORB_FIXTURE_DIR to the pack name by literal concatenation; a pack is later removed
    // only by this same full string.
    return std::string(ORB_FIXTURE_DIR "/resource/") + name;
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    // The file is written relative to the working folder, which is the per-test temporary folder;
    // the ASSERT returns only from this helper, not from the test.
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// Runs each test in a fresh working folder with its own file system.
class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/orb_fs_XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so pattern then names the folder it created.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder_ = pattern;
        // Saves the previous working folder so that TearDown can return there before deleting this
        // one.
        ASSERT_NE(::getcwd(previous_, sizeof(previous_)), nullptr);
        ASSERT_EQ(::chdir(folder_.c_str()), 0);
    }
    void TearDown() override
    {
        // The test leaves the folder before it is removed, so no later test is left in a deleted
        // working folder.
        ASSERT_EQ(::chdir(previous_), 0);
        std::system(("rm -rf '" + folder_ + "'").c_str());
    }

    // The loaded content as a string; "<none>" when nothing was found.
    std::string Load(const char* name)
    {
        // The size starts non-zero so the check below proves that a failed Load sets it to 0.
        unsigned long size = 123;
        char* data = static_cast<char*>(fs_.Load(name, &size));
        if (!data) {
            EXPECT_EQ(size, 0u) << name;
            return "<none>";
        }
        // data[size] is one byte past the content and must be the 0 that Load appends, so text
        // loaded this way can be used as a C string.
        EXPECT_EQ(data[size], '\0') << "buffer of " << name << " must end in 0";
        std::string text(data, size);
        // Buffers from Load are released only through CFileSystem::Free.
        CFileSystem::Free(data);
        return text;
    }

    // A new CFileSystem is constructed for each test along with the fixture, so packs and paths
    // never carry over between tests.
    CFileSystem fs_;
    std::string folder_;
    char previous_[4096] = {};
};

// [SECTION] lookup order

TEST_F(FileSystemTest, PlainFileLoadsIntoTerminatedBuffer)
{
    WriteFile("a.txt", "hello");
    unsigned long size = 0;
    char* data = static_cast<char*>(fs_.Load("a.txt", &size));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 5u);
    // Reading six bytes takes in the terminator after the five loaded bytes.
    EXPECT_EQ(std::string(data, 6), std::string("hello\0", 6));
    CFileSystem::Free(data);

    char buffer[8] = "xxxxxxx";
    EXPECT_EQ(fs_.LoadTo("a.txt", buffer), 5u);
    // LoadTo copies exactly the content's bytes, so the caller has to size the buffer, for example
    // from GetSize.
    EXPECT_EQ(std::string(buffer, 7), "helloxx") << "LoadTo writes no terminator";
    EXPECT_EQ(fs_.GetSize("a.txt"), 5u);
    EXPECT_TRUE(fs_.IsExist("a.txt"));
    EXPECT_FALSE(fs_.IsExist("b.txt"));
}

TEST_F(FileSystemTest, PacksWinOverPlainFilesAndEarlierPacksOverLaterOnes)
{
    WriteFile("a.png", "plain:a");
    ASSERT_TRUE(fs_.AttachPack(Pack("second.zip").c_str(), nullptr));
    ASSERT_TRUE(fs_.AttachPack(Pack("first.zip").c_str(), nullptr));
    // second.zip, attached first, wins over first.zip, and both packs come before the plain a.png.
    EXPECT_EQ(Load("a.png"), "second:a");

    fs_.RemovePack((Pack("first.zip") + "x").c_str());  // no exact match: nothing changes
    // Neither the name with an extra character nor the bare file name matches a pack attached by
    // its full path, so both packs stay.
    fs_.RemovePack("second.zip");
    EXPECT_EQ(fs_.GetPackCount(), 2u);
    fs_.RemovePack(Pack("second.zip").c_str());
    EXPECT_EQ(Load("a.png"), "first:a first:a first:a first:a");
    fs_.RemovePack(Pack("first.zip").c_str());
    // Once no pack remains, the plain file is the only source left.
    EXPECT_EQ(Load("a.png"), "plain:a");
}

TEST_F(FileSystemTest, PackNamesMayUseBackslashesAndAreRemovedByTheNameGiven)
{
    ASSERT_EQ(::mkdir("packs", 0755), 0);
    // The symbolic link makes the relative pack name reach the fixture from inside the temporary
    // folder.
    ASSERT_EQ(::symlink(Pack("second.zip").c_str(), "packs/second.zip"), 0);
    ASSERT_TRUE(fs_.AttachPack("packs\\second.zip", nullptr));
    EXPECT_EQ(Load("c.txt"), "second:c");
    // Removal compares with the name exactly as given when attached, so the forward-slash form
    // removes nothing.
    fs_.RemovePack("packs/second.zip");
    EXPECT_EQ(fs_.GetPackCount(), 1u);
    fs_.RemovePack("packs\\second.zip");
    EXPECT_EQ(fs_.GetPackCount(), 0u);
}

TEST_F(FileSystemTest, SamePackAttachedTwiceIsRemovedOnceAtATime)
{
    ASSERT_TRUE(fs_.AttachPack(Pack("second.zip").c_str(), nullptr));
    ASSERT_TRUE(fs_.AttachPack(Pack("second.zip").c_str(), nullptr));
    // The pack was attached twice, so one removal leaves the other entry still serving c.txt.
    fs_.RemovePack(Pack("second.zip").c_str());
    EXPECT_EQ(Load("c.txt"), "second:c");
    // With nullptr the remaining entry goes too: the count drops from 1 to 0.
    fs_.RemovePack(nullptr);
    EXPECT_FALSE(fs_.IsExist("c.txt"));
    EXPECT_EQ(fs_.GetPackCount(), 0u);
}

TEST_F(FileSystemTest, BareNameWinsOverSearchPathsWhichApplyInsidePacks)
{
    ASSERT_TRUE(fs_.AttachPack(Pack("third.zip").c_str(), nullptr));   // holds data/c.txt
    ASSERT_TRUE(fs_.AttachPack(Pack("second.zip").c_str(), nullptr));  // holds c.txt and data/b.png
    fs_.AddPath("data");
    // Bare names are tried in every pack before any search path, so second.zip's c.txt beats
    // third.zip's data/c.txt.
    EXPECT_EQ(Load("c.txt"), "second:c") << "a later pack's bare name beats an earlier pack's path hit";
    EXPECT_EQ(Load("b.png"), "second:data-b") << "search paths apply inside packs";
    WriteFile("b.png", "plain:b");
    // The order is bare names in packs, then the bare plain file, then each search path.
    EXPECT_EQ(Load("b.png"), "plain:b") << "the bare plain file comes before path candidates";

    ASSERT_EQ(::mkdir("more", 0755), 0);
    WriteFile("more/d.txt", "plain:more-d");
    // The path already ends in a backslash, so no slash is added, and it still works for plain
    // files.
    fs_.AddPath("more\\");
    EXPECT_EQ(Load("d.txt"), "plain:more-d");
}

TEST_F(FileSystemTest, NamesIgnoreCaseInPacksAndTakeBackslashAsSeparator)
{
    ASSERT_TRUE(fs_.AttachPack(Pack("first.zip").c_str(), nullptr));  // holds Data/Sub/A.PNG
    // Inside packs, case is ignored and both separators are equal, so all four spellings find one
    // member.
    for (const char* name : {"data\\sub\\a.png", "data/sub/a.png", "DATA/SUB/A.PNG", "Data\\Sub/A.PNG"}) {
        EXPECT_EQ(Load(name), "first:deep") << name;
        EXPECT_TRUE(fs_.IsExist(name)) << name;
    }
    // A folder inside a pack is not reported as existing, and neither is a very long name.
    EXPECT_FALSE(fs_.IsExist("data/sub"));
    EXPECT_FALSE(fs_.IsExist((std::string(300, 'x') + "a.png").c_str()));

    ASSERT_EQ(::mkdir("dir", 0755), 0);
    WriteFile("dir/x.txt", "plain:x");
    EXPECT_EQ(Load("dir\\x.txt"), "plain:x");
    // Plain files keep the operating system's case rules, so DIR does not match dir here.
    EXPECT_EQ(Load("DIR/x.txt"), "<none>") << "plain files follow the operating system's rules";
}

TEST_F(FileSystemTest, GbkSecondBytesWithTheValueOfABackslashStayInNames)
{
    // "\x81\x5C" is one GBK character whose second byte has the value of '\\'.
    const std::string folder = "\x81\x5C";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    WriteFile(folder + "/x.txt", "plain:gbk");
    // Only the backslash that stands alone becomes '/'; the one that is the second byte of the GBK
    // character stays in the folder name.
    EXPECT_EQ(Load((folder + "\\x.txt").c_str()), "plain:gbk");
    fs_.AddPath(folder.c_str());
    // AddPath appends '/' because the name's last byte belongs to a character and is not taken as
    // a separator.
    EXPECT_EQ(fs_.GetPaths(), std::vector<std::string>{folder + "/"});
    EXPECT_EQ(Load("x.txt"), "plain:gbk");
}

TEST_F(FileSystemTest, Utf8NamesAreWalkedByUtf8Characters)
{
    // UTF-8 mode stays on for the rest of this test's scope.
    test::Utf8Mode utf8;
    // The last byte of "中" in UTF-8 is a GBK lead byte: walked as GBK, the backslash after it would
    // be taken as its second byte and stay in the name.
    for (const std::string folder : {u8"中", u8"图片é😀"}) {
        ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
        WriteFile(folder + u8"/文件.txt", "plain:" + folder);
        EXPECT_EQ(Load((folder + u8"\\文件.txt").c_str()), "plain:" + folder);
    }
    fs_.AddPath(u8"中\\");
    // The trailing backslash counts as a separator here, so no '/' is added.
    EXPECT_EQ(fs_.GetPaths(), std::vector<std::string>{u8"中\\"}) << "it ends in a separator already";
    EXPECT_EQ(Load(u8"文件.txt"), u8"plain:中");
}

TEST_F(FileSystemTest, PackMembersNamedInGbkAreFoundByTheGamesEncoding)
{
    // gbk_names.zip holds 图片/中文.txt under its GBK bytes, without the archive's UTF-8 flag.
    ASSERT_TRUE(fs_.AttachPack(Pack("gbk_names.zip").c_str(), nullptr));
    EXPECT_EQ(Load("图片\\中文.txt"), "gbk:name") << "a GBK game names it as stored";
    test::Utf8Mode utf8;
    // A second file system attaches the pack again while UTF-8 mode is on, and the member is then
    // found by its UTF-8 name.
    CFileSystem utf8Files;
    ASSERT_TRUE(utf8Files.AttachPack(Pack("gbk_names.zip").c_str(), nullptr));
    unsigned long size = 0;
    char* data = static_cast<char*>(utf8Files.Load(u8"图片\\中文.txt", &size));
    ASSERT_NE(data, nullptr) << "a UTF-8 game names it in UTF-8";
    EXPECT_EQ(std::string(data, size), "gbk:name");
    CFileSystem::Free(data);
}

// [SECTION] success tests

TEST_F(FileSystemTest, EmptySourcesExistButAreNotLoaded)
{
    WriteFile("empty.txt", "");
    EXPECT_TRUE(fs_.IsExist("empty.txt"));
    EXPECT_EQ(fs_.GetSize("empty.txt"), 0u);
    // An empty file exists and has size 0, but Load and LoadTo treat it as nothing to load.
    EXPECT_EQ(Load("empty.txt"), "<none>");
    char buffer[4];
    EXPECT_EQ(fs_.LoadTo("empty.txt", buffer), 0u);

    ASSERT_TRUE(fs_.AttachPack(Pack("first.zip").c_str(), nullptr));  // holds an empty empty.bin
    EXPECT_TRUE(fs_.IsExist("empty.bin"));
    EXPECT_EQ(fs_.GetSize("empty.bin"), 0u);
    WriteFile("empty.bin", "plain:e");
    EXPECT_EQ(Load("empty.bin"), "plain:e") << "an empty member counts as absent for loading";
    // GetSize also skips the empty member and reports the plain file's 7 bytes.
    EXPECT_EQ(fs_.GetSize("empty.bin"), 7u);

    ASSERT_EQ(::mkdir("folder", 0755), 0);
    // A folder is never loaded as a file.
    EXPECT_EQ(Load("folder"), "<none>");
}

TEST_F(FileSystemTest, FifosAndFilesOverFourGibibytesAreSkippedAtOnce)
{
    ASSERT_EQ(::mkfifo("pipe", 0644), 0);  // opening it for reading would wait for a writer
    WriteFile("huge.bin", "");
    // 2^32 + 10 bytes is more than a 32-bit size can hold, so this file is refused and the lookup
    // goes on to the sub search path, whose file is 12 bytes.
    ASSERT_EQ(::truncate("huge.bin", (1LL << 32) + 10), 0);  // sparse: no disk space used
    ASSERT_EQ(::mkdir("sub", 0755), 0);
    WriteFile("sub/huge.bin", "found in sub");
    fs_.AddPath("sub");
    for (const char* name : {"pipe", "huge.bin"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fs_.GetSize(name), name[0] == 'p' ? 0u : 12u);
        EXPECT_EQ(Load(name), name[0] == 'p' ? "<none>" : "found in sub") << "refused, and the lookup goes on";
        char buffer[16] = {};
        EXPECT_EQ(fs_.LoadTo(name, buffer), name[0] == 'p' ? 0u : 12u);
    }
    // The FIFO is also not reported as existing.
    EXPECT_FALSE(fs_.IsExist("pipe"));
}

TEST_F(FileSystemTest, NullNamesAndMissingPacksChangeNothing)
{
    // The size starts at 9 to show that a null name still sets it to 0; a null size pointer is
    // accepted too.
    unsigned long size = 9;
    EXPECT_EQ(fs_.Load(nullptr, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(fs_.Load(nullptr, nullptr), nullptr);
    char buffer[4];
    EXPECT_EQ(fs_.LoadTo(nullptr, buffer), 0u);
    EXPECT_EQ(fs_.GetSize(nullptr), 0u);
    EXPECT_FALSE(fs_.IsExist(nullptr));
    CFileSystem::Free(nullptr);

    WriteFile("not_a_zip.zip", "this is no archive");
    EXPECT_FALSE(fs_.AttachPack(nullptr, nullptr));
    EXPECT_FALSE(fs_.AttachPack("missing.zip", nullptr));
    // A file that exists but is not an archive is refused just like a missing one, and no pack is
    // added.
    EXPECT_FALSE(fs_.AttachPack("not_a_zip.zip", nullptr));
    EXPECT_EQ(fs_.GetPackCount(), 0u);
    fs_.AddPath(nullptr);
    EXPECT_TRUE(fs_.GetPaths().empty());
}

TEST_F(FileSystemTest, AddPathAppendsSlashUnlessPathEndsInASeparator)
{
    for (const char* path : {"data", "data/", "data\\", "a\\b", "data"}) fs_.AddPath(path);
    // Paths keep their order and their duplicates; "a\\b" gets '/' because only the last character
    // is checked for a separator.
    EXPECT_EQ(fs_.GetPaths(), (std::vector<std::string>{"data/", "data/", "data\\", "a\\b/", "data/"}));
}

TEST_F(FileSystemTest, DamagedMemberDataFailsTheCrcAndTheLookupGoesOn)
{
    std::string bytes = test::ReadFileBytes(Pack("second.zip"));
    const size_t at = bytes.find("second:c");
    ASSERT_NE(at, std::string::npos);
    // One byte of c.txt's stored content is changed, so its check value no longer matches and the
    // member is refused.
    bytes[at + 7] = 'X';  // stored data no longer matches its CRC
    WriteFile("damaged.zip", bytes);
    WriteFile("c.txt", "plain:c");
    ASSERT_TRUE(fs_.AttachPack("damaged.zip", nullptr));
    EXPECT_EQ(Load("c.txt"), "plain:c");
    char buffer[16];
    EXPECT_EQ(fs_.LoadTo("c.txt", buffer), 7u);
    // Only the damaged member is refused; the rest of the pack still loads.
    EXPECT_EQ(Load("data/b.png"), "second:data-b") << "undamaged members still load";
}

// [SECTION] passwords

TEST_F(FileSystemTest, WrongOrMissingPasswordsFailTheReadAndTheLookupGoesOn)
{
    WriteFile("a.png", "plain:a");
    // A password kept in a fixture file that passes the check byte of secret_stored.zip but does
    // not decrypt it.
    const std::string falsePassword = test::ReadFileBytes(Pack("secret_stored_false_password.txt"));
    ASSERT_FALSE(falsePassword.empty());
    // The size test opens a member without reading it, so only the check byte can refuse a password.
    struct Case {
        const char* pack;
        const char* password;
        const char* expected;
        unsigned long size;
    };
    const Case cases[] = {
        {"secret_deflated.zip", "secret", "secret deflated secret deflated secret deflated", 47},
        {"secret_stored.zip", "secret", "secret stored", 13},
        {"secret_deflated.zip", "wrong", "plain:a", 7},
        {"secret_stored.zip", "wrong", "plain:a", 7},
        {"secret_stored.zip", falsePassword.c_str(), "plain:a", 13},  // passes the check byte, fails the CRC
        {"secret_deflated.zip", nullptr, "plain:a", 7},
        {"secret_stored.zip", nullptr, "plain:a", 7},
        {"secret_stored.zip", "", "plain:a", 7},
        {"second.zip", "secret", "plain:a", 7},  // a password pack must hold encrypted members
    };
    for (const Case& c : cases) {
        const std::string pack = Pack(c.pack);
        ASSERT_TRUE(fs_.AttachPack(pack.c_str(), c.password)) << c.pack;
        const std::string context = std::string(c.pack) + " with " + (c.password ? c.password : "no password");
        EXPECT_EQ(Load("a.png"), c.expected) << context;
        EXPECT_EQ(fs_.GetSize("a.png"), c.size) << context;
        EXPECT_TRUE(fs_.IsExist("a.png")) << context;
        // Each pack is removed before the next case, so exactly one pack is attached in every
        // case.
        fs_.RemovePack(pack.c_str());
    }
}

TEST_F(FileSystemTest, MembersAPackHoldsButCannotGiveAreKeptWithTheirFault)
{
    const std::string falsePassword = test::ReadFileBytes(Pack("secret_stored_false_password.txt"));
    std::string damaged = test::ReadFileBytes(Pack("second.zip"));
    damaged[damaged.find("second:a") + 7] = 'X';
    WriteFile("damaged.zip", damaged);
    struct Case {
        std::string pack;
        const char* password;
        ZipMemberFault load;  // the fault of a.png after Load; None: nothing kept
        ZipMemberFault size;  // after GetSize, which reads nothing
    };
    const Case cases[] = {
        {Pack("secret_deflated.zip"), "wrong", ZipMemberFault::WrongPassword, ZipMemberFault::WrongPassword},
        {Pack("secret_stored.zip"), falsePassword.c_str(), ZipMemberFault::WrongPasswordOrData, ZipMemberFault::None},
        {Pack("secret_stored.zip"), nullptr, ZipMemberFault::PasswordMissing, ZipMemberFault::PasswordMissing},
        {Pack("second.zip"), "secret", ZipMemberFault::PasswordNotNeeded, ZipMemberFault::PasswordNotNeeded},
        {"damaged.zip", nullptr, ZipMemberFault::Damaged, ZipMemberFault::None},
        {Pack("secret_stored.zip"), "secret", ZipMemberFault::None, ZipMemberFault::None},
        {Pack("third.zip"), nullptr, ZipMemberFault::None, ZipMemberFault::None},  // no a.png: missing, no fault
    };
    // At most one fault is expected, recording the pack by the name used to attach it and the
    // member name as looked up.
    auto faultOf = [&](const Case& c) {
        const std::vector<CPackMemberFault> faults = fs_.GetMemberFaults("a.png");
        if (faults.empty()) return ZipMemberFault::None;
        EXPECT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].pack, c.pack);
        EXPECT_EQ(faults[0].member, "a.png");
        return faults[0].fault;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack + " with " + (c.password ? c.password : "no password"));
        ASSERT_TRUE(fs_.AttachPack(c.pack.c_str(), c.password));
        // The loaded content is ignored; only the fault that Load leaves behind is checked.
        Load("a.png");
        EXPECT_EQ(faultOf(c), c.load);
        EXPECT_TRUE(fs_.GetMemberFaults("b.png").empty()) << "kept for the name looked up only";
        // GetSize replaces what Load recorded, and because it reads nothing, WrongPasswordOrData
        // and Damaged do not show after it.
        fs_.GetSize("a.png");
        EXPECT_EQ(faultOf(c), c.size);
        fs_.RemovePack(c.pack.c_str());
    }
    // A lookup that finds the content elsewhere keeps nothing.
    WriteFile("a.png", "plain:a");
    ASSERT_TRUE(fs_.AttachPack(Pack("secret_deflated.zip").c_str(), "wrong"));
    // The lookup finds the plain file, so the refusal by the encrypted pack is not kept.
    EXPECT_EQ(Load("a.png"), "plain:a");
    EXPECT_TRUE(fs_.GetMemberFaults("a.png").empty());
}

TEST_F(FileSystemTest, EncryptedPackFallsThroughToTheNextPack)
{
    ASSERT_TRUE(fs_.AttachPack(Pack("secret_stored.zip").c_str(), "wrong"));
    ASSERT_TRUE(fs_.AttachPack(Pack("secret_deflated.zip").c_str(), "secret"));
    // The wrong-password pack refuses the member, the next pack serves it, and the upper-case name
    // still matches.
    EXPECT_EQ(Load("A.PNG"), "secret deflated secret deflated secret deflated");
}

// [SECTION] exported functions

TEST(ResourceExportsTest, ForwardToTheProcessWideFileSystem)
{
    const std::string pack = Pack("second.zip");
    // A missing pack is refused without changing the process-wide file system.
    ASSERT_FALSE(Resource_AttachPack("definitely_missing.zip"));
    ASSERT_TRUE(Resource_AttachPack(pack.c_str()));
    unsigned long size = 0;
    void* data = Resource_Load("data\\b.png", &size);
    ASSERT_NE(data, nullptr);
    // size + 1 bytes take in the terminating 0 that Resource_Load appends.
    EXPECT_EQ(std::string(static_cast<char*>(data), size + 1), std::string("second:data-b\0", 14));
    Resource_Free(data);
    char buffer[16];
    // "second:c" is 8 bytes.
    EXPECT_EQ(Resource_LoadTo("c.txt", buffer), 8u);
    EXPECT_EQ(Resource_GetSize("c.txt"), 8u);
    EXPECT_TRUE(Resource_IsExist("C.TXT"));
    Resource_AddPath("data");
    // The path added through Resource_AddPath applies to the pack, which makes data/b.png (13
    // bytes) reachable by its bare name.
    EXPECT_EQ(Resource_GetSize("b.png"), 13u);
    Resource_RemovePack(pack.c_str());
    // Once the pack is removed, nothing named c.txt remains, since the working folder holds no
    // such file.
    EXPECT_FALSE(Resource_IsExist("c.txt"));
    EXPECT_EQ(Resource_Load(nullptr, &size), nullptr);
    Resource_Free(nullptr);
}

}  // namespace
}  // namespace orb
