#pragma once
// Sizer helpers of the widget layer and the layout builder: a dialog writes
// its rows and columns as one chain of descriptors on its constructor's stack
// and builds the sizers and items in one pass.

#include <concepts>

#include <wx/sizer.h>
#include <wx/wrapsizer.h>

class wxWindow;

namespace zarn::gui::wx {

class BoxSizer;

// Stretches the item (proportion 1, wxEXPAND) in a new vertical box sizer
// that becomes the window's sizer (replacing and deleting an earlier one) and
// sizes the window to what the sizer needs.
wxBoxSizer* makeVerticalSizer(wxWindow* window, wxSizerItem* item);

class SizerBuilder {
public:
    // A square spacer: {n, 0} is n fixed pixels, {0, 1} a stretch.
    struct Space {
        int size = 0;
        int proportion = 0;
    };

    class Head;
    class ItemSpec;

    // The entry operations shared by heads and entries: each returns the next
    // entry of the chain, which refers to the one it was called on. The chain
    // lives until the end of the full expression that wrote it, so build it in
    // that expression. A window or sizer given by the address of a variable is
    // read when the build reaches it.
    template <typename Self>
    class Chain {
    public:
        template <typename W>
            requires std::derived_from<W, wxWindow>
        ItemSpec add(W* const* window, int proportion = 0, int flag = 0, int border = 0,
                     wxSizerItem** itemOut = nullptr, wxObject* userData = nullptr) const;
        ItemSpec add(wxWindow* window, int proportion = 0, int flag = 0, int border = 0,
                     wxSizerItem** itemOut = nullptr, wxObject* userData = nullptr) const;
        template <typename S>
            requires std::derived_from<S, wxSizer>
        ItemSpec addSizer(S* const* sizer, int proportion = 0, int flag = 0, int border = 0,
                          wxSizerItem** itemOut = nullptr, wxObject* userData = nullptr) const;
        ItemSpec add(Space space, int flag = 0, int border = 0, wxSizerItem** itemOut = nullptr,
                     wxObject* userData = nullptr) const;
        ItemSpec add(const Space* space, int flag = 0, int border = 0, wxSizerItem** itemOut = nullptr,
                     wxObject* userData = nullptr) const;
        // A nested expression, given by its last entry or by a head without entries.
        ItemSpec add(const ItemSpec& nested, int proportion = 0, int flag = 0, int border = 0,
                     wxSizerItem** itemOut = nullptr, wxObject* userData = nullptr) const;
        ItemSpec add(Head& nested, int proportion = 0, int flag = 0, int border = 0,
                     wxSizerItem** itemOut = nullptr, wxObject* userData = nullptr) const;

    private:
        const Self& self() const { return static_cast<const Self&>(*this); }
        // The next entry with the common fields; the caller sets its subject.
        ItemSpec next(int proportion, int flag, int border, wxSizerItem** itemOut, wxObject* userData) const;
    };

    // The head of an expression: a box, grid or wrap sizer made once.
    class Head : public Chain<Head> {
    public:
        virtual ~Head() = default;

        // The sizer, made on first use; a gap of -1 takes the default.
        virtual wxSizer* ensureSizer(int defaultGap) = 0;
        virtual wxSizer* createdSizer() const = 0;
        // The item that wraps the sizer for an enclosing expression, made once.
        wxSizerItem* ensureItem(int defaultGap, int proportion, int flag, int border, wxObject* userData);
        wxSizerItem* createdItem() const noexcept { return item_; }

        // A head without entries.
        wxSizer* build(int defaultGap);
        wxSizerItem* buildItem(int defaultGap, int proportion = 0, int flag = 0, int border = 0,
                               wxObject* userData = nullptr);

    protected:
        Head() = default;
        Head(const Head&) = default;
        Head& operator=(const Head&) = default;

    private:
        friend class ItemSpec;
        friend class Chain<Head>;
        Head* chainHead() const { return const_cast<Head*>(this); }
        const ItemSpec* chainPrevious() const { return nullptr; }
        // Appends after the head's own rules (flag rule, wrap gaps).
        virtual void append(wxSizerItem* item, int defaultGap) = 0;

        wxSizerItem* item_ = nullptr;
        // An item already in an enclosing sizer is never added twice.
        bool itemAppended_ = false;
    };

