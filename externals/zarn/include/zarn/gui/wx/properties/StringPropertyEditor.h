#pragma once
// The editor of a free-text property: a text edit that writes the committed
// text through the property's apply step (an unchanged text writes nothing)
// and shows every later change of the property.

#include "zarn/base/GuardedObject.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/properties/EditorBinding.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/property/StringPropertyPolicy.h"

namespace zarn::gui::wx {

template <typename P>
TextEdit* bindTextEdit(P* property, wxWindow* parent, const String& value, long style)
{
    auto* edit = new TextEdit(parent, value, style);
    if (style == kEditorBorderNone)
        edit->updateInsets();
    if (!property->hasSingleValue())
        edit->showMultiple();
    GuardedPtr<P> handle(property);
    GuardedPtr<TextEdit> control(edit);
    edit->valueChanged.connect([handle](const String& text) { writeEditedValue(handle, text); });
    property->valueChanged.connect(edit, [handle, control] {
        P* p = handle.get();
        TextEdit* c = control.get();
        if (p == nullptr || c == nullptr || p->isExpired())
            return;
        if (!p->hasSingleValue())
            c->showMultiple();
        else if (c->text() != p->value())
            c->setText(toWx(p->value()));
    });
    return edit;
}

template <typename P>
wxWindow* createPolicyEditor(const StringPropertyPolicy&, Model*, P* property, wxWindow* parent, const String& value,
                             long style)
{
    return bindTextEdit(property, parent, value, style);
}

} // namespace zarn::gui::wx
