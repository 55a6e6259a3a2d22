#pragma once
// The table of a graphic selector: one row per entry of the selector item's
// TID_GROUP group (row 0 is the default entry), with its channel value, blink
// times, maximum duration and graphic. Every edit is one undo step "Modify
// Graphic Selector", written through the channel's own sensor: a sensor that
// other channels share is copied for this channel first, so their tables
// never change with it.

#include <channels/model/TidModel.h>
#include <screens/graphics/GraphicResizeSettings.h>
#include <setup/document/SetupNodeEvent.h>

#include "zarn/base/GuardedObject.h"
#include "zarn/base/RCPtr.h"
#include "zarn/model/ModelAddTraits.h"
#include "zarn/model/ModelTraits.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <wx/colour.h>

class Graphic;
class GraphicSource;
class GraphicSourceInput;
class Setup;
class SetupItem;
class wxWindow;

class GraphicSelectorModelTraits : public zarn::ModelTraits<zarn::RCPtr<SetupItem>> {
public:
    using Row = zarn::RCPtr<SetupItem>;

    // Column ids (role 12), in column order; 5 is not used.
    enum ColumnId : int {
        kIndexColumn = 0,
        kChannelValueColumn = 1,
        kBlinkColumn = 2,
        kOnTimeColumn = 3,
        kOffTimeColumn = 4,
        kMaxDurationColumn = 6,
        kGraphicColumn = 7,
    };

    // Asks for the resize of a graphic that does not match the selector's
    // size; false for Cancel. The resize dialog unless tests answer in its
    // place (an empty asker puts the dialog back).
    using ResizeAsker = std::function<bool(wxWindow* parent, const zarn::GuardedPtr<Graphic>& graphic, Setup& setup,
                                           std::pair<int, int> target, GraphicResizeSettings& settings)>;
    static void setResizeAsker(ResizeAsker asker);

    GraphicSelectorModelTraits();

    // The help entries of the columns, in column order.
    static const std::vector<std::string>& helpEntries();

    // --- binders ---
    // A column over one 8-byte VID of the row: role 13 reads it (0 when
    // absent), a set of a number writes it through setRowValue.
    Column bindDouble(int id, const char16_t* header, uint16_t vid);
    static std::function<zarn::ModelFlags(const Row&)> bindFlagsBlinkTime();
    static std::function<zarn::ModelFlags(const Row&)> bindFlagsDisableDefaultRow();

    // --- column declarations ---
    Column indexColumn();
    Column channelValueColumn();
    Column blinkColumn();
    Column onTimeColumn();
    Column offTimeColumn();
    Column maxDurationColumn();
    Column graphicColumn();

    // --- rows ---
    static int rowNumber(const Row& row);
    // The graphic of the row through the bound source; empty without one.
    zarn::GuardedPtr<Graphic> rowGraphic(const Row& row) const;
    // Stores the row's graphic (empty drops it), asking for a resize when the
    // graphic's size differs from the selector's; false when nothing changed.
    bool setRowGraphic(const Row& row, const zarn::GuardedPtr<Graphic>& graphic, wxWindow* parent);
    // One step "Modify Graphic Selector"; false when the row is gone.
    bool setRowValue(const Row& row, uint16_t vid, double value);
    static bool isBlinkEnabled(const Row& row);
    bool setBlink(const Row& row, bool enable);
    // The row of the channel's own sensor with the same number (the sensor is
    // copied first when shared); the row itself when it already is one.
    Row editableRow(const Row& row) const;
    zarn::GuardedPtr<GraphicSourceInput> input() const;

    // The rows' colour: the background moved 1% toward white on a dark one,
    // toward black on a light one.
    static wxColour rowColourFor(const wxColour& background);
    void updateRowColour(const wxColour& background);

    zarn::GuardedPtr<GraphicSource> source;
    wxColour rowColour;

private:
    // A number column whose cells show "-" and take no edit where the flags
    // grey them.
    Column greyableDouble(int id, const char16_t* header, uint16_t vid, std::function<zarn::ModelFlags(const Row&)> flags);
    // The graphic cell's painter and picker, which live with the view code.
    void addGraphicCellFunctions(Column& column);
};

class GraphicSelectorModel : public zarn::ModelAddTraits<channels::TidModel, GraphicSelectorModelTraits> {
public:
    GraphicSelectorModel();
    ~GraphicSelectorModel() override;

    // Binds the selector's input source (empty unbinds); tells the views to
    // reload and clears their selection.
    void setSource(const zarn::GuardedPtr<GraphicSource>& source);
    const zarn::GuardedPtr<GraphicSource>& source() const noexcept { return source_; }
    // Follows the channel's reference 65 to the group of its entries.
    void rebindRows();

private:
    // Hears the selector channel item: a changed reference (a sensor copied
    // for the channel) moves the rows to the new group.
    class ChannelWatch : public SetupNodeListener {
    public:
        explicit ChannelWatch(GraphicSelectorModel& owner) : owner_(owner) {}
        void onSetupNodeEvent(const SetupNodeEvent& event) override;

    private:
        GraphicSelectorModel& owner_;
    };

    void watch(const zarn::RCPtr<SetupItem>& item);

    zarn::GuardedPtr<GraphicSource> source_;
    zarn::RCPtr<SetupItem> watched_;
    ChannelWatch watch_{*this};
};
