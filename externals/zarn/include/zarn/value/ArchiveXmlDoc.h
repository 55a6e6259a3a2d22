#pragma once
// zarn::ArchiveXmlDoc: the archive most of the program saves and loads
// through, over an XML document held in memory (XmlNodeTable). It always works
// in typed text mode: every value goes through its own typed operation and is
// stored in one fixed textual form. Copies share the document and keep their
// own position (mementos).

#include <cstddef>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "zarn/io/Archive.h"
#include "zarn/io/ArchiveMemento.h"
#include "zarn/markup/XmlCursor.h"
#include "zarn/markup/XmlNodeTable.h"
#include "zarn/text/ColourText.h"
#include "zarn/value/EnumNameMap.h"

namespace zarn {

class TStream;

class ArchiveXmlDoc : public ArchiveMemento {
public:
    // An empty document; flags bit 0 selects reading. Text and typed bits are added.
    explicit ArchiveXmlDoc(uint32_t flags);
    // Reading: loads the file at once (ArchiveCorruptedException when it cannot
    // be opened or read). Writing: the file is written by flushToFile.
    ArchiveXmlDoc(const String& fileName, uint32_t flags);
    // Shares the document; copies the position and the options.
    ArchiveXmlDoc(const ArchiveXmlDoc& other);
    // Writes a file not yet saved; a failure there is logged and reported
    // through the warning signal, never thrown. Call flushToFile to learn it.
    ~ArchiveXmlDoc() override;

    // Parses XML bytes (UTF-8, or Windows-1252 as XmlNodeTable::documentCodePage
    // decides) into a fresh document and puts the cursor on its root. On failure throws ArchiveCorruptedException and keeps the document
    // it had.
    void parse(const void* data, size_t size);
    void parse(std::string_view text) { parse(text.data(), text.size()); }
    void writeTo(TStream& out) const;
    // Saving: writes a temporary file beside the target, syncs it and renames it
    // over the target, so the previous file stays whole until the new one is
    // complete. A failure throws ArchiveException; the previous file is kept.
    // Nothing for reading archives and archives without a file name.
    void flushToFile();
    void toString(std::string& out) const;
    String toString() override;

    void setPrettyPrint(bool pretty) noexcept { pretty_ = pretty; }
    bool prettyPrint() const noexcept { return pretty_; }
    void setIndent(char character, int count) noexcept
    {
        indentChar_ = character;
        indentCount_ = count;
    }
    char indentChar() const noexcept { return indentChar_; }
    int indentCount() const noexcept { return indentCount_; }

    // Decodes the current value as base64 and writes the bytes to out.
    void readBase64(TStream& out);

    XmlNodeTable& document() noexcept { return *document_; }
    const XmlNodeTable& document() const noexcept { return *document_; }
    XmlNodeId currentNode() const noexcept { return cursor_.top(); }

    // --- the archive interface ---
    void readString(String& value) override;
    void writeString(const String& value) override;
    void readWString(std::wstring& value) override;
    void writeWString(const std::wstring& value) override;
    void readUtf8(std::string& value) override;
    void writeUtf8(const std::string& value) override;
    void comment(const String& text) override;

    void write(bool value) override;
    void write(char value) override;
    void write(signed char value) override;
    void write(unsigned char value) override;
    void write(short value) override;
    void write(unsigned short value) override;
    void write(int value) override;
    void write(unsigned int value) override;
    void write(long long value) override;
    void write(unsigned long long value) override;
    void write(long value) override;
    void write(unsigned long value) override;
    void write(float value) override;
    void write(double value) override;
    void write(long double value) override;

    void read(bool& value) override;
    void read(char& value) override;
    void read(signed char& value) override;
    void read(unsigned char& value) override;
    void read(short& value) override;
    void read(unsigned short& value) override;
    void read(int& value) override;
    void read(unsigned int& value) override;
    void read(long long& value) override;
    void read(unsigned long long& value) override;
    void read(long& value) override;
    void read(unsigned long& value) override;
    void read(float& value) override;
    void read(double& value) override;
    void read(long double& value) override;

    bool isStructured() const override;
    bool beginElement(const wchar_t* name) override;
    void endElement() override;
    bool hasElement(const wchar_t* name) override;
    bool beginCData() override;
    void endCData() override;
    bool beginAttribute(const wchar_t* name) override;
    bool inAttribute() const override;
    void endAttribute() override;
    bool hasAttribute(const wchar_t* name) override;
    RCPtr<ArchiveMemento> createMemento() override;
    bool enterFirstChild() override;
    bool enterNextChild() override;
    String elementName() override;
    void setTrimWhitespace(bool trim) override;

    void copyTo(Archive& target) override;
    RCPtr<ArchiveMemento> clone() override;

