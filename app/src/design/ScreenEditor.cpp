/*
 * Puts a canvas in a scrolled window above a bar of page, snap and zoom controls, and keeps them
 * in step. Page, scale and fit mode live in the canvas: the controls change them through setters
 * such as setZoomPercent(), and syncControls() writes the canvas's values back. The canvas window
 * covers the view and does not move; centre() hands it the scroll position as an origin to draw
 * from. A new size or scale therefore needs updateCanvasSize(), which sets the scroll range and
 * then centres. Snap settings are held in the editor by page id and pushed to the canvas's
 * selection. Stored settings are read at construction and after a change of setup, and written
 * before that change and at destruction.
 */
#include "design/ScreenEditor.h"

#include <algorithm>
#include <cmath>

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/wrapsizer.h>

#include <screens/pages/Screen.h>
#include <screens/pages/ScreenNames.h>
#include <screens/pages/ScreenPreviewModel.h>
#include <setup/document/SetupModel.h>

#include "design/ScreenPanel.h"
#include "zarn/gui/wx/button/BitmapButton.h"
#include "zarn/gui/wx/button/BitmapToggleButton.h"
#include "zarn/gui/wx/button/ToggleButtonColours.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/scroll/ScrolledWindow.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/base/Format.h"

namespace vantic::design {

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

// Shared by every editor, as a wheel is.
WheelAccumulator& screenEditorZoomWheel()
{
    static WheelAccumulator wheel;
    return wheel;
}

WheelAccumulator& screenEditorPageWheel()
{
    // Kept apart from the zoom's wheel, so turning collected for one does not count towards the
    // other.
    static WheelAccumulator wheel;
    return wheel;
}

gw::Icon screenEditorIcon(const char16_t* name)
{
    return zarn::findThemedResource(String(name));
}

} // namespace

// The settings come last: their setters work on the canvas and the controls, which have to exist
// and be connected by then.
ScreenEditor::ScreenEditor(wxWindow* parent)
    : Panel(parent, wxS("ScreenEditor"), wxTAB_TRAVERSAL | wxNO_BORDER), previews_(std::make_unique<ScreenPreviewModel>())
{
    buildControls();
    connectControls();
    updateCanvasSize();
    loadSettings();
}

// Saved in this body because the getters read the canvas, which the base class destroys later with
// the other child windows.
ScreenEditor::~ScreenEditor()
{
    saveSettings();
}

