/*
 * Parses and serializes URLs with the URL Standard's state machine: parse cleans the input, then
 * Parser walks it one byte at a time and fills a Url's scheme, credentials, host, port, path,
 * query and fragment, resolving it against an optional base. Hosts go through parse_host, which
 * picks an IPv6 literal, an opaque host for non-special schemes, or a domain mapped to ASCII that
 * may turn out to be an IPv4 address. Each component is percent-encoded with its own EncodeSet as
 * it is read, and every parse error leaves through fail as a UrlError. Url::href rebuilds the
 * string from the fields; the helpers at the end add a trailing slash or form-encoded query pairs
 * to a Url that has already been parsed.
 */
#include "api/url.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

#include "api/idna.hpp"
#include "base/ascii.hpp"
#include "base/hex.hpp"
#include "base/utf8.hpp"

namespace quarnel::url {
namespace {

// Stands for the position one past the input. The state functions see it exactly once, after the
// last byte, and that is when they flush whatever component is still pending.
constexpr int kEof = -1;

[[noreturn]] void fail(std::string_view message) { throw UrlError(std::string(message)); }

// Always returns at least one part: empty text gives one empty part, and "a..b" split on '.' gives
// "a", "", "b". This is why callers may call back() without checking for an empty result.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

// ---- percent-encoding -------------------------------------------------------

enum class EncodeSet { C0Control, Fragment, Query, SpecialQuery, Path, Userinfo };

// Bytes below 0x20 or above 0x7e are encoded in every set; each set then adds its own printable
// characters, with Userinfo the widest. The trailing return is reached only for a value outside
// the enum.
bool needs_encoding(unsigned char c, EncodeSet set) {
    if (c < 0x20 || c > 0x7e) return true;
    auto among = [c](std::string_view chars) { return chars.find(static_cast<char>(c)) != std::string_view::npos; };
    switch (set) {
    case EncodeSet::C0Control: return false;
    case EncodeSet::Fragment: return among(" \"<>`");
    case EncodeSet::Query: return among(" \"#<>");
    case EncodeSet::SpecialQuery: return among(" \"#<>'");
    case EncodeSet::Path: return among(" \"#<>?^`{}");
    case EncodeSet::Userinfo: return among(" \"#<>?^`{}/:;=@[\\]|");
    }
    return true;
}

// c is a byte value from 0 to 255 here, never kEof. An encoded byte becomes '%' followed by two
// upper-case hex digits.
void append_encoded(std::string& out, int c, EncodeSet set) {
    auto byte = static_cast<unsigned char>(c);
    if (needs_encoding(byte, set)) {
        append_percent_byte(out, byte);
    } else {
        out += static_cast<char>(byte);
    }
}

std::string encode_all(std::string_view text, EncodeSet set) {
    std::string out;
    for (char ch : text) append_encoded(out, static_cast<unsigned char>(ch), set);
    return out;
}

// ---- schemes ----------------------------------------------------------------

struct SpecialScheme {
    std::string_view name;
    std::optional<std::uint16_t> port;
};

// The special schemes and their default ports; file has no default port.
constexpr std::array<SpecialScheme, 6> kSpecialSchemes{{
    {"ftp", 21},
    {"file", std::nullopt},
    {"http", 80},
    {"https", 443},
    {"ws", 80},
    {"wss", 443},
}};

// Compares names exactly, so it relies on the parser having lower-cased the scheme already. It
// returns a pointer into the static table.
const SpecialScheme* find_special(std::string_view scheme) {
    for (const auto& special : kSpecialSchemes) {
        if (special.name == scheme) return &special;
    }
    return nullptr;
}

// ---- hosts ------------------------------------------------------------------

bool is_forbidden_host_code_point(int c) {
    // NUL is tested on its own because a string_view built from a literal ends at the first NUL,
    // so the list cannot contain it.
    return c == 0 || std::string_view("\t\n\r #/:<>?@[\\]^|").find(static_cast<char>(c)) != std::string_view::npos;
}

// Domains are stricter than opaque hosts: C0 controls, '%' and DEL are also refused, so a percent
// sign still present after decoding fails.
bool is_forbidden_domain_code_point(int c) {
    return is_forbidden_host_code_point(c) || c <= 0x1f || c == '%' || c == 0x7f;
}

using Ipv6Address = std::array<std::uint16_t, 8>;

// Reads the text between the brackets into eight 16-bit pieces. piece_ is the next piece to fill
// and compress_ the piece index where "::" appeared; once the input is read, place_compressed_run
// moves the pieces written after that point to the end, leaving zeros between.
class Ipv6Parser {
public:
    explicit Ipv6Parser(std::string_view input) : input_(input) {}

