#include "api/http.hpp"

#include <curl/curl.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <type_traits>

#include "api/error.hpp"
#include "api/redirect.hpp"
#include "base/ascii.hpp"

namespace quarnel::http {

namespace {

// libcurl and the dozens of libraries it pulls in are loaded only when a
// request is about to be made, so that --help, --version and command lines
// that do not parse start as fast as a program without them.
struct CurlLibrary {
    curl_version_info_data* (*version_info)(CURLversion age);
    CURLcode (*global_init_mem)(long flags, curl_malloc_callback, curl_free_callback, curl_realloc_callback,
                                curl_strdup_callback, curl_calloc_callback);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* handle, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* handle);
    CURLcode (*easy_getinfo)(CURL* handle, CURLINFO info, ...);
    void (*easy_reset)(CURL* handle);
    void (*easy_cleanup)(CURL* handle);
    const char* (*easy_strerror)(CURLcode code);
    const curl_easyoption* (*easy_option_by_id)(CURLoption id);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
};

constexpr const char* kLibraryName = "libcurl.so.4";
constexpr const char* kNoTransferHandle = "failed to create a transfer handle";
constexpr const char* kNotSentAgain = "the connection closed before an answer; the request is not sent again";

// The oldest libcurl with every option used here: CURLOPT_PROTOCOLS_STR came
// with 7.85.0, CURLOPT_PREREQFUNCTION with 7.80.0.
constexpr unsigned kOldestVersion = 0x075500;
constexpr const char* kOldestVersionText = "7.85.0";

template <class Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

bool resolve_all(void* handle, CurlLibrary& library) {
    return resolve(handle, "curl_version_info", library.version_info) &&
           resolve(handle, "curl_global_init_mem", library.global_init_mem) &&
           resolve(handle, "curl_easy_init", library.easy_init) &&
           resolve(handle, "curl_easy_setopt", library.easy_setopt) &&
           resolve(handle, "curl_easy_perform", library.easy_perform) &&
           resolve(handle, "curl_easy_getinfo", library.easy_getinfo) &&
           resolve(handle, "curl_easy_reset", library.easy_reset) &&
           resolve(handle, "curl_easy_cleanup", library.easy_cleanup) &&
           resolve(handle, "curl_easy_strerror", library.easy_strerror) &&
           resolve(handle, "curl_easy_option_by_id", library.easy_option_by_id) &&
           resolve(handle, "curl_slist_append", library.slist_append) &&
           resolve(handle, "curl_slist_free_all", library.slist_free_all);
}

bool supports(const curl_version_info_data& info, std::string_view protocol) {
    for (const char* const* name = info.protocols; name && *name; ++name) {
        if (protocol == *name) return true;
    }
    return false;
}

// What the library lacks of what this program depends on; empty when nothing.
std::string missing_feature(const CurlLibrary& library) {
    // The fields read here are those of the first version of the record.
    const curl_version_info_data* info = library.version_info(CURLVERSION_FIRST);
    const std::string name = kLibraryName;
    if (!info || !info->version) return name + " does not tell its version";
    if (info->version_num < kOldestVersion) {
        return name + " is version " + info->version + "; " + kOldestVersionText + " or later is required";
    }
    for (const char* protocol : {"http", "https"}) {
        if (!supports(*info, protocol)) return name + " was built without " + protocol;
    }
    return {};
}

// libcurl reports its own size limits (a head line over 100 KB, a request
// head over 1 MB) with the code of an allocation that failed. Its allocations
// go through these functions, which count the ones that fail, so that memory
// running out can be told from a limit of the library.
std::atomic<std::uint64_t> failed_allocations{0};

void* noted(void* block, bool asked_for_memory) {
    if (!block && asked_for_memory) failed_allocations.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void* counted_malloc(std::size_t size) { return noted(std::malloc(size), size > 0); }
void* counted_realloc(void* block, std::size_t size) { return noted(std::realloc(block, size), size > 0); }
void* counted_calloc(std::size_t count, std::size_t size) {
    return noted(std::calloc(count, size), count > 0 && size > 0);
}
char* counted_strdup(const char* text) { return static_cast<char*>(noted(::strdup(text), true)); }
void release(void* block) { std::free(block); }

// The library, loaded and initialised once; throws the reason it cannot be used.
const CurlLibrary& curl() {
    static CurlLibrary library;
    static std::string failure;
    static std::once_flag loaded;
    std::call_once(loaded, [] {
        void* handle = ::dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
        if (!handle) {
            failure = ::dlerror();
            return;
        }
        if (!resolve_all(handle, library)) {
            failure = std::string(kLibraryName) + " lacks a function this program needs";
            return;
        }
        failure = missing_feature(library);
        if (!failure.empty()) return;
        const CURLcode code = library.global_init_mem(CURL_GLOBAL_DEFAULT, &counted_malloc, &release,
                                                      &counted_realloc, &counted_strdup, &counted_calloc);
        if (code != CURLE_OK) failure = library.easy_strerror(code);
    });
    if (!failure.empty()) throw AppError(failure);
    return library;
}

// Whether a value of type T is what libcurl reads for Option. curl.h checks
// this with a macro around curl_easy_setopt, which a function loaded at run
// time does not have.
template <CURLoption Option, class T>
constexpr bool is_option_type() {
    constexpr bool is_data_pointer =
        std::is_null_pointer_v<T> || (std::is_pointer_v<T> && !std::is_function_v<std::remove_pointer_t<T>>);
    constexpr bool is_function_pointer = std::is_pointer_v<T> && std::is_function_v<std::remove_pointer_t<T>>;
    if constexpr (Option < CURLOPTTYPE_OBJECTPOINT) return std::is_same_v<T, long>;
    else if constexpr (Option < CURLOPTTYPE_FUNCTIONPOINT) return is_data_pointer;
    else if constexpr (Option < CURLOPTTYPE_OFF_T) return is_function_pointer;
    else if constexpr (Option < CURLOPTTYPE_BLOB) return std::is_same_v<T, curl_off_t>;
    else return false;
}

// Sets options on a handle, each checked for its type at compile time and
// for its result at run time; the first refusal is kept.
class Options {
public:
    explicit Options(CURL* handle) : handle_(handle) {}

    template <CURLoption Option, class T>
    void set(T value) {
        static_assert(is_option_type<Option, T>(), "value of the wrong type for this option");
        note(Option, curl().easy_setopt(handle_, Option, value));
    }

    // As set, but an option that this build of the library lacks is skipped.
    template <CURLoption Option, class T>
    bool try_set(T value) {
        static_assert(is_option_type<Option, T>(), "value of the wrong type for this option");
        const CURLcode code = curl().easy_setopt(handle_, Option, value);
        if (code == CURLE_NOT_BUILT_IN || code == CURLE_UNKNOWN_OPTION) return false;
        note(Option, code);
        return code == CURLE_OK;
    }

    bool ok() const { return refused_ == CURLE_OK; }
    bool refused(CURLoption option) const { return !ok() && refused_option_ == option; }

    // "CURLOPT_NAME: the library's text" of the first refused option.
    std::string failure() const {
        const curl_easyoption* option = curl().easy_option_by_id(refused_option_);
        const std::string name = option && option->name ? std::string("CURLOPT_") + option->name
                                                        : "option " + std::to_string(refused_option_);
        return name + ": " + curl().easy_strerror(refused_);
    }

private:
    void note(CURLoption option, CURLcode code) {
        if (code == CURLE_OK || refused_ != CURLE_OK) return;
        if (code == CURLE_OUT_OF_MEMORY) throw std::bad_alloc();
        refused_ = code;
        refused_option_ = option;
    }

    CURL* handle_;
    CURLcode refused_ = CURLE_OK;
    CURLoption refused_option_ = CURLOPT_LASTENTRY;
};

constexpr const char* kUserAgent = "quarnel-cli/" QUARNEL_VERSION;
constexpr const char* kCertificateDirectory = "/etc/ssl/certs";

std::string_view trim_blanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Whether a Content-Length value is a number of 2^63 or more, which libcurl
// cannot hold: it then reads the body up to the close instead.
bool is_length_beyond_the_library(std::string_view value) {
    value = trim_blanks(value);
    if (value.starts_with('+')) value.remove_prefix(1);
    const std::size_t digits = std::min(value.find_first_not_of("0123456789"), value.size());
    if (digits == 0) return false;
    std::int64_t length = 0;
    return std::from_chars(value.data(), value.data() + digits, length).ec == std::errc::result_out_of_range;
}

// Whether a Transfer-Encoding value names chunked, which frames the body
// whatever Content-Length says.
bool names_chunked(std::string_view value) {
    while (!value.empty()) {
        const std::size_t comma = std::min(value.find(','), value.size());
        if (equals_ignoring_ascii_case(trim_blanks(value.substr(0, comma)), "chunked")) return true;
        value.remove_prefix(std::min(comma + 1, value.size()));
    }
    return false;
}

// State of one transfer, shared with libcurl's callbacks.
struct Transfer {
    CURL* handle;
    ResponseSink* sink;
    StreamedBody* streamed_body;
    // Of the header block being read (an interim 1xx answer's, then the answer's).
    long block_status = 0;
    std::optional<std::string> block_location;
    bool block_length_beyond_the_library = false;
    bool block_chunked = false;
    bool head_complete = false;  // the head of the answer (not an interim 1xx) has arrived
    bool is_redirect = false;    // and it is a redirect, whose body is dropped
    bool begun = false;
    int sends = 0;
    std::exception_ptr error;

    // The answer announced a length the library cannot hold, so the library
    // read its body up to the close: no body that ended has that length.
    // Chunked framing overrides the length; 204 and 304 answers have no body.
    bool body_falls_short_of_its_length() const {
        return block_length_beyond_the_library && !block_chunked && block_status != 204 && block_status != 304;
    }

    void begin_once() {
        if (begun) return;
        begun = true;
        long status = 0;
        curl_off_t length = -1;
        if (curl().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK) status = block_status;
        if (curl().easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK) length = -1;
        sink->begin(status, static_cast<std::int64_t>(length));
    }
};

// Watches the header blocks to learn when the head of the answer is complete
// and whether it is a redirect. Lines after it (trailers) change nothing.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    if (transfer->head_complete) return line.size();
    try {
        if (starts_with_ignoring_ascii_case(line, "http/")) {
            const auto space = line.find(' ');
            transfer->block_status = space == std::string_view::npos ? 0 : std::atol(line.data() + space + 1);
            transfer->block_location.reset();
            transfer->block_length_beyond_the_library = false;
            transfer->block_chunked = false;
        } else if (starts_with_ignoring_ascii_case(line, "location:")) {
            if (!transfer->block_location) transfer->block_location.emplace(trim_blanks(line.substr(9)));
        } else if (starts_with_ignoring_ascii_case(line, "content-length:")) {
            if (is_length_beyond_the_library(line.substr(15))) transfer->block_length_beyond_the_library = true;
        } else if (starts_with_ignoring_ascii_case(line, "transfer-encoding:")) {
            if (names_chunked(line.substr(18))) transfer->block_chunked = true;
        } else if (line == "\r\n" || line == "\n") {
            const long status = transfer->block_status;
            transfer->head_complete = status >= 200 || status < 100;
            transfer->is_redirect = transfer->head_complete && is_redirect_status(status) && transfer->block_location;
        }
    } catch (...) {
        transfer->error = std::current_exception();
        return 0;
    }
    return line.size();
}

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->is_redirect) return size * count;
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

