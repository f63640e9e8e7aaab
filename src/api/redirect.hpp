#pragma once
// How a redirect is followed. The transport sends one request at a time and
// hands back a redirect answer's Location; the client builds the next request
// with these rules (those of the Fetch Standard):
// - only 301, 302, 303, 307 and 308 that carry a Location are redirects;
// - 301 and 302 turn POST into GET, 303 turns every method but GET and HEAD
//   into GET; a request that becomes a GET loses its body and the headers that
//   describe it; otherwise method and body are kept;
// - once the chain leaves the origin (scheme, host or port), the credentials
//   (Authorization, Cookie, Proxy-Authorization) are gone for the rest of it;
// - each redirected request names the previous URL in a Referer header,
//   except one that leaves https for http (RFC 9110, 10.1.3): a URL that
//   travelled encrypted is not sent in clear;
// - only http and https targets are followed, at most kMaxRedirects in a row.

#include <string_view>

#include "api/http.hpp"

namespace quarnel::http {

inline constexpr int kMaxRedirects = 10;

bool is_redirect_status(long status);

// The request that follows `current` after it was answered with the redirect
// `status` and `location`. Throws "error following redirect for url (…)"
// when the Location is no URL or names a scheme other than http and https.
Request follow_redirect(const Request& current, long status, std::string_view location);

}  // namespace quarnel::http
