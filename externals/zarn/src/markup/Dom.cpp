#include "zarn/markup/Dom.h"


#include <filesystem>
#include <fstream>
#include <system_error>

#include "zarn/os/Files.h"
#include "zarn/base/Format.h"
#include "zarn/os/Path.h"
#include "zarn/io/Stream.h"
#include "zarn/markup/XmlDoc.h"

namespace zarn {

Dom::Dom() { clear(); }

Dom::Dom(const Dom& other) : thread::RCObjectBase(other)
{
    clear();
    root_->copyChildren(*other.root_);
}

Dom::~Dom()
{
    dropContent();
    arena_->release();
}

void Dom::dropContent() noexcept
{
    // A document as read from text: the arena's blocks take every node at
    // once, with no walk over hundreds of thousands of them.
    if (arena_ != nullptr && arena_->canDropNodes() && root_ != nullptr && root_->arena() == arena_) {
        holder_.forgetChildren();
        root_ = nullptr;
        arena_->dropNodes();
        return;
    }
    holder_.clear();
    root_ = nullptr;
}

void Dom::clear()
{
    // A fresh arena: the old one's blocks go with its last node.
    replaceRoot(DomRoot::makeInNewArena());
}

void Dom::replaceRoot(std::unique_ptr<DomRoot> root) noexcept
{
    dropContent();
    DomArena* arena = root->arena();
    arena->retain();
    if (arena_ != nullptr)
        arena_->release();
    arena_ = arena;
    root_ = root.get();
    holder_.attachOwn(std::move(root));
}

XmlParseResult Dom::readXml(const String& text)
{
    XmlDoc codec;
    return codec.readText(*this, text);
}

XmlParseResult Dom::readFile(const String& path)
{
    const std::string native = toUtf8(path);
    std::error_code ec;
    std::ifstream in;
    // A folder opens as a stream on this platform but reads nothing.
    if (!std::filesystem::is_directory(native, ec))
        in.open(native, std::ios::in | std::ios::binary);
    if (!in.is_open())
        throw Exception(translate(u"Could not open file for reading: %0").arg(path));
    XmlDoc codec;
    return codec.read(*this, in);
}

void Dom::writeFile(const String& path) const
{
    // Made first: a node that cannot be written leaves the file alone.
    const std::string bytes = XmlDoc().writeBytes(*this);

    writeFileAtomically(
        path,
        [&](TStream& stream) {
            stream.write(bytes.data(), bytes.size());
            stream.flush();
        },
        [&path](AtomicWriteStep step, const Exception& e) {
            if (step == AtomicWriteStep::CreateTemporary)
                throw Exception(translate(u"Could not open file for writing: %0").arg(path));
            Exception failure(translate(u"Could not write file: %0").arg(path));
            failure.setSecondText(e.message());
            throw failure;
        });
}

void Dom::toString(const DomNode& node, String& out)
{
    XmlDoc codec;
    codec.writeNodeToString(node, out);
}

void Dom::childrenToString(const DomNode& node, String& out)
{
    XmlDoc codec;
    codec.writeChildrenToString(node, out);
}

} // namespace zarn
