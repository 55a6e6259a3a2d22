#pragma once
// A wide output stream that writes straight into a caller's String, so values
// printed with the standard stream formatting need no copy afterwards.
//
// The stream is a std::wostream: the standard library formats numbers only for
// char and wchar_t, not for char16_t. Each wchar_t written lands in the String
// at once as UTF-16 (a character above U+FFFF as a surrogate pair). Reading
// through the buffer delivers the String's code units one by one.

#include <cstdint>
#include <ostream>
#include <streambuf>

#include "zarn/base/String.h"

namespace zarn {

class StringStreamBuf : public std::wstreambuf {
public:
    explicit StringStreamBuf(String& target) : target(&target) {}
    StringStreamBuf(const StringStreamBuf&) = delete;
    StringStreamBuf& operator=(const StringStreamBuf&) = delete;

protected:
    int_type overflow(int_type c) override;
    int_type underflow() override;
    int_type uflow() override;
    int_type pbackfail(int_type c) override;

private:
    // No get or put area: every character goes through the virtuals above.
    wchar_t held = 0;
    bool pending = false; // held is returned by the next read
    String* target;
    uint64_t readIndex = 0;
};

class StringStreamBase : public std::wostream {
public:
    explicit StringStreamBase(String& target);
    StringStreamBase(const StringStreamBase&) = delete;
    StringStreamBase& operator=(const StringStreamBase&) = delete;

    StringStreamBuf& buffer() noexcept { return buffer_; }

private:
    StringStreamBuf buffer_;
};

class StringStream : public StringStreamBase {
public:
    explicit StringStream(String& target) : StringStreamBase(target) {}
};

// Writes a String into any wide stream as code points, honouring width and fill.
std::wostream& operator<<(std::wostream& out, const String& text);

} // namespace zarn
