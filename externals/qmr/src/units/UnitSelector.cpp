#include "qmr/units/UnitSelector.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/listbox.h>
#include <wx/popupwin.h>
#include <wx/sizer.h>
#include <wx/weakref.h>

#include "qmr/units/UnitSelectorDialog.h"
#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/MessageBox.h"

namespace qmr {

namespace {

// The windows Tab visits under root, in order: the selector's text and its
// "..." button are two, so the chooser is reached without a mouse.
void collectTabStops(wxWindow* root, std::vector<wxWindow*>& out)
{
    for (wxWindow* child : root->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShown() || !child->IsEnabled())
            continue;
        if (!child->GetChildren().empty())
            collectTabStops(child, out);
        else if (child->CanAcceptFocusFromKeyboard())
            out.push_back(child);
    }
}

// The text without a trailing qualifier in parentheses ("bar(g)",
// "Bar (gauge)"), blanks before it dropped; the text itself without one.
std::u16string_view withoutQualifier(std::u16string_view text)
{
    if (text.size() < 3 || text.back() != u')')
        return text;
    const std::size_t open = text.rfind(u'(');
    if (open == std::u16string_view::npos || open == 0)
        return text;
    std::u16string_view base = text.substr(0, open);
    while (!base.empty() && base.back() == u' ')
        base.remove_suffix(1);
    return base;
}

bool sameNoCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && zarn::toLower(zarn::String(a)) == zarn::toLower(zarn::String(b));
}

// The one unit of the quantity that the test picks; null for none or more.
template <class Test>
const zarn::units::Unit* onlyUnit(const zarn::units::UnitQuantity& quantity, Test test)
{
    const zarn::units::Unit* found = nullptr;
    for (const zarn::units::Unit& unit : quantity.units) {
        if (!test(unit))
            continue;
        if (found != nullptr)
            return nullptr;
        found = &unit;
    }
    return found;
}

// Each text a unit is known by: key, symbol, name and aliases.
template <class Test>
bool anyName(const zarn::units::Unit& unit, Test test)
{
    if (test(std::u16string_view(unit.id.mainPart)) || test(std::u16string_view(unit.unit)) ||
        test(std::u16string_view(unit.name)))
        return true;
    return std::any_of(unit.aliases.begin(), unit.aliases.end(),
                       [&](const zarn::String& alias) { return test(std::u16string_view(alias)); });
}

} // namespace

using zarn::String;
using zarn::gui::wx::fromWx;
using zarn::gui::wx::toWx;
using zarn::units::Unit;
using zarn::units::UnitID;

UnitSelector::UnitSelector(wxWindow* parent, long style, const UnitID& initial)
    : ButtonEdit(parent, String(), u"...", style),
      selection_(initial),
      dialogTitle_(zarn::translate(u"Select Units").str())
{
    button().clicked().connect(this, [this] { chooseInDialog(); });
    edit().textEdited.connect(this, [this](const String& text) { updateSuggestions(text); });
    edit().editingFinished.connect(this, [this](const String& text) { onTextCommitted(text); });
    edit().Bind(wxEVT_KEY_DOWN, &UnitSelector::onKeyDown, this);
    edit().focusLost.connect(this, [this] { hideSuggestions(); });

    refreshSuggestions();
    showUnits(initial);
    SetMinSize(wxSize(zarn::gui::wx::scaleByDpi(this, 200), GetMinSize().y));
}

UnitSelector::~UnitSelector()
{
    if (popup_ != nullptr)
        popup_->Destroy();
}

void UnitSelector::setUnits(const zarn::units::UnitSystem& units)
{
    hideSuggestions();
    // The suggestions point into the first table: drop them before it changes.
    suggestions_.clear();
    tables_[0].assign(units.active());
    tables_[1].assign(units.predefined());
    tables_[2].assign(units.user());
    refreshSuggestions();
}

void UnitSelector::setQuantityFilter(const String& key)
{
    if (key == quantityFilter_)
        return;
    quantityFilter_ = key;
    refreshSuggestions();
}

void UnitSelector::setOfferEmptyEntry(bool on)
{
    if (on == offerEmptyEntry_)
        return;
    offerEmptyEntry_ = on;
    refreshSuggestions();
}

String UnitSelector::unitText(const Unit* unit)
{
    return unitSuggestionText(unit);
}

String UnitSelector::shownText(const Unit* unit)
{
    return unit != nullptr ? unit->name + u" [" + unit->unit + u"]" : String();
}

String UnitSelector::offeredText(const Unit* unit) const
{
    return quantityFilter_.empty() ? unitText(unit) : shownText(unit);
}

