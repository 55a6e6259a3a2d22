/*
 * Shows a pop-up list of suggestions for a text field while the user goes on typing. Rows run
 * through a chain: filter() collects matching source indexes in list_, sort_ orders them and the
 * grid shows sort_, so a grid row is mapped back through both to reach the source.
 * updateSuggestions() rebuilds and opens the list, keys and an application-wide mouse filter move
 * the selection, and accepted reports the chosen source index. The mouse filter is removed when
 * the list hides. The pop-up is built on first need, and again if its window has died.
 */
#include "zarn/gui/wx/combo/AutoCompleteHandler.h"

#include <algorithm>
#include <utility>

#include <wx/dcclient.h>
#include <wx/sizer.h>

#include "zarn/gui/wx/combo/AutoCompleteMatch.h"
#include "zarn/gui/wx/core/App.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/grid/GridViewport.h"
#include "zarn/gui/wx/grid/ModelGrid.h"
#include "zarn/gui/wx/popup/TransientWindow.h"
#include "zarn/gui/wx/support/TypedCharacter.h"

namespace zarn::gui::wx {

namespace {

// Walked with an explicit stack: a deep tree must not exhaust the call stack.
template <typename F>
void forEachRowDepthFirst(Model& model, F&& visit)
{
    // Each entry is a parent and the next of its rows to look at. A row is visited before its
    // children: A with child A1, then B, gives A, A1, B.
    std::vector<std::pair<ModelIndex, int>> stack;
    stack.emplace_back(ModelIndex::invalid(), 0);
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next >= model.rowCount(parent)) {
            stack.pop_back();
            continue;
        }
        const ModelIndex index = model.index(next++, 0, parent);
        if (!index.isValid())
            continue;
        // Both references point into the stack and must not be used after the push below, which
        // can move its entries.
        visit(index);
        if (model.hasChildren(index))
            stack.emplace_back(index, 0);
    }
}

} // namespace

void passPopupKeysTo(wxWindow& popup, wxWindow& field)
{
    // The char hook comes first for a key to any window inside the pop-up;
    // handled, no key-down follows there.
    popup.Bind(wxEVT_CHAR_HOOK, [target = wxWeakRef<wxWindow>(&field)](wxKeyEvent& event) {
        wxWindow* field = target.get();
        // The field can die before the pop-up. The key is then left to normal handling.
        if (field == nullptr || field->IsBeingDeleted()) {
            event.Skip();
            return;
        }
        if (!typeIntoTextField(*field, event))
            deliverKeyPress(*field, event);
    });
}

AutoCompleteHandler::AutoCompleteHandler(wxWindow* text, wxWindow* owner)
    : text_(text), owner_(owner != nullptr ? owner : text)
{
    if (text_ != nullptr)
        font_ = text_->GetFont();
    sort_.setSource(&list_);
    sort_.setSort(0, ModelSortMode::Ascending);
}

AutoCompleteHandler::~AutoCompleteHandler()
{
    // Its owner is going too: nobody is told of the list's last hiding.
    dismissed.block();
    removeFilter();
    hidePopup();
    // The callback holds a bare pointer to this handler, so it is cut before the pop-up is let go.
    if (TransientWindow* popup = popup_.get())
        popup->setDismissCallback(nullptr, nullptr);
    popup_.reset();
}

void AutoCompleteHandler::setModel(Model* model)
{
    hidePopup();
    list_.setSource(model);
    source_ = model;
}

void AutoCompleteHandler::setRenderer(RCPtr<GridCellRenderer> renderer)
{
    hidePopup();
    renderer_ = std::move(renderer);
    if (gridWindow_ && renderer_)
        grid_->setCellRenderer(renderer_);
}

ModelGrid* AutoCompleteHandler::grid()
{
    // The window pointer is checked too: grid_ is a bare pointer and would dangle once the toolkit
    // has destroyed the grid.
    if (!popup_ || !gridWindow_)
        createPopup();
    return grid_;
}

