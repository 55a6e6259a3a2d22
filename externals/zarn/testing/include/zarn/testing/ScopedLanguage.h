#pragma once
// An interface language for the life of a test: the texts it knows come back
// translated, every other text unchanged; the translator is removed again at
// the end.

#include <map>
#include <string>
#include <utility>

#include "zarn/base/Format.h"
#include "zarn/base/String.h"

namespace zarn::test {

class ScopedLanguage {
public:
    using Texts = std::map<std::u16string, std::u16string>;

    explicit ScopedLanguage(Texts texts) : texts_(std::move(texts))
    {
        Translator::instance().install(this, [](void* context, String& out, const String& in) {
            const Texts& texts = static_cast<ScopedLanguage*>(context)->texts_;
            const auto it = texts.find(in);
            out = it == texts.end() ? in : String(it->second);
        });
    }
    ~ScopedLanguage() { Translator::instance().install(nullptr, {}); }
    ScopedLanguage(const ScopedLanguage&) = delete;
    ScopedLanguage& operator=(const ScopedLanguage&) = delete;

private:
    Texts texts_;
};

} // namespace zarn::test
