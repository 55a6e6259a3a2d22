#include "zarn/net/HttpPostAsync.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/os/Path.h"
#include "zarn/net/WinHttpRequest.h"
#include "zarn/text/NumberText.h"

namespace zarn {

namespace {

constexpr const char* kUserAgent = "ZARNPostman/1.0";
// Wait for a peer that neither answers nor closes.
constexpr int kIdleTimeoutMs = 30000;

// A name inside a quoted header parameter: the quote and line breaks are
// percent-encoded, as HTML forms do, so a name cannot end the parameter or
// start a header line of its own.
std::string quotedName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
        switch (c) {
        case '"': out += "%22"; break;
        case '\r': out += "%0D"; break;
        case '\n': out += "%0A"; break;
        default: out += c;
        }
    }
    return out;
}

struct Part {
    std::string head;
    std::string content;
};

bool occursIn(const std::vector<Part>& parts, const std::string& boundary)
{
    return std::any_of(parts.begin(), parts.end(), [&](const Part& part) {
        return part.head.find(boundary) != std::string::npos || part.content.find(boundary) != std::string::npos;
    });
}

} // namespace

std::string urlEncode(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~') {
            out += c;
        } else {
            out += '%';
            out += digits[byte >> 4];
            out += digits[byte & 0xF];
        }
    }
    return out;
}