const Unit* UnitSelector::unitNamedBy(const String& text) const
{
    // The field's own form, as a commit of an untouched field brings it.
    for (const auto& quantity : table().quantities()) {
        if (!quantityFilter_.empty() && quantity->id != quantityFilter_)
            continue;
        for (const Unit& unit : quantity->units)
            if (shownText(&unit) == text)
                return &unit;
    }
    const UnitID parsed(text);
    if (quantityFilter_.empty())
        return table().findUnit(parsed);
    const zarn::units::UnitQuantity* quantity = table().findQuantity(quantityFilter_);
    if (quantity == nullptr || (!parsed.prefix.empty() && parsed.prefix != quantityFilter_))
        return nullptr;
    if (const Unit* unit = quantity->findUnit(parsed))
        return unit;
    const std::u16string_view typed(parsed.mainPart);
    if (typed.empty())
        return nullptr;
    if (const Unit* unit = onlyUnit(*quantity, [&](const Unit& u) {
            return anyName(u, [&](std::u16string_view name) { return sameNoCase(name, typed); });
        }))
        return unit;
    // A unit that differs from the one typed by its qualifier alone.
    return onlyUnit(*quantity, [&](const Unit& u) {
        return anyName(u, [&](std::u16string_view name) {
            const std::u16string_view base = withoutQualifier(name);
            return base.size() != name.size() && sameNoCase(base, typed);
        });
    });
}

void UnitSelector::showUnits(const UnitID& unit)
{
    // Only key and quantity come from the table: a suffix stays the caller's.
    UnitID normalised = unit;
    table().normalise(normalised);
    selection_ = normalised;
    const Unit* known = table().findUnit(selection_);
    String text;
    if (selection_.mainPart.empty() && selection_.prefix.empty())
        text.clear();
    else if (known != nullptr)
        text = known->name + u" [" + known->unit + u"]";
    else
        text = selection_.toString();
    edit().setText(toWx(text));
    if (selection_.empty())
        edit().SetToolTip(toWx(zarn::translate(u"No Selection").str()));
    else
        edit().SetToolTip(toWx(offeredText(known)));
}

void UnitSelector::changeUnits(const UnitID& unit)
{
    const UnitID previous = selection_;
    showUnits(unit);
    if (!(selection_ == previous))
        unitsChanged.emit(selection_);
}

void UnitSelector::refreshSuggestions()
{
    hideSuggestions();
    suggestions_.clear();
    if (offerEmptyEntry_)
        suggestions_.append({});
    for (const auto& quantity : table().quantities()) {
        if (!quantityFilter_.empty() && quantity->id != quantityFilter_)
            continue;
        for (const Unit& unit : quantity->units)
            suggestions_.append({quantity.get(), &unit});
    }
}

bool UnitSelector::suggestionsShown() const
{
    return popup_ != nullptr && popup_->IsShown();
}

void UnitSelector::updateSuggestions(const String& typed)
{
    shownRows_.clear();
    const int count = suggestions_.rowCount();
    for (int row = 0; row < count; ++row)
        if (suggestions_.matches(row, typed))
            shownRows_.push_back(row);
    if (shownRows_.empty() || !edit().HasFocus()) {
        hideSuggestions();
        return;
    }
    if (popup_ == nullptr) {
        popup_ = new wxPopupWindow(this);
        popupList_ = new wxListBox(popup_, wxID_ANY);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(popupList_, 1, wxEXPAND);
        popup_->SetSizer(sizer);
        popupList_->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent& event) {
            const int index = event.GetSelection();
            if (index >= 0 && static_cast<std::size_t>(index) < shownRows_.size())
                chooseSuggestion(shownRows_[static_cast<std::size_t>(index)]);
        });
    }
    wxArrayString items;
    for (const int row : shownRows_) {
        const UnitsAutoCompleteModelItem& item = suggestions_.item(row);
        items.Add(toWx(offeredText(item.unit)));
    }
    popupList_->Set(items);
    const wxPoint at = ClientToScreen(wxPoint(0, GetSize().y));
    const int rows = std::min<int>(static_cast<int>(shownRows_.size()), 10);
    const int lineHeight = popupList_->GetCharHeight() + zarn::gui::wx::scaleByDpi(this, 6);
    popup_->SetSize(at.x, at.y, GetSize().x, rows * lineHeight + zarn::gui::wx::scaleByDpi(this, 4));
    popup_->Layout();
    if (!popup_->IsShown())
        popup_->Show();
}

void UnitSelector::hideSuggestions()
{
    if (popup_ != nullptr && popup_->IsShown())
        popup_->Hide();
}

