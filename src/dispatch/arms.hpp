#pragma once
// One arm per subcommand: `execute(client, record)`, declared here for every
// record of the catalogue's list and defined in the dispatch file of the
// record's family (the same name as its catalogue file). `run` picks the arm by
// the type of the command's variant.

#include "api/client.hpp"
#include "catalogue/catalogue.hpp"

namespace quarnel::dispatch {

using api::ApiClient;

#define QUARNEL_DECLARE_ARM(Record) void execute(ApiClient& client, const cli::Record& command);
QUARNEL_SUBCOMMANDS(QUARNEL_DECLARE_ARM)
#undef QUARNEL_DECLARE_ARM

}  // namespace quarnel::dispatch
