#pragma once
// "Unique Fonts": every distinct font the open setup's screen pages and
// gauges use, once each in order of first use, and what can be done to all
// users of one at once: edit it, copy it to the clipboard and paste one over
// it, find its first user, list its users, delete the gauges that use it.
// Each change is one undo step; the list follows the document.

#include <functional>
#include <memory>

#include <setup/document/SetupLocation.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/String.h"
#include "zarn/domain/GaugeFont.h"
#include "zarn/domain/GaugeFontModelTraits.h"
#include "zarn/gui/wx/core/Dialog.h"
#include "zarn/model/DequeModel.h"

class Setup;
class wxContextMenuEvent;
class wxMenu;

namespace zarn::gui::wx {
class Button;
class ModelGridAuto;
} // namespace zarn::gui::wx

namespace vantic::fonts {

using UniqueFontList = zarn::DequeModel<zarn::GaugeFont, zarn::GaugeFontModelTraits>;

class UniqueFontsDialog : public zarn::gui::wx::Dialog, public SetupNodeListener {
public:
    static constexpr const char* kWindowName = "UniqueFontsDialog";
    // The clipboard text of a font: this marker, then the store text of an
    // item carrying the font's values.
    static constexpr char16_t kClipboardMarker[] = u"GaugeFont";
    // Pages whose id lies outside 1..16382 show no font of their own here.
    static constexpr uint16_t kFirstListedPage = 1;
    static constexpr uint16_t kLastListedPage = 16382;

    UniqueFontsDialog(wxWindow* parent, std::shared_ptr<Setup> setup);
    ~UniqueFontsDialog() override;

    void setSetup(std::shared_ptr<Setup> setup);
    const std::shared_ptr<Setup>& setup() const noexcept { return setup_; }
    void reloadFonts();

    // A copy of the row's font; the empty font (never in use) for any other row.
    zarn::GaugeFont fontAt(int row) const;
    zarn::GaugeFont selectedFont() const;
    int selectedRow() const;

    void onEdit();
    void editFont(int row);
    // Failures are told, and the clipboard keeps what it had.
    void onCopy();
    // A clipboard text without the marker is ignored; one whose items give
    // no usable font is told as "invalid font" and nothing is written.
    void onPaste();
    void onFind();
    void onContextMenu(wxContextMenuEvent& event);
    // The pop-up menu's two entries, for the selected font.
    wxMenu* makeContextMenu();
    void listAssociatedGauges();
    void deleteGaugesWithFont();
    // One step "Update Font Definitions": every page and gauge using the
    // row's font gets the new one; gauges move against an offset change so
    // that their text stays where it was.
    void updateFontDefinitions(int row, const zarn::GaugeFont& font);

    void onSetupNodeEvent(const SetupNodeEvent& event) override;

    // The main window shows places unless a test puts its own.
    using ShowLocation = std::function<void(const SetupLocation&)>;
    void setShowLocation(ShowLocation show) { showLocation_ = std::move(show); }
    // Runs the font dialog; false unless it ended with OK. Tests put their own.
    using EditFontRunner = std::function<bool(wxWindow*, const zarn::GaugeFont&, const std::shared_ptr<Setup>&,
                                              zarn::GaugeFont&)>;
    void setEditFontRunner(EditFontRunner runner) { editFontRunner_ = std::move(runner); }

    UniqueFontList& fonts() noexcept { return fonts_; }
    zarn::gui::wx::ModelGridAuto* grid() const noexcept { return grid_; }
    zarn::gui::wx::Button* editButton() const noexcept { return editButton_; }
    zarn::gui::wx::Button* copyButton() const noexcept { return copyButton_; }
    zarn::gui::wx::Button* pasteButton() const noexcept { return pasteButton_; }
    zarn::gui::wx::Button* findButton() const noexcept { return findButton_; }
    bool reloadPending() const noexcept { return reloadPending_; }

private:
    void listen(bool on);
    // Each gauge and each page, in group order, whose own font is in use and
    // the same as the font; gauges of every page, the pages' own fonts only
    // for pages that count when listedOnly is set.
    template <class Visit>
    void forEachGaugeUsing(const zarn::GaugeFont& font, Visit&& visit) const;
    template <class Visit>
    void forEachPageUsing(const zarn::GaugeFont& font, Visit&& visit) const;

    std::shared_ptr<Setup> setup_;
    zarn::RCPtr<SetupItem> listenedRoot_;
    UniqueFontList fonts_;
    bool reloadPending_ = false;
    zarn::gui::wx::ModelGridAuto* grid_ = nullptr;
    zarn::gui::wx::Button* editButton_ = nullptr;
    zarn::gui::wx::Button* copyButton_ = nullptr;
    zarn::gui::wx::Button* pasteButton_ = nullptr;
    zarn::gui::wx::Button* findButton_ = nullptr;
    wxWindow* okButton_ = nullptr;
    ShowLocation showLocation_;
    EditFontRunner editFontRunner_;
};

// The font read from a page's or gauge's values; a size absent reads as 14.
zarn::GaugeFont storedFontOf(const SetupItem& item);
// Face name set and size not 0.
bool isFontInUse(const zarn::GaugeFont& font);

} // namespace vantic::fonts