// libcurl calls this right before it sends the request. Within one transfer a
// second call means it is about to send the request again, on a new
// connection, because the reused one closed without an answer. The server may
// have acted on the first one, so the transfer ends there.
int on_before_send(void* user, char*, char*, int, int) {
    auto* transfer = static_cast<Transfer*>(user);
    return ++transfer->sends == 1 ? CURL_PREREQFUNC_OK : CURL_PREREQFUNC_ABORT;
}

// The options of every transfer, whatever the request.
void set_fixed_options(Options& options) {
    options.set<CURLOPT_USERAGENT>(kUserAgent);
    options.set<CURLOPT_HTTP_VERSION>(static_cast<long>(CURL_HTTP_VERSION_1_1));
    options.set<CURLOPT_PROTOCOLS_STR>("http,https");
    options.set<CURLOPT_FOLLOWLOCATION>(0L);
    // No time-outs: the connect phase would otherwise give up after 300 seconds.
    options.set<CURLOPT_CONNECTTIMEOUT>(static_cast<long>(INT_MAX / 1000));
    options.set<CURLOPT_NOSIGNAL>(1L);
    // The head of a proxy's answer to CONNECT is not the answer to the request.
    options.set<CURLOPT_SUPPRESS_CONNECT_HEADERS>(1L);
    options.set<CURLOPT_HEADERFUNCTION>(&on_header);
    options.set<CURLOPT_WRITEFUNCTION>(&on_body);
    options.set<CURLOPT_READFUNCTION>(&on_read);
    options.set<CURLOPT_SEEKFUNCTION>(&on_seek);
    options.set<CURLOPT_PREREQFUNCTION>(&on_before_send);
}