    class BoxSpec : public Head {
    public:
        explicit BoxSpec(int orientation, int gap = -1, BoxSizer** sizerOut = nullptr)
            : orientation_(orientation), gap_(gap), sizerOut_(sizerOut)
        {
        }

        wxSizer* ensureSizer(int defaultGap) override;
        wxSizer* createdSizer() const override;
        BoxSizer* sizer() const noexcept { return sizer_; }
        int gap() const noexcept { return gap_; }
        int orientation() const noexcept { return orientation_; }

    private:
        void append(wxSizerItem* item, int defaultGap) override;

        int orientation_;
        int gap_;
        BoxSizer** sizerOut_;
        BoxSizer* sizer_ = nullptr;
    };

    // A vertical wrap sizer that extends the last item of each line, with
    // gap spacers between its items.
    class WrapSpec : public Head {
    public:
        explicit WrapSpec(int gap = -1, wxWrapSizer** sizerOut = nullptr) : gap_(gap), sizerOut_(sizerOut) {}

        wxSizer* ensureSizer(int defaultGap) override;
        wxSizer* createdSizer() const override { return sizer_; }
        wxWrapSizer* sizer() const noexcept { return sizer_; }
        int gap() const noexcept { return gap_; }

    private:
        void append(wxSizerItem* item, int defaultGap) override;

        int gap_;
        wxWrapSizer** sizerOut_;
        wxWrapSizer* sizer_ = nullptr;
    };

    // One entry of a chain.
    class ItemSpec : public Chain<ItemSpec> {
    public:
        // Appends the chain's entries to its head's sizer (made when needed)
        // and returns that sizer.
        wxSizer* build(int defaultGap) const;
        // The same for a nested head: returns the item that wraps its sizer,
        // added nowhere yet.
        wxSizerItem* buildItem(int defaultGap, int proportion = 0, int flag = 0, int border = 0,
                               wxObject* userData = nullptr) const;

    private:
        template <typename>
        friend class Chain;

        enum class Kind { WindowVariable, Window, SizerVariable, SpaceValue, SpaceReference, Nested };
        using Reader = void* (*)(const void*);

        ItemSpec(Head* head, const ItemSpec* previous) : head_(head), previous_(previous) {}
        Head* chainHead() const { return head_; }
        const ItemSpec* chainPrevious() const { return this; }

        void appendChain(int defaultGap) const;
        wxSizerItem* makeItem(int defaultGap) const;

        Head* head_;
        const ItemSpec* previous_;
        Kind kind_ = Kind::Window;
        const void* subject_ = nullptr;
        Reader read_ = nullptr;
        Space space_;
        const ItemSpec* nested_ = nullptr;
        Head* nestedHead_ = nullptr;
        int proportion_ = 0;
        int flag_ = 0;
        int border_ = 0;
        wxObject* userData_ = nullptr;
        wxSizerItem** itemOut_ = nullptr;
    };

    static BoxSpec vertical(int gap = -1, BoxSizer** sizerOut = nullptr) { return BoxSpec(wxVERTICAL, gap, sizerOut); }
    static BoxSpec horizontal(int gap = -1, BoxSizer** sizerOut = nullptr)
    {
        return BoxSpec(wxHORIZONTAL, gap, sizerOut);
    }
};

// How to make a flexible grid sizer; made once, on the first call of sizer().
class FlexGridSpec : public SizerBuilder::Head {
public:
    FlexGridSpec(int rows = 0, int columns = 0, int verticalGap = -1, int horizontalGap = -1,
                 wxFlexGridSizer** out = nullptr, int growableColumn = -1, int growableRow = -1)
        : rows(rows), columns(columns), verticalGap(verticalGap), horizontalGap(horizontalGap), out(out),
          growableColumn(growableColumn), growableRow(growableRow)
    {
    }

    int rows;
    int columns;
    // -1: the default gap given to sizer(); kept as -1 in the descriptor.
    int verticalGap;
    int horizontalGap;
    // Receives the sizer when it is made, when set.
    wxFlexGridSizer** out;
    // Each marks one growable column or row when 0 or more.
    int growableColumn;
    int growableRow;
    wxFlexGridSizer* created = nullptr;

