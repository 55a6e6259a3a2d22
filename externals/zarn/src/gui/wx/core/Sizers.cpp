/*
 * Turns a chain of layout entries into a tree of wx sizers. Each chain has a head that creates its
 * sizer on first use and keeps it; building then walks the chain from its first entry, makes a
 * wxSizerItem for each and appends it to the head. Nested boxes go through the same steps with the
 * same default gap. The wx sizers own the finished items, so the specs hold plain pointers.
 */
#include "zarn/gui/wx/core/Sizers.h"

#include <wx/debug.h>
#include <wx/window.h>

#include "zarn/gui/wx/core/BoxSizer.h"

namespace zarn::gui::wx {

namespace {

int resolveGap(int gap, int defaultGap)
{
    // -1 asks for the default, while 0 is a real choice of no gap: with a default of 6, -1 gives 6
    // and 0 stays 0.
    return gap == -1 ? defaultGap : gap;
}

void addAtEnd(wxSizer* sizer, wxSizerItem* item)
{
    sizer->Insert(sizer->GetItemCount(), item);
}

} // namespace

wxBoxSizer* makeVerticalSizer(wxWindow* window, wxSizerItem* item)
{
    // The item must not be null. SetFlag replaces the whole flag word, so border sides or
    // alignment given earlier are lost.
    item->SetProportion(1);
    item->SetFlag(wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(item);
    // The second argument deletes a sizer the window already had; from here the window owns the
    // new one.
    window->SetSizer(sizer, true);
    sizer->SetSizeHints(window);
    return sizer;
}

wxSizerItem* SizerBuilder::Head::ensureItem(int defaultGap, int proportion, int flag, int border,
                                            wxObject* userData)
{
    // The first call settles proportion, flag, border and user data; later calls return the same
    // item and ignore their arguments. The item owns the sizer it wraps.
    if (item_ == nullptr)
        item_ = new wxSizerItem(ensureSizer(defaultGap), proportion, flag, border, userData);
    return item_;
}

wxSizer* SizerBuilder::Head::build(int defaultGap)
{
    return ensureSizer(defaultGap);
}

wxSizerItem* SizerBuilder::Head::buildItem(int defaultGap, int proportion, int flag, int border, wxObject* userData)
{
    return ensureItem(defaultGap, proportion, flag, border, userData);
}

wxSizer* SizerBuilder::BoxSpec::ensureSizer(int defaultGap)
{
    // The gap is fixed when the sizer is made. With gap_ at -1, a first call with 6 makes a sizer
    // of gap 6, and a later call with 10 returns that same sizer.
    if (sizer_ == nullptr) {
        gap_ = resolveGap(gap_, defaultGap);
        sizer_ = new BoxSizer(orientation_, gap_);
        if (sizerOut_ != nullptr)
            *sizerOut_ = sizer_;
    }
    return sizer_;
}

wxSizer* SizerBuilder::BoxSpec::createdSizer() const
{
    return sizer_;
}

void SizerBuilder::BoxSpec::append(wxSizerItem* item, int defaultGap)
{
    // Centring across a column means nothing; rows keep it.
    if (orientation_ == wxVERTICAL)
        item->SetFlag(item->GetFlag() & ~wxALIGN_CENTRE_VERTICAL);
    addAtEnd(ensureSizer(defaultGap), item);
}

wxSizer* SizerBuilder::WrapSpec::ensureSizer(int defaultGap)
{
    if (sizer_ == nullptr) {
        gap_ = resolveGap(gap_, defaultGap);
        sizer_ = new wxWrapSizer(wxVERTICAL, wxEXTEND_LAST_ON_EACH_LINE | wxREMOVE_LEADING_SPACES);
        if (sizerOut_ != nullptr)
            *sizerOut_ = sizer_;
    }
    return sizer_;
}

void SizerBuilder::WrapSpec::append(wxSizerItem* item, int defaultGap)
{
    // The sizer comes first because creating it also resolves gap_, which may still be -1 before
    // this call.
    wxSizer* sizer = ensureSizer(defaultGap);
    // The gap is a spacer in front of every item but the first: three items with gap 5 give the
    // sizer five children.
    if (gap_ != 0 && sizer->GetItemCount() > 0)
        sizer->AddSpacer(gap_);
    addAtEnd(sizer, item);
}

wxFlexGridSizer* FlexGridSpec::sizer(int defaultGap)
{
    if (created == nullptr) {
        created = new wxFlexGridSizer(rows, columns, resolveGap(verticalGap, defaultGap),
                                      resolveGap(horizontalGap, defaultGap));
        if (out != nullptr)
            *out = created;
    }
    return created;
}

void FlexGridSpec::applyGrowable()
{
    // Works on an existing sizer only, so it has to follow the first call to sizer or append. A
    // negative index means that no column or row grows.
    if (created == nullptr)
        return;
    if (growableColumn >= 0)
        created->AddGrowableCol(growableColumn);
    if (growableRow >= 0)
        created->AddGrowableRow(growableRow);
}

void FlexGridSpec::append(wxSizerItem* item, int defaultGap)
{
    addAtEnd(sizer(defaultGap), item);
}

wxSizer* SizerBuilder::ItemSpec::build(int defaultGap) const
{
    // Makes the sizer even when every entry turns out to be skipped, so the caller gets an empty
    // sizer and not null.
    head_->ensureSizer(defaultGap);
    appendChain(defaultGap);
    return head_->createdSizer();
}

wxSizerItem* SizerBuilder::ItemSpec::buildItem(int defaultGap, int proportion, int flag, int border,
                                               wxObject* userData) const
{
    // The nested sizer and its item exist before the entries go in.
    wxSizerItem* item = head_->ensureItem(defaultGap, proportion, flag, border, userData);
    appendChain(defaultGap);
    return item;
}

void SizerBuilder::ItemSpec::appendChain(int defaultGap) const
{
    // Chains are a handful of entries written in one constructor: recursion
    // to the head gives declaration order without a buffer.
    if (previous_ != nullptr)
        previous_->appendChain(defaultGap);
    wxSizerItem* item = makeItem(defaultGap);
    // Written for a skipped entry too, so that the caller's variable then holds null.
    if (itemOut_ != nullptr)
        *itemOut_ = item;
    if (item != nullptr)
        head_->append(item, defaultGap);
}

wxSizerItem* SizerBuilder::ItemSpec::makeItem(int defaultGap) const
{
    switch (kind_) {
    case Kind::WindowVariable:
    case Kind::Window: {
        // A Window entry holds the window pointer itself. A variable entry is read only now, so a
        // control created after the chain was written but before it is built is still found.
        auto* window = static_cast<wxWindow*>(kind_ == Kind::Window ? const_cast<void*>(subject_) : read_(subject_));
        // A control that the constructor did not make leaves no gap.
        return window == nullptr ? nullptr : new wxSizerItem(window, proportion_, flag_, border_, userData_);
    }
    case Kind::SizerVariable: {
        auto* sizer = static_cast<wxSizer*>(read_(subject_));
        if (sizer == nullptr) {
            // The toolkit would crash on it later.
            wxFAIL_MSG("SizerBuilder: a sizer entry holds no sizer; it is skipped");
            return nullptr;
        }
        return new wxSizerItem(sizer, proportion_, flag_, border_, userData_);
    }
    case Kind::SpaceValue:
    case Kind::SpaceReference: {
        // A reference is read at build time as well. The spacer is square: size 8 takes 8 pixels
        // along the sizer and at least 8 across it.
        const Space space = kind_ == Kind::SpaceValue ? space_ : *static_cast<const Space*>(subject_);
        return new wxSizerItem(space.size, space.size, space.proportion, flag_, border_, userData_);
    }
    case Kind::Nested: {
        // nested_ is a chain with entries of its own; without it, nestedHead_ is a box that is
        // built empty.
        Head* head = nested_ != nullptr ? nested_->head_ : nestedHead_;
        const bool alreadyPlaced = head->itemAppended_;
        wxSizerItem* item = nested_ != nullptr
                                ? nested_->buildItem(defaultGap, proportion_, flag_, border_, userData_)
                                : head->buildItem(defaultGap, proportion_, flag_, border_, userData_);
        if (alreadyPlaced) {
            // Its sizer already sits in an enclosing sizer; a second place
            // would free it twice.
            wxFAIL_MSG("SizerBuilder: a nested box is already placed; it is not added again");
            return nullptr;
        }
        head->itemAppended_ = true;
        return item;
    }
    }
    return nullptr;
}

} // namespace zarn::gui::wx
