#pragma once
// Counted cell renderers built from one template over a small draw policy:
// the template runs prepare, margins, the policy's decoration and the text
// step; policies add what they draw before the text and the room it takes.

#include <algorithm>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>
#include <wx/window.h>

#include "zarn/base/RCPtr.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"

namespace zarn::gui::wx {

class GridCellRenderer : public IGridCellRenderer, public thread::RCObjectBase {};

using GridCellRendererPtr = RCPtr<GridCellRenderer>;

// The first part of every policy: margins and drawing resources.
struct BasicGridCellRenderPolicy {
    int hMargin = 2;
    int vMargin = 2;
    wxPen pen;
    wxBrush brush;

    void drawDecoration(GridCellRenderInfo& info) { drawCellBackground(info); }
    wxSize decorationSize(GridCellRenderInfo&) { return wxSize(0, 0); }
    void adjustContentRect(GridCellRenderInfo&) {}
    int extraWidth() const { return 0; }
    int minHeight() const { return 0; }
};

template <typename Policy>
class TemplateGridCellRenderer : public GridCellRenderer {
public:
    void draw(GridCellRenderInfo& info) override
    {
        prepare(info);
        drawParts(info, kPartMargins | kPartDecoration | kPartText);
    }

    int bestHeight(wxWindow* window, int, int) override
    {
        const int line = window != nullptr ? window->GetCharHeight() : defaultCharHeight();
        return std::max(line + 2 * policy_.vMargin, policy_.minHeight());
    }

    int bestWidth(GridCellRenderInfo& info) override
    {
        return textWidth(info) + 2 * standardSpacing() + 2 * policy_.hMargin + policy_.extraWidth();
    }

    wxRect contentRect(GridCellRenderInfo& info) override
    {
        policy_.adjustContentRect(info);
        return info.rect;
    }

    wxSize contentSize(GridCellRenderInfo& info) override
    {
        const wxSize text = textExtent(info);
        wxSize size(text.x + 2 * policy_.hMargin, text.y + 2 * policy_.vMargin);
        const wxSize extra = policy_.decorationSize(info);
        if (extra.x > 0)
            size.x += extra.x + policy_.hMargin;
        size.y = std::max(size.y, extra.y);
        return size;
    }

    void drawParts(GridCellRenderInfo& info, int parts) override
    {
        if ((parts & kPartMargins) != 0)
            shrinkByMargins(info, policy_.hMargin, policy_.vMargin);
        if ((parts & kPartDecoration) != 0 && info.dc != nullptr)
            policy_.drawDecoration(info);
        if ((parts & kPartText) != 0)
            drawCellText(info);
    }

    void prepare(GridCellRenderInfo& info) override
    {
        if (info.grid != nullptr) {
            info.cellText = info.grid->cellText(info.row, info.column);
            info.grid->cellColours(info, info.background, info.text);
        }
        if (!info.font.IsOk() && info.window != nullptr)
            info.font = info.window->GetFont();
        if (info.dc != nullptr)
            info.dc->SetTextForeground(info.text);
    }

    Policy& policy() noexcept { return policy_; }
    const Policy& policy() const noexcept { return policy_; }

protected:
    wxSize textExtent(GridCellRenderInfo& info) const
    {
        if (info.dc == nullptr)
            return wxSize(0, 0);
        if (info.font.IsOk()) {
            // Setting a font builds the DC's text layout again: only a new one.
            const wxFont font = info.bold ? boldFont(info.font) : info.font;
            if (!info.dc->GetFont().IsSameAs(font))
                info.dc->SetFont(font);
        }
        if (info.paintCache != nullptr)
            return info.paintCache->multiLineTextExtent(*info.dc, toWx(info.cellText));
        wxCoord w = 0;
        wxCoord h = 0;
        info.dc->GetMultiLineTextExtent(toWx(info.cellText), &w, &h);
        return wxSize(w, h);
    }
    int textWidth(GridCellRenderInfo& info) const { return textExtent(info).x; }

    Policy policy_;
};

class BasicGridCellRenderer : public TemplateGridCellRenderer<BasicGridCellRenderPolicy> {
public:
    void drawDefault(GridCellRenderInfo& info) override { draw(info); }
};

// The renderer a grid uses until it is given another: text on the cell's
// colours, check boxes where the flags ask; the editor covers the cell.
class DefaultGridCellRenderer : public BasicGridCellRenderer {
public:
    wxRect editorRect(const wxRect& cellRect, const GridEditorPlacement&) override { return cellRect; }
};

} // namespace zarn::gui::wx
