// The GET client over libcurl. Each session owns one worker thread that runs a
// curl multi handle; the worker turns curl's callbacks into the notifications
// the request classes were written for (headers available, read complete,
// request error) and hands them to staticCallback.

#include "zarn/net/WinHttpRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <set>
#include <stdexcept>
#include <thread>

#include "zarn/base/Exception.h"
#include "zarn/base/Logger.h"
#include "zarn/thread/MessageDelegateServer.h"
#include "zarn/io/Stream.h"

namespace zarn::winhttp {

namespace {

// WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, as the log shows it.
constexpr uint32_t kQueryStatusNumber = 0x20000013;

void initCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string trimmed(std::string_view text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return std::string(text.substr(begin, end - begin));
}

const std::string* findHeader(const std::vector<std::pair<std::string, std::string>>& headers, std::string_view name)
{
    for (const auto& [key, value] : headers)
        if (equalsNoCase(key, name))
            return &value;
    return nullptr;
}

bool isFollowedRedirect(int32_t status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// curl's result as the code the client reports. responseStarted: a status
// line or body bytes arrived, so the request must not be sent again.
uint32_t codeFromCurl(CURLcode result, bool responseStarted)
{
    switch (result) {
    case CURLE_OK: return code::kSuccess;
    case CURLE_UNSUPPORTED_PROTOCOL: return responseStarted ? code::kRedirectFailed : code::kUnrecognizedScheme;
    case CURLE_URL_MALFORMAT: return code::kInvalidUrl;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return code::kNameNotResolved;
    case CURLE_COULDNT_CONNECT: return code::kCannotConnect;
    case CURLE_OPERATION_TIMEDOUT: return code::kTimeout;
    case CURLE_TOO_MANY_REDIRECTS: return code::kRedirectFailed;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED: return code::kSecureFailure;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: return responseStarted ? code::kConnectionError : code::kResendRequest;
    case CURLE_PARTIAL_FILE: return code::kConnectionError;
    case CURLE_WEIRD_SERVER_REPLY: return code::kInvalidServerResponse;
    case CURLE_OUT_OF_MEMORY: return code::kNotEnoughMemory;
    case CURLE_ABORTED_BY_CALLBACK: return code::kOperationCancelled;
    default: return code::kInternalError;
    }
}

} // namespace

// --- the session worker ------------------------------------------------------

namespace detail {

class SessionWorker {
public:
    SessionWorker()
    {
        initCurl();
        multi_ = curl_multi_init();
        if (multi_ == nullptr)
            throw std::bad_alloc();
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {
            curl_multi_cleanup(multi_);
            throw;
        }
    }

    ~SessionWorker()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        curl_multi_wakeup(multi_);
        if (thread_.joinable())
            thread_.join();
        for (Request* request : active_)
            curl_multi_remove_handle(multi_, static_cast<CURL*>(request->handle()));
        curl_multi_cleanup(multi_);
    }

    SessionWorker(const SessionWorker&) = delete;
    SessionWorker& operator=(const SessionWorker&) = delete;

    // Any thread; the worker adds the request at its next pass.
    void submit(Request* request)
    {
        {
            std::lock_guard lock(mutex_);
            toAdd_.push_back(request);
        }
        curl_multi_wakeup(multi_);
    }

    // Any thread but the worker's: takes the request away from the worker and
    // returns once no callback of it can run any more. True when it was queued
    // or running.
    bool withdraw(Request* request)
    {
        std::unique_lock lock(mutex_);
        bool wasRunning = false;
        if (std::this_thread::get_id() == thread_.get_id()) {
            wasRunning = eraseQueued(request);
            if (active_.erase(request) != 0) {
                curl_multi_remove_handle(multi_, static_cast<CURL*>(request->handle()));
                wasRunning = true;
            }
            return wasRunning;
        }
        for (;;) {
            // A resend during the wait queues the request again: take it out.
            wasRunning = eraseQueued(request) || wasRunning;
            if (active_.count(request) != 0) {
                wasRunning = true;
                if (std::find(toRemove_.begin(), toRemove_.end(), request) == toRemove_.end())
                    toRemove_.push_back(request);
                curl_multi_wakeup(multi_);
            } else if (inCallback_ != request) {
                break;
            }
            changed_.wait(lock);
        }
        return wasRunning;
    }

private:
    bool eraseQueued(Request* request)
    {
        const auto before = toAdd_.size();
        toAdd_.erase(std::remove(toAdd_.begin(), toAdd_.end(), request), toAdd_.end());
        return toAdd_.size() != before;
    }

