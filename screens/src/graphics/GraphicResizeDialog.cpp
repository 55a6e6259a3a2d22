/*
 * Lets the user set how a graphic is resized to a given target and previews the result. The
 * controls are the only store of the options: settings() reads them together with the target size
 * from request_, and updatePreview() runs that record through GraphicResizeSettings::apply().
 * Construction goes in a fixed order, with controls, layout, geometry, enabled state and signals
 * last. After that, each change of a control refreshes both the enabled state and the preview,
 * while setRequest() supplies the graphic.
 */
#include <screens/graphics/GraphicResizeDialog.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicThumbnailWx.h>
#include <screens/view/ZoomControls.h>
#include <screens/view/ZoomedBitmapView.h>

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <exception>
#include <utility>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/colours/ColourPicker.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/values/SpinBox.h"

namespace gw = zarn::gui::wx;
using zarn::String;

GraphicResizeDialog::GraphicResizeDialog(wxWindow* parent, const String& title)
    : Dialog(parent, title, wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxRESIZE_BORDER,
             wxS("GraphicResizeDialog"))
{
    // The layout places controls that must already exist, so buildControls() comes first.
    buildControls();
    buildLayout();
    SetSize(FromDIP(wxSize(640, 700)));
    CentreOnParent();
    // Comes after the default size and centring, so that a stored geometry replaces them.
    geometrySettings().loadFromApp();
    updateEnabled();
    // Wired last, so that setting up the controls cannot start a preview before the dialog is
    // complete.
    wire();
}

GraphicResizeDialog::~GraphicResizeDialog()
{
    // Saved here, while the window and its geometry still exist.
    geometrySettings().saveToApp();
}

zarn::SettingsPropertyList GraphicResizeDialog::geometrySettings()
{
    zarn::SettingsPropertyList list;
    list.add(gw::GeometrySetting(u"GraphicResizeDialog/geometry", this));
    return list;
}

void GraphicResizeDialog::buildControls()
{
    auto check = [this](const char16_t* text, bool on) {
        auto* box = new wxCheckBox(this, wxID_ANY, gw::toWx(zarn::translate(text)));
        box->SetValue(on);
        return box;
    };
    auto label = [this](const char16_t* text) {
        return new wxStaticText(this, wxID_ANY, gw::toWx(zarn::translate(text)));
    };
    optionsBox_ = new gw::LabelDivider(this, zarn::translate(u"Options"));
    autoFit_ = check(u"Auto Fit", true);
    aspect_ = check(u"Maintain Aspect Ratio", true);
    labelScaleX_ = label(u"Scale X");
    // Both scales start at 1.0, the graphic's own size, and move in steps of 0.1 within the shared
    // limits.
    scaleX_ = new gw::SpinBoxDouble(this, kMinimumScale, kMaximumScale, 1.0, 0.1);
    labelScaleY_ = label(u"Scale Y");
    scaleY_ = new gw::SpinBoxDouble(this, kMinimumScale, kMaximumScale, 1.0, 0.1);
    labelOffsetX_ = label(u"Offset X");
    // Offsets may be negative, which moves the graphic left or up and partly out of the target.
    offsetX_ = new gw::SpinBoxDouble(this, -10000.0, 10000.0, 0.0, 1.0);
    labelOffsetY_ = label(u"Offset Y");
    offsetY_ = new gw::SpinBoxDouble(this, -10000.0, 10000.0, 0.0, 1.0);
    labelColour_ = label(u"Background Colour");
    colour_ = new gw::ColourPicker(this);
    // Starts as opaque black, but Transparent is ticked below, so the first result has a clear
    // background whatever this colour is.
    colour_->setColour(gw::SmartColour(zarn::Rgba{0, 0, 0, 255}));
    colour_->SetMinSize(wxSize(FromDIP(240), -1));
    transparent_ = check(u"Transparent", true);
    previewBox_ = new gw::LabelDivider(this, zarn::translate(u"Preview"));
    preview_ = new screens::view::ZoomedBitmapView(this);
    preview_->showBorder = true;
    // Transparent parts of the copy show as the checkerboard.
    preview_->showCheckerboard = true;
    preview_->setFitToWindow(true);
    zoom_ = new screens::view::ZoomControls(this);
    // The zoom controls act on preview_, so the view has to be created before them.
    zoom_->setTarget(preview_);
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);
    setAffirmativeId(wxID_OK);

    // The key strings identify the controls for help. They are independent of the visible labels,
    // which are translated.
    const std::pair<const char*, wxWindow*> keys[] = {
        {"GraphicResizeDialog/optionsBox", optionsBox_},
        {"GraphicResizeDialog/autoFit", autoFit_},
        {"GraphicResizeDialog/maintainAspectRatio", aspect_},
        {"GraphicResizeDialog/labelScaleX", labelScaleX_},
        {"GraphicResizeDialog/scaleX", scaleX_},
        {"GraphicResizeDialog/labelScaleY", labelScaleY_},
        {"GraphicResizeDialog/scaleY", scaleY_},
        {"GraphicResizeDialog/labelOffsetX", labelOffsetX_},
        {"GraphicResizeDialog/offsetX", offsetX_},
        {"GraphicResizeDialog/labelOffsetY", labelOffsetY_},
        {"GraphicResizeDialog/offsetY", offsetY_},
        {"GraphicResizeDialog/labelBackgroundColour", labelColour_},
        {"GraphicResizeDialog/backgroundColour", colour_},
        {"GraphicResizeDialog/backgroundTransparent", transparent_},
        {"GraphicResizeDialog/previewBox", previewBox_},
        {"GraphicResizeDialog/previewWindow", preview_},
        {"GraphicResizeDialog/previewZoom", zoom_},
        {"GraphicResizeDialog/ok", ok_},
        {"GraphicResizeDialog/cancel", cancel_},
    };
    for (const auto& [key, window] : keys)
        gw::setHelpId(key, window);
}