void ScreenEditor::buildControls()
{
    scroller_ = new gw::ScrolledWindow(this, wxHSCROLL | wxVSCROLL, wxS("panel"));
    canvas_ = new ScreenPanel(scroller_);
    // One scroll unit is 16 pixels, so a view start of 3 means 48 pixels. centre() and
    // wheelZoomAt() ask the scroller for this rate to convert.
    scroller_->SetScrollRate(16, 16);
    scroller_->SetTargetWindow(canvas_);

    auto* bar = new gw::Panel(this, wxS("panel"), wxTAB_TRAVERSAL | wxNO_BORDER);
    previous_ = new gw::BitmapButton(bar, wxID_ANY, screenEditorIcon(u"chevron-left.png"));
    pageButton_ = new wxButton(bar, wxID_ANY, gw::toWx(zarn::translate(u"Screen 1").str()));
    {
        wxClientDC dc(pageButton_);
        dc.SetFont(pageButton_->GetFont());
        // A fixed minimum width keeps the arrows from shifting as titles of different length come
        // and go.
        pageButton_->SetMinSize(wxSize(dc.GetTextExtent(wxS("88888888888888888")).x, -1));
    }
    next_ = new gw::BitmapButton(bar, wxID_ANY, screenEditorIcon(u"chevron-right.png"));
    // Two-state buttons of the program's look: off, and on the pressed colour.
    snapToggle_ = new gw::BitmapToggleButton(bar);
    gw::applyToggleButtonColours(*snapToggle_, u"snap.png");
    const wxString sizes[] = {wxS("5"), wxS("10"), wxS("15"), wxS("20"), wxS("50")};
    snapSize_ = new wxComboBox(bar, wxID_ANY, wxS("5"), wxDefaultPosition, wxDefaultSize, 5, sizes,
                               wxTE_PROCESS_ENTER);
    fitToggle_ = new gw::BitmapToggleButton(bar);
    gw::applyToggleButtonColours(*fitToggle_, u"fit-bounds.png");
    zoomText_ = new wxTextCtrl(bar, wxID_ANY, wxS("100%"), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    zoomOut_ = new gw::BitmapButton(bar, wxID_ANY, screenEditorIcon(u"zoom-out.png"));
    // The slider counts whole steps; a position divided by kSliderSteps is the fraction from 0 to
    // 1 that the zoom conversion works with.
    zoomSlider_ = new wxSlider(bar, wxID_ANY, 0, 0, kSliderSteps, wxDefaultPosition, wxSize(120, -1));
    zoomIn_ = new gw::BitmapButton(bar, wxID_ANY, screenEditorIcon(u"zoom-in.png"));

    gw::setHelpId("ScreenEditor/Screen", canvas_);
    gw::setHelpId("ScreenEditor/PrevPage", previous_);
    gw::setHelpId("ScreenEditor/PageButton", pageButton_);
    gw::setHelpId("ScreenEditor/NextPage", next_);
    gw::setHelpId("ScreenEditor/SnapEnable", snapToggle_);
    gw::setHelpId("ScreenEditor/SnapSize", snapSize_);
    gw::setHelpId("ScreenEditor/ZoomFit", fitToggle_);
    gw::setHelpId("ScreenEditor/ZoomText", zoomText_);
    gw::setHelpId("ScreenEditor/ZoomOut", zoomOut_);
    gw::setHelpId("ScreenEditor/ZoomSlider", zoomSlider_);
    gw::setHelpId("ScreenEditor/ZoomIn", zoomIn_);

    const int border = FromDIP(5);
    // One row where the editor is wide enough for it. Beside a tree of long
    // gauge names and the form (1024x700) the row wraps onto more lines: a
    // box would squeeze the slider below the width GTK draws it in and leave
    // the zoom-in button no width at all.
    auto* row = new wxWrapSizer(wxHORIZONTAL, wxREMOVE_LEADING_SPACES);
    for (wxWindow* window : {static_cast<wxWindow*>(previous_), static_cast<wxWindow*>(pageButton_),
                             static_cast<wxWindow*>(next_)})
        row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    row->AddStretchSpacer(1);
    for (wxWindow* window : {static_cast<wxWindow*>(snapToggle_), static_cast<wxWindow*>(snapSize_),
                             static_cast<wxWindow*>(fitToggle_), static_cast<wxWindow*>(zoomText_),
                             static_cast<wxWindow*>(zoomOut_), static_cast<wxWindow*>(zoomSlider_),
                             static_cast<wxWindow*>(zoomIn_)})
        row->Add(window, 0, wxALIGN_CENTER_VERTICAL | wxALL, border);
    bar->SetSizer(row);

    auto* column = new wxBoxSizer(wxVERTICAL);
    // The scroller takes the spare height; the bar below keeps just what its rows need.
    column->Add(scroller_, 1, wxEXPAND);
    column->Add(bar, 0, wxEXPAND);
    SetSizer(column);
}

void ScreenEditor::connectControls()
{
    canvas_->selectionChanged.connect(this, [this](CanvasSelection& selection) { selectionChanged.emit(selection); });
    canvas_->pageRefreshed.connect(this, [this](uint16_t id) {
        // A renamed or replaced page keeps its id: its title follows here.
        updatePageButton(id);
        pageRefreshed.emit(id);
    });
    canvas_->zoomChanged.connect(this, [this] { syncControls(); });
    // Snap settings differ from page to page, so the controls and the canvas get those of the new
    // page. This happens before pageChosen goes out, so listeners find the editor up to date.
    canvas_->pageIdChanged.connect(this, [this](uint16_t id) {
        updatePageButton(id);
        syncSnapControls();
        applySnapToCanvas();
        pageChosen.emit(id);
    });
    previous_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stepPage(-1); });
    next_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { stepPage(+1); });
    pageButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { pageButtonClicked.emit(); });
    pageButton_->Bind(wxEVT_MOUSEWHEEL,
                      [this](wxMouseEvent& event) { wheelPageStep(event.GetWheelRotation(), event.GetWheelDelta()); });
    // The toggle and the setter can call each other; setSnapEnabled() touches the button only when
    // it differs, which ends the circle.
    snapToggle_->valueChanged().connect(this, [this](int value) { setSnapEnabled(value != 0); });
    auto snapText = [this](wxCommandEvent&) { setSnapSize(snapSizeOfText(gw::fromWx(snapSize_->GetValue()))); };
    snapSize_->Bind(wxEVT_TEXT_ENTER, snapText);
    snapSize_->Bind(wxEVT_COMBOBOX, snapText);
    // Leaving the field takes over a size that was typed without Enter. The event is skipped so
    // that the combo box still handles its own loss of focus.
    snapSize_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        setSnapSize(snapSizeOfText(gw::fromWx(snapSize_->GetValue())));
        event.Skip();
    });
    fitToggle_->valueChanged().connect(this, [this](int value) { setAutoScale(value != 0); });
    zoomText_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { applyZoomText(); });
    zoomSlider_->Bind(wxEVT_SLIDER, [this](wxCommandEvent&) { applySliderPosition(); });
    zoomOut_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { zoomOut(); });
    zoomIn_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { zoomIn(); });
    scroller_->Bind(wxEVT_SIZE, &ScreenEditor::onScrollerSize, this);
    // The skipped event lets the scroller move first. centre() reads the new view start only in
    // the later call; read at once it would still be the old one.
    auto afterScroll = [this](wxScrollWinEvent& event) {
        event.Skip();
        CallAfter([this] {
            centre();
            canvas_->Refresh();
        });
    };
    scroller_->Bind(wxEVT_SCROLLWIN_TOP, afterScroll);
    scroller_->Bind(wxEVT_SCROLLWIN_BOTTOM, afterScroll);
    scroller_->Bind(wxEVT_SCROLLWIN_LINEUP, afterScroll);
    scroller_->Bind(wxEVT_SCROLLWIN_LINEDOWN, afterScroll);
    scroller_->Bind(wxEVT_SCROLLWIN_PAGEUP, afterScroll);
    scroller_->Bind(wxEVT_SCROLLWIN_PAGEDOWN, afterScroll);
    scroller_->Bind(wxEVT_SCROLLWIN_THUMBTRACK, afterScroll);
    scroller_->Bind(wxEVT_SCROLLWIN_THUMBRELEASE, afterScroll);
    // The canvas takes the wheel first; the scroller when it shows beside the canvas.
    canvas_->Bind(wxEVT_MOUSEWHEEL, &ScreenEditor::onWheel, this);
    scroller_->Bind(wxEVT_MOUSEWHEEL, &ScreenEditor::onWheel, this);
}