    Ipv6Address parse() {
        // A leading colon is allowed only as "::". Both colons are consumed and compression is
        // recorded at piece 1, so piece 0 stays zero.
        if (c() == ':') {
            if (next() != ':') fail(kInvalidIpv6);
            at_ += 2;
            compress_ = ++piece_;
        }
        while (c() != kEof) {
            if (piece_ == 8) fail(kInvalidIpv6);
            // Any colon seen here is the second of a "::", because read_piece has already consumed
            // the first one; a second "::" in the same address fails.
            if (c() == ':') {
                if (compress_) fail(kInvalidIpv6);
                ++at_;
                compress_ = ++piece_;
                continue;
            }
            // read_piece returns false only after an IPv4 tail, and that tail has consumed the
            // rest of the input.
            if (!read_piece()) break;
        }
        place_compressed_run();
        return address_;
    }

private:
    // Both return the byte as 0-255, or kEof past the end, so neither reads outside input_.
    int c() const { return at_ < input_.size() ? static_cast<unsigned char>(input_[at_]) : kEof; }
    int next() const { return at_ + 1 < input_.size() ? static_cast<unsigned char>(input_[at_ + 1]) : kEof; }

    // Reads one hex piece, or the embedded IPv4 tail (returns false after it).
    bool read_piece() {
        unsigned value = 0;
        std::size_t length = 0;
        // A piece has at most four hex digits. A fifth digit is then neither '.', ':' nor the end,
        // so it fails below.
        while (length < 4 && hex_digit_value(c()) >= 0) {
            value = value * 16 + static_cast<unsigned>(hex_digit_value(c()));
            ++at_;
            ++length;
        }
        // A '.' after digits means those digits began a dotted IPv4 tail. The position steps back
        // by their count so they are read again as decimal.
        if (c() == '.') {
            if (length == 0) fail(kInvalidIpv6);
            at_ -= length;
            read_ipv4_tail();
            return false;
        }
        // A colon after a piece must be followed by more text, so "1:" at the very end fails.
        if (c() == ':') {
            ++at_;
            if (c() == kEof) fail(kInvalidIpv6);
        } else if (c() != kEof) {
            fail(kInvalidIpv6);
        }
        address_[piece_++] = static_cast<std::uint16_t>(value);
        return true;
    }

    void read_ipv4_tail() {
        if (piece_ > 6) fail(kInvalidIpv6);
        int numbers_seen = 0;
        while (c() != kEof) {
            if (numbers_seen > 0) {
                if (c() != '.' || numbers_seen >= 4) fail(kInvalidIpv6);
                ++at_;
            }
            if (!is_ascii_digit(c())) fail(kInvalidIpv6);
            std::optional<unsigned> number;
            while (is_ascii_digit(c())) {
                auto digit = static_cast<unsigned>(c() - '0');
                // No digit may follow a leading zero: "01" fails when the '1' arrives, while a
                // lone "0" passes.
                if (number == 0u) fail(kInvalidIpv6);
                number = number.value_or(0) * 10 + digit;
                if (*number > 255) fail(kInvalidIpv6);
                ++at_;
            }
            address_[piece_] = static_cast<std::uint16_t>(address_[piece_] * 0x100 + *number);
            ++numbers_seen;
            if (numbers_seen == 2 || numbers_seen == 4) ++piece_;
        }
        if (numbers_seen != 4) fail(kInvalidIpv6);
    }

    // Without "::", all eight pieces must have been written. With it, the pieces written from
    // compress_ on are swapped one by one to the end. For "1::2", compress_ is 2 and piece_ is 3,
    // so piece 2 (holding 2) trades places with piece 7, which gives 1:0:0:0:0:0:0:2.
    void place_compressed_run() {
        if (!compress_) {
            if (piece_ != 8) fail(kInvalidIpv6);
            return;
        }
        std::size_t swaps = piece_ - *compress_;
        for (std::size_t index = 7; index != 0 && swaps > 0; --index, --swaps) {
            std::swap(address_[index], address_[*compress_ + swaps - 1]);
        }
    }

