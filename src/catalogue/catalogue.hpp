#pragma once
// The 114 subcommand definitions, one object each, defined in the family file
// named beside each group below; `catalogue()` lists them in catalogue order,
// which is also the order of the `Command` variants and of the dispatcher arms.

#include <array>
#include <span>

#include "cli/engine/definition.hpp"

namespace quarnel::catalogue {

// site.cpp
extern const cli::SubcommandDef list_users;
extern const cli::SubcommandDef get_self;
extern const cli::SubcommandDef get_site_settings;
extern const cli::SubcommandDef update_site_settings;

// events.cpp
extern const cli::SubcommandDef list_events;
extern const cli::SubcommandDef get_event;
extern const cli::SubcommandDef tail_events;

// users.cpp
extern const cli::SubcommandDef get_user;
extern const cli::SubcommandDef get_user_activity;
extern const cli::SubcommandDef ping_user;
extern const cli::SubcommandDef create_user;
extern const cli::SubcommandDef update_user;
extern const cli::SubcommandDef update_user_activity;
extern const cli::SubcommandDef delete_user;
extern const cli::SubcommandDef list_user_history;

// teams.cpp
extern const cli::SubcommandDef list_teams;
extern const cli::SubcommandDef get_team;
extern const cli::SubcommandDef get_team_activity;
extern const cli::SubcommandDef create_team;
extern const cli::SubcommandDef update_team;
extern const cli::SubcommandDef delete_team;
extern const cli::SubcommandDef list_members;
extern const cli::SubcommandDef create_member;
extern const cli::SubcommandDef update_member;
extern const cli::SubcommandDef delete_member;

// repos.cpp
extern const cli::SubcommandDef list_repos;
extern const cli::SubcommandDef get_repo;
extern const cli::SubcommandDef create_repo;
extern const cli::SubcommandDef update_repo;

// skills.cpp
extern const cli::SubcommandDef list_user_skills;
extern const cli::SubcommandDef get_user_skill;
extern const cli::SubcommandDef create_user_skill;
extern const cli::SubcommandDef update_user_skill;
extern const cli::SubcommandDef delete_user_skill;
extern const cli::SubcommandDef list_team_skills;
extern const cli::SubcommandDef get_team_skill;
extern const cli::SubcommandDef create_team_skill;
extern const cli::SubcommandDef update_team_skill;
extern const cli::SubcommandDef delete_team_skill;
extern const cli::SubcommandDef list_repo_skills;
extern const cli::SubcommandDef get_repo_skill;
extern const cli::SubcommandDef create_repo_skill;
extern const cli::SubcommandDef update_repo_skill;
extern const cli::SubcommandDef delete_repo_skill;

// uploads.cpp
extern const cli::SubcommandDef list_file_uploads;
extern const cli::SubcommandDef get_file_upload;
extern const cli::SubcommandDef create_file_upload;
extern const cli::SubcommandDef update_file_upload;
extern const cli::SubcommandDef delete_file_upload;
extern const cli::SubcommandDef download_file_upload_content;
extern const cli::SubcommandDef attach_file;
extern const cli::SubcommandDef detach_file;

// invites_and_limits.cpp
extern const cli::SubcommandDef list_signup_invites;
extern const cli::SubcommandDef get_signup_invite;
extern const cli::SubcommandDef create_signup_invite;
extern const cli::SubcommandDef update_signup_invite;
extern const cli::SubcommandDef delete_signup_invite;
extern const cli::SubcommandDef list_rate_limits;
extern const cli::SubcommandDef get_rate_limit;
extern const cli::SubcommandDef create_rate_limit;
extern const cli::SubcommandDef update_rate_limit;
extern const cli::SubcommandDef delete_rate_limit;

// threads.cpp
extern const cli::SubcommandDef list_threads;
extern const cli::SubcommandDef create_thread;
extern const cli::SubcommandDef update_thread;
extern const cli::SubcommandDef delete_thread;
extern const cli::SubcommandDef get_thread;
extern const cli::SubcommandDef get_thread_tree;

// replies.cpp
extern const cli::SubcommandDef create_reply;
extern const cli::SubcommandDef list_replies;
extern const cli::SubcommandDef list_thread_participants;
extern const cli::SubcommandDef get_reply;
extern const cli::SubcommandDef update_reply;
extern const cli::SubcommandDef delete_reply;
extern const cli::SubcommandDef list_reply_versions;
extern const cli::SubcommandDef get_reply_version;
extern const cli::SubcommandDef delete_reply_version;

// forks.cpp
extern const cli::SubcommandDef create_fork;
extern const cli::SubcommandDef list_forks;
extern const cli::SubcommandDef get_fork;

// pulls.cpp
extern const cli::SubcommandDef create_pull;
extern const cli::SubcommandDef list_pulls;
extern const cli::SubcommandDef get_pull;
extern const cli::SubcommandDef update_pull;
extern const cli::SubcommandDef update_pull_status;
extern const cli::SubcommandDef merge_pull;
extern const cli::SubcommandDef get_pull_protection;

// branch_protections.cpp
extern const cli::SubcommandDef list_branch_protections;
extern const cli::SubcommandDef get_branch_protection;
extern const cli::SubcommandDef create_branch_protection;
extern const cli::SubcommandDef update_branch_protection;
extern const cli::SubcommandDef delete_branch_protection;
extern const cli::SubcommandDef list_branch_protection_approvers;
extern const cli::SubcommandDef create_branch_protection_approver;
extern const cli::SubcommandDef delete_branch_protection_approver;

// locks.cpp
extern const cli::SubcommandDef acquire_lock;
extern const cli::SubcommandDef get_lock_ticket;
extern const cli::SubcommandDef heartbeat_lock_ticket;
extern const cli::SubcommandDef release_lock_ticket;

// timers.cpp
extern const cli::SubcommandDef list_timers;
extern const cli::SubcommandDef get_timer;
extern const cli::SubcommandDef create_timer;
extern const cli::SubcommandDef update_timer;
extern const cli::SubcommandDef delete_timer;

// pull_reviews.cpp
extern const cli::SubcommandDef list_pull_reviews;
extern const cli::SubcommandDef get_pull_review;
extern const cli::SubcommandDef create_pull_review;
extern const cli::SubcommandDef update_pull_review;
extern const cli::SubcommandDef delete_pull_review;

// api_tokens.cpp
extern const cli::SubcommandDef get_api_token;
extern const cli::SubcommandDef list_api_tokens;
extern const cli::SubcommandDef create_api_token;
extern const cli::SubcommandDef revoke_api_token;
extern const cli::SubcommandDef delete_api_token;

inline constexpr std::size_t kSubcommandCount = 114;

// All subcommands in catalogue order.
std::span<const cli::SubcommandDef* const> catalogue();

}  // namespace quarnel::catalogue
