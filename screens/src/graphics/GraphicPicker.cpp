#include <screens/graphics/GraphicPicker.h>

#include <screens/graphics/GraphicSource.h>

#include <algorithm>

#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/ButtonEdit.h"
#include "zarn/gui/wx/support/MultipleValuesHint.h"

namespace gw = zarn::gui::wx;

GraphicPicker::GraphicPicker(wxWindow* parent, long style) : GraphicPickerBase(parent, style)
{
    // The name is shown, never typed: a path is opened through Open.
    field_ = new gw::ButtonEdit(this, zarn::String(), u"...");
    field_->SetEditable(false);
    field_->button().clicked().connect([this] { pick(); });
    createButtons(this);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(field_, 1, wxEXPAND);
    row->Add(reloadButton(), 0, wxEXPAND);
    row->Add(openButton(), 0, wxEXPAND);
    row->Add(clearButton(), 0, wxEXPAND);
    SetSizer(row);
    SetMinSize(wxDefaultSize);
    showSource();
    updateEnabled();
}

GraphicPicker::~GraphicPicker() = default;

void GraphicPicker::SetMinSize(const wxSize& size)
{
    // Never narrower than the buttons and the least field beside them,
    // whatever least width a form gives its editors: squeezed, GTK draws
    // them past their places.
    const int parts = GetSizer() != nullptr ? ClientToWindowSize(GetSizer()->GetMinSize()).x : 0;
    GraphicPickerBase::SetMinSize(wxSize(std::max(size.x, parts), size.y));
}

void GraphicPicker::setMultiple()
{
    setMultipleFlag(true);
    field_->setText(gw::toWx(gw::multipleValuesText()));
}

void GraphicPicker::updateEnabled()
{
    GraphicPickerBase::updateEnabled();
    field_->Enable(offeredModel() != nullptr);
}

zarn::String GraphicPicker::fieldText() const
{
    return field_->text();
}

void GraphicPicker::showSource()
{
    const GraphicSource* source = graphicSource().get();
    field_->setText(gw::toWx(source ? source->name() : zarn::String()));
}
