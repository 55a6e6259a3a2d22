// The view members of the application object: view properties, the panels'
// properties and screenshots.
#include "automation/AutomationFrame.h"
#include "automation/ComApplication.h"
#include "automation/ScreenShot.h"
#include "configure/ConfigPageSidebar.h"
#include "files/BrowseSetupDialog.h"
#include "files/PreferencesDialog.h"
#include "panels/docked/DockedWindow.h"
#include "panels/docked/DockedWindowPanel.h"
#include "configure/ConfigureTab.h"
#include "frame/AppMainFrame.h"
#include "panels/AppPanel.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/combo/ComboBox.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/FileBrowseEdit.h"
#include "zarn/gui/wx/dialog/FileDialog.h"
#include "zarn/gui/wx/grid/AbstractModelGrid.h"
#include "zarn/gui/wx/grid/AbstractTreeGrid.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/tabs/PageContainer.h"
#include "zarn/gui/wx/tabs/TabControl.h"
#include "zarn/gui/wx/values/SpinBox.h"
#include "zarn/markup/JsonWriter.h"
#include "zarn/model/ModelIndex.h"
#include "zarn/model/ModelSelection.h"
#include "zarn/os/Path.h"
#include "zarn/os/Folders.h"
#include "zarn/property/Property.h"
#include "zarn/property/PropertyModel.h"

#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/textentry.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace vantic::automation {

using pa::Arg;
using pa::ErrorCode;

namespace {

// The panel's properties: top-level rows, a category's rows in its place.
std::vector<zarn::Property*> panelProperties(zarn::PropertyModel& model)
{
    // Goes one level deep: rows A, category B with C and D, then E give A, C, D, E. The category
    // row itself is left out, and a category inside a category would be listed, not opened. The
    // pointers come from the model, so callers keep it alive for as long as they use the list.
    std::vector<zarn::Property*> list;
    const zarn::ModelIndex root = zarn::ModelIndex::invalid();
    for (int row = 0; row < model.rowCount(root); ++row) {
        const zarn::ModelIndex index = model.index(row, 0, root);
        zarn::Property* property = model.propertyAt(index);
        if (!property)
            continue;
        if (property->isCategory()) {
            for (int child = 0; child < model.rowCount(index); ++child)
                if (zarn::Property* p = model.propertyAt(model.index(child, 0, index)))
                    list.push_back(p);
        } else {
            list.push_back(property);
        }
    }
    return list;
}

int scaledDip(wxWindow& window, int value)
{
    return window.FromDIP(value);
}

vantic::configure::ConfigPageSidebar* sidebarOf(AppMainFrame& frame)
{
    // Null when the frame has no configure tab, so callers have to test the result before use.
    auto* tab = frame.configureTab();
    return tab ? tab->sidebar() : nullptr;
}

// The docked window that holds the window, or null.
vantic::panels::DockedWindow* dockedWindowOf(wxWindow* window)
{
    // Starts at the window itself, so a docked panel finds its own dock, and stops at the
    // innermost one. The owner can be null, which reads the same as no dock at all.
    for (wxWindow* w = window; w != nullptr; w = w->GetParent())
        if (auto* panel = dynamic_cast<vantic::panels::DockedWindowPanel*>(w))
            return panel->owner();
    return nullptr;
}

// The page of a tab control or page container whose window has the id.
wxWindow* pageWithId(wxWindow* holder, int id)
{
    // Tab controls keep keys that may stand for no window, so such tabs are skipped. The first
    // page with the id wins, and a holder of any other kind gives null.
    if (auto* tabs = dynamic_cast<zarn::gui::wx::TabControl*>(holder)) {
        for (int i = 0; i < tabs->pageCount(); ++i)
            if (wxWindow* page = tabs->pageKeyAt(i).asWindow(); page != nullptr && page->GetId() == id)
                return page;
    } else if (auto* pages = dynamic_cast<zarn::gui::wx::PageContainer*>(holder)) {
        for (int i = 0; i < pages->pageCount(); ++i)
            if (wxWindow* page = pages->pageAt(i); page != nullptr && page->GetId() == id)
                return page;
    }
    return nullptr;
}

// Trailing white space off, as a grid's find compares cell texts.
zarn::String withoutTrailingSpace(const zarn::String& text)
{
    // Only the end is trimmed: "AB \r\n" becomes "AB", " AB" stays as it is, and a text of nothing
    // but white space becomes empty.
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == u' ' || text[end - 1] == u'\t' || text[end - 1] == u'\r' ||
                       text[end - 1] == u'\n'))
        --end;
    return text.mid(0, end);
}

} // namespace

