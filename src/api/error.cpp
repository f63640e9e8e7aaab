/*
 * Builds the AppError values the API client throws. The send, build and redirect errors name the
 * request's URL, as "message for url (URL)", with the library's description attached as a cause
 * only when it is not empty. The others prefix the fixed texts from error.hpp.
 */
#include "api/error.hpp"

namespace quarnel {

namespace {

AppError with_url(std::string_view message, std::string_view url, std::string cause) {
    std::string text = std::string(message) + " for url (" + std::string(url) + ")";
    // An empty cause gives a plain message with no cause list. For example, err_build_request with
    // its default cause.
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

AppError err_parse_json_response() {
    return AppError("failed to parse JSON response: " + std::string(kDecodeError));
}

AppError err_read_response_body() {
    return AppError("failed to read response body: " + std::string(kDecodeError));
}

AppError err_build_http_client(std::string_view client_error) {
    return AppError("failed to build HTTP client: " + std::string(client_error));
}

}  // namespace quarnel
