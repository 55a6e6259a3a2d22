#pragma once
// The font a gauge font selector edits, and the drawing of font faces in
// lists: each face name shown in its own face, fitted to the row.

#include <wx/font.h>

#include "zarn/base/String.h"
#include "zarn/gui/wx/grid/GridCellRenderer.h"

class wxDC;

struct FontDescription {
    wxFont font;
    bool useDefault = false;
    bool keepStyle = false;
    int weight = wxFONTWEIGHT_NORMAL;
    int style = wxFONTSTYLE_NORMAL;
};

// The fallback when the description asks for the default or has no usable
// font of its own; its weight and style unless it keeps the font's style.
wxFont fontFromDescription(const FontDescription& description, const wxFont& fallback);

// "Bold", "Italic", "Bold Italic" or "Normal", each word translated.
zarn::String fontStyleName(int style, int weight);

// The value rounded up onto base + k * step; a step of 0 or less leaves it.
int snapToStep(int value, int base, int step);

// Sets the largest point size below h * 72 / dpi + 3 at which the sample is
// at most h pixels high, but not below 4 points, and returns it.
int fitFontToHeight(wxDC& dc, wxFont& font, int height, const wxString& sample);

// A list of face names: each row shows its name in the interface's face, then
// again in the face it names, both fitted to the row.
class FontFacePreviewRenderer : public zarn::gui::wx::TemplateGridCellRenderer<zarn::gui::wx::BasicGridCellRenderPolicy> {
public:
    void draw(zarn::gui::wx::GridCellRenderInfo& info) override;
    // Where the name in its own face starts, from the cell's left: past the
    // first name and at least half the cell, on a multiple of the row height.
    static int previewOffset(int firstTextWidth, int margin, int cellWidth, int rowHeight);
};