    // The sizer, made on the first call; later calls return it unchanged.
    wxFlexGridSizer* sizer(int defaultGap);
    // After the build: marks the growable column and row; nothing without a sizer.
    void applyGrowable();

    wxSizer* ensureSizer(int defaultGap) override { return sizer(defaultGap); }
    wxSizer* createdSizer() const override { return created; }

private:
    void append(wxSizerItem* item, int defaultGap) override;
};

template <typename Self>
SizerBuilder::ItemSpec SizerBuilder::Chain<Self>::next(int proportion, int flag, int border, wxSizerItem** itemOut,
                                                       wxObject* userData) const
{
    ItemSpec entry(self().chainHead(), self().chainPrevious());
    entry.proportion_ = proportion;
    entry.flag_ = flag;
    entry.border_ = border;
    entry.itemOut_ = itemOut;
    entry.userData_ = userData;
    return entry;
}

template <typename Self>
template <typename W>
    requires std::derived_from<W, wxWindow>
SizerBuilder::ItemSpec SizerBuilder::Chain<Self>::add(W* const* window, int proportion, int flag, int border,
                                                      wxSizerItem** itemOut, wxObject* userData) const
{
    ItemSpec entry = next(proportion, flag, border, itemOut, userData);
    entry.kind_ = ItemSpec::Kind::WindowVariable;
    entry.subject_ = window;
    entry.read_ = [](const void* variable) -> void* {
        return static_cast<wxWindow*>(*static_cast<W* const*>(variable));
    };
    return entry;
}

template <typename Self>
SizerBuilder::ItemSpec SizerBuilder::Chain<Self>::add(wxWindow* window, int proportion, int flag, int border,
                                                      wxSizerItem** itemOut, wxObject* userData) const
{
    ItemSpec entry = next(proportion, flag, border, itemOut, userData);
    entry.kind_ = ItemSpec::Kind::Window;
    entry.subject_ = window;
    return entry;
}

template <typename Self>
template <typename S>
    requires std::derived_from<S, wxSizer>
SizerBuilder::ItemSpec SizerBuilder::Chain<Self>::addSizer(S* const* sizer, int proportion, int flag, int border,
                                                           wxSizerItem** itemOut, wxObject* userData) const
{
    ItemSpec entry = next(proportion, flag, border, itemOut, userData);
    entry.kind_ = ItemSpec::Kind::SizerVariable;
    entry.subject_ = sizer;
    entry.read_ = [](const void* variable) -> void* {
        return static_cast<wxSizer*>(*static_cast<S* const*>(variable));
    };
    return entry;
}

template <typename Self>
SizerBuilder::ItemSpec SizerBuilder::Chain<Self>::add(Space space, int flag, int border, wxSizerItem** itemOut,
                                                      wxObject* userData) const
{
    ItemSpec entry = next(0, flag, border, itemOut, userData);
    entry.kind_ = ItemSpec::Kind::SpaceValue;
    entry.space_ = space;
    return entry;
}

template <typename Self>
SizerBuilder::ItemSpec SizerBuilder::Chain<Self>::add(const Space* space, int flag, int border,
                                                      wxSizerItem** itemOut, wxObject* userData) const
{
    ItemSpec entry = next(0, flag, border, itemOut, userData);
    entry.kind_ = ItemSpec::Kind::SpaceReference;
    entry.subject_ = space;
    return entry;
}

template <typename Self>
SizerBuilder::ItemSpec SizerBuilder::Chain<Self>::add(const ItemSpec& nested, int proportion, int flag, int border,
                                                      wxSizerItem** itemOut, wxObject* userData) const
{
    ItemSpec entry = next(proportion, flag, border, itemOut, userData);
    entry.kind_ = ItemSpec::Kind::Nested;
    entry.nested_ = &nested;
    return entry;
}

template <typename Self>
SizerBuilder::ItemSpec SizerBuilder::Chain<Self>::add(Head& nested, int proportion, int flag, int border,
                                                      wxSizerItem** itemOut, wxObject* userData) const
{
    ItemSpec entry = next(proportion, flag, border, itemOut, userData);
    entry.kind_ = ItemSpec::Kind::Nested;
    entry.nestedHead_ = &nested;
    return entry;
}

} // namespace zarn::gui::wx