std::vector<pa::Arg> ComApplication::getViewProperty(const pa::Call& call)
{
    const Options options = Options::anyKey(call.args.at(0), call);
    AppMainFrame& main = requireMainFrame();
    const zarn::String key = call.args.at(1).value.toString();
    // The keys down to the title concern the whole program and are answered before a window is
    // looked for, so they work even when the options match none. The scale is in whole percent of
    // 96 dots per inch: 144 gives 14400 / 96 = 150.
    if (key == u"applicationDpiPercent")
        return {Arg(zarn::Variant(static_cast<long long>(main.GetDPI().y * 100 / 96)))};
    if (key == u"userDocsPath")
        return {Arg(zarn::Variant(zarn::documentsFolder(true)))};
    if (key == u"userAppDataPath")
        return {Arg(zarn::Variant(zarn::roamingFolder()))};
    if (key == u"commonAppDataPath")
        return {Arg(zarn::Variant(zarn::commonFolder()))};
    if (key == u"applicationTitle")
        return {Arg(zarn::Variant(zarn::gui::wx::fromWx(main.GetTitle())))};
    wxWindow* window = findAutomationWindow(options, nullptr);
    if (!window)
        fail(ErrorCode::InvalidArg, u"No window matches the options.");
    // A panel describes itself into a fresh model for each query, so the values are those of this
    // moment. A key the panel does not have is no failure yet: it falls through to the checks
    // below and ends at the last fail.
    if (auto* panel = dynamic_cast<vantic::panels::AppPanel*>(window)) {
        zarn::PropertyModel model;
        panel->defineProperties(model);
        for (zarn::Property* property : panelProperties(model))
            if (property->key() == key)
                return {Arg(property->variant())};
    }
    // The sidebar answers for the main frame alone. Without a sidebar the key falls through to the
    // failure at the end.
    if (window == &main)
        if (auto* sidebar = sidebarOf(main)) {
            if (key == u"expand_sidebar")
                return {Arg(zarn::Variant(sidebar->isExpanded()))};
            if (key == u"lock_sidebar")
                return {Arg(zarn::Variant(sidebar->isLocked()))};
        }
    if (auto* grid = dynamic_cast<zarn::gui::wx::AbstractGrid*>(window)) {
        // Within the grid: cells past its end have no place to answer.
        const int row = options.readInt("row", 0, 0, std::max(grid->rowAxis().count() - 1, 0));
        // An empty axis gives an upper bound of 0 instead of -1, so the default of 0 still lies
        // within the range; with 5 columns, 0 to 4 pass. The cell keys and the text search both
        // use this column.
        const int column = options.readInt("col", 0, 0, std::max(grid->columnAxis().count() - 1, 0));
        if (key == u"cell_x" || key == u"cell_y" || key == u"cell_w" || key == u"cell_h") {
            // Viewport coordinates; the viewport sits beside the headers in the grid window.
            wxRect cell = grid->cellRect(row, column);
            // Moves x and y only; width and height stay. A cell at x 40 in a viewport that sits at
            // x 60 is answered as 100.
            if (const wxWindow* viewport = grid->viewport())
                cell.Offset(viewport->GetPosition());
            const int value = key == u"cell_x" ? cell.x : key == u"cell_y" ? cell.y : key == u"cell_w" ? cell.width
                                                                                                  : cell.height;
            return {Arg(zarn::Variant(static_cast<long long>(value)))};
        }
        if (key == u"gridFindText") {
            const zarn::String wanted = options.readString("text");
            const int rows = grid->rowAxis().count();
            // The search includes the starting row, goes down one column and does not wrap. To
            // find the next match a client passes the row after the last one found.
            for (int r = std::max(row, 0); r < rows; ++r) {
                if (zarn::compareNamesNoCase(withoutTrailingSpace(grid->cellText(r, column)), wanted) != 0)
                    continue;
                // The answer is a selection with just this cell as current, written as text: the
                // form that setViewProperty passes to fromText for "selection", so a client can
                // hand it straight back.
                zarn::ModelSelection found;
                found.setCurrent(grid->index(r, column));
                return {Arg(zarn::Variant(zarn::fromUtf8(found.toText(grid->model()))))};
            }
            // No match is an ordinary result, an empty text, and not a failure.
            return {Arg(zarn::Variant(zarn::String()))};
        }
    }
    fail(ErrorCode::InvalidArg, zarn::format(u"The window has no view property \"%0\".").arg(key).str());
}

