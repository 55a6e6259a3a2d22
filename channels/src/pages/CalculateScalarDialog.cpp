/*
 * Derives a scale and an offset from two input/output points typed by the user. setScaling works
 * the other way first: it applies a given scaling to two remembered inputs and fills the four
 * fields. From then on an edit of a field runs recalculate, which stores the new formula in
 * scaling_ and lets updateInfo show it and switch OK. The updating_ flag keeps the filling from
 * being taken for an edit.
 */
#include <channels/pages/CalculateScalarDialog.h>

#include "PageEdit.h"

#include <setup/channels/ChannelScaling.h>

#include <wx/sizer.h>

#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/core/Dpi.h"
#include "zarn/gui/wx/core/Geometry.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/text/DoubleEdit.h"
#include "zarn/settings/ISettings.h"

namespace channels {

namespace gw = zarn::gui::wx;

namespace {

double rememberedInput(const char16_t* key, double fallback)
{
    const zarn::ISettings* settings = zarn::appUserSettings();
    if (settings == nullptr)
        return fallback;
    // Two cases end in the fallback: no settings object, and a stored value that does not convert
    // to a number. The lookup also gets the fallback as its own default.
    bool ok = false;
    const double value = settings->valueForKey(key, zarn::Variant(fallback)).toDouble(&ok);
    return ok ? value : fallback;
}

void rememberInput(const char16_t* key, double value)
{
    if (zarn::ISettings* settings = zarn::appUserSettings())
        settings->setValueForKey(key, zarn::Variant(value));
}

} // namespace

CalculateScalarDialog::CalculateScalarDialog(wxWindow* parent)
    : Dialog(parent, zarn::translate(u"Calculate Scaling Function").str(),
             wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxRESIZE_BORDER)
{
    inputLabel_ = new gw::Label(this, zarn::translate(u"Input (X)").str());
    outputLabel_ = new gw::Label(this, zarn::translate(u"Output (Y)").str());
    inputA_ = new gw::DoubleEdit(this, 0.0);
    outputA_ = new gw::DoubleEdit(this, 0.0);
    inputB_ = new gw::DoubleEdit(this, 1.0);
    outputB_ = new gw::DoubleEdit(this, 1.0);
    info_ = new gw::Label(this, zarn::String());
    ok_ = gw::createOkButton(this);
    cancel_ = gw::createCancelButton(this);

    const std::pair<const char*, wxWindow*> helpIds[] = {
        {"CalculateScalarDialog/inputLabel", inputLabel_}, {"CalculateScalarDialog/outputLabel", outputLabel_},
        {"CalculateScalarDialog/inputA", inputA_},         {"CalculateScalarDialog/outputA", outputA_},
        {"CalculateScalarDialog/inputB", inputB_},         {"CalculateScalarDialog/outputB", outputB_},
        {"CalculateScalarDialog/infoLabel", info_},        {"CalculateScalarDialog/ok", ok_},
        {"CalculateScalarDialog/cancel", cancel_},
    };
    for (const auto& [id, window] : helpIds)
        pageedit::bindHelpId(id, window);

    const int spacing = gw::standardSpacing();
    auto* grid = new wxFlexGridSizer(2, spacing, spacing);
    grid->AddGrowableCol(0, 1);
    grid->AddGrowableCol(1, 1);
    for (wxWindow* window : {static_cast<wxWindow*>(inputLabel_), static_cast<wxWindow*>(outputLabel_)})
        grid->Add(window, 0, wxALIGN_BOTTOM);
    for (wxWindow* window : {inputA_, outputA_, inputB_, outputB_})
        grid->Add(window, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer(1);
    buttons->Add(ok_, 0);
    buttons->AddSpacer(spacing);
    buttons->Add(cancel_, 0);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 0, wxEXPAND);
    sizer->AddSpacer(spacing);
    sizer->Add(info_, 0, wxEXPAND);
    sizer->AddStretchSpacer(1);
    sizer->AddSpacer(spacing);
    sizer->Add(buttons, 0, wxEXPAND);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(sizer, 1, wxEXPAND | wxALL, spacing);
    SetSizer(outer);
    // Never smaller than the controls need, which a large font can ask for.
    wxSize size(gw::scaleByDpi(this, 300), gw::scaleByDpi(this, 200));
    size.IncTo(GetBestSize());
    SetSize(size);
    CentreOnParent(wxBOTH);

    // Connected only after the fields have their starting values, so that building the dialog does
    // not start a calculation.
    for (gw::DoubleEdit* edit : {inputA_, outputA_, inputB_, outputB_})
        edit->valueChanged.connect(this, [this](double) { recalculate(); });

    // Loaded after the default size and centring, which would otherwise overwrite a restored
    // geometry.
    settings_.add(gw::GeometrySetting(kGeometryKey, this));
    settings_.loadFromApp();
    updateInfo();
}

CalculateScalarDialog::~CalculateScalarDialog()
{
    // The geometry is saved however the dialog was closed; the two inputs are stored only on OK.
    settings_.saveToApp();
}

void CalculateScalarDialog::setScaling(const ChannelScaling& scaling)
{
    setScaling(Scaling{scaling.gain, scaling.isSigned, scaling.scale, scaling.offset, scaling.reciprocal});
}

void CalculateScalarDialog::setScaling(const Scaling& scaling)
{
    // The former value is put back at the end rather than false, so that a call made while
    // updating_ is already set does not end the outer suppression.
    const bool was = updating_;
    updating_ = true;
    scaling_ = scaling;
    // Reciprocal scalings remember their inputs under keys of their own. With nothing stored they
    // start from 1 and 2, the others from 0 and 1, so the default points of a reciprocal stay away
    // from an input of zero.
    const double first = scaling.reciprocal ? rememberedInput(kReciprocalInputAKey, 1.0)
                                            : rememberedInput(kInputAKey, 0.0);
    const double second = scaling.reciprocal ? rememberedInput(kReciprocalInputBKey, 2.0)
                                             : rememberedInput(kInputBKey, 1.0);
    ChannelScaling conversion;
    conversion.gain = scaling.gainCode;
    conversion.isSigned = scaling.isSigned;
    conversion.scale = scaling.scale;
    conversion.offset = scaling.offset;
    conversion.reciprocal = scaling.reciprocal;
    // The fields change one after another. Without updating_, a change reported after the first
    // would calculate from a mix of new and old points and overwrite scaling_.
    inputA_->setValue(first);
    inputB_->setValue(second);
    outputA_->setValue(conversion.apply(first));
    outputB_->setValue(conversion.apply(second));
    updateInfo();
    updating_ = was;
}

void CalculateScalarDialog::recalculate()
{
    if (updating_)
        return;
    // The calculation starts from the present formula. Only scale and offset are taken back; gain
    // code, sign and the reciprocal choice stay as setScaling left them.
    ScalarCalculation calculation{scaling_.scale, scaling_.offset, scaling_.reciprocal};
    calculation.calculate({inputA_->getValue(), outputA_->getValue(), inputB_->getValue(), outputB_->getValue()});
    scaling_.scale = calculation.gain;
    scaling_.offset = calculation.offset;
    // Also when the points turned invalid: OK must not stay on over the last valid formula.
    updateInfo();
}

void CalculateScalarDialog::updateInfo()
{
    // The text and the state of OK come from the same calculation, so they cannot disagree.
    const ScalarCalculation calculation{scaling_.scale, scaling_.offset, scaling_.reciprocal};
    info_->SetLabel(gw::toWx(calculation.text()));
    ok_->Enable(calculation.isValid());
}

void CalculateScalarDialog::onAffirmative()
{
    // Stored before the base class handles OK. Cancelling leaves the remembered inputs as they
    // were.
    rememberInput(scaling_.reciprocal ? kReciprocalInputAKey : kInputAKey, inputA_->getValue());
    rememberInput(scaling_.reciprocal ? kReciprocalInputBKey : kInputBKey, inputB_->getValue());
    Dialog::onAffirmative();
}

} // namespace channels
