/*
 * Holds the chosen graphic source for a picker control and carries out its reload, open, clear and
 * pick actions. User actions that change the choice end in setAndNotify(), which emits
 * graphicChanged, while setSetup(), setGraphic() and setGraphicSource() change it silently. An
 * absent choice is kept as the shared GraphicSourceNull object. The picker listens to the setup
 * item of the current source and shows the source again after an event. A derived class calls
 * createButtons() and displays the choice in showSource().
 */
#include <screens/graphics/GraphicPickerBase.h>

#include <screens/graphics/Graphic.h>
#include <screens/graphics/GraphicFiles.h>
#include <screens/graphics/GraphicModel.h>
#include <screens/graphics/GraphicPickerDialog.h>
#include <screens/graphics/GraphicResizeDialog.h>
#include <screens/graphics/GraphicSource.h>
#include <screens/graphics/GraphicSourceModel.h>

#include <setup/document/Setup.h>
#include <setup/displays/DisplayTypeInfo.h>
#include <setup/document/SetupNode.h>

#include <wx/utils.h>

#include "zarn/base/Format.h"
#include "zarn/gui/wx/button/Button.h"
#include "zarn/gui/wx/icons/Icon.h"
#include "zarn/gui/wx/icons/ThemedResource.h"
#include "zarn/gui/wx/core/StringWx.h"
#include "zarn/gui/wx/dialog/ReportExceptions.h"

namespace gw = zarn::gui::wx;
using zarn::String;

namespace {

zarn::GuardedPtr<GraphicSource> orNull(const zarn::GuardedPtr<GraphicSource>& source)
{
    // Tests the live pointer, so a source that has died is replaced by the null object just like
    // an empty one.
    return source.get() ? source : GraphicSourceNull::instance();
}

GraphicModel* graphicModelOf(const std::shared_ptr<Setup>& setup)
{
    return setup ? dynamic_cast<GraphicModel*>(&setup->graphicModel()) : nullptr;
}

} // namespace

GraphicPickerBase::GraphicPickerBase(wxWindow* parent, long style)
    : Panel(parent, style), source_(GraphicSourceNull::instance())
{
    // The dialogs are reached through these members so that they can be replaced. open() copes
    // with an empty chooseFile; the other two are called without a test and have to stay set.
    chooseFile = [](wxWindow* owner, const String& initial) { return selectImageFile(owner, initial); };
    runResizeDialog = [](GraphicResizeDialog& dialog) { return dialog.ShowModal(); };
    runPickerDialog = [](GraphicPickerDialog& dialog) { return dialog.ShowModal(); };
}

GraphicPickerBase::~GraphicPickerBase()
{
    listenTo(nullptr);
}

void GraphicPickerBase::createButtons(wxWindow* parent)
{
    auto button = [parent](const char16_t* icon, const char16_t* tip) {
        auto* made = new gw::Button(parent, wxID_ANY, String(), gw::Icon(zarn::findThemedResource(icon).source(), icon));
        made->SetToolTip(gw::toWx(zarn::translate(tip)));
        return made;
    };
    reload_ = button(u"update.png", u"Reload");
    open_ = button(u"folder-open.png", u"Open");
    clear_ = button(u"cross.png", u"Clear");
    reload_->clicked().connect([this] { reload(); });
    open_->clicked().connect([this] { open(); });
    clear_->clicked().connect([this] { clear(); });
}

GraphicSourceModel* GraphicPickerBase::offeredModel() const
{
    return offered_.get();
}

zarn::GuardedPtr<Graphic> GraphicPickerBase::graphic() const
{
    GraphicSource* source = source_.get();
    return source ? source->graphicAt(0) : zarn::GuardedPtr<Graphic>();
}

void GraphicPickerBase::setSetup(std::shared_ptr<Setup> setup, zarn::Model* model)
{
    // Cleared first, so that no model of the old setup is offered while the source is reset. It is
    // filled again only after setup_ is in place, and updateEnabled() comes last because it reads
    // offered_.
    offered_ = zarn::GuardedPtr<GraphicSourceModel>();
    setup_ = std::move(setup);
    setGraphicSource(zarn::GuardedPtr<GraphicSource>());
    if (setup_) {
        zarn::Model* offered = model;
        if (offered == nullptr)
            offered = graphicModelOf(setup_);
        // A given model takes precedence over the setup's own; one that is no GraphicSourceModel
        // leaves offered_ empty, which disables the buttons.
        offered_ = zarn::GuardedPtr<GraphicSourceModel>(dynamic_cast<GraphicSourceModel*>(offered));
    }
    updateEnabled();
}

void GraphicPickerBase::setGraphicSource(const zarn::GuardedPtr<GraphicSource>& source)
{
    multiple_ = false;
    // orNull() returns a copy, so source_ itself may be passed in, as onSetupNodeEvent() does. It
    // also replaces an empty pointer, which is why source_ can be used unchecked on the next line.
    source_ = orNull(source);
    listenTo(source_->item());
    showSource();
}

