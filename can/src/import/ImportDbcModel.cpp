#include <can/import/ImportDbcModel.h>

namespace can {

const void* ImportDbcNode::identifier() const noexcept
{
    return std::visit([](auto* object) -> const void* { return object; }, object);
}

ImportDbcModelTraits::ImportDbcModelTraits(ImportDbcModel*) {}
zarn::String ImportDbcModelTraits::iconName(int) { return {}; }

ImportDbcModel::ImportDbcModel() = default;
ImportDbcModel::~ImportDbcModel() = default;
void ImportDbcModel::load(const zarn::String& path) { path_ = path; }
void ImportDbcModel::buildTree() {}
void ImportDbcModel::setChecked(const ImportDbcNode&, int) {}
void ImportDbcModel::setChecked(Node*, int) {}
bool ImportDbcModel::isExpanded(const zarn::ModelIndex&) const { return true; }
bool ImportDbcModel::isExpanded(const Node*) const { return true; }
ImportDbcModel::Node* ImportDbcModel::findNode(Node*, int, const void*) { return nullptr; }
void ImportDbcModel::setSubtreeState(Node*, int) {}

} // namespace can
