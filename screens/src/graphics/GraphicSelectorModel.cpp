/*
 * Builds the columns of a grid whose rows are a graphic selector's entries, and keeps the grid
 * bound to the current source. Cells read from the row item through the functions of their column.
 * Edits go through setRowValue, setBlink or setRowGraphic, which open an undo step, get the entry
 * to write from editableRow and then store. Row number n also picks graphic n of the source, so
 * the two must stay in step. The model shares its source with the traits and rebinds the rows when
 * the channel's references change.
 */
#include <screens/graphics/GraphicSelectorModel.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicFiles.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicPickerLarge.h>
#include <screens/graphics/GraphicResizeDialog.h>
#include <screens/graphics/GraphicSource.h>
#include <setup/document/Setup.h>
#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>
#include <setup/document/SetupUndoScope.h>

#include <opalite5/Identifiers.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/VariantWx.h"
#include "zarn/gui/wx/grid/IGridCellRenderer.h"
#include "zarn/gui/wx/text/NumberCellEditors.h"

#include <cmath>

#include <wx/dc.h>
#include <wx/settings.h>

using zarn::ModelFlag;
using zarn::ModelFlags;
using zarn::RCPtr;
using zarn::String;
using zarn::Variant;

namespace {

constexpr const char16_t* kModifyStep = u"Modify Graphic Selector";
constexpr const char16_t* kResizeStep = u"Resize graphic";
// What a greyed cell shows in place of its value.
constexpr const char16_t* kNotApplying = u"-";

// "Resize Graphic for Selector", modal; false for Cancel.
bool runResizeDialog(wxWindow* parent, const zarn::GuardedPtr<Graphic>& graphic, Setup& setup,
                     std::pair<int, int> target, GraphicResizeSettings& settings)
{
    GraphicResizeDialog dialog(parent, zarn::translate(u"Resize Graphic for Selector").str());
    GraphicResizeRequest request;
    request.graphic = graphic;
    request.setup = setup.shared_from_this();
    request.targetWidth = target.first;
    request.targetHeight = target.second;
    dialog.setRequest(request);
    if (dialog.ShowModal() != wxID_OK)
        return false;
    // The caller's settings are written only after OK; on Cancel they keep what they held.
    settings = dialog.settings();
    return true;
}

// Holds the one asker that all traits objects share. It is returned by reference so that
// setResizeAsker can assign through it.
GraphicSelectorModelTraits::ResizeAsker& resizeAsker()
{
    static GraphicSelectorModelTraits::ResizeAsker asker = runResizeDialog;
    return asker;
}

// A null or invalid row reads as 0.0, so callers cannot tell a missing row from a stored zero and
// must check rowNumber where that matters.
double readDouble(const RCPtr<SetupItem>& row, uint16_t vid)
{
    double value = 0.0;
    if (row && row->isValid())
        row->getValueTP(vid, &value);
    return value;
}

// The display of a number cell: the value as text, or "-" where it does not apply.
String numberText(const RCPtr<SetupItem>& row, uint16_t vid)
{
    return Variant(readDouble(row, vid)).toString();
}

// The hint each column's heading gives, by column id.
const char16_t* headerHint(int id)
{
    switch (id) {
    case GraphicSelectorModelTraits::kIndexColumn:
        return u"The row number; the Default row's graphic shows when no row matches the input";
    case GraphicSelectorModelTraits::kChannelValueColumn:
        return u"The input value that shows this row's graphic";
    case GraphicSelectorModelTraits::kBlinkColumn:
        return u"Makes the graphic blink with the on and off times";
    case GraphicSelectorModelTraits::kOnTimeColumn:
        return u"How long the graphic shows in each blink";
    case GraphicSelectorModelTraits::kOffTimeColumn:
        return u"How long the graphic is hidden in each blink";
    case GraphicSelectorModelTraits::kMaxDurationColumn:
        return u"How long the graphic shows at most; 0 for no limit";
    // The graphic column is the one id without a case of its own, so a new column needs a case
    // here or it gets the graphic's hint.
    default:
        return u"The graphic this row shows";
    }
}

GraphicSelectorModelTraits::Column makeColumn(int id, const char16_t* header)
{
    GraphicSelectorModelTraits::Column made(zarn::translate(header).str());
    made.columnId = id;
    made.headerToolTip = zarn::translate(headerHint(id)).str();
    return made;
}

bool greyed(const std::function<ModelFlags(const RCPtr<SetupItem>&)>& flags, const RCPtr<SetupItem>& row)
{
    // A column without a flags function is never greyed. The first test also keeps an empty
    // std::function from being called, which would throw.
    return flags && flags(row).testFlag(ModelFlag::Coloured);
}

} // namespace

