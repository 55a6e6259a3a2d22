#pragma once
// Builds stf log containers item by item for tests, fuzz seeds and
// benchmarks: our own writer, since the container format is ours.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "opalite/Session.h"
#include "opalite5/Identifiers.h"
#include "qmr/stf/File.h"
#include "qmr/stf/SetupAcl.h"
#include "zarn/base/ByteBuffer.h"
#include "zarn/base/String.h"

namespace qmr::testing {

class StfBuilder {
public:
    // A container with one main item of the logger type and its run time.
    explicit StfBuilder(uint16_t loggerType = EQUIP_QL1, uint32_t runTimeMs = 1000);

    OP5_ITEM root() const { return session_.root(); }
    OP5_ITEM main() const { return main_; }
    Opalite5::LegacySession& session() { return session_; }

    static OP5_ITEM add(OP5_ITEM parent, uint16_t tid);
    template <typename T>
    static void set(OP5_ITEM item, uint16_t vid, T value)
    {
        OP5_setValue(item, vid, &value, sizeof value);
    }
    static void text(OP5_ITEM item, uint16_t vid, const zarn::String& value);
    // A reference record of the owner naming the target by its VID_NAME.
    static void refer(OP5_ITEM owner, uint16_t rid, OP5_ITEM target);

    // A named child of the main item (TID_SOURCE, TID_OUTPUT, ...).
    OP5_ITEM named(uint16_t tid, const zarn::String& name, OP5_ITEM parent = nullptr);
    // A TID_DATA item with the bytes and their size.
    OP5_ITEM data(const zarn::String& name, const std::vector<uint8_t>& bytes);
    // A record-table entry with the gain and VID_ABS_RATE code.
    OP5_ITEM recordEntry(const zarn::String& name, uint8_t gain, uint8_t absRate);

    // The root's access list, made on first use with its version values.
    OP5_ITEM acl();
    // A group of the access list: UTF-8 name, password record (none when
    // empty), enabled flag (absent when -1) and permissions, each enabled.
    OP5_ITEM aclGroup(const std::string& name, const std::string& record = {},
                      const std::vector<std::string>& permissions = {}, int enabled = -1);

    // The container as a memory image.
    zarn::ByteBuffer image();
    void saveTo(const zarn::String& path);

private:
    Opalite5::LegacySession session_;
    OP5_ITEM main_ = nullptr;
};

// The builder's container opened from memory; the image outlives the file.
struct OpenedStf {
    explicit OpenedStf(StfBuilder& builder) : image(builder.image())
    {
        loaded = file.openFromMemory(image.data(), image.size());
    }
    zarn::ByteBuffer image;
    stf::File file;
    bool loaded = false;
};

// A file flushed and saved to memory, and that image opened again.
struct ReopenedStf {
    explicit ReopenedStf(stf::File& from)
    {
        saved = from.saveToBuffer(image);
        loaded = file.openFromMemory(image.data(), image.size());
    }
    zarn::ByteBuffer image;
    stf::File file;
    bool saved = false;
    bool loaded = false;
};

// The session's grants as they were before a test that adds one: the list
// never shrinks in a program, but a test run again in the same process must
// start without the grant it added.
class SessionGrantsRestored {
public:
    SessionGrantsRestored()
    {
        SessionGrants& session = sessionGrants();
        std::lock_guard lock(session.mutex);
        before_ = session.grants;
    }
    ~SessionGrantsRestored()
    {
        SessionGrants& session = sessionGrants();
        std::lock_guard lock(session.mutex);
        session.grants = before_;
    }
    SessionGrantsRestored(const SessionGrantsRestored&) = delete;
    SessionGrantsRestored& operator=(const SessionGrantsRestored&) = delete;

private:
    std::vector<SetupAclGrant> before_;
};

} // namespace qmr::testing