    std::string_view input_;
    std::size_t at_ = 0;
    Ipv6Address address_{};
    std::size_t piece_ = 0;
    std::optional<std::size_t> compress_;
};

std::string serialize_ipv6(const Ipv6Address& address) {
    // The first longest run of two or more zero pieces is written as "::".
    std::optional<std::size_t> compress;
    // best starts at 1, so a single zero piece is never compressed; the strict comparison keeps
    // the first of several equally long runs.
    std::size_t best = 1;
    for (std::size_t start = 0; start < 8;) {
        std::size_t end = start;
        while (end < 8 && address[end] == 0) ++end;
        if (end - start > best) {
            best = end - start;
            compress = start;
        }
        // Jumps past a whole run of zeros, or moves by one over a non-zero piece.
        start = end == start ? start + 1 : end;
    }
    std::string out;
    for (std::size_t index = 0; index < 8; ++index) {
        if (compress && index >= *compress && index < *compress + best) {
            // The run writes "::" when it starts at piece 0. Otherwise it writes a single ':'
            // because the previous piece already ended with one, so 1,0,0,0,0,0,0,0 gives "1::".
            if (index == *compress) out += index == 0 ? "::" : ":";
            continue;
        }
        append_hex_number(out, address[index]);
        if (index != 7) out += ':';
    }
    return out;
}

// A value above every valid IPv4 part, so that saturation stays invalid.
constexpr std::uint64_t kIpv4Overflow = std::uint64_t{1} << 40;

// Reads one dotted part as hex after "0x" or "0X", as octal after a leading 0, and as decimal
// otherwise: "0x1A" is 26, "010" is 8 and "0x" alone is 0. Values cap at kIpv4Overflow instead of
// wrapping, and any digit outside the radix gives nullopt.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    unsigned radix = 10;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        radix = 16;
    } else if (text.size() >= 2 && text[0] == '0') {
        text.remove_prefix(1);
        radix = 8;
    }
    std::uint64_t value = 0;
    for (char ch : text) {
        int digit = hex_digit_value(static_cast<unsigned char>(ch));
        if (digit < 0 || static_cast<unsigned>(digit) >= radix) return std::nullopt;
        value = std::min(value * radix + static_cast<unsigned>(digit), kIpv4Overflow);
    }
    return value;
}

// Decides whether a domain is to be read as IPv4. One trailing dot is ignored, then the last label
// decides: it must be all decimal digits or a number that parse_ipv4_number accepts. "a.b." checks
// "b", and "example.1" is true, after which parse_ipv4 fails on "example".
bool ends_in_number(std::string_view domain) {
    auto parts = split(domain, '.');
    if (parts.back().empty()) {
        if (parts.size() == 1) return false;
        parts.pop_back();
    }
    std::string_view last = parts.back();
    if (!last.empty() && std::all_of(last.begin(), last.end(), [](char ch) { return is_ascii_digit(ch); })) return true;
    return parse_ipv4_number(last).has_value();
}

std::string parse_ipv4(std::string_view domain) {
    auto parts = split(domain, '.');
    if (parts.back().empty() && parts.size() > 1) parts.pop_back();
    if (parts.size() > 4) fail(kInvalidIpv4);
    std::vector<std::uint64_t> numbers;
    for (auto part : parts) {
        auto number = parse_ipv4_number(part);
        if (!number) fail(kInvalidIpv4);
        numbers.push_back(*number);
    }
    std::uint64_t address = numbers.back();
    // The last part's limit is 2^(8*(5-n)) for n parts: below 256 for four parts, below 2^32 for
    // one.
    if (address >= std::uint64_t{1} << (8 * (5 - numbers.size()))) fail(kInvalidIpv4);
    for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
        if (numbers[i] > 255) fail(kInvalidIpv4);
        address += numbers[i] << (8 * (3 - i));
    }
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += std::to_string((address >> shift) & 0xff);
        if (shift != 0) out += '.';
    }
    return out;
}

// Used for hosts of non-special schemes. Forbidden host characters fail, and bytes outside
// printable ASCII are percent-encoded; nothing is decoded or lower-cased.
std::string parse_opaque_host(std::string_view input) {
    for (char ch : input) {
        if (is_forbidden_host_code_point(static_cast<unsigned char>(ch))) fail(kInvalidDomainCharacter);
    }
    return encode_all(input, EncodeSet::C0Control);
}

