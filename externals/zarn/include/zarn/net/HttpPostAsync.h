#pragma once
// The asynchronous HTTP POST client: sends a form over a plain socket
// connection, URL-encoded, or as multipart form data when files are attached,
// and hands the response to the GUI thread.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/net/HttpReplyReader.h"

namespace zarn {

struct HttpPostField {
    std::string name;
    String value;
};

struct HttpPostFile {
    std::string name;
    String path;
};

struct HttpPostForm {
    static constexpr const char* kDefaultBoundary =
        "83EA956140374f04A797259554FBAEB9xxx83EA956140374f04A797259554FBAEB9";

    std::vector<HttpPostField> fields;
    std::vector<HttpPostFile> files;
    // The boundary wanted; the writer picks another one when it occurs in the data.
    std::string boundary = kDefaultBoundary;
};

// ASCII letters and digits and - . _ ~ as they are, every other byte as %XX.
std::string urlEncode(std::string_view bytes);

// Appends the content header lines, the blank line and the body. Throws
// zarn::Exception "Could not read file %0" when an attached file cannot be
// read; nothing is appended then. Returns the boundary used (empty for a
// URL-encoded form).
std::string writeHttpPostContent(const HttpPostForm& form, std::string& out);

// The request line and the fixed header lines, then the content.
void writeHttpPostRequest(const std::string& host, const std::string& path, const HttpPostForm& form,
                          std::string& out);

class HttpPostAsync : public GuardedObject {
public:
    HttpPostAsync();
    ~HttpPostAsync() override;
    HttpPostAsync(const HttpPostAsync&) = delete;
    HttpPostAsync& operator=(const HttpPostAsync&) = delete;

    // Sends the form to an http address on a worker thread; `finished` follows
    // on the GUI thread. Throws zarn::Exception "Request already running" while
    // one runs and the URL's parse error for a bad address. A reply that is
    // malformed, cut short, or larger than its limits (64 KiB of header lines,
    // 16 MiB of body) finishes with an error and no response data.
    void post(const String& url, const HttpPostForm& form);
    // Stops a running request; its `finished` carries an error.
    void cancel();
    bool isRunning() const noexcept { return running_.load(); }

    const Signal<const HttpResponse&>& finished() const noexcept { return finished_; }

private:
    void run(std::string host, uint16_t port, std::string path, HttpPostForm form);

    Signal<const HttpResponse&> finished_;
    std::thread worker_;
    std::atomic<bool> running_{false};
    std::atomic<bool> cancelled_{false};
    // The worker's wake descriptor; cancel signals it.
    std::mutex wakeLock_;
    int wake_ = -1;
};

} // namespace zarn
