#include <opalite/Session.h>

#include <opalite/ValueAccessors.h>
#include <opalite5/Identifiers.h>

#include <utility>

namespace Opalite5 {

OP5_PARAMS makeParams(uint32_t kind, uint64_t pointer, uint64_t size) noexcept
{
    OP5_PARAMS params{};
    params.kind = kind;
    params.pointer = pointer;
    params.size = size;
    return params;
}

Session::Session()
{
    newSession();
}

Session::Session(OP5_SESSION shared) : session_(shared)
{
    if (session_)
        OP5_addRefCount(session_);
}

Session::Session(const Session& other) : Session(other.session_) {}

Session& Session::operator=(const Session& other)
{
    if (this != &other && session_ != other.session_) {
        OP5_SESSION shared = other.session_;
        if (shared)
            OP5_addRefCount(shared);
        release();
        session_ = shared;
    }
    return *this;
}

Session::Session(Session&& other) noexcept : session_(std::exchange(other.session_, nullptr)) {}

Session& Session::operator=(Session&& other) noexcept
{
    if (this != &other) {
        release();
        session_ = std::exchange(other.session_, nullptr);
    }
    return *this;
}

Session::~Session()
{
    release();
}

void Session::release() noexcept
{
    if (session_) {
        OP5_remRefCount(session_);
        session_ = nullptr;
    }
}

void Session::newSession()
{
    OP5_SESSION fresh = OP5_newSession();
    if (!fresh)
        throw Exception("Failed to create session");
    OP5_addRefCount(fresh);
    session_ = fresh;
}

void Session::close()
{
    release();
}

void Session::create()
{
    close();
    newSession();
}

uint32_t Session::open(const OP5_PARAMS* params)
{
    create();
    return OP5_open(session_, params);
}

uint32_t Session::save(const OP5_PARAMS* params)
{
    return OP5_save(session_, params);
}

uint32_t Session::saveToFile(const zarn::String& path)
{
    const std::u16string wide(path);
    const OP5_PARAMS params = makeParams(OP5_KIND_PATH, reinterpret_cast<uint64_t>(wide.c_str()));
    return save(&params);
}

uint32_t Session::saveToBuffer(zarn::ByteBuffer& buffer)
{
    const OP5_PARAMS query{};
    const uint64_t size = OP5_saveSize(session_, &query);
    if (size == 0) {
        buffer.resize(0);
        const int32_t error = OP5_lastError(session_);
        return error != 0 ? static_cast<uint32_t>(error) : OP5_E_GENERAL;
    }
    buffer.reserve(size);
    buffer.resize(size);
    const OP5_PARAMS params =
        makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(buffer.data()), size);
    const uint32_t status = save(&params);
    if (status != 0)
        buffer.resize(0);
    return status;
}

uint32_t Session::openFromMemory(const void* bytes, uint64_t size)
{
    const OP5_PARAMS params = makeParams(OP5_KIND_MEMORY, reinterpret_cast<uint64_t>(bytes), size);
    return open(&params);
}

const char* Session::lastErrorString() const noexcept
{
    const char* text = session_ ? OP5_lastErrorString(session_) : nullptr;
    return text ? text : "";
}

int32_t Session::lastError() const noexcept
{
    return session_ ? OP5_lastError(session_) : 0;
}

LegacySession::LegacySession() : current_(root()) {}

LegacySession::LegacySession(OP5_SESSION shared) : Session(shared), current_(root()) {}

LegacySession::~LegacySession() = default;

void LegacySession::close()
{
    Session::close();
    current_ = nullptr;
}

void LegacySession::create()
{
    close();
    newSession();
    current_ = root();
}

uint32_t LegacySession::open(const OP5_PARAMS* params)
{
    create();
    const uint32_t status = OP5_open(handle(), params);
    current_ = root();
    return status;
}

uint32_t LegacySession::save(const OP5_PARAMS* params)
{
    return Session::save(params);
}

bool LegacySession::appendItem(uint16_t tid)
{
    OP5_ITEM child = Opalite5::appendItem(current_, tid);
    if (!child)
        return false;
    current_ = child;
    return true;
}

bool LegacySession::enterLastItem(uint16_t tid)
{
    const uint32_t count = OP5_getItemCount(current_, tid);
    OP5_ITEM child = count ? OP5_getItem(current_, tid, static_cast<int32_t>(count - 1)) : nullptr;
    if (!child)
        return false;
    current_ = child;
    return true;
}

bool LegacySession::findOutputByName(const zarn::String& name)
{
    const zarn::String wanted = zarn::toLower(name);
    const uint32_t count = OP5_getItemCount(current_, TID_OUTPUT);
    for (uint32_t i = 0; i < count; ++i) {
        OP5_ITEM output = OP5_getItem(current_, TID_OUTPUT, static_cast<int32_t>(i));
        std::u16string text;
        if (!output || !Opalite5::getUtf16(output, VID_NAME, text) || text.size() != name.size())
            continue;
        if (zarn::toLower(zarn::String(text)) == wanted) {
            current_ = output;
            return true;
        }
    }
    return false;
}

zarn::String LegacySession::currentName() const
{
    std::u16string text;
    getUtf16(VID_NAME, text);
    return zarn::String(text);
}

uint32_t LegacySession::vidSize(uint16_t vid, uint32_t flags) const noexcept
{
    return OP5_vidSize(vid, flags);
}

bool LegacySession::getValue(uint16_t vid, void* buffer, uint32_t size) const noexcept
{
    return OP5_getValue(current_, vid, buffer, size) != 0;
}

bool LegacySession::setValue(uint16_t vid, const void* buffer, uint32_t size) noexcept
{
    return OP5_setValue(current_, vid, buffer, size) == 0;
}

bool LegacySession::hasValue(uint16_t vid) const noexcept
{
    return OP5_hasValue(current_, vid);
}

bool LegacySession::getUtf16(uint16_t vid, std::u16string& text) const
{
    return Opalite5::getUtf16(current_, vid, text);
}

bool LegacySession::setUtf16(uint16_t vid, const char16_t* text) noexcept
{
    return OP5_setUtf16(current_, vid, text) == 0;
}

} // namespace Opalite5
