#include <screens/gauges/GaugePropertyEditors.h>

#include <screens/tachos/BitGauge.h>
#include <screens/tachos/BitGaugeItemsEditor.h>
#include <screens/gauges/ColourMapPicker.h>
#include <screens/graphics/GraphicPropertyEditors.h>
#include <screens/fonts/GaugeFontSelector.h>
#include <screens/charts/MenuGaugeItemsEditor.h>
#include <screens/gauges/ShapeGauge.h>
#include <screens/pictures/CameraGauge.h>
#include <screens/tags/TagsEditor.h>

#include <channels/events/OnChangeTriggerEditor.h>
#include <channels/events/AlarmTriggerModelEditor.h>
#include <channels/events/ChannelEventPropertyEditor.h>
#include <channels/filters/ChannelFilterEditors.h>
#include <channels/pickers/ChannelPropertyEditors.h>

#include "zarn/domain/EnumNameTables.h"
#include "zarn/gui/wx/properties/PolicyEditors.h"
#include "zarn/property/ChoicePolicy.h"
#include "zarn/property/EnumPolicy.h"
#include "zarn/property/FilenamePolicy.h"

void registerGaugePropertyEditors()
{
    namespace gw = zarn::gui::wx;
    gw::registerCorePolicyEditors();
    // Channel inputs are chosen with the channel picker.
    channels::registerChannelPropertyEditors();
    // The on-change screen page's trigger row.
    channels::registerOnChangeTriggerEditor();
    // The alarm page's "Alarm Triggers" row.
    channels::registerAlarmTriggerPropertyEditor();
    // The gauges' "Input Filter" rows open their chain's dialog.
    ChannelFilter::registerChannelFilterEditors();
    registerColourMapPropertyEditor();
    // Graphic and graphic-source rows ("Background Image", "Graphic/Input").
    registerGraphicPropertyEditors();
    // "Font": face, style and size in the row, the font dialog behind "...".
    registerGaugeFontPropertyEditor();
    // The bit gauge's "Items" row.
    registerBitGaugeItemsEditor();
    // A screen page's "tags" row.
    registerTagsEditor();
    gw::registerPolicyEditor<zarn::TextColourMode, zarn::EnumChoicePolicy<zarn::TextColourMode>>();
    gw::registerPolicyEditor<zarn::ValueColourMode, zarn::EnumChoicePolicy<zarn::ValueColourMode>>();
    gw::registerPolicyEditor<ShapeGaugeShape, zarn::ChoicePolicy<ShapeGaugeShape>>();
    gw::registerPolicyEditor<ShapeGaugeThickness, zarn::ChoicePolicy<ShapeGaugeThickness>>();
    gw::registerPolicyEditor<ShapeGaugeDirection, zarn::ChoicePolicy<ShapeGaugeDirection>>();
    gw::registerPolicyEditor<BitGaugeDirection, zarn::ChoicePolicy<BitGaugeDirection>>();
    gw::registerPolicyEditor<CameraDisplayMode, zarn::ChoicePolicy<CameraDisplayMode>>();
    // The text gauges' and the store-bound catalogue's enumerations.
    gw::registerPolicyEditor<zarn::GaugeDirection, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::GaugeJustify, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::ShapeGaugeThickness, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::CrossHairType, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::FilterResetTrigger, zarn::EnumPolicy>();
    gw::registerPolicyEditor<zarn::EID_cid_enum, zarn::EnumPolicy>();
    // File rows (the animation's "Animation File") browse with the file dialog.
    gw::registerPolicyEditor<zarn::String, zarn::FilenamePolicy>();
    // The menu gauge's events and its item table.
    channels::registerChannelEventPropertyEditor();
    registerMenuGaugeItemsEditor();
}
