#include "fonts/UniqueFontsDialog.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <opalite/CopyData.h>
#include <opalite/Session.h>
#include <opalite/SetupItemAdaptor.h>
#include <opalite/XmlValueReader.h>
#include <opalite5/Identifiers.h>
#include <screens/fonts/GaugeFontDialog.h>
#include <screens/fonts/GaugeFontItems.h>
#include <setup/document/GaugeFontItem.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupUndoScope.h>

#include "fonts/FontLocationDialog.h"
#include "frame/AppMainFrame.h"
#include "help/HelpIdentifiers.h"
#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/base/GuardedObject.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"
#include "zarn/gui/wx/grid/ModelGridAuto.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/os/Clipboard.h"
#include "zarn/settings/SettingsProperty.h"

#include <vector>

namespace vantic::fonts {

namespace gw = zarn::gui::wx;

namespace {

constexpr char16_t kGeometryKey[] = u"UniqueFontsDialog/geometry";
constexpr int kListGauges = wxID_HIGHEST + 1;
constexpr int kDeleteGauges = wxID_HIGHEST + 2;

uint16_t uniqueFontsPageId(const SetupItem& page, bool& present)
{
    uint16_t id = 0;
    present = page.hasValue(VID_IDNUM) && page.getValueTP<uint16_t>(VID_IDNUM, &id);
    return id;
}

bool pageCounts(const SetupItem& page)
{
    bool present = false;
    const uint16_t id = uniqueFontsPageId(page, present);
    return present && id >= UniqueFontsDialog::kFirstListedPage && id <= UniqueFontsDialog::kLastListedPage;
}

std::vector<zarn::RCPtr<SetupItem>> childItems(const zarn::RCPtr<SetupItem>& parent, uint16_t tid)
{
    std::vector<zarn::RCPtr<SetupItem>> items;
    if (!parent)
        return items;
    const zarn::RCPtr<SetupGroup> group = parent->group(tid, 1);
    if (!group)
        return items;
    const int count = group->size();
    for (int i = 0; i < count; ++i)
        if (zarn::RCPtr<SetupItem> item = group->item(i))
            items.push_back(std::move(item));
    return items;
}

zarn::String itemName(const SetupItem& item)
{
    std::u16string name;
    if (item.hasValue(VID_NAME))
        item.getUtf16(VID_NAME, name);
    return zarn::String(std::move(name));
}

bool sameFontInUse(const zarn::GaugeFont& font, const zarn::GaugeFont& wanted)
{
    return isFontInUse(font) && font == wanted;
}

} // namespace

zarn::GaugeFont storedFontOf(const SetupItem& item)
{
    return zarn::GaugeFont::loadFromSetupItem(static_cast<const ValueInterface&>(item));
}

bool isFontInUse(const zarn::GaugeFont& font)
{
    return !font.faceName.empty() && font.size != 0;
}

UniqueFontsDialog::UniqueFontsDialog(wxWindow* parent, std::shared_ptr<Setup> setup)
    : gw::Dialog(parent, zarn::translate(u"Unique Fonts"), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, kWindowName),
      setup_(std::move(setup)),
      showLocation_([](const SetupLocation& location) {
          if (AppMainFrame* frame = theMainFrame())
              frame->showLocation(location);
      }),
      editFontRunner_([](wxWindow* owner, const zarn::GaugeFont& font, const std::shared_ptr<Setup>& document,
                         zarn::GaugeFont& out) {
          GaugeFontDialog dialog(owner, zarn::translate(u"Edit Font"), font, document);
          if (dialog.ShowModal() != wxID_OK)
              return false;
          out = dialog.font();
          return true;
      })
{
    grid_ = new gw::ModelGridAuto(this, wxVSCROLL | wxHSCROLL | wxBORDER_THEME);
    editButton_ = new gw::Button(this, wxID_ANY, zarn::translate(u"&Edit"), zarn::findThemedResource(u"format-italic.png"),
                                 wxBU_EXACTFIT);
    copyButton_ = new gw::Button(this, wxID_ANY, zarn::translate(u"&Copy"), zarn::findThemedResource(u"copy.png"),
                                 wxBU_EXACTFIT);
    pasteButton_ = new gw::Button(this, wxID_ANY, zarn::translate(u"&Paste"), zarn::findThemedResource(u"paste.png"),
                                 wxBU_EXACTFIT);
    findButton_ = new gw::Button(this, wxID_ANY, zarn::translate(u"&Find"), zarn::findThemedResource(u"search.png"),
                                 wxBU_EXACTFIT);
    okButton_ = gw::createOkButton(this);

    const int spacing = gw::standardSpacing();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid_, 1, wxEXPAND | wxALL, spacing);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    for (gw::Button* button : {editButton_, copyButton_, pasteButton_, findButton_})
        buttons->Add(button, 0, wxRIGHT, spacing);
    buttons->AddStretchSpacer(1);
    buttons->Add(okButton_, 0);
    sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, spacing);
    SetSizer(sizer);

    const auto& ids = help::registerHelpIdentifiers().uniqueFontsDialog;
    gw::setHelpId(ids.fonts.name, grid_);
    gw::setHelpId(ids.editButton.name, editButton_);
    gw::setHelpId(ids.copyButton.name, copyButton_);
    gw::setHelpId(ids.pasteButton.name, pasteButton_);
    gw::setHelpId(ids.findButton.name, findButton_);
    gw::setHelpId(ids.okButton.name, okButton_);
    reloadFonts();
    grid_->setModel(&fonts_);

    SetSize(gw::scaleSizeByDpi(this, wxSize(400, 600)));
    Centre(wxBOTH);

    editButton_->clicked().connect(this, [this] { onEdit(); });
    copyButton_->clicked().connect(this, [this] { onCopy(); });
    pasteButton_->clicked().connect(this, [this] { onPaste(); });
    findButton_->clicked().connect(this, [this] { onFind(); });
    grid_->activated().connect(this, [this](zarn::ModelIndex index) { editFont(index.row()); });

    zarn::SettingsPropertyList geometry;
    geometry.add(gw::GeometrySetting(kGeometryKey, this));
    geometry.loadFromApp();

    listen(true);
    Bind(wxEVT_CONTEXT_MENU, &UniqueFontsDialog::onContextMenu, this);
    grid_->Bind(wxEVT_CONTEXT_MENU, &UniqueFontsDialog::onContextMenu, this);
}

