/*
 * Shows the setup's name in a text field and writes committed edits back to the model. setSetup()
 * watches page item 0, and a change there marks the panel dirty, so the base class later calls
 * refresh(), which sets the byte limit and then the text. In the other direction the field's
 * valueChanged leads to onNameCommitted(), which reads the name back to see whether it was kept.
 * The updating flag separates the two directions. Lengths are counted in UTF-8 bytes although the
 * field holds UTF-16.
 */
#include "setuptab/SetupNameSetupPanel.h"

#include <algorithm>

#include <setup/document/SetupModel.h>
#include <setup/document/SetupNode.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/core/Label.h"
#include "zarn/gui/wx/core/LabelDivider.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/menu/HelpId.h"
#include "zarn/gui/wx/text/TextEdit.h"

namespace vantic::setuptab {

namespace {

// UTF-8 bytes of one code point.
std::size_t setupNameUtf8Width(char32_t c) noexcept
{
    // For example "A" takes 1 byte, U+00E9 takes 2, U+20AC takes 3 and U+1F600 takes 4.
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}

// Walks the code points of a UTF-16 text; a lone surrogate counts as one
// point, as the UTF-8 writer replaces it with one character.
template <typename Visit>
void forEachSetupNamePoint(const std::u16string& text, Visit&& visit)
{
    for (std::size_t i = 0; i < text.size();) {
        const char16_t unit = text[i];
        std::size_t units = 1;
        char32_t point = unit;
        // A pair is joined only when a low surrogate follows a high one: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600 and advances two units. The bounds test comes before the
        // look at the next unit, so a high surrogate at the end falls to the branch below.
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            point = 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(text[i + 1]) - 0xDC00);
            units = 2;
        } else if (unit >= 0xD800 && unit < 0xE000) {
            point = 0xFFFD;
        }
        if (!visit(i, units, point))
            return;
        i += units;
    }
}

} // namespace

zarn::gui::wx::Validator::State Utf8LengthValidator::validate(const zarn::String& text, int) const
{
    std::size_t bytes = 0;
    forEachSetupNamePoint(text, [&](std::size_t, std::size_t, char32_t point) {
        bytes += setupNameUtf8Width(point);
        return true;
    });
    return bytes <= maximum_ ? Acceptable : Invalid;
}

void Utf8LengthValidator::fixup(zarn::String& text) const
{
    std::size_t bytes = 0;
    std::size_t keep = text.size();
    // Stops at the first point that overruns, even if a narrower one after it would fit. With a
    // limit of 4, "ab", U+20AC, "d" counts 1, 2, 5 and is cut to "ab".
    forEachSetupNamePoint(text, [&](std::size_t at, std::size_t, char32_t point) {
        bytes += setupNameUtf8Width(point);
        if (bytes > maximum_) {
            keep = at;
            return false;
        }
        return true;
    });
    if (keep < text.size())
        text = zarn::String(text.substr(0, keep));
}

SetupNameSetupPanel::SetupNameSetupPanel(wxWindow* parent) : SetupPanel(parent, "SetupNameSetupPanel")
{
    namespace gw = zarn::gui::wx;
    auto* title = new gw::LabelDivider(this, zarn::translate(u"Setup Name"));
    auto* info = new gw::Label(this, zarn::translate(u"Enter a name for the setup.  This can be sent out over CAN."));
    gw::setHelpId("SetupNameSetupPanel/setupNameInfo", info);
    edit_ = new gw::TextEdit(this, zarn::String(), wxTE_PROCESS_ENTER);
    gw::setHelpId("SetupNameSetupPanel/setupNameEdit", edit_);
    edit_->SetMinSize(wxSize(40 * edit_->GetCharWidth(), -1));
    edit_->valueChanged.connect(this, [this](const zarn::String& text) { onNameCommitted(text); });

    stackControls(title, info, edit_);
}

SetupNameSetupPanel::~SetupNameSetupPanel()
{
    // The base destructor detaches nothing, so the listener has to come off here, while page_
    // still holds the item.
    unwatch(page_);
}

void SetupNameSetupPanel::setSetup(std::shared_ptr<Setup> setup)
{
    const Updating updating(*this);
    unwatch(page_);
    setup_ = std::move(setup);
    if (SetupModel* model = setupModel()) {
        watch(page_, model->pageItem(0));
        applyLengthLimit(std::string());
    }
    refresh();
    Layout();
}

void SetupNameSetupPanel::applyLengthLimit(const std::string& shown)
{
    const SetupModel* model = setupModel();
    if (model == nullptr)
        return;
    // With a display limit of 8 and a stored name of 12 bytes the limit is 12; once the name is
    // down to 10 bytes, the next refresh makes it 10.
    const std::size_t limit = std::max<std::size_t>(model->displayTypeInfo().setupNameLength, shown.size());
    const auto* current = dynamic_cast<const Utf8LengthValidator*>(edit_->validator().get());
    if (current == nullptr || current->maximumBytes() != limit)
        edit_->setValidator(zarn::RCPtr<zarn::gui::wx::Validator>(new Utf8LengthValidator(limit)));
}

void SetupNameSetupPanel::refresh()
{
    SetupModel* model = setupModel();
    if (model == nullptr)
        return;
    const FrozenRefresh frozen(*this);
    const Updating updating(*this);
    const std::string name = model->setupName();
    // Comes before the text is put in, so that the validator in force already accepts the name
    // shown.
    applyLengthLimit(name);
    const wxString shown = zarn::gui::wx::toWx(zarn::fromUtf8(name.c_str()));
    // No event: what the program shows is no user edit.
    if (edit_->GetValue() != shown)
        edit_->ChangeValue(shown);
}

void SetupNameSetupPanel::onNameCommitted(const zarn::String& text)
{
    SetupModel* model = setupModel();
    if (updating_ || model == nullptr)
        return;
    const std::string name = zarn::toUtf8(text);
    model->setSetupName(name);
    // A setup without page 0 keeps no name: the field must not pretend it does.
    if (model->setupName() != name)
        refresh();
}

} // namespace vantic::setuptab
