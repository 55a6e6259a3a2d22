#pragma once
// Builds a setup file with raw store calls, item by item: a setup item (23)
// under the store root, and items found again by their names.

#include <opalite/Session.h>

#include <opalite5/Identifiers.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace setuptest {

class FileBuilder {
public:
    FileBuilder() { setupItem = append(session.root(), 23, nullptr); }

    OP5_ITEM append(OP5_ITEM parent, uint16_t tid, const char* name)
    {
        EXPECT_EQ(OP5_appendItems(parent, tid, 1), 0u);
        OP5_ITEM item = OP5_getItem(parent, tid, static_cast<int32_t>(OP5_getItemCount(parent, tid)) - 1);
        if (name) {
            EXPECT_EQ(OP5_setUtf8(item, VID_NAME, name), 0u);
            items[name] = item;
        }
        return item;
    }
    OP5_ITEM output(const char* name) { return append(setupItem, TID_OUTPUT, name); }
    template <class T>
    void set(OP5_ITEM item, uint16_t vid, T value)
    {
        EXPECT_EQ(OP5_setValue(item, vid, &value, sizeof value), 0u);
    }
    template <class T>
    void set(const char* name, uint16_t vid, T value)
    {
        set(items.at(name), vid, value);
    }
    void text(const char* name, uint16_t vid, const char* value) { EXPECT_EQ(OP5_setUtf8(items.at(name), vid, value), 0u); }
    void link(OP5_ITEM from, uint16_t rid, const char* to)
    {
        EXPECT_TRUE(OP5_createReference(from, rid, VID_NAME, items.at(to)));
    }
    void link(const char* from, uint16_t rid, const char* to) { link(items.at(from), rid, to); }

    // An output of text type whose sensor is a bit string "<name> text".
    void textChannel(const char* name, const char* source)
    {
        const std::string sensor = std::string(name) + " text";
        append(setupItem, TID_BIT_STRING, sensor.c_str());
        output(name);
        set(name, VID_OUTPUT_TYPE, uint16_t{2});
        link(name, 65, sensor.c_str());
        if (source)
            link(name, 1, source);
    }
    // An output whose sensor is the scalar x1 + 0, "<name> x1".
    void identityChannel(const char* name, const char* source)
    {
        const std::string sensor = std::string(name) + " x1";
        append(setupItem, TID_SCALAR, sensor.c_str());
        set(sensor.c_str(), VID_MULTIPLIER, 1.0);
        set(sensor.c_str(), VID_OFFSET, 0.0);
        output(name);
        link(name, 65, sensor.c_str());
        if (source)
            link(name, 1, source);
    }

    Opalite5::LegacySession session;
    OP5_ITEM setupItem = nullptr;
    std::map<std::string, OP5_ITEM> items;
};

} // namespace setuptest
