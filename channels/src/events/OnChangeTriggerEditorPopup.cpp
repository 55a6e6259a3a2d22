/*
 * Lets the user choose the trigger channels in a resizable dialog around a channel selector. The
 * selector works directly on the caller's model, which holds the moves as pending: OK applies them
 * and Cancel reverts them. The model is only referenced, so it must outlive the dialog. The window
 * geometry is kept in the user settings between uses.
 */
#include <channels/events/OnChangeTriggerEditorPopup.h>

#include <channels/events/OnChangeTriggerModel.h>
#include <channels/pickers/ChannelSelectorPanel.h>

#include <wx/sizer.h>

#include "zarn/base/Format.h"
#include "zarn/base/Logger.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/BoxSizer.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/property/ShowExceptionMessage.h"
#include "zarn/settings/ISettings.h"
#include "zarn/settings/Settings.h"

#include <exception>

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

// Used for both saving and restoring; a changed key would lose the stored geometry.
const char16_t* const kOnChangePopupGeometryKey = u"OnChangeTriggerEditorPopup/geometry";

} // namespace

OnChangeTriggerEditorPopup::OnChangeTriggerEditorPopup(wxWindow* parent, OnChangeTriggerModel& model)
    : Dialog(parent, zarn::translate(u"Select On Change Triggers").str(),
             wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxS("OnChangeTriggerEditorPopup")),
      model_(model)
{
    selector_ = new ChannelSelectorPanel(this);
    selector_->setInterface(&model_);
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);
    setHelpIds();

    const int s = gw::standardSpacing();
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_, 0, wxALIGN_CENTER_VERTICAL);
    buttons->AddSpacer(s);
    buttons->Add(cancel_, 0, wxALIGN_CENTER_VERTICAL);
    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(selector_, 1, wxEXPAND | wxALL, s);
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, s);
    SetSizer(top);
    // The default size, scaled to the screen's DPI. It comes before restoreGeometry(), so that a
    // stored geometry can replace it.
    SetSize(gw::scaleSizeByDpi(this, wxSize(480, 640)));
    Layout();
    restoreGeometry();
}

OnChangeTriggerEditorPopup::~OnChangeTriggerEditorPopup()
{
    // The selector is a child window and is destroyed after this body, so it drops the model
    // first.
    selector_->setInterface(nullptr);
    zarn::ISettings* settings = zarn::appUserSettings();
    if (!settings)
        return;
    settings->setValue(kOnChangePopupGeometryKey, zarn::Variant(gw::geometryToString(this)));
    // ISettings itself is used only to set the value; the flush is called on the concrete Settings
    // type.
    if (auto* store = dynamic_cast<zarn::Settings*>(settings)) {
        // An exception that left a destructor would end the program, so a failed save is only
        // logged.
        try {
            store->flush();
        } catch (const std::exception& error) {
            // The popup goes either way; the next save tries again.
            zarn::logging::warning("OnChangeTriggerEditorPopup: settings not saved: ", error.what());
        }
    }
}

void OnChangeTriggerEditorPopup::setHelpIds()
{
    gw::setHelpId("OnChangeTriggerEditorPopup/ok", ok_);
    gw::setHelpId("OnChangeTriggerEditorPopup/cancel", cancel_);
}

void OnChangeTriggerEditorPopup::restoreGeometry()
{
    // With no stored geometry the default is an empty string.
    if (zarn::ISettings* settings = zarn::appUserSettings())
        gw::applyGeometry(this, settings->value(kOnChangePopupGeometryKey, zarn::Variant(zarn::String())).toString());
}

void OnChangeTriggerEditorPopup::onAffirmative()
{
    try {
        model_.apply();
    } catch (const std::exception& error) {
        // Nothing was kept; the moves stay for another try.
        zarn::showExceptionMessage(error);
        // Returns without calling the base class, so the dialog stays open after a failed apply.
        return;
    }
    Dialog::onAffirmative();
}

void OnChangeTriggerEditorPopup::onEscape()
{
    // The model lives on after the dialog. Without the revert, the cancelled moves would still be
    // pending when the popup is opened again.
    model_.revert();
    Dialog::onEscape();
}

} // namespace channels
