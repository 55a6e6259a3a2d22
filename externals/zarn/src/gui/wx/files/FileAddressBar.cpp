/*
 * Shows a folder path as clickable crumbs that can turn into a text field, with a drop-down list
 * and sub-folder menus. A choice from a crumb, a menu, the list or typed text ends in selectPath,
 * which sets the path and then emits pathSelected. Two worker threads supply the list and the
 * suggestions, and only results whose id matches the latest request are used. Sub-folder menus are
 * instead listed directly while a busy cursor shows. The bar may be destroyed while pathSelected
 * is handled, so code that goes on after selectPath checks a GuardedPtr first.
 */
#include "zarn/gui/wx/files/FileAddressBar.h"

#include <algorithm>

#include <wx/utils.h>

#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/files/FileAddressBarPrivate.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/grid/ModelTraitsRenderer.h"
#include "zarn/gui/wx/menu/ScrolledMenuPanel.h"
#include "zarn/gui/wx/popup/PopupPlacement.h"
#include "zarn/gui/wx/text/TextEdit.h"
#include "zarn/model/GridAxis.h"

namespace zarn::gui::wx {

using Part = FileAddressBarPart;

void FileAddressBarSelectPath::operator()() const
{
    if (FileAddressBar* target = bar.get())
        target->selectPath(path);
}

// --- private part ---------------------------------------------------------

FileAddressBarPrivate::FileAddressBarPrivate(FileAddressBar* owner) : bar(owner), completer(owner->edit(), owner)
{
    completer.setModel(&suggestModel);
    completer.setRenderer(suggestModel.createRenderer());
    // An empty field lists the places and the file system's top folders.
    completer.setFilterMode(AutoCompleteHandler::kFilterShowAllEmpty);
    // A typed folder's sub-folders match it best: pre-selected, the first of
    // them would take Enter away from the folder typed. A suggestion counts
    // once the user moves to it.
    completer.setAutoSelect(false);
    layout.makeBitmaps(isDarkTheme());
    dropThread.resultsReady.connect(this, &FileAddressBarPrivate::dropResultsReady);
    suggestThread.resultsReady.connect(this, &FileAddressBarPrivate::suggestResultsReady);
    dropThread.start();
    try {
        suggestThread.start();
    } catch (...) {
        // The destructor does not run when a constructor throws, so the thread already started has
        // to be stopped here.
        dropThread.stop();
        throw;
    }
}

FileAddressBarPrivate::~FileAddressBarPrivate()
{
    // Its handler calls endEdit, which reaches back into this object, so it goes first.
    focusWatch.disconnect();
    dropThread.stop();
    suggestThread.stop();
}

void FileAddressBarPrivate::dropResultsReady(int id)
{
    // An answer to an older request is dropped here, so a slow listing of one folder cannot
    // replace that of a folder asked for later.
    if (id != dropRequestId || !dropThread.takeResults(id, results))
        return;
    fillAddressBarModel(dropModel, results);
    results.clear();
    // Results that come after the list was closed show it again.
    bar->openDropDown();
}

void FileAddressBarPrivate::suggestResultsReady(int id)
{
    if (id != suggestRequestId || !suggestThread.takeResults(id, results))
        return;
    fillAddressBarModel(suggestModel, results);
    results.clear();
    completer.refresh();
}

// --- the bar ----------------------------------------------------------------

FileAddressBar::FileAddressBar(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE, wxS("panel"))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    edit_ = new TextEdit(this, String(), wxBORDER_NONE);
    edit_->Hide();
    // Needs edit_, which the private part hands to its completer. Until this line d_ is null, so
    // nothing above may call a method that uses it.
    d_ = std::make_unique<FileAddressBarPrivate>(this);

    edit_->enterPressed.connect(this, &FileAddressBar::commitTypedText);
    edit_->Bind(wxEVT_TEXT, &FileAddressBar::textChanged, this);
    // The suggestion list sees arrows, Enter and Escape before the field.
    auto keys = [this](wxKeyEvent& event) {
        if (d_)
            d_->completer.onKeyDown(event);
        else
            event.Skip();
    };
    edit_->Bind(wxEVT_KEY_DOWN, keys);
    Bind(wxEVT_KEY_DOWN, keys);
    d_->completer.currentChanged.connect(this, &FileAddressBar::showSuggestionText);
    d_->completer.accepted.connect(this, &FileAddressBar::suggestionActivated);

