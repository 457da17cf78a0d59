// Profile (INI) file reader and writer on plain POSIX files.
// A file is held as its lines; a line is a section header "[name]", a comment (';'), blank, or an entry
// "key=value" (a line without '=' is a key with an empty value). Lines before the first header belong to
// no section. Written files keep every untouched line byte for byte and the file's own line ends.
#include "platform/profile_file.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/plain_file.h"
#include "platform/text_encoding.h"

namespace orb::platform {

namespace {

constexpr const char* kConfigSubfolder = "orbanix";

// ---------------------------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------------------------

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Case-insensitive for ASCII letters only. A character of several bytes compares exactly: GBK trail
// bytes include ASCII letter values, and folding them would make different characters equal.
bool NamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size();) {
        const std::size_t n = CharacterBytes(a.data() + i, a.size() - i);
        if (n > 1) {
            if (a.substr(i, n) != b.substr(i, n)) return false;
        } else if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
        i += n;
    }
    return true;
}

// Position of the ASCII character `c` as a character of its own: a GBK trail byte may have the same value
// (']' and '\\' among them) and is skipped with its lead byte.
std::size_t FindAscii(std::string_view s, char c)
{
    for (std::size_t i = 0; i < s.size(); i += CharacterBytes(s.data() + i, s.size() - i)) {
        if (s[i] == c) return i;
    }
    return std::string_view::npos;
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// ---------------------------------------------------------------------------------------------
// Line classification
// ---------------------------------------------------------------------------------------------

// The section name of a header line "[name]" (trimmed), or nothing for other lines.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[') return std::nullopt;
    line.remove_prefix(1);
    const std::size_t close = FindAscii(line, ']');
    return Trim(close == std::string_view::npos ? line : line.substr(0, close));
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// The key and value of an entry line, or nothing for blank, comment and header lines.
std::optional<Entry> ParseEntry(std::string_view line)
{
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '[') return std::nullopt;
    const std::size_t eq = trimmed.find('=');
    if (eq == std::string_view::npos) return Entry{trimmed, {}};
    std::string_view value = Trim(trimmed.substr(eq + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return Entry{Trim(trimmed.substr(0, eq)), value};
}

// ---------------------------------------------------------------------------------------------
// The file as lines
// ---------------------------------------------------------------------------------------------

class CProfileLines {
public:
    /// Reads the file; false when it cannot be read (then there are no lines and `missing` tells whether
    /// the file simply does not exist).
    bool Load(const std::string& path, bool* missing = nullptr)
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (missing) *missing = !f && errno == ENOENT;
        if (!f) return false;
        std::string bytes;
        char chunk[4096];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0) bytes.append(chunk, n);
        const bool readAll = !std::ferror(f);
        std::fclose(f);
        if (readAll) Split(bytes);
        return readAll;
    }

    /// Index of the first header of `name`.
    std::optional<std::size_t> FindSection(std::string_view name) const
    {
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const auto section = SectionName(Text(i));
            if (section && NamesEqual(*section, name)) return i;
        }
        return std::nullopt;
    }

    /// Index of the next header after `header`, or the line count.
    std::size_t SectionEnd(std::size_t header) const
    {
        std::size_t i = header + 1;
        while (i < lines_.size() && !SectionName(Text(i))) ++i;
        return i;
    }

    /// Index of the first entry of `key` in the section starting at `header`.
    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const
    {
        const std::size_t end = SectionEnd(header);
        for (std::size_t i = header + 1; i < end; ++i) {
            const auto entry = ParseEntry(lines_[i]);
            if (entry && NamesEqual(entry->key, key)) return i;
        }
        return std::nullopt;
    }

    /// Line text for classification (a leading UTF-8 byte-order mark is not part of the first line's text).
    std::string_view Text(std::size_t i) const
    {
        std::string_view text = lines_[i];
        if (i == 0 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
        return text;
    }

    std::vector<std::string>& Lines() { return lines_; }
    const std::vector<std::string>& Lines() const { return lines_; }

    /// The whole file, every line ended with the file's own line end.
    std::string Join() const
    {
        std::string bytes;
        for (const std::string& line : lines_) bytes += line + eol_;
        return bytes;
    }

private:
    void Split(const std::string& bytes)
    {
        std::size_t start = 0;
        while (start < bytes.size()) {
            std::size_t end = bytes.find('\n', start);
            if (end == std::string::npos) end = bytes.size();
            std::string line = bytes.substr(start, end - start);
            const bool crlf = !line.empty() && line.back() == '\r';
            if (crlf) line.pop_back();
            if (lines_.empty()) eol_ = crlf ? "\r\n" : "\n";
            lines_.push_back(std::move(line));
            start = end + 1;
        }
    }

    std::vector<std::string> lines_;
    std::string eol_ = "\n";
};

// ---------------------------------------------------------------------------------------------
// Output buffers
// ---------------------------------------------------------------------------------------------

std::size_t CopyString(std::string_view text, char* out, std::size_t size)
{
    if (!out || size == 0) return 0;
    const std::size_t n = text.size() < size - 1 ? text.size() : size - 1;
    if (n > 0) std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n;
}

// Names each ended by '\0', the list by a second '\0'. A list that does not fit is cut at size - 2
// characters and ends in two '\0'.
std::size_t CopyNameList(const std::vector<std::string_view>& names, char* out, std::size_t size)
{
    if (!out || size == 0) return 0;
    if (size == 1) {
        out[0] = '\0';
        return 0;
    }
    std::string list;
    for (std::string_view name : names) {
        list.append(name.data(), name.size());
        list.push_back('\0');
    }
    if (list.size() + 1 <= size) {
        std::memcpy(out, list.data(), list.size());
        out[list.size()] = '\0';
        return list.size();
    }
    std::memcpy(out, list.data(), size - 2);
    out[size - 2] = '\0';
    out[size - 1] = '\0';
    return size - 2;
}

