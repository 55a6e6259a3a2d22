#pragma once
// Values and children of a store item in the program's own types: wide and
// narrow text, bytes, identifier lists, UUIDs. Readers answer whether the item
// holds the value and never throw for a missing one.

#include <opalite5/op5.h>

#include "zarn/base/String.h"
#include "zarn/crypto/Uuid.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Opalite5 {

// UTF-16 text of the value; the version value is refused (std::domain_error).
// The string's own storage is offered to the store first.
bool getUtf16(OP5_ITEM item, uint16_t vid, std::u16string& text);
// The same as UTF-8.
bool getUtf8(OP5_ITEM item, uint16_t vid, std::string& text);
// The stored bytes up to the first NUL.
bool getRawString(OP5_ITEM item, uint16_t vid, std::string& text);
// Like getUtf16, but a missing value leaves the target as it was.
bool getString(OP5_ITEM item, uint16_t vid, zarn::String& text);
zarn::String getStringValue(OP5_ITEM item, uint16_t vid);
std::string getUtf8Value(OP5_ITEM item, uint16_t vid);

std::vector<uint8_t> getData(OP5_ITEM item, uint16_t vid);
// VID_UUID_STR: the hyphenated text form, or 32 hexadecimal digits of the bytes
// in memory order.
bool getUuid(OP5_ITEM item, zarn::Uuid& uuid);
// Replaces the item's data buffer with the bytes; the store's status.
uint32_t insertData(OP5_ITEM item, uint32_t size, const void* bytes);

void getValueList(OP5_ITEM item, std::vector<uint16_t>& vids);
std::vector<uint16_t> valueList(OP5_ITEM item);
void getTypeList(OP5_ITEM item, std::vector<uint16_t>& tids);
std::vector<uint16_t> typeList(OP5_ITEM item);
uint16_t getTid(OP5_ITEM item);
OP5_ITEM getParent(OP5_ITEM item);

// Child 0 of the TID, or null.
OP5_ITEM firstItem(OP5_ITEM item, uint16_t tid);
// Appends a child of the TID; the new last child, or null when refused.
OP5_ITEM appendItem(OP5_ITEM item, uint16_t tid);
OP5_ITEM firstOrAppendItem(OP5_ITEM item, uint16_t tid);

} // namespace Opalite5