UniqueFontsDialog::~UniqueFontsDialog()
{
    zarn::SettingsPropertyList geometry;
    geometry.add(gw::GeometrySetting(kGeometryKey, this));
    geometry.saveToApp();
    listen(false);
    grid_->setModel(nullptr);
}

void UniqueFontsDialog::listen(bool on)
{
    if (listenedRoot_) {
        listenedRoot_->removeListener(this);
        listenedRoot_ = nullptr;
    }
    if (on && setup_) {
        listenedRoot_ = setup_->rootItem();
        if (listenedRoot_)
            listenedRoot_->addListener(this);
    }
}

void UniqueFontsDialog::setSetup(std::shared_ptr<Setup> setup)
{
    if (setup == setup_)
        return;
    listen(false);
    setup_ = std::move(setup);
    reloadFonts();
    listen(true);
}

void UniqueFontsDialog::reloadFonts()
{
    std::vector<zarn::GaugeFont> found;
    auto add = [&found](const zarn::GaugeFont& font) {
        if (!isFontInUse(font))
            return;
        for (const zarn::GaugeFont& known : found)
            if (known == font)
                return;
        found.push_back(font);
    };
    if (setup_)
        for (const zarn::RCPtr<SetupItem>& page : childItems(setup_->rootItem(), TID_SCREEN_PAGES)) {
            if (!pageCounts(*page))
                continue;
            add(storedFontOf(*page));
            for (const zarn::RCPtr<SetupItem>& gauge : childItems(page, TID_GAUGE))
                add(storedFontOf(*gauge));
        }

    const auto& rows = fonts_.rows();
    if (rows.size() == found.size() && std::equal(rows.begin(), rows.end(), found.begin()))
        return;
    zarn::GuardedPtr<zarn::Model> alive(&fonts_);
    fonts_.clear();
    if (!alive)
        return;
    if (!found.empty()) {
        fonts_.rows().insert(fonts_.rows().end(), found.begin(), found.end());
        fonts_.notifyRowsInserted(zarn::ModelIndex::invalid(), 0, static_cast<int>(found.size()) - 1);
    }
    if (alive)
        fonts_.notifySelectionReset();
}

