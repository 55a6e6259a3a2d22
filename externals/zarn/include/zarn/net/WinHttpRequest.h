#pragma once
// The asynchronous HTTP(S) GET client: a request runs on its session's worker
// thread (libcurl behind the interface the program was written against) and
// reports its end through `finished`, emitted on the GUI thread. Received bytes
// go to a data sink; progress can be read from any thread while it runs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn {
class TStream;
}

namespace zarn::winhttp {

// Windows-numbered codes this client reports.
namespace code {
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kNotEnoughMemory = 8;
inline constexpr uint32_t kWriteFault = 29;           // the sink refused data
inline constexpr uint32_t kInvalidParameter = 87;     // request error without details
inline constexpr uint32_t kInsufficientBuffer = 122;
inline constexpr uint32_t kUnhandledException = 574;  // other exception in connect/open
inline constexpr uint32_t kCallbackException = 14109; // exception inside a notification
inline constexpr uint32_t kTimeout = 12002;
inline constexpr uint32_t kInternalError = 12004;
inline constexpr uint32_t kInvalidUrl = 12005;
inline constexpr uint32_t kUnrecognizedScheme = 12006;
inline constexpr uint32_t kNameNotResolved = 12007;
inline constexpr uint32_t kOperationCancelled = 12017;
inline constexpr uint32_t kIncorrectHandleState = 12019;
inline constexpr uint32_t kCannotConnect = 12029;
inline constexpr uint32_t kConnectionError = 12030;
inline constexpr uint32_t kResendRequest = 12032;
inline constexpr uint32_t kHeaderNotFound = 12150;
inline constexpr uint32_t kInvalidServerResponse = 12152;
inline constexpr uint32_t kHttpStatusRefused = 12153;
inline constexpr uint32_t kRedirectFailed = 12156;
inline constexpr uint32_t kSecureFailure = 12175;
} // namespace code

// Notifications a request's worker hands to staticCallback.
namespace status {
inline constexpr uint32_t kHeadersAvailable = 0x00020000;
inline constexpr uint32_t kReadComplete = 0x00080000;
inline constexpr uint32_t kWriteComplete = 0x00100000;
inline constexpr uint32_t kRequestError = 0x00200000;
inline constexpr uint32_t kSendRequestComplete = 0x00400000;
} // namespace status

// Request flags.
inline constexpr uint32_t kFlagSecure = 0x00800000;

// How often a request is sent again after the connection dropped before any
// response came; the server is not hammered by a request it keeps refusing.
inline constexpr int kMaxResends = 2;

struct Error {
    uint32_t code = 0;
    // The status of a refused response, else 0.
    uint32_t httpStatus = 0;

    bool ok() const noexcept { return code == 0; }
    friend bool operator==(const Error&, const Error&) = default;
};

// The result that comes with a request-error notification.
struct AsyncResult {
    uint32_t result = 0;
    uint32_t error = 0;
};

// A parsed http or https address. Unlike the original client, the port written
// in the address and its query are kept and used.
class Url {
public:
    // Throws zarn::WinApiException "URL parse error" when the text is no
    // http(s) address.
    explicit Url(const String& text);

    const String& text() const noexcept { return text_; }
    bool isHttps() const noexcept { return https_; }
    const std::string& scheme() const noexcept { return scheme_; }
    const std::string& host() const noexcept { return host_; }
    uint16_t port() const noexcept { return port_; }
    // The path with its query ("?..."), never the fragment.
    const std::string& pathAndQuery() const noexcept { return pathAndQuery_; }

private:
    String text_;
    std::string scheme_;
    std::string host_;
    std::string pathAndQuery_;
    uint16_t port_ = 0;
    bool https_ = false;
};

struct RequestOptions {
    String referrer;                // none when empty
    String version;                 // "HTTP/1.0" or "HTTP/1.1"; the default when empty
    std::vector<String> acceptTypes; // none sent when empty
    String headers;                 // extra header lines, CR LF separated
    uint32_t flags = 0;
    uint32_t bufferSize = 16384;    // size of each read
};

// Owns one handle (or none) and closes it when it ends; moving hands it over.
class HandleBase {
public:
    using Closer = void (*)(void*);

    HandleBase() noexcept = default;
    HandleBase(void* handle, Closer closer) noexcept : handle_(handle), closer_(closer) {}
    HandleBase(HandleBase&& other) noexcept
        : handle_(std::exchange(other.handle_, nullptr)), closer_(other.closer_)
    {
    }
    HandleBase& operator=(HandleBase&& other) noexcept;
    HandleBase(const HandleBase&) = delete;
    HandleBase& operator=(const HandleBase&) = delete;
    ~HandleBase() { closeHandle(); }

    void* handle() const noexcept { return handle_; }
    bool isOpen() const noexcept { return handle_ != nullptr; }

protected:
    void reset(void* handle, Closer closer) noexcept;
    void closeHandle() noexcept;

private:
    void* handle_ = nullptr;
    Closer closer_ = nullptr;
};

class Request;

namespace detail {
class SessionWorker;
}

// The session: the worker thread on which its requests run.
class Session : public HandleBase {
public:
    // Throws zarn::WinApiException "Could not start the network client".
    Session();
    Session(Session&&) noexcept = default;
    Session& operator=(Session&&) noexcept = default;