std::string writeHttpPostContent(const HttpPostForm& form, std::string& out)
{
    std::string body;
    std::string boundary;
    if (form.files.empty()) {
        for (size_t i = 0; i < form.fields.size(); ++i) {
            if (i != 0)
                body += '&';
            body += urlEncode(form.fields[i].name) + "=" + urlEncode(toUtf8(form.fields[i].value));
        }
        out += "Content-Type: application/x-www-form-urlencoded\r\n";
    } else {
        // Every part is read before anything is written, so an unreadable file
        // leaves nothing half sent.
        std::vector<Part> parts;
        for (const HttpPostFile& file : form.files) {
            std::vector<uint8_t> bytes;
            try {
                readFileBytes(file.path, bytes);
            } catch (...) {
                throw Exception(translate(u"Could not read file %0").arg(file.path));
            }
            parts.push_back({"Content-disposition: form-data; name=\"" + quotedName(file.name) + "\"; filename=\"" +
                                 quotedName(toUtf8(fileName(file.path))) +
                                 "\"\r\nContent-Type: application/octet-stream\r\n\r\n",
                             std::string(bytes.begin(), bytes.end())});
        }
        for (const HttpPostField& field : form.fields)
            parts.push_back({"Content-disposition: form-data; name=\"" + quotedName(field.name) +
                                 "\"\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\n",
                             toUtf8(field.value)});

        // A boundary that occurs in the data would cut a part short.
        boundary = form.boundary.empty() ? HttpPostForm::kDefaultBoundary : form.boundary;
        for (unsigned n = 1; occursIn(parts, boundary); ++n)
            boundary = (form.boundary.empty() ? std::string(HttpPostForm::kDefaultBoundary) : form.boundary) + "-" +
                       std::to_string(n);

        for (size_t i = 0; i < parts.size(); ++i) {
            body += (i == 0 ? "--" : "\r\n--") + boundary + "\r\n";
            body += parts[i].head;
            body += parts[i].content;
        }
        body += "\r\n--" + boundary + "--\r\n";
        out += "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    }
    out += "Content-length: " + std::to_string(body.size()) + "\r\n\r\n";
    out += body;
    return boundary;
}

void writeHttpPostRequest(const std::string& host, const std::string& path, const HttpPostForm& form,
                          std::string& out)
{
    std::string content;
    writeHttpPostContent(form, content);
    out += "POST " + path + " HTTP/1.1\r\n";
    out += "Host: " + host + "\r\n";
    out += "Origin: http://" + host + "\r\n";
    out += "Cache-Control: max-age=0\r\n";
    out += "Accept: */*\r\n";
    out += "Connection: close\r\n";
    out += "Cookie: \r\n";
    out += std::string("User-Agent: ") + kUserAgent + "\r\n";
    out += content;
}

// --- the client ----------------------------------------------------------------

namespace {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Waits until the socket is ready for events or the wake descriptor fires.
void waitFor(int socket, short events, int wake)
{
    pollfd fds[2] = {{socket, events, 0}, {wake, POLLIN, 0}};
    for (;;) {
        const int n = ::poll(fds, 2, kIdleTimeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw Failure(std::strerror(errno));
        if (n == 0)
            throw Failure("timed out");
        if (fds[1].revents != 0)
            throw Failure("cancelled");
        return;
    }
}

// What a server may send back. The reply is outside input: every size is
// checked against these before it is used, so memory stays bounded whatever
// arrives.
constexpr size_t kMaxHeadBytes = 64 * 1024; // status lines and header lines, interim replies included
constexpr size_t kMaxChunkLineBytes = 1024;  // a chunk-size line with its extensions
constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;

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

// A decimal length no larger than kMaxBodyBytes.
size_t parseContentLength(std::string_view text)
{
    if (text.empty())
        throw Failure("invalid content length");
    size_t value = 0;
    for (char c : text) {
        if (!isDigit(c))
            throw Failure("invalid content length");
        value = value * 10 + static_cast<size_t>(c - '0');
        if (value > kMaxBodyBytes)
            throw Failure("reply too large");
    }
    return value;
}

// Reads a reply as it arrives. Consumed bytes are dropped at once, so what is
// held is the body so far plus at most one bounded line or header block.
class ReplyReader {
public:
    explicit ReplyReader(HttpResponse& response) : response_(response) {}

    // Takes the next bytes; true once the reply is complete.
    bool feed(const char* data, size_t size)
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

    // The peer closed the connection.
    void finish()
    {
        switch (state_) {
        case State::Head:
            throw Failure("invalid response");
        case State::Length:
        case State::ChunkSize:
        case State::ChunkData:
        case State::ChunkEnd:
            throw Failure("truncated reply");
        case State::ToClose:
        case State::Trailer: // every chunk arrived; a missing end of the trailer loses nothing
        case State::Done:
            state_ = State::Done;
            break;
        }
    }

private:
    enum class State { Head, Length, ToClose, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    size_t available() const { return pending_.size() - at_; }

    // Finds the pattern from the read position; a search that fails remembers
    // how far it got, so a reply trickling in byte by byte is not scanned anew
    // each time.
    size_t find(std::string_view pattern)
    {
        const size_t found = pending_.find(pattern, std::max(at_, searched_));
        if (found == std::string::npos && pending_.size() >= pattern.size())
            searched_ = pending_.size() - pattern.size() + 1;
        return found;
    }

    // One step of the reply; false when it needs more bytes.
    bool step()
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

    // Finds the end of a head or trailer part; its bytes count against the
    // head's limit, also while the end has not arrived.
    size_t findInHead(std::string_view pattern)
    {
        const size_t end = find(pattern);
        const size_t size = end == std::string::npos ? available() : end + pattern.size() - at_;
        if (headBytes_ + size > kMaxHeadBytes)
            throw Failure("reply header too large");
        if (end != std::string::npos)
            headBytes_ += size;
        return end;
    }

    bool readHead()
    {
        const size_t end = findInHead("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        const std::string_view head(pending_.data() + at_, end - at_);
        at_ = end + 4;
        parseHead(head);
        return true;
    }

    void parseHead(std::string_view head)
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
                throw Failure("invalid header line");
            const std::string name = lowerCase(line.substr(0, colon));
            const std::string value(trimmed(line.substr(colon + 1)));
            // Two different lengths leave the end of the body unknown.
            if (name == "content-length" && response_.headers.count(name) != 0 && response_.headers[name] != value)
                throw Failure("invalid content length");
            response_.headers[name] = value;
        }

        // An interim reply (100 Continue) comes before the real one.
        if (response_.statusCode >= 100 && response_.statusCode < 200)
            return;
        if (response_.statusCode == 204 || response_.statusCode == 304) {
            state_ = State::Done;
        } else if (auto coding = response_.headers.find("transfer-encoding"); coding != response_.headers.end()) {
            if (lowerCase(coding->second) != "chunked")
                throw Failure("unsupported transfer encoding");
            state_ = State::ChunkSize;
        } else if (auto length = response_.headers.find("content-length"); length != response_.headers.end()) {
            remaining_ = parseContentLength(length->second);
            state_ = remaining_ == 0 ? State::Done : State::Length;
        } else {
            state_ = State::ToClose;
        }
    }

    // "HTTP/" digit "." digit, a blank, three digits, then the reason text.
    void parseStatusLine(std::string_view line)
    {
        if (line.size() < 12 || line.compare(0, 5, "HTTP/") != 0 || !isDigit(line[5]) || line[6] != '.' ||
            !isDigit(line[7]) || line[8] != ' ' || !isDigit(line[9]) || !isDigit(line[10]) || !isDigit(line[11]) ||
            (line.size() > 12 && line[12] != ' '))
            throw Failure("invalid status line");
        response_.versionMajor = static_cast<uint32_t>(line[5] - '0');
        response_.versionMinor = static_cast<uint32_t>(line[7] - '0');
        response_.statusCode =
            static_cast<uint32_t>((line[9] - '0') * 100 + (line[10] - '0') * 10 + (line[11] - '0'));
        const size_t textStart = line.find_first_not_of(' ', 12);
        response_.statusText =
            fromUtf8(textStart == std::string_view::npos ? std::string_view() : line.substr(textStart));
    }

    bool readBody()
    {
        if (available() == 0)
            return false;
        size_t take = available();
        if (state_ == State::ToClose) {
            if (take > kMaxBodyBytes - response_.body.size())
                throw Failure("reply too large");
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

    // Hexadecimal digits, blanks, then nothing or ";" and extensions, which
    // are ignored.
    bool readChunkSize()
    {
        const size_t end = find("\r\n");
        if ((end == std::string::npos ? available() : end - at_) > kMaxChunkLineBytes)
            throw Failure("chunk size line too long");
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
                throw Failure("reply too large");
            ++digits;
        }
        const std::string_view rest = trimmed(line.substr(digits));
        if (digits == 0 || (!rest.empty() && rest.front() != ';'))
            throw Failure("invalid chunk size");
        remaining_ = size;
        state_ = size == 0 ? State::Trailer : State::ChunkData;
        return true;
    }

    bool readChunkEnd()
    {
        if (available() < 2)
            return false;
        if (pending_.compare(at_, 2, "\r\n") != 0)
            throw Failure("invalid chunk");
        at_ += 2;
        state_ = State::ChunkSize;
        return true;
    }

    // Trailer lines up to an empty line; their content is not kept.
    bool readTrailer()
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

    HttpResponse& response_;
    State state_ = State::Head;
    std::string pending_;
    size_t at_ = 0;
    // Positions of pending_ before this cannot start the pattern sought.
    size_t searched_ = 0;
    size_t headBytes_ = 0;
    // Bytes still due in the body (Length) or in the current chunk.
    size_t remaining_ = 0;
};

} // namespace

HttpPostAsync::HttpPostAsync() = default;

HttpPostAsync::~HttpPostAsync()
{
    cancel();
    if (worker_.joinable())
        worker_.join();
}

void HttpPostAsync::post(const String& url, const HttpPostForm& form)
{
    if (running_.load())
        throw Exception(u"Request already running");
    const winhttp::Url parsed(url);
    if (parsed.isHttps())
        throw WinApiException(u"URL parse error", winhttp::code::kUnrecognizedScheme);
    if (worker_.joinable())
        worker_.join();
    cancelled_ = false;
    running_ = true;
    worker_ = std::thread([this, host = parsed.host(), port = parsed.port(), path = parsed.pathAndQuery(), form] {
        run(host, port, path, form);
    });
}

void HttpPostAsync::cancel()
{
    std::lock_guard lock(wakeLock_);
    cancelled_ = true;
    if (wake_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wake_, &one, sizeof one);
    }
}

void HttpPostAsync::run(std::string host, uint16_t port, std::string path, HttpPostForm form)
{
    HttpResponse response;
    int fd = -1;
    int wake = ::eventfd(0, EFD_CLOEXEC);
    {
        std::lock_guard lock(wakeLock_);
        wake_ = wake;
        if (cancelled_ && wake >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
        }
    }
    try {
        if (wake < 0)
            throw Failure(std::strerror(errno));
        std::string request;
        writeHttpPostRequest(port == 80 ? host : host + ":" + std::to_string(port), path, form, request);

        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        std::string bare = host;
        if (bare.size() > 2 && bare.front() == '[' && bare.back() == ']')
            bare = bare.substr(1, bare.size() - 2);
        if (::getaddrinfo(bare.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || found == nullptr)
            throw Failure("host not found");
        fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            ::freeaddrinfo(found);
            throw Failure(std::strerror(errno));
        }
        const int connected = ::connect(fd, found->ai_addr, found->ai_addrlen);
        ::freeaddrinfo(found);
        if (connected != 0 && errno != EINPROGRESS)
            throw Failure(std::strerror(errno));
        waitFor(fd, POLLOUT, wake);
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0)
            throw Failure(std::strerror(error));

        for (size_t sent = 0; sent < request.size();) {
            waitFor(fd, POLLOUT, wake);
            const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n <= 0)
                throw Failure(std::strerror(errno));
            sent += static_cast<size_t>(n);
        }
        // A reply is complete at its announced end; the peer need not close.
        ReplyReader reader(response);
        char buffer[16384];
        for (bool complete = false; !complete;) {
            waitFor(fd, POLLIN, wake);
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (n < 0)
                throw Failure(std::strerror(errno));
            if (n == 0) {
                reader.finish();
                break;
            }
            complete = reader.feed(buffer, static_cast<size_t>(n));
        }
    } catch (const Exception& e) {
        response.reset();
        response.error = e.message();
    } catch (const std::exception& e) {
        response.reset();
        response.error = fromUtf8(e.what());
    }
    if (fd >= 0)
        ::close(fd);
    {
        std::lock_guard lock(wakeLock_);
        wake_ = -1;
    }
    if (wake >= 0)
        ::close(wake);
    running_ = false;
    MessageDelegateServer::instance().postCall(
        [signal = finished_.proxy(), response = std::move(response)] { signal(response); });
}

} // namespace zarn