// An ASCII name is only lower-cased, its "xn--" labels included, as the URL
// Standard's fast path has it; any other goes through UTS #46 as a whole (its
// Bidi rule spans the labels).
std::string domain_to_ascii(const std::string& domain) {
    // Bytes that are not valid UTF-8 fail here. An empty result fails too, whichever path produced
    // it.
    if (!is_valid_utf8(domain)) fail(kInvalidDomainName);
    std::string ascii;
    if (is_ascii(domain)) {
        ascii = ascii_lowercase(domain);
    } else {
        ascii = idna::to_ascii(domain);
    }
    if (ascii.empty()) fail(kInvalidDomainName);
    return ascii;
}

std::string parse_host(std::string_view input, bool is_opaque) {
    if (!input.empty() && input.front() == '[') {
        // A lone "[" fails too, since its first byte is also its last.
        if (input.size() < 2 || input.back() != ']') fail(kInvalidIpv6);
        // Appended piece by piece: g++ 12 at -O3 reports a bogus -Wrestrict for "[" + std::string&&.
        std::string host = "[";
        host += serialize_ipv6(Ipv6Parser(input.substr(1, input.size() - 2)).parse());
        host += ']';
        return host;
    }
    if (is_opaque) return parse_opaque_host(input);
    std::string ascii = domain_to_ascii(percent_decode(input));
    for (char ch : ascii) {
        if (is_forbidden_domain_code_point(static_cast<unsigned char>(ch))) fail(kInvalidDomainCharacter);
    }
    if (ends_in_number(ascii)) return parse_ipv4(ascii);
    return ascii;
}

// ---- paths ------------------------------------------------------------------

