#include <can/import/ImportCan.h>

#include "setup/document/SetupModel.h"

namespace can {

struct ImportCan::State {};

namespace {
ImportCan::ConflictHandler& defaultHandler()
{
    static ImportCan::ConflictHandler handler;
    return handler;
}
} // namespace

void ImportCan::setDefaultConflictHandler(ConflictHandler handler) { defaultHandler() = std::move(handler); }
const ImportCan::ConflictHandler& ImportCan::defaultConflictHandler() { return defaultHandler(); }

ImportCan::ImportCan(const UserTask& task, int port, ConflictHandler handler)
    : task_(task), setup_(task.setup()), conflictHandler_(std::move(handler)), port_(port),
      progress_(std::make_shared<zarn::Signal<double>>()), state_(std::make_unique<State>())
{
}

ImportCan::~ImportCan() = default;

void ImportCan::run() { importSelected(); }

zarn::RCPtr<SetupItem> ImportCan::importSignal(const sdb::signal&, uint32_t) { return {}; }
zarn::RCPtr<SetupItem> ImportCan::createSource(zarn::String&, const sdb::signal&, uint32_t) { return {}; }
zarn::RCPtr<SetupItem> ImportCan::createChannel(const zarn::RCPtr<SetupItem>&, const zarn::String&, const sdb::signal&)
{
    return {};
}
int ImportCan::channelKind(const sdb::signal&) { return 0; }
zarn::RCPtr<SetupItem> ImportCan::createPlainChannel(const zarn::RCPtr<SetupItem>&, const zarn::String&,
                                                     const zarn::String&)
{
    return {};
}

} // namespace can
