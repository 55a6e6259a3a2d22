#pragma once
// zarn::Archive: the value archive every persistent object saves and loads
// through. The same serialize code runs in both directions; the archive's
// reading flag decides whether a call fills the value or stores it, and its
// mode decides the form: raw bytes, plain text, or the archive's own typed
// operations.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zarn/io/ArchiveException.h"
#include "zarn/base/RCPtr.h"
#include "zarn/base/Signal.h"
#include "zarn/base/String.h"

namespace zarn {

class ArchiveMemento;
class TStream;

// Archive mode flags.
namespace archiveflags {
inline constexpr uint32_t kRead = 0x01;   // values are read into the caller's variables
inline constexpr uint32_t kWrite = 0x02;  // file-backed archives open their target for writing
inline constexpr uint32_t kText = 0x04;   // values travel as texts; clear: raw binary
inline constexpr uint32_t kTyped = 0x10;  // transfers call the typed read/write operations
} // namespace archiveflags

// Code pages the byte-order mark detection reports.
inline constexpr int kCodePageUtf16Be = 1201;
inline constexpr int kCodePageUtf32Le = 12000;
inline constexpr int kCodePageUtf32Be = 12001;

// Strings longer than this (code units or bytes) mark a damaged raw archive.
inline constexpr uint32_t kArchiveStringLimit = 0x8000000;

class Archive {
public:
    // flags: archiveflags bits. encodedStrings non-zero selects the encoded
    // string form (a byte count and the text in the archive's code page).
    explicit Archive(uint32_t flags, int32_t encodedStrings = 0);
    // Reading from or writing to a caller's stream; the stream must outlive the archive.
    Archive(std::istream* input, uint32_t flags);
    Archive(std::ostream* output, uint32_t flags);
    // Takes the other archive's state and a copy of its warning signal with the
    // same connections; an owned file stream is never shared.
    Archive(const Archive& other);
    Archive& operator=(const Archive&) = delete;
    virtual ~Archive();

    // --- virtual operations, in the order of the interface ---
    // Exactly size bytes, or ArchiveReadFailException / ArchiveWriteFailException.
    virtual void readBytes(char* data, int size);
    virtual void writeBytes(const char* data, int size);
    virtual void readString(String& value);
    virtual void writeString(const String& value);
    virtual void readWString(std::wstring& value);
    virtual void writeWString(const std::wstring& value);
    virtual void readUtf8(std::string& value);
    virtual void writeUtf8(const std::string& value);
    virtual void comment(const String& text);

    virtual void write(bool value);
    virtual void write(char value);
    virtual void write(signed char value);
    virtual void write(unsigned char value);
    virtual void write(short value);
    virtual void write(unsigned short value);
    virtual void write(int value);
    virtual void write(unsigned int value);
    virtual void write(long long value);
    virtual void write(unsigned long long value);
    virtual void write(long value);
    virtual void write(unsigned long value);
    virtual void write(float value);
    virtual void write(double value);
    virtual void write(long double value);

    virtual void read(bool& value);
    virtual void read(char& value);
    virtual void read(signed char& value);
    virtual void read(unsigned char& value);
    virtual void read(short& value);
    virtual void read(unsigned short& value);
    virtual void read(int& value);
    virtual void read(unsigned int& value);
    virtual void read(long long& value);
    virtual void read(unsigned long long& value);
    virtual void read(long& value);
    virtual void read(unsigned long& value);
    virtual void read(float& value);
    virtual void read(double& value);
    virtual void read(long double& value);

    virtual bool isStructured() const;
    // Every beginElement, enterFirstChild and enterNextChild, successful or not,
    // is matched by one endElement.
    virtual bool beginElement(const wchar_t* name);
    virtual void endElement();
    virtual bool hasElement(const wchar_t* name);
    virtual bool beginCData();
    virtual void endCData();
    // Always followed by one endAttribute.
    virtual bool beginAttribute(const wchar_t* name);
    virtual bool inAttribute() const;
    virtual void endAttribute();
    virtual bool hasAttribute(const wchar_t* name);
    virtual void warning(const String& text);
    virtual RCPtr<ArchiveMemento> createMemento();
    virtual bool enterFirstChild();
    virtual bool enterNextChild();
    virtual String elementName();
    virtual void setTrimWhitespace(bool trim);

