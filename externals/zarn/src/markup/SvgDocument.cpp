#include "zarn/markup/SvgDocument.h"

#include <cstdlib>

#include "zarn/base/Format.h"
#include "zarn/markup/XmlNodeTable.h"

namespace zarn {

namespace {

double numberAttribute(const XmlNodeTable& table, XmlNodeId element, std::string_view name)
{
    const XmlNodeId attribute = table.findAttributeUtf8(element, name);
    if (attribute == 0)
        return 0;
    const std::string value = toUtf8(table.text(attribute));
    return std::atof(value.c_str());
}

} // namespace

SvgDocument::Handle SvgDocument::create() { return std::make_unique<SvgDocument>(); }

void SvgDocument::reset(Handle& handle) { handle = create(); }

void SvgDocument::parse(Handle& handle, std::string_view text)
{
    if (!handle)
        handle = create();
    XmlNodeTable table;
    const XmlParseResult result = table.parse(text);
    if (!result.success)
        throw SvgParseException(FormatArg(String(u"SVG parse error at line %0, column %1: %2"))
                                    .arg(result.line)
                                    .arg(result.column)
                                    .arg(result.message)
                                    .str());
    const XmlNodeId root = table.firstChildOfKind(XmlNodeTable::root(), XmlNodeKind::Element);
    if (root == 0 || !table.nameEquals(root, "svg"))
        throw SvgParseException(String(u"SVG document has no svg root element"));
    handle->text_.assign(text);
    handle->width_ = numberAttribute(table, root, "width");
    handle->height_ = numberAttribute(table, root, "height");
}

} // namespace zarn