// Saving comes first, while the canvas still has the old display, because the zoom's key is made
// from the display's size. The 100% set here stays when nothing is stored for the new one.
void ScreenEditor::setSetup(std::shared_ptr<SetupModel> setup)
{
    saveSettings();
    // The canvas gets a copy, since the next line moves the pointer away.
    canvas_->setSetup(setup);
    previews_->setSetup(std::move(setup));
    updatePageButton(canvas_->pageId());
    setZoomPercent(100);
    loadSettings();
    updateCanvasSize();
    syncSnapControls();
    applySnapToCanvas();
}

// The controls are filled from the canvas after the scale is set, not from the argument. 150
// becomes a scale of 1.5, and a value out of range is clamped first.
void ScreenEditor::setZoomPercent(int percent)
{
    canvas_->setZoomScale(clampZoomPercent(percent) / 100.0);
    syncControls();
    updateCanvasSize();
}

// Read from the scale in view, so in fit mode too the zoom steps start from what the user sees.
int ScreenEditor::zoomPercent() const
{
    return zoomPercentOfScale(canvas_->viewScale());
}

void ScreenEditor::zoomIn()
{
    setZoomPercent(zoomInStep(zoomPercent()));
}

void ScreenEditor::zoomOut()
{
    setZoomPercent(zoomOutStep(zoomPercent()));
}

