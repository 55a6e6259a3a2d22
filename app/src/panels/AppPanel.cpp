#include "panels/AppPanel.h"

#include "zarn/base/Format.h"
#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/property/MemberProperty.h"
#include "zarn/property/PropertyModel.h"

namespace vantic::panels {

AppPanel::AppPanel(wxWindow* parent, long style, const wxString& name) : Panel(parent, name, style)
{
    SetMinSize(wxSize(10, 10));
}

AppPanel::~AppPanel()
{
    AppPanel* self = this;
    destroyed.emit(self);
}

const zarn::String& AppPanel::title() const
{
    return title_;
}

void AppPanel::setTitle(const zarn::String& text)
{
    const bool differs = text != title_;
    title_ = text;
    if (differs)
        titleChanged.emit(title_);
}

void AppPanel::defineProperties(zarn::PropertyModel& model)
{
    zarn::PropertyCategory* appearance = model.category(u"appearance", zarn::translate(u"Appearance"));
    model.addProperty(makeAppPanelStringProperty(u"title", zarn::translate(u"Title"), this, &AppPanel::title,
                                                 &AppPanel::setTitle, 2, zarn::kEditorBorderNone,
                                                 zarn::translate(u"The title of the window.")),
                      appearance);
}

void AppPanel::setSetup(std::shared_ptr<Setup> setup)
{
    setup_ = std::move(setup);
}

AppPanel* nearestAppPanel(wxWindow* window)
{
    for (; window != nullptr; window = window->GetParent()) {
        if (auto* panel = dynamic_cast<AppPanel*>(window))
            return panel;
    }
    return nullptr;
}

zarn::PropertyPtr makeAppPanelStringProperty(const zarn::String& key, const zarn::String& label, AppPanel* panel,
                                             AppPanelStringGetter getter, AppPanelStringSetter setter, int saveMode,
                                             long editorStyle, const zarn::String& description)
{
    using Policy = zarn::gui::wx::EditorPolicy<zarn::StringPropertyPolicy>;
    Policy policy;
    policy.saveMode = saveMode;
    policy.editorStyle = editorStyle;
    if (panel != nullptr)
        return zarn::makeMemberProperty(key, label, *panel, getter, setter, policy, description);
    // No panel: a property with an empty handle, expired from the start.
    using Instance = zarn::MemberProperty<Policy, AppPanel, AppPanelStringGetter, AppPanelStringSetter>;
    using Accessor = zarn::PropertyAccessorMfn<AppPanel, AppPanelStringGetter, AppPanelStringSetter>;
    return zarn::PropertyPtr(new Instance(zarn::makePropertyDescription(key, label, description), policy,
                                          Accessor{{}, getter, setter}));
}

} // namespace vantic::panels