    Bind(wxEVT_PAINT, &FileAddressBar::onPaint, this);
    Bind(wxEVT_SIZE, &FileAddressBar::onSize, this);
    for (const wxEventTypeTag<wxMouseEvent>& type : std::initializer_list<wxEventTypeTag<wxMouseEvent>>{
             wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP,
             wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP, wxEVT_RIGHT_DCLICK, wxEVT_AUX1_DOWN,
             wxEVT_AUX1_UP, wxEVT_AUX1_DCLICK, wxEVT_AUX2_DOWN, wxEVT_AUX2_UP, wxEVT_AUX2_DCLICK, wxEVT_MOTION,
             wxEVT_ENTER_WINDOW, wxEVT_LEAVE_WINDOW, wxEVT_MOUSEWHEEL, wxEVT_MAGNIFY})
        Bind(type, &FileAddressBar::onMouse, this);
}

// Child windows are destroyed later, by the base class, and may still send events; d_ is null by
// then, which is why the key and text handlers test it.
FileAddressBar::~FileAddressBar()
{
    // The workers go before the windows they report to.
    d_.reset();
}

const FileAddressBarLayout& FileAddressBar::layout() const { return d_->layout; }
ScrolledMenu* FileAddressBar::menu() const { return d_->menu.get(); }
FileAddressBarDropWindow* FileAddressBar::dropWindow() const { return d_->dropWindow.get(); }
int FileAddressBar::openCrumb() const { return d_->openCrumb; }

FileAddressBarHit FileAddressBar::hitTest(const wxPoint& point) const
{
    return d_->layout.hitTest(point, GetClientSize());
}

// Sets the path without emitting pathSelected. currentItem supplies the icon, names run parallel
// to crumbs, and an empty path leaves both lists empty. endEdit comes last and hides the field if
// it is open.
void FileAddressBar::setPath(const ShellPath& path)
{
    path_ = path;
    d_->currentItem = FileAddressBarItem(path.toPidl());
    std::vector<ShellPath> crumbs;
    std::vector<String> names;
    if (!path.isEmpty()) {
        crumbs = path.getBreadCrumbs();
        for (const ShellPath& crumb : crumbs)
            names.push_back(crumb.nameInFolder());
    }
    d_->layout.setCrumbs(crumbs, names);
    d_->layout.icon = d_->currentItem.icon();
    Refresh();
    endEdit();
}

void FileAddressBar::selectPath(const ShellPath& path)
{
    // path must not refer into the crumbs or a model, since setPath replaces the crumbs and a
    // handler may refill a model; the crumb and list handlers pass a local copy.
    const GuardedPtr<FileAddressBar> alive(this);
    setPath(path);
    if (alive)
        pathSelected.emit(path);
}

wxSize FileAddressBar::DoGetBestSize() const
{
    const wxSize size(scaleByDpi(this, 150), defaultCharHeight() + 8);
    CacheBestSize(size);
    return size;
}

void FileAddressBar::SetFocusFromKbd() { beginEdit(); }

// --- edit mode --------------------------------------------------------------

bool FileAddressBar::isEditing() const { return edit_->IsShown(); }

void FileAddressBar::beginEdit()
{
    // Shown before it is focused, as a hidden window cannot take the focus. ChangeValue sends no
    // wxEVT_TEXT, so filling the field does not start a search for suggestions.
    edit_->Show();
    edit_->SetFocus();
    edit_->ChangeValue(toWx(path_.fileSystemPath()));
    edit_->SetInsertionPointEnd();
    edit_->SelectAll();
    // Dropped before connecting again, so calling beginEdit twice leaves one watch. Focus on the
    // field or another window within the bar keeps editing on; focus elsewhere, or nowhere, ends
    // it.
    d_->focusWatch.disconnect();
    if (App* app = App::instance())
        d_->focusWatch = app->focusChanged().connect(this, [this](wxWindow*, wxWindow* now) {
            for (wxWindow* window = now; window != nullptr; window = window->GetParent())
                if (window == this)
                    return;
            endEdit();
        });
}

void FileAddressBar::endEdit()
{
    // Disconnected first: hiding the field can move the focus, which would call endEdit from
    // within itself.
    d_->focusWatch.disconnect();
    if (!edit_->IsShown())
        return;
    // The focus comes back to the bar only when the field had it: a click
    // elsewhere keeps the focus where it went.
    const wxWindow* focus = wxWindow::FindFocus();
    const bool hadFocus = focus == edit_;
    d_->completer.hidePopup();
    edit_->Hide();
    if (hadFocus)
        edit_->focusParent();
    Refresh();
}

void FileAddressBar::commitTypedText(const String& text)
{
    String trimmed = text;
    trimmed.trim();
    commitPath(ShellPath(trimmed));
}