// Each side is changed only if it differs: the button's signal leads back here and must find
// nothing left to do. The canvas size is updated in any case, as the scroll range depends on the
// mode.
void ScreenEditor::setAutoScale(bool on)
{
    if (canvas_->autoScale() != on)
        canvas_->setAutoScale(on);
    if ((fitToggle_->getValue() != 0) != on)
        fitToggle_->setValue(on ? 1 : 0);
    updateCanvasSize();
}

// Without a page the editor's default settings are handed out, so a change made then belongs to no
// page. Callers write through the reference.
ScreenSnapSettings& ScreenEditor::snapOfShownPage()
{
    if (canvas_->page() == nullptr)
        return defaultSnap_;
    return snaps_[canvas_->pageId()];
}

const ScreenSnapSettings& ScreenEditor::snapSettings() const
{
    // Shares the lookup above, which is not const because its callers may change what it returns.
    return const_cast<ScreenEditor*>(this)->snapOfShownPage();
}

void ScreenEditor::setSnapEnabled(bool on)
{
    ScreenSnapSettings& snap = snapOfShownPage();
    if (snap.enabled != on)
        snap.enabled = on;
    if ((snapToggle_->getValue() != 0) != on)
        snapToggle_->setValue(on ? 1 : 0);
    applySnapToCanvas();
}

void ScreenEditor::setSnapSize(unsigned size)
{
    // A grid needs a spacing, so 0 turns into the default size.
    if (size == 0)
        size = kDefaultSnapSize;
    ScreenSnapSettings& snap = snapOfShownPage();
    const wxString text = wxString::Format(wxS("%u"), size);
    if (snap.size == size) {
        // With the size unchanged, text the user is still editing is left as it stands.
        // ChangeValue() raises no text event, so writing the field does not come back as input.
        if (snapSize_->GetValue() != text && !snapSize_->HasFocus())
            snapSize_->ChangeValue(text);
        return;
    }
    snap.size = size;
    if (snapSize_->GetValue() != text)
        snapSize_->ChangeValue(text);
    applySnapToCanvas();
}

// Nothing else in the editor passes these values to the canvas, so a new page, setup or snap
// setting has to end up here.
void ScreenEditor::applySnapToCanvas()
{
    const ScreenSnapSettings& snap = snapOfShownPage();
    CanvasSelection& selection = canvas_->selection();
    selection.setSnapEnabled(snap.enabled);
    selection.setGridSize(static_cast<int>(snap.size));
}

void ScreenEditor::stepPage(int step)
{
    const uint32_t row = previews_->rowOfPage(canvas_->pageId());
    if (row == ScreenPreviewModel::kNoRow)
        return;
    // Signed and wide, because the row is unsigned: row 0 with step -1 has to give -1, which the
    // next check refuses, and not wrap to a huge row. There is no stepping round from the last
    // page to the first.
    const long long index = static_cast<long long>(row) + step;
    if (index < 0 || index >= previews_->rowCount(zarn::ModelIndex::invalid()))
        return;
    // The rest follows from the canvas's pageIdChanged signal: title, snap settings and
    // pageChosen.
    canvas_->setPageId(previews_->item(static_cast<int>(index))->pageId);
}

