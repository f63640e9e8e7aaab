#pragma once
// International domain names in ASCII: UTS #46 ToASCII as the URL Standard's
// "domain to ASCII" runs it, by ICU (libicuuc), which is loaded only when the
// first such name is converted, so that start-up does not pay for it.

#include <string>
#include <string_view>

namespace quarnel::idna {

// `domain` (UTF-8) in ASCII by UTS #46 ToASCII with CheckHyphens false,
// CheckBidi true, CheckJoiners true, UseSTD3ASCIIRules false,
// Transitional_Processing false and VerifyDnsLength false. Throws
// url::UrlError: kInvalidDomainName when that processing records an error,
// kDomainNamesUnavailable when ICU cannot be loaded.
std::string to_ascii(std::string_view domain);

}  // namespace quarnel::idna