// Replaces the question put to the user before a graphic is rescaled, for every traits object at
// once. An empty asker brings the modal dialog back, so resizeAsker() does not end up empty
// through this call.
void GraphicSelectorModelTraits::setResizeAsker(ResizeAsker asker)
{
    resizeAsker() = asker ? std::move(asker) : ResizeAsker(runResizeDialog);
}

const std::vector<std::string>& GraphicSelectorModelTraits::helpEntries()
{
    // The entries follow the order in which the constructor adds the columns; keep both lists in
    // step when a column is added or moved.
    static const std::vector<std::string> entries{
        "GraphicSelectorModel/Index",   "GraphicSelectorModel/ChannelValue", "GraphicSelectorModel/EnableBlink",
        "GraphicSelectorModel/OnTime",  "GraphicSelectorModel/OffTime",      "GraphicSelectorModel/MaxDuration",
        "GraphicSelectorModel/Graphic",
    };
    return entries;
}

GraphicSelectorModelTraits::GraphicSelectorModelTraits()
{
    columns.push_back(indexColumn());
    columns.push_back(channelValueColumn());
    columns.push_back(blinkColumn());
    columns.push_back(onTimeColumn());
    columns.push_back(offTimeColumn());
    columns.push_back(maxDurationColumn());
    columns.push_back(graphicColumn());
    // Cells that do not apply to their row are drawn in the rows' colour.
    for (Column& column : columns) {
        if (!column.flagsFn)
            continue;
        // Answers the background role alone and gives an empty Variant for the rest. The flags
        // function is copied into the lambda, while rowColour is read through this at each call,
        // so a later updateRowColour takes effect without building the columns again.
        column.valueFn = [this, flags = column.flagsFn](const Row& row, const zarn::ModelIndex&, int role) {
            if (role != zarn::kBackgroundColourRole || !rowColour.IsOk() || !greyed(flags, row))
                return Variant();
            return zarn::gui::wx::toVariant(rowColour);
        };
    }
}

// Row 0 is the Default row, rows from 1 up carry input values, and -1 stands for a null or invalid
// item. Callers rely on this: a test for < 0 refuses missing rows only, a test for <= 0 refuses
// the Default row as well.
int GraphicSelectorModelTraits::rowNumber(const Row& row)
{
    return row && row->isValid() ? row->index() : -1;
}

// Gives a column the common read and write path for one double value of the row. Reading takes the
// value straight from the shown row, while writing goes through setRowValue and so gets the undo
// step and the channel's own entry.
GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::bindDouble(int id, const char16_t* header, uint16_t vid)
{
    Column made = makeColumn(id, header);
    made.roleValueFns[zarn::kEditRole] = [vid](const Row& row) { return Variant(readDouble(row, vid)); };
    made.setValueFn = [this, vid](Row& row, const zarn::ModelIndex&, int role, const Variant& value) {
        if (role != zarn::kEditRole && role != zarn::kDisplayRole)
            return false;
        // Input that does not convert to a number is refused here, before an undo step is opened.
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok && setRowValue(row, vid, number);
    };
    made.textFn = [vid](const Row& row) { return numberText(row, vid); };
    return made;
}

// The two times can be edited only while the row blinks. With both at 0 the cells are greyed, so
// the check box must be set first; typing 0 into both turns blinking off again and greys them.
std::function<ModelFlags(const GraphicSelectorModelTraits::Row&)> GraphicSelectorModelTraits::bindFlagsBlinkTime()
{
    return [](const Row& row) {
        return isBlinkEnabled(row) ? ModelFlag::Enabled | ModelFlag::Editable
                                   : ModelFlag::Enabled | ModelFlag::Coloured;
    };
}

