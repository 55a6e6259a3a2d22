/*
 * Adds the tooltip dwell and show times, both in seconds, to a category of the given property
 * model. Each property is tied to a getter and a setter of the one ToolTipService instance, so an
 * edit acts on the service itself and no second copy is kept here.
 */
#include "zarn/gui/wx/properties/ToolTipProperties.h"

#include "zarn/base/Format.h"
#include "zarn/gui/wx/popup/ToolTipService.h"
#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/property/MemberProperty.h"
#include "zarn/property/PropertyModel.h"

namespace zarn::gui::wx {

namespace {

// Free formatting, no knob, no bounds: any number typed is stored.
EditorPolicy<RealPropertyPolicy> toolTipTimePolicy()
{
    // Each call builds its own policy, so the two properties share no policy object.
    RealPropertyPolicy policy;
    policy.saveMode = 1;
    policy.editorStyle = kEditorBorderNone;
    return EditorPolicy<RealPropertyPolicy>(policy);
}

} // namespace

void defineToolTipProperties(PropertyModel& model)
{
    ToolTipService& service = ToolTipService::instance();
    PropertyCategory* category = model.category(u"tooltips", translate(u"Tooltips"));
    // The first string does not go through translate and stays the same in every language, unlike
    // the label and the help text.
    model.addProperty(makeMemberProperty(u"tooltip_dwell", translate(u"Tooltip Dwell Time [s]"), service,
                                         &ToolTipService::dwellTime, &ToolTipService::setDwellTime,
                                         toolTipTimePolicy(),
                                         translate(u"The time in seconds that the mouse must dwell over a control "
                                                   u"before the tooltip is displayed.")),
                      category);
    // Zero has a meaning of its own in this help text, so a lower bound above zero in the shared
    // policy would take that setting away.
    model.addProperty(makeMemberProperty(u"tooltip_show", translate(u"Tooltip Show Time [s]"), service,
                                         &ToolTipService::showTime, &ToolTipService::setShowTime,
                                         toolTipTimePolicy(),
                                         translate(u"The time in seconds that the tooltips are shown for.  Set to 0 "
                                                   u"to disable tooltips.")),
                      category);
}

} // namespace zarn::gui::wx
