#include "panels/dragging/DockSite.h"

#include <memory>
#include <stdexcept>

#include <wx/dcclient.h>
#include <wx/module.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>

#include "panels/docked/DockCaption.h"
#include "panels/docking/DockComponent.h"
#include "panels/docking/DockPanel.h"
#include "panels/docking/MainDockPanel.h"
#include "zarn/gui/wx/core/SmartColour.h"
#include "zarn/gui/wx/icons/IconSource.h"
#include "zarn/gui/wx/icons/ThemedResource.h"

namespace vantic::panels {

namespace {

namespace zw = zarn::gui::wx;

constexpr long kFeedbackStyle = wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR;

void makeTranslucent(wxTopLevelWindow& window, int alpha)
{
    if (window.CanSetTransparent())
        window.SetTransparent(static_cast<wxByte>(alpha));
}

wxBitmap bitmapOf(const zw::Icon& icon, const wxWindow* window)
{
    return icon.source() ? zw::IconSource::bitmapForWindow(*icon.source(), window) : wxBitmap();
}

} // namespace

namespace {

std::unique_ptr<DockButtonImages>& theImages()
{
    static std::unique_ptr<DockButtonImages> images;
    return images;
}

// The pictures come from the application's resources: they go with the
// toolkit, so that a later start makes them again from its own.
class DockButtonImagesModule : public wxModule {
public:
    bool OnInit() override { return true; }
    void OnExit() override { DockButtonImages::release(); }

private:
    wxDECLARE_DYNAMIC_CLASS(DockButtonImagesModule);
};

} // namespace

wxIMPLEMENT_DYNAMIC_CLASS(DockButtonImagesModule, wxModule);

DockButtonImages& DockButtonImages::instance()
{
    std::unique_ptr<DockButtonImages>& images = theImages();
    if (!images)
        images.reset(new DockButtonImages);
    return *images;
}

void DockButtonImages::release()
{
    theImages().reset();
}

DockButtonImages::DockButtonImages()
{
    // In the order of the dock positions, Top to Insert.
    const char16_t* names[] = {u"top", u"left", u"right", u"bottom", u"inside", u"insert"};
    for (int index = 0; index < 6; ++index) {
        const zarn::String name(names[index]);
        pairs_[index].normal = zarn::findThemedResource(u"dock_" + name + u".png");
        pairs_[index].hover = zarn::findThemedResource(u"dock_" + name + u"_hover.png");
    }
}

const DockButtonImagePair& DockButtonImages::imagesFor(DockPosition position) const
{
    const int code = static_cast<int>(position);
    if (code < 1 || code > 6)
        throw std::out_of_range("Unable to locate dock button image");
    return pairs_[code - 1];
}

wxWindow* DockSite::parentFor(DockComponent* component)
{
    return component != nullptr && component->getHostPanel() != nullptr ? component->getHostPanel()->window()
                                                                         : nullptr;
}

DockSite::DockSite(DockComponent* component, DockPosition position)
    : wxFrame(parentFor(component), wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
              wxBORDER_NONE | wxSTAY_ON_TOP | kFeedbackStyle, "DockSite"),
      component_(component), position_(position), images_(DockButtonImages::instance().imagesFor(position))
{
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    const wxBitmap normal = bitmapOf(images_.normal, this);
    if (normal.IsOk())
        SetSize(normal.GetLogicalSize());
    Bind(wxEVT_PAINT, &DockSite::onPaint, this);
}

void DockSite::setHover(bool on)
{
    hover_ = on;
    Refresh();
}

const zw::Icon& DockSite::shownImage() const
{
    // The hover picture when there is one; drawing falls back to the normal one.
    if (hover_ && images_.hover.source())
        return images_.hover;
    return images_.normal;
}

void DockSite::onPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    dc.SetBackground(wxBrush(zw::systemColour(zw::SystemColour::ButtonFace)));
    dc.Clear();
    wxBitmap bitmap = bitmapOf(shownImage(), this);
    if (!bitmap.IsOk())
        bitmap = bitmapOf(images_.normal, this);
    if (bitmap.IsOk())
        dc.DrawBitmap(bitmap, 0, 0, false);
}

DockHintFrame::DockHintFrame(MainDockPanel& mainPanel)
    : wxFrame(&mainPanel, wxID_ANY, wxString(), mainPanel.GetScreenPosition(), wxSize(200, 200),
              wxBORDER_STATIC | wxFRAME_FLOAT_ON_PARENT | kFeedbackStyle, "DockHintFrame")
{
    SetBackgroundColour(zw::systemColour(zw::SystemColour::Highlight));
    makeTranslucent(*this, 159);
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        Refresh(true);
        event.Skip();
    });
}

DragFrame::DragFrame(wxWindow* parent)
    : wxFrame(parent, wxID_ANY, wxString(), parent != nullptr ? parent->GetScreenPosition() : wxDefaultPosition,
              wxDefaultSize, wxBORDER_SIMPLE | wxFRAME_FLOAT_ON_PARENT | kFeedbackStyle, "DragFrame")
{
    SetSizer(new wxBoxSizer(wxHORIZONTAL));
}

void DragFrame::setContent(wxWindow* window)
{
    if (window == nullptr)
        return;
    if (window->GetParent() != this)
        window->Reparent(this);
    SetMinSize(window->GetSize());
    GetSizer()->Add(window, 1, wxEXPAND);
    window->Show();
    Layout();
    Refresh();
}

DragFrame* DragFrame::createForImage(wxWindow* parent, const zw::Icon& icon)
{
    auto* frame = new DragFrame(parent);
    auto* image = new wxStaticBitmap(frame, wxID_ANY, icon.bitmapBundle());
    frame->setContent(image);
    frame->SetSize(image->GetMinSize() + wxSize(2, 2));
    makeTranslucent(*frame, 191);
    return frame;
}

DragFrame* DragFrame::createForWindowInfo(wxWindow* parent, const zarn::String& title, const zw::Icon& icon)
{
    auto* frame = new DragFrame(parent);
    auto* caption = new DockCaption(frame, title, nullptr);
    caption->setIcon(icon);
    caption->SetMinSize(wxSize(150, 20));
    caption->fitTitle();
    caption->SetBackgroundColour(zw::systemColour(zw::SystemColour::ButtonShadow));
    caption->SetSize(caption->GetMinSize());
    frame->setContent(caption);
    frame->SetSize(caption->GetMinSize());
    makeTranslucent(*frame, 191);
    return frame;
}

} // namespace vantic::panels