    void run()
    {
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (stop_)
                    break;
                for (Request* request : toAdd_) {
                    if (active_.insert(request).second)
                        curl_multi_add_handle(multi_, static_cast<CURL*>(request->handle()));
                }
                toAdd_.clear();
                for (Request* request : toRemove_) {
                    if (active_.erase(request) != 0)
                        curl_multi_remove_handle(multi_, static_cast<CURL*>(request->handle()));
                }
                toRemove_.clear();
            }
            changed_.notify_all();

            int running = 0;
            curl_multi_perform(multi_, &running);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
                if (message->msg != CURLMSG_DONE)
                    continue;
                Request* request = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&request));
                const CURLcode result = message->data.result;
                {
                    std::lock_guard lock(mutex_);
                    if (request == nullptr || active_.erase(request) == 0)
                        continue;
                    curl_multi_remove_handle(multi_, message->easy_handle);
                    inCallback_ = request;
                }
                request->transferDone(result);
                {
                    std::lock_guard lock(mutex_);
                    inCallback_ = nullptr;
                }
                changed_.notify_all();
            }
            curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
        }
    }

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Request*> toAdd_;
    std::vector<Request*> toRemove_;
    std::set<Request*> active_;
    Request* inCallback_ = nullptr;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace detail

// --- handles ------------------------------------------------------------------

HandleBase& HandleBase::operator=(HandleBase&& other) noexcept
{
    if (this != &other) {
        closeHandle();
        handle_ = std::exchange(other.handle_, nullptr);
        closer_ = other.closer_;
    }
    return *this;
}

void HandleBase::reset(void* handle, Closer closer) noexcept
{
    closeHandle();
    handle_ = handle;
    closer_ = closer;
}

void HandleBase::closeHandle() noexcept
{
    if (handle_ != nullptr && closer_ != nullptr)
        closer_(handle_);
    handle_ = nullptr;
}

Session::Session()
{
    try {
        reset(new detail::SessionWorker, [](void* worker) { delete static_cast<detail::SessionWorker*>(worker); });
    } catch (const std::exception&) {
        throw WinApiException(translate(u"Could not start the network client"), code::kNotEnoughMemory);
    }
}

namespace {
struct ConnectionTarget {
    std::string host;
    uint16_t port;
    bool https;
};
} // namespace

Connection::Connection(const Session& session, const std::string& host, uint16_t port, bool https)
{
    if (!session.isOpen() || host.empty())
        throw WinApiException(translate(u"Could not open a connection to %0:%1").arg(String(host)).arg(port),
                              code::kInvalidParameter);
    reset(new ConnectionTarget{host, port, https}, [](void* target) { delete static_cast<ConnectionTarget*>(target); });
}

const std::string& Connection::host() const noexcept { return static_cast<ConnectionTarget*>(handle())->host; }
uint16_t Connection::port() const noexcept { return static_cast<ConnectionTarget*>(handle())->port; }
bool Connection::isHttps() const noexcept { return static_cast<ConnectionTarget*>(handle())->https; }

// --- URL ----------------------------------------------------------------------

Url::Url(const String& text) : text_(text)
{
    initCurl();
    CURLU* url = curl_url();
    if (url == nullptr)
        throw WinApiException(u"URL parse error", code::kNotEnoughMemory);
    auto part = [url](CURLUPart which, unsigned flags) {
        char* value = nullptr;
        std::string result;
        if (curl_url_get(url, which, &value, flags) == CURLUE_OK && value != nullptr)
            result = value;
        curl_free(value);
        return result;
    };
    const CURLUcode parsed = curl_url_set(url, CURLUPART_URL, toUtf8(text).c_str(), 0);
    if (parsed == CURLUE_OK) {
        scheme_ = part(CURLUPART_SCHEME, 0);
        host_ = part(CURLUPART_HOST, 0);
        const std::string port = part(CURLUPART_PORT, CURLU_DEFAULT_PORT);
        pathAndQuery_ = part(CURLUPART_PATH, 0);
        const std::string query = part(CURLUPART_QUERY, 0);
        if (!query.empty())
            pathAndQuery_ += "?" + query;
        // Appended, not assigned: g++ 12 at -O3 takes assigning a literal here
        // for an overlapping copy (-Wrestrict, GCC bug 105329).
        if (pathAndQuery_.empty())
            pathAndQuery_.push_back('/');
        port_ = static_cast<uint16_t>(std::strtoul(port.c_str(), nullptr, 10));
    }
    curl_url_cleanup(url);
    if (parsed != CURLUE_OK)
        throw WinApiException(u"URL parse error",
                              parsed == CURLUE_UNSUPPORTED_SCHEME ? code::kUnrecognizedScheme : code::kInvalidUrl);
    if (scheme_ != "http" && scheme_ != "https")
        throw WinApiException(u"URL parse error", code::kUnrecognizedScheme);
    if (host_.empty() || port_ == 0)
        throw WinApiException(u"URL parse error", code::kInvalidUrl);
    https_ = scheme_ == "https";
}

