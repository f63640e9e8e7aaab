#pragma once
// The errors of the API client, as users read them.

#include <string>
#include <string_view>

#include "base/error.hpp"

namespace quarnel {

// The texts of the HTTP client's own errors as users read them.
inline constexpr std::string_view kDecodeError = "error decoding response body";
inline constexpr std::string_view kBuilderError = "builder error";

// The HTTP client's failures to send a request, named by its URL; `cause`
// is the library's own description (empty: none).
AppError err_send_request(std::string_view url, std::string cause);
AppError err_build_request(std::string_view url, std::string cause = {});
AppError err_follow_redirect(std::string_view url, std::string cause);

AppError err_parse_json_response();
AppError err_read_response_body();
AppError err_build_http_client(std::string_view client_error);

}  // namespace quarnel
