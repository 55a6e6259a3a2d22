/*
 * Keeps help records by name and fills them from an XML index. HelpIndex::load() parses the whole
 * text first, then walks the item elements under resources, gathers each one in entry_ and hands
 * it to parseEntry(), which merges it into what is stored under that name. Items are stored one by
 * one, so an exception halfway leaves the earlier ones in the registry. Lookups go through get(),
 * which creates a missing record, or find(), which throws.
 */
#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <string_view>
#include <utility>

#include "zarn/base/Format.h"
#include "zarn/io/Stream.h"
#include "zarn/markup/XmlNodeTable.h"
#include "zarn/text/NumberText.h"

namespace zarn::gui::wx {

namespace {

// The index's own second level of references, for mnemonics, tabs and the
// two texts that its authors wrote as entities.
String decodeHelpIndexText(std::u16string_view text)
{
    // Text is decoded in one pass and the output is not looked at again, so "&amp;tab;" becomes
    // "&tab;" and not a tab. An ampersand that starts none of these references is kept as it is.
    static constexpr std::pair<std::u16string_view, char16_t> kRefs[] = {
        {u"&amp;", u'&'}, {u"&tab;", u'\t'}, {u"&nbsp;", u'\u00a0'}, {u"&apos;", u'\''}};
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        bool replaced = false;
        if (text[i] == u'&') {
            for (const auto& [ref, ch] : kRefs) {
                if (text.substr(i).starts_with(ref)) {
                    out += ch;
                    // The loop's own ++i steps over the last character: for "&tab;" i grows by 4
                    // here and by 1 there.
                    i += ref.size() - 1;
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += text[i];
    }
    return out;
}

enum class HelpIndexElement { None, Resources, Id, Item, Title, Tip, Status, Help, Context };

HelpIndexElement helpIndexElementCode(std::string_view name)
{
    static constexpr std::pair<std::string_view, HelpIndexElement> kNames[] = {
        {"resources", HelpIndexElement::Resources}, {"id", HelpIndexElement::Id},
        {"item", HelpIndexElement::Item},           {"title", HelpIndexElement::Title},
        {"tip", HelpIndexElement::Tip},             {"status", HelpIndexElement::Status},
        {"help", HelpIndexElement::Help},           {"context", HelpIndexElement::Context}};
    for (const auto& [known, code] : kNames)
        if (known == name)
            return code;
    return HelpIndexElement::None;
}

} // namespace

HelpIdRegistry& HelpIdRegistry::instance()
{
    static HelpIdRegistry registry;
    return registry;
}

// operator[] adds an empty record for a new name; the name is filled in at once, so that a record
// made here carries its own key.
HelpIdData& HelpIdRegistry::get(const std::string& name)
{
    HelpIdData& record = entries_[name];
    if (record.name.empty())
        record.name = name;
    return record;
}

HelpIdData& HelpIdRegistry::find(const std::string& name)
{
    const auto it = entries_.find(name);
    if (it == entries_.end())
        throw HelpIdNotFoundException(translate(u"Help ID not found: %0").arg(fromUtf8(name)));
    return it->second;
}

// The first entry for a name is stored whole. A later one overwrites only with the fields it
// fills: a stored title "Open" with tip "A", then an entry with only tip "B", gives title "Open"
// and tip "B". An empty text thus cannot erase an older one, and a negative context leaves the
// stored number.
void HelpIdRegistry::parseEntry(const std::string& name, const HelpIdData& entry)
{
    // One search serves both the lookup and the insertion.
    const auto it = entries_.lower_bound(name);
    if (it == entries_.end() || it->first != name) {
        HelpIdData& record = entries_.emplace_hint(it, name, entry)->second;
        if (record.name.empty())
            record.name = name;
        return;
    }
    HelpIdData& record = it->second;
    for (auto field : {&HelpIdData::title, &HelpIdData::tip, &HelpIdData::status, &HelpIdData::help})
        if (!(entry.*field).empty())
            record.*field = entry.*field;
    if (entry.context >= 0)
        record.context = entry.context;
}

void HelpIdRegistry::load(const char* begin, const char* end) { HelpIndex::load(*this, begin, end); }

HelpIdData& helpId(const std::string& name) { return HelpIdRegistry::instance().get(name); }

} // namespace zarn::gui::wx

namespace zarn {

using gui::wx::HelpIndexElement;
using gui::wx::helpIndexElementCode;
using gui::wx::decodeHelpIndexText;

void HelpIndex::load(gui::wx::HelpIdRegistry& registry, const char* begin, const char* end)
{
    HelpIndex index(registry);
    const XmlParseResult result = index.dom_.parse(begin, size_t(end - begin));
    if (!result)
        throw Exception(translate(u"Failed to parse help xml line %0 col %1").arg(result.line).arg(result.column));
    index.readResources();
}

void HelpIndex::readResources()
{
    const XmlNodeId resources = dom_.findChildElementUtf8(XmlNodeTable::root(), "resources");
    if (resources == 0)
        throw Exception(translate(u"Failed to parse help xml: resources section not found"));
    // Without the attribute translate_ keeps its initial value; a value that stringToBool()
    // reports as unreadable turns translation off.
    if (const XmlNodeId flag = dom_.findAttributeUtf8(resources, "translate"); flag != 0) {
        bool ok = false;
        translate_ = stringToBool(dom_.text(flag), &ok) && ok;
    }
    for (XmlNodeId child = dom_.firstChild(resources); child != 0; child = dom_.nextSibling(child))
        if (dom_.isElement(child) && helpIndexElementCode(dom_.name(child)) == HelpIndexElement::Item)
            readItem(child);
}

void HelpIndex::readItem(XmlNodeId item)
{
    // Starts each item from an empty entry, so that no field of the item before it is carried
    // over.
    entry_ = gui::wx::HelpEntry{};
    const XmlNodeId id = dom_.findAttributeUtf8(item, "id");
    if (id == 0)
        throw Exception(translate(u"Help system parse error: <item> is missing id attibute"));
    entry_.name = dom_.textUtf8(id);
    readItemFields(item);
    registry_.parseEntry(entry_.name, entry_);
}

void HelpIndex::readItemFields(XmlNodeId item)
{
    for (XmlNodeId element = dom_.firstChild(item); element != 0; element = dom_.nextSibling(element)) {
        if (!dom_.isElement(element))
            continue;
        const HelpIndexElement code = helpIndexElementCode(dom_.name(element));
        if (code == HelpIndexElement::None)
            continue;
        // Translated in the tree itself, before the switch, so that the written-out help markup
        // gets the translation as well as the plain texts. The lookup sees the text before
        // decodeHelpIndexText() has changed it.
        if (translate_)
            translateTextChildren(element);
        switch (code) {
        case HelpIndexElement::Title:
            entry_.title.clear();
            appendElementText(element, entry_.title);
            break;
        case HelpIndexElement::Tip:
            entry_.tip.clear();
            appendElementText(element, entry_.tip);
            break;
        case HelpIndexElement::Status:
            entry_.status.clear();
            appendElementText(element, entry_.status);
            break;
        // Help keeps its markup, so the node is written out as XML instead of being flattened by
        // appendElementText().
        case HelpIndexElement::Help: {
            TStdStringStream text;
            XmlWriteOptions options;
            options.declaration = false;
            options.pretty = false;
            dom_.writeNode(text, element, options);
            entry_.help = fromUtf8(text.str());
            break;
        }
        case HelpIndexElement::Context: {
            String text;
            appendElementText(element, text);
            // A text that is no number throws BadStringConversion.
            entry_.context = text.toInt();
            break;
        }
        default:
            break;
        }
    }
}

// Only direct text children are translated; text inside a nested element stays as it is.
void HelpIndex::translateTextChildren(XmlNodeId element)
{
    for (XmlNodeId child = dom_.firstChild(element); child != 0; child = dom_.nextSibling(child))
        if (dom_.kind(child) == XmlNodeKind::Text)
            dom_.setText(child, Translator::instance().translate(dom_.text(child)));
}

// Flattens nested elements depth first, in document order: text "a", a bold element holding "b", a
// br, then text "c" give "ab", a newline and "c".
void HelpIndex::appendElementText(XmlNodeId element, String& out) const
{
    for (XmlNodeId child = dom_.firstChild(element); child != 0; child = dom_.nextSibling(child)) {
        if (dom_.kind(child) == XmlNodeKind::Text)
            out += decodeHelpIndexText(dom_.text(child));
        else if (dom_.isElement(child) && dom_.name(child) == "br")
            out += u'\n';
        else if (dom_.isElement(child))
            appendElementText(child, out);
    }
}

} // namespace zarn
