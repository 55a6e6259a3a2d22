/*
 * Keeps tag names in an XML document: the root element is called tags, and a name is an attribute
 * of a tag element below it. load() and read() parse into a separate document, which adopt()
 * installs only after checking its root, so a failure leaves the current content as it was.
 * Lookups and edits work directly on the tree, and changes reach the disk only through save().
 */
#include <setup/document/TagDefinitionsFile.h>

#include "zarn/base/Exception.h"
#include "zarn/base/Format.h"
#include "zarn/markup/Dom.h"
#include "zarn/markup/XmlDoc.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr char16_t kTagsRoot[] = u"tags";
constexpr char16_t kTagElement[] = u"tag";
constexpr char16_t kNameAttribute[] = u"name";

// Skips children of the document that are not elements, such as a comment before the root. The
// cast lets the caller edit a tree reached through a const reference.
zarn::DomElement* documentElement(const zarn::Dom& dom)
{
    for (const auto& node : dom.root().children())
        if (node->asElement() != nullptr)
            return const_cast<zarn::DomElement*>(node->asElement());
    return nullptr;
}

[[noreturn]] void failedToLoad(const zarn::String& path, const zarn::String& reason)
{
    zarn::Exception failure(zarn::translate(u"Failed to load tag definitions file: %0").arg(path));
    if (!reason.empty())
        failure.setSecondText(reason);
    throw failure;
}

} // namespace

TagDefinitionsFile::TagDefinitionsFile() : dom_(std::make_unique<zarn::Dom>())
{
    root_ = dom_->root().addElement(zarn::String(kTagsRoot));
}

TagDefinitionsFile::~TagDefinitionsFile() = default;

void TagDefinitionsFile::adopt(std::unique_ptr<zarn::Dom> dom, const zarn::String& path)
{
    zarn::DomElement* root = documentElement(*dom);
    if (root == nullptr || root->name() != kTagsRoot)
        throw zarn::Exception(
            zarn::translate(u"Tag definitions file does not contain a root <tags> element: %0").arg(path));
    // root_ points into the document that dom_ owns, so the two must change together. Moving the
    // pointer does not move the document, so root stays valid.
    dom_ = std::move(dom);
    root_ = root;
}

void TagDefinitionsFile::load(const zarn::String& path)
{
    std::error_code error;
    const std::filesystem::path native(zarn::toUtf8(std::u16string_view(path)));
    // A missing file counts as an empty list. If the check itself fails, error is set and the path
    // goes on to readFile() instead of being taken as missing.
    if (!std::filesystem::exists(native, error) && !error) {
        dom_ = std::make_unique<zarn::Dom>();
        root_ = dom_->root().addElement(zarn::String(kTagsRoot));
        return;
    }
    auto dom = std::make_unique<zarn::Dom>();
    zarn::XmlParseResult result;
    try {
        // Failure can arrive as an exception or as a false result; both end in failedToLoad() with
        // the parser's message as the second text.
        result = dom->readFile(path);
    } catch (const zarn::DomXmlException& e) {
        failedToLoad(path, e.message());
    }
    if (!result)
        failedToLoad(path, result.message);
    adopt(std::move(dom), path);
}

// The path is used only in error messages; the content comes from bytes alone.
void TagDefinitionsFile::read(std::string_view bytes, const zarn::String& path)
{
    auto dom = std::make_unique<zarn::Dom>();
    zarn::XmlDoc codec;
    // With throwing turned off, a parse error comes back in the result and is reported through
    // failedToLoad().
    codec.setThrowOnParseError(false);
    const zarn::XmlParseResult result = codec.read(*dom, bytes);
    if (!result)
        failedToLoad(path, result.message);
    adopt(std::move(dom), path);
}

void TagDefinitionsFile::save(const zarn::String& path) const
{
    dom_->writeFile(path);
}

std::string TagDefinitionsFile::bytes() const
{
    return zarn::XmlDoc().writeBytes(*dom_);
}

std::vector<zarn::String> TagDefinitionsFile::names() const
{
    std::vector<zarn::String> names;
    for (const auto& node : root_->children()) {
        const zarn::DomElement* element = node->asElement();
        if (element == nullptr || element->name() != kTagElement)
            continue;
        bool found = false;
        zarn::String name = element->attribute(zarn::String(kNameAttribute), &found);
        // Elements without the attribute are left out; repeated names are kept, in document order.
        if (found)
            names.push_back(std::move(name));
    }
    return names;
}

zarn::DomElement* TagDefinitionsFile::findTag(const zarn::String& name) const
{
    for (const auto& node : root_->children()) {
        const zarn::DomElement* element = node->asElement();
        if (element == nullptr || element->name() != kTagElement)
            continue;
        bool found = false;
        // Testing found as well keeps an element without the attribute from matching whatever the
        // call returns for it.
        if (element->attribute(zarn::String(kNameAttribute), &found) == name && found)
            return const_cast<zarn::DomElement*>(element);
    }
    return nullptr;
}

bool TagDefinitionsFile::contains(const zarn::String& name) const
{
    return findTag(name) != nullptr;
}

bool TagDefinitionsFile::define(const zarn::String& name)
{
    // A name already present leaves the tree unchanged, and the false answer tells the caller that
    // there is nothing to save.
    if (findTag(name) != nullptr)
        return false;
    root_->addElement(zarn::String(kTagElement))->setAttribute(zarn::String(kNameAttribute), name);
    return true;
}

bool TagDefinitionsFile::remove(const zarn::String& name)
{
    zarn::DomElement* tag = findTag(name);
    if (tag == nullptr)
        return false;
    // The element belongs to the tree, so tag must not be used after this call.
    root_->removeChild(tag);
    return true;
}