bool uses_tls(const std::string& url) { return starts_with_ignoring_ascii_case(url, "https:"); }

// libcurl would otherwise parse the whole CA bundle on every run; the hashed
// directory lets OpenSSL load only the roots a server's chain needs. A build
// of the library without it keeps its default.
void use_hashed_certificate_directory(Options& options) {
    if (::access(kCertificateDirectory, R_OK | X_OK) != 0) return;
    if (options.try_set<CURLOPT_CAPATH>(kCertificateDirectory)) options.set<CURLOPT_CAINFO>(nullptr);
}

void set_method_and_body(Options& options, const Request& request) {
    if (request.method == "GET") {
        options.set<CURLOPT_HTTPGET>(1L);
    } else if (request.method == "POST") {
        options.set<CURLOPT_POST>(1L);
    } else {
        options.set<CURLOPT_CUSTOMREQUEST>(request.method.c_str());
    }
    if (request.streamed_body) {
        options.set<CURLOPT_POSTFIELDSIZE_LARGE>(static_cast<curl_off_t>(request.streamed_body->length));
    } else if (request.body || request.method == "POST") {
        static const std::string kEmpty;
        const std::string& body = request.body ? *request.body : kEmpty;
        options.set<CURLOPT_POSTFIELDSIZE_LARGE>(static_cast<curl_off_t>(body.size()));
        options.set<CURLOPT_POSTFIELDS>(body.data());
    }
}

struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl().slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

HeaderList header_list(const Request& request) {
    HeaderList list;
    const auto append = [&list](const char* header) {
        curl_slist* longer = curl().slist_append(list.get(), header);
        if (!longer) throw std::bad_alloc();
        (void)list.release();
        list.reset(longer);
    };
    for (const auto& header : request.headers) append(header.c_str());
    // libcurl would add "Expect: 100-continue" to large bodies; send them at once.
    if (request.body || request.streamed_body) append("Expect:");
    return list;
}

std::string describe(CURLcode code, const char* error_text) {
    return error_text[0] ? error_text : curl().easy_strerror(code);
}

}  // namespace

struct Connection::Handle {
    CURL* curl = nullptr;
    char error_text[CURL_ERROR_SIZE] = {0};
};

void global_init() {
    const CurlLibrary& library = curl();
    // Every option that each transfer sets must take effect in this build.
    CURL* probe = library.easy_init();
    if (!probe) throw AppError(kNoTransferHandle);
    Options options(probe);
    set_fixed_options(options);
    library.easy_cleanup(probe);
    if (!options.ok()) throw AppError(std::string(kLibraryName) + " refuses " + options.failure());
}

Connection::Connection() : handle_(std::make_unique<Handle>()) {
    handle_->curl = curl().easy_init();
    if (!handle_->curl) throw AppError(kNoTransferHandle);
}

Connection::~Connection() { curl().easy_cleanup(handle_->curl); }

// The pooled connections belong to the handle: a fresh handle starts with
// none, and cleaning up the old one closes them.
void Connection::close_connections() {
    CURL* fresh = curl().easy_init();
    if (!fresh) throw std::bad_alloc();  // the library failed to allocate it
    curl().easy_cleanup(handle_->curl);
    handle_->curl = fresh;
}

Result Connection::perform(const Request& request, ResponseSink& sink) {
    CURL* handle = handle_->curl;
    // Leaves no pointer into this call behind; the pooled connections stay.
    struct ResetAfterwards {
        CURL* handle;
        ~ResetAfterwards() { curl().easy_reset(handle); }
    } reset_afterwards{handle};

    Transfer transfer{handle, &sink, request.streamed_body};
    if (request.streamed_body) request.streamed_body->rewind();
    handle_->error_text[0] = '\0';
    Options options(handle);
    set_fixed_options(options);
    options.set<CURLOPT_URL>(request.url.c_str());
    options.set<CURLOPT_ERRORBUFFER>(handle_->error_text);
    options.set<CURLOPT_HEADERDATA>(static_cast<void*>(&transfer));
    options.set<CURLOPT_WRITEDATA>(static_cast<void*>(&transfer));
    options.set<CURLOPT_READDATA>(static_cast<void*>(&transfer));
    options.set<CURLOPT_SEEKDATA>(static_cast<void*>(&transfer));
    options.set<CURLOPT_PREREQDATA>(static_cast<void*>(&transfer));
    if (uses_tls(request.url)) use_hashed_certificate_directory(options);
    set_method_and_body(options, request);
    const HeaderList headers = header_list(request);
    options.set<CURLOPT_HTTPHEADER>(headers.get());
    if (!options.ok()) {
        // The library takes URLs of up to 8,000,000 bytes: a longer one is a
        // limit of the library, as a head line over its maximum is.
        if (options.refused(CURLOPT_URL)) throw err_send_request(request.url, options.failure());
        throw err_build_request(request.url, options.failure());
    }

    const std::uint64_t failed_before = failed_allocations.load(std::memory_order_relaxed);
    const CURLcode code = curl().easy_perform(handle);
    if (transfer.error) std::rethrow_exception(transfer.error);
    // Without an allocation that failed, this code is one of the library's
    // size limits, and the transfer failed like any other.
    if (code == CURLE_OUT_OF_MEMORY && failed_allocations.load(std::memory_order_relaxed) != failed_before) {
        throw std::bad_alloc();
    }

    if (!transfer.head_complete) {
        throw err_send_request(request.url, transfer.sends > 1 ? kNotSentAgain : describe(code, handle_->error_text));
    }
    Result result;
    if (transfer.is_redirect) {
        // Its body is of no use, also when it broke off.
        result.redirect_status = transfer.block_status;
        result.redirect_location = std::move(transfer.block_location);
        return result;
    }
    result.body_complete = code == CURLE_OK && !transfer.body_falls_short_of_its_length();
    transfer.begin_once();
    return result;
}

}  // namespace quarnel::http
