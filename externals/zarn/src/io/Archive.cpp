// The archive base: raw binary form over a byte stream, the text forms of
// typed values, byte-order marks and text decoding.

#include "zarn/io/Archive.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <utility>

#include "zarn/base/BadStringConversion.h"
#include "zarn/base/EncodeString.h"
#include "zarn/base/SystemPath.h"
#include "zarn/base/Format.h"
#include "zarn/text/NumberText.h"
#include "zarn/io/Stream.h"

namespace zarn {

static_assert(std::endian::native == std::endian::little, "raw archives are little-endian");

ArchiveReadFailException::ArchiveReadFailException()
    : ArchiveException(translate(u"Unexpected end of file or read failure"))
{
}

ArchiveReadFailException::ArchiveReadFailException(const String& detail)
    : ArchiveException(translate(u"Unexpected end of file or read failure").str() + u"\n" + detail)
{
}

ArchiveWriteFailException::ArchiveWriteFailException() : ArchiveException(translate(u"Failed writing to file")) {}

namespace {

// The plain decimal form nearly every stored number has, read once: what
// from_chars takes whole is a number the full checks below accept with the
// same value. Zero and normal values only; the rest goes the long way.
template <typename T>
bool readPlainFloatingBytes(std::string_view text, T& value) noexcept
{
    constexpr size_t kMaxPlain = 64;
    const size_t n = text.size();
    if (n == 0 || n > kMaxPlain)
        return false;
    // from_chars would also take "inf" and "nan", so the letters are kept out beforehand. A
    // leading plus passes this filter but from_chars refuses it, which sends "+1.5" the long way
    // too.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return false;
    T parsed{};
    const auto result = std::from_chars(text.data(), text.data() + n, parsed, std::chars_format::general);
    // Three things must hold: the number was in range, all characters were used, and the result is
    // zero or normal. A double text of "1e-310" parses but is subnormal, so it is left to
    // parseFloating. Until this test passes, value is untouched.
    if (result.ec != std::errc() || result.ptr != text.data() + n || !(parsed == 0 || std::isnormal(parsed)))
        return false;
    value = parsed;
    return true;
}

template <typename T>
bool readPlainFloating(const String& text, T& value) noexcept
{
    constexpr size_t kMaxPlain = 64;
    const size_t n = text.size();
    if (n == 0 || n > kMaxPlain)
        return false;
    char narrow[kMaxPlain];
    for (size_t i = 0; i < n; ++i) {
        // Units from 0x80 up are refused before the cast, which could otherwise turn a foreign
        // character into a digit: U+0131 cut to one byte is 0x31, the digit 1.
        if (text[i] >= 0x80)
            return false;
        narrow[i] = static_cast<char>(text[i]);
    }
    return readPlainFloatingBytes(std::string_view(narrow, n), value);
}

// Decimal digits without a leading zero (the base-detecting parser reads
// those as octal), a minus only for signed types and only before a digit
// other than zero; whatever does not fit goes the long way.
template <typename T>
bool readPlainInteger(std::string_view text, T& value) noexcept
{
    // For unsigned types first stays 0, so a minus sign fails the digit test below instead of
    // reaching from_chars.
    size_t first = 0;
    if constexpr (std::is_signed_v<T>)
        if (!text.empty() && text[0] == '-')
            first = 1;
    if (first >= text.size())
        return false;
    // A zero is accepted only as the single character "0". Both "007" and "-0" have more than one
    // character and return false.
    if (text[first] == '0') {
        if (text.size() != 1)
            return false;
        value = 0;
        return true;
    }
    if (text[first] < '1' || text[first] > '9')
        return false;
    T parsed{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, parsed, 10);
    // Overflow is reported through ec, so "2147483648" read into a 32-bit int returns false here
    // and leaves value as it was.
    if (result.ec != std::errc() || result.ptr != end)
        return false;
    value = parsed;
    return true;
}

// Floating text as the String parser reads it, then the forms the stream
// extraction refuses (infinities, NaN, values below the normal range).
template <typename T>
T parseFloating(const String& text)
{
    // The quick reader settles most plain decimal text without a conversion to UTF-8; its refusal
    // says nothing about whether the text is valid.
    if (T plain{}; readPlainFloating(text, plain))
        return plain;
    // The whole text is the number: the String parser takes "1.5x" as 1.5.
    double whole = 0;
    // The double in whole only serves as a gate and is then dropped; the number returned is parsed
    // again below for type T.
    if (!parseWholeFloating(toUtf8(text), whole))
        throw BadStringConversion(translate(u"Converting: \"%1\" to type: %2")
                                      .arg(text)
                                      .arg(std::is_same_v<T, float> ? u"float" : u"double"));
    bool ok = false;
    T value{};
    if constexpr (std::is_same_v<T, float>)
        value = text.toFloat(&ok);
    else
        value = text.toDouble(&ok);
    if (ok)
        return value;
    // This point is reached by text that is a whole number but that the String parser refused. It
    // is trimmed and loses one leading plus because from_chars accepts neither leading blanks nor
    // a plus sign.
    const std::string narrow = toUtf8(trim(text));
    const char* begin = narrow.data();
    const char* end = begin + narrow.size();
    if (begin != end && *begin == '+')
        ++begin;
    T parsed{};
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ec == std::errc() && result.ptr == end)
        return parsed;
    // The throwing form reports the conversion error.
    if constexpr (std::is_same_v<T, float>)
        return text.toFloat();
    else
        return text.toDouble();
}

// A number the target cannot hold is refused, never cut to another number.
template <typename Narrow, typename Wide>
Narrow narrowedOrRefused(Wide wide, const String& text, const String& owner)
{
    // in_range compares by mathematical value, even between signed and unsigned types. A stored
    // 300 meant for an unsigned char is thrown out here, where a bare cast would give 44.
    if (!std::in_range<Narrow>(wide))
        throw ArchiveException(translate(u"Value \"%0\" of \"%1\" is out of range").arg(trim(text)).arg(owner));
    return static_cast<Narrow>(wide);
}

} // namespace

