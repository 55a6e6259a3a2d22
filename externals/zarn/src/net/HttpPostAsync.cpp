#include "zarn/net/HttpPostAsync.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "zarn/base/Exception.h"
#include "zarn/os/Files.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/os/Path.h"
#include "zarn/net/WinHttpRequest.h"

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
        HttpReplyReader reader(response);
        char buffer[HttpReplyReader::kPieceBytes];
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
