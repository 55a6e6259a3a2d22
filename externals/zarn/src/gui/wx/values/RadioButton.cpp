/*
 * Wraps the toolkit's radio button with theme colours and signals. A user's choice emits `clicked`
 * and then `toggled`, whereas SetValue emits `changed`, and just when the value differs.
 */
#include "zarn/gui/wx/values/RadioButton.h"

#include <gtk/gtk.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/core/StringWx.h"

namespace zarn::gui::wx {

RadioButton::RadioButton(wxWindow* parent, const String& label, long style)
    : wxRadioButton(parent, wxID_ANY, toWx(label), wxDefaultPosition, wxDefaultSize, style, wxDefaultValidator,
                    "radioButton")
{
    SetForegroundColour(systemColour(SystemColour::ButtonText));
    if (isDarkTheme())
        SetBackgroundColour(systemColour(SystemColour::ButtonFace));
    Bind(wxEVT_RADIOBUTTON, &RadioButton::onRadio, this);
    g_signal_connect(m_widget, "state-flags-changed", G_CALLBACK(&RadioButton::onStateFlagsChanged), this);
}

RadioButton::~RadioButton()
{
    // The GTK handler holds a bare pointer to this object, and the widget is still alive here, so
    // it must be disconnected before the base class tears the widget down.
    if (m_widget != nullptr)
        g_signal_handlers_disconnect_by_func(m_widget, reinterpret_cast<void*>(&RadioButton::onStateFlagsChanged),
                                             this);
}

void RadioButton::onStateFlagsChanged(void* widget, int, void* self)
{
    auto* button = static_cast<RadioButton*>(self);
    // GTK's effective sensitivity also covers disabled parents, which a call to Enable on this
    // button would not reveal.
    button->disabledLabel_.apply(*button, gtk_widget_is_sensitive(static_cast<GtkWidget*>(widget)) != FALSE);
}

void RadioButton::SetValue(bool value)
{
    if (value == GetValue())
        return;
    wxRadioButton::SetValue(value);
    changed.emit(value);
}

bool RadioButton::Enable(bool enable)
{
    if (!wxRadioButton::Enable(enable))
        return false;
    Refresh();
    return true;
}

void RadioButton::onRadio(wxCommandEvent& event)
{
    // Either signal may destroy the button, so the guard is tested after both.
    GuardedPtr<RadioButton> self(this);
    clicked.emit();
    if (!self)
        return;
    toggled.emit(GetValue());
    if (self)
        event.Skip();
}

} // namespace zarn::gui::wx