// Greys the cell in the Default row, number 0, and leaves it editable in the rows that carry an
// input value.
std::function<ModelFlags(const GraphicSelectorModelTraits::Row&)> GraphicSelectorModelTraits::bindFlagsDisableDefaultRow()
{
    return [](const Row& row) {
        return rowNumber(row) != 0 ? ModelFlag::Enabled | ModelFlag::Editable
                                   : ModelFlag::Enabled | ModelFlag::Coloured;
    };
}

GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::indexColumn()
{
    Column made = makeColumn(kIndexColumn, u"Index");
    made.textFn = [](const Row& row) {
        const int number = rowNumber(row);
        return number == 0 ? zarn::translate(u"Default").str() : String::number(number);
    };
    return made;
}

// Values are stored as doubles, yet the editor offered here is the one for unsigned integers. That
// fits the lookup in GraphicSourceInput, which compares whole parts only.
GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::channelValueColumn()
{
    Column made = bindDouble(kChannelValueColumn, u"Channel\nValue", VID_DOUBLE);
    made.editorFn = zarn::gui::wx::bindUIntEditor<Row>();
    return made;
}

// The check box has no stored flag of its own: its state is worked out from the on and off times,
// and a click writes those times through setBlink.
GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::blinkColumn()
{
    Column made = makeColumn(kBlinkColumn, u"Enable\nBlink");
    made.flagsFn = [](const Row& row) {
        return rowNumber(row) != 0 ? ModelFlag::Enabled | ModelFlag::Checkable
                                   : ModelFlag::Enabled | ModelFlag::Coloured;
    };
    made.textFn = [](const Row& row) { return rowNumber(row) == 0 ? String(kNotApplying) : String(); };
    made.bindValue(
        zarn::kCheckStateRole, [](const Row& row) { return Variant(isBlinkEnabled(row)); },
        [this](Row& row, const Variant& value) {
            bool ok = false;
            const bool on = value.toBool(&ok);
            // The row number is tested again because a value can also be set from code, without a
            // look at the cell's flags. Row 0 is refused, as isBlinkEnabled would report false for
            // it whatever times it held.
            return ok && rowNumber(row) > 0 && setBlink(row, on);
        });
    return made;
}

// Extends a bindDouble column with a rule for when it applies. Text, background and writing all
// ask the same flags function, so a cell that shows "-" is also one that refuses a value.
GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::greyableDouble(int id, const char16_t* header, uint16_t vid,
                                                                           std::function<zarn::ModelFlags(const Row&)> flags)
{
    Column made = bindDouble(id, header, vid);
    made.flagsFn = std::move(flags);
    // The lambda copies made.flagsFn and not the flags parameter, which was moved from above and
    // must not be read any more.
    made.textFn = [flags = made.flagsFn, vid](const Row& row) {
        return greyed(flags, row) ? String(kNotApplying) : numberText(row, vid);
    };
    made.editorFn = zarn::gui::wx::bindDoubleEditor<Row>();
    // A cell that does not apply takes no value, from the grid or from code.
    made.setValueFn = [flags = made.flagsFn, set = std::move(made.setValueFn)](
                          Row& row, const zarn::ModelIndex& index, int role, const Variant& value) {
        return !greyed(flags, row) && set(row, index, role, value);
    };
    return made;
}

GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::onTimeColumn()
{
    return greyableDouble(kOnTimeColumn, u"On\nTime", VID_ON_TIME, bindFlagsBlinkTime());
}

GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::offTimeColumn()
{
    return greyableDouble(kOffTimeColumn, u"Off\nTime", VID_OFF_TIME, bindFlagsBlinkTime());
}

GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::maxDurationColumn()
{
    Column made = greyableDouble(kMaxDurationColumn, u"Max\nDuration", VID_DURATION, bindFlagsDisableDefaultRow());
    made.toolTipFn = [](const Row&) { return zarn::translate(u"A value of 0 disables Max Duration").str(); };
    return made;
}

