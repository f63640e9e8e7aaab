/*
 * Builds one API client from the environment, then std::visit calls the execute overload for the
 * command's alternative.
 */
#include "dispatch/run.hpp"

#include <variant>

#include "dispatch/arms.hpp"

namespace quarnel::dispatch {

void run(const cli::Command& command) {
    ApiClient client = ApiClient::from_env();
    std::visit([&client](const auto& variant) { execute(client, variant); }, command.value);
}

}  // namespace quarnel::dispatch