bool is_windows_drive_letter(std::string_view text) {
    // "C:" and "c|" count, but "C:x" and "1:" do not.
    return text.size() == 2 && is_ascii_alpha(text[0]) && (text[1] == ':' || text[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view text) {
    return is_windows_drive_letter(text) && text[1] == ':';
}

// "C:", "C:/x" and "C:#f" start with a drive letter; "C:x" does not.
bool starts_with_windows_drive_letter(std::string_view text) {
    return text.size() >= 2 && is_windows_drive_letter(text.substr(0, 2)) &&
           (text.size() == 2 || std::string_view("/\\?#").find(text[2]) != std::string_view::npos);
}

// Percent-encoded dots count too, with case ignored, so "%2E" is a single dot and ".%2E" a double
// dot.
bool is_single_dot(std::string_view segment) { return segment == "." || equals_ignoring_ascii_case(segment, "%2e"); }

bool is_double_dot(std::string_view segment) {
    std::string lower = ascii_lowercase(segment);
    return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// ---- the state machine --------------------------------------------------------

// Strips leading and trailing C0 controls and spaces, drops tabs and newlines.
std::string clean_input(std::string_view input) {
    // Every byte at or below 0x20 counts, so leading NULs and spaces go; spaces inside the text
    // stay.
    auto is_c0_or_space = [](char ch) { return static_cast<unsigned char>(ch) <= 0x20; };
    while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
    std::string out;
    out.reserve(input.size());
    for (char ch : input) {
        if (ch != '\t' && ch != '\n' && ch != '\r') out += ch;
    }
    return decode_utf8_lossy(out);
}

// Each parser handles one input: run is meant to be called once, because it moves the built Url
// out.
class Parser {
public:
    Parser(std::string input, const Url* base) : input_(std::move(input)), base_(base) {}

    // The loop runs up to size() inclusive, so the last step sees kEof. A step may move at_:
    // reprocess steps back one so the new state sees the same character again, and ++at_ inside a
    // step skips the next one.
    Url run() {
        for (at_ = 0; at_ <= size(); ++at_) step(current());
        return std::move(url_);
    }

private:
    enum class State {
        SchemeStart, Scheme, NoScheme, SpecialRelativeOrAuthority, PathOrAuthority, Relative, RelativeSlash,
        SpecialAuthoritySlashes, SpecialAuthorityIgnoreSlashes, Authority, Host, Port, File, FileSlash, FileHost,
        PathStart, Path, OpaquePath, Query, Fragment,
    };

    std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(input_.size()); }
    int current() const { return at_ < size() ? static_cast<unsigned char>(input_[at_]) : kEof; }
    // from_here starts at the current character and remaining just after it; both clamp at the end
    // of the input.
    std::string_view from_here() const { return std::string_view(input_).substr(std::min(at_, size())); }
    std::string_view remaining() const { return std::string_view(input_).substr(std::min(at_ + 1, size())); }
    bool remaining_starts_with(char ch) const { return !remaining().empty() && remaining().front() == ch; }
    void reprocess() { --at_; }
    bool special() const { return url_.is_special(); }
    // For special schemes a backslash ends the authority just as '/' does.
    bool ends_authority(int c) const { return c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\'); }
    bool base_is_file() const { return base_ && base_->scheme == "file"; }

    void step(int c) {
        switch (state_) {
        case State::SchemeStart: return scheme_start(c);
        case State::Scheme: return scheme(c);
        case State::NoScheme: return no_scheme(c);
        case State::SpecialRelativeOrAuthority: return special_relative_or_authority(c);
        case State::PathOrAuthority: return path_or_authority(c);
        case State::Relative: return relative(c);
        case State::RelativeSlash: return relative_slash(c);
        case State::SpecialAuthoritySlashes: return special_authority_slashes(c);
        case State::SpecialAuthorityIgnoreSlashes: return special_authority_ignore_slashes(c);
        case State::Authority: return authority(c);
        case State::Host: return host(c);
        case State::Port: return port(c);
        case State::File: return file(c);
        case State::FileSlash: return file_slash(c);
        case State::FileHost: return file_host(c);
        case State::PathStart: return path_start(c);
        case State::Path: return path(c);
        case State::OpaquePath: return opaque_path(c);
        case State::Query: return query(c);
        case State::Fragment: return fragment(c);
        }
    }

    void scheme_start(int c) {
        if (is_ascii_alpha(c)) {
            buffer_ += to_ascii_lower(static_cast<char>(c));
            state_ = State::Scheme;
        } else {
            state_ = State::NoScheme;
            reprocess();
        }
    }

    // A character that cannot belong to a scheme, met before any ':', means the input has no
    // scheme (as in "a/b:c"). Parsing then starts again from the first byte in NoScheme.
    void scheme(int c) {
        if (is_ascii_alnum(c) || c == '+' || c == '-' || c == '.') {
            buffer_ += to_ascii_lower(static_cast<char>(c));
        } else if (c == ':') {
            url_.scheme = std::exchange(buffer_, {});
            enter_after_scheme();
        } else {
            buffer_.clear();
            state_ = State::NoScheme;
            at_ = -1;  // start over from the first character
        }
    }

    // A special scheme that matches the base's scheme may still be relative, as in "http:foo". A
    // non-special scheme followed by '/' may have an authority or a path; anything else, as in
    // "mailto:x", becomes an opaque path.
    void enter_after_scheme() {
        if (url_.scheme == "file") {
            state_ = State::File;
        } else if (special() && base_ && base_->scheme == url_.scheme) {
            state_ = State::SpecialRelativeOrAuthority;
        } else if (special()) {
            state_ = State::SpecialAuthoritySlashes;
        } else if (remaining_starts_with('/')) {
            state_ = State::PathOrAuthority;
            // Skips that slash, so PathOrAuthority sees the character after it, and a second slash
            // there means an authority.
            ++at_;
        } else {
            url_.has_opaque_path = true;
            state_ = State::OpaquePath;
        }
    }

    // Input without a scheme fails when there is no base. A base with an opaque path accepts only
    // a fragment, as in "#x", which keeps the base's path and query.
    void no_scheme(int c) {
        if (!base_) fail(kRelativeWithoutBase);
        if (base_->has_opaque_path) {
            if (c != '#') fail(kCannotBeABaseBase);
            url_.scheme = base_->scheme;
            url_.has_opaque_path = true;
            url_.opaque_path = base_->opaque_path;
            url_.query = base_->query;
            start_fragment();
            return;
        }
        state_ = base_is_file() ? State::File : State::Relative;
        reprocess();
    }

    void special_relative_or_authority(int c) {
        if (c == '/' && remaining_starts_with('/')) {
            state_ = State::SpecialAuthorityIgnoreSlashes;
            ++at_;
        } else {
            state_ = State::Relative;
            reprocess();
        }
    }

    void path_or_authority(int c) {
        if (c == '/') {
            state_ = State::Authority;
        } else {
            state_ = State::Path;
            reprocess();
        }
    }

    void copy_authority_from_base() {
        url_.username = base_->username;
        url_.password = base_->password;
        url_.host = base_->host;
        url_.port = base_->port;
    }

    void relative(int c) {
        url_.scheme = base_->scheme;
        if (c == '/' || (special() && c == '\\')) {
            state_ = State::RelativeSlash;
            return;
        }
        copy_authority_from_base();
        url_.path = base_->path;
        url_.query = base_->query;
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            url_.query.reset();
            shorten_path();
            state_ = State::Path;
            reprocess();
        }
    }

    // "/x" keeps the base's authority and replaces the path, while "//h/x" reads a new authority.
    void relative_slash(int c) {
        if (special() && (c == '/' || c == '\\')) {
            state_ = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
            state_ = State::Authority;
        } else {
            copy_authority_from_base();
            state_ = State::Path;
            reprocess();
        }
    }

    // Takes "//" when present, but otherwise steps back, so "http:h" still reaches the authority
    // with the slashes missing.
    void special_authority_slashes(int c) {
        if (c == '/' && remaining_starts_with('/')) {
            ++at_;
        } else {
            reprocess();
        }
        state_ = State::SpecialAuthorityIgnoreSlashes;
    }

    // Any number of slashes and backslashes is skipped before the authority.
    void special_authority_ignore_slashes(int c) {
        if (c != '/' && c != '\\') {
            state_ = State::Authority;
            reprocess();
        }
    }

    // The buffer gathers text until an '@', which turns it into credentials. At the end of the
    // authority, at_ moves back by the buffer's length plus one, so after the loop's increment the
    // Host state reads the host from its first byte.
    void authority(int c) {
        if (c == '@') {
            take_credentials();
        } else if (ends_authority(c)) {
            if (at_sign_seen_ && buffer_.empty()) fail(kEmptyHost);
            at_ -= static_cast<std::ptrdiff_t>(buffer_.size()) + 1;
            buffer_.clear();
            state_ = State::Host;
        } else {
            buffer_ += static_cast<char>(c);
        }
    }

    // A later '@' shows that the earlier one belonged to the userinfo, so it is put back as "%40".
    // The first ':' of the whole userinfo separates name from password, and later colons are
    // encoded: "a:b:c@h" gives user "a" and password "b%3Ac".
    void take_credentials() {
        if (at_sign_seen_) buffer_.insert(0, "%40");
        at_sign_seen_ = true;
        for (char ch : buffer_) {
            if (ch == ':' && !password_token_seen_) {
                password_token_seen_ = true;
                continue;
            }
            append_encoded(password_token_seen_ ? url_.password : url_.username, static_cast<unsigned char>(ch),
                           EncodeSet::Userinfo);
        }
        buffer_.clear();
    }

    // inside_brackets_ keeps the colons of "[::1]" from starting the port. Only special schemes
    // reject an empty host here.
    void host(int c) {
        if (c == ':' && !inside_brackets_) {
            if (buffer_.empty()) fail(kEmptyHost);
            url_.host = parse_host(std::exchange(buffer_, {}), !special());
            state_ = State::Port;
        } else if (ends_authority(c)) {
            reprocess();
            if (special() && buffer_.empty()) fail(kEmptyHost);
            url_.host = parse_host(std::exchange(buffer_, {}), !special());
            state_ = State::PathStart;
        } else {
            if (c == '[') inside_brackets_ = true;
            if (c == ']') inside_brackets_ = false;
            buffer_ += static_cast<char>(c);
        }
    }

    void port(int c) {
        if (is_ascii_digit(c)) {
            buffer_ += static_cast<char>(c);
            return;
        }
        if (!ends_authority(c)) fail(kInvalidPort);
        if (!buffer_.empty()) {
            unsigned value = 0;
            for (char digit : std::exchange(buffer_, {})) {
                value = value * 10 + static_cast<unsigned>(digit - '0');
                if (value > std::numeric_limits<std::uint16_t>::max()) fail(kInvalidPort);
            }
            auto number = static_cast<std::uint16_t>(value);
            url_.port = default_port(url_.scheme) == number ? std::nullopt : std::optional(number);
        }
        state_ = State::PathStart;
        reprocess();
    }

    // Without a file base, the rest is a path on an empty host. With one, "?q" keeps the base's
    // path, a relative segment drops the base's last segment, and input starting with a drive
    // letter clears the base's path.
    void file(int c) {
        url_.scheme = "file";
        url_.host = "";
        if (c == '/' || c == '\\') {
            state_ = State::FileSlash;
            return;
        }
        state_ = State::Path;
        if (!base_is_file()) {
            reprocess();
            return;
        }
        url_.host = base_->host;
        url_.path = base_->path;
        url_.query = base_->query;
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            url_.query.reset();
            if (starts_with_windows_drive_letter(from_here())) {
                url_.path.clear();
            } else {
                shorten_path();
            }
            reprocess();
        }
    }

    void file_slash(int c) {
        if (c == '/' || c == '\\') {
            state_ = State::FileHost;
            return;
        }
        if (base_is_file()) {
            url_.host = base_->host;
            if (!starts_with_windows_drive_letter(from_here()) && !base_->path.empty() &&
                is_normalized_windows_drive_letter(base_->path.front())) {
                url_.path.push_back(base_->path.front());
            }
        }
        state_ = State::Path;
        reprocess();
    }

    void file_host(int c) {
        if (c != kEof && std::string_view("/\\?#").find(static_cast<char>(c)) == std::string_view::npos) {
            buffer_ += static_cast<char>(c);
            return;
        }
        reprocess();
        if (is_windows_drive_letter(buffer_)) {
            state_ = State::Path;  // the buffer becomes the first path segment
            return;
        }
        std::string parsed = buffer_.empty() ? std::string() : parse_host(buffer_, false);
        url_.host = parsed == "localhost" ? std::string() : parsed;
        buffer_.clear();
        state_ = State::PathStart;
    }

    // Special schemes always enter Path, consuming one slash. A non-special URL that ends here
    // keeps an empty path.
    void path_start(int c) {
        if (special()) {
            state_ = State::Path;
            if (c != '/' && c != '\\') reprocess();
        } else if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            state_ = State::Path;
            if (c != '/') reprocess();
        }
    }

    // A segment collects encoded bytes until a slash or the end. ".." removes the previous segment
    // and "." is dropped, but at the end either one leaves an empty segment, so "/a/b/.." gives
    // "/a/".
    void path(int c) {
        bool slash = c == '/' || (special() && c == '\\');
        if (!slash && c != kEof && c != '?' && c != '#') {
            append_encoded(buffer_, c, EncodeSet::Path);
            return;
        }
        if (is_double_dot(buffer_)) {
            shorten_path();
            if (!slash) url_.path.emplace_back();
        } else if (is_single_dot(buffer_)) {
            if (!slash) url_.path.emplace_back();
        } else {
            // The first segment of a file path such as "C|" is normalized to "C:".
            if (url_.scheme == "file" && url_.path.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
            url_.path.push_back(buffer_);
        }
        buffer_.clear();
        if (c == '?') start_query();
        if (c == '#') start_fragment();
    }

    void opaque_path(int c) {
        if (c == '?') {
            start_query();
        } else if (c == '#') {
            start_fragment();
        } else if (c == ' ') {
            // A space right before '?' or '#' is written as %20; other spaces are kept as they
            // are.
            bool before_query_or_fragment = remaining_starts_with('?') || remaining_starts_with('#');
            url_.opaque_path += before_query_or_fragment ? "%20" : " ";
        } else if (c != kEof) {
            append_encoded(url_.opaque_path, c, EncodeSet::C0Control);
        }
    }

    void query(int c) {
        if (c == '#') {
            start_fragment();
        } else if (c != kEof) {
            // The query is engaged here because start_query set it. Special schemes also encode
            // the apostrophe.
            append_encoded(*url_.query, c, special() ? EncodeSet::SpecialQuery : EncodeSet::Query);
        }
    }

    void fragment(int c) {
        if (c != kEof) append_encoded(*url_.fragment, c, EncodeSet::Fragment);
    }

    void start_query() {
        url_.query = "";
        state_ = State::Query;
    }

    void start_fragment() {
        url_.fragment = "";
        state_ = State::Fragment;
    }

    void shorten_path() {
        auto& segments = url_.path;
        if (url_.scheme == "file" && segments.size() == 1 && is_normalized_windows_drive_letter(segments.front())) return;
        if (!segments.empty()) segments.pop_back();
    }

    std::string input_;
    const Url* base_;
    Url url_;
    State state_ = State::SchemeStart;
    // Signed, so scheme() can set it to -1 and the loop's increment restarts at 0.
    std::ptrdiff_t at_ = 0;
    // Holds the text of the component in progress; it is cleared at each hand-off to a field.
    std::string buffer_;
    // These flags persist across the whole authority, so a second '@' or ':' can be recognized.
    bool at_sign_seen_ = false;
    bool inside_brackets_ = false;
    bool password_token_seen_ = false;
};

}  // namespace

