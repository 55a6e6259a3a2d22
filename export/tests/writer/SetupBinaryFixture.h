#pragma once
// Small setups built in a fresh store session through the store's own calls,
// and a reader of the device binary's frame for the checks.

#include <opalite/Session.h>
#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>
#include <opalite5/op5.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace SetupBinaryFixture {

inline OP5_ITEM add(OP5_ITEM parent, uint16_t tid)
{
    return Opalite5::appendItem(parent, tid);
}

template <class T>
void set(OP5_ITEM item, uint16_t vid, T value)
{
    OP5_setValue(item, vid, &value, sizeof value);
}

inline void setText(OP5_ITEM item, uint16_t vid, const char* utf8)
{
    OP5_setUtf8(item, vid, utf8);
}

inline void setBytes(OP5_ITEM item, uint16_t vid, const std::string& bytes)
{
    OP5_setValue(item, vid, bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// A reference entry of the owner in the slot, keyed by the target's name.
inline OP5_ITEM refer(OP5_ITEM owner, uint16_t rid, OP5_ITEM target)
{
    return OP5_createReference(owner, rid, VID_NAME, target);
}

// The display item of a fresh setup, with pages screens.
struct TestSetup {
    Opalite5::Session session;
    OP5_ITEM display = nullptr;
    std::vector<OP5_ITEM> pages;

    explicit TestSetup(int pageCount = 1)
    {
        display = add(session.root(), EQUIP_VX24);
        for (int i = 0; i < pageCount; ++i) {
            OP5_ITEM page = add(display, TID_SCREEN_PAGES);
            set<uint16_t>(page, VID_IDNUM, static_cast<uint16_t>(i + 1));
            pages.push_back(page);
        }
    }

    OP5_ITEM gauge(int page = 0, const char* name = "Gauge")
    {
        OP5_ITEM item = add(pages.at(static_cast<size_t>(page)), TID_GAUGE);
        setText(item, VID_NAME, name);
        return item;
    }

    // A channel of the display's outputs; its source in slot 65 when given.
    OP5_ITEM output(const char* name, OP5_ITEM source = nullptr)
    {
        OP5_ITEM item = add(display, TID_OUTPUT);
        setText(item, VID_NAME, name);
        if (source)
            refer(item, 65, source);
        return item;
    }
};

// The frame of a device binary as read back: header counts and the records
// of each section, each record's body bytes.
struct Frame {
    uint32_t bodyLength = 0;
    uint16_t connections = 0;
    uint16_t backups = 0;
    uint16_t pages = 0;
    uint16_t entries = 0;
    std::vector<std::vector<uint8_t>> connectionRecords;
    std::vector<std::vector<uint8_t>> backupRecords;
    std::vector<std::vector<uint8_t>> pageRecords;
    std::vector<std::vector<uint8_t>> entryRecords;
    size_t bodyEnd = 0;
    bool ok = false;
};

inline uint16_t read16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes.at(at) | (bytes.at(at + 1) << 8));
}

inline uint32_t read32(const std::vector<uint8_t>& bytes, size_t at)
{
    return read16(bytes, at) | (static_cast<uint32_t>(read16(bytes, at + 2)) << 16);
}

inline Frame readFrame(const std::vector<uint8_t>& bytes)
{
    Frame frame;
    if (bytes.size() < 30 || std::memcmp(bytes.data(), "VX99 v3.0", 9) != 0)
        return frame;
    frame.bodyLength = read32(bytes, 16);
    frame.bodyEnd = 20 + size_t(frame.bodyLength);
    size_t at = 20;
    if (read16(bytes, at) != TID_CONNECTION)
        return frame;
    frame.connections = read16(bytes, at + 2);
    at += 4;
    if (read16(bytes, at) == TID_BACKUP) {
        frame.backups = read16(bytes, at + 2);
        at += 4;
    }
    if (read16(bytes, at) != TID_SCREEN_PAGES || read16(bytes, at + 4) != TID_OUTPUT || read16(bytes, at + 8) != 0)
        return frame;
    frame.pages = read16(bytes, at + 2);
    frame.entries = read16(bytes, at + 6);
    at += 10;
    auto records = [&](uint16_t count, std::vector<std::vector<uint8_t>>& into) {
        for (uint16_t i = 0; i < count; ++i) {
            if (at + 4 > frame.bodyEnd)
                return false;
            const uint32_t length = read32(bytes, at);
            if (at + 4 + length > frame.bodyEnd)
                return false;
            into.emplace_back(bytes.begin() + long(at + 4), bytes.begin() + long(at + 4 + length));
            at += 4 + length;
        }
        return true;
    };
    frame.ok = records(frame.connections, frame.connectionRecords) && records(frame.backups, frame.backupRecords) &&
               records(frame.pages, frame.pageRecords) && records(frame.entries, frame.entryRecords) &&
               at == frame.bodyEnd;
    return frame;
}

// Where the byte sequence occurs, or npos.
inline size_t find(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& needle, size_t from = 0)
{
    if (needle.empty() || bytes.size() < needle.size())
        return std::string::npos;
    for (size_t i = from; i + needle.size() <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, needle.data(), needle.size()) == 0)
            return i;
    return std::string::npos;
}

inline std::vector<uint8_t> field16(uint16_t vid, uint16_t value)
{
    return {uint8_t(vid), uint8_t(vid >> 8), uint8_t(value), uint8_t(value >> 8)};
}

} // namespace SetupBinaryFixture