// Goes to the typed folder, preferring an item reached from the current path over one made from
// plain text. From /home/u/docs, typing /home finds nothing below, passes /home/u and matches
// /home, so that ancestor is selected. Text that matches neither way is used as typed. An empty
// path or the current one only closes the field.
void FileAddressBar::commitPath(const ShellPath& typed)
{
    const GuardedPtr<FileAddressBar> alive(this);
    const String typedText = typed.fileSystemPath();
    if (!typed.isEmpty() && typedText != path_.fileSystemPath()) {
        ShellPath target = typed;
        // Inside the current folder: below the current folder's own item.
        const ShellPath below = typed.rebasedOn(path_);
        if (!below.isEmpty()) {
            target = below;
        } else {
            ShellPath ancestor = path_.parent();
            // The walk stops at the desktop or an unbound ancestor, and kMaxDepth bounds it even
            // if parent never turned empty.
            for (int level = 0; level < ShellPath::kMaxDepth; ++level) {
                if (ancestor.isEmpty() || ancestor.isDesktop() || !ancestor.isBound())
                    break;
                if (ancestor.fileSystemPath() == typedText) {
                    target = ancestor;
                    break;
                }
                ancestor = ancestor.parent();
            }
        }
        selectPath(target);
    }
    if (alive)
        endEdit();
}

void FileAddressBar::textChanged(wxCommandEvent& event)
{
    event.Skip();
    if (!d_)
        return;
    const String text = fromWx(edit_->GetValue());
    if (text == path_.getDisplayPathAddressBar())
        return;
    // Replaces the id of the previous request, so when "a" is followed by "ab", the results for
    // "a" are ignored when they arrive.
    d_->suggestRequestId = d_->suggestThread.requestText(text);
    d_->completer.updateSuggestions(text, GetScreenRect());
}

void FileAddressBar::showSuggestionText()
{
    const ModelIndex index = d_->completer.currentIndex();
    if (!d_->suggestModel.isValidIndex(index))
        return;
    // ChangeValue again sends no wxEVT_TEXT, so moving through the suggestions does not start a
    // new search that would alter them.
    edit_->ChangeValue(toWx(d_->suggestModel.item(index.row()).pathText()));
    edit_->SetInsertionPointEnd();
}

void FileAddressBar::suggestionActivated(const ModelIndex& index)
{
    if (d_->suggestModel.isValidIndex(index)) {
        const ShellPath chosen = d_->suggestModel.item(index.row()).shellPath();
        commitPath(chosen);
    } else {
        commitTypedText(fromWx(edit_->GetValue()));
    }
}

// --- drop-down list -----------------------------------------------------------

void FileAddressBar::openDropDown()
{
    setOpenHit({});
    FileAddressBarDropWindow* window = d_->dropWindow.get();
    if (window == nullptr) {
        window = new FileAddressBarDropWindow(this);
        d_->dropWindow = window;
        window->grid()->setModel(&d_->dropModel);
        window->grid()->setCellRenderer(d_->dropModel.createRenderer());
        window->activated.connect(d_.get(), [this](const ModelIndex& index) {
            if (!d_->dropModel.isValidIndex(index))
                return;
            const ShellPath chosen = d_->dropModel.item(index.row()).shellPath();
            selectPath(chosen);
        });
    }
    const gui::GridAxis& rows = window->grid()->rowAxis();
    const int rowHeight = rows.count() > 0 ? static_cast<int>(rows.itemSize(0)) : defaultCharHeight() + 8;
    // Room for 1 to 12 rows: 30 rows of 20 pixels ask for 20 * 12 + 4 = 244, and an empty list
    // asks for one row, 24.
    const int height = rowHeight * std::clamp(d_->dropModel.rowCount(), 1, 12) + 4;
    const wxRect anchor = GetScreenRect();
    const wxRect place = popupPlacement(anchor, anchor.width, height, popupDisplayArea(anchor));
    window->SetMinSize(wxSize(place.width, place.height));
    window->SetSize(place);
    window->Layout();
    window->Show();
}

void FileAddressBar::refreshDropDown()
{
    // The old rows go at once; the new ones come through dropResultsReady, which opens the list
    // again and so fits its height to the new count.
    d_->dropModel.clear();
    d_->dropRequestId = d_->dropThread.requestFolder(path_.toPidl());
}

// --- sub-folder menus ---------------------------------------------------------

