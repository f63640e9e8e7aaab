// A stand-in for libcurl.so.4, found first through LD_LIBRARY_PATH, to see
// how the program treats a library that lacks what it depends on. The
// variable QUARNEL_FAKE_CURL picks the fault:
//   "old"          reports version 7.64.0
//   "no-https"     reports no https among its protocols
//   "refuses-*"    refuses the option whose number follows the dash
// It never transfers anything.

#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdlib>
#include <cstring>

namespace {

const char* fault() {
    const char* value = std::getenv("QUARNEL_FAKE_CURL");
    return value ? value : "";
}

const char* const kAllProtocols[] = {"http", "https", nullptr};
const char* const kNoHttps[] = {"http", nullptr};

curl_version_info_data version_record() {
    curl_version_info_data data{};
    data.age = CURLVERSION_FIRST;
    const bool old = std::strcmp(fault(), "old") == 0;
    data.version = old ? "7.64.0" : "7.88.1";
    data.version_num = old ? 0x074000 : 0x075801;
    data.host = "fake";
    data.protocols = std::strcmp(fault(), "no-https") == 0 ? kNoHttps : kAllProtocols;
    return data;
}

int handle_storage;
const curl_easyoption kOptions[] = {
    {"PREREQFUNCTION", CURLOPT_PREREQFUNCTION, CURLOT_FUNCTION, 0},
    {"SUPPRESS_CONNECT_HEADERS", CURLOPT_SUPPRESS_CONNECT_HEADERS, CURLOT_LONG, 0},
};

}  // namespace

extern "C" {

curl_version_info_data* curl_version_info(CURLversion) {
    static curl_version_info_data data = version_record();
    return &data;
}

CURLcode curl_global_init(long) { return CURLE_OK; }

CURLcode curl_global_init_mem(long, curl_malloc_callback, curl_free_callback, curl_realloc_callback,
                              curl_strdup_callback, curl_calloc_callback) {
    return CURLE_OK;
}

CURL* curl_easy_init() { return &handle_storage; }

CURLcode curl_easy_setopt(CURL*, CURLoption option, ...) {
    if (std::strncmp(fault(), "refuses-", 8) != 0) return CURLE_OK;
    return std::atoi(fault() + 8) == static_cast<int>(option) ? CURLE_UNKNOWN_OPTION : CURLE_OK;
}

CURLcode curl_easy_perform(CURL*) { return CURLE_COULDNT_CONNECT; }

CURLcode curl_easy_getinfo(CURL*, CURLINFO, ...) { return CURLE_UNKNOWN_OPTION; }

void curl_easy_reset(CURL*) {}

void curl_easy_cleanup(CURL*) {}

const char* curl_easy_strerror(CURLcode code) {
    return code == CURLE_UNKNOWN_OPTION ? "An unknown option was passed in to libcurl" : "fake error";
}

const curl_easyoption* curl_easy_option_by_id(CURLoption option) {
    for (const auto& known : kOptions) {
        if (known.id == option) return &known;
    }
    return nullptr;
}

curl_slist* curl_slist_append(curl_slist* list, const char*) { return list; }

void curl_slist_free_all(curl_slist*) {}

}  // extern "C"
