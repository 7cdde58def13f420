// Linked into the programs of sanitizer builds that may draw: keeps the GL driver loaded until
// the process ends. Mesa's driver keeps heap blocks that only its own static data points to; when
// the last display closes, the driver is unloaded with those blocks still allocated, and
// LeakSanitizer reports them as leaks that it cannot trace to any code (the code is gone by then).
// Keeping the driver loaded leaves those blocks reachable; every other leak is still reported.
#include <dlfcn.h>
#include <link.h>

#include <cstring>

namespace {

bool isGlDriver(void* handle)
{
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr) {
        return false;
    }
    const char* name = std::strrchr(map->l_name, '/');
    name = name ? name + 1 : map->l_name;
    const std::size_t length = std::strlen(name);
    const char suffix[] = "_dri.so";
    return length >= sizeof suffix - 1 && std::strcmp(name + length - (sizeof suffix - 1), suffix) == 0;
}

}  // namespace

// The program's own dlclose comes first in symbol lookup, so the GL libraries call this one.
extern "C" int dlclose(void* handle)
{
    using Close = int (*)(void*);
    static const Close next = reinterpret_cast<Close>(dlsym(RTLD_NEXT, "dlclose"));
    if (isGlDriver(handle)) {
        return 0;
    }
    return next(handle);
}
