#pragma once
// The tool bar of the main window and the file browser: wxWidgets' AUI tool
// bar that keeps the size its owner gives it and draws a plain background.

#include <wx/aui/auibar.h>

namespace zarn::gui::wx {

class AuiToolBar : public wxAuiToolBar {
public:
    static constexpr long kStyle = wxAUI_TB_NO_AUTORESIZE | wxAUI_TB_PLAIN_BACKGROUND;

    explicit AuiToolBar(wxWindow* parent);
};

} // namespace zarn::gui::wx