    // --- one call for both directions: the loading flag alone picks the read
    // or the write form, so one serialise function saves and loads ---
    // 64-bit numbers in a base: 2, 8, 10 or 16 (hexadecimal written with
    // "0x"), or -1, the default, to read the base from the text's prefix
    // (files edited by hand may hold binary or hexadecimal) and write decimal.
    template <typename T>
        requires(std::is_unsigned_v<T> && sizeof(T) == 8)
    void serialize(T& value, int base = -1)
    {
        if (isReading()) {
            unsigned long long number = value;
            parseNumber(number, base);
            value = static_cast<T>(number);
        } else {
            writeNumber(value, base);
        }
    }
    // Signed: read in any notation readInt64 takes, written in decimal.
    template <typename T>
        requires(std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8)
    void serialize(T& value)
    {
        if (isReading()) {
            int64_t number = value;
            readInt64(number);
            value = static_cast<T>(number);
        } else {
            writeInt64(value);
        }
    }
    template <typename T>
        requires(std::is_same_v<T, uint32_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, uint8_t> ||
                 std::is_same_v<T, bool> || std::is_same_v<T, double>)
    void serialize(T& value)
    {
        if (isReading())
            read(value);
        else
            write(value);
    }
    // A narrow string holds UTF-8 text.
    void serialize(std::string& value)
    {
        if (isReading())
            readUtf8(value);
        else
            writeUtf8(value);
    }
    // The current value read as a number in the base (see serialize): "b",
    // "0b", "$", "0x" or a trailing "h" pick the base when it is -1. An empty
    // text reads as 0; a missing element leaves the value unchanged. A text
    // that is not a number of the base (a negative one included) throws
    // BadStringConversion "Converting: \"%1\" to type: %2", an unknown base
    // "Unknown base (%1) for conversion of \"%2\""; the value is then unchanged.
    void parseNumber(unsigned long long& value, int base = -1);
    void writeNumber(unsigned long long value, int base = 10);
    // The signed form, the base always taken from the prefix: binary reads
    // at most 63 digits, a negative number is decimal ("-42"). Written as
    // decimal text with a leading "-" when negative.
    void readInt64(int64_t& value);
    void writeInt64(int64_t value);

    // --- layouts generic code writes through any archive ---
    template <typename T>
    static void serializeVector(Archive& archive, std::vector<T>& records)
    {
        zarn::serializeVector(archive, records);
    }
    template <typename E, typename Table>
    static bool serializeEnumAttribute(Archive& archive, const wchar_t* name, E& value, const Table& table)
    {
        return zarn::serializeEnumAttribute(archive, name, value, table);
    }
    // An enumeration as its word through the enumeration's name table; raw
    // archives carry the 32-bit integer (serializeEnumByName).
    template <typename E>
    static Archive& serializeEnumName(Archive& archive, E& value, const EnumNameMap<E>& table)
    {
        serializeEnumByName(archive, value, table);
        return archive;
    }
    static bool serializeAttribute(Archive& archive, const wchar_t* name, String& value)
    {
        return zarn::serializeAttribute(archive, name, value);
    }
    // A value inside the named child element: false, the value unchanged,
    // when reading and there is none. The element level is closed again
    // either way, so the next named value reads beside it.
    template <typename T>
    static bool serializeNamed(Archive& archive, const wchar_t* name, T& value)
    {
        return zarn::serializeElement(archive, name, value);
    }
    // A String as the text of a named child element.
    static bool serializeObject(Archive& archive, const wchar_t* name, String& value)
    {
        return zarn::serializeElement(archive, name, value);
    }
    // A 64-bit number as a named attribute: written as decimal text, read in
    // any notation parseNumber takes (other archives: their own number form).
    // The attribute is released in every case; false when it is absent.
    static bool serializeAttribute(Archive& archive, const wchar_t* name, uint64_t& value);
    static bool serializeAttribute(Archive& archive, const wchar_t* name, int64_t& value);
    // A colour as the text of a named attribute ("#RRGGBB", or "#AARRGGBB"
    // when not opaque); a text that is no colour leaves it unchanged. The
    // attribute is released in every case; false when it is absent.
    static bool serializeColourAttribute(Archive& archive, const wchar_t* name, Rgba& colour);
    // A byte string (UTF-8 text) as a CDATA section of a named child element;
    // a plain text child is read too. The element is left in every case;
    // false when it is absent.
    static bool serializeBytesElement(Archive& archive, const wchar_t* name, std::string& bytes);
    static void serializeStringMap(Archive& archive, std::map<String, String>& map)
    {
        zarn::serializeStringMap(archive, map);
    }
    static void serializeStringList(Archive& archive, std::vector<String>& list)
    {
        zarn::serializeStringList(archive, list);
    }

private:
    void loadFile();
    // ArchiveCorruptedException with the corrupted-archive message: the file,
    // the reader's message, its line and column.
    [[noreturn]] void throwCorrupted(const XmlParseResult& result) const;
    // Valid until the next call.
    std::string_view utf8Name(const wchar_t* name);
    // The value being read, as UTF-8: in place when it needs no unescaping.
    // A reference in it that does not read is the document's fault, placed
    // as a parse fault is (throwCorrupted).
    std::string_view valueUtf8();
    std::string_view storedValueUtf8();
    void storeValueUtf8(std::string_view bytes, bool plain);
    void storeNumber(std::string_view text) { storeValueUtf8(text, true); }
    template <typename T>
    void readInteger(T& value);
    // The current value's text through the String parser of T; a missing
    // element leaves the value unchanged.
    template <typename T>
    void readNumberText(T& value, int base);
    String valueOwnerName() const;
    // ArchiveException naming the value's element (or attribute) and its text.
    [[noreturn]] void throwOutOfRange(std::string_view text) const;
    bool readFloating(double& value);
    void copyChildrenTo(XmlNodeId node, Archive& target);
    void copyAttributesTo(XmlNodeId node, Archive& target);
    template <typename Enter>
    bool enterChild(Enter enter);

    std::shared_ptr<XmlNodeTable> document_;
    XmlCursor cursor_;
    std::string nameBuffer_;
    char shortName_[48] = {};
    std::string valueText_;
    String scratch_;
    XmlNodeId attribute_ = 0;
    XmlNodeId cdata_ = 0;
    int skipDepth_ = 0;
    bool pretty_ = true;
    char indentChar_ = '\t';
    int indentCount_ = 1;
    // Only the archive made on the file name saves it when it ends.
    bool ownsFile_ = false;
    // Exceptions in flight when the archive was made: one more at its end
    // means the serialisation was cut short, and the target is left alone.
    int uncaughtAtStart_ = std::uncaught_exceptions();
    bool saved_ = false;
    size_t savedNodes_ = 0;
    size_t savedPool_ = 0;
};

} // namespace zarn
