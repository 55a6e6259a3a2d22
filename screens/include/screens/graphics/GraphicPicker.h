#pragma once
// The one-line graphic picker of graphic-valued properties: a read-only
// field with the source's name and a "..." button that opens "Select
// Graphic", then Reload, Open and Clear.

#include <screens/graphics/GraphicPickerBase.h>

namespace zarn::gui::wx {
class ButtonEdit;
}

class GraphicPicker : public GraphicPickerBase {
public:
    explicit GraphicPicker(wxWindow* parent, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~GraphicPicker() override;

    void SetMinSize(const wxSize& size) override;

    // Shows "{Multiple}" until a source is set.
    void setMultiple() override;
    void updateEnabled() override;

    zarn::gui::wx::ButtonEdit* field() const noexcept { return field_; }
    // The field's text.
    zarn::String fieldText() const;

protected:
    void showSource() override;

private:
    zarn::gui::wx::ButtonEdit* field_ = nullptr;
};
