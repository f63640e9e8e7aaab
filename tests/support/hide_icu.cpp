// Loaded with LD_PRELOAD, makes ICU look absent to quarnel-cli: dlopen of a
// name that starts with "libicuuc" fails as for a missing file, and dlerror
// says so; every other dlopen goes through.

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

std::string hidden_error;

template <class Function>
Function next_definition(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" void* dlopen(const char* file, int mode) {
    if (file != nullptr && std::strncmp(file, "libicuuc", 8) == 0) {
        hidden_error = std::string(file) + ": cannot open shared object file: No such file or directory";
        return nullptr;
    }
    static const auto real = next_definition<void* (*)(const char*, int)>("dlopen");
    return real(file, mode);
}

extern "C" char* dlerror() {
    static std::string reported;
    if (!hidden_error.empty()) {
        reported = std::move(hidden_error);
        hidden_error.clear();
        return reported.data();
    }
    static const auto real = next_definition<char* (*)()>("dlerror");
    return real();
}