    static const char* userAgent() noexcept { return "ZARNPostman/1.1"; }
    detail::SessionWorker* worker() const noexcept { return static_cast<detail::SessionWorker*>(handle()); }
};

// The target of a request: scheme, host and port.
class Connection : public HandleBase {
public:
    // Throws zarn::WinApiException "Could not open a connection to %0:%1" for a
    // closed session or an empty host.
    Connection(const Session& session, const std::string& host, uint16_t port, bool https);
    Connection(Connection&&) noexcept = default;
    Connection& operator=(Connection&&) noexcept = default;

    const std::string& host() const noexcept;
    uint16_t port() const noexcept;
    bool isHttps() const noexcept;
};

// One GET request; made on the heap and owned by its caller, who closes a
// running request before destroying it (the destructor does it too).
class Request : public HandleBase {
public:
    static constexpr uint32_t kAliveMarker = 0x1F2E3D4C;

    struct Progress {
        int32_t statusCode = 0;
        uint64_t contentLength = 0;
        uint64_t bytesReceived = 0;
        bool done = false;
    };

    // The outcome of a header query.
    template <typename T>
    struct HeaderResult {
        Error error;
        bool hasValue = false;
        T text{};
        // Throws std::logic_error "Result does not have a value." when empty.
        const T& value() const;
    };

    Request();
    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;
    virtual ~Request();

    Error connect(const Url& url);
    Error open(const Connection& connection, const Url& url, const RequestOptions& options);
    // Throws zarn::Exception "winhttp Request::start: invalid handle" when
    // the request was not opened.
    Error start();
    // Stops a running request (it ends with code 12017) and waits until its
    // worker has let go of it; the object stays valid.
    void close();

    // Emitted on the GUI thread once per started request.
    const Signal<Error, Request*>& finished() const noexcept { return finished_; }

    Progress progress() const;
    bool isDone() const;
    Error result() const;
    uint32_t bodyLength() const;
    uint32_t flags() const noexcept { return flags_; }
    Connection* connection() const noexcept { return connection_.get(); }
    // The URL the request was opened for (with the port and query used).
    const std::string& effectiveUrl() const noexcept { return effectiveUrl_; }

    // Header queries on the final response.
    HeaderResult<String> queryHeaderString(const char* name) const;
    HeaderResult<uint32_t> queryStatusCode() const;

    // Called by the worker for each notification; see staticCallback.
    virtual Error onStatus(uint32_t status, void* information, size_t length);
    virtual Error onComplete(Error error);
    virtual Error onSendComplete();
    virtual Error onHeadersAvailable();
    virtual Error onReadComplete(const void* bytes, size_t count);
    virtual Error onRequestError(const AsyncResult* result);
    virtual Error onData(const void* bytes, size_t count);

    uint32_t aliveMarker() const noexcept { return alive_; }

protected:
    void setSink(TStream* sink) noexcept { sink_ = sink; }
    TStream* sink() const noexcept { return sink_; }
    // Clears the alive marker and closes; derived classes call it first in
    // their destructors so that no notification reaches a half-destroyed sink.
    void shutdown() noexcept;

private:
    friend class detail::SessionWorker;

    // Worker side.
    static size_t headerCallback(char* data, size_t size, size_t count, void* context);
    static size_t writeCallback(char* data, size_t size, size_t count, void* context);
    size_t headerLine(const char* data, size_t size);
    size_t bodyData(const char* data, size_t size);
    void transferDone(int curlResult);
    bool finishedNow() const;

    uint32_t alive_ = kAliveMarker;
    mutable std::recursive_mutex lock_;
    std::vector<uint8_t> body_;
    int32_t statusCode_ = 0;
    uint64_t contentLength_ = 0;
    uint64_t bytesReceived_ = 0;
    uint32_t bodyLength_ = 0;
    bool done_ = false;
    bool running_ = false;
    Error error_;
    Signal<Error, Request*> finished_;
    TStream* sink_ = nullptr;
    std::unique_ptr<Session> session_;
    std::unique_ptr<Connection> connection_;
    String headers_;
    std::string effectiveUrl_;
    uint32_t flags_ = 0;
    int resends_ = 0;
    // Worker-side state of the response being read.
    std::vector<std::pair<std::string, std::string>> blockHeaders_;
    std::vector<std::pair<std::string, std::string>> finalHeaders_;
    int32_t blockStatus_ = -1;
    int32_t finalStatus_ = -1;
    bool sentNotified_ = false;
    bool headersDone_ = false;
    void* headerList_ = nullptr;
};

// The funnel of every notification (worker thread): tests the alive marker,
// calls onStatus, turns exceptions into 14109 and a failure into onComplete.
void staticCallback(void* handle, void* context, uint32_t status, void* information, size_t length);

} // namespace zarn::winhttp
