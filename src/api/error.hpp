#pragma once
// The errors of the API client and of the commands, as users read them.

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

AppError err_serialize_json_response(AppError cause);
AppError err_parse_json_response();
AppError err_read_response_body();
AppError err_build_http_client(std::string_view client_error);
AppError err_request_uuid(AppError cause);
AppError err_invalid_upload_file_path(std::string_view path);
AppError err_invalid_content_type(std::string_view content_type, std::string_view client_error);
AppError err_invalid_wait_duration(std::string_view text, std::string_view parser_message);
AppError err_read_pull_body_stdin(AppError cause);
AppError parse_upload_uuid_error(std::string_view text, AppError cause);

}  // namespace quarnel