GraphicSelectorModelTraits::Column GraphicSelectorModelTraits::graphicColumn()
{
    Column made = makeColumn(kGraphicColumn, u"Graphic");
    // The text is empty because drawFn paints the graphic itself; the tooltip gives its path
    // instead.
    made.textFn = [](const Row&) { return String(); };
    made.toolTipFn = [this](const Row& row) {
        const zarn::GuardedPtr<Graphic> shown = rowGraphic(row);
        const Graphic* graphic = shown.get();
        return graphic != nullptr ? graphic->path().displayPath : String();
    };
    addGraphicCellFunctions(made);
    return made;
}

zarn::GuardedPtr<GraphicSourceInput> GraphicSelectorModelTraits::input() const
{
    GraphicSource* bound = source.get();
    return bound != nullptr ? bound->asInput() : zarn::GuardedPtr<GraphicSourceInput>();
}

// The row serves only for its number; the graphic comes from the bound source. A row item from
// before a sensor was copied therefore still finds the right graphic, as long as it is valid and
// its number is unchanged.
zarn::GuardedPtr<Graphic> GraphicSelectorModelTraits::rowGraphic(const Row& row) const
{
    GraphicSource* bound = source.get();
    const int number = rowNumber(row);
    if (bound == nullptr || number < 0)
        return {};
    return bound->graphicAt(number);
}

// A row blinks when either time differs from 0: on 0 and off 2 counts as blinking, on 0 and off 0
// does not. The Default row never blinks.
bool GraphicSelectorModelTraits::isBlinkEnabled(const Row& row)
{
    if (rowNumber(row) <= 0)
        return false;
    // A NaN is not 0 either: such a row blinks.
    return !(readDouble(row, VID_ON_TIME) == 0.0) || !(readDouble(row, VID_OFF_TIME) == 0.0);
}

// Finds the entry that a write must go to. If the channel shares its sensor, asking for the
// editable selector can make a copy, and the entry with the same number in that copy is returned
// in place of the shown row. Call it only when about to write, and inside an undo scope.
GraphicSelectorModelTraits::Row GraphicSelectorModelTraits::editableRow(const Row& row) const
{
    const zarn::GuardedPtr<GraphicSourceInput> bound = input();
    GraphicSourceInput* selector = bound.get();
    const int number = rowNumber(row);
    if (selector == nullptr || number < 0)
        return row;
    // The shown selector must be read before the editable one is asked for. Once the channel
    // refers to its own copy, both calls would give the same item and the switch would go
    // unnoticed.
    const RCPtr<SetupItem> shown = selector->selectorItem();
    const RCPtr<SetupItem> own = selector->editableSelectorItem();
    if (!own || own.get() == shown.get())
        return row;
    return own->item(TID_GROUP, number);
}

bool GraphicSelectorModelTraits::setRowValue(const Row& row, uint16_t vid, double value)
{
    if (rowNumber(row) < 0)
        return false;
    // The scope opens before editableRow so that a copy of the sensor made there belongs to the
    // same undo step as the new value.
    SetupUndoScope scope(row, zarn::translate(kModifyStep).str());
    const Row target = editableRow(row);
    if (!target || !target->isValid())
        return false;
    return target->setValueT<double>(vid, value);
}

bool GraphicSelectorModelTraits::setBlink(const Row& row, bool enable)
{
    if (rowNumber(row) < 0)
        return false;
    SetupUndoScope scope(row, zarn::translate(kModifyStep).str());
    const Row target = editableRow(row);
    if (!target || !target->isValid())
        return false;
    // Ticking the box writes 1.0 to both times and clearing it writes 0.0 to both. Times set
    // earlier are not kept: a row with 3 and 2 that is switched off and on again comes back with 1
    // and 1.
    const double time = enable ? 1.0 : 0.0;
    target->setValueT<double>(VID_ON_TIME, time);
    target->setValueT<double>(VID_OFF_TIME, time);
    return true;
}