    // --- the same operations under their other names, so code written
    // against either set of names runs unchanged ---
    // Any count: transferred in pieces the int-sized operations accept.
    void readRaw(void* data, uint32_t count);
    void writeRaw(const void* data, uint32_t count);
    bool enterElement(const wchar_t* name) { return beginElement(name); }
    void leaveElement() { endElement(); }
    bool selectAttribute(const wchar_t* name) { return beginAttribute(name); }
    bool isAttributeSelected() const { return inAttribute(); }
    void releaseAttribute() { endAttribute(); }
    void writeComment(const String& text) { comment(text); }
    // The option the XML archives hand to their reader (whitespace trimming).
    void setTextOption(bool option) { setTrimWhitespace(option); }
    bool textOption() const noexcept { return trimWhitespace_; }

    // --- state ---
    uint32_t flags() const noexcept { return flags_; }
    bool isReading() const noexcept { return reading_; }
    bool isRaw() const noexcept { return raw_; }
    bool isTyped() const noexcept { return (flags_ & archiveflags::kTyped) != 0; }
    int codePage() const noexcept { return codePage_; }
    int32_t encodedStrings() const noexcept { return encodedStrings_; }
    const String& fileName() const noexcept { return fileName_; }
    void setFileName(const String& name) { fileName_ = name; }
    bool trimWhitespace() const noexcept { return trimWhitespace_; }
    // Plain string form: true writes UTF-16 code units, false ANSI text.
    bool wideStrings() const noexcept { return wideStrings_; }
    void setWideStrings(bool wide) noexcept { wideStrings_ = wide; }

    // Emitted by warning(); slots run at once on the calling thread.
    Signal<const String&> warningSignal;

    // --- streams and files ---
    // The archive opens and owns a binary file stream; ArchiveInvalidFileException
    // when it cannot, and the archive then keeps no stream.
    void openOutputFile(const String& path);
    void openInputFile(const String& path);
    // The stream, or ArchiveException "Attempted to get invalid ... stream".
    std::ostream& outputStream();
    std::istream& inputStream();
    // Sets the code page from the byte-order mark at the start of the input
    // stream and returns it.
    int readByteOrderMark();
    // What the input stream still holds; none without a stream, or when the
    // stream cannot tell (not seekable).
    std::optional<uint64_t> bytesLeft();

    // --- text forms shared by the base's typed operations and the one-value
    // transfers of text archives ---
    void writeValueAsText(bool value);
    void writeValueAsText(char value);
    void writeValueAsText(signed char value);
    void writeValueAsText(unsigned char value);
    void writeValueAsText(short value);
    void writeValueAsText(unsigned short value);
    void writeValueAsText(int value);
    void writeValueAsText(unsigned int value);
    void writeValueAsText(long long value);
    void writeValueAsText(unsigned long long value);
    void writeValueAsText(long value);
    void writeValueAsText(unsigned long value);
    void writeValueAsText(float value);
    void writeValueAsText(double value);
    void writeValueAsText(long double value);

    void readValueFromText(bool& value);
    void readValueFromText(char& value);
    void readValueFromText(signed char& value) { readTextValue(value); }
    void readValueFromText(unsigned char& value) { readTextValue(value); }
    void readValueFromText(short& value) { readTextValue(value); }
    void readValueFromText(unsigned short& value) { readTextValue(value); }
    void readValueFromText(int& value) { readTextValue(value); }
    void readValueFromText(unsigned int& value) { readTextValue(value); }
    void readValueFromText(long long& value) { readTextValue(value); }
    void readValueFromText(unsigned long long& value) { readTextValue(value); }
    void readValueFromText(long& value);
    void readValueFromText(unsigned long& value);
    void readValueFromText(float& value) { readTextValue(value); }
    void readValueFromText(double& value) { readTextValue(value); }
    void readValueFromText(long double& value);

    // Text readers: readString, then the String number parsers (base from the
    // prefix); an empty text gives 0; a bad text throws BadStringConversion and
    // leaves the value unchanged.
    void readTextValue(signed char& value);
    void readTextValue(unsigned char& value);
    void readTextValue(short& value);
    void readTextValue(unsigned short& value);
    void readTextValue(int& value);
    void readTextValue(unsigned int& value);
    void readTextValue(long long& value);
    void readTextValue(unsigned long long& value);
    void readTextValue(float& value);
    void readTextValue(double& value);

protected:
    // Raw transfers of fixed-width little-endian values.
    template <typename T>
    void writeRawValue(T value)
    {
        writeBytes(reinterpret_cast<const char*>(&value), static_cast<int>(sizeof(T)));
    }
    template <typename T>
    T readRawValue()
    {
        T value{};
        readBytes(reinterpret_cast<char*>(&value), static_cast<int>(sizeof(T)));
        return value;
    }

    // Scratch text through which typed values travel in text form.
    String textValue_;

private:
    void writePlainString(const String& value);
    void readPlainString(String& value);
    void writeEncodedString(const String& value);
    void readEncodedString(String& value);

