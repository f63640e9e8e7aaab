#include "api/http.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <mutex>
#include <stdexcept>

namespace quarnel::http {

namespace {

// libcurl and the dozens of libraries it pulls in are loaded only when a
// request is about to be made, so that --help, --version and command lines
// that do not parse start as fast as a program without them.
struct CurlLibrary {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* handle);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    void (*easy_reset)(CURL* handle);
    void (*easy_cleanup)(CURL* handle);
    const char* (*easy_strerror)(CURLcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
};

constexpr const char* kLibraryName = "libcurl.so.4";

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

// The library, or nullptr with the reason in `error`.
const CurlLibrary* load_curl(std::string* error) {
    static CurlLibrary library;
    static std::string failure;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        void* handle = ::dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            failure = ::dlerror();
            return;
        }
        const bool complete = resolve(handle, "curl_global_init", library.global_init) &&
                              resolve(handle, "curl_easy_init", library.easy_init) &&
                              resolve(handle, "curl_easy_setopt", library.easy_setopt) &&
                              resolve(handle, "curl_easy_perform", library.easy_perform) &&
                              resolve(handle, "curl_easy_getinfo", library.easy_getinfo) &&
                              resolve(handle, "curl_easy_reset", library.easy_reset) &&
                              resolve(handle, "curl_easy_cleanup", library.easy_cleanup) &&
                              resolve(handle, "curl_easy_strerror", library.easy_strerror) &&
                              resolve(handle, "curl_slist_append", library.slist_append) &&
                              resolve(handle, "curl_slist_free_all", library.slist_free_all);
        if (!complete) failure = std::string(kLibraryName) + " lacks a function this program needs";
    });
    if (!failure.empty()) {
        if (error) *error = failure;
        return nullptr;
    }
    return &library;
}

const CurlLibrary& curl() {
    std::string error;
    const CurlLibrary* library = load_curl(&error);
    if (!library) throw std::runtime_error(error);
    return *library;
}

}  // namespace

namespace {

constexpr const char* kUserAgent = "quarnel-cli/0.2.0";
constexpr const char* kCertificateDirectory = "/etc/ssl/certs";

// State of one transfer, shared with libcurl's callbacks.
struct Transfer {
    CURL* handle;
    ResponseSink* sink;
    StreamedBody* streamed_body;
    bool in_head_block = false;
    bool head_complete = false;  // the final response's head has arrived
    bool begun = false;
    long block_status = 0;
    bool block_has_location = false;
    std::exception_ptr error;

    long status() const {
        long code = 0;
        curl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
        return code;
    }

    std::int64_t content_length() const {
        curl_off_t length = -1;
        curl().easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        return length;
    }

    void begin_once() {
        if (begun) return;
        begun = true;
        sink->begin(status(), content_length());
    }
};

bool is_followed_redirect(long status, bool has_location) {
    const bool redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    return redirect && has_location;
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

// Watches the header blocks to learn when the head of the final response (not
// an interim 1xx, not a redirect that is followed) is complete.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (starts_with_ignoring_case(line, "http/")) {
        transfer->in_head_block = true;
        transfer->head_complete = false;
        transfer->block_has_location = false;
        const auto space = line.find(' ');
        transfer->block_status = space == std::string_view::npos ? 0 : std::atol(line.data() + space + 1);
    } else if (starts_with_ignoring_case(line, "location:")) {
        transfer->block_has_location = true;
    } else if (line == "\r\n" || line == "\n") {
        transfer->in_head_block = false;
        const long status = transfer->block_status;
        const bool interim = status >= 100 && status < 200;
        transfer->head_complete = !interim && !is_followed_redirect(status, transfer->block_has_location);
    }
    return size * count;
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    try {
        transfer->begin_once();
        transfer->sink->chunk(std::string_view(data, size * count));
    } catch (...) {
        transfer->error = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
    return size * count;
}

std::size_t on_read(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    try {
        return transfer->streamed_body->read(buffer, size * count);
    } catch (...) {
        transfer->error = std::current_exception();
        return CURL_READFUNC_ABORT;
    }
}

int on_seek(void* user, curl_off_t offset, int origin) {
    auto* transfer = static_cast<Transfer*>(user);
    if (offset != 0 || origin != SEEK_SET) return CURL_SEEKFUNC_CANTSEEK;
    try {
        transfer->streamed_body->rewind();
    } catch (...) {
        transfer->error = std::current_exception();
        return CURL_SEEKFUNC_FAIL;
    }
    return CURL_SEEKFUNC_OK;
}

bool uses_tls(const std::string& url) { return starts_with_ignoring_case(url, "https:"); }

// libcurl would otherwise parse the whole CA bundle on every run; the hashed
// directory lets OpenSSL load only the roots a server's chain needs.
void use_hashed_certificate_directory(CURL* handle) {
    if (::access(kCertificateDirectory, R_OK | X_OK) != 0) return;
    curl().easy_setopt(handle, CURLOPT_CAINFO, nullptr);
    curl().easy_setopt(handle, CURLOPT_CAPATH, kCertificateDirectory);
}

void set_method_and_body(CURL* handle, const Request& request) {
    if (request.method == "GET") {
        curl().easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    } else if (request.method == "POST") {
        curl().easy_setopt(handle, CURLOPT_POST, 1L);
    } else {
        curl().easy_setopt(handle, CURLOPT_CUSTOMREQUEST, request.method.c_str());
    }
    if (request.streamed_body) {
        curl().easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, request.streamed_body->length);
        curl().easy_setopt(handle, CURLOPT_READFUNCTION, on_read);
        curl().easy_setopt(handle, CURLOPT_SEEKFUNCTION, on_seek);
    } else if (request.body || request.method == "POST") {
        static const std::string kEmpty;
        const std::string& body = request.body ? *request.body : kEmpty;
        curl().easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl().easy_setopt(handle, CURLOPT_POSTFIELDS, body.data());
    }
}