// Stores, replaces or clears the graphic of one row. A null graphic clears the reference. A
// graphic of another size than the selector's first one is rescaled after the user agrees; false
// means that no new graphic was stored.
bool GraphicSelectorModelTraits::setRowGraphic(const Row& row, const zarn::GuardedPtr<Graphic>& graphic, wxWindow* parent)
{
    const zarn::GuardedPtr<GraphicSourceInput> bound = input();
    GraphicSourceInput* selector = bound.get();
    const int number = rowNumber(row);
    if (selector == nullptr || number < 0)
        return false;
    SetupModel* setup = row->setup();
    if (setup == nullptr)
        return false;
    SetupUndoScope scope(*setup, zarn::translate(kModifyStep).str());
    // The references live on the channel item, but the row's entry must be the
    // channel's own: a shared sensor is copied before anything is stored.
    if (!editableRow(row))
        return false;
    Graphic* chosen = graphic.get();
    if (chosen == nullptr) {
        selector->setGraphicAt(number, {});
        return true;
    }
    // All graphics of a selector are held to the size of the first. If that is 120 x 80 and a 64 x
    // 64 graphic is chosen, the user is asked. A size of 0 x 0 means there is none to match, and
    // replacing the only graphic is free to set a new size.
    const std::pair<int, int> size = selector->firstGraphicSize();
    const bool resize = (size.first != 0 || size.second != 0) &&
                        (chosen->width() != size.first || chosen->height() != size.second) &&
                        !selector->isOnlyGraphic(number);
    if (!resize) {
        selector->setGraphicAt(number, graphic);
        return true;
    }
    GraphicResizeSettings settings;
    const ResizeAsker& ask = resizeAsker();
    if (!ask || !ask(parent, graphic, *setup, size, settings))
        return false;
    auto* graphics = dynamic_cast<GraphicModel*>(&setup->graphicModel());
    if (graphics == nullptr)
        return false;
    SetupUndoScope resizing(*setup, zarn::translate(kResizeStep).str());
    const zarn::GuardedPtr<GraphicSource> resized = graphics->addRescaledGraphic(settings, graphic);
    GraphicSource* made = resized.get();
    if (made == nullptr)
        return false;
    // The row refers to the rescaled graphic that was just added, not to the one the user picked.
    selector->setGraphicAt(number, made->graphicAt(0));
    return true;
}

void GraphicSelectorModelTraits::addGraphicCellFunctions(Column& column)
{
    column.drawFn = [this](const Row& row, zarn::FieldTraitsDrawParams& params) {
        zarn::gui::wx::GridCellRenderInfo* info = params.info;
        if (info == nullptr || info->dc == nullptr)
            return false;
        // The default drawing comes first, because the preview goes on top of it and would
        // otherwise be painted over.
        if (params.renderer != nullptr)
            params.renderer->drawDefault(*info);
        info->dc->SetTextForeground(info->text);
        drawGraphicPreview(*info->dc, rowGraphic(row), info->rect);
        return true;
    };
    // Creates the picker as a child of the grid's editor parent, which is why it is made with
    // plain new: wxWidgets parents destroy their children. No editor is offered without a source,
    // a valid row or a parent window.
    column.editorFn = [this](Row& row, const zarn::FieldTraitsEditorParams& params) -> wxWindow* {
        GraphicSource* bound = source.get();
        SetupModel* setup = row && row->isValid() ? row->setup() : nullptr;
        if (bound == nullptr || setup == nullptr || params.parent == nullptr)
            return nullptr;
        auto* picker = new GraphicPickerLarge(params.parent);
        picker->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
        picker->setSetup(setup->shared_from_this(), dynamic_cast<GraphicModel*>(&setup->graphicModel()));
        const zarn::GuardedPtr<GraphicSourceInput> selector = input();
        if (GraphicSourceInput* live = selector.get()) {
            // The picker is filtered to the selector's common size; 0 x 0 is passed on when no row
            // has a graphic yet.
            const std::pair<int, int> size = live->firstGraphicSize();
            picker->setSizeFilter(size.first, size.second);
        }
        picker->setGraphic(rowGraphic(row));
        zarn::GuardedPtr<GraphicPickerLarge> guard(picker);
        // The handler gets its own counted reference to the row, since it runs long after the
        // caller's Row& has gone.
        const Row entry = row;
        picker->graphicChanged.connect(picker, [this, guard, entry](const zarn::GuardedPtr<GraphicSource>& chosen) {
            GraphicPickerLarge* live = guard.get();
            if (live == nullptr)
                return;
            GraphicSource* picked = chosen.get();
            setRowGraphic(entry, picked != nullptr ? picked->graphicAt(0) : zarn::GuardedPtr<Graphic>(), live);
            // setRowGraphic may run a modal dialog, and the picker can be destroyed meanwhile, so
            // the guard is tested again before live is used. Reading the graphic back also resets
            // the picker to the stored one when the change was refused.
            if (guard)
                live->setGraphic(rowGraphic(entry));
        });
        return picker;
    };
}

