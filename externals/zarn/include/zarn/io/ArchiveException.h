#pragma once
// The archive exception family. Every failure of an archive is an
// ArchiveException, so a caller that loads settings can catch one type, report
// it and go on.

#include <cstdint>

#include "zarn/base/Exception.h"

namespace zarn {

// A failure after which the program goes on: reported to the user, not fatal.
class NonFatalException : public Exception {
public:
    explicit NonFatalException(const String& message) : Exception(message) {}
    NonFatalException(const FormatArg& message) : Exception(message) {}
};

class ArchiveException : public NonFatalException {
public:
    explicit ArchiveException(const String& message) : NonFatalException(message) {}
    ArchiveException(const FormatArg& message) : NonFatalException(message) {}

    // Appends text (such as the file being loaded) to the message on the way
    // up, and logs the exception again with it when there is a process log.
    void addContext(const String& text);
};

// "Unexpected end of file or read failure"
class ArchiveReadFailException : public ArchiveException {
public:
    ArchiveReadFailException();
    // The fixed text, then on a line of its own what ended where (the file,
    // the place, the bytes missing).
    explicit ArchiveReadFailException(const String& detail);
};

// "Failed writing to file"
class ArchiveWriteFailException : public ArchiveException {
public:
    ArchiveWriteFailException();
};

// An archive of the wrong kind, or an archive file that cannot be opened.
class ArchiveInvalidFileException : public ArchiveException {
public:
    explicit ArchiveInvalidFileException(const String& message) : ArchiveException(message) {}
    ArchiveInvalidFileException(const FormatArg& message) : ArchiveException(message) {}
};

// A damaged or foreign archive file. The message names the file, the line and
// the column; the three are also kept for callers that show them apart.
class ArchiveCorruptedException : public ArchiveException {
public:
    explicit ArchiveCorruptedException(const String& message) : ArchiveException(message) {}
    ArchiveCorruptedException(const String& message, const String& fileName, int32_t line, int32_t column)
        : ArchiveException(message), fileName_(fileName), line_(line), column_(column)
    {
    }

    const String& fileName() const noexcept { return fileName_; }
    int32_t line() const noexcept { return line_; }
    int32_t column() const noexcept { return column_; }

private:
    String fileName_;
    int32_t line_ = 0;
    int32_t column_ = 0;
};

// Thrown by the DOM reader; the message is the reader's.
class DomXmlException : public Exception {
public:
    explicit DomXmlException(const String& message) : Exception(message) {}
    DomXmlException(const FormatArg& message) : Exception(message) {}
    // "Parse failed at line: %1, column: %2".
    DomXmlException(int32_t line, int32_t column);

    // Where the parse failed; 0 when the failure has no place.
    int32_t line() const noexcept { return line_; }
    int32_t column() const noexcept { return column_; }

private:
    int32_t line_ = 0;
    int32_t column_ = 0;
};

} // namespace zarn
