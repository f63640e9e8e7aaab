#include "api/idna.hpp"

#include <dlfcn.h>
#include <unicode/uidna.h>
#include <unicode/uvernum.h>

#include <climits>
#include <cstdint>
#include <mutex>
#include <string>

#include "api/url.hpp"

namespace quarnel::idna {

namespace {

// ICU's C functions carry its major version in their names (uidna_openUTS46_72
// for ICU 72); the headers map each plain name to that, so the string of the
// expanded name is the symbol to look up in the library of the same version.
#define QUARNEL_ICU_SYMBOL_TEXT(name) #name
#define QUARNEL_ICU_SYMBOL(name) QUARNEL_ICU_SYMBOL_TEXT(name)

constexpr const char* kLibraryName = "libicuuc.so." U_ICU_VERSION_SHORT;

// UTS #46 with the URL Standard's options: CheckBidi, CheckJoiners and
// nontransitional processing on; UseSTD3ASCIIRules off (no flag given).
constexpr std::uint32_t kOptions =
    UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE;

// What ICU reports for the checks that the URL Standard turns off
// (CheckHyphens and VerifyDnsLength): these are not errors here.
constexpr std::uint32_t kIgnoredErrors = UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG |
                                         UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
                                         UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

struct Uts46 {
    const UIDNA* idna;
    decltype(&uidna_nameToASCII_UTF8) name_to_ascii;
};

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The UTS #46 converter, opened once and kept for the life of the process.
const Uts46& uts46() {
    static Uts46 converter{};
    static std::string failure;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        void* handle = ::dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            const char* reason = ::dlerror();
            failure = reason ? reason : std::string(kLibraryName) + " cannot be loaded";
            return;
        }
        decltype(&uidna_openUTS46) open_uts46 = nullptr;
        if (!resolve(handle, QUARNEL_ICU_SYMBOL(uidna_openUTS46), open_uts46) ||
            !resolve(handle, QUARNEL_ICU_SYMBOL(uidna_nameToASCII_UTF8), converter.name_to_ascii)) {
            failure = std::string(kLibraryName) + " lacks a function this program needs";
            return;
        }
        UErrorCode status = U_ZERO_ERROR;
        converter.idna = open_uts46(kOptions, &status);
        if (U_FAILURE(status) || converter.idna == nullptr) {
            failure = std::string(kLibraryName) + " cannot open its UTS #46 converter";
        }
    });
    if (!failure.empty()) throw url::UrlError(std::string(url::kDomainNamesUnavailable) + ": " + failure);
    return converter;
}

}  // namespace

std::string to_ascii(std::string_view domain) {
    if (domain.size() > INT_MAX) throw url::UrlError(std::string(url::kInvalidDomainName));
    const Uts46& converter = uts46();
    std::string ascii(domain.size() * 2 + 64, '\0');
    for (;;) {
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length =
            converter.name_to_ascii(converter.idna, domain.data(), static_cast<std::int32_t>(domain.size()),
                                    ascii.data(), static_cast<std::int32_t>(ascii.size()), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            ascii.assign(static_cast<std::size_t>(length), '\0');
            continue;
        }
        if (U_FAILURE(status) || (info.errors & ~kIgnoredErrors) != 0) {
            throw url::UrlError(std::string(url::kInvalidDomainName));
        }
        ascii.resize(static_cast<std::size_t>(length));
        return ascii;
    }
}

}  // namespace quarnel::idna