bool FileAddressBar::openSubFolderMenu(const Pidl& folder, int anchorX)
{
    auto* menu = new ScrolledMenu(this);
    menu->setDestroyOnClose();
    FileAddressBarItems items;
    {
        // Listing runs on the calling thread, so the window does not respond until it ends; the
        // inner block restores the cursor before the menu shows.
        wxBusyCursor busy(wxHOURGLASS_CURSOR);
        FileAddressBarRequest request;
        request.pidl = folder;
        listAddressBarItems(request, items);
        sortAddressBarItems(items);
        for (const FileAddressBarItemPtr& item : items)
            menu->addItem(item->name(), item->icon(), FileAddressBarSelectPath{GuardedPtr<FileAddressBar>(this),
                                                                                item->shellPath()});
    }
    menu->dismissed.connect(this, [this](TransientFrame* frame) {
        // Ignores a menu that has been replaced, whose closing must not unmark the new one. For
        // this, d_->menu is set to the new menu before the previous one is dismissed.
        if (frame == d_->menu.get())
            setOpenHit({});
    });
    ScrolledMenu* previous = d_->menu.get();
    d_->menu = menu;
    if (previous != nullptr)
        previous->dismiss();
    if (items.empty()) {
        menu->Destroy();
        return false;
    }
    const wxPoint origin = ClientToScreen(wxPoint(anchorX, 0));
    menu->popup(wxRect(origin.x, origin.y, scaleByDpi(this, 268), GetClientSize().y), 12);
    menu->Show();
    return true;
}

void FileAddressBar::setOpenHit(const FileAddressBarHit& hit)
{
    // The layout takes openCrumb along with the hit, so callers that change openCrumb do it before
    // this call.
    if (d_->layout.setOpenHit(hit, d_->openCrumb))
        Refresh();
}

// --- mouse ------------------------------------------------------------------

void FileAddressBar::onMouse(wxMouseEvent& event)
{
    event.Skip();
    const GuardedPtr<FileAddressBar> alive(this);
    FileAddressBarLayout& layout = d_->layout;
    const FileAddressBarHit hit = hitTest(event.GetPosition());
    const wxEventType type = event.GetEventType();
    bool click = false;
    // The second press of a double click is a press too.
    const bool press = type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
    if (press) {
        layout.pressed = hit;
    } else if (type == wxEVT_LEFT_UP) {
        // A click needs press and release on the same hit, so dragging off a crumb before letting
        // go cancels it.
        click = layout.pressed == hit;
        layout.pressed = {};
    } else if (type == wxEVT_MOTION && !event.ButtonIsDown(wxMOUSE_BTN_ANY)) {
        layout.hover = hit;
    } else if (type == wxEVT_LEAVE_WINDOW) {
        layout.hover = {};
    }
    // With a menu open, merely moving over another crumb or chevron switches to its menu.
    // openCrumb tells which one is open, -1 standing for the root chevron.
    const bool menuOpen = layout.open.part != Part::None;
    auto openCrumbMenu = [&] {
        const FileAddressBarCrumb& crumb = layout.crumbs[static_cast<size_t>(hit.index)];
        const int anchor = crumb.x;
        if (openSubFolderMenu(crumb.path.toPidl(), anchor) && alive) {
            d_->openCrumb = hit.index;
            setOpenHit(hit);
        }
    };
    switch (hit.part) {
    case Part::None:
    case Part::Icon:
        if (click) {
            beginEdit();
            setOpenHit({});
        }
        break;
    case Part::RootChevron:
        if (click || (menuOpen && d_->openCrumb != -1)) {
            if (openSubFolderMenu(Pidl(), FileAddressBarLayout::kIconWidth) && alive) {
                d_->openCrumb = -1;
                setOpenHit(hit);
            }
        }
        break;
    case Part::Crumb:
        if (click) {
            const ShellPath chosen = layout.crumbs[static_cast<size_t>(hit.index)].path;
            selectPath(chosen);
        } else if (menuOpen && hit.index != d_->openCrumb) {
            openCrumbMenu();
        }
        break;
    case Part::CrumbChevron:
        // Opens on the press, unlike the other parts, which wait for the release.
        if (press || (menuOpen && hit.index != d_->openCrumb))
            openCrumbMenu();
        break;
    case Part::DropButton:
        if (click) {
            openDropDown();
            refreshDropDown();
        }
        break;
    }
    if (alive) {
        d_->layout.updateHoverLevels();
        Refresh();
    }
}

void FileAddressBar::onSize(wxSizeEvent& event)
{
    event.Skip();
    Refresh();
    // Without DPI scaling, a bar 300 wide leaves 300 - 19 - 15 = 266 for the field; one 30 wide
    // would give -4, which becomes 0.
    const wxSize client = GetClientSize();
    const int left = scaleByDpi(this, 19);
    const int top = scaleByDpi(this, 2);
    // A bar laid out narrower than its margins (a dialog's first pass) gives
    // the edit no room rather than a negative width, which GTK refuses.
    edit_->SetSize(left, top, std::max(0, client.x - left - scaleByDpi(this, 15)), std::max(0, client.y - top));
}

} // namespace zarn::gui::wx
