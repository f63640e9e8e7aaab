#pragma once
// URL parsing and serialization after the WHATWG URL Standard's basic URL
// parser, plus the application/x-www-form-urlencoded serializer used for
// request queries. Domain names that are not ASCII go through UTS #46 (api/idna).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.hpp"

namespace quarnel::url {

struct Url {
    std::string scheme;                   // lower case, no ':'
    std::string username, password;       // percent-encoded as stored
    std::optional<std::string> host;      // serialized host (domain in ASCII, [v6] in brackets)
    std::optional<std::uint16_t> port;    // absent when default for the scheme
    std::vector<std::string> path;        // segments, when !has_opaque_path
    std::string opaque_path;              // when has_opaque_path
    bool has_opaque_path = false;
    std::optional<std::string> query;     // without '?'
    std::optional<std::string> fragment;  // without '#'

    std::string href() const;         // full serialization
    std::string path_string() const;  // serialized path ("/a/b/" or the opaque path)
    bool is_special() const;
};

// The parser's failure; its message is one of the texts below.
class UrlError : public AppError {
public:
    using AppError::AppError;
};

inline constexpr std::string_view kEmptyHost = "empty host";
inline constexpr std::string_view kInvalidDomainName = "invalid international domain name";
inline constexpr std::string_view kInvalidPort = "invalid port number";
inline constexpr std::string_view kInvalidIpv4 = "invalid IPv4 address";
inline constexpr std::string_view kInvalidIpv6 = "invalid IPv6 address";
inline constexpr std::string_view kInvalidDomainCharacter = "invalid domain character";
inline constexpr std::string_view kRelativeWithoutBase = "relative URL without a base";
inline constexpr std::string_view kCannotBeABaseBase = "relative URL with a cannot-be-a-base base";
inline constexpr std::string_view kTooLong = "URLs more than 4 GB are not supported";
// A name that is not ASCII when ICU cannot be loaded; the reason follows after ": ".
inline constexpr std::string_view kDomainNamesUnavailable = "cannot load ICU for international domain names";

// Parses `input` (UTF-8), resolved against `base` when given. Throws UrlError.
Url parse(std::string_view input, const Url* base = nullptr);

// The port that the scheme implies (http 80, https 443, ws 80, wss 443, ftp 21).
std::optional<std::uint16_t> default_port(std::string_view scheme);

// Makes the path end in "/": an opaque path gets "/" appended, a segment path
// gets an empty last segment unless it already ends in one.
void ensure_trailing_slash(Url& url);

// application/x-www-form-urlencoded: bytes that are ASCII alnum or *-._ stay,
// space becomes '+', every other byte becomes %XX with upper-case hex.
std::string form_urlencode(std::string_view text);

// Appends name=value pairs (form-urlencoded, joined by '&') to the url's query,
// after an existing non-empty query joined by '&'; creates the query when there
// is none, so an empty list leaves an empty query behind.
void append_query_pairs(Url& url, const std::vector<std::pair<std::string, std::string>>& pairs);

// "%XX" with upper-case hex digits for one byte.
void append_percent_byte(std::string& out, unsigned char byte);

// Replaces every %XX (hex digits in either case) by its byte; other bytes,
// including a '%' not followed by two hex digits, stay.
std::string percent_decode(std::string_view text);

}  // namespace quarnel::url
