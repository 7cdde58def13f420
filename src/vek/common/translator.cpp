#include "vek/common/translator.hpp"

#include <mutex>

namespace vek::cmn {

namespace {

struct Current
{
    std::mutex mutex;  // guards catalog; the catalog itself is never changed once shared
    std::shared_ptr<const MessageCatalog> catalog;
};

// Made on first use, so that a text built while statics are made still finds it.
Current& current()
{
    static Current state;
    return state;
}

}  // namespace

void Translator::setCatalog(std::shared_ptr<const MessageCatalog> catalog)
{
    Current& state = current();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.catalog = std::move(catalog);
}

std::wstring Translator::translate(const std::wstring& context, const std::wstring& text)
{
    std::shared_ptr<const MessageCatalog> catalog;
    {
        Current& state = current();
        std::lock_guard<std::mutex> lock(state.mutex);
        catalog = state.catalog;
    }
    const std::wstring* found = catalog ? catalog->find(context, text) : nullptr;
    return found != nullptr ? *found : text;
}

}  // namespace vek::cmn
