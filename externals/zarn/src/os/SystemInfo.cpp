#include "zarn/os/SystemInfo.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>
#include <optional>

namespace zarn {

bool isProcessElevated() { return ::geteuid() == 0; }

bool isWindowsVersionOrGreater(int) { return true; }
bool isWindowsVistaOrGreater() { return isWindowsVersionOrGreater(0); }
bool isWindows81OrGreater() { return isWindowsVersionOrGreater(3); }

namespace {

bool isNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool isNameByte(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The value of one line after '=', read as the shell reads one word: bare,
// "double-quoted" with backslash escapes of $ " \ and `, or 'single-quoted'
// as it stands. Nothing when a quote is left open or more words follow.
std::optional<std::string> readValue(std::string_view s)
{
    std::string out;
    size_t i = 0;
    while (i < s.size() && !isBlank(s[i])) {
        const char c = s[i];
        if (c == '"') {
            for (++i;; ++i) {
                if (i >= s.size())
                    return std::nullopt;
                if (s[i] == '"')
                    break;
                if (s[i] == '\\' && i + 1 < s.size()) {
                    const char next = s[i + 1];
                    if (next == '$' || next == '"' || next == '\\' || next == '`') {
                        out.push_back(next);
                        ++i;
                        continue;
                    }
                }
                out.push_back(s[i]);
            }
            ++i;
        } else if (c == '\'') {
            const size_t close = s.find('\'', i + 1);
            if (close == std::string_view::npos)
                return std::nullopt;
            out.append(s.substr(i + 1, close - i - 1));
            i = close + 1;
        } else if (c == '\\') {
            if (i + 1 < s.size())
                out.push_back(s[i + 1]);
            i += 2;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    while (i < s.size() && isBlank(s[i]))
        ++i;
    if (i < s.size() && s[i] != '#')
        return std::nullopt;
    return out;
}

// The leading numbers of a release text such as "6.1.0-18-amd64".
void readVersion(std::string_view release, int& major, int& minor, int& micro)
{
    int* const parts[] = {&major, &minor, &micro};
    size_t i = 0;
    for (int* part : parts) {
        if (i >= release.size() || release[i] < '0' || release[i] > '9')
            return;
        int value = 0;
        while (i < release.size() && release[i] >= '0' && release[i] <= '9' && value < 100000000)
            value = value * 10 + (release[i++] - '0');
        *part = value;
        if (i >= release.size() || release[i] != '.')
            return;
        ++i;
    }
}

std::optional<std::string> readSmallFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The file is a few hundred bytes; a larger one is no os-release.
    std::string text(64 * 1024, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    return text;
}

} // namespace

OsRelease parseOsRelease(std::string_view text)
{
    OsRelease fields;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);

        size_t i = 0;
        while (i < line.size() && isBlank(line[i]))
            ++i;
        if (i >= line.size() || !isNameStart(line[i]))
            continue; // blank, a comment or no assignment
        const size_t nameStart = i;
        while (i < line.size() && isNameByte(line[i]))
            ++i;
        if (i >= line.size() || line[i] != '=')
            continue;
        const std::string_view name = line.substr(nameStart, i - nameStart);
        if (auto value = readValue(line.substr(i + 1)))
            fields.insert_or_assign(std::string(name), std::move(*value));
    }
    return fields;
}

OsRelease readOsRelease(const std::string& path, const std::string& fallbackPath)
{
    std::optional<std::string> text = readSmallFile(path);
    if (!text)
        text = readSmallFile(fallbackPath);
    return text ? parseOsRelease(*text) : OsRelease();
}

OsRelease readOsRelease() { return readOsRelease("/etc/os-release", "/usr/lib/os-release"); }

std::string OperatingSystemInfo::description() const
{
    if (prettyName.empty())
        return kernel;
    return kernel.empty() ? prettyName : prettyName + ", " + kernel;
}

OperatingSystemInfo operatingSystemInfo()
{
    OperatingSystemInfo info;
    struct utsname names {};
    if (::uname(&names) == 0) {
        info.idName = names.sysname;
        readVersion(names.release, info.major, info.minor, info.micro);
        info.kernel = std::string(names.sysname) + ' ' + names.release + ' ' + names.machine;
    }
    const OsRelease release = readOsRelease();
    if (auto pretty = release.find("PRETTY_NAME"); pretty != release.end() && !pretty->second.empty()) {
        info.prettyName = pretty->second;
    } else if (auto name = release.find("NAME"); name != release.end() && !name->second.empty()) {
        info.prettyName = name->second;
        if (auto version = release.find("VERSION"); version != release.end() && !version->second.empty())
            info.prettyName += ' ' + version->second;
    }
    return info;
}

} // namespace zarn