zarn::GaugeFont UniqueFontsDialog::fontAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(fonts_.rows().size()))
        return zarn::GaugeFont();
    return fonts_.rows()[static_cast<size_t>(row)];
}

int UniqueFontsDialog::selectedRow() const
{
    const zarn::ModelSelection& selection = grid_->selection();
    if (selection.isEmpty())
        return -1;
    const int row = selection.first().row();
    return row >= 0 && row < static_cast<int>(fonts_.rows().size()) ? row : -1;
}

zarn::GaugeFont UniqueFontsDialog::selectedFont() const
{
    return fontAt(selectedRow());
}

void UniqueFontsDialog::onEdit()
{
    const int row = selectedRow();
    if (row >= 0)
        editFont(row);
}

void UniqueFontsDialog::editFont(int row)
{
    const zarn::GaugeFont font = fontAt(row);
    if (!isFontInUse(font) || !editFontRunner_)
        return;
    zarn::GaugeFont edited;
    zarn::GuardedPtr<UniqueFontsDialog> self(this);
    if (!editFontRunner_(this, font, setup_, edited) || !self)
        return;
    gw::reportExceptions(this, [&] { updateFontDefinitions(row, edited); });
}

template <class Visit>
void UniqueFontsDialog::forEachGaugeUsing(const zarn::GaugeFont& font, Visit&& visit) const
{
    if (!setup_)
        return;
    for (const zarn::RCPtr<SetupItem>& page : childItems(setup_->rootItem(), TID_SCREEN_PAGES))
        for (const zarn::RCPtr<SetupItem>& gauge : childItems(page, TID_GAUGE))
            if (sameFontInUse(storedFontOf(*gauge), font) && !visit(gauge))
                return;
}

template <class Visit>
void UniqueFontsDialog::forEachPageUsing(const zarn::GaugeFont& font, Visit&& visit) const
{
    if (!setup_)
        return;
    for (const zarn::RCPtr<SetupItem>& page : childItems(setup_->rootItem(), TID_SCREEN_PAGES))
        if (sameFontInUse(storedFontOf(*page), font) && !visit(page))
            return;
}

void UniqueFontsDialog::onCopy()
{
    const zarn::GaugeFont font = selectedFont();
    if (!isFontInUse(font))
        return;
    gw::reportExceptions(this, [&] {
        const wxBusyCursor busy;
        Opalite5::Session session;
        SetupItemAdaptor root(session.root());
        writeGaugeFont(font, root);
        const zarn::String text = zarn::String(kClipboardMarker) + Opalite5::writeItemsAsText(session.root());
        if (!zarn::writeClipboardText(zarn::Clipboard::installed(), text))
            throw zarn::Exception(zarn::translate(u"Could not copy the font to the clipboard: the clipboard "
                                                  u"cannot be opened or refused the text"));
    });
}

void UniqueFontsDialog::onPaste()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    gw::reportExceptions(this, [&] {
        const wxBusyCursor busy;
        const std::optional<zarn::String> text = zarn::readClipboardText(zarn::Clipboard::installed());
        if (!text)
            return;
        const std::u16string_view marker(kClipboardMarker);
        if (std::u16string_view(*text).substr(0, marker.size()) != marker)
            return;
        Opalite5::Session session;
        readItemsFromText(session.root(), zarn::String(std::u16string_view(*text).substr(marker.size())));
        const zarn::GaugeFont font = zarn::GaugeFont::loadFromItem(session.root());
        if (!isFontInUse(font))
            throw zarn::Exception(zarn::translate(u"invalid font"));
        updateFontDefinitions(row, font);
    });
}

void UniqueFontsDialog::onFind()
{
    const zarn::GaugeFont font = selectedFont();
    if (!setup_ || !isFontInUse(font) || !showLocation_)
        return;
    bool shown = false;
    forEachGaugeUsing(font, [&](const zarn::RCPtr<SetupItem>& gauge) {
        showLocation_(SetupLocation(gauge));
        shown = true;
        return false;
    });
    if (shown)
        return;
    forEachPageUsing(font, [&](const zarn::RCPtr<SetupItem>& page) {
        showLocation_(SetupLocation(page));
        return false;
    });
}

