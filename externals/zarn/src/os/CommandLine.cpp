#include "zarn/os/CommandLine.h"

#include <cstddef>

namespace zarn {

namespace {

bool isBlank(char16_t c) noexcept
{
    return c == u' ' || c == u'\t';
}

void appendArguments(const String& text, std::size_t pos, std::vector<String>& out)
{
    const std::size_t n = text.size();
    while (true) {
        while (pos < n && isBlank(text[pos]))
            ++pos;
        if (pos >= n)
            return;
        String arg;
        bool quoted = false;
        while (pos < n && (quoted || !isBlank(text[pos]))) {
            const char16_t c = text[pos];
            if (c == u'\\') {
                std::size_t count = 0;
                while (pos < n && text[pos] == u'\\') {
                    ++count;
                    ++pos;
                }
                if (pos < n && text[pos] == u'"') {
                    arg.append(count / 2, u'\\');
                    if (count % 2 == 1) {
                        arg.push_back(u'"');
                        ++pos;
                    }
                } else {
                    arg.append(count, u'\\');
                }
            } else if (c == u'"') {
                if (quoted && pos + 1 < n && text[pos + 1] == u'"') {
                    arg.push_back(u'"');
                    pos += 2;
                } else {
                    quoted = !quoted;
                    ++pos;
                }
            } else {
                arg.push_back(c);
                ++pos;
            }
        }
        out.push_back(std::move(arg));
    }
}

} // namespace

std::vector<String> splitArguments(const String& text)
{
    std::vector<String> out;
    appendArguments(text, 0, out);
    return out;
}

std::vector<String> splitCommandLine(const String& commandLine)
{
    std::vector<String> out;
    const std::size_t n = commandLine.size();
    std::size_t pos = 0;
    while (pos < n && isBlank(commandLine[pos]))
        ++pos;
    if (pos >= n)
        return out;
    String program;
    if (commandLine[pos] == u'"') {
        const std::size_t end = commandLine.find(u'"', pos + 1);
        const std::size_t stop = end == String::npos ? n : end;
        program = commandLine.substr(pos + 1, stop - pos - 1);
        pos = end == String::npos ? n : end + 1;
    } else {
        std::size_t end = pos;
        while (end < n && !isBlank(commandLine[end]))
            ++end;
        program = commandLine.substr(pos, end - pos);
        pos = end;
    }
    out.push_back(std::move(program));
    appendArguments(commandLine, pos, out);
    return out;
}

} // namespace zarn