void GraphicResizeDialog::buildLayout()
{
    const int space = FromDIP(6);
    // Two rows of label, field, label, field: X and Y of the scale share the first row, those of
    // the offset the second.
    auto* grid = new wxFlexGridSizer(2, 4, space, space);
    grid->Add(labelScaleX_, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(scaleX_, 1, wxEXPAND);
    grid->Add(labelScaleY_, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(scaleY_, 1, wxEXPAND);
    grid->Add(labelOffsetX_, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(offsetX_, 1, wxEXPAND);
    grid->Add(labelOffsetY_, 0, wxALIGN_CENTRE_VERTICAL);
    grid->Add(offsetY_, 1, wxEXPAND);
    // Columns count from 0, so 1 and 3 are the fields; they take the spare width while the labels
    // keep theirs.
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(3);

    auto* colourRow = new wxBoxSizer(wxHORIZONTAL);
    colourRow->Add(labelColour_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, space);
    colourRow->Add(colour_, 0, wxALIGN_CENTRE_VERTICAL | wxRIGHT, space);
    colourRow->Add(transparent_, 0, wxALIGN_CENTRE_VERTICAL);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    buttons->Add(ok_, 0, wxRIGHT, space);
    buttons->Add(cancel_, 0);

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(optionsBox_, 0, wxEXPAND | wxBOTTOM, space);
    column->Add(autoFit_, 0, wxBOTTOM, space);
    column->Add(aspect_, 0, wxBOTTOM, space);
    column->Add(grid, 0, wxEXPAND | wxBOTTOM, space);
    column->Add(colourRow, 0, wxEXPAND | wxBOTTOM, space);
    column->Add(previewBox_, 0, wxEXPAND | wxBOTTOM, space);
    // The only item in the column with a proportion, so the preview takes all the height gained
    // when the dialog grows.
    column->Add(preview_, 1, wxEXPAND | wxBOTTOM, space);
    column->Add(zoom_, 0, wxEXPAND | wxBOTTOM, space);
    column->Add(buttons, 0, wxEXPAND);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, FromDIP(10));
    SetSizer(outer);
}

void GraphicResizeDialog::wire()
{
    // Captured by value in the handlers below, because this local is gone when they run.
    auto refresh = [this] {
        updateEnabled();
        updatePreview();
    };
    for (wxCheckBox* box : {autoFit_, aspect_, transparent_})
        box->Bind(wxEVT_CHECKBOX, [refresh](wxCommandEvent&) { refresh(); });
    offsetX_->valueChanged.connect([refresh](double) { refresh(); });
    offsetY_->valueChanged.connect([refresh](double) { refresh(); });
    colour_->colourChanged().connect([refresh](const gw::SmartColour&) { refresh(); });
    // The scales need their own handler, as changing one may have to change the other.
    scaleX_->valueChanged.connect([this](double) { onScaleChanged(true); });
    scaleY_->valueChanged.connect([this](double) { onScaleChanged(false); });
}

void GraphicResizeDialog::onScaleChanged(bool xChanged)
{
    // Setting the partner box can signal a change that leads back here. With the aspect kept, a
    // new X of 2.0 sets Y to 2.0, and Y's own signal stops at this test, so the preview is
    // computed once and not twice.
    if (muted_)
        return;
    muted_ = true;
    if (aspect_->GetValue()) {
        if (xChanged)
            scaleY_->setValue(scaleX_->value());
        else
            scaleX_->setValue(scaleY_->value());
    }
    updateEnabled();
    updatePreview();
    muted_ = false;
}

void GraphicResizeDialog::updateEnabled()
{
    // With Auto Fit on, apply() works out the scale itself and ignores these two values, so they
    // are locked. The offsets count in both modes and stay open.
    const bool byHand = !autoFit_->GetValue();
    scaleX_->Enable(byHand);
    scaleY_->Enable(byHand);
    offsetX_->Enable(true);
    offsetY_->Enable(true);
}

void GraphicResizeDialog::setRequest(const GraphicResizeRequest& request)
{
    // Stored before the preview is made, since settings() takes the target size and
    // updatePreview() the graphic from request_.
    request_ = request;
    updatePreview();
}

GraphicResizeSettings GraphicResizeDialog::settings() const
{
    GraphicResizeSettings settings;
    settings.autoFit = autoFit_->GetValue();
    settings.maintainAspectRatio = aspect_->GetValue();
    settings.scaleX = scaleX_->value();
    settings.scaleY = scaleY_->value();
    settings.offsetX = offsetX_->value();
    settings.offsetY = offsetY_->value();
    // All four channels are handed over, alpha included. The transparent flag travels separately,
    // and apply() lets it override the alpha.
    const zarn::Rgba colour = colour_->colour().rgba();
    settings.backgroundColour = {colour.red, colour.green, colour.blue, colour.alpha};
    settings.transparent = transparent_->GetValue();
    // No control shows the target size; it comes from the caller's request. Before setRequest()
    // there is no chosen target to rely on.
    settings.targetWidth = request_.targetWidth;
    settings.targetHeight = request_.targetHeight;
    return settings;
}

void GraphicResizeDialog::updatePreview()
{
    const Graphic* graphic = request_.graphic.get();
    // No graphic, or one that has died since the request, clears the picture.
    if (graphic == nullptr) {
        preview_->setBitmap(wxBitmap());
        return;
    }
    // Shows the busy cursor until the function is left, also when apply() throws.
    wxBusyCursor busy;
    wxBitmap shown;
    try {
        shown = wxBitmap(graphicImageToWx(settings().apply(graphic->bitmap())));
    } catch (const std::exception&) {
        // A record that makes no picture (an empty target) shows none; OK
        // stays the caller's to refuse.
    }
    // Reached after a failure too, with an empty bitmap, so an outdated preview does not stay up
    // beside settings that cannot produce it.
    preview_->setBitmap(shown);
    zoom_->syncFromTarget();
}
