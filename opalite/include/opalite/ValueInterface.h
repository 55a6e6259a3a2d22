#pragma once
// Access to the values of one store item by VID, whether the item is a raw
// store handle or a node of the open document, so that the same algorithm runs
// over both. The typed helpers come from the mixin.

#include <opalite/ReadWriteValueMixin.h>

#include "zarn/base/String.h"

#include <cstdint>
#include <string>
#include <vector>

class ValueInterface : public Opalite5::ReadWriteValueMixin<ValueInterface> {
public:
    virtual ~ValueInterface() = default;

    // True when bytes were read; the buffer is untouched when the value is absent.
    virtual bool getValue(uint16_t vid, void* buffer, uint32_t size) const = 0;
    virtual bool setValue(uint16_t vid, const void* buffer, uint32_t size) = 0;
    virtual bool hasValue(uint16_t vid) const = 0;
    virtual bool valueList(std::vector<uint16_t>& vids) const = 0;
    // The VID's fixed size; the typed helpers pass 0 as flags.
    virtual uint32_t vidSize(uint16_t vid, uint32_t flags) const = 0;
    virtual uint32_t valueSize(uint16_t vid) const = 0;
    virtual bool isTextVid(uint16_t vid) const = 0;
    virtual bool isLongTextVid(uint16_t vid) const = 0;
    virtual bool deleteValue(uint16_t vid) = 0;
    // Stores the NUL-terminated bytes unchanged.
    virtual bool setText(uint16_t vid, const char* text) = 0;
    virtual bool setUtf8(uint16_t vid, const char* text) = 0;
    virtual bool setUtf16(uint16_t vid, const char16_t* text) = 0;
    // Replaces the item's data buffer.
    virtual bool insertData(uint32_t size, const void* bytes) = 0;
    virtual bool insertDataFromFile(const zarn::String& path) = 0;
    // The stored bytes up to the first NUL.
    virtual bool getRawString(uint16_t vid, std::string& text) const = 0;
    virtual bool getUtf8(uint16_t vid, std::string& text) const = 0;
    virtual bool getUtf16(uint16_t vid, std::u16string& text) const = 0;
    // The store's own text reads: units needed with the NUL, written when they fit.
    virtual uint32_t getUtf8Buffer(uint16_t vid, char* buffer, uint32_t size) const = 0;
    virtual uint32_t getUtf16Buffer(uint16_t vid, char16_t* buffer, uint32_t size) const = 0;

protected:
    ValueInterface() = default;
    ValueInterface(const ValueInterface&) = default;
    ValueInterface& operator=(const ValueInterface&) = default;
};
