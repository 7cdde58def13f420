// Compiled message catalogs (.mo) from bytes: whatever they hold, the catalog loads or is refused
// with a reason, without reading past the input; a refused catalog translates nothing.
#include "fuzzsupport.hpp"

#include "vek/common/messagecatalog.hpp"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelmo::fuzz::check;
    vek::cmn::MessageCatalog catalog;
    check(catalog.loadFromMemory(data, size), "loading from memory failed");
    check(catalog.problem().empty() || catalog.size() == 0, "a refused catalog kept entries");
    catalog.find(L"", L"Wieża");
    catalog.find(L"przycisk", L"Start");
    return 0;
}