    uint32_t flags_;
    bool reading_;
    bool raw_;
    int codePage_ = 28591;
    std::ostream* output_ = nullptr;
    std::istream* input_ = nullptr;
    int32_t encodedStrings_ = 0;
    std::unique_ptr<std::ios> ownedStream_;
    std::vector<char> readBuffer_;
    std::vector<uint8_t> writeBuffer_;
    bool wideStrings_ = true;
    bool trimWhitespace_ = true;
    String fileName_;
};

// Byte-order mark of a stream standing at its start: positions the stream just
// after the longest mark found and returns its code page (65001, 1200, 1201,
// 12000, 12001), or rewinds and returns 28591. Away from the start throws
// ArchiveException and leaves the position alone.
int detectByteOrderMark(TStream& stream);
int detectByteOrderMark(std::istream& stream);

// Bytes in a code page (1200, 1201, 28591 read as Windows-1252, 65001) to a
// String; an empty decoding falls back to Windows-1252. Other code pages throw
// ArchiveException "Unhandled codepage".
String decodeText(const std::string& bytes, int codePage);
// The rest of the stream, decoded as decodeText does.
String readAllText(std::istream& stream, int codePage);

// The plain decimal texts nearly every stored value has ("-12", "3.25",
// "1"), read straight from their bytes: true with the value the text readers
// above give for the same text; false, the value untouched, for any other
// form (signs, prefixes, blanks, leading zeros, huge or subnormal values),
// which then goes the long way.
bool readPlainArchiveValue(std::string_view text, bool& value) noexcept;
bool readPlainArchiveValue(std::string_view text, int& value) noexcept;
bool readPlainArchiveValue(std::string_view text, unsigned int& value) noexcept;
bool readPlainArchiveValue(std::string_view text, long long& value) noexcept;
bool readPlainArchiveValue(std::string_view text, unsigned long long& value) noexcept;
bool readPlainArchiveValue(std::string_view text, float& value) noexcept;
bool readPlainArchiveValue(std::string_view text, double& value) noexcept;

// --- one-value transfers: they pick the read or the write half by the
// archive's direction and the form by its mode ---

template <typename T>
    requires std::is_arithmetic_v<T>
void serialize(Archive& archive, T& value)
{
    if (archive.isReading()) {
        if (archive.isRaw() || archive.isTyped())
            archive.read(value);
        else
            archive.readValueFromText(value);
    } else {
        if (archive.isRaw() || archive.isTyped())
            archive.write(value);
        else
            archive.writeValueAsText(value);
    }
}

// Enumerations travel as their 32-bit integer.
template <typename E>
    requires std::is_enum_v<E>
void serialize(Archive& archive, E& value)
{
    int32_t number = static_cast<int32_t>(value);
    serialize(archive, number);
    if (archive.isReading())
        value = static_cast<E>(number);
}

void serialize(Archive& archive, String& value);
void serialize(Archive& archive, std::wstring& value);
// A std::string holds UTF-8 text.
void serialize(Archive& archive, std::string& value);

// Objects with a serialize(Archive&) member.
template <typename T>
    requires requires(T& t, Archive& a) { t.serialize(a); }
void serialize(Archive& archive, T& value)
{
    value.serialize(archive);
}

// Enters a named element for a scope and leaves it exactly once, also while an
// exception passes.
class ArchiveElementScope {
public:
    ArchiveElementScope(Archive& archive, const wchar_t* name)
        : archive_(&archive), entered_(archive.beginElement(name))
    {
    }
    ArchiveElementScope(const ArchiveElementScope&) = delete;
    ArchiveElementScope& operator=(const ArchiveElementScope&) = delete;
    ~ArchiveElementScope() { close(); }

