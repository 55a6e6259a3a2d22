/*
 * Paints the whole tool bar in a single handler, while wxWidgets still supplies the items, layout
 * and overflow state. Each paint draws back to front into one buffered context: background,
 * gripper, tools in item order, then the overflow button. Positions come from the sizer items, and
 * the look comes from the art provider that the constructor installs.
 */
#include "zarn/gui/wx/menu/AuiToolBar.h"

#include "zarn/gui/wx/core/BufferedPaintDC.h"
#include "zarn/gui/wx/menu/AuiToolbarArt.h"

namespace zarn::gui::wx {

namespace {

// The kinds wxWidgets gives controls and labels on its tool bars, past the
// public item kinds.
constexpr int kControlTool = wxITEM_MAX;
constexpr int kLabelTool = wxITEM_MAX + 1;

} // namespace

AuiToolBar::AuiToolBar(wxWindow* parent, long style)
    : wxAuiToolBar(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style)
{
    // The tool bar takes ownership and deletes the art provider, so each bar needs its own heap
    // object.
    SetArtProvider(new AuiToolbarArt);
    // Ahead of wxWidgets' own painter, which then never runs.
    Bind(wxEVT_PAINT, &AuiToolBar::onPaint, this);
}

wxBitmap& AuiToolBar::sharedBuffer()
{
    // Never freed, so no bitmap destructor runs during static destruction, when wxWidgets may
    // already have shut down.
    static wxBitmap* buffer = new wxBitmap;
    return *buffer;
}

void AuiToolBar::onPaint(wxPaintEvent&)
{
    BufferedPaintDC dc(sharedBuffer(), this);
    const wxRect client(wxPoint(0, 0), GetClientSize());
    const bool horizontal = m_orientation == wxHORIZONTAL;

    if ((m_windowStyle & wxAUI_TB_PLAIN_BACKGROUND) != 0)
        m_art->DrawPlainBackground(dc, this, client);
    else
        m_art->DrawBackground(dc, this, client);

    const int gripperSize = m_art->GetElementSize(wxAUI_TBART_GRIPPER_SIZE);
    const int overflowSize = m_art->GetElementSize(wxAUI_TBART_OVERFLOW_SIZE);
    if (gripperSize > 0 && m_gripperSizerItem != nullptr) {
        wxRect gripper = m_gripperSizerItem->GetRect();
        if (horizontal)
            gripper.width = gripperSize;
        else
            gripper.height = gripperSize;
        m_art->DrawGripper(dc, this, gripper);
    }

    // Tools stop where the overflow button begins.
    int lastExtent = horizontal ? client.width : client.height;
    if (m_overflowVisible)
        lastExtent -= overflowSize;

    for (size_t i = 0; i < m_items.GetCount(); ++i) {
        wxAuiToolBarItem& item = m_items.Item(i);
        wxSizerItem* sizerItem = item.GetSizerItem();
        if (sizerItem == nullptr)
            continue;
        const wxRect rect = sizerItem->GetRect();
        // A tool that merely touches the limit is left out, and so is everything after it. With a
        // client width of 200 and a visible overflow button of 16, the limit is 184: a tool at x
        // 160 with width 24 ends the loop.
        if ((horizontal && rect.x + rect.width >= lastExtent) || (!horizontal && rect.y + rect.height >= lastExtent))
            break;
        const int kind = item.GetKind();
        switch (kind) {
        case wxITEM_NORMAL:
            if (item.HasDropDown())
                m_art->DrawDropDownButton(dc, this, item, rect);
            else
                m_art->DrawButton(dc, this, item, rect);
            break;
        case wxITEM_CHECK:
        case wxITEM_RADIO:
            m_art->DrawButton(dc, this, item, rect);
            break;
        case wxITEM_SEPARATOR:
            m_art->DrawSeparator(dc, this, rect);
            break;
        // Other kinds, such as spacers, draw nothing here but still reach OnCustomRender.
        default:
            if (kind == kLabelTool)
                m_art->DrawLabel(dc, this, item, rect);
            else if (kind == kControlTool)
                m_art->DrawControlLabel(dc, this, item, rect);
            break;
        }
        OnCustomRender(dc, item, rect);
    }

    if (overflowSize > 0 && m_overflowSizerItem != nullptr && m_overflowVisible)
        m_art->DrawOverflowButton(dc, this, GetOverflowRect(), m_overflowState);
}

} // namespace zarn::gui::wx