// --- request ------------------------------------------------------------------

template <typename T>
const T& Request::HeaderResult<T>::value() const
{
    if (!hasValue)
        throw std::logic_error("Result does not have a value.");
    return text;
}

template struct Request::HeaderResult<String>;
template struct Request::HeaderResult<uint32_t>;

Request::Request() { initCurl(); }

Request::~Request() { shutdown(); }

void Request::shutdown() noexcept
{
    alive_ = 0;
    close();
    connection_.reset();
    session_.reset();
}

Error Request::connect(const Url& url)
{
    try {
        if (!session_)
            session_ = std::make_unique<Session>();
        connection_ = std::make_unique<Connection>(*session_, url.host(), url.port(), url.isHttps());
        return {};
    } catch (const WinApiException& e) {
        return {e.errorCode()};
    } catch (...) {
        return {code::kUnhandledException};
    }
}

Error Request::open(const Connection& connection, const Url& url, const RequestOptions& options)
{
    try {
        close();
        CURL* easy = curl_easy_init();
        if (easy == nullptr) {
            logging::error("WinHttpOpenRequest:", code::kNotEnoughMemory);
            return {code::kNotEnoughMemory};
        }
        reset(easy, [](void* handle) { curl_easy_cleanup(static_cast<CURL*>(handle)); });
        const bool https = connection.isHttps();
        flags_ = options.flags | (https ? kFlagSecure : 0);
        headers_ = options.headers;
        effectiveUrl_ = (https ? std::string("https://") : std::string("http://")) + connection.host() + ":" +
                        std::to_string(connection.port()) + url.pathAndQuery();

        curl_slist* list = nullptr;
        if (options.acceptTypes.empty()) {
            list = curl_slist_append(list, "Accept:");
        } else {
            std::string accept = "Accept: ";
            for (size_t i = 0; i < options.acceptTypes.size(); ++i)
                accept += (i ? ", " : "") + toUtf8(options.acceptTypes[i]);
            list = curl_slist_append(list, accept.c_str());
        }
        // Each extra line on its own: a line break inside cannot start a new header.
        const std::string extra = toUtf8(headers_);
        size_t start = 0;
        while (start <= extra.size()) {
            size_t end = extra.find_first_of("\r\n", start);
            if (end == std::string::npos)
                end = extra.size();
            const std::string line = trimmed(std::string_view(extra).substr(start, end - start));
            if (!line.empty())
                list = curl_slist_append(list, line.c_str());
            start = end + 1;
        }
        if (headerList_ != nullptr)
            curl_slist_free_all(static_cast<curl_slist*>(headerList_));
        headerList_ = list;

        curl_easy_setopt(easy, CURLOPT_URL, effectiveUrl_.c_str());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // No redirect from an https address to a plain one.
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, https ? "https" : "http,https");
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt(easy, CURLOPT_USERAGENT, Session::userAgent());
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, list);
        curl_easy_setopt(easy, CURLOPT_HTTP_VERSION,
                         toUtf8(options.version) == "HTTP/1.0" ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1);
        if (!options.referrer.empty())
            curl_easy_setopt(easy, CURLOPT_REFERER, toUtf8(options.referrer).c_str());
        curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, static_cast<long>(options.bufferSize ? options.bufferSize : 16384));
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &Request::headerCallback);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Request::writeCallback);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 60L);
        // The platform's receive timeout: 30 s without a byte ends the request.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 30L);
        return {};
    } catch (const WinApiException& e) {
        return {e.errorCode()};
    } catch (...) {
        return {code::kUnhandledException};
    }
}