// ---------------------------------------------------------------------------
// construction

Archive::Archive(uint32_t flags, int32_t encodedStrings)
    : flags_(flags),
      reading_((flags & archiveflags::kRead) != 0),
      raw_((flags & archiveflags::kText) == 0),
      encodedStrings_(encodedStrings)
{
}

// The stream is borrowed, since ownedStream_ stays empty, and must outlive the archive. The
// direction comes from the flags alone: passing an input stream does not by itself make the
// archive a reading one.
Archive::Archive(std::istream* input, uint32_t flags) : Archive(flags, 0) { input_ = input; }

Archive::Archive(std::ostream* output, uint32_t flags) : Archive(flags, 0) { output_ = output; }

// Copies the settings and the signal but not the scratch buffers, which carry nothing from one
// value to the next. Whether the streams are taken over depends on who owns them.
Archive::Archive(const Archive& other)
    : warningSignal(other.warningSignal),
      flags_(other.flags_),
      reading_(other.reading_),
      raw_(other.raw_),
      codePage_(other.codePage_),
      encodedStrings_(other.encodedStrings_),
      wideStrings_(other.wideStrings_),
      trimWhitespace_(other.trimWhitespace_),
      fileName_(other.fileName_)
{
    // A stream the other archive owns stays its own; the copy gets none.
    if (!other.ownedStream_) {
        // A borrowed stream is shared by both archives afterwards, position included: whatever one
        // of them reads or writes moves the other along as well.
        output_ = other.output_;
        input_ = other.input_;
    }
}

Archive::~Archive() = default;

// ---------------------------------------------------------------------------
// streams

std::ostream& Archive::outputStream()
{
    if (output_ == nullptr)
        throw ArchiveException(translate(u"Attempted to get invalid output stream"));
    return *output_;
}

std::istream& Archive::inputStream()
{
    if (input_ == nullptr)
        throw ArchiveException(translate(u"Attempted to get invalid input stream"));
    return *input_;
}

// Replaces whatever stream the archive had. The file name is stored last, so after a failed open
// the archive has no stream but still carries its former name. The reading and raw settings are
// not changed by opening.
void Archive::openOutputFile(const String& path)
{
    // Both pointers are cleared before the owned stream they may refer to is destroyed. If the
    // open then fails, outputStream() and inputStream() throw instead of handing out a dead
    // stream.
    input_ = nullptr;
    output_ = nullptr;
    ownedStream_.reset();
    // An empty result means that the path has no form the system accepts; the stream is then left
    // closed and the shared failure branch below reports it.
    const std::optional<std::string> utf8 = systemPath(path);
    auto stream = std::make_unique<std::ofstream>();
    if (utf8)
        stream->open(*utf8, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!utf8 || !stream->is_open() || !stream->good()) {
        // A path the system cannot take is never opened: no errno of its own.
        const int error = utf8 ? errno : EINVAL;
        throw ArchiveInvalidFileException(translate(u"Failed to open \"%1\" for writing: %2")
                                              .arg(path)
                                              .arg(systemErrorText(error)));
    }
    // The plain pointer is taken before the move, which empties the local one. The stream object
    // itself stays at the same address, so output_ remains valid under the new owner.
    output_ = stream.get();
    ownedStream_ = std::move(stream);
    fileName_ = path;
}

// The reading counterpart of openOutputFile, with the same order: old pointers cleared, old stream
// destroyed, new one opened, and the members set only after success. Binary mode keeps line ends
// and byte counts as they are in the file.
void Archive::openInputFile(const String& path)
{
    input_ = nullptr;
    output_ = nullptr;
    ownedStream_.reset();
    const std::optional<std::string> utf8 = systemPath(path);
    auto stream = std::make_unique<std::ifstream>();
    if (utf8)
        stream->open(*utf8, std::ios::binary | std::ios::in);
    if (!utf8 || !stream->is_open() || !stream->good())
        throw ArchiveInvalidFileException(translate(u"Failed to open \"%1\" for reading").arg(path));
    input_ = stream.get();
    ownedStream_ = std::move(stream);
    fileName_ = path;
}

// Measures the rest of the input by seeking to its end and back. No value means "unknown", as for
// a missing, failed or unseekable stream, and callers must not take it for zero.
std::optional<uint64_t> Archive::bytesLeft()
{
    if (input_ == nullptr)
        return std::nullopt;
    std::istream& in = *input_;
    if (!in.good())
        return std::nullopt;
    const std::streampos here = in.tellg();
    if (here == std::streampos(-1))
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const std::streampos end = in.tellg();
    // The state is cleared before going back, because a failed seek to the end would otherwise
    // block the return seek and leave the stream unusable for the reads that follow.
    in.clear();
    in.seekg(here);
    if (end == std::streampos(-1) || end < here || !in.good())
        return std::nullopt;
    return static_cast<uint64_t>(end - here);
}

// Must run at the very start of the input, or the detection throws and codePage_ keeps its value.
// Afterwards the stream stands just behind the mark, and the encoded string methods use the stored
// code page.
int Archive::readByteOrderMark()
{
    codePage_ = detectByteOrderMark(inputStream());
    return codePage_;
}

void Archive::readBytes(char* data, int size)
{
    // The stream is fetched before the size is looked at, so even a read of nothing throws when
    // the archive has no input.
    std::istream& in = inputStream();
    if (size <= 0)
        return;
    in.read(data, size);
    // A short read counts as failure: asking for 8 bytes with 5 left throws, although those 5 have
    // already been placed in data. Callers should not use the buffer after the exception.
    if (!in || in.gcount() != size)
        throw ArchiveReadFailException();
}