// Shifts the background one percent toward white if it is dark, or toward black if it is light.
// White has luma 255, so the target is 0 and 255 becomes 252.45, cut to 252; black goes from 0 to
// 2.55, cut to 2. The cut can swallow a step upward: 200 gives 200.55 and stays 200.
wxColour GraphicSelectorModelTraits::rowColourFor(const wxColour& background)
{
    const double luma = 0.299 * background.Red() + 0.587 * background.Green() + 0.114 * background.Blue();
    const int target = 255.0 - luma >= 128.0 ? 255 : 0;
    const auto toward = [target](unsigned char channel) {
        return static_cast<unsigned char>(static_cast<int>(channel + (target - channel) * 0.01));
    };
    // The target is opaque: alpha moves toward 255 whichever way the colour goes.
    const auto alpha = static_cast<unsigned char>(static_cast<int>(background.Alpha() + (255 - background.Alpha()) * 0.01));
    return wxColour(toward(background.Red()), toward(background.Green()), toward(background.Blue()), alpha);
}

void GraphicSelectorModelTraits::updateRowColour(const wxColour& background)
{
    rowColour = rowColourFor(background);
}

// --- the model ---

GraphicSelectorModel::GraphicSelectorModel() = default;

GraphicSelectorModel::~GraphicSelectorModel()
{
    // The listener is registered by the address of a member, so it must be taken off the item
    // before this object goes.
    watch({});
    traits_.source.reset();
}

// Moves the listener from the old item to the new one. The old item must be left before watched_
// is overwritten, as that is the handle used to reach it. Passing the same item again does
// nothing, so the listener is not added twice.
void GraphicSelectorModel::watch(const zarn::RCPtr<SetupItem>& item)
{
    if (watched_.get() == item.get())
        return;
    if (watched_)
        watched_->removeListener(&watch_);
    watched_ = item;
    if (watched_)
        watched_->addListener(&watch_);
}

void GraphicSelectorModel::setSource(const zarn::GuardedPtr<GraphicSource>& source)
{
    GraphicSource* bound = source.get();
    watch(bound != nullptr ? bound->item() : zarn::RCPtr<SetupItem>());
    // The old rows are dropped before the traits get the new source; otherwise a cell could pair a
    // row of the old selector with a graphic of the new one.
    setNode({});
    source_ = bound != nullptr ? source : zarn::GuardedPtr<GraphicSource>();
    traits_.source = source_;
    rebindRows();
    notifySelectionReset();
    notifySelection(zarn::ModelSelection());
}

// Looks up the selector's entry group afresh and binds it only if it is another group than the one
// shown. A source that is no selector, or a missing selector item, gives null rows and empties the
// grid.
void GraphicSelectorModel::rebindRows()
{
    GraphicSource* bound = source_.get();
    const zarn::GuardedPtr<GraphicSourceInput> selectorSource = bound != nullptr ? bound->asInput() : zarn::GuardedPtr<GraphicSourceInput>();
    GraphicSourceInput* selector = selectorSource.get();
    const RCPtr<SetupItem> selectorItem = selector != nullptr ? selector->selectorItem() : RCPtr<SetupItem>();
    RCPtr<SetupGroup> rows;
    if (selectorItem && selectorItem->isValid())
        rows = selectorItem->group(TID_GROUP, 1);
    if (rows.get() != group().get())
        setNode(rows);
}

void GraphicSelectorModel::ChannelWatch::onSetupNodeEvent(const SetupNodeEvent& event)
{
    // A reference event can mean that the channel now points to another selector, for example its
    // own copy after an edit. It can also be just a graphic stored for a row; then rebindRows
    // finds the same group and leaves the rows alone.
    if (event.tid() == TID_REFERENCE) {
        owner_.rebindRows();
        owner_.notifySelectionReset();
    }
    owner_.notifySelection(zarn::ModelSelection());
}