// Without a setup the button keeps the title it has. An equal title is not set again, which spares
// the button needless work on each page refresh.
void ScreenEditor::updatePageButton(uint16_t pageId)
{
    const SetupModel* setup = canvas_->setupModel();
    if (setup == nullptr)
        return;
    const wxString title = gw::toWx(screenTitleOfId(*setup, pageId));
    if (pageButton_->GetLabel() != title)
        pageButton_->SetLabel(title);
}

// The order matters: the new range can move the view start, so the scroll bars are adjusted before
// centre() reads it.
void ScreenEditor::updateCanvasSize()
{
    const wxSize client = scroller_->GetClientSize();
    // The canvas covers the view and stays put: the scroller moves no children.
    if (canvas_->GetRect() != wxRect(scroller_->GetClientAreaOrigin(), client))
        canvas_->SetSize(wxRect(scroller_->GetClientAreaOrigin(), client));
    const GaugeSize display = canvas_->screenSize();
    const double scale = canvas_->viewScale();
    // While fitting the page always fits: no bars.
    wxSize virtualSize(0, 0);
    // Rounded up so that the last part of a pixel can be scrolled to: 801 wide at 50% is 400.5 and
    // gets 401.
    if (!canvas_->autoScale())
        virtualSize = wxSize(int(std::ceil(display.width * scale)), int(std::ceil(display.height * scale)));
    // The scroller sizes its bars by its target's virtual size.
    canvas_->SetVirtualSize(virtualSize);
    scroller_->SetVirtualSize(virtualSize);
    scroller_->AdjustScrollbars();
    centre();
    canvas_->Refresh();
}

// Tells the canvas where to draw the page. It has to run after each change of scroll position,
// size or scale, since the canvas window itself stays where it is.
void ScreenEditor::centre()
{
    int rateX = 0;
    int rateY = 0;
    scroller_->GetScrollPixelsPerUnit(&rateX, &rateY);
    const wxPoint start = scroller_->GetViewStart();
    // The view start counts scroll units; the canvas wants pixels.
    const wxPoint scrolled(start.x * rateX, start.y * rateY);
    const GaugeSize display = canvas_->screenSize();
    const wxSize client = scroller_->GetClientSize();
    if (canvas_->autoScale()) {
        // The canvas fits and centres the page in its own size.
        const double before = canvas_->viewScale();
        canvas_->setScrollOrigin(wxPoint(0, 0));
        canvas_->updateView();
        canvas_->Refresh();
        // In fit mode the scale follows the window's size, so the zoom shown is refreshed, but
        // only when the scale has really changed.
        if (canvas_->viewScale() != before)
            syncControls();
        return;
    }
    const double scale = canvas_->viewScale();
    // Worked out for each axis on its own, as the page may be narrower than the view and yet
    // taller.
    canvas_->setZoomOffsets(int(std::floor(centreOffset(display.width, scale, client.x))),
                            int(std::floor(centreOffset(display.height, scale, client.y))));
    canvas_->setScrollOrigin(scrolled);
}

void ScreenEditor::syncControls()
{
    // The old value is put back instead of false, so a call made during another sync does not end
    // that one early.
    const bool wasSyncing = syncing_;
    syncing_ = true;
    if ((fitToggle_->getValue() != 0) != canvas_->autoScale())
        fitToggle_->setValue(canvas_->autoScale() ? 1 : 0);
    const int percent = zoomPercent();
    // The fraction is scaled up to whole slider steps and rounded to the nearest one.
    zoomSlider_->SetValue(int(std::lround(sliderPositionOfZoom(percent) * kSliderSteps)));
    zoomText_->ChangeValue(wxString::Format(wxS("%d%%"), percent));
    syncSnapControls();
    syncing_ = wasSyncing;
}