void AutoCompleteHandler::createPopup()
{
    auto* popup = new TransientWindow(owner_, owner_);
    // Typing goes on in the owner: its focus keeps the list open.
    popup->setFocusRoot(owner_);
    grid_ = new ModelGrid(popup);
    gridWindow_ = grid_;
    popup_.reset(popup);
    // The toolkit draws no frame the list would show on the screen: a line
    // round the list, in a colour that stands out from the pages and the
    // lists it lies over (in either theme).
    const wxColour frame = frameColourOn(systemColour(SystemColour::ButtonFace));
    popup->Bind(wxEVT_PAINT, [popup, frame](wxPaintEvent&) {
        wxPaintDC dc(popup);
        dc.SetPen(wxPen(frame));
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(wxPoint(0, 0), popup->GetClientSize());
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The margin of 1 keeps the grid off the outermost pixels, where the frame line is drawn.
    // popupHeight() adds 2 for it.
    sizer->Add(grid_, 1, wxEXPAND | wxALL, 1);
    popup->SetSizer(sizer);
    grid_->setModel(&sort_);
    grid_->setStretchLastColumn(true);
    grid_->setRowHeightFromFont(true);
    grid_->setHotTracking(true);
    // The focus stays in the text field, so the selection must stay plain to see in a grid without
    // focus.
    grid_->setHideUnfocusedSelection(false);
    grid_->setDimUnfocusedSelection(false);
    if (renderer_)
        grid_->setCellRenderer(renderer_);
    popup->Fit();
    if (font_.IsOk())
        popup->SetFont(font_);
    popup->setDismissCallback(&AutoCompleteHandler::onDismissed, this);
    if (text_ != nullptr)
        passPopupKeysTo(*popup, *text_);
}

void AutoCompleteHandler::onDismissed(void* context)
{
    auto* self = static_cast<AutoCompleteHandler*>(context);
    // The state is settled before the signal, so a listener sees an inactive list, and nothing of
    // the handler is touched after it.
    self->removeFilter();
    self->active_ = false;
    self->dismissed.emit();
}

bool AutoCompleteHandler::isPopupShown() const
{
    const TransientWindow* popup = popup_.get();
    return popup != nullptr && popup->IsShown();
}

void AutoCompleteHandler::hidePopup()
{
    if (TransientWindow* popup = popup_.get(); popup != nullptr && popup->IsShown())
        popup->dismiss();
    removeFilter();
    active_ = false;
}

ModelIndex AutoCompleteHandler::currentIndex() const
{
    return gridWindow_ ? current_ : ModelIndex::invalid();
}

int AutoCompleteHandler::popupHeight(const AbstractGrid& grid, int rows) const
{
    const gui::GridAxis& axis = grid.rowAxis();
    const int rowHeight = axis.count() > 0 ? static_cast<int>(axis.itemSize(0)) : static_cast<int>(axis.size());
    // Room for at most rowLimit_ rows, plus the two frame lines: 20 rows with a limit of 8, a row
    // height of 17 and a line width of 1 give 8 * 18 + 2 = 146.
    return std::min(rows, rowLimit_) * (rowHeight + axis.lineWidth()) + 2;
}

void AutoCompleteHandler::filter(const String& text)
{
    list_.setSource(source_.get());
    Model* source = source_.get();
    if (source == nullptr) {
        list_.notifyReset();
        return;
    }
    // Typed text filters unless the mode is kFilterNone. Empty text filters only under
    // kFilterHideEmpty; otherwise every row that hide_ lets through is kept.
    const bool textFilter = (!text.empty() || filterMode_ == kFilterHideEmpty) && filterMode_ != kFilterNone;
    auto& kept = list_.indexes();
    forEachRowDepthFirst(*source, [&](const ModelIndex& index) {
        // Rejecting a row does not cut off its subtree: its children are still visited and can be
        // kept on their own.
        if (hide_ && hide_(index))
            return;
        if (textFilter) {
            if (match_) {
                if (!match_(text, index))
                    return;
            } else if (!suggestionMatches(source->text(index, kDisplayRole), text)) {
                return;
            }
        }
        kept.push_back(index);
    });
    list_.notifyReset();
}

ModelIndex AutoCompleteHandler::sourceIndexOfRow(int row) const
{
    if (row < 0 || row >= sort_.rowCount())
        return ModelIndex::invalid();
    return list_.mapToSource(sort_.mapToSource(sort_.index(row, 0, ModelIndex::invalid())));
}

int AutoCompleteHandler::selectedRow() const
{
    if (!gridWindow_ || grid_->selection().isEmpty())
        return -1;
    return grid_->selection().first().row();
}

void AutoCompleteHandler::selectRow(int row)
{
    if (!gridWindow_)
        return;
    if (row < 0) {
        grid_->clearSelection();
        return;
    }
    grid_->select(ModelSelection(sort_.index(row, 0, ModelIndex::invalid())));
    grid_->ensureCellVisible(row, 0);
}

void AutoCompleteHandler::selectBestMatch(const String& text)
{
    const int rows = sort_.rowCount();
    std::vector<String> texts;
    texts.reserve(static_cast<std::size_t>(rows));
    for (int row = 0; row < rows; ++row)
        texts.push_back(sort_.text(sort_.index(row, 0, ModelIndex::invalid()), kDisplayRole));
    int best = -1;
    if (selectionRule_ == kLongestPrefix)
        best = longestPrefixMatch(texts, text, selectedRow());
    else if (selectionRule_ == kClosest)
        best = closestMatch(texts, text);
    if (best >= 0)
        selectRow(best);
    // Taken from the selection even when no rule found a better row, so current_ agrees with the
    // row shown selected.
    current_ = sourceIndexOfRow(selectedRow());
}

void AutoCompleteHandler::updateSuggestions(const String& text, const wxRect& anchor, void* data)
{
    // Opening the list can lead to further calls while it is under way. Those nested calls are
    // dropped.
    if (updating_)
        return;
    if (filterMode_ == kFilterHideEmpty && text.empty()) {
        hidePopup();
        return;
    }
    updating_ = true;
    const GuardedPtr<AutoCompleteHandler> alive(this);
    if (!popup_ || !gridWindow_)
        createPopup();
    lastText_ = text;
    lastAnchor_ = anchor;
    lastData_ = data;
    current_ = ModelIndex::invalid();
    filter(text);
    TransientWindow* popup = popup_.get();
    if (list_.isEmpty()) {
        hidePopup();
    } else {
        if (renderer_)
            grid_->setCellRenderer(renderer_);
        if (font_.IsOk())
            grid_->SetFont(font_);
        grid_->relayoutModel();
        if (grid_->selection().isEmpty() && autoSelect_) {
            selectRow(0);
            current_ = sourceIndexOfRow(0);
        }
        popup->showAt(popupHeight(*grid_, sort_.rowCount()), anchor);
        if (autoSelect_)
            selectBestMatch(text);
        addFilter();
        popup->popup();
        grid_->viewport()->SetCursor(wxCursor(wxCURSOR_ARROW));
    }
    // Listeners can run while the list opens or hides and may destroy the handler. Its members
    // must not be touched then.
    if (!alive)
        return;
    // Set even when nothing matched and the list was hidden, so refresh() can open it once the
    // source has matching rows.
    active_ = true;
    updating_ = false;
}

void AutoCompleteHandler::refresh()
{
    if (active_)
        updateSuggestions(lastText_, lastAnchor_, lastData_);
}

void AutoCompleteHandler::moveSelection(int delta)
{
    if (!isPopupShown() || list_.isEmpty())
        return;
    const int row = movedSuggestionRow(selectedRow(), delta, sort_.rowCount());
    selectRow(row);
    current_ = sourceIndexOfRow(row);
    currentChanged.emit();
}

void AutoCompleteHandler::onKeyDown(wxKeyEvent& event)
{
    if (!isPopupShown()) {
        event.Skip();
        return;
    }
    switch (event.GetKeyCode()) {
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: {
        const GuardedPtr<AutoCompleteHandler> alive(this);
        // Copied because a listener may change the list. The signal goes out before the list
        // hides, and the handler may be gone after it. The index is invalid if no row is current.
        const ModelIndex index = current_;
        accepted.emit(index);
        if (alive)
            hidePopup();
        break;
    }
    case WXK_ESCAPE:
    case WXK_CANCEL: hidePopup(); break;
    case WXK_UP: moveSelection(-1); break;
    case WXK_DOWN: moveSelection(1); break;
    case WXK_PAGEUP: moveSelection(-10); break;
    case WXK_PAGEDOWN: moveSelection(10); break;
    // Other keys stay unhandled, so typing still reaches the field.
    default: event.Skip(); break;
    }
}

void AutoCompleteHandler::addFilter()
{
    if (filterInstalled_)
        return;
    // Without an App nothing is installed and the flag stays false, so the next call tries again.
    if (App* app = App::instance()) {
        app->addEventFilter(this, &AutoCompleteHandler::filterThunk);
        filterInstalled_ = true;
    }
}

void AutoCompleteHandler::removeFilter()
{
    if (!filterInstalled_)
        return;
    filterInstalled_ = false;
    if (App* app = App::instance())
        app->removeEventFilter(this, &AutoCompleteHandler::filterThunk);
}

int AutoCompleteHandler::filterThunk(void* object, wxEvent& event)
{
    return static_cast<AutoCompleteHandler*>(object)->filterEvent(event);
}

int AutoCompleteHandler::filterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // Only pointer moves and left releases matter here. The check also makes the cast to
    // wxMouseEvent below valid.
    if ((type != wxEVT_MOTION && type != wxEVT_LEFT_UP) || !isPopupShown() || !gridWindow_)
        return -1;
    // A mouse position is relative to the window that got the event, so it is turned into screen
    // coordinates before it is compared with the pop-up.
    auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxPoint point = static_cast<wxMouseEvent&>(event).GetPosition();
    if (window != nullptr)
        point = window->ClientToScreen(point);
    TransientWindow* popup = popup_.get();
    if (popup->GetScreenRect().Contains(point)) {
        const wxPoint client = grid_->viewport()->ScreenToClient(point);
        const ModelIndex hit = grid_->indexAtClient(client.x, client.y);
        hoverRow_ = hit.isValid() ? hit.row() : -1;
        // The row under the pointer is the one shown selected, and so the one
        // Return and Tab take; between rows the last one stays. Only the keys
        // announce a new current row: a field that shows it would change
        // under a passing pointer.
        if (hoverRow_ >= 0 && hoverRow_ != selectedRow()) {
            selectRow(hoverRow_);
            current_ = sourceIndexOfRow(hoverRow_);
        }
    } else {
        // A release outside the list picks nothing.
        hoverRow_ = -1;
    }
    // A left release closes the list wherever it happens, but accepts a suggestion only when it
    // was over a row.
    if (type == wxEVT_LEFT_UP) {
        const GuardedPtr<AutoCompleteHandler> alive(this);
        if (hoverRow_ >= 0) {
            const ModelIndex index = sourceIndexOfRow(hoverRow_);
            accepted.emit(index);
        }
        if (alive)
            hidePopup();
    }
    // The value -1 lets the event go on to its usual handlers, so the filter only watches.
    return -1;
}

} // namespace zarn::gui::wx