// ---------------------------------------------------------------------------------------------
// Paths and writing
// ---------------------------------------------------------------------------------------------

std::string ConfigFolder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.config";
    const passwd* pw = getpwuid(getuid());
    if (pw && pw->pw_dir && pw->pw_dir[0] == '/') return std::string(pw->pw_dir) + "/.config";
    return {};
}

struct ProfilePath {
    std::string path;
    bool inConfigFolder = false;  // a bare name placed in our configuration folder
};

ProfilePath Resolve(const char* file)
{
    if (!file || !file[0]) return {};
    const std::string name = ToNativePath(file);
    if (name.find('/') != std::string::npos) return {name, false};
    const std::string config = ConfigFolder();
    if (config.empty()) return {};
    return {config + "/" + kConfigSubfolder + "/" + name, true};
}

// Creates the configuration folder chain for a bare name's resolved path (parents first).
void MakeConfigFolders(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string ours = path.substr(0, slash);
    const std::string config = ours.substr(0, ours.rfind('/'));
    ::mkdir(config.c_str(), 0700);
    ::mkdir(ours.c_str(), 0700);
}

// Replaces the file's contents through a temporary file beside it, so a failed write never leaves a
// half-written settings file. A symbolic link is followed, not replaced.
bool ReplaceFile(const std::string& path, const std::string& bytes)
{
    std::string target = path;
    mode_t mode = 0644;
    char real[PATH_MAX];
    struct stat st;
    if (::realpath(path.c_str(), real)) {
        target = real;
        if (::stat(real, &st) == 0) mode = st.st_mode & 07777;
    }
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t written = 0;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0)
            ok = false;
        else
            written += static_cast<std::size_t>(n);
    }
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

// Applies one write to the lines; false when nothing needs to change.
bool ApplyWrite(CProfileLines& file, std::string_view section, const char* key, const char* value)
{
    std::vector<std::string>& lines = file.Lines();
    const auto header = file.FindSection(section);
    if (!key) {  // remove the whole section
        if (!header) return false;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*header),
                    lines.begin() + static_cast<std::ptrdiff_t>(file.SectionEnd(*header)));
        return true;
    }
    const std::string_view name = Trim(key);
    const auto at = header ? file.FindKey(*header, name) : std::nullopt;
    if (!value) {  // remove the key
        if (!at) return false;
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
        return true;
    }
    if (at) {  // keep the key as the file spells it
        lines[*at] = std::string(ParseEntry(lines[*at])->key) + "=" + value;
        return true;
    }
    const std::string entry = std::string(name) + "=" + value;
    if (!header) {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.emplace_back();
        lines.push_back("[" + std::string(section) + "]");
        lines.push_back(entry);
        return true;
    }
    // After the section's last non-blank line, so blank lines keep separating the sections.
    std::size_t insert = file.SectionEnd(*header);
    while (insert > *header + 1 && Trim(lines[insert - 1]).empty()) --insert;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert), entry);
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Public calls
// ---------------------------------------------------------------------------------------------

std::string ResolveProfilePath(const char* file)
{
    return Resolve(file).path;
}

std::size_t ReadProfileString(const char* section, const char* key, const char* def, char* out, std::size_t size,
                              const char* file)
{
    CProfileLines lines;
    const std::string path = ResolveProfilePath(file);
    const bool loaded = !path.empty() && lines.Load(path);
    if (!section) {
        std::vector<std::string_view> names;
        for (std::size_t i = 0; loaded && i < lines.Lines().size(); ++i) {
            if (const auto name = SectionName(lines.Text(i))) names.push_back(*name);
        }
        return CopyNameList(names, out, size);
    }
    const auto header = loaded ? lines.FindSection(Trim(section)) : std::nullopt;
    if (!key) {
        std::vector<std::string_view> names;
        const std::size_t end = header ? lines.SectionEnd(*header) : 0;
        for (std::size_t i = header ? *header + 1 : 0; i < end; ++i) {
            if (const auto entry = ParseEntry(lines.Lines()[i])) names.push_back(entry->key);
        }
        return CopyNameList(names, out, size);
    }
    const auto at = header ? lines.FindKey(*header, Trim(key)) : std::nullopt;
    if (at) return CopyString(ParseEntry(lines.Lines()[*at])->value, out, size);
    std::string_view fallback = def ? def : "";
    while (!fallback.empty() && IsBlank(fallback.back())) fallback.remove_suffix(1);
    return CopyString(fallback, out, size);
}

bool WriteProfileString(const char* section, const char* key, const char* value, const char* file)
{
    if (!section) return false;
    const std::string_view sectionName = Trim(section);
    if (HasLineBreak(sectionName) || FindAscii(sectionName, ']') != std::string_view::npos) return false;
    if (key && (HasLineBreak(key) || std::strchr(key, '=') || Trim(key).empty())) return false;
    if (key && (Trim(key).front() == '[' || Trim(key).front() == ';')) return false;
    if (value && HasLineBreak(value)) return false;

    const ProfilePath where = Resolve(file);
    if (where.path.empty()) return false;
    CProfileLines lines;
    bool missing = false;
    if (!lines.Load(where.path, &missing) && !missing) return false;  // never overwrite what we cannot read
    if (!ApplyWrite(lines, sectionName, key, value)) return true;     // nothing to remove
    if (where.inConfigFolder) MakeConfigFolders(where.path);
    return ReplaceFile(where.path, lines.Join());
}

}  // namespace orb::platform