void GraphicPickerBase::setGraphic(const zarn::GuardedPtr<Graphic>& graphic)
{
    GraphicSourceModel* model = offered_.get();
    const Graphic* target = graphic.get();
    if (model == nullptr || target == nullptr) {
        setGraphicSource({});
        return;
    }
    // Looked up by path and not by identity, so a graphic held elsewhere still finds its row here;
    // an unlisted path shows as no choice.
    const zarn::ModelIndex index = model->indexOfName(target->path().path);
    setGraphicSource(index.isValid() ? model->sourceAt(index.row()) : zarn::GuardedPtr<GraphicSource>());
}

// Registers with one item at a time. listened_ keeps the item referenced until the picker has been
// removed from its listeners.
void GraphicPickerBase::listenTo(const zarn::RCPtr<SetupItem>& item)
{
    if (item.get() == listened_.get())
        return;
    if (listened_)
        listened_->removeListener(this);
    listened_ = item;
    if (listened_)
        listened_->addListener(this);
}

void GraphicPickerBase::onSetupNodeEvent(const SetupNodeEvent&)
{
    // Not while the item is still telling its listeners: showing again may
    // stop listening to it.
    zarn::GuardedPtr<GraphicPickerBase> self(this);
    // The call runs later, when the picker may be gone, hence the guarded pointer. A picker
    // showing multiple values is left alone, because setGraphicSource() would clear that state.
    CallAfter([self] {
        if (GraphicPickerBase* picker = self.get(); picker && !picker->multiple_)
            picker->setGraphicSource(picker->source_);
    });
}

void GraphicPickerBase::setAndNotify(const zarn::GuardedPtr<GraphicSource>& source)
{
    setGraphicSource(source);
    // A copy, since a handler may choose another source during the signal. After a clear it is the
    // null object, not an empty pointer.
    const zarn::GuardedPtr<GraphicSource> current = source_;
    graphicChanged.emit(current);
}

void GraphicPickerBase::updateEnabled()
{
    const bool on = offered_.get() != nullptr;
    for (gw::Button* button : {reload_, open_, clear_})
        if (button)
            button->Enable(on);
}

void GraphicPickerBase::open()
{
    if (!setup_ || offered_.get() == nullptr)
        return;
    String initial;
    if (GraphicSource* source = source_.get())
        initial = source->fullName();
    const String path = chooseFile ? chooseFile(this, initial) : String();
    if (path.empty())
        return;
    openImageFile(path);
}

void GraphicPickerBase::openImageFile(const String& path)
{
    GraphicModel* model = graphicModelOf(setup_);
    if (path.empty() || model == nullptr)
        return;
    gw::reportExceptions(this, [this, model, &path] {
        // A graphic already stored under this path is chosen again instead of being added twice.
        if (const zarn::GuardedPtr<GraphicSource> known = model->sourceByName(path); known.get()) {
            setAndNotify(known);
            return;
        }
        std::unique_ptr<Graphic> temporary;
        {
            wxBusyCursor busy;
            temporary = Graphic::temporaryFromFile(path);
        }
        if (!temporary)
            throw zarn::Exception(zarn::translate(u"The image file %0 could not be read.").arg(path));
        const DisplayTypeInfo& display = setup_->displayTypeInfo();
        const int width = int(display.width);
        const int height = int(display.height);
        // On an 800 by 480 display an image of 1024 by 400 is too wide and goes to the resize
        // dialog, while one of exactly 800 by 480 is added as it is.
        if (temporary->width() > width || temporary->height() > height) {
            GraphicResizeDialog dialog(this, zarn::translate(u"Resize to fit screen"));
            {
                wxBusyCursor busy;
                dialog.setRequest({zarn::GuardedPtr<Graphic>(temporary.get()), setup_, width, height});
            }
            // Cancelling drops the temporary graphic; nothing is added and the current choice
            // stays.
            if (runResizeDialog(dialog) != wxID_OK)
                return;
            zarn::GuardedPtr<GraphicSource> added;
            {
                wxBusyCursor busy;
                added = model->addRescaledGraphic(dialog.settings(), zarn::GuardedPtr<Graphic>(temporary.get()));
            }
            setAndNotify(added);
            return;
        }
        setAndNotify(model->addFromTemporary(std::move(temporary)));
    });
}

void GraphicPickerBase::reload()
{
    GraphicSource* source = source_.get();
    if (source == nullptr)
        return;
    const zarn::GuardedPtr<Graphic> graphic = source->graphicAt(0);
    if (Graphic* g = graphic.get())
        reloadGraphicFromSource(*g, this);
}

void GraphicPickerBase::clear()
{
    if (source_.get() == GraphicSourceNull::instance().get())
        return;
    setAndNotify({});
}

void GraphicPickerBase::pick()
{
    GraphicSourceModel* model = offered_.get();
    if (model == nullptr)
        return;
    GraphicPickerDialog dialog(this, model, zarn::translate(u"Select Graphic"), sizeFilter_);
    dialog.setCurrent(source_);
    if (runPickerDialog(dialog) != wxID_OK)
        return;
    // The dialog can end with OK and still give no live source; the old choice then stays.
    const zarn::GuardedPtr<GraphicSource> chosen = dialog.chosen();
    if (chosen.get() == nullptr)
        return;
    setAndNotify(chosen);
}