// Should the toggle report the new value, setSnapEnabled() finds both sides equal and changes
// neither.
void ScreenEditor::syncSnapControls()
{
    const ScreenSnapSettings& snap = snapOfShownPage();
    if ((snapToggle_->getValue() != 0) != snap.enabled)
        snapToggle_->setValue(snap.enabled ? 1 : 0);
    const wxString text = wxString::Format(wxS("%u"), snap.size);
    if (snapSize_->GetValue() != text)
        snapSize_->ChangeValue(text);
}

void ScreenEditor::applyZoomText()
{
    const std::optional<double> number = leadingNumber(gw::fromWx(zoomText_->GetValue()));
    // Text without a number is thrown away, and the field shows the current zoom again.
    if (!number) {
        syncControls();
        return;
    }
    // Limited before the cast, because a double outside the range of int has no defined result.
    // The cast drops the fraction, so 87.9 becomes 87.
    const int percent = clampZoomPercent(static_cast<int>(std::clamp(*number, -1e9, 1e9)));
    {
        const bool wasSyncing = syncing_;
        syncing_ = true;
        zoomSlider_->SetValue(int(std::lround(sliderPositionOfZoom(percent) * kSliderSteps)));
        syncing_ = wasSyncing;
    }
    setZoomPercent(percent);
}

void ScreenEditor::applySliderPosition()
{
    // A position that syncControls() sets is no choice of the user's and must not be turned back
    // into a zoom, which rounding could make slightly different.
    if (syncing_)
        return;
    setZoomPercent(zoomOfSliderPosition(double(zoomSlider_->GetValue()) / kSliderSteps));
    // The text shows the zoom the canvas now has, not the one the slider asked for.
    zoomText_->ChangeValue(wxString::Format(wxS("%d%%"), zoomPercent()));
}

// Skipped first so that the scrolled window handles its own resizing too. In fit mode a new size
// means a new scale, hence the sync of the controls.
void ScreenEditor::onScrollerSize(wxSizeEvent& event)
{
    event.Skip();
    updateCanvasSize();
    syncControls();
    // The bars settle after this event; centre again with their final room.
    CallAfter([this] { updateCanvasSize(); });
}

void ScreenEditor::onWheel(wxMouseEvent& event)
{
    // Only Ctrl with the wheel zooms; a plain turn is passed on for normal scrolling.
    if (!event.ControlDown()) {
        event.Skip();
        return;
    }
    // The position is relative to the window that got the event. For the canvas its own position
    // is added, so wheelZoomAt() gets scroller coordinates from both.
    const wxPoint inScroller =
        event.GetEventObject() == canvas_ ? canvas_->GetPosition() + event.GetPosition() : event.GetPosition();
    wheelZoomAt(inScroller, event.GetWheelRotation(), event.GetWheelDelta());
}

// Zooms so that the page point under the pointer stays there, as nearly as whole scroll units
// allow: note the point, zoom, see where it went and scroll by the difference.
void ScreenEditor::wheelZoomAt(const wxPoint& clientPoint, int rotation, int delta)
{
    const int steps = screenEditorZoomWheel().add(rotation, delta);
    // A turn too small for a whole step changes nothing yet.
    if (steps == 0)
        return;
    const wxPoint pointer = clientPoint - canvas_->GetPosition();
    // Has to be read before the zoom, while the canvas still maps with the old scale.
    const wxPoint pagePoint = canvas_->windowToPage(pointer);
    setZoomPercent(wheelZoomPercent(zoomPercent(), steps));
    centre();
    const wxPoint now = canvas_->view().pageToWindow(wxRect(pagePoint, wxSize(1, 1))).GetTopLeft();
    const wxPoint shift = now - pointer;
    int rateX = 1;
    int rateY = 1;
    scroller_->GetScrollPixelsPerUnit(&rateX, &rateY);
    // An axis that does not scroll can report a rate of 0, which must not become a divisor.
    rateX = std::max(rateX, 1);
    rateY = std::max(rateY, 1);
    const wxPoint start = scroller_->GetViewStart();
    // If the pointer is at 200 and the point has gone to 260, the shift of 60 at 16 pixels a unit
    // is 3.75 and rounds to 4 units, or 64 pixels. The point ends 4 pixels off; half a unit is the
    // most that rounding can cost.
    scroller_->Scroll(start.x + int(std::lround(double(shift.x) / rateX)),
                      start.y + int(std::lround(double(shift.y) / rateY)));
    // Scrolling has changed the view start, so the canvas needs its new origin before it is
    // redrawn.
    centre();
    canvas_->Refresh();
}