curl_slist* header_list(const Request& request) {
    curl_slist* list = nullptr;
    for (const auto& header : request.headers) list = curl().slist_append(list, header.c_str());
    // libcurl would add "Expect: 100-continue" to large bodies; send them at once.
    if (request.body || request.streamed_body) list = curl().slist_append(list, "Expect:");
    return list;
}

Failure classify(CURLcode code, const Transfer& transfer) {
    if (code == CURLE_OK) return Failure::None;
    if (code == CURLE_TOO_MANY_REDIRECTS) return Failure::Redirect;
    // A Location that names another scheme or is no URL at all cannot be followed.
    const bool unusable_target = code == CURLE_UNSUPPORTED_PROTOCOL || code == CURLE_URL_MALFORMAT;
    if (unusable_target && transfer.block_has_location) return Failure::Redirect;
    return transfer.head_complete ? Failure::Body : Failure::Send;
}

}  // namespace

bool global_init(std::string* error) {
    const CurlLibrary* library = load_curl(error);
    if (!library) return false;
    const CURLcode code = library->global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) *error = library->easy_strerror(code);
    return code == CURLE_OK;
}

Connection::Connection() : handle_(curl().easy_init()) {
    if (!handle_) throw std::runtime_error("failed to create a transfer handle");
}

Connection::~Connection() { curl().easy_cleanup(handle_); }

Result Connection::perform(const Request& request, ResponseSink& sink) {
    Transfer transfer{handle_, &sink, request.streamed_body, false, false, false, 0, false, nullptr};
    char error_text[CURL_ERROR_SIZE] = {0};
    curl().easy_reset(handle_);  // keeps the pooled connections
    curl().easy_setopt(handle_, CURLOPT_URL, request.url.c_str());
    curl().easy_setopt(handle_, CURLOPT_ERRORBUFFER, error_text);
    curl().easy_setopt(handle_, CURLOPT_USERAGENT, kUserAgent);
    curl().easy_setopt(handle_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl().easy_setopt(handle_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(handle_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl().easy_setopt(handle_, CURLOPT_FOLLOWLOCATION, 1L);
    curl().easy_setopt(handle_, CURLOPT_MAXREDIRS, 10L);
    curl().easy_setopt(handle_, CURLOPT_AUTOREFERER, 1L);
    // No time-outs: the connect phase would otherwise give up after 300 seconds.
    curl().easy_setopt(handle_, CURLOPT_CONNECTTIMEOUT, static_cast<long>(INT_MAX / 1000));
    curl().easy_setopt(handle_, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(handle_, CURLOPT_HEADERFUNCTION, on_header);
    curl().easy_setopt(handle_, CURLOPT_HEADERDATA, &transfer);
    curl().easy_setopt(handle_, CURLOPT_WRITEFUNCTION, on_body);
    curl().easy_setopt(handle_, CURLOPT_WRITEDATA, &transfer);
    curl().easy_setopt(handle_, CURLOPT_READDATA, &transfer);
    curl().easy_setopt(handle_, CURLOPT_SEEKDATA, &transfer);
    if (uses_tls(request.url)) use_hashed_certificate_directory(handle_);
    set_method_and_body(handle_, request);
    curl_slist* headers = header_list(request);
    curl().easy_setopt(handle_, CURLOPT_HTTPHEADER, headers);

    const CURLcode code = curl().easy_perform(handle_);
    curl().slist_free_all(headers);
    if (transfer.error) std::rethrow_exception(transfer.error);

    Result result;
    result.failure = classify(code, transfer);
    result.detail = error_text[0] ? error_text : curl().easy_strerror(code);
    char* final_url = nullptr;
    curl().easy_getinfo(handle_, CURLINFO_EFFECTIVE_URL, &final_url);
    result.final_url = final_url ? final_url : request.url;
    if (result.failure == Failure::None || result.failure == Failure::Body) transfer.begin_once();
    return result;
}

}  // namespace quarnel::http
