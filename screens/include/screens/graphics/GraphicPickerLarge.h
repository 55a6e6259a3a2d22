#pragma once
// The graphic picker of the selector table's "Graphic" cells: a preview of
// the graphic with its name, size and data size, and beside it the "Select
// Graphic" button, Reload, Open and Clear. A double click on the preview
// picks too.

#include <screens/graphics/GraphicPickerBase.h>

namespace zarn::gui::wx {
class Panel;
}

class GraphicPickerLarge : public GraphicPickerBase {
public:
    explicit GraphicPickerLarge(wxWindow* parent, long style = wxTAB_TRAVERSAL | wxNO_BORDER);
    ~GraphicPickerLarge() override;

    void setMultiple() override;
    void updateEnabled() override;

    zarn::gui::wx::Panel* preview() const noexcept { return preview_; }
    zarn::gui::wx::Button* pickButton() const noexcept { return pick_; }

protected:
    void showSource() override;

private:
    static void paintPreview(void* object, wxDC& dc);

    zarn::gui::wx::Panel* preview_ = nullptr;
    zarn::gui::wx::Button* pick_ = nullptr;
};
