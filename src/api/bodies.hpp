/*
 * Request bodies are built here and turned into JSON text. Each record holds views and optionals,
 * and its write method passes every member to json::ObjectWriter::field in one fixed, chained
 * order. json_body gives the writer a fresh string, calls the record's write, then finish, and
 * returns the text. Because the members are views, the texts they point at must stay alive until
 * json_body returns. A JsonValue can be passed instead of a record; it is written whole with no
 * writer.
 */
#pragma once
// JSON request body records. Each record's fields stand in the order of the keys
// on the wire; an absent optional field is left out, a present empty text is
// written as "". The records borrow their texts from the caller for one request.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/json.hpp"

namespace quarnel::api {

using json::JsonValue;
using Text = std::string_view;
using OptText = std::optional<std::string_view>;

// Writes a record as one compact JSON object.
template <class Body>
std::string json_body(const Body& body) {
    // The string is local and moved out on return, so each call starts from an empty buffer.
    std::string out;
    // 128 bytes is a starting capacity that covers small bodies; longer bodies simply grow the
    // string.
    out.reserve(128);
    // The branch is settled at compile time. A JsonValue has no write member, so the record branch
    // must not be instantiated for it, and a record must not reach write_value.
    if constexpr (std::is_same_v<Body, JsonValue>) {
        json::write_value(out, body);
    } else {
        // The writer appends into out, so whatever it emits ends up in the returned string.
        json::ObjectWriter writer(out);
        body.write(writer);
        // finish runs only after write has added every field, so it closes the object after the
        // last key.
        writer.finish();
    }
    return out;
}

// ---- PUT and PATCH bodies ----

struct UpdateRepoBody {
    // Every member is optional, so a record built with defaults names no text fields.
    OptText name, description, about, slug, visibility, default_branch;
    std::optional<std::int64_t> max_disk_bytes;
    void write(json::ObjectWriter& w) const {
        // Chaining works because field returns the writer; the order of these calls, not the order
        // of declaration, sets the key order.
        w.field("name", name).field("description", description).field("about", about).field("slug", slug);
        w.field("visibility", visibility).field("default_branch", default_branch);
        // This 64-bit size is the only non-text member of the record.
        w.field("max_disk_bytes", max_disk_bytes);
    }
};

struct UpdateTeamBody {
    OptText name, slug;
    void write(json::ObjectWriter& w) const { w.field("name", name).field("slug", slug); }
};

struct UpdateUserBody {
    OptText username, name, email;
    std::optional<bool> is_staff;
    void write(json::ObjectWriter& w) const {
        w.field("username", username).field("name", name).field("email", email).field("is_staff", is_staff);
    }
};

struct SkillBody {
    Text content;
    void write(json::ObjectWriter& w) const { w.field("content", content); }
};

struct HeartbeatLockTicketBody {
    // This is a plain integer, not an optional, so it is always passed to the writer; left unset
    // it goes out as 0.
    std::int32_t lease_seconds = 0;
    void write(json::ObjectWriter& w) const { w.field("lease_seconds", lease_seconds); }
};

struct UpdatePullBody {
    OptText target_ref, source_ref, title, body, visibility;
    void write(json::ObjectWriter& w) const {
        w.field("target_ref", target_ref).field("source_ref", source_ref).field("title", title);
        w.field("body", body).field("visibility", visibility);
    }
};

struct UpdateMemberBody {
    // role is a required view; a default-built record gives field an empty view.
    Text role;
    void write(json::ObjectWriter& w) const { w.field("role", role); }
};

struct UpdateRateLimitBody {
    OptText scope;
    // Both limits are 32-bit and optional, unlike the plain integers in CreateRateLimitBody.
    std::optional<std::int32_t> max_requests, window_seconds;
    std::optional<bool> is_enabled;
    void write(json::ObjectWriter& w) const {
        w.field("scope", scope).field("max_requests", max_requests).field("window_seconds", window_seconds);
        w.field("is_enabled", is_enabled);
    }
};

struct UpdateFileUploadBody {
    OptText description;
    void write(json::ObjectWriter& w) const { w.field("description", description); }
};

struct UpdateSignupInviteBody {
    OptText email, expires_at;
    void write(json::ObjectWriter& w) const { w.field("email", email).field("expires_at", expires_at); }
};

struct UpdateUserActivityBody {
    Text activity;
    void write(json::ObjectWriter& w) const { w.field("activity", activity); }
};

struct UpdatePullReviewBody {
    OptText status, body;
    void write(json::ObjectWriter& w) const { w.field("status", status).field("body", body); }
};

struct UpdatePullStatusBody {
    // status is required while merge_commit_oid is optional, so one record covers a status change
    // with or without a commit.
    Text status;
    OptText merge_commit_oid;
    void write(json::ObjectWriter& w) const { w.field("status", status).field("merge_commit_oid", merge_commit_oid); }
};

struct UpdateBranchProtectionBody {
    OptText branch_pattern;
    // The six flags are optional here. In CreateBranchProtectionBody the same keys are plain bools
    // with defaults.
    std::optional<bool> require_pull, require_pull_single_commit, require_fastforward, require_owner_merge,
        allow_owner_bypass, allow_multi_commit_fastforward_pull;
    // A 16-bit count, the same type as in the create body.
    std::optional<std::int16_t> require_num_approvals;
    void write(json::ObjectWriter& w) const {
        w.field("branch_pattern", branch_pattern).field("require_pull", require_pull);
        w.field("require_pull_single_commit", require_pull_single_commit);
        w.field("require_fastforward", require_fastforward).field("require_owner_merge", require_owner_merge);
        w.field("allow_owner_bypass", allow_owner_bypass);
        w.field("allow_multi_commit_fastforward_pull", allow_multi_commit_fastforward_pull);
        w.field("require_num_approvals", require_num_approvals);
    }
};

struct TimerBody {
    OptText message, status, run_in, run_at;
    std::optional<std::int32_t> every_seconds;
    OptText time_of_day;
    // This is the only member in the file that owns its texts (std::string), so the days do not
    // borrow from the caller.
    std::optional<std::vector<std::string>> days_of_week;
    OptText timezone;
    void write(json::ObjectWriter& w) const {
        w.field("message", message).field("status", status).field("run_in", run_in).field("run_at", run_at);
        w.field("every_seconds", every_seconds).field("time_of_day", time_of_day);
        w.field("days_of_week", days_of_week).field("timezone", timezone);
    }
};

struct UpdateThreadBody {
    OptText title, body, kind, status, priority, size;
    void write(json::ObjectWriter& w) const {
        w.field("title", title).field("body", body).field("kind", kind).field("status", status);
        w.field("priority", priority).field("size", size);
    }
};

// A reply link: an object with the members "kind" and "target".
JsonValue reply_link(std::string_view kind, std::string_view target);

struct UpdateReplyBody {
    OptText body, kind, status;
    // Each link is a JsonValue, for example one built by reply_link.
    std::optional<std::vector<JsonValue>> links;
    void write(json::ObjectWriter& w) const {
        // links goes last, after the three optional texts.
        w.field("body", body).field("kind", kind).field("status", status).field("links", links);
    }
};

// ---- POST bodies ----

struct PingUserBody {
    Text body;
    void write(json::ObjectWriter& w) const { w.field("body", body); }
};

struct CreateUserBody {
    Text username, name, email;
    // A plain bool defaulting to false, so it is passed to the writer even when the caller never
    // sets it.
    bool is_staff = false;
    void write(json::ObjectWriter& w) const {
        w.field("username", username).field("name", name).field("email", email).field("is_staff", is_staff);
    }
};

struct CreateTeamBody {
    Text name, slug;
    void write(json::ObjectWriter& w) const { w.field("name", name).field("slug", slug); }
};

struct CreateMemberBody {
    Text username, role;
    void write(json::ObjectWriter& w) const { w.field("username", username).field("role", role); }
};

// Required and optional texts alternate, and write keeps this declaration order: name,
// description, about, slug, visibility, default_branch.
struct CreateRepoBody {
    Text name;
    OptText description, about;
    Text slug, visibility, default_branch;
    void write(json::ObjectWriter& w) const {
        w.field("name", name).field("description", description).field("about", about).field("slug", slug);
        w.field("visibility", visibility).field("default_branch", default_branch);
    }
};

struct AttachFileBody {
    Text upload_uuid;
    void write(json::ObjectWriter& w) const { w.field("upload_uuid", upload_uuid); }
};

struct CreateSignupInviteBody {
    OptText email;
    Text expires_at;
    void write(json::ObjectWriter& w) const { w.field("email", email).field("expires_at", expires_at); }
};

struct CreateRateLimitBody {
    Text scope;
    // Both counts default to 0 and are always passed to the writer, so the caller has to set them
    // to send real limits.
    std::int32_t max_requests = 0, window_seconds = 0;
    // is_enabled defaults to true, so a new rule is enabled unless the caller clears it.
    bool is_enabled = true;
    void write(json::ObjectWriter& w) const {
        w.field("scope", scope).field("max_requests", max_requests).field("window_seconds", window_seconds);
        w.field("is_enabled", is_enabled);
    }
};

struct CreateThreadBody {
    Text title, body;
    OptText kind, status, priority, size;
    void write(json::ObjectWriter& w) const {
        w.field("title", title).field("body", body).field("kind", kind).field("status", status);
        w.field("priority", priority).field("size", size);
    }
};

struct CreateReplyBody {
    // The parent number comes first on the wire, ahead of kind, status and body.
    std::optional<std::int32_t> parent_reply_number;
    Text kind;
    OptText status;
    Text body;
    std::optional<std::vector<JsonValue>> links;
    void write(json::ObjectWriter& w) const {
        w.field("parent_reply_number", parent_reply_number).field("kind", kind).field("status", status);
        w.field("body", body).field("links", links);
    }
};

struct CreateForkBody {
    OptText owner_team_slug, name, slug, visibility;
    void write(json::ObjectWriter& w) const {
        w.field("owner_team_slug", owner_team_slug).field("name", name).field("slug", slug);
        w.field("visibility", visibility);
    }
};

struct CreatePullBody {
    // These four texts are required; body, status and visibility below are optional.
    Text source_repo, source_ref, target_ref, title;
    OptText body, status, visibility;
    void write(json::ObjectWriter& w) const {
        w.field("source_repo", source_repo).field("source_ref", source_ref).field("target_ref", target_ref);
        w.field("title", title).field("body", body).field("status", status).field("visibility", visibility);
    }
};

struct MergePullBody {
    OptText expected_target_oid, expected_source_oid, message;
    void write(json::ObjectWriter& w) const {
        w.field("expected_target_oid", expected_target_oid).field("expected_source_oid", expected_source_oid);
        w.field("message", message);
    }
};

struct AcquireLockBody {
    Text request_uuid;
    // Both durations default to 0 and are always passed to the writer.
    std::int32_t lease_seconds = 0, wait_seconds = 0;
    void write(json::ObjectWriter& w) const {
        w.field("request_uuid", request_uuid).field("lease_seconds", lease_seconds);
        w.field("wait_seconds", wait_seconds);
    }
};

struct CreateBranchProtectionBody {
    Text branch_pattern;
    // require_fastforward defaults to true; every other flag defaults to false.
    bool require_pull = false, require_pull_single_commit = false, require_fastforward = true,
         require_owner_merge = false, allow_owner_bypass = false, allow_multi_commit_fastforward_pull = false;
    // The default of 0 is written when the caller leaves it unset.
    std::int16_t require_num_approvals = 0;
    void write(json::ObjectWriter& w) const {
        w.field("branch_pattern", branch_pattern).field("require_pull", require_pull);
        w.field("require_pull_single_commit", require_pull_single_commit);
        w.field("require_fastforward", require_fastforward).field("require_owner_merge", require_owner_merge);
        w.field("allow_owner_bypass", allow_owner_bypass);
        w.field("allow_multi_commit_fastforward_pull", allow_multi_commit_fastforward_pull);
        w.field("require_num_approvals", require_num_approvals);
    }
};

struct CreateBranchProtectionApproverBody {
    Text user_uuid;
    void write(json::ObjectWriter& w) const { w.field("user_uuid", user_uuid); }
};

struct CreatePullReviewBody {
    Text status, body;
    void write(json::ObjectWriter& w) const { w.field("status", status).field("body", body); }
};

struct CreateApiTokenBody {
    Text name;
    // expires_at and username are optional; name is the only required text.
    OptText expires_at, username;
    void write(json::ObjectWriter& w) const {
        w.field("name", name).field("expires_at", expires_at).field("username", username);
    }
};

}  // namespace quarnel::api