    bool entered() const noexcept { return entered_; }
    explicit operator bool() const noexcept { return entered_; }
    void close()
    {
        if (archive_ != nullptr) {
            Archive* archive = archive_;
            archive_ = nullptr;
            archive->endElement();
        }
    }

private:
    Archive* archive_;
    bool entered_;
};

// Named child: the value is transferred inside the element; false (value
// unchanged) when reading and the element is missing.
template <typename T>
bool serializeElement(Archive& archive, const wchar_t* name, T& value)
{
    ArchiveElementScope scope(archive, name);
    if (!scope)
        return false;
    serialize(archive, value);
    return true;
}

// Named attribute: endAttribute follows in every case.
template <typename T>
bool serializeAttribute(Archive& archive, const wchar_t* name, T& value)
{
    struct Release {
        Archive& archive;
        ~Release() { archive.endAttribute(); }
    } release{archive};
    if (!archive.beginAttribute(name))
        return false;
    serialize(archive, value);
    return true;
}

// A value held in a CDATA section of a named child.
template <typename T>
bool serializeCData(Archive& archive, const wchar_t* name, T& value)
{
    ArchiveElementScope scope(archive, name);
    if (!scope)
        return false;
    if (!archive.beginCData())
        return false;
    struct End {
        Archive& archive;
        ~End() { archive.endCData(); }
    } end{archive};
    serialize(archive, value);
    return true;
}

// Visits the repeated child elements of one name: each next() leaves the
// current one and enters the following; the last one entered is left when the
// iterator ends.
class ArchiveItemIterator {
public:
    ArchiveItemIterator(Archive& archive, std::wstring name) : archive_(archive), name_(std::move(name)) {}
    ArchiveItemIterator(const ArchiveItemIterator&) = delete;
    ArchiveItemIterator& operator=(const ArchiveItemIterator&) = delete;
    ~ArchiveItemIterator() { close(); }

    bool next()
    {
        close();
        open_ = true;
        if (!archive_.beginElement(name_.c_str())) {
            close();
            return false;
        }
        ++count_;
        return true;
    }
    int count() const noexcept { return count_; }
    void close()
    {
        if (open_) {
            open_ = false;
            archive_.endElement();
        }
    }

private:
    Archive& archive_;
    std::wstring name_;
    bool open_ = false;
    int count_ = 0;
};

// The same walk over the repeated sections of one name, named section first.
class ArchiveSectionIterator : public ArchiveItemIterator {
public:
    ArchiveSectionIterator(const String& name, Archive& document)
        : ArchiveItemIterator(document, toStdWString(name))
    {
    }
};

// Sequence layout. Structured archives: attribute "length" (only when not
// empty) and one "item" element per record; the number read is the number of
// "item" elements found. Flat archives: the count, then the records.
template <typename T>
void serializeVector(Archive& archive, std::vector<T>& records)
{
    if (archive.isStructured()) {
        if (archive.isReading()) {
            uint32_t length = 0;
            serializeAttribute(archive, L"length", length);
            records.clear();
            // The stated length only sizes the reservation; a damaged value must not.
            records.reserve(std::min<uint32_t>(length, 4096));
            ArchiveItemIterator items(archive, L"item");
            while (items.next()) {
                records.emplace_back();
                try {
                    serialize(archive, records.back());
                } catch (...) {
                    records.pop_back();
                    throw;
                }
            }
        } else if (!records.empty()) {
            uint32_t length = static_cast<uint32_t>(records.size());
            serializeAttribute(archive, L"length", length);
            for (T& record : records) {
                ArchiveElementScope item(archive, L"item");
                serialize(archive, record);
            }
        }
        return;
    }
    uint32_t count = static_cast<uint32_t>(records.size());
    serialize(archive, count);
    if (archive.isReading()) {
        records.clear();
        // Grow as records arrive: a damaged count runs into the end of the data.
        for (uint32_t i = 0; i < count; ++i) {
            T record{};
            serialize(archive, record);
            records.push_back(std::move(record));
        }
    } else {
        for (T& record : records)
            serialize(archive, record);
    }
}

// String maps: "item" elements holding "key" and "value" in structured
// archives, a count and the pairs in flat ones. Reading clears the map.
void serializeStringMap(Archive& archive, std::map<String, String>& map);
// String lists: one "item" element per text, or (flat archives) the count
// as 32 bits and the texts. Reading replaces the list only once every text
// has been read; a count that the rest of the input cannot hold is refused
// as damage before any text is made. Read failures name the archive's file.
void serializeStringList(Archive& archive, std::vector<String>& list);

// An enumeration stored by name in a named attribute. The table gives
// name(value) -> String (empty for a value without one) and
// value(name) -> E (its default for an empty or unknown name). Raw archives
// transfer the integer.
template <typename E, typename Table>
bool serializeEnumAttribute(Archive& archive, const wchar_t* name, E& value, const Table& table)
{
    struct Release {
        Archive& archive;
        ~Release() { archive.endAttribute(); }
    } release{archive};
    if (!archive.beginAttribute(name))
        return false;
    if (archive.isRaw()) {
        serialize(archive, value);
    } else if (archive.isReading()) {
        String text;
        archive.readString(text);
        value = table.value(text);
    } else {
        archive.writeString(table.name(value));
    }
    return true;
}

} // namespace zarn

// The memento base belongs with the interface that returns it.
#include "zarn/io/ArchiveMemento.h"
