#pragma once
// A library the program opens at the first call of one of its functions, and the lookup of
// those functions: the shims (libpq_ondemand.cpp, sdl_ondemand.cpp, openssl_ondemand.cpp)
// define the functions the program calls, so that it is linked as needed and starts
// without the library. A library or function missing ends the program with a message.
#include <dlfcn.h>
#include <errno.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace gm::ondemand {

// `what` names the library in the message, e.g. "the TLS library".
inline void* open(const char* file, const char* what) {
    void* h = dlopen(file, RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        std::fprintf(stderr, "%s: cannot load %s: %s\n", program_invocation_short_name, what, why ? why : "");
        _exit(1);
    }
    return h;
}

template <class F>
F* resolve(void* lib, const char* name, const char* what) {
    void* p = dlsym(lib, name);
    if (!p) {
        std::fprintf(stderr, "%s: %s has no %s\n", program_invocation_short_name, what, name);
        _exit(1);
    }
    F* f = nullptr;
    static_assert(sizeof f == sizeof p);
    std::memcpy(&f, &p, sizeof f);
    return f;
}

}  // namespace gm::ondemand