std::vector<pa::Arg> ComApplication::setViewProperty(const pa::Call& call)
{
    const Options options = Options::anyKey(call.args.at(0), call);
    AppMainFrame& main = requireMainFrame();
    // A named local, so that it lasts until this member returns; as an unnamed temporary it would
    // end on this line, before the property is set.
    FileOptionsScope scope(readFileOptions(options));
    wxWindow* window = findAutomationWindow(options, &main);
    if (!window)
        fail(ErrorCode::InvalidArg, u"No window matches the options.");
    const zarn::String key = call.args.at(1).value.toString();
    const pa::Arg& argument = call.args.at(2);
    // Refused before the key is looked at, so every branch below can read the value without
    // testing for objects again.
    if (argument.isObject() || argument.isOptions())
        fail(ErrorCode::InvalidArg, zarn::format(u"The value of \"%0\" must be a plain value.").arg(key).str());
    const zarn::Variant& value = argument.value;
    // The branches go on to use the pointer they have just tested, so this must not return. It
    // relies on fail leaving the function.
    const auto wrongWindow = [&] {
        fail(ErrorCode::InvalidArg,
             zarn::format(u"The view property \"%0\" does not apply to this window.").arg(key).str());
    };
    // Converted on demand and not up front, because the key decides what the value has to be: a
    // plain text is right for "text" and wrong for "checked".
    const auto asBool = [&] {
        bool ok = false;
        const bool b = value.toBool(&ok);
        if (!ok)
            fail(ErrorCode::InvalidArg, zarn::format(u"The value of \"%0\" must be a boolean.").arg(key).str());
        return b;
    };
    const zarn::String what = zarn::format(u"The value of \"%0\"").arg(key).str();
    const auto asInt = [&] { return boundedInt(value, what); };
    if (key == u"pinned") {
        // The kind of window is checked first, and the value is converted only when a dock is
        // found.
        if (!dynamic_cast<vantic::panels::AppPanel*>(window))
            wrongWindow();
        // A panel outside the docks has nothing to pin.
        if (vantic::panels::DockedWindow* docked = dockedWindowOf(window))
            docked->setPinned(asBool());
        return {};
    }
    if (key == u"selection") {
        if (auto* grid = dynamic_cast<zarn::gui::wx::AbstractModelGrid*>(window)) {
            zarn::Model* model = grid->model();
            zarn::ModelSelection selection;
            const zarn::Variant::Type type = value.type();
            // Goes by the type and not by whether the value converts: a text such as "3" must
            // reach fromText as a selection and not be taken for row 3.
            if (type == zarn::Variant::TypeBool || type == zarn::Variant::TypeInt || type == zarn::Variant::TypeUInt ||
                type == zarn::Variant::TypeInt64 || type == zarn::Variant::TypeUInt64) {
                // The number is a top-level row, and the whole row is selected. With 20 rows and 5
                // columns, 0 to 19 pass, and 3 selects from (3, 0) to (3, 4). The lower limit of 0
                // on both bounds keeps the ranges valid for an empty grid or one without a model.
                const int rows = model ? model->rowCount(zarn::ModelIndex::invalid()) : 0;
                const int row = boundedInt(value, what, 0, std::max(rows - 1, 0));
                const int columns = model ? model->columnCount(zarn::ModelIndex::invalid()) : 0;
                selection.selectRectangle(zarn::ModelIndex(row, 0), zarn::ModelIndex(row, std::max(columns - 1, 0)));
            } else {
                zarn::ModelSelection::TextResult result;
                try {
                    result = selection.fromText(zarn::toUtf8(value.toString()), model);
                } catch (const zarn::Exception& e) {
                    // Text that cannot be read is reported in two ways, by exception or by the
                    // result. Both are brought into the result, so the client gets one kind of
                    // failure with the reason in it.
                    result.success = false;
                    result.message = e.message();
                }
                if (!result.success)
                    fail(ErrorCode::InvalidArg,
                         zarn::format(u"The selection text cannot be read: %0").arg(result.message).str());
            }
            grid->select(selection);
            // Read after select, since the grid is asked for the selection it has just taken; the
            // other order would scroll to the old one.
            grid->ensureFirstVisible(grid->secondarySelection());
            return {};
        }
        if (auto* combo = dynamic_cast<zarn::gui::wx::ComboBox*>(window)) {
            const zarn::Variant::Type type = value.type();
            // Text is refused here even when it spells a number. Floating-point values are let
            // through to asInt, unlike in the grid branch, where they are read as selection text.
            if (type != zarn::Variant::TypeBool && type != zarn::Variant::TypeInt && type != zarn::Variant::TypeUInt &&
                type != zarn::Variant::TypeInt64 && type != zarn::Variant::TypeUInt64 &&
                type != zarn::Variant::TypeDouble && type != zarn::Variant::TypeFloat)
                fail(ErrorCode::InvalidArg, u"The selection of a combo box is the number of an entry.");
            // Every negative number becomes -1: -5 is passed on as -1.
            combo->setSelection(std::max(asInt(), -1));
            return {};
        }
        wrongWindow();
    }
    if (key == u"expand_all") {
        // A window that is no tree is left alone without a failure, and the value is then not
        // checked either.
        if (auto* tree = dynamic_cast<zarn::gui::wx::AbstractTreeGrid*>(window))
            tree->expandAll(asBool());
        return {};
    }
    if (key == u"scroll_x" || key == u"scroll_y") {
        const bool horizontal = key == u"scroll_x";
        if (auto* grid = dynamic_cast<zarn::gui::wx::AbstractGrid*>(window)) {
            // Starts from the present position and replaces one coordinate, so scrolling along one
            // axis keeps the place on the other.
            wxPoint start = grid->viewStartPixels();
            (horizontal ? start.x : start.y) = asInt();
            grid->scrollTo(start);
        } else {
            // In wxWidgets this moves the scroll bar and not the contents, so the window has to be
            // drawn again to take the new position into account.
            window->SetScrollPos(horizontal ? wxHORIZONTAL : wxVERTICAL, asInt());
        }
        window->Refresh();
        // Refresh only marks the window as stale; Update paints it before the call returns, so a
        // client that looks next sees the new state.
        window->Update();
        return {};
    }
    if (key == u"text") {
        // wxTextEntry is a base beside wxWindow and not below it, so only a dynamic cast reaches
        // it from the window pointer. This covers text fields and editable combo boxes alike.
        auto* entry = dynamic_cast<wxTextEntry*>(window);
        if (!entry)
            wrongWindow();
        // SetValue sends the text event as typing does, so handlers bound to the field run;
        // ChangeValue would set the text silently.
        entry->SetValue(zarn::gui::wx::toWx(value.toString()));
        return {};
    }
    if (key == u"checked") {
        if (auto* box = dynamic_cast<wxCheckBox*>(window)) {
            // wxCheckBox sends no event for a value set by code, so its click handlers do not run.
            box->SetValue(asBool());
            return {};
        }
        auto* toggle = dynamic_cast<zarn::gui::wx::BitmapToggleButton*>(window);
        if (!toggle)
            wrongWindow();
        // The toggle takes an integer state, so the value is read as a number here and not as a
        // boolean.
        toggle->setValue(asInt());
        return {};
    }
    if (key == u"maximized") {
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (!top)
            wrongWindow();
        top->Maximize(asBool());
        return {};
    }
    // The suffix sets the unit: "_dp" values are scaled for the window's display, "_px" values are
    // used as they are. Both share the range check and the code that applies them.
    const bool dp = key == u"width_dp" || key == u"height_dp" || key == u"pos_x_dp" || key == u"pos_y_dp";
    if (dp || key == u"width_px" || key == u"height_px" || key == u"pos_x_px" || key == u"pos_y_px") {
        // Sizes up to the screens' extent; places from one extent before the
        // screens to their far edge. A window beyond them cannot be seen, and
        // one larger than 32,767 pixels breaks the X server's coordinates.
        const bool size = key.starts_with(u"width") || key.starts_with(u"height");
        const bool across = key.starts_with(u"width") || key.starts_with(u"pos_x");
        const wxRect screens = screensArea();
        const int extent = across ? screens.width : screens.height;
        // The origin can be negative when a screen lies left of or above the main one. With
        // screens from x -1920 and 3840 wide, pos_x_px may run from -5760 to 1920 and width_px
        // from 1 to 3840.
        const int origin = across ? screens.x : screens.y;
        int lowest = size ? 1 : origin - extent;
        int highest = size ? extent : origin + extent;
        // The limits are converted to the unit of the given value, so the check compares like with
        // like. At a scale of 1.5 a limit of 1920 pixels becomes 1280, and a given 800 later
        // becomes 1200. One pixel could round to 0 on the way, so the smallest size is held at 1.
        if (dp) {
            lowest = size ? std::max(window->ToDIP(lowest), 1) : window->ToDIP(lowest);
            highest = window->ToDIP(highest);
        }
        const int given = boundedInt(value, what, lowest, highest);
        const int amount = dp ? scaledDip(*window, given) : given;
        // A docked window's place is its dock component's: the panel moves the component.
        if (auto* docked = dynamic_cast<vantic::panels::DockedWindowPanel*>(window);
            docked != nullptr && docked->owner() != nullptr) {
            // The layout holds position and size of both axes, and the setters take both at once.
            // The axis the key does not name is filled from the layout, so it stays as it is.
            const vantic::panels::DockLayout& layout = docked->owner()->dockLayout();
            if (key.starts_with(u"width") || key.starts_with(u"height")) {
                // This name hides the boolean of the same name above, so within these blocks the
                // key itself tells width from height.
                wxSize size(layout.horz.size, layout.vert.size);
                (key.starts_with(u"width") ? size.x : size.y) = amount;
                docked->setSize(size);
            } else {
                wxPoint pos(layout.horz.position, layout.vert.position);
                (key.starts_with(u"pos_x") ? pos.x : pos.y) = amount;
                docked->setPosition(pos);
            }
            return {};
        }
        if (key.starts_with(u"width") || key.starts_with(u"height")) {
            // Reached by windows outside the docks, and by a docked panel without an owner. The
            // other dimension is read back first so that only one changes.
            wxSize size = window->GetSize();
            (key.starts_with(u"width") ? size.x : size.y) = amount;
            window->SetSize(size);
            // Fits the children to the new size at once, without waiting for a size event to be
            // handled.
            window->Layout();
        } else {
            // Relative to the parent for a child window and to the screen for a top-level one, as
            // wxWidgets counts positions.
            wxPoint pos = window->GetPosition();
            (key.starts_with(u"pos_x") ? pos.x : pos.y) = amount;
            window->Move(pos);
        }
        return {};
    }
    if (key == u"path") {
        const zarn::String path = value.toString();
        if (auto* dialog = dynamic_cast<vantic::files::BrowseSetupDialog*>(window)) {
            dialog->setPath(path);
        } else if (auto* edit = dynamic_cast<zarn::gui::wx::AbstractFileBrowseEdit*>(window)) {
            edit->setPath(path);
            // Committed as a typed path is, so a bound property takes it too.
            edit->edit().valueChanged.emit(edit->path());
        } else if (auto* files = dynamic_cast<zarn::gui::wx::FileDialog*>(window)) {
            // A file dialog takes the folder and the name apart: /data/a.txt becomes /data and
            // a.txt.
            files->SetDirectory(zarn::gui::wx::toWx(zarn::parentPath(path)));
            files->SetFilename(zarn::gui::wx::toWx(zarn::fileName(path)));
        }
        return {};
    }
    if (key == u"name_filter") {
        // Other windows ignore this key without a failure.
        if (auto* dialog = dynamic_cast<vantic::files::BrowseSetupDialog*>(window))
            dialog->setNameFilter(value.toString());
        return {};
    }
    if (key == u"current_tab_id") {
        // Separates two cases: a window that holds no pages ignores the key, while a holder
        // without the wanted page is a failure the client hears of.
        const bool holder = dynamic_cast<zarn::gui::wx::TabControl*>(window) != nullptr ||
                            dynamic_cast<zarn::gui::wx::PageContainer*>(window) != nullptr;
        if (!holder)
            return {};
        wxWindow* page = pageWithId(window, asInt());
        if (!page)
            fail(ErrorCode::InvalidArg, zarn::format(u"No page has the window identifier %0.").arg(asInt()).str());
        // The test for a holder left only two kinds, so what is not a tab control must be a page
        // container and the static cast holds.
        if (auto* tabs = dynamic_cast<zarn::gui::wx::TabControl*>(window))
            tabs->selectPage(page);
        else
            static_cast<zarn::gui::wx::PageContainer*>(window)->setCurrentPage(page);
        return {};
    }
    if (key == u"preferences_page_id") {
        auto* dialog = dynamic_cast<vantic::files::PreferencesDialog*>(window);
        if (!dialog)
            return {};
        // The page is looked up in the dialog's container but shown through the dialog itself, not
        // by switching the container directly.
        wxWindow* page = pageWithId(&dialog->pages(), asInt());
        if (!page)
            fail(ErrorCode::InvalidArg, zarn::format(u"No page has the window identifier %0.").arg(asInt()).str());
        dialog->showPage(page);
        return {};
    }
    if (key == u"value") {
        auto* spin = dynamic_cast<zarn::gui::wx::SpinBox*>(window);
        if (!spin)
            wrongWindow();
        spin->setValue(asInt());
        return {};
    }
    if (key == u"expand_sidebar" || key == u"lock_sidebar") {
        // Another window and a main frame without a sidebar both give null, and so the same
        // failure.
        auto* sidebar = window == &main ? sidebarOf(main) : nullptr;
        if (!sidebar)
            wrongWindow();
        if (key == u"expand_sidebar")
            sidebar->setExpanded(asBool());
        else
            sidebar->setLocked(asBool());
        return {};
    }
    // Only an unknown key gets this far: each branch above either returns or fails.
    fail(ErrorCode::InvalidArg, zarn::format(u"No view property \"%0\".").arg(key).str());
}