void UnitSelector::chooseSuggestion(int row)
{
    hideSuggestions();
    if (row < 0 || row >= suggestions_.rowCount())
        return;
    const UnitsAutoCompleteModelItem& item = suggestions_.item(row);
    changeUnits(item.unit != nullptr ? item.unit->id : UnitID());
}

void UnitSelector::onTextCommitted(const String& text)
{
    hideSuggestions();
    if (text.empty()) {
        changeUnits(UnitID());
        return;
    }
    if (const Unit* known = unitNamedBy(text)) {
        changeUnits(known->id);
        return;
    }
    if (acceptUnitsNotInTable_) {
        // Limited to a quantity, a unit the table lacks is one of it.
        UnitID taken(text);
        if (taken.prefix.empty())
            taken.prefix = quantityFilter_;
        if (quantityFilter_.empty() || taken.prefix == quantityFilter_) {
            changeUnits(taken);
            return;
        }
    }
    // The field shows the unit it holds again before anything is said.
    changeUnits(selection_);
    tellRefused(text);
}

void UnitSelector::tellRefused(const String& text)
{
    const zarn::units::UnitQuantity* quantity =
        quantityFilter_.empty() ? nullptr : table().findQuantity(quantityFilter_);
    const String kept = selection_.empty() ? String() : edit().text();
    String message;
    if (quantity != nullptr)
        message = zarn::translate(u"\"%0\" names no unit of %1.").arg(text).arg(quantity->label()).str();
    else
        message = zarn::translate(u"\"%0\" names no unit this program knows.").arg(text).str();
    if (!kept.empty())
        message += u" " + zarn::translate(u"The unit stays %0.").arg(kept).str();
    // The selector may go with the edit that ended (a grid's cell editor):
    // the box stands on its window.
    wxWeakRef<wxWindow> owner(wxGetTopLevelParent(this));
    wxTheApp->CallAfter([owner, message] {
        zarn::gui::wx::messageBoxOrQueue(message, owner.get());
    });
}

void UnitSelector::onKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int modifiers = event.GetModifiers();
    if (key == WXK_TAB && (modifiers == wxMOD_NONE || modifiers == wxMOD_SHIFT)) {
        hideSuggestions();
        moveFocus(modifiers == wxMOD_NONE);
        return;
    }
    if (suggestionsShown()) {
        const int count = static_cast<int>(popupList_->GetCount());
        int selected = popupList_->GetSelection();
        switch (key) {
        case WXK_DOWN:
            popupList_->SetSelection(std::min(count - 1, selected + 1));
            return;
        case WXK_UP:
            popupList_->SetSelection(std::max(0, selected - 1));
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            if (selected >= 0 && selected < count) {
                // The choice replaces what was typed: no commit of the typed text follows.
                const int row = shownRows_[static_cast<std::size_t>(selected)];
                hideSuggestions();
                chooseSuggestion(row);
                return;
            }
            break;
        case WXK_ESCAPE:
            hideSuggestions();
            return;
        default:
            break;
        }
    }
    event.Skip();
}

// GTK has no navigation event handling in containers (its traversal is
// native and the text field keeps Tab), so the next stop is found here.
void UnitSelector::moveFocus(bool forward)
{
    std::vector<wxWindow*> stops;
    collectTabStops(wxGetTopLevelParent(this), stops);
    const auto self = std::find(stops.begin(), stops.end(), &edit());
    if (self == stops.end() || stops.size() < 2)
        return;
    const std::size_t count = stops.size();
    const std::size_t at = static_cast<std::size_t>(self - stops.begin());
    stops[forward ? (at + 1) % count : (at + count - 1) % count]->SetFocusFromKbd();
}

void UnitSelector::chooseInDialog()
{
    hideSuggestions();
    // On the heap and watched: whatever destroys the dialog while it is shown
    // (its parent going, a handler) clears the reference, so it is destroyed
    // once, on every way out of here.
    wxWeakRef<UnitSelectorDialog> dialog(new UnitSelectorDialog(this, dialogTitle_, table(), quantityFilter_));
    struct DestroyOnExit {
        wxWeakRef<UnitSelectorDialog>& dialog;
        ~DestroyOnExit()
        {
            if (dialog)
                dialog->Destroy();
            dialog.Release();
        }
    } destroyOnExit{dialog};
    UnitID start = selection_;
    if (start.mainPart.empty() && start.prefix.empty())
        start.prefix = defaultQuantity_;
    dialog->setSelection(start);
    const int answer = dialog->ShowModal();
    if (answer == wxID_OK && dialog)
        changeUnits(dialog->chosenUnit());
}

} // namespace qmr
