#pragma once
// The tool bar of the main window and the file browser: wxWidgets' AUI tool
// bar that keeps the size its owner gives it and draws a plain background.
// It paints as wxWidgets does, but through one back buffer that all tool
// bars share, so that repainting never flickers.

#include <wx/aui/auibar.h>

namespace zarn::gui::wx {

class AuiToolBar : public wxAuiToolBar {
public:
    static constexpr long kStyle = wxAUI_TB_NO_AUTORESIZE | wxAUI_TB_PLAIN_BACKGROUND;

    explicit AuiToolBar(wxWindow* parent, long style = kStyle);

    // The buffer every tool bar paints through, made empty on first use and
    // kept for the life of the process.
    static wxBitmap& sharedBuffer();

private:
    void onPaint(wxPaintEvent& event);
};

} // namespace zarn::gui::wx