// Credentials and port are written only when a host exists. A password with an empty user name
// gives ":p@".
std::string Url::href() const {
    std::string out = scheme + ":";
    if (host) {
        out += "//";
        if (!username.empty() || !password.empty()) {
            out += username;
            if (!password.empty()) out += ":" + password;
            out += "@";
        }
        out += *host;
        if (port) {
            out += ':';
            out += std::to_string(*port);
        }
    } else if (!has_opaque_path && path.size() > 1 && path.front().empty()) {
        out += "/.";  // keeps "//" at the start of the path from reading as an authority
    }
    out += path_string();
    if (query) out += "?" + *query;
    if (fragment) out += "#" + *fragment;
    return out;
}

// Each segment is prefixed with '/', so an empty path gives "" and ["a", ""] gives "/a/".
std::string Url::path_string() const {
    if (has_opaque_path) return opaque_path;
    std::string out;
    for (const auto& segment : path) out += "/" + segment;
    return out;
}

bool Url::is_special() const { return find_special(scheme) != nullptr; }

// Gives nullopt for file and for every non-special scheme.
std::optional<std::uint16_t> default_port(std::string_view scheme) {
    const SpecialScheme* special = find_special(scheme);
    return special ? special->port : std::nullopt;
}

// Input longer than the largest 32-bit value is rejected before any cleaning or parsing.
Url parse(std::string_view input, const Url* base) {
    if (input.size() > std::numeric_limits<std::uint32_t>::max()) fail(kTooLong);
    return Parser(clean_input(input), base).run();
}