void ScreenEditor::wheelPageStep(int rotation, int delta)
{
    const int steps = screenEditorPageWheel().add(rotation, delta);
    // The sign is turned: positive steps go back through the pages, negative ones forward. 2 steps
    // on the second page ask for row -1, which stepPage() refuses, so the page stays.
    if (steps != 0)
        stepPage(-steps);
}

// One list serves loading and saving, with a getter and a setter for each key. It is built anew on
// each call because the zoom's key depends on the display shown at that time.
zarn::SettingsPropertyList ScreenEditor::settings()
{
    zarn::SettingsPropertyList list;
    list.addLambda(
        u"ScreenEditor/snap/enable", [this] { return zarn::Variant(snapSettings().enabled); },
        [this](const zarn::Variant& value) {
            bool ok = false;
            const bool on = value.toBool(&ok);
            // A value that is missing or cannot be read as a flag leaves the current state as it
            // is.
            if (ok && !value.isEmpty() && !value.isNull())
                setSnapEnabled(on);
        });
    list.addLambda(
        u"ScreenEditor/snap/size", [this] { return zarn::Variant(snapSettings().size); },
        [this](const zarn::Variant& value) {
            bool ok = false;
            const double size = value.toDouble(&ok);
            // Checked as a double before the cast, so a negative, huge or non-finite number never
            // reaches it. 12.7 is stored as 12, and 0 becomes the default size in setSnapSize().
            if (ok && !value.isEmpty() && !value.isNull() && std::isfinite(size) && size >= 0 && size <= 1e6)
                setSnapSize(static_cast<unsigned>(size));
        });
    // Listed before the zoom, whose setter looks at this mode.
    list.addLambda(
        u"ScreenEditor/zoom/autoScale", [this] { return zarn::Variant(canvas_->autoScale()); },
        [this](const zarn::Variant& value) {
            bool ok = false;
            const bool on = value.toBool(&ok);
            if (ok && !value.isEmpty() && !value.isNull())
                setAutoScale(on);
        });
    // Without a setup there is no display size to keep a zoom for.
    if (canvas_->screen() == nullptr)
        return list;
    const GaugeSize display = canvas_->screenSize();
    if (display.width <= 0 || display.height <= 0)
        return list;
    // The key holds the display's size, so displays of different size each keep a zoom of their
    // own.
    list.addLambda(
        zoomSettingKey(unsigned(display.width), unsigned(display.height)), [this] { return zarn::Variant(zoomPercent()); },
        [this](const zarn::Variant& value) {
            // In fit mode the window's size decides the scale, so a stored zoom is not applied.
            if (canvas_->autoScale())
                return;
            // A stored NaN or infinity would leave the canvas without a scale.
            if (const std::optional<int> percent = zoomPercentOfSetting(value))
                setZoomPercent(*percent);
        });
    return list;
}

// Values arrive through the same setters the controls use, so canvas and controls follow a loaded
// value just as they follow the user.
void ScreenEditor::loadSettings()
{
    settings().loadFromApp();
}

void ScreenEditor::saveSettings()
{
    settings().saveToApp();
}

} // namespace vantic::design