Error Request::start()
{
    if (!isOpen() || !session_)
        throw Exception(u"winhttp Request::start: invalid handle");
    CURL* easy = static_cast<CURL*>(handle());
    {
        std::lock_guard lock(lock_);
        bodyLength_ = static_cast<uint32_t>(body_.size());
        done_ = false;
        running_ = true;
        error_ = {};
        finalHeaders_.clear();
        finalStatus_ = -1;
        headersDone_ = false;
    }
    if (!body_.empty()) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body_.data());
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, "GET");
    }
    blockHeaders_.clear();
    blockStatus_ = -1;
    sentNotified_ = false;
    session_->worker()->submit(this);
    return {};
}

void Request::close()
{
    if (isOpen() && session_) {
        const bool wasRunning = session_->worker()->withdraw(this);
        // As the platform does for a handle closed under a running request.
        if (wasRunning && alive_ == kAliveMarker && !isDone()) {
            AsyncResult cancelled{0, code::kOperationCancelled};
            staticCallback(handle(), this, status::kRequestError, &cancelled, sizeof cancelled);
        }
    }
    closeHandle();
    if (headerList_ != nullptr) {
        curl_slist_free_all(static_cast<curl_slist*>(headerList_));
        headerList_ = nullptr;
    }
    std::lock_guard lock(lock_);
    running_ = false;
}

Request::Progress Request::progress() const
{
    std::lock_guard lock(lock_);
    return {statusCode_, contentLength_, bytesReceived_, done_};
}

bool Request::isDone() const
{
    std::lock_guard lock(lock_);
    return done_;
}

Error Request::result() const
{
    std::lock_guard lock(lock_);
    return error_;
}

uint32_t Request::bodyLength() const
{
    std::lock_guard lock(lock_);
    return bodyLength_;
}

bool Request::finishedNow() const { return isDone(); }

Request::HeaderResult<String> Request::queryHeaderString(const char* name) const
{
    std::lock_guard lock(lock_);
    HeaderResult<String> result;
    if (const std::string* value = findHeader(finalHeaders_, name)) {
        result.hasValue = true;
        result.text = fromUtf8(*value);
    } else {
        result.error = {code::kHeaderNotFound};
    }
    return result;
}

Request::HeaderResult<uint32_t> Request::queryStatusCode() const
{
    std::lock_guard lock(lock_);
    HeaderResult<uint32_t> result;
    if (finalStatus_ >= 0) {
        result.hasValue = true;
        result.text = static_cast<uint32_t>(finalStatus_);
    } else {
        result.error = {code::kHeaderNotFound};
    }
    return result;
}

Error Request::onStatus(uint32_t what, void* information, size_t length)
{
    switch (what) {
    case status::kSendRequestComplete:
    case status::kWriteComplete: return onSendComplete();
    case status::kHeadersAvailable: return onHeadersAvailable();
    case status::kReadComplete: return onReadComplete(information, length);
    case status::kRequestError: return onRequestError(static_cast<const AsyncResult*>(information));
    default: return {};
    }
}

Error Request::onComplete(Error error)
{
    {
        std::lock_guard lock(lock_);
        if (done_)
            return {};
        done_ = true;
        running_ = false;
        error_ = error;
    }
    MessageDelegateServer::instance().postCall(
        [signal = finished_.proxy(), error, self = this] { signal(error, self); });
    return {};
}

// The response is asked for by the transfer itself; nothing to do here.
Error Request::onSendComplete() { return {}; }

Error Request::onHeadersAvailable()
{
    const HeaderResult<uint32_t> statusQuery = queryStatusCode();
    if (!statusQuery.error.ok() && statusQuery.error.code != code::kHeaderNotFound)
        logging::error("queryHeaderU32:WinHttpQueryHeaders(", kQueryStatusNumber, "): ", statusQuery.error.code);
    const uint32_t statusCode = statusQuery.hasValue ? statusQuery.value() : 404;

    const HeaderResult<String> lengthQuery = queryHeaderString("Content-Length");
    uint64_t length = 0;
    if (lengthQuery.hasValue)
        length = lengthQuery.value().toUInt64();
    {
        std::lock_guard lock(lock_);
        statusCode_ = static_cast<int32_t>(statusCode);
        contentLength_ = length;
    }
    if (statusCode < 200 || statusCode >= 300)
        return {code::kHttpStatusRefused, statusCode};
    if (!lengthQuery.error.ok() && lengthQuery.error.code != code::kHeaderNotFound)
        return lengthQuery.error;
    return {};
}

