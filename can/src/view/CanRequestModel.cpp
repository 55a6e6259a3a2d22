#include <can/view/CanRequestModel.h>

namespace can {

CanRequestModelTraits::CanRequestModelTraits() = default;
std::string CanRequestModelTraits::columnKey(int) { return {}; }
const zarn::ChoicePolicy<int>& CanRequestModelTraits::whenChoices()
{
    static const zarn::ChoicePolicy<int> choices{std::vector<zarn::Choice<int>>{}, 0};
    return choices;
}
zarn::String CanRequestModelTraits::whenText(const CanRequestItem&) const { return {}; }
zarn::String CanRequestModelTraits::idText(zarn::CanId) const { return {}; }
int CanRequestModelTraits::whenEditorValue(const CanRequestItem&) { return 0; }
zarn::String CanRequestModelTraits::byteText(const CanRequestItem&, int) { return {}; }
zarn::gui::wx::CanIdEdit::Options CanRequestModelTraits::idOptions() const { return {}; }
void CanRequestModelTraits::columnName(Column&) {}
void CanRequestModelTraits::columnWhen(Column&) {}
void CanRequestModelTraits::columnId(Column&) {}
void CanRequestModelTraits::columnLength(Column&) {}
template <int N>
void CanRequestModelTraits::columnByte(Column&)
{
}
template void CanRequestModelTraits::columnByte<0>(Column&);
template void CanRequestModelTraits::columnByte<1>(Column&);
template void CanRequestModelTraits::columnByte<2>(Column&);
template void CanRequestModelTraits::columnByte<3>(Column&);
template void CanRequestModelTraits::columnByte<4>(Column&);
template void CanRequestModelTraits::columnByte<5>(Column&);
template void CanRequestModelTraits::columnByte<6>(Column&);
template void CanRequestModelTraits::columnByte<7>(Column&);
void CanRequestModelTraits::declare(Column&, int, const zarn::String&, const zarn::String&) {}
wxWindow* CanRequestModelTraits::idEditor(CanRequestItem&, const zarn::FieldTraitsEditorParams&) { return nullptr; }
wxWindow* CanRequestModelTraits::whenEditor(CanRequestItem&, const zarn::FieldTraitsEditorParams&) { return nullptr; }

bool CanRequestModel::setRequests(const std::vector<CanRequestItem>&) { return false; }
int CanRequestModel::rowOf(const CanRequestItem&) const { return -1; }
bool CanRequestModel::hasStartupRequest() const { return false; }

} // namespace can
