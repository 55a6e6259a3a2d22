#include "zarn/net/HttpReplyReader.h"

#include <algorithm>
#include <cctype>

#include "zarn/text/NumberText.h"

namespace zarn {

namespace {

[[noreturn]] void fail(const char16_t* message)
{
    throw HttpReplyError(String(message));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string lowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trimmed(std::string_view text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A decimal length no larger than the body limit.
size_t parseContentLength(std::string_view text)
{
    if (text.empty())
        fail(u"invalid content length");
    size_t value = 0;
    for (char c : text) {
        if (!isDigit(c))
            fail(u"invalid content length");
        value = value * 10 + static_cast<size_t>(c - '0');
        if (value > HttpReplyReader::kMaxBodyBytes)
            fail(u"reply too large");
    }
    return value;
}

} // namespace

bool HttpReplyReader::feed(const char* data, size_t size)
{
    pending_.append(data, size);
    bool progress = true;
    while (state_ != State::Done && progress)
        progress = step();
    pending_.erase(0, at_);
    searched_ = searched_ > at_ ? searched_ - at_ : 0;
    at_ = 0;
    return state_ == State::Done;
}

void HttpReplyReader::finish()
{
    switch (state_) {
    case State::Head:
        fail(u"invalid response");
    case State::Length:
    case State::ChunkSize:
    case State::ChunkData:
    case State::ChunkEnd:
        fail(u"truncated reply");
    case State::ToClose:
    case State::Trailer: // every chunk arrived; a missing end of the trailer loses nothing
    case State::Done:
        state_ = State::Done;
        break;
    }
}

// Finds the pattern from the read position; a search that fails remembers how
// far it got, so a reply trickling in byte by byte is not scanned anew each time.
size_t HttpReplyReader::find(std::string_view pattern)
{
    const size_t found = pending_.find(pattern, std::max(at_, searched_));
    if (found == std::string::npos && pending_.size() >= pattern.size())
        searched_ = pending_.size() - pattern.size() + 1;
    return found;
}

// One step of the reply; false when it needs more bytes.
bool HttpReplyReader::step()
{
    switch (state_) {
    case State::Head: return readHead();
    case State::Length:
    case State::ToClose:
    case State::ChunkData: return readBody();
    case State::ChunkSize: return readChunkSize();
    case State::ChunkEnd: return readChunkEnd();
    case State::Trailer: return readTrailer();
    case State::Done: return false;
    }
    return false;
}

// Finds the end of a head or trailer part; its bytes count against the head's
// limit, also while the end has not arrived.
size_t HttpReplyReader::findInHead(std::string_view pattern)
{
    const size_t end = find(pattern);
    const size_t size = end == std::string::npos ? available() : end + pattern.size() - at_;
    if (headBytes_ + size > kMaxHeadBytes)
        fail(u"reply header too large");
    if (end != std::string::npos)
        headBytes_ += size;
    return end;
}

bool HttpReplyReader::readHead()
{
    const size_t end = findInHead("\r\n\r\n");
    if (end == std::string::npos)
        return false;
    const std::string_view head(pending_.data() + at_, end - at_);
    at_ = end + 4;
    parseHead(head);
    return true;
}

void HttpReplyReader::parseHead(std::string_view head)
{
    response_.reset();
    size_t lineEnd = head.find("\r\n");
    parseStatusLine(head.substr(0, lineEnd));
    while (lineEnd != std::string_view::npos) {
        const size_t start = lineEnd + 2;
        lineEnd = head.find("\r\n", start);
        const std::string_view line =
            head.substr(start, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - start);
        const size_t colon = line.find(':');
        if (colon == 0 || colon == std::string_view::npos ||
            line.substr(0, colon).find_first_of(" \t") != std::string_view::npos)
            fail(u"invalid header line");
        const std::string name = lowerCase(line.substr(0, colon));
        const std::string value(trimmed(line.substr(colon + 1)));
        // Two different lengths leave the end of the body unknown.
        if (name == "content-length" && response_.headers.count(name) != 0 && response_.headers[name] != value)
            fail(u"invalid content length");
        response_.headers[name] = value;
    }

    // An interim reply (100 Continue) comes before the real one.
    if (response_.statusCode >= 100 && response_.statusCode < 200)
        return;
    if (response_.statusCode == 204 || response_.statusCode == 304) {
        state_ = State::Done;
    } else if (auto coding = response_.headers.find("transfer-encoding"); coding != response_.headers.end()) {
        if (lowerCase(coding->second) != "chunked")
            fail(u"unsupported transfer encoding");
        state_ = State::ChunkSize;
    } else if (auto length = response_.headers.find("content-length"); length != response_.headers.end()) {
        remaining_ = parseContentLength(length->second);
        state_ = remaining_ == 0 ? State::Done : State::Length;
    } else {
        state_ = State::ToClose;
    }
}

// "HTTP/" digit "." digit, a blank, three digits, then the reason text.
void HttpReplyReader::parseStatusLine(std::string_view line)
{
    if (line.size() < 12 || line.compare(0, 5, "HTTP/") != 0 || !isDigit(line[5]) || line[6] != '.' ||
        !isDigit(line[7]) || line[8] != ' ' || !isDigit(line[9]) || !isDigit(line[10]) || !isDigit(line[11]) ||
        (line.size() > 12 && line[12] != ' '))
        fail(u"invalid status line");
    response_.versionMajor = static_cast<uint32_t>(line[5] - '0');
    response_.versionMinor = static_cast<uint32_t>(line[7] - '0');
    response_.statusCode = static_cast<uint32_t>((line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0'));
    const size_t textStart = line.find_first_not_of(' ', 12);
    response_.statusText = fromUtf8(textStart == std::string_view::npos ? std::string_view() : line.substr(textStart));
}

bool HttpReplyReader::readBody()
{
    if (available() == 0)
        return false;
    size_t take = available();
    if (state_ == State::ToClose) {
        if (take > kMaxBodyBytes - response_.body.size())
            fail(u"reply too large");
    } else {
        take = std::min(take, remaining_);
        remaining_ -= take;
    }
    response_.body.append(pending_, at_, take);
    at_ += take;
    if (state_ == State::Length && remaining_ == 0)
        state_ = State::Done;
    else if (state_ == State::ChunkData && remaining_ == 0)
        state_ = State::ChunkEnd;
    return true;
}

// Hexadecimal digits, blanks, then nothing or ";" and extensions, which are
// ignored.
bool HttpReplyReader::readChunkSize()
{
    const size_t end = find("\r\n");
    if ((end == std::string::npos ? available() : end - at_) > kMaxChunkLineBytes)
        fail(u"chunk size line too long");
    if (end == std::string::npos)
        return false;
    const std::string_view line(pending_.data() + at_, end - at_);
    at_ = end + 2;
    size_t size = 0;
    size_t digits = 0;
    int digit = 0;
    while (digits < line.size() && tryHexDigitValue(static_cast<unsigned char>(line[digits]), digit)) {
        size = size * 16 + static_cast<size_t>(digit);
        // Checked at every digit, so the sum cannot wrap.
        if (size > kMaxBodyBytes - response_.body.size())
            fail(u"reply too large");
        ++digits;
    }
    const std::string_view rest = trimmed(line.substr(digits));
    if (digits == 0 || (!rest.empty() && rest.front() != ';'))
        fail(u"invalid chunk size");
    remaining_ = size;
    state_ = size == 0 ? State::Trailer : State::ChunkData;
    return true;
}

bool HttpReplyReader::readChunkEnd()
{
    if (available() < 2)
        return false;
    if (pending_.compare(at_, 2, "\r\n") != 0)
        fail(u"invalid chunk");
    at_ += 2;
    state_ = State::ChunkSize;
    return true;
}

// Trailer lines up to an empty line; their content is not kept.
bool HttpReplyReader::readTrailer()
{
    const size_t end = findInHead("\r\n");
    if (end == std::string::npos)
        return false;
    const bool last = end == at_;
    at_ = end + 2;
    if (last)
        state_ = State::Done;
    return true;
}

bool parseHttpResponse(std::string_view raw, HttpResponse& out)
{
    out.reset();
    try {
        HttpReplyReader reader(out);
        bool complete = false;
        // In the client's pieces, so that what is held stays bounded.
        for (size_t at = 0; !complete && at < raw.size();) {
            const size_t piece = std::min(HttpReplyReader::kPieceBytes, raw.size() - at);
            complete = reader.feed(raw.data() + at, piece);
            at += piece;
        }
        if (!complete)
            reader.finish();
    } catch (const HttpReplyError& e) {
        out.reset();
        out.error = e.message();
        return false;
    }
    return true;
}

} // namespace zarn