// "/a" becomes "/a/" through an empty last segment, "/a/" is left as it is, and an empty path
// becomes "/".
void ensure_trailing_slash(Url& url) {
    if (url.has_opaque_path) {
        if (url.opaque_path.empty() || url.opaque_path.back() != '/') url.opaque_path += '/';
    } else if (url.path.empty() || !url.path.back().empty()) {
        url.path.emplace_back();
    }
}

// Letters, digits and "*-._" pass unchanged, a space becomes '+', and every other byte becomes %XX
// in upper-case hex: "a b&c" gives "a+b%26c".
std::string form_urlencode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto byte = static_cast<unsigned char>(ch);
        if (is_ascii_alnum(byte) || ch == '*' || ch == '-' || ch == '.' || ch == '_') {
            out += ch;
        } else if (ch == ' ') {
            out += '+';
        } else {
            append_percent_byte(out, byte);
        }
    }
    return out;
}

// An absent query is created empty first, and '&' is added only after existing text: query "x=1"
// plus ("q", "a b") gives "x=1&q=a+b".
void append_query_pairs(Url& url, const std::vector<std::pair<std::string, std::string>>& pairs) {
    if (!url.query) url.query.emplace();
    std::string& query = *url.query;
    for (const auto& [name, value] : pairs) {
        if (!query.empty()) query += '&';
        query += form_urlencode(name) + "=" + form_urlencode(value);
    }
}

void append_percent_byte(std::string& out, unsigned char byte) {
    out += '%';
    append_hex_byte(out, byte, HexCase::Upper);
}

// A '%' without two hex digits after it is kept literally, so "%zz" and a trailing "%4" pass
// through unchanged.
std::string percent_decode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool escape = text[i] == '%' && i + 2 < text.size();
        int high = escape ? hex_digit_value(static_cast<unsigned char>(text[i + 1])) : -1;
        int low = escape ? hex_digit_value(static_cast<unsigned char>(text[i + 2])) : -1;
        if (high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace quarnel::url