wxMenu* UniqueFontsDialog::makeContextMenu()
{
    auto* menu = new wxMenu;
    menu->Append(kListGauges, gw::toWx(zarn::translate(u"List associated gauges")));
    menu->Append(kDeleteGauges, gw::toWx(zarn::translate(u"Delete all associated gauges")));
    menu->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        if (event.GetId() == kListGauges)
            listAssociatedGauges();
        else if (event.GetId() == kDeleteGauges)
            gw::reportExceptions(this, [this] { deleteGaugesWithFont(); });
    });
    return menu;
}

void UniqueFontsDialog::onContextMenu(wxContextMenuEvent&)
{
    std::unique_ptr<wxMenu> menu(makeContextMenu());
    PopupMenu(menu.get());
}

void UniqueFontsDialog::listAssociatedGauges()
{
    const zarn::GaugeFont font = selectedFont();
    if (!setup_ || !isFontInUse(font))
        return;
    auto list = std::make_shared<FontLocationModel>();
    forEachGaugeUsing(font, [&](const zarn::RCPtr<SetupItem>& gauge) {
        list->rows().emplace_back(zarn::translate(u"Gauge: %0").arg(itemName(*gauge)), SetupLocation(gauge));
        return true;
    });
    forEachPageUsing(font, [&](const zarn::RCPtr<SetupItem>& page) {
        list->rows().emplace_back(zarn::translate(u"Screen: %0").arg(itemName(*page)), SetupLocation(page));
        return true;
    });
    if (list->rows().empty())
        return;
    auto* dialog = new FontLocationDialog(this, zarn::translate(u"Associated Gauges / Screens"), std::move(list));
    dialog->setDestroyOnClose(true);
    if (showLocation_)
        dialog->setShowLocation(showLocation_);
    dialog->Show();
    dialog->Raise();
}

void UniqueFontsDialog::deleteGaugesWithFont()
{
    const zarn::GaugeFont font = selectedFont();
    if (!setup_ || !isFontInUse(font))
        return;
    std::vector<zarn::RCPtr<SetupItem>> gauges;
    forEachGaugeUsing(font, [&](const zarn::RCPtr<SetupItem>& gauge) {
        gauges.push_back(gauge);
        return true;
    });
    if (gauges.empty())
        return;
    SetupUndoScope scope(*setup_, zarn::translate(u"Delete Gauges with font %0").arg(font.key()));
    for (const zarn::RCPtr<SetupItem>& gauge : gauges)
        gauge->remove();
}

namespace {

void replaceGaugeFont(SetupItem& gauge, const zarn::GaugeFont& font, const zarn::GaugeFont& old)
{
    auto shift = [&gauge](uint16_t vid, int oldOffset, int newOffset) {
        if (oldOffset == newOffset)
            return;
        uint16_t position = 0;
        if (gauge.hasValue(vid))
            gauge.getValueTP<uint16_t>(vid, &position);
        gauge.setValueT<uint16_t>(vid, static_cast<uint16_t>(position + oldOffset - newOffset));
    };
    shift(VID_POSX, old.offsetX, font.offsetX);
    shift(VID_POSY, old.offsetY, font.offsetY);
    writeGaugeFont(font, gauge);
}

} // namespace

void UniqueFontsDialog::updateFontDefinitions(int row, const zarn::GaugeFont& font)
{
    if (!setup_)
        return;
    const zarn::GaugeFont old = fontAt(row);
    SetupUndoScope scope(*setup_, zarn::translate(u"Update Font Definitions"));
    for (const zarn::RCPtr<SetupItem>& page : childItems(setup_->rootItem(), TID_SCREEN_PAGES)) {
        if (sameFontInUse(storedFontOf(*page), old))
            writeGaugeFont(font, *page);
        for (const zarn::RCPtr<SetupItem>& gauge : childItems(page, TID_GAUGE))
            if (sameFontInUse(storedFontOf(*gauge), old))
                replaceGaugeFont(*gauge, font, old);
    }
}

void UniqueFontsDialog::onSetupNodeEvent(const SetupNodeEvent&)
{
    if (reloadPending_)
        return;
    reloadPending_ = true;
    // Pending calls die with the dialog.
    CallAfter([this] {
        reloadPending_ = false;
        reloadFonts();
    });
}

} // namespace vantic::fonts
