#pragma once
// The property-grid editor of a gauge's colour map: the map's preview, or a
// text where there is none to show ("{None}", "{Multiple}"), beside the button
// that opens the map's dialog. The dialog is not there yet, so the button
// stays disabled.

#include <setup/sensors/ColourMap.h>

#include "zarn/base/Signal.h"
#include "zarn/base/String.h"
#include "zarn/gui/wx/core/Panel.h"

#include <memory>

class wxButton;
class wxStaticText;

class ColourMapPreview;

class ColourMapPicker : public zarn::gui::wx::Panel {
public:
    // owner is handed to the dialog; the picker only keeps it.
    explicit ColourMapPicker(wxWindow* parent, std::shared_ptr<void> owner = {});

    void showPreview();
    void showText(const zarn::String& text);
    void showMultiple();
    // Kind 0 means no map: the text "{None}" instead of a preview.
    void setColourMap(const ColourMap& map);

    const ColourMap& colourMap() const noexcept { return colourMap_; }
    wxStaticText* label() const noexcept { return label_; }
    ColourMapPreview* preview() const noexcept { return preview_; }
    wxButton* button() const noexcept { return button_; }

    zarn::Signal<const ColourMap&> changed;

private:
    wxStaticText* label_ = nullptr;
    ColourMapPreview* preview_ = nullptr;
    wxButton* button_ = nullptr;
    ColourMap colourMap_;
    std::shared_ptr<void> owner_;
};

// Colour-map properties (ColourMapPolicy) are edited in a ColourMapPicker.
// Registering again changes nothing.
void registerColourMapPropertyEditor();

// A strip painted with the map's colours from its first position to its last.
class ColourMapPreview : public zarn::gui::wx::Panel {
public:
    explicit ColourMapPreview(wxWindow* parent);

    void setColourMap(const ColourMap& map);

private:
    void paint();

    ColourMap map_;
};
