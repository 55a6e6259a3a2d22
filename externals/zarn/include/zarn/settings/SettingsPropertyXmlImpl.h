#pragma once
// A setting that keeps the whole state of one object as the text of an XML
// archive: the object serialises itself as one value under "v".

#include <concepts>
#include <cstdint>
#include <exception>
#include <type_traits>

#include "zarn/io/Archive.h"
#include "zarn/settings/SettingsProperty.h"
#include "zarn/value/ArchiveXmlDoc.h"

namespace zarn {

template <typename T>
class SettingsPropertyXmlImpl : public SettingsProperty {
public:
    // The object outlives the property.
    SettingsPropertyXmlImpl(const String& key, T* object) : SettingsProperty(key), object_(object) {}

    T* object() const noexcept { return object_; }

    // Loads the object from the XML text in value. Whole or not at all: a
    // damaged text or a state the object rejects half way throws the archive's
    // exception with the object as it was. An absent "v" leaves it unchanged.
    void readValue(const Variant& value, uint32_t options)
    {
        ArchiveXmlDoc archive(options | archiveflags::kRead);
        archive.parse(toUtf8(value.toString()));
        if constexpr (std::is_copy_assignable_v<T> && std::is_copy_constructible_v<T>) {
            T copy(*object_);
            if (serializeElement(archive, L"v", copy))
                *object_ = std::move(copy);
        } else {
            // Windows cannot be copied: keep their state to put back.
            const Variant before = writeValue(options);
            try {
                serializeElement(archive, L"v", *object_);
            } catch (...) {
                const std::exception_ptr failure = std::current_exception();
                restore(before, options);
                std::rethrow_exception(failure);
            }
        }
    }

    // The object's state as formatted XML text, a String variant.
    Variant writeValue(uint32_t options)
    {
        ArchiveXmlDoc archive(options | archiveflags::kWrite);
        serializeElement(archive, L"v", *object_);
        archive.setPrettyPrint(true);
        return Variant(archive.toString());
    }

    void apply(const Variant& value) override { readValue(value, 0); }
    Variant currentValue() override { return writeValue(0); }

private:
    void restore(const Variant& before, uint32_t options) noexcept
    {
        try {
            ArchiveXmlDoc archive(options | archiveflags::kRead);
            archive.parse(toUtf8(before.toString()));
            serializeElement(archive, L"v", *object_);
        } catch (...) {
            // Its own state read back: nothing more to fall back on.
        }
    }

    T* object_;
};

} // namespace zarn