void Archive::writeBytes(const char* data, int size)
{
    std::ostream& out = outputStream();
    if (size <= 0)
        return;
    out.write(data, size);
    // This sees only what the stream knows at this moment. An ofstream buffers its data, so a full
    // disk may show up at a later write or flush.
    if (!out)
        throw ArchiveWriteFailException();
}

void Archive::readRaw(void* data, uint32_t count)
{
    // readBytes takes an int, which cannot hold every uint32_t count, so large reads are split. A
    // count of 3,000,000,000 becomes two pieces of 1,073,741,824 bytes and one of 852,516,352.
    constexpr uint32_t kPiece = 1u << 30;
    auto* bytes = static_cast<char*>(data);
    // An empty read still needs a stream, as the int-sized read does.
    if (count == 0)
        readBytes(bytes, 0);
    while (count > 0) {
        const uint32_t n = std::min(count, kPiece);
        readBytes(bytes, static_cast<int>(n));
        bytes += n;
        count -= n;
    }
}

void Archive::writeRaw(const void* data, uint32_t count)
{
    constexpr uint32_t kPiece = 1u << 30;
    const auto* bytes = static_cast<const char*>(data);
    // Keeps the rule of readRaw: writing nothing still throws when there is no output stream.
    if (count == 0)
        writeBytes(bytes, 0);
    while (count > 0) {
        const uint32_t n = std::min(count, kPiece);
        writeBytes(bytes, static_cast<int>(n));
        bytes += n;
        count -= n;
    }
}

// ---------------------------------------------------------------------------
// strings: always the binary string forms over the stream, whatever the mode,
// so that a text archive without structure can still carry its texts.

void Archive::readString(String& value)
{
    // Nothing in the stored data says which of the two string forms was used. The reading archive
    // must have the same encodedStrings_ choice as the writing one, or lengths and flags are
    // misread.
    if (encodedStrings_ != 0)
        readEncodedString(value);
    else
        readPlainString(value);
}

void Archive::writeString(const String& value)
{
    if (encodedStrings_ != 0)
        writeEncodedString(value);
    else
        writePlainString(value);
}

// Stores a 32-bit count of code units, one flag byte, then the text with one or two bytes per
// unit. "Hé" in the narrow form is 02 00 00 00, 00, 48 E9. readPlainString depends on exactly this
// order.
void Archive::writePlainString(const String& value)
{
    if (value.size() > kArchiveStringLimit)
        throw ArchiveException(translate(u"Text too long for the archive"));
    const uint32_t length = static_cast<uint32_t>(value.size());
    bool wide = wideStrings_;
    std::string ansi;
    if (!wide) {
        // The narrow form holds one byte per code unit; a text that does not
        // fit it is written wide (the flag travels with each string).
        ansi = wideToMultiByte(kCodePageWindows1252, value.data(), value.size());
        // The text is narrowed, widened again and compared, so a character that Windows-1252 lacks
        // or replaces by a similar one forces the wide form. The sizes must agree too, since the
        // reader takes the stored length as the number of narrow bytes.
        wide = ansi.size() != value.size() ||
               multiByteToWideN(kCodePageWindows1252, ansi.data(), ansi.size()) != value;
    }
    // The length counts code units in both forms, not bytes; the reader doubles it when the flag
    // says wide.
    writeRawValue<uint32_t>(length);
    writeRawValue<uint8_t>(wide ? 1 : 0);
    // An empty text is complete after its length and flag, five bytes in all.
    if (length == 0)
        return;
    if (wide) {
        // Each unit is written low byte first: U+0416 becomes 16 04. Splitting it by hand here
        // matches the way readPlainString puts the bytes together.
        writeBuffer_.resize(size_t(length) * 2);
        for (size_t i = 0; i < length; ++i) {
            writeBuffer_[2 * i] = static_cast<uint8_t>(value[i] & 0xFF);
            writeBuffer_[2 * i + 1] = static_cast<uint8_t>(value[i] >> 8);
        }
        writeBytes(reinterpret_cast<const char*>(writeBuffer_.data()), static_cast<int>(writeBuffer_.size()));
    } else {
        writeBytes(ansi.data(), static_cast<int>(ansi.size()));
    }
}