Error Request::onReadComplete(const void* bytes, size_t count)
{
    if (count == 0) {
        onComplete({});
        return {};
    }
    const Error written = onData(bytes, count);
    if (!written.ok())
        return written;
    std::lock_guard lock(lock_);
    bytesReceived_ += count;
    return {};
}

Error Request::onRequestError(const AsyncResult* result)
{
    if (result == nullptr)
        return {code::kInvalidParameter};
    if (result->error == code::kResendRequest) {
        // Bounded: a server that keeps dropping the connection ends the request.
        if (resends_ >= kMaxResends)
            return {code::kConnectionError};
        ++resends_;
        return start();
    }
    return {result->error};
}

Error Request::onData(const void* bytes, size_t count)
{
    if (sink_ == nullptr)
        return {code::kWriteFault};
    try {
        sink_->write(bytes, count);
    } catch (...) {
        return {code::kWriteFault};
    }
    return {};
}

// --- worker side ----------------------------------------------------------------

size_t Request::headerLine(const char* data, size_t size)
{
    std::string_view line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        blockHeaders_.clear();
        blockStatus_ = -1;
        const size_t space = line.find(' ');
        if (space != std::string_view::npos) {
            const std::string digits = trimmed(line.substr(space + 1, 4));
            char* end = nullptr;
            const long value = std::strtol(digits.c_str(), &end, 10);
            if (end != digits.c_str() && value >= 0 && value < 1000)
                blockStatus_ = static_cast<int32_t>(value);
        }
        if (!sentNotified_) {
            sentNotified_ = true;
            staticCallback(handle(), this, status::kSendRequestComplete, nullptr, 0);
        }
        return finishedNow() ? 0 : size;
    }
    if (!line.empty()) {
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            blockHeaders_.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
        return size;
    }
    // The end of a header block: interim answers and redirects that the
    // transfer follows are not the response.
    if ((blockStatus_ >= 100 && blockStatus_ < 200) ||
        (isFollowedRedirect(blockStatus_) && findHeader(blockHeaders_, "Location") != nullptr))
        return size;
    {
        std::lock_guard lock(lock_);
        finalHeaders_ = blockHeaders_;
        finalStatus_ = blockStatus_;
        headersDone_ = true;
    }
    staticCallback(handle(), this, status::kHeadersAvailable, nullptr, 0);
    return finishedNow() ? 0 : size;
}

size_t Request::bodyData(const char* data, size_t size)
{
    if (size == 0)
        return 0;
    staticCallback(handle(), this, status::kReadComplete, const_cast<char*>(data), size);
    return finishedNow() ? 0 : size;
}

void Request::transferDone(int curlResult)
{
    if (finishedNow())
        return;
    const auto result = static_cast<CURLcode>(curlResult);
    if (result == CURLE_OK && headersDone_) {
        staticCallback(handle(), this, status::kReadComplete, nullptr, 0);
        return;
    }
    bool started = sentNotified_;
    {
        std::lock_guard lock(lock_);
        started = started || bytesReceived_ != 0;
    }
    AsyncResult failure{0, result == CURLE_OK ? code::kInvalidServerResponse : codeFromCurl(result, started)};
    staticCallback(handle(), this, status::kRequestError, &failure, sizeof failure);
}

size_t Request::headerCallback(char* data, size_t size, size_t count, void* context)
{
    return static_cast<Request*>(context)->headerLine(data, size * count);
}

size_t Request::writeCallback(char* data, size_t size, size_t count, void* context)
{
    return static_cast<Request*>(context)->bodyData(data, size * count);
}

void staticCallback(void* handle, void* context, uint32_t what, void* information, size_t length)
{
    static_cast<void>(handle);
    if (context == nullptr)
        return;
    auto* request = static_cast<Request*>(context);
    if (request->aliveMarker() != Request::kAliveMarker) {
        logging::error("winhttp::staticCallback called on expired object.  Call close before destroying.");
        return;
    }
    Error result;
    try {
        result = request->onStatus(what, information, length);
    } catch (const std::runtime_error& e) {
        logging::error("winhttp::staticCallback exception in callback: ", e.what());
        result = {code::kCallbackException};
    } catch (...) {
        logging::error("winhttp::staticCallback exception in callback");
        result = {code::kCallbackException};
    }
    if (result.ok())
        return;
    try {
        request->onComplete(result);
    } catch (const std::runtime_error& e) {
        logging::error("winhttp::staticCallback exception in completion handler: ", e.what());
    } catch (...) {
        logging::error("winhttp::staticCallback exception in completion handler");
    }
}

} // namespace zarn::winhttp
