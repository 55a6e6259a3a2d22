#pragma once
// qmr::UnitSelector: the unit field of channel, CAN signal, timer and unit
// preference editors. The user types (suggestions pop up as they type),
// picks a suggestion, or presses "..." to choose in UnitSelectorDialog. It
// holds one unit reference and announces every change the user makes.

#include <memory>
#include <vector>

#include "qmr/units/UnitsAutoCompleteModel.h"
#include "zarn/base/Signal.h"
#include "zarn/gui/wx/text/ButtonEdit.h"
#include "zarn/units/UnitID.h"
#include "zarn/units/UnitSystem.h"

class wxListBox;
class wxPopupWindow;

namespace qmr {

class UnitSelector : public zarn::gui::wx::ButtonEdit {
public:
    UnitSelector(wxWindow* parent, long style, const zarn::units::UnitID& initial);
    ~UnitSelector() override;

    // Copies the unit system's tables; the first (active) one serves
    // lookups, suggestions and the dialog.
    void setUnits(const zarn::units::UnitSystem& units);
    void setQuantityFilter(const zarn::String& key);
    const zarn::String& quantityFilter() const noexcept { return quantityFilter_; }
    void setDefaultQuantity(const zarn::String& key) { defaultQuantity_ = key; }
    const zarn::String& defaultQuantity() const noexcept { return defaultQuantity_; }
    void setOfferEmptyEntry(bool on);
    void setAcceptUnitsNotInTable(bool on) noexcept { acceptUnitsNotInTable_ = on; }
    void setDialogTitle(const zarn::String& title) { dialogTitle_ = title; }
    const zarn::String& dialogTitle() const noexcept { return dialogTitle_; }

    const zarn::units::UnitID& selection() const noexcept { return selection_; }
    // Shows the unit and emits unitsChanged when the selection changed.
    void changeUnits(const zarn::units::UnitID& unit);
    // Shows the unit without the signal.
    void showUnits(const zarn::units::UnitID& unit);
    // "prefix:key [symbol, name]"; empty for none.
    static zarn::String unitText(const zarn::units::Unit* unit);
    // "name [symbol]", as the field shows a unit; empty for none.
    static zarn::String shownText(const zarn::units::Unit* unit);
    // What the suggestion list and the tool tip give for a unit: with a
    // quantity filter the unit's name and symbol, as the field shows it,
    // since every unit offered is of that quantity; else unitText.
    zarn::String offeredText(const zarn::units::Unit* unit) const;
    // The unit a typed text names: with a quantity filter, a unit of that
    // quantity alone (by key, symbol, alias, name or the field's form, case
    // ignored where that names one unit; "bar" names "bar(g)" of a gauge
    // pressure, whose units differ from the absolute ones by their
    // qualifier); without, the table's unit. Null when it names none.
    const zarn::units::Unit* unitNamedBy(const zarn::String& text) const;

    const zarn::units::UnitsModel& table() const noexcept { return tables_[0]; }
    const UnitsAutoCompleteModel& suggestions() const noexcept { return suggestions_; }
    // Rows of the suggestion list that the popup shows now.
    const std::vector<int>& shownSuggestions() const noexcept { return shownRows_; }
    bool suggestionsShown() const;
    // As the popup's choice of a suggestion row.
    void chooseSuggestion(int row);
    // As the "..." button: the chooser dialog, modal.
    void chooseInDialog();

    zarn::Signal<const zarn::units::UnitID&> unitsChanged;

private:
    void refreshSuggestions();
    void updateSuggestions(const zarn::String& typed);
    void hideSuggestions();
    void onTextCommitted(const zarn::String& text);
    // Says why the typed text was not taken, once the event that committed
    // it is over: a box shown inside a focus change would fight it.
    void tellRefused(const zarn::String& text);
    void onKeyDown(wxKeyEvent& event);
    void moveFocus(bool forward);

    zarn::units::UnitID selection_;
    zarn::String dialogTitle_;
    // Active, predefined and user tables, as the unit system holds them.
    zarn::units::UnitsModel tables_[3];
    UnitsAutoCompleteModel suggestions_;
    zarn::String quantityFilter_;
    zarn::String defaultQuantity_;
    bool offerEmptyEntry_ = true;
    bool acceptUnitsNotInTable_ = false;
    wxPopupWindow* popup_ = nullptr;
    wxListBox* popupList_ = nullptr;
    std::vector<int> shownRows_;
};

} // namespace qmr
