#include <can/import/ImportDbc.h>

#include <can/import/ImportDbcModel.h>

namespace can {

ImportDbc::ImportDbc(ImportDbcModel& model, int port, int mode, const UserTask& task, ConflictHandler handler)
    : ImportCan(task, port, handler), model_(model), mode_(mode), database_(model.database()),
      askHandler_(std::move(handler))
{
}
ImportDbc::~ImportDbc() = default;
bool ImportDbc::isProtected() const { return model_.isProtected(); }
void ImportDbc::importSelected() {}

} // namespace can
