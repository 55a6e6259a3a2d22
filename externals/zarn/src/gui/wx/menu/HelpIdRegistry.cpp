#include "zarn/gui/wx/menu/HelpIdRegistry.h"

#include <string_view>

#include "zarn/base/Format.h"
#include "zarn/markup/XmlNodeTable.h"

namespace zarn::gui::wx {

namespace {

// The table's own second level of references, for menu mnemonics and tabs.
String decodeTableText(const String& text)
{
    String out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const std::u16string_view rest = std::u16string_view(text).substr(i);
        if (rest.starts_with(u"&amp;")) {
            out += u'&';
            i += 4;
        } else if (rest.starts_with(u"&tab;")) {
            out += u'\t';
            i += 4;
        } else {
            out += text[i];
        }
    }
    return out;
}

String childText(const XmlNodeTable& table, XmlNodeId item, std::string_view name)
{
    String text;
    const XmlNodeId element = table.findChildElementUtf8(item, name);
    if (element == 0)
        return text;
    for (XmlNodeId child = table.firstChild(element); child != 0; child = table.nextSibling(child))
        if (table.kind(child) == XmlNodeKind::Text || table.kind(child) == XmlNodeKind::CData)
            text += table.text(child);
    return decodeTableText(text);
}

} // namespace

HelpIdRegistry& HelpIdRegistry::instance()
{
    static HelpIdRegistry registry;
    return registry;
}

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

void HelpIdRegistry::parseEntry(const std::string& name, const HelpIdData& entry)
{
    const auto it = entries_.find(name);
    if (it == entries_.end()) {
        HelpIdData& record = entries_.emplace(name, entry).first->second;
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

void HelpIdRegistry::load(const char* begin, const char* end) { HelpXmlParser(*this, begin, end).parse(); }

HelpIdData& helpId(const std::string& name) { return HelpIdRegistry::instance().get(name); }

HelpXmlParser::HelpXmlParser(HelpIdRegistry& registry, const char* begin, const char* end)
    : registry_(registry), begin_(begin), end_(end)
{
}

void HelpXmlParser::parse()
{
    XmlNodeTable table;
    const XmlParseResult result = table.parse(begin_, size_t(end_ - begin_));
    if (!result)
        throw Exception(translate(u"Failed to parse help xml line %0 col %1").arg(result.line).arg(result.column));
    const XmlNodeId resources = table.findChildElementUtf8(XmlNodeTable::root(), "resources");
    if (resources == 0)
        return;
    for (XmlNodeId item = table.findChildElementUtf8(resources, "item"); item != 0;
         item = table.findChildElementUtf8(resources, "item", item)) {
        HelpIdData entry;
        if (const XmlNodeId id = table.findAttributeUtf8(item, "id"); id != 0)
            entry.name = table.textUtf8(id);
        else
            entry.name = toUtf8(childText(table, item, "id"));
        entry.title = childText(table, item, "title");
        entry.tip = childText(table, item, "tip");
        entry.status = childText(table, item, "status");
        entry.help = childText(table, item, "help");
        const String context = trim(childText(table, item, "context"));
        bool ok = false;
        const int value = context.toInt(&ok);
        entry.context = ok ? value : -1;
        registry_.parseEntry(entry.name, entry);
    }
}

} // namespace zarn::gui::wx
