#pragma once
// The one error type of the program. A failure becomes an AppError where it is
// detected and travels up as an exception; only the entry (main.cpp) catches and
// prints it. The chain holds the outermost message first, then its causes.
//
// Every layer reports its failures this way: a function that can fail returns
// its value and throws an AppError (or a type derived from it, where a caller
// must tell that layer's failures apart); a caller that knows more wraps it in
// a context message. A question that has a plain answer (is this valid UTF-8?)
// returns bool, and a lookup that may find nothing returns std::optional;
// neither is a failure.

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quarnel {

class AppError : public std::runtime_error {
public:
    // A plain or formatted message without a cause.
    explicit AppError(std::string message) : std::runtime_error(message) { chain_.push_back(std::move(message)); }

    // A context message over the component error that it describes.
    AppError(std::string message, AppError cause) : std::runtime_error(message) {
        chain_.reserve(cause.chain_.size() + 1);
        chain_.push_back(std::move(message));
        for (auto& link : cause.chain_) chain_.push_back(std::move(link));
    }

    // A component's error taken over unchanged: its text and its own causes.
    static AppError with_causes(std::string message, std::vector<std::string> causes) {
        AppError error(std::move(message));
        for (auto& cause : causes) error.chain_.push_back(std::move(cause));
        return error;
    }

    // The outermost message.
    const std::string& short_form() const { return chain_.front(); }

    // Every message of the chain joined by ": ".
    std::string full_form() const {
        std::string text = chain_.front();
        for (std::size_t i = 1; i < chain_.size(); ++i) {
            text += ": ";
            text += chain_[i];
        }
        return text;
    }

    const std::vector<std::string>& chain() const { return chain_; }

private:
    std::vector<std::string> chain_;
};

// The operating system's description of an error number, as in
// "No such file or directory (os error 2)".
std::string os_error_text(int error_number);

// An operating-system error taken over as an AppError.
AppError os_error(int error_number);

}  // namespace quarnel