std::vector<pa::Arg> ComApplication::viewProperties(const pa::Call& call)
{
    const Options options = Options::anyKey(call.args.at(0), call);
    // Called for its check alone: it fails when there is no main frame, before a window is looked
    // for.
    requireMainFrame();
    // The cast passes a null window through as null, so "nothing found" and "not a panel" end in
    // the same failure.
    auto* panel = dynamic_cast<vantic::panels::AppPanel*>(findAutomationWindow(options, nullptr));
    if (!panel)
        fail(ErrorCode::InvalidArg, u"The options name no panel.");
    zarn::PropertyModel model;
    panel->defineProperties(model);
    const std::vector<zarn::Property*> properties = panelProperties(model);
    if (call.member == "SetProperties") {
        // The values come from the options that name the panel.
        for (zarn::Property* property : properties) {
            // The options decide what changes: a property they do not mention keeps its value, and
            // a key that matches no property is passed over. The name is a local because its
            // character pointer is used twice below.
            const std::string name = zarn::toUtf8(property->key());
            if (options.has(name.c_str()))
                property->setVariant(options.read(name.c_str()));
        }
        return {};
    }
    std::string text;
    // The writer fills the string as it goes, so the text is complete JSON only once endObject has
    // run.
    zarn::JsonWriter w(text, 4);
    w.beginObject();
    using T = zarn::Variant::Type;
    for (zarn::Property* property : properties) {
        const std::string name = zarn::toUtf8(property->key());
        const zarn::Variant v = property->variant();
        // The type decides the JSON form, and clients depend on it: a boolean goes out as 1 or 0,
        // and colours and hex values as plain unsigned numbers.
        switch (v.type()) {
        case T::TypeBool: w.putInt(name, v.toBool() ? 1 : 0); break;
        case T::TypeInt: w.putInt(name, v.toInt()); break;
        case T::TypeUInt:
        case T::TypeColour:
        case T::TypeHex: w.putUInt(name, v.toUInt()); break;
        case T::TypeInt64:
            w.putKey(name);
            w.putSeparator();
            // Sent as a string, because many JSON readers keep numbers as doubles, which are exact
            // only up to 9,007,199,254,740,992.
            w.putString(std::to_string(v.toInt64()));
            break;
        case T::TypeDouble:
        case T::TypeFloat: w.putDouble(name, v.toDouble()); break;
        // Types without a case of their own, unsigned 64-bit numbers among them, go out as the
        // property's own value text and not as the raw variant.
        default: w.putString(name, zarn::toUtf8(property->valueText())); break;
        }
    }
    w.endObject();
    return {Arg(zarn::Variant(zarn::fromUtf8(text)))};
}

