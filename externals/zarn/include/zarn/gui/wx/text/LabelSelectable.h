#pragma once
// A read-only label whose text can be selected and copied: a borderless
// TextEdit on the parent's background with a Copy / Copy All menu.

#include <memory>

#include "zarn/gui/wx/text/TextEdit.h"

class wxMenu;

namespace zarn::gui::wx {

class LabelSelectable : public TextEdit {
public:
    LabelSelectable(wxWindow* parent, const String& text);
    ~LabelSelectable() override;

    // The context menu: "Copy" (wxID_COPY) and "Copy All".
    std::unique_ptr<wxMenu> contextMenu() const;
    int copyAllId() const noexcept { return copyAllId_; }
    // The selection, or the whole text when nothing is selected; false when
    // the clipboard could not be opened.
    bool copySelection();
    bool copyAll();

private:
    void onContextMenu(wxContextMenuEvent& event);
    bool copyToClipboard(const wxString& text);

    int copyAllId_;
};

} // namespace zarn::gui::wx
