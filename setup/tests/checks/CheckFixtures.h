#pragma once
// The setups the check tests open, each written item by item with raw store
// calls as an older or a damaged file holds it. The builder program writes
// them into tests/data/checks; a test writes them again and compares the
// bytes, so that the files and this table stay one.

#include <opalite/Session.h>

#include <opalite5/op5.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace checkfixtures {

// Raw writes of one fixture; every refusal of the store throws.
class Writer {
public:
    explicit Writer(uint16_t displayType);

    OP5_ITEM setup() const noexcept { return setup_; }
    OP5_ITEM storeRoot() const { return session_.root(); }
    Opalite5::LegacySession& session() noexcept { return session_; }

    // A new last child of the TID, named (and found again by name) when a name is given.
    OP5_ITEM append(OP5_ITEM parent, uint16_t tid, const char* name = nullptr);
    OP5_ITEM output(const char* name);
    template <class T>
    void set(OP5_ITEM item, uint16_t vid, T value)
    {
        setBytes(item, vid, &value, sizeof value);
    }
    void text(OP5_ITEM item, uint16_t vid, const char* utf8);
    void link(OP5_ITEM from, uint16_t rid, OP5_ITEM to);
    // A reference record by name to an item the file does not hold.
    void dangle(OP5_ITEM from, uint16_t rid, uint16_t tid, const char* name);
    OP5_ITEM named(const std::string& name) const;

    // The items a file of the display would have: CAN port connections and
    // their equipment entries, the global page and page 1.
    OP5_ITEM port(int index);
    OP5_ITEM page(uint16_t id);

private:
    void setBytes(OP5_ITEM item, uint16_t vid, const void* bytes, uint32_t size);

    Opalite5::LegacySession session_;
    OP5_ITEM setup_ = nullptr;
    std::map<std::string, OP5_ITEM> named_;
};

struct Fixture {
    // The file name, its extension that of the display type.
    std::string file;
    uint16_t displayType;
    std::function<void(Writer&)> build;
};

// Every fixture, in file-name order.
const std::vector<Fixture>& fixtures();
const Fixture& fixture(const std::string& file);

// Writes the fixture to the path; false, with the store's reason, when it cannot.
bool writeFixture(const Fixture& fixture, const std::string& path, std::string& error);

} // namespace checkfixtures