std::vector<pa::Arg> ComApplication::takeScreenShot(const pa::Call& call)
{
    const Options options(call.args.at(0), call,
                          {"id", "label", "name", "outputFile", "print", "clipboard", "focus", "cursor", "menu", "expand"},
                          "TakeScreenShot");
    FileOptionsScope scope(readFileOptions(options));
    AppMainFrame& main = requireMainFrame();
    const zarn::String file = options.readString("outputFile");
    const bool clipboard = options.readBool("clipboard", false);
    const bool focus = options.readBool("focus", true);
    options.readBool("print", false);
    options.readBool("cursor", false);
    options.readInt("expand", 0);
    wxWindow* window = nullptr;
    if (options.readBool("menu", false)) {
        // An open menu is found on its own, without the options that name a window. It also skips
        // the focus and raise steps below, since moving the focus can close a pop-up menu.
        window = findOpenPopupMenu();
        if (!window)
            fail(ErrorCode::InvalidArg, u"No pop-up menu is open.");
    } else {
        window = findAutomationWindow(options, &main);
        if (!window)
            fail(ErrorCode::InvalidArg, u"No window matches the options.");
        if (focus) {
            window->SetFocus();
            window->Raise();
            // Lets the pending focus and activation events run, so that the picture shows the
            // window as the active one.
            wxYield();
        }
        window->Refresh();
        window->Update();
        // Events handled here can mark parts of the window stale again, which is why a second
        // Update follows: it paints them before the picture is taken.
        wxYield();
        window->Update();
    }
    if (!clipboard && file.empty())
        fail(ErrorCode::InvalidArg, u"TakeScreenShot needs \"outputFile\" or \"clipboard\".");
    const wxImage image = snapshotWindow(*window, window->IsTopLevel());
    if (!image.IsOk())
        fail(ErrorCode::Fail, u"The window could not be drawn (it is not shown).");
    // The clipboard comes first: when both targets are given, the picture goes there and no file
    // is written.
    if (clipboard) {
        // The locker opens the clipboard and closes it when the block is left, also by a failure.
        // The lock is tested before SetData, which needs an open clipboard and takes over the data
        // object, so nothing here deletes it.
        wxClipboardLocker lock;
        if (!lock || !wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image))))
            fail(ErrorCode::Fail, u"The clipboard could not be opened.");
        return {Arg(zarn::Variant(true))};
    }
    // The client gets what saveSnapshot returns, where the clipboard case answers with true.
    return {Arg(zarn::Variant(saveSnapshot(image, file)))};
}

} // namespace vantic::automation
