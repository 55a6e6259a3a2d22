#include <channels/filters/ChannelFilterPicker.h>

#include <channels/filters/ChannelFilterPickerDialog.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/button/Button.h"

#include <utility>

namespace ChannelFilter {

Picker::Picker(wxWindow* parent, zarn::RCPtr<SetupItem> filter)
    : ButtonEdit(parent, zarn::String(), zarn::String(u"...")), filter_(std::move(filter))
{
    button().clicked().connect(this, [this] { openDialog(); });
}

void Picker::openDialog()
{
    const zarn::GuardedPtr<Picker> self(this);
    wxWindowRef dialog(new PickerDialog(this, filter_));
    static_cast<PickerDialog*>(dialog.get())->ShowModal();
    if (Picker* alive = self.get())
        alive->closed.emit();
    if (wxWindow* left = dialog.get())
        left->Destroy();
}

} // namespace ChannelFilter
