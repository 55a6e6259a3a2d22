#pragma once
// Small helpers over the store calls the calibration files use.

#include <cstdint>
#include <string>
#include <vector>

#include "opalite5/op5.h"
#include "zarn/base/String.h"

namespace zarncom::store {

zarn::String getUtf16(OP5_ITEM item, uint16_t vid);
std::string getUtf8(OP5_ITEM item, uint16_t vid);
void setUtf16(OP5_ITEM item, uint16_t vid, const zarn::String& text);
void setUtf8(OP5_ITEM item, uint16_t vid, const std::string& text);
// A fixed-width value, little end first; 0 when absent.
uint64_t getNumber(OP5_ITEM item, uint16_t vid);
bool setNumber(OP5_ITEM item, uint16_t vid, uint64_t value);
// VID_DATA of VID_DATA_SIZE bytes, or empty.
std::vector<uint8_t> getData(OP5_ITEM item);
uint32_t dataSize(OP5_ITEM item);
bool insertData(OP5_ITEM item, const void* bytes, size_t size);
// The index-th child of that type, or null; appends one.
OP5_ITEM child(OP5_ITEM parent, uint16_t tid, uint32_t index = 0);
OP5_ITEM appendChild(OP5_ITEM parent, uint16_t tid);
uint32_t childCount(OP5_ITEM parent, uint16_t tid);

} // namespace zarncom::store
