#include "api/error.hpp"

namespace quarnel {

namespace {

AppError with_url(std::string_view message, std::string_view url, std::string cause) {
    std::string text = std::string(message) + " for url (" + std::string(url) + ")";
    if (cause.empty()) return AppError(std::move(text));
    return AppError::with_causes(std::move(text), {std::move(cause)});
}

}  // namespace

AppError err_send_request(std::string_view url, std::string cause) {
    return with_url("error sending request", url, std::move(cause));
}

AppError err_build_request(std::string_view url, std::string cause) {
    return with_url(kBuilderError, url, std::move(cause));
}

AppError err_follow_redirect(std::string_view url, std::string cause) {
    return with_url("error following redirect", url, std::move(cause));
}

AppError err_serialize_json_response(AppError cause) {
    return AppError("failed to serialize JSON response", std::move(cause));
}

AppError err_parse_json_response() {
    return AppError("failed to parse JSON response: " + std::string(kDecodeError));
}

AppError err_read_response_body() {
    return AppError("failed to read response body: " + std::string(kDecodeError));
}

AppError err_build_http_client(std::string_view client_error) {
    return AppError("failed to build HTTP client: " + std::string(client_error));
}

AppError err_request_uuid(AppError cause) {
    return AppError("--request-uuid must be a UUID", std::move(cause));
}

AppError err_invalid_upload_file_path(std::string_view path) {
    return AppError("invalid upload file path '" + std::string(path) + "'");
}

AppError err_invalid_content_type(std::string_view content_type, std::string_view client_error) {
    return AppError("invalid content type '" + std::string(content_type) + "': " + std::string(client_error));
}

AppError err_invalid_wait_duration(std::string_view text, std::string_view parser_message) {
    return AppError("invalid wait duration '" + std::string(text) + "': " + std::string(parser_message));
}

AppError err_read_pull_body_stdin(AppError cause) {
    return AppError("failed to read pull body from stdin", std::move(cause));
}

AppError parse_upload_uuid_error(std::string_view text, AppError cause) {
    return AppError("invalid upload UUID '" + std::string(text) + "'", std::move(cause));
}

}  // namespace quarnel
