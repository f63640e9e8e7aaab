#pragma once

#include "cli/command.hpp"

namespace quarnel::dispatch {

// Carries out the command: builds the API client from the environment first,
// then runs the command's arm. Throws AppError on failure.
void run(const cli::Command& command);

}  // namespace quarnel::dispatch
