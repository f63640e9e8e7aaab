#include "api/redirect.hpp"

#include "api/error.hpp"

#include <algorithm>
#include <array>

#include "api/url.hpp"
#include "base/ascii.hpp"

namespace quarnel::http {

namespace {

// Whether a "name: value" header line has the name (compared without case).
bool has_name(std::string_view header, std::string_view name) {
    return header.size() > name.size() && header[name.size()] == ':' && starts_with_ignoring_ascii_case(header, name);
}

template <std::size_t N>
void drop_headers(Request& request, const std::array<std::string_view, N>& names) {
    std::erase_if(request.headers, [&names](const std::string& header) {
        return std::any_of(names.begin(), names.end(), [&header](std::string_view name) { return has_name(header, name); });
    });
}

// The headers that describe a body (Content-Length is libcurl's, but a caller
// may have set it too).
constexpr std::array<std::string_view, 5> kBodyHeaders = {"content-type", "content-length", "content-encoding",
                                                          "content-language", "content-location"};
constexpr std::array<std::string_view, 3> kCredentialHeaders = {"authorization", "cookie", "proxy-authorization"};
constexpr std::array<std::string_view, 1> kRefererHeader = {"referer"};

bool becomes_get(long status, std::string_view method) {
    if (status == 301 || status == 302) return method == "POST";
    if (status == 303) return method != "GET" && method != "HEAD";
    return false;
}

bool same_origin(const url::Url& a, const url::Url& b) {
    return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

bool leaves_tls(const url::Url& from, const url::Url& target) {
    return from.scheme == "https" && target.scheme == "http";
}

// A URL as a Referer names it: without user name, password and fragment.
std::string referer_of(url::Url location) {
    location.username.clear();
    location.password.clear();
    location.fragment.reset();
    return location.href();
}

}  // namespace

bool is_redirect_status(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

Request follow_redirect(const Request& current, long status, std::string_view location) {
    const auto unusable = [&] { return err_follow_redirect(current.url, "redirect to an unusable target"); };
    url::Url from;
    url::Url target;
    try {
        from = url::parse(current.url);
        target = url::parse(location, &from);
    } catch (const url::UrlError&) {
        throw unusable();
    }
    if (target.scheme != "http" && target.scheme != "https") throw unusable();

    Request next = current;
    if (becomes_get(status, current.method)) {
        next.method = "GET";
        next.body = nullptr;
        next.streamed_body = nullptr;
        drop_headers(next, kBodyHeaders);
    }
    if (!same_origin(from, target)) drop_headers(next, kCredentialHeaders);
    drop_headers(next, kRefererHeader);
    if (!leaves_tls(from, target)) next.headers.push_back("Referer: " + referer_of(from));
    // Credentials in a Location are never used: they would become an
    // Authorization header of the redirecting server's choosing.
    target.username.clear();
    target.password.clear();
    next.url = target.href();
    return next;
}

}  // namespace quarnel::http
