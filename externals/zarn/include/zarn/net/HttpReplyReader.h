#pragma once
// The reader of an HTTP/1.x reply as the POST client receives it: the status
// line, the header lines (interim 1xx replies skipped) and a body delimited by
// its length, by chunks or by the end of the connection.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "zarn/base/Exception.h"
#include "zarn/base/String.h"

namespace zarn {

struct HttpResponse {
    uint32_t versionMajor = 0;
    uint32_t versionMinor = 0;
    uint32_t statusCode = 0;
    String statusText;
    // Empty when the exchange went through.
    String error;
    std::string body;
    // Header names in lower case.
    std::map<std::string, std::string> headers;

    void reset() { *this = HttpResponse(); }
};

// A reply that is malformed, cut short or larger than the reader's limits;
// the message says which ("invalid status line", "reply too large", ...).
// Writes no log line: the client hands it on with its outcome.
class HttpReplyError : public Exception {
public:
    explicit HttpReplyError(const String& message) : Exception(message, NoLog{}) {}
};

// Reads a reply as it arrives. The reply is outside input: sizes are checked
// against the limits before they are used, and consumed bytes are dropped at
// once, so what is held is the body so far plus at most one bounded line or
// header block.
class HttpReplyReader {
public:
    // Status lines and header lines, interim replies and trailer included.
    static constexpr size_t kMaxHeadBytes = 64 * 1024;
    // A chunk-size line with its extensions.
    static constexpr size_t kMaxChunkLineBytes = 1024;
    static constexpr size_t kMaxBodyBytes = 16 * 1024 * 1024;
    // What the client reads from the connection at most in one go.
    static constexpr size_t kPieceBytes = 16384;

    // Fills `response` as the reply is read; it is reset when the head arrives.
    explicit HttpReplyReader(HttpResponse& response) : response_(response) {}
    HttpReplyReader(const HttpReplyReader&) = delete;
    HttpReplyReader& operator=(const HttpReplyReader&) = delete;

    // Takes the next bytes; true once the reply is complete (bytes after its
    // end are not read). Throws HttpReplyError.
    bool feed(const char* data, size_t size);
    // The peer closed the connection: a reply that needs more bytes throws
    // HttpReplyError "invalid response" (no complete head) or "truncated reply".
    void finish();
    bool isComplete() const noexcept { return state_ == State::Done; }

private:
    enum class State { Head, Length, ToClose, ChunkSize, ChunkData, ChunkEnd, Trailer, Done };

    size_t available() const { return pending_.size() - at_; }
    size_t find(std::string_view pattern);
    size_t findInHead(std::string_view pattern);
    bool step();
    bool readHead();
    void parseHead(std::string_view head);
    void parseStatusLine(std::string_view line);
    bool readBody();
    bool readChunkSize();
    bool readChunkEnd();
    bool readTrailer();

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

// Reads a whole reply the way the client reads what it receives before the
// server closes the connection, in pieces of the size it receives: bytes past
// the reply's end are ignored. True on success; otherwise `out` holds only the
// error text.
bool parseHttpResponse(std::string_view raw, HttpResponse& out);

} // namespace zarn