// Reads what writePlainString stores. The value is cleared first, so it is empty rather than stale
// if a read throws or the length is refused.
void Archive::readPlainString(String& value)
{
    value.clear();
    const uint32_t length = readRawValue<uint32_t>();
    // The flag is read before the length is judged, because an empty text has one as well;
    // returning without it would leave the next value one byte off.
    const bool wide = readRawValue<uint8_t>() != 0;
    if (length > kArchiveStringLimit)
        throw ArchiveException(translate(u"Archive appears to be corrupted"));
    if (length == 0)
        return;
    // Read in chunks: a damaged length runs into the end of the data before it
    // can claim much memory.
    const size_t total = wide ? size_t(length) * 2 : size_t(length);
    // For a wide text of 100,000 units the total is 200,000 bytes, read as three chunks of 65,536
    // and one of 3,392. The buffer grows by one chunk just before each read.
    constexpr size_t kChunk = 1 << 16;
    readBuffer_.clear();
    for (size_t done = 0; done < total;) {
        const size_t n = std::min(kChunk, total - done);
        readBuffer_.resize(done + n);
        readBytes(readBuffer_.data() + done, static_cast<int>(n));
        done += n;
    }
    if (wide) {
        // The buffer holds exactly two bytes for each unit at this point, since any shortfall has
        // already thrown, so the indexing below stays inside it.
        value.resize(length);
        const auto* bytes = reinterpret_cast<const uint8_t*>(readBuffer_.data());
        for (size_t i = 0; i < length; ++i)
            value[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    } else {
        value = multiByteToWideN(kCodePageWindows1252, readBuffer_.data(), readBuffer_.size());
    }
}

// Stores a 32-bit byte count and the encoded bytes, with no wide flag and no code page. The reader
// must therefore have the same codePage_ set before it reads, for instance through
// readByteOrderMark.
void Archive::writeEncodedString(const String& value)
{
    writeBuffer_.clear();
    size_t lost = 0;
    EncodeString(value, writeBuffer_, static_cast<unsigned>(codePage_), lost);
    // Saving goes on (the text stays readable), but the change is the caller's to show.
    if (lost != 0)
        warning(translate(u"%0 characters of \"%1\" cannot be stored in code page %2")
                    .arg(static_cast<unsigned long long>(lost))
                    .arg(value)
                    .arg(codePage_));
    // The limit applies to the encoded bytes, not to the characters, so it can be tested only
    // after encoding. Nothing has been written yet when this throws.
    if (writeBuffer_.size() > kArchiveStringLimit)
        throw ArchiveException(translate(u"Text too long for the archive"));
    writeRawValue<uint32_t>(static_cast<uint32_t>(writeBuffer_.size()));
    if (!writeBuffer_.empty())
        writeBytes(reinterpret_cast<const char*>(writeBuffer_.data()), static_cast<int>(writeBuffer_.size()));
}

// Gathers the bytes in chunks, as readPlainString does, and decodes them in one go, so a character
// of several bytes is not split at a chunk border. One trailing zero unit is removed at the end; a
// further one would stay in the text.
void Archive::readEncodedString(String& value)
{
    value.clear();
    const uint32_t count = readRawValue<uint32_t>();
    if (count > kArchiveStringLimit)
        throw ArchiveException(translate(u"Archive appears to be corrupted"));
    constexpr size_t kChunk = 1 << 16;
    readBuffer_.clear();
    for (size_t done = 0; done < count;) {
        const size_t n = std::min(kChunk, size_t(count) - done);
        readBuffer_.resize(done + n);
        readBytes(readBuffer_.data() + done, static_cast<int>(n));
        done += n;
    }
    DecodeString(reinterpret_cast<const uint8_t*>(readBuffer_.data()), readBuffer_.size(),
                 static_cast<unsigned>(codePage_), value);
    // The encoder stores the text's terminator with it.
    if (!value.empty() && value.back() == u'\0')
        value.pop_back();
}

// The wide and UTF-8 variants go through String and the common string methods, so all three text
// types share one stored form and a text written as one can be read as another.
void Archive::readWString(std::wstring& value)
{
    String text;
    readString(text);
    value = toStdWString(text);
}

void Archive::writeWString(const std::wstring& value) { writeString(fromStdWString(value)); }

void Archive::readUtf8(std::string& value)
{
    String text;
    readString(text);
    value = toUtf8(text);
}

void Archive::writeUtf8(const std::string& value) { writeString(fromUtf8(std::string_view(value))); }

// The text is dropped: a plain run of values has no place for comments, and bytes added for one
// would shift everything read afterwards.
void Archive::comment(const String&) {}

// ---------------------------------------------------------------------------
// typed writes

void Archive::writeValueAsText(bool value)
{
    // textValue_ is a scratch member shared by the text reads and writes. Its content lasts only
    // until the next value, so nothing should keep a reference to it.
    textValue_ = value ? u"1" : u"0";
    writeString(textValue_);
}

void Archive::writeValueAsText(char value)
{
    // The byte as a signed value widened to one code unit (0x80..0xFF give
    // U+FF80..U+FFFF), as the stored texts have always held it.
    textValue_.assign(1, static_cast<char16_t>(static_cast<int16_t>(static_cast<signed char>(value))));
    writeString(textValue_);
}

// The small integer types are widened so that they are stored as numbers, unlike plain char, which
// is stored as a character: 65 as a signed char gives "65", while the char of that value gives
// "A".
void Archive::writeValueAsText(signed char value) { writeValueAsText(static_cast<int>(value)); }
void Archive::writeValueAsText(unsigned char value) { writeValueAsText(static_cast<unsigned int>(value)); }
void Archive::writeValueAsText(short value) { writeValueAsText(static_cast<int>(value)); }
void Archive::writeValueAsText(unsigned short value) { writeValueAsText(static_cast<unsigned int>(value)); }

void Archive::writeValueAsText(int value)
{
    textValue_ = String::number(value);
    writeString(textValue_);
}

void Archive::writeValueAsText(unsigned int value)
{
    textValue_ = intToString(static_cast<uint32_t>(value));
    writeString(textValue_);
}

void Archive::writeValueAsText(long long value)
{
    textValue_ = String::number(value);
    writeString(textValue_);
}

void Archive::writeValueAsText(unsigned long long value)
{
    textValue_ = intToString(static_cast<uint64_t>(value));
    writeString(textValue_);
}

// As text, long takes the 64-bit route and is not held to the four bytes of the raw form.
void Archive::writeValueAsText(long value) { writeValueAsText(static_cast<long long>(value)); }
void Archive::writeValueAsText(unsigned long value) { writeValueAsText(static_cast<unsigned long long>(value)); }

void Archive::writeValueAsText(float value)
{
    // Fixed-digit forms lose small values and overflow with large ones.
    textValue_ = shortestNumberText(value);
    writeString(textValue_);
}

void Archive::writeValueAsText(double value)
{
    // Fixed-digit forms lose small values and overflow with large ones.
    textValue_ = shortestNumberText(value);
    writeString(textValue_);
}

// Goes through double, as the raw form does, so precision beyond a double is not kept in either
// mode.
void Archive::writeValueAsText(long double value) { writeValueAsText(static_cast<double>(value)); }

// All write overloads choose in the same way: a raw archive gets the value's bytes in a fixed
// order of fields, a text archive gets its text as a string. A bool takes one byte, 0 or 1, in raw
// form.
void Archive::write(bool value)
{
    if (raw_)
        writeRawValue<uint8_t>(value ? 1 : 0);
    else
        writeValueAsText(value);
}

void Archive::write(char value)
{
    if (raw_)
        writeRawValue(value);
    else
        writeValueAsText(value);
}

void Archive::write(signed char value)
{
    if (raw_)
        writeRawValue(value);
    else
        writeValueAsText(value);
}

void Archive::write(unsigned char value)
{
    if (raw_)
        writeRawValue(value);
    else
        writeValueAsText(value);
}

void Archive::write(short value)
{
    if (raw_)
        writeRawValue(value);
    else
        writeValueAsText(value);
}

void Archive::write(unsigned short value)
{
    if (raw_)
        writeRawValue(value);
    else
        writeValueAsText(value);
}

// From here on the raw integer widths are spelled out as fixed-size types, so the layout of the
// data does not follow the compiler's idea of int, long or long long.
void Archive::write(int value)
{
    if (raw_)
        writeRawValue<int32_t>(value);
    else
        writeValueAsText(value);
}

void Archive::write(unsigned int value)
{
    if (raw_)
        writeRawValue<uint32_t>(value);
    else
        writeValueAsText(value);
}

void Archive::write(long long value)
{
    if (raw_)
        writeRawValue<int64_t>(value);
    else
        writeValueAsText(value);
}

void Archive::write(unsigned long long value)
{
    if (raw_)
        writeRawValue<uint64_t>(value);
    else
        writeValueAsText(value);
}

// The raw format holds long as 4 bytes; a value it cannot hold is refused
// rather than cut.
void Archive::write(long value)
{
    if (raw_)
        writeRawValue<int32_t>(narrow_cast<int32_t>(value));
    else
        writeValueAsText(value);
}

void Archive::write(unsigned long value)
{
    if (raw_)
        writeRawValue<uint32_t>(narrow_cast<uint32_t>(value));
    else
        writeValueAsText(value);
}

void Archive::write(float value)
{
    if (raw_)
        writeRawValue(value);
    else
        writeValueAsText(value);
}

void Archive::write(double value)
{
    if (raw_)
        writeRawValue(value);
    else
        writeValueAsText(value);
}

// The size of long double differs between platforms, so the raw form holds it as a double, and
// read(long double&) takes back the same type.
void Archive::write(long double value)
{
    if (raw_)
        writeRawValue(static_cast<double>(value));
    else
        writeValueAsText(value);
}

// ---------------------------------------------------------------------------
// typed reads

void Archive::readValueFromText(bool& value)
{
    // An empty text means false; it does not reach stringToBool.
    readString(textValue_);
    value = textValue_.empty() ? false : stringToBool(textValue_);
}

// Undoes writeValueAsText(char), and also takes numbers. A single unit is read as a character, so
// "7" gives the digit's code 0x37 and not the number 7, whereas "65" is read as a number and gives
// "A".
void Archive::readValueFromText(char& value)
{
    readString(textValue_);
    if (textValue_.empty()) {
        value = 0;
        return;
    }
    if (textValue_.size() == 1) {
        const char16_t unit = textValue_[0];
        // The upper range holds the sign-extended bytes: 0xE9 was stored as U+FFE9, and the mask
        // brings 0xE9 back. U+00E9 is accepted for the same byte, while a unit between the ranges,
        // such as U+0416, falls through to the exception.
        if (unit <= 0xFF || unit >= 0xFF80) {
            value = static_cast<char>(unit & 0xFF);
            return;
        }
    } else {
        // Not written by this archive; accept a number.
        bool ok = false;
        const int number = textValue_.toInt(&ok, -1);
        if (ok) {
            value = static_cast<char>(number);
            return;
        }
    }
    throw BadStringConversion(translate(u"Converting: \"%1\" to type: %2").arg(textValue_).arg(u"char"));
}

void Archive::readValueFromText(long& value)
{
    long long wide = value;
    readTextValue(wide);
    value = static_cast<long>(wide);
}

void Archive::readValueFromText(unsigned long& value)
{
    unsigned long long wide = value;
    readTextValue(wide);
    value = static_cast<unsigned long>(wide);
}

// Matches the write side, where a long double is stored with the precision of a double.
void Archive::readValueFromText(long double& value)
{
    double narrow = 0;
    readTextValue(narrow);
    value = narrow;
}

// An empty text reads as zero, a rule all the readTextValue overloads here share. Otherwise the
// number is parsed as an int and then range-checked, so "200" throws instead of wrapping to -56.
// The element name goes into that message.
void Archive::readTextValue(signed char& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0 : narrowedOrRefused<signed char>(textValue_.toInt(nullptr, -1), textValue_, elementName());
}

// Parsed as unsigned first, then checked against the target: 255 is accepted and 256 is refused.
void Archive::readTextValue(unsigned char& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0 : narrowedOrRefused<unsigned char>(textValue_.toUInt(nullptr, -1), textValue_, elementName());
}

void Archive::readTextValue(short& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0 : narrowedOrRefused<short>(textValue_.toInt(nullptr, -1), textValue_, elementName());
}

void Archive::readTextValue(unsigned short& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0 : narrowedOrRefused<unsigned short>(textValue_.toUInt(nullptr, -1), textValue_, elementName());
}

// No narrowing check follows here or in the wider overloads, because the parser's result goes
// straight into the target.
void Archive::readTextValue(int& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0 : textValue_.toInt(nullptr, -1);
}

void Archive::readTextValue(unsigned int& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0 : textValue_.toUInt(nullptr, -1);
}

void Archive::readTextValue(long long& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0 : textValue_.toInt64(nullptr, -1);
}

void Archive::readTextValue(unsigned long long& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0 : textValue_.toUInt64(nullptr, -1);
}

// Parsed for float itself rather than read as a double and cut down, so the checks in
// parseFloating for zero, normal and out-of-range values are those of the target type.
void Archive::readTextValue(float& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0.0f : parseFloating<float>(textValue_);
}

void Archive::readTextValue(double& value)
{
    readString(textValue_);
    value = textValue_.empty() ? 0.0 : parseFloating<double>(textValue_);
}

// The read overloads mirror the write ones and must use the same raw types, because the data
// carries no type information. For bool every byte other than zero counts as true, although write
// stores only 0 and 1.
void Archive::read(bool& value)
{
    if (raw_)
        value = readRawValue<uint8_t>() != 0;
    else
        readValueFromText(value);
}

void Archive::read(char& value)
{
    if (raw_)
        value = readRawValue<char>();
    else
        readValueFromText(value);
}

void Archive::read(signed char& value)
{
    if (raw_)
        value = readRawValue<signed char>();
    else
        readValueFromText(value);
}

void Archive::read(unsigned char& value)
{
    if (raw_)
        value = readRawValue<unsigned char>();
    else
        readValueFromText(value);
}

void Archive::read(short& value)
{
    if (raw_)
        value = readRawValue<short>();
    else
        readValueFromText(value);
}

void Archive::read(unsigned short& value)
{
    if (raw_)
        value = readRawValue<unsigned short>();
    else
        readValueFromText(value);
}

void Archive::read(int& value)
{
    if (raw_)
        value = readRawValue<int32_t>();
    else
        readValueFromText(value);
}

void Archive::read(unsigned int& value)
{
    if (raw_)
        value = readRawValue<uint32_t>();
    else
        readValueFromText(value);
}

void Archive::read(long long& value)
{
    if (raw_)
        value = readRawValue<int64_t>();
    else
        readValueFromText(value);
}

void Archive::read(unsigned long long& value)
{
    if (raw_)
        value = readRawValue<uint64_t>();
    else
        readValueFromText(value);
}

// Takes four bytes, as write(long) stores them, even where long has eight. Going through int32_t
// keeps the sign: FF FF FF FF is read as -1.
void Archive::read(long& value)
{
    if (raw_)
        value = readRawValue<int32_t>();
    else
        readValueFromText(value);
}

// The unsigned type keeps the value positive where unsigned long is wider: FF FF FF FF is read as
// 4,294,967,295.
void Archive::read(unsigned long& value)
{
    if (raw_)
        value = readRawValue<uint32_t>();
    else
        readValueFromText(value);
}

void Archive::read(float& value)
{
    if (raw_)
        value = readRawValue<float>();
    else
        readValueFromText(value);
}

void Archive::read(double& value)
{
    if (raw_)
        value = readRawValue<double>();
    else
        readValueFromText(value);
}

void Archive::read(long double& value)
{
    if (raw_)
        value = readRawValue<double>();
    else
        readValueFromText(value);
}

// ---------------------------------------------------------------------------
// structure: an archive without structure has no elements or attributes

bool Archive::isStructured() const { return false; }
// False tells the caller that no element was opened. Nothing is read or written, so code made for
// structured archives can run over a plain stream without moving it.
bool Archive::beginElement(const wchar_t*) { return false; }
void Archive::endElement() {}
// Answers true although beginElement opens nothing. Values in a plain stream are found by position
// alone, so a caller that asks before reading must go on and read; skipping one would misplace all
// that follow.
bool Archive::hasElement(const wchar_t*) { return true; }
bool Archive::beginCData() { return false; }
void Archive::endCData() {}
bool Archive::beginAttribute(const wchar_t*) { return false; }
bool Archive::inAttribute() const { return false; }
void Archive::endAttribute() {}
// True for the same reason as in hasElement.
bool Archive::hasAttribute(const wchar_t*) { return true; }
// Only passes the text to the signal; the current transfer goes on afterwards, as
// writeEncodedString expects.
void Archive::warning(const String& text) { warningSignal.emit(text); }
RCPtr<ArchiveMemento> Archive::createMemento() { return {}; }
// With no elements there are no children, so a loop that walks them ends at once.
bool Archive::enterFirstChild() { return false; }
bool Archive::enterNextChild() { return false; }
// With no elements the name is empty, and so is the owner shown in an out-of-range message from
// this class.
String Archive::elementName() { return {}; }
void Archive::setTrimWhitespace(bool trim) { trimWhitespace_ = trim; }

String ArchiveMemento::toString() { return {}; }

// ---------------------------------------------------------------------------
// byte-order marks and text decoding

namespace {

// One byte-order mark and the code page it stands for. Only the first length bytes belong to the
// mark; the rest is padding, which matters because zero is also a genuine mark byte in the
// four-byte entries.
struct MarkCandidate {
    uint8_t bytes[4];
    size_t length;
    int codePage;
};

// The order of the entries has no effect on the result, since bestMark looks through all of them
// and prefers the longest. FF FE is the beginning of FF FE 00 00, so a first-match search would
// depend on the order.
constexpr MarkCandidate kMarks[] = {
    {{0xEF, 0xBB, 0xBF, 0}, 3, 65001},
    {{0xFF, 0xFE, 0, 0}, 2, 1200},
    {{0xFE, 0xFF, 0, 0}, 2, 1201},
    {{0xFF, 0xFE, 0x00, 0x00}, 4, 12000},
    {{0x00, 0x00, 0xFE, 0xFF}, 4, 12001},
};

} // namespace

// Matching is done on a prefix of at most four bytes read one at a time.
static const MarkCandidate* bestMark(const uint8_t* bytes, size_t count)
{
    const MarkCandidate* best = nullptr;
    for (const MarkCandidate& mark : kMarks) {
        // The count is tested first because the prefix is zero-filled. A stream holding just FF FE
        // gives FF FE 00 00 in the array, which would pass for the four-byte mark if only the
        // bytes were compared.
        if (count < mark.length || !std::equal(mark.bytes, mark.bytes + mark.length, bytes))
            continue;
        // With four bytes FF FE 00 00 both 1200 and 12000 match, and the longer mark wins.
        if (best == nullptr || mark.length > best->length)
            best = &mark;
    }
    return best;
}

// Reads bytes while some candidate can still grow and matches so far.
template <typename Next>
static size_t readMarkPrefix(uint8_t (&prefix)[4], Next&& next)
{
    // Before each read, the bytes so far are compared with the start of every longer mark. Plain
    // text costs one byte: "H" is read, no mark begins with it, and the loop stops. The last byte
    // read may belong to the text, so callers must seek afterwards.
    size_t count = 0;
    while (count < 4) {
        bool canGrow = false;
        for (const MarkCandidate& mark : kMarks)
            if (mark.length > count && std::equal(prefix, prefix + count, mark.bytes))
                canGrow = true;
        if (!canGrow)
            break;
        // The callback returns a byte as 0 to 255, or a negative number at the end of the data; a
        // stream shorter than a mark is therefore no error.
        const int byte = next();
        if (byte < 0)
            break;
        prefix[count++] = static_cast<uint8_t>(byte);
    }
    return count;
}

int detectByteOrderMark(TStream& stream)
{
    // The start position is checked by going to the beginning and comparing. If the stream was
    // elsewhere it is put back before the exception, so the caller finds it where it was.
    const int64_t start = stream.position();
    stream.seek(0, 0);
    if (stream.position() != start) {
        stream.seek(start, 0);
        throw ArchiveException(translate(u"Byte order mark may only be read when stream is at start position"));
    }
    const int64_t size = stream.size();
    uint8_t prefix[4] = {};
    const size_t count = readMarkPrefix(prefix, [&]() -> int {
        // The end is recognised from position and size, so no read is attempted beyond it.
        if (stream.position() >= size)
            return -1;
        uint8_t byte = 0;
        stream.read(&byte, 1);
        return byte;
    });
    const MarkCandidate* mark = bestMark(prefix, count);
    // Puts the stream right behind the mark, or back at the beginning when there is none. For FF
    // FE 41 three bytes were read but the mark has two, so 41 is handed back to the next reader.
    stream.seek(mark ? static_cast<int64_t>(mark->length) : 0, 0);
    // 28591 is the answer for data without a mark; decodeText has a case for it.
    return mark ? mark->codePage : 28591;
}

int detectByteOrderMark(std::istream& stream)
{
    const std::streampos start = stream.tellg();
    stream.clear();
    stream.seekg(0, std::ios::beg);
    const std::streampos zero = stream.tellg();
    if (start != zero) {
        // The old position is restored before the exception, as in the TStream version.
        stream.clear();
        stream.seekg(start);
        throw ArchiveException(translate(u"Byte order mark may only be read when stream is at start position"));
    }
    uint8_t prefix[4] = {};
    const size_t count = readMarkPrefix(prefix, [&]() -> int {
        const auto c = stream.get();
        return c == std::char_traits<char>::eof() ? -1 : static_cast<int>(static_cast<uint8_t>(c));
    });
    const MarkCandidate* mark = bestMark(prefix, count);
    // Reaching the end while looking for a mark sets the end and fail bits, and a failed stream
    // ignores seekg. Clearing first lets an empty or very short input be read normally afterwards.
    stream.clear();
    stream.seekg(mark ? static_cast<std::streamoff>(mark->length) : 0, std::ios::beg);
    return mark ? mark->codePage : 28591;
}

// Expects the bytes behind the mark, which is where detectByteOrderMark leaves the stream; a mark
// still in front is not removed here.
String decodeText(const std::string& bytes, int codePage)
{
    String result;
    switch (codePage) {
    case 1200:
    case 1201: {
        const bool bigEndian = codePage == 1201;
        // Two bytes make one unit, so an odd last byte is dropped. The bytes 41 04 give U+0441
        // under code page 1200 and U+4104 under 1201.
        result.resize(bytes.size() / 2);
        for (size_t i = 0; i < result.size(); ++i) {
            const auto a = static_cast<uint8_t>(bytes[2 * i]);
            const auto b = static_cast<uint8_t>(bytes[2 * i + 1]);
            result[i] = bigEndian ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>((b << 8) | a);
        }
        break;
    }
    // Text without a mark is decoded with the Windows-1252 table, in which 0x80 is the euro sign.
    case 28591:
        result = multiByteToWideN(kCodePageWindows1252, bytes.data(), bytes.size());
        break;
    case 65001: {
        // UTF-8 text ends at its first zero byte: "ab", a zero and "cd" give "ab". The other code
        // pages have no such stop.
        const size_t end = bytes.find('\0');
        result = fromUtf8N(bytes.data(), end == std::string::npos ? bytes.size() : end);
        break;
    }
    // Code pages 12000 and 12001 can come from detectByteOrderMark but have no case here, so they
    // end in this exception.
    default:
        throw ArchiveException(translate(u"Unhandled codepage"));
    }
    // No text from bytes that are there is taken as a failed decoding, and the bytes are read
    // again as Windows-1252. A single byte under code page 1200 comes here, because 1 / 2 leaves
    // no unit.
    if (result.empty() && !bytes.empty())
        result = multiByteToWideN(kCodePageWindows1252, bytes.data(), bytes.size());
    return result;
}

// Reads from the current position to the end, so the mark should be detected first: that yields
// the code page and also skips the mark. Buffer iterators are used because they do not skip white
// space.
String readAllText(std::istream& stream, int codePage)
{
    std::string bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    return decodeText(bytes, codePage);
}

// ---------------------------------------------------------------------------
// one-value transfers of texts and containers

void serialize(Archive& archive, String& value)
{
    if (archive.isReading())
        archive.readString(value);
    else
        archive.writeString(value);
}

void serialize(Archive& archive, std::wstring& value)
{
    if (archive.isReading())
        archive.readWString(value);
    else
        archive.writeWString(value);
}

// The bytes are treated as UTF-8 text and converted to String on the way, so this is not a
// transfer for arbitrary binary data.
void serialize(Archive& archive, std::string& value)
{
    if (archive.isReading())
        archive.readUtf8(value);
    else
        archive.writeUtf8(value);
}

// Structured archives hold one "item" per entry with a "key" and a "value" inside; others hold a
// count followed by alternating keys and values. Reading replaces the map's content, and a failure
// part of the way leaves the entries read so far.
void serializeStringMap(Archive& archive, std::map<String, String>& map)
{
    if (archive.isStructured()) {
        if (archive.isReading()) {
            map.clear();
            ArchiveItemIterator items(archive, L"item");
            while (items.next()) {
                String key;
                String value;
                serializeElement(archive, L"key", key);
                serializeElement(archive, L"value", value);
                // Assigning through the index means that the last of several entries with the same
                // key wins, where an insert would keep the first.
                map[key] = value;
            }
        } else {
            for (auto& [key, value] : map) {
                ArchiveElementScope item(archive, L"item");
                // Keys in a map are const, but the transfer functions take a reference they could
                // also read into, so a copy is passed.
                String k = key;
                serializeElement(archive, L"key", k);
                serializeElement(archive, L"value", value);
            }
        }
        return;
    }
    // When writing this is the real count; when reading, serialize replaces it with the stored one
    // before the loop uses it.
    uint32_t count = static_cast<uint32_t>(map.size());
    serialize(archive, count);
    if (archive.isReading()) {
        map.clear();
        for (uint32_t i = 0; i < count; ++i) {
            String key;
            String value;
            serialize(archive, key);
            serialize(archive, value);
            map[key] = value;
        }
    } else {
        for (auto& [key, value] : map) {
            String k = key;
            serialize(archive, k);
            serialize(archive, value);
        }
    }
}

// Uses the same two layouts as the map, except that a structured item holds its text directly,
// without a named element inside.
void serializeStringList(Archive& archive, std::vector<String>& list)
{
    if (archive.isStructured()) {
        if (archive.isReading()) {
            list.clear();
            ArchiveItemIterator items(archive, L"item");
            while (items.next()) {
                // The empty text is added first and then filled in place. If reading it throws,
                // that last entry remains in the list.
                list.emplace_back();
                serialize(archive, list.back());
            }
        } else {
            for (String& text : list) {
                ArchiveElementScope item(archive, L"item");
                serialize(archive, text);
            }
        }
        return;
    }
    uint32_t count = static_cast<uint32_t>(list.size());
    if (!archive.isReading()) {
        // The count was narrowed above, so it is checked against the real size before it is
        // written.
        if (list.size() > UINT32_MAX)
            throw ArchiveException(translate(u"Too many texts for the archive"));
        serialize(archive, count);
        for (String& text : list)
            serialize(archive, text);
        return;
    }
    try {
        serialize(archive, count);
        // Every text of a binary archive starts with its 32-bit length, and
        // one of any other form takes a byte at least.
        if (const std::optional<uint64_t> left = archive.bytesLeft()) {
            const uint64_t least = archive.isRaw() ? 4 : 1;
            // Ten bytes left in a raw archive allow at most 10 / 4 = 2 texts, so a count of 3 is
            // refused before any is read. When the remaining size is unknown this check is skipped
            // and a false count ends in a read failure instead.
            if (count > *left / least)
                throw ArchiveException(translate(u"Archive appears to be corrupted"));
        }
        // The texts are gathered in a local vector and moved over only when all have arrived, so
        // an exception in this branch leaves the caller's list unchanged.
        std::vector<String> texts;
        // The reservation is capped at 4096 entries whatever the count claims; longer lists simply
        // grow as they are read.
        texts.reserve(std::min<uint32_t>(count, 4096));
        for (uint32_t i = 0; i < count; ++i) {
            texts.emplace_back();
            serialize(archive, texts.back());
        }
        list = std::move(texts);
    } catch (ArchiveException& e) {
        // The exception is caught by reference and rethrown with a bare throw, so the added file
        // name stays with it and callers still see its exact type.
        if (!archive.fileName().empty())
            e.addContext(u"\n" + archive.fileName());
        throw;
    }
}

bool readPlainArchiveValue(std::string_view text, bool& value) noexcept
{
    // Exactly what the boolean text reader makes of a digit.
    if (text.size() != 1 || (text[0] != '0' && text[0] != '1'))
        return false;
    value = text[0] == '1';
    return true;
}

// For these readers, false means "use the general reader", not "bad text", and value is then
// untouched. An int takes "-5" at once, while the unsigned overloads turn it down at the minus
// sign.
bool readPlainArchiveValue(std::string_view text, int& value) noexcept { return readPlainInteger(text, value); }
bool readPlainArchiveValue(std::string_view text, unsigned int& value) noexcept { return readPlainInteger(text, value); }
bool readPlainArchiveValue(std::string_view text, long long& value) noexcept { return readPlainInteger(text, value); }
bool readPlainArchiveValue(std::string_view text, unsigned long long& value) noexcept
{
    return readPlainInteger(text, value);
}
// Parsed for the target type, so a number may be plain as a double yet not as a float: "1e300"
// passes in the double overload and is refused here as out of range.
bool readPlainArchiveValue(std::string_view text, float& value) noexcept { return readPlainFloatingBytes(text, value); }
bool readPlainArchiveValue(std::string_view text, double& value) noexcept { return readPlainFloatingBytes(text, value); }

} // namespace zarn
