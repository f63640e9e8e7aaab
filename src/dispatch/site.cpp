// Users listing, the authenticated user and site settings.

#include "dispatch/arms.hpp"
#include "dispatch/common.hpp"

namespace quarnel::dispatch {

// Passes only the paging options as the query.
void execute(ApiClient& client, const cli::ListUsers& command) { client.get("users", query_pairs(command.paging)); }

void execute(ApiClient& client, const cli::GetSelf&) { client.get("users/self"); }

void execute(ApiClient& client, const cli::GetSiteSettings&) { client.get("site-settings"); }

void execute(ApiClient& client, const cli::UpdateSiteSettings& command) {
    // The object gets only the settings given, in this order, so with no options the PUT sends an
    // empty object.
    json::JsonValue settings = json::JsonValue::object();
    if (command.signups_enabled) settings.set("signups_enabled", *command.signups_enabled);
    if (command.signups_require_invite) settings.set("signups_require_invite", *command.signups_require_invite);
    if (command.rate_limits_enabled) settings.set("rate_limits_enabled", *command.rate_limits_enabled);
    if (command.signup_invite_min_account_age) {
        settings.set("signup_invite_min_account_age", *command.signup_invite_min_account_age);
    }
    if (command.signup_invite_max_per_24h) settings.set("signup_invite_max_per_24h", *command.signup_invite_max_per_24h);
    if (command.signup_invite_creators) settings.set("signup_invite_creators", *command.signup_invite_creators);
    // The whole object is sent with PUT to "site-settings".
    client.put_json("site-settings", settings);
}

}  // namespace quarnel::dispatch
