#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "catalogue/locks.hpp"
#include "catalogue/timers.hpp"
#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/cli.hpp"
#include "cli/command.hpp"
#include "cli/engine/bind.hpp"
#include "cli/engine/take.hpp"
#include "support/error_of.hpp"

namespace quarnel::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Matches as the parser delivers them: values already checked, stored as text.
MatchedArg arg(const ValueType& type, std::vector<std::string> values) {
    return MatchedArg{&type, std::move(values)};
}
MatchedArg text(std::string value) {
    return arg(vt::text, {std::move(value)});
}
MatchedArg flag(bool value) {
    return arg(vt::boolean, {value ? "true" : "false"});
}

// A group record as a subcommand takes it; the scope group words its help as the locks do.
template <class Group>
Group group_from(Matches& matches) {
    if constexpr (std::is_same_v<Group, ScopeArgs>) {
        return from_matches<Group>(matches, locks::kScopeHelp);
    } else {
        return from_matches<Group>(matches);
    }
}

template <class Record>
std::string missing_message(Matches matches) {
    try {
        (void)group_from<Record>(matches);
    } catch (const CommandLineError& error) {
        return error.short_form();
    }
    return "(no error)";
}

std::string command_error(std::string_view name, Matches matches) {
    try {
        (void)Command::from_matches(name, matches);
    } catch (const CommandLineError& error) {
        return error.short_form();
    }
    return "(no error)";
}

// The record of a command line (without the program path) that parses; throws
// the parser's text for one that does not.
template <class Record>
Record parsed(std::vector<std::string> words) {
    words.insert(words.begin(), "quarnel-cli");
    const CommandDef definition = Cli::build_definition();
    ParseOutcome outcome = parse(definition, words);
    if (const auto* exit = std::get_if<ParseExit>(&outcome)) throw std::runtime_error(exit->text);
    Cli cli = Cli::from_parsed(std::get<ParsedLine>(outcome));
    if (!std::holds_alternative<Record>(cli.command.value)) throw std::runtime_error("another record");
    return std::get<Record>(std::move(cli.command.value));
}

template <class Record>
Record extract_command(std::string_view name, Matches& matches) {
    Command command = Command::from_matches(name, matches);
    EXPECT_TRUE(std::holds_alternative<Record>(command.value)) << name;
    return std::get<Record>(std::move(command.value));
}

// ---- Value types, sort keys, default texts --------------------------------------

struct EnumerationCase {
    const ValueType* type;
    std::string_view name;
    std::vector<std::string_view> values;
};

TEST(ValueTypes, EnumerationsListTheirTextsInDeclarationOrder) {
    const std::vector<EnumerationCase> cases = {
        {&value_type_of<PullStatus>, "PullStatus", {"open", "draft", "closed", "merged"}},
        {&value_type_of<ThreadStatus>, "ThreadStatus", {"open", "draft", "closed", "done"}},
        {&value_type_of<ThreadKind>, "ThreadKind", {"discussion", "change", "task"}},
        {&value_type_of<ThreadPriority>, "ThreadPriority", {"now", "later"}},
        {&value_type_of<ThreadSize>, "ThreadSize", {"small", "large"}},
        {&value_type_of<RepoVisibility>, "RepoVisibility", {"public", "private"}},
        {&value_type_of<PullVisibility>, "PullVisibility", {"public", "private"}},
        {&value_type_of<ReplyKind>, "ReplyKind", {"comment", "proposal", "review", "decision", "implementation"}},
        {&value_type_of<ReplyStatus>, "ReplyStatus", {"open", "accepted", "rejected"}},
        {&value_type_of<PullReviewStatus>, "PullReviewStatus", {"open", "approved", "changes", "closed"}},
        {&value_type_of<SignupInviteStatus>, "SignupInviteStatus", {"pending", "accepted", "expired"}},
        {&value_type_of<MemberRole>, "MemberRole", {"owner", "member"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.type->name, c.name);
        EXPECT_EQ(c.type->kind, ValueKind::Enum) << c.name;
        EXPECT_EQ(std::vector<std::string_view>(c.type->possible_values.begin(), c.type->possible_values.end()),
                  c.values)
            << c.name;
        EXPECT_EQ(c.type->check, nullptr) << c.name;
    }
}

TEST(ValueTypes, PlainKindsCarryTheNamesTakesCompare) {
    const std::vector<std::pair<const ValueType*, std::string_view>> cases = {
        {&vt::text, "text"}, {&vt::path, "path"}, {&vt::boolean, "bool"}, {&vt::i16, "i16"},
        {&vt::i32, "i32"},   {&vt::i64, "i64"},   {&vt::u32, "u32"},
    };
    for (const auto& [type, name] : cases) {
        EXPECT_EQ(type->name, name);
        EXPECT_TRUE(type->possible_values.empty()) << name;
    }
    EXPECT_EQ(vt::path.kind, ValueKind::Path);
    EXPECT_EQ(vt::u32.kind, ValueKind::U32);
}

TEST(ValueTypes, EnumerationTextsMatchByteForByte) {
    EXPECT_EQ(from_text<PullStatus>("merged"), PullStatus::Merged);
    EXPECT_EQ(from_text<PullStatus>("Open"), std::nullopt);
    EXPECT_EQ(from_text<PullStatus>(" open"), std::nullopt);
    EXPECT_EQ(to_text(ReplyKind::Implementation), "implementation");
    EXPECT_EQ(from_text<ThreadSort>("-activity"), ThreadSort::ActivityDesc);
    EXPECT_EQ(from_text<SignupInviteSort>("expires"), SignupInviteSort::Expires);
}

struct SortCase {
    const ValueType* type;
    std::string_view text;
    std::string_view message;  // empty: accepted
};

TEST(ValueTypes, SortKeysAcceptExactlyTheirKeys) {
    constexpr std::string_view thread_message = "sort must be one of: activity, -activity, created, -created";
    constexpr std::string_view invite_message =
        "sort must be one of: created, -created, accepted, -accepted, expires, -expires";
    const std::vector<SortCase> cases = {
        {&value_type_of<ThreadSort>, "activity", ""},
        {&value_type_of<ThreadSort>, "-activity", ""},
        {&value_type_of<ThreadSort>, "created", ""},
        {&value_type_of<ThreadSort>, "-created", ""},
        {&value_type_of<ThreadSort>, "Activity", thread_message},
        {&value_type_of<ThreadSort>, "", thread_message},
        {&value_type_of<ThreadSort>, "expires", thread_message},
        {&value_type_of<SignupInviteSort>, "created", ""},
        {&value_type_of<SignupInviteSort>, "-accepted", ""},
        {&value_type_of<SignupInviteSort>, "expires", ""},
        {&value_type_of<SignupInviteSort>, "-expires", ""},
        {&value_type_of<SignupInviteSort>, "-expired", invite_message},
        {&value_type_of<SignupInviteSort>, "activity", invite_message},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.type->check, nullptr);
        EXPECT_EQ(c.type->kind, ValueKind::SortKey);
        EXPECT_TRUE(c.type->possible_values.empty());
        const std::string refusal = quarnel::testing::error_of([&] { c.type->check(c.text); });
        EXPECT_EQ(refusal, c.message.empty() ? quarnel::testing::kNoError : c.message)
            << c.type->name << " '" << c.text << "'";
    }
    EXPECT_EQ(value_type_of<ThreadSort>.name, "ThreadSort");
    EXPECT_EQ(value_type_of<SignupInviteSort>.name, "SignupInviteSort");
}

// Absent, an argument with a default takes its field's initial value, so the
// parsed record and `Record{}` agree on it; a second parse gives the same.
TEST(Defaults, AnAbsentArgumentTakesItsFieldsInitialValue) {
    for (int round = 0; round < 2; ++round) {
        const AcquireLock lock = parsed<AcquireLock>({"acquire-lock", "deploy"});
        EXPECT_EQ(lock.lease_seconds, 60);
        EXPECT_EQ(lock.wait_seconds, 0);
        EXPECT_EQ(lock.lease_seconds, AcquireLock{}.lease_seconds);
    }
    EXPECT_EQ(parsed<HeartbeatLockTicket>({"heartbeat-lock-ticket", "deploy", "t"}).lease_seconds, 60);

    const CreateBranchProtection rule =
        parsed<CreateBranchProtection>({"create-branch-protection", "r", "--pattern", "main"});
    EXPECT_FALSE(rule.require_pull || rule.require_pull_single_commit || rule.require_owner_merge ||
                 rule.allow_owner_bypass || rule.allow_multi_commit_fastforward_pull);
    EXPECT_TRUE(rule.require_fastforward);
    EXPECT_EQ(rule.require_num_approvals, 0);
    EXPECT_EQ(rule.require_fastforward, CreateBranchProtection{}.require_fastforward);
    EXPECT_TRUE(parsed<CreateBranchProtection>({"create-branch-protection", "r", "--pattern", "m", "--require-pull"})
                    .require_pull);

    EXPECT_FALSE(parsed<CreateUser>({"create-user", "--username", "a", "--name", "A", "--email", "e"}).staff);
    EXPECT_TRUE(parsed<CreateUser>({"create-user", "--username", "a", "--name", "A", "--email", "e", "--staff"}).staff);

    EXPECT_EQ(parsed<ListUserSkills>({"list-user-skills"}).username, "self");
    EXPECT_EQ(parsed<GetUserSkill>({"get-user-skill", "deploy"}).user, "self");
    EXPECT_EQ(parsed<CreateSignupInvite>({"create-signup-invite"}).expires_at, "1d");
    EXPECT_EQ(parsed<CreateTimer>({"create-timer", "--run-in", "5m"}).message, "-");
    EXPECT_EQ(parsed<CreateTimer>({"create-timer"}).message, CreateTimer{}.message);
}

// ---- Typed takes ------------------------------------------------------------------

TEST(TypedTake, RemovesTheArgumentAndGivesItsFirstValue) {
    Matches matches{{"number", arg(vt::i32, {"-7"})}, {"other", text("x")}};
    Taken<std::int32_t> first = take_arg<std::int32_t>(matches, "number");
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(first));
    EXPECT_EQ(std::get<std::int32_t>(first), -7);
    EXPECT_FALSE(has_arg(matches, "number"));
    EXPECT_TRUE(std::holds_alternative<Absent>(take_arg<std::int32_t>(matches, "number")));
    EXPECT_TRUE(has_arg(matches, "other"));
    EXPECT_TRUE(has_arg(matches, "other"));  // has_arg removes nothing
}

TEST(TypedTake, ConvertsEveryKindAtItsLimits) {
    Matches matches{
        {"i16", arg(vt::i16, {"-32768"})},
        {"i64", arg(vt::i64, {"9223372036854775807"})},
        {"u32", arg(vt::u32, {"4294967295"})},
        {"flag", flag(false)},
        {"empty", text("")},
        {"file", arg(vt::path, {"dir/\xff\xfe.bin"})},
        {"role", arg(value_type_of<MemberRole>, {"member"})},
        {"sort", arg(value_type_of<SignupInviteSort>, {"-accepted"})},
    };
    EXPECT_EQ(take_optional<std::int16_t>(matches, "i16"), std::int16_t{-32768});
    EXPECT_EQ(take_optional<std::int64_t>(matches, "i64"), INT64_MAX);
    EXPECT_EQ(take_optional<std::uint32_t>(matches, "u32"), UINT32_MAX);
    EXPECT_EQ(take_optional<bool>(matches, "flag"), false);
    EXPECT_EQ(take_optional<std::string>(matches, "empty"), std::string{});
    EXPECT_EQ(take_optional<std::filesystem::path>(matches, "file")->native(), "dir/\xff\xfe.bin");
    EXPECT_EQ(take_optional<MemberRole>(matches, "role"), MemberRole::Member);
    EXPECT_EQ(take_optional<SignupInviteSort>(matches, "sort"), SignupInviteSort::AcceptedDesc);
    EXPECT_TRUE(matches.empty());
}

TEST(TypedTake, ListKeepsEveryValueInOrder) {
    Matches matches{{"status", arg(value_type_of<ThreadStatus>, {"done", "open", "done"})}};
    Taken<std::vector<ThreadStatus>> taken = take_arg_list<ThreadStatus>(matches, "status");
    ASSERT_TRUE((std::holds_alternative<std::vector<ThreadStatus>>(taken)));
    EXPECT_THAT(std::get<std::vector<ThreadStatus>>(taken),
                ElementsAre(ThreadStatus::Done, ThreadStatus::Open, ThreadStatus::Done));
    EXPECT_TRUE((std::holds_alternative<Absent>(take_arg_list<ThreadStatus>(matches, "status"))));
}

TEST(TypedTake, AnotherTypeIsAMismatchEvenForTwinEnumerations) {
    Matches matches{{"visibility", arg(value_type_of<PullVisibility>, {"private"})}, {"number", text("5")}};
    Taken<RepoVisibility> twin = take_arg<RepoVisibility>(matches, "visibility");
    ASSERT_TRUE(std::holds_alternative<TypeMismatch>(twin));
    EXPECT_THAT(std::get<TypeMismatch>(twin).description, ::testing::HasSubstr("PullVisibility"));
    EXPECT_FALSE(has_arg(matches, "visibility"));
    EXPECT_TRUE((std::holds_alternative<TypeMismatch>(take_arg_list<std::int32_t>(matches, "number"))));
}

void take_text_as_number() {
    Matches matches{{"number", text("5")}};
    (void)expect_arg(take_arg<std::int32_t>(matches, "number"), "number");
}

void extract_repo_recorded_as_integer() {
    Matches matches{{"repo", arg(vt::i64, {"1"})}};
    (void)Command::from_matches("get-repo", matches);
}

TEST(TypedTakeDeathTest, MismatchStopsTheProcessWithTheDefinitionMessage) {
    EXPECT_DEATH(take_text_as_number(), "Mismatch between definition and access of `number`\\. .*i32.*text");
    EXPECT_DEATH(extract_repo_recorded_as_integer(), "Mismatch between definition and access of `repo`\\. ");
}

// ---- Group builders ---------------------------------------------------------------

using Builder = ArgList (*)();

// The arguments a group adds where a subcommand takes it over.
template <class Group>
ArgList arguments_of() {
    ArgList args;
    define_arguments<Group>(args);
    return args;
}

ArgList lock_scope_arguments() {
    ArgList args;
    define_arguments<LockScopeArgs>(args, locks::kScopeHelp);
    return args;
}

ArgList timer_scope_arguments() {
    ArgList args;
    define_arguments<TimerScopeArgs>(args, timers::kScopeHelp);
    return args;
}

struct BuilderCase {
    std::string_view group;
    Builder define;
    std::vector<std::string_view> ids;
};

const std::vector<BuilderCase>& builder_cases() {
    static const std::vector<BuilderCase> cases = {
        {"PagingArgs", &arguments_of<PagingArgs>, {"page", "per_page"}},
        {"CursorPagingArgs", &arguments_of<CursorPagingArgs>, {"before_id", "after_id", "per_page"}},
        {"TailEventsArgs",
         &arguments_of<TailEventsArgs>,
         {"scope", "scope_self", "team", "repo", "thread", "user", "kind", "last_event_id", "html", "raw"}},
        {"AttachmentTargetArgs", &arguments_of<AttachmentTargetArgs>, {"thread", "reply", "pull", "review"}},
        {"ListThreadsArgs",
         &arguments_of<ListThreadsArgs>,
         {"page", "per_page", "repo", "sort", "status", "priority", "kind", "size", "search"}},
        {"ListPullsArgs",
         &arguments_of<ListPullsArgs>,
         {"page", "per_page", "repo", "status", "target_ref", "created_by", "merged_by", "closed_by", "visibility"}},
        {"LockScopeArgs", &lock_scope_arguments, {"team", "repo"}},
        {"TimerScopeArgs", &timer_scope_arguments, {"team", "repo"}},
        {"TimerScheduleArgs",
         &arguments_of<TimerScheduleArgs>,
         {"run_in", "run_at", "every_seconds", "time_of_day", "days_of_week", "timezone"}},
        {"UpdateBranchProtectionArgs",
         &arguments_of<UpdateBranchProtectionArgs>,
         {"repo", "protection_uuid", "pattern", "require_pull", "require_pull_single_commit", "require_fastforward",
          "require_owner_merge", "allow_owner_bypass", "allow_multi_commit_fastforward_pull", "require_num_approvals"}},
    };
    return cases;
}

const ArgDef& find(const ArgList& args, std::string_view id) {
    auto found = std::find_if(args.begin(), args.end(), [&](const ArgDef& a) { return a.id == id; });
    if (found == args.end()) throw std::runtime_error("no argument " + std::string(id));
    return *found;
}

std::string expected_long_name(std::string_view id) {
    if (id == "scope_self") return "self";
    std::string name(id);
    std::replace(name.begin(), name.end(), '_', '-');
    return name;
}

std::string upper(std::string_view id) {
    std::string name(id);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

TEST(GroupBuilders, DefineTheirIdsInOrderFollowingTheNamingConventions) {
    const std::set<std::string_view> positionals = {"repo", "protection_uuid"};
    for (const auto& c : builder_cases()) {
        const ArgList args = c.define();
        std::vector<std::string_view> ids;
        for (const ArgDef& a : args) {
            ids.push_back(a.id);
            if (a.action != Action::SetTrue) {
                EXPECT_EQ(a.value_name, upper(a.id)) << c.group << " " << a.id;
            }
            EXPECT_FALSE(a.help.empty()) << c.group << " " << a.id;
            EXPECT_TRUE(a.default_value.empty()) << c.group << " " << a.id;
            const bool positional = a.long_name.empty();
            EXPECT_EQ(positional, a.required) << c.group << " " << a.id;
            if (positional) {
                EXPECT_TRUE(positionals.count(a.id)) << c.group << " " << a.id;
            } else {
                EXPECT_EQ(a.long_name, expected_long_name(a.id)) << c.group << " " << a.id;
            }
        }
        EXPECT_EQ(ids, c.ids) << c.group;
    }
}

TEST(GroupBuilders, DeclareKindsAndRelations) {
    const ArgList tail = arguments_of<TailEventsArgs>();
    EXPECT_EQ(find(tail, "scope").action, Action::Append);
    EXPECT_EQ(find(tail, "scope_self").action, Action::SetTrue);
    EXPECT_EQ(find(tail, "last_event_id").type, &vt::i64);

    const ArgList threads = arguments_of<ListThreadsArgs>();
    EXPECT_TRUE(find(threads, "sort").allow_hyphen_values);
    EXPECT_EQ(find(threads, "sort").type, &value_type_of<ThreadSort>);
    EXPECT_EQ(find(threads, "status").action, Action::Append);
    EXPECT_EQ(find(threads, "page").type, &vt::u32);

    const ArgList pulls = arguments_of<ListPullsArgs>();
    EXPECT_EQ(find(pulls, "status").action, Action::Set);
    EXPECT_EQ(find(pulls, "visibility").type, &value_type_of<PullVisibility>);

    const ArgList target = arguments_of<AttachmentTargetArgs>();
    EXPECT_THAT(find(target, "reply").requires_, ElementsAre("thread"));
    EXPECT_THAT(find(target, "review").requires_, ElementsAre("pull"));
    EXPECT_THAT(find(target, "thread").conflicts, ElementsAre("pull", "review"));
    EXPECT_THAT(find(target, "pull").conflicts, ElementsAre("thread", "reply"));

    for (Builder scope : {&lock_scope_arguments, &timer_scope_arguments}) {
        const ArgList args = scope();
        EXPECT_THAT(find(args, "team").conflicts, ElementsAre("repo"));
        EXPECT_THAT(find(args, "repo").conflicts, IsEmpty());
    }

    const ArgList schedule = arguments_of<TimerScheduleArgs>();
    EXPECT_THAT(find(schedule, "run_in").conflicts, ElementsAre("run_at", "every_seconds", "time_of_day"));
    EXPECT_THAT(find(schedule, "run_at").conflicts, ElementsAre("every_seconds", "time_of_day"));
    EXPECT_THAT(find(schedule, "every_seconds").conflicts, ElementsAre("time_of_day"));
    EXPECT_THAT(find(schedule, "time_of_day").requires_, ElementsAre("days_of_week"));
    EXPECT_EQ(find(schedule, "days_of_week").delimiter, ',');
    EXPECT_EQ(find(schedule, "days_of_week").action, Action::Append);

    const ArgList protection = arguments_of<UpdateBranchProtectionArgs>();
    EXPECT_EQ(find(protection, "require_pull").action, Action::Set);  // takes a value, not a flag
    EXPECT_EQ(find(protection, "require_pull").type, &vt::boolean);
    EXPECT_EQ(find(protection, "require_num_approvals").type, &vt::i16);
}

// ---- Group extraction -------------------------------------------------------------

TEST(GroupExtraction, AbsentArgumentsGiveNoneEmptyListsAndFalseFlags) {
    Matches matches{{"scope_self", flag(false)}};
    const ListEventsArgs events = group_from<ListEventsArgs>(matches);
    EXPECT_FALSE(events.paging.before_id || events.paging.after_id || events.paging.per_page);
    for (const auto* list : {&events.scope, &events.team, &events.repo, &events.thread, &events.user, &events.kind})
        EXPECT_THAT(*list, IsEmpty());
    EXPECT_FALSE(events.scope_self);

    Matches none;
    const TimerScheduleArgs schedule = group_from<TimerScheduleArgs>(none);
    EXPECT_FALSE(schedule.run_in || schedule.run_at || schedule.every_seconds || schedule.time_of_day ||
                 schedule.days_of_week || schedule.timezone);
    const AttachmentTargetArgs target = group_from<AttachmentTargetArgs>(none);
    EXPECT_FALSE(target.thread || target.reply || target.pull || target.review);
    EXPECT_FALSE(group_from<LockScopeArgs>(none).team);
    EXPECT_FALSE(group_from<TimerScopeArgs>(none).repo);
}

TEST(GroupExtraction, MovesValuesIntoTheRecordInCommandLineOrder) {
    Matches matches{
        {"scope", arg(vt::text, {"team:a", "team:a", "repo:b"})},
        {"scope_self", flag(true)},
        {"team", arg(vt::text, {"a", "b"})},
        {"last_event_id", arg(vt::i64, {"-5"})},
        {"html", flag(false)},
        {"raw", flag(true)},
    };
    const TailEventsArgs tail = group_from<TailEventsArgs>(matches);
    EXPECT_THAT(tail.scope, ElementsAre("team:a", "team:a", "repo:b"));
    EXPECT_THAT(tail.team, ElementsAre("a", "b"));
    EXPECT_THAT(tail.repo, IsEmpty());
    EXPECT_TRUE(tail.scope_self);
    EXPECT_EQ(tail.last_event_id, -5);
    EXPECT_FALSE(tail.html);
    EXPECT_TRUE(tail.raw);
    EXPECT_TRUE(matches.empty());
}

TEST(GroupExtraction, ListThreadsConvertsFilterLists) {
    Matches matches{
        {"repo", text("team/x")},
        {"page", arg(vt::u32, {"0"})},
        {"status", arg(value_type_of<ThreadStatus>, {"open", "done"})},
        {"kind", arg(value_type_of<ThreadKind>, {"task"})},
    };
    const ListThreadsArgs threads = group_from<ListThreadsArgs>(matches);
    EXPECT_EQ(threads.paging.page, 0u);
    EXPECT_FALSE(threads.paging.per_page);
    EXPECT_EQ(threads.repo, "team/x");
    EXPECT_THAT(threads.status, ElementsAre(ThreadStatus::Open, ThreadStatus::Done));
    EXPECT_THAT(threads.kind, ElementsAre(ThreadKind::Task));
    EXPECT_THAT(threads.priority, IsEmpty());
    EXPECT_THAT(threads.size, IsEmpty());
    EXPECT_FALSE(threads.sort);
    EXPECT_FALSE(threads.search);
}

TEST(GroupExtraction, PayloadRecordsTakeTheirFields) {
    Matches pull{{"repo", text("r")},
                 {"source_repo", text("s")},
                 {"source_ref", text("feat")},
                 {"target_ref", text("main")},
                 {"title", text("")},
                 {"status", arg(value_type_of<PullStatus>, {"draft"})},
                 {"visibility", arg(value_type_of<PullVisibility>, {"private"})}};
    const CreatePullArgs created = group_from<CreatePullArgs>(pull);
    EXPECT_EQ(created.title, "");
    EXPECT_FALSE(created.body);
    EXPECT_EQ(created.status, PullStatus::Draft);
    EXPECT_EQ(created.visibility, PullVisibility::Private);

    Matches reply{{"repo", text("r")},
                  {"number", arg(vt::i32, {"2147483647"})},
                  {"kind", arg(value_type_of<ReplyKind>, {"decision"})},
                  {"link", arg(vt::text, {"https://b", "https://a"})}};
    const CreateReplyArgs replied = group_from<CreateReplyArgs>(reply);
    EXPECT_EQ(replied.number, 2147483647);
    EXPECT_EQ(replied.kind, ReplyKind::Decision);
    EXPECT_FALSE(replied.parent_reply_number);
    EXPECT_THAT(replied.link, ElementsAre("https://b", "https://a"));

    Matches update{{"repo", text("r")},
                   {"number", arg(vt::i32, {"3"})},
                   {"reply_number", arg(vt::i32, {"4"})},
                   {"status", arg(value_type_of<ReplyStatus>, {"rejected"})}};
    const UpdateReplyArgs updated = group_from<UpdateReplyArgs>(update);
    EXPECT_EQ(updated.reply_number, 4);
    EXPECT_EQ(updated.status, ReplyStatus::Rejected);
    EXPECT_FALSE(updated.kind);
    EXPECT_THAT(updated.link, IsEmpty());

    Matches thread{{"repo", text("r")},
                   {"number", arg(vt::i32, {"1"})},
                   {"priority", arg(value_type_of<ThreadPriority>, {"later"})},
                   {"size", arg(value_type_of<ThreadSize>, {"small"})}};
    const UpdateThreadArgs changed = group_from<UpdateThreadArgs>(thread);
    EXPECT_EQ(changed.priority, ThreadPriority::Later);
    EXPECT_EQ(changed.size, ThreadSize::Small);
    EXPECT_FALSE(changed.title || changed.status || changed.kind);

    Matches pulls{{"repo", text("r")}, {"created_by", text("Ann")}};
    const ListPullsArgs listed = group_from<ListPullsArgs>(pulls);
    EXPECT_EQ(listed.created_by, "Ann");
    EXPECT_FALSE(listed.status || listed.merged_by || listed.paging.page);
}

TEST(GroupExtraction, DaysOfWeekIsNoneOnlyWhenTheOptionIsAbsent) {
    Matches given{{"days_of_week", arg(vt::text, {"mon", "tue", "", "fri"})}, {"time_of_day", text("09:30")}};
    const TimerScheduleArgs schedule = group_from<TimerScheduleArgs>(given);
    ASSERT_TRUE(schedule.days_of_week);
    EXPECT_THAT(*schedule.days_of_week, ElementsAre("mon", "tue", "", "fri"));
    EXPECT_EQ(schedule.time_of_day, "09:30");
}

TEST(GroupExtraction, OptionalBooleansDistinguishFalseFromAbsent) {
    Matches matches{{"repo", text("r")}, {"protection_uuid", text("u")}, {"require_pull", flag(false)}};
    const UpdateBranchProtectionArgs args = group_from<UpdateBranchProtectionArgs>(matches);
    EXPECT_EQ(args.require_pull, false);
    EXPECT_FALSE(args.require_pull_single_commit || args.require_fastforward || args.require_owner_merge ||
                 args.allow_owner_bypass || args.allow_multi_commit_fastforward_pull || args.require_num_approvals);
}

struct MissingCase {
    std::string_view record;
    std::string (*run)(Matches);
    Matches matches;
    std::string_view id;
};

TEST(GroupExtraction, ReportsTheFirstMissingRequiredArgumentInFieldOrder) {
    const Matches none{};
    const std::vector<MissingCase> cases = {
        {"ListEventsArgs", &missing_message<ListEventsArgs>, {}, "scope_self"},
        {"TailEventsArgs", &missing_message<TailEventsArgs>, {}, "scope_self"},
        {"TailEventsArgs", &missing_message<TailEventsArgs>, {{"scope_self", flag(true)}}, "html"},
        {"TailEventsArgs", &missing_message<TailEventsArgs>, {{"scope_self", flag(true)}, {"html", flag(true)}}, "raw"},
        {"ListThreadsArgs", &missing_message<ListThreadsArgs>, {{"page", arg(vt::u32, {"1"})}}, "repo"},
        {"CreateThreadArgs", &missing_message<CreateThreadArgs>, {{"title", text("t")}}, "repo"},
        {"CreateThreadArgs", &missing_message<CreateThreadArgs>, {{"repo", text("r")}}, "title"},
        {"UpdateThreadArgs", &missing_message<UpdateThreadArgs>, {{"repo", text("r")}}, "number"},
        {"CreateReplyArgs",
         &missing_message<CreateReplyArgs>,
         {{"repo", text("r")}, {"number", arg(vt::i32, {"1"})}},
         "kind"},
        {"UpdateReplyArgs",
         &missing_message<UpdateReplyArgs>,
         {{"repo", text("r")}, {"number", arg(vt::i32, {"1"})}},
         "reply_number"},
        {"CreatePullArgs", &missing_message<CreatePullArgs>, {{"repo", text("r")}}, "source_repo"},
        {"CreatePullArgs",
         &missing_message<CreatePullArgs>,
         {{"repo", text("r")}, {"source_repo", text("s")}, {"title", text("t")}},
         "source_ref"},
        {"CreatePullArgs",
         &missing_message<CreatePullArgs>,
         {{"repo", text("r")}, {"source_repo", text("s")}, {"source_ref", text("a")}},
         "target_ref"},
        {"CreatePullArgs",
         &missing_message<CreatePullArgs>,
         {{"repo", text("r")}, {"source_repo", text("s")}, {"source_ref", text("a")}, {"target_ref", text("b")}},
         "title"},
        {"ListPullsArgs", &missing_message<ListPullsArgs>, {}, "repo"},
        {"UpdatePullArgs", &missing_message<UpdatePullArgs>, {{"number", arg(vt::i32, {"1"})}}, "repo"},
        {"UpdatePullArgs", &missing_message<UpdatePullArgs>, {{"repo", text("r")}}, "number"},
        {"UpdateBranchProtectionArgs",
         &missing_message<UpdateBranchProtectionArgs>,
         {{"repo", text("r")}},
         "protection_uuid"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.run(c.matches), "the following required argument was not provided: " + std::string(c.id))
            << c.record;
    }
    for (auto run :
         {&missing_message<PagingArgs>, &missing_message<CursorPagingArgs>, &missing_message<AttachmentTargetArgs>,
          &missing_message<LockScopeArgs>, &missing_message<TimerScopeArgs>, &missing_message<TimerScheduleArgs>})
        EXPECT_EQ(run(none), "(no error)");
}

// ---- Command extraction -----------------------------------------------------------

// Alternative i of the variant is the record of the subcommand at catalogue
// position i; the order itself is checked against the index in catalogue_test.
TEST(CommandExtraction, VariantsFollowTheCatalogueOrderWithDistinctNames) {
    std::vector<std::string_view> names;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (names.push_back(std::variant_alternative_t<I, Command::Variant>::subcommand.name), ...);
    }
    (std::make_index_sequence<std::variant_size_v<Command::Variant>>{});
    const auto definitions = catalogue::catalogue();
    ASSERT_EQ(names.size(), definitions.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], definitions[i]->name) << "position " << i;
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());

    Matches matches{{"username", text("ann")}};
    EXPECT_EQ(Command::from_matches("list-users", matches).value.index(), catalogue::position_of<ListUsers>);
    EXPECT_EQ(Command::from_matches("list-user-history", matches).value.index(),
              catalogue::position_of<ListUserHistory>);
    Matches token{{"uuid", text("u")}};
    EXPECT_EQ(Command::from_matches("delete-api-token", token).value.index(), catalogue::position_of<DeleteApiToken>);
}

TEST(CommandExtraction, UnitVariantsTakeNothing) {
    Matches matches{{"unrelated", text("x")}};
    EXPECT_TRUE(std::holds_alternative<GetSelf>(Command::from_matches("get-self", matches).value));
    EXPECT_TRUE(std::holds_alternative<GetSiteSettings>(Command::from_matches("get-site-settings", matches).value));
    EXPECT_TRUE(has_arg(matches, "unrelated"));
}

TEST(CommandExtraction, GroupPayloadsAreHeldThroughTheirOwnRecord) {
    Matches users{{"per_page", arg(vt::u32, {"50"})}};
    EXPECT_EQ(extract_command<ListUsers>("list-users", users).paging.per_page, 50u);

    Matches events{{"scope_self", flag(true)}, {"before_id", arg(vt::i64, {"9"})}};
    const ListEvents listed = extract_command<ListEvents>("list-events", events);
    EXPECT_TRUE(listed.args.scope_self);
    EXPECT_EQ(listed.args.paging.before_id, 9);

    Matches protection{
        {"repo", text("r")}, {"protection_uuid", text("p")}, {"require_num_approvals", arg(vt::i16, {"-1"})}};
    const UpdateBranchProtection updated =
        extract_command<UpdateBranchProtection>("update-branch-protection", protection);
    EXPECT_EQ(updated.args.require_num_approvals, -1);
}

TEST(CommandExtraction, RecordsWithGroupFieldsAndDeliveredDefaults) {
    Matches lock{{"lock_name", text("deploy")},
                 {"team", text("core")},
                 {"lease_seconds", arg(vt::i32, {"60"})},
                 {"wait_seconds", arg(vt::i32, {"0"})}};
    const AcquireLock acquired = extract_command<AcquireLock>("acquire-lock", lock);
    EXPECT_EQ(acquired.lock_name, "deploy");
    EXPECT_EQ(acquired.lock_scope.team, "core");
    EXPECT_FALSE(acquired.lock_scope.repo);
    EXPECT_FALSE(acquired.request_uuid);
    EXPECT_EQ(acquired.lease_seconds, 60);
    EXPECT_EQ(acquired.wait_seconds, 0);

    Matches timer{{"message", text("-")},
                  {"repo", text("a/b")},
                  {"every_seconds", arg(vt::i32, {"60"})},
                  {"status", text("paused")}};
    const CreateTimer created = extract_command<CreateTimer>("create-timer", timer);
    EXPECT_EQ(created.message, "-");
    EXPECT_EQ(created.timer_scope.repo, "a/b");
    EXPECT_EQ(created.schedule.every_seconds, 60);
    EXPECT_FALSE(created.schedule.days_of_week);
    EXPECT_EQ(created.status, "paused");

    Matches attach{{"repo", text("r")}, {"pull", arg(vt::i32, {"4"})}, {"review", text("rv")}, {"upload", text("u")}};
    const AttachFile attached = extract_command<AttachFile>("attach-file", attach);
    EXPECT_EQ(attached.attachment_target.pull, 4);
    EXPECT_EQ(attached.attachment_target.review, "rv");
    EXPECT_EQ(attached.upload, "u");

    const std::string no = "false";
    Matches protection{{"repo", text("r")},
                       {"pattern", text("main")},
                       {"require_pull", arg(vt::boolean, {"true"})},
                       {"require_pull_single_commit", arg(vt::boolean, {no})},
                       {"require_fastforward", arg(vt::boolean, {"true"})},
                       {"require_owner_merge", arg(vt::boolean, {no})},
                       {"allow_owner_bypass", arg(vt::boolean, {no})},
                       {"allow_multi_commit_fastforward_pull", arg(vt::boolean, {no})},
                       {"require_num_approvals", arg(vt::i16, {"0"})}};
    const CreateBranchProtection rule = extract_command<CreateBranchProtection>("create-branch-protection", protection);
    EXPECT_TRUE(rule.require_pull);
    EXPECT_TRUE(rule.require_fastforward);
    EXPECT_FALSE(rule.require_pull_single_commit || rule.require_owner_merge || rule.allow_owner_bypass ||
                 rule.allow_multi_commit_fastforward_pull);
    EXPECT_EQ(rule.require_num_approvals, 0);
}

TEST(CommandExtraction, FieldsKeepTheirValuesAsDelivered) {
    Matches history{{"username", text("ann")}, {"kind", arg(vt::text, {"a", "b"})}};
    const ListUserHistory listed = extract_command<ListUserHistory>("list-user-history", history);
    EXPECT_THAT(listed.kind, ElementsAre("a", "b"));
    EXPECT_THAT(listed.scope, IsEmpty());

    Matches empty_body{{"username", text("ann")}, {"body", text("")}};
    EXPECT_EQ(extract_command<PingUser>("ping-user", empty_body).body, std::string{});
    Matches no_body{{"username", text("ann")}};
    EXPECT_EQ(extract_command<PingUser>("ping-user", no_body).body, std::nullopt);

    Matches user{{"target_username", text("bob")}};
    EXPECT_EQ(extract_command<UpdateUser>("update-user", user).staff, std::nullopt);

    Matches member{{"role", arg(value_type_of<MemberRole>, {"owner"})}, {"team_slug", text("t")}, {"username", text("u")}};
    EXPECT_EQ(extract_command<CreateMember>("create-member", member).role, MemberRole::Owner);

    Matches fork{{"repo", text("r")}, {"visibility", arg(value_type_of<RepoVisibility>, {"private"})}, {"wait", text("forever")}};
    const CreateFork forked = extract_command<CreateFork>("create-fork", fork);
    EXPECT_EQ(forked.visibility, RepoVisibility::Private);
    EXPECT_EQ(forked.wait, "forever");

    Matches invites{{"sort", arg(value_type_of<SignupInviteSort>, {"-expires"})},
                    {"status", arg(value_type_of<SignupInviteStatus>, {"pending"})}};
    const ListSignupInvites listed_invites = extract_command<ListSignupInvites>("list-signup-invites", invites);
    EXPECT_EQ(listed_invites.sort, SignupInviteSort::ExpiresDesc);
    EXPECT_EQ(listed_invites.status, SignupInviteStatus::Pending);

    Matches skill{{"file", arg(vt::path, {"skills/\xc3\x28.md"})}, {"user", text("self")}};
    EXPECT_EQ(extract_command<CreateUserSkill>("create-user-skill", skill).file.native(), "skills/\xc3\x28.md");

    Matches review{
        {"repo", text("r")}, {"number", arg(vt::i32, {"2"})}, {"status", arg(value_type_of<PullReviewStatus>, {"changes"})}};
    EXPECT_EQ(extract_command<CreatePullReview>("create-pull-review", review).status, PullReviewStatus::Changes);

    Matches leftover{{"username", text("ann")}, {"unknown", text("stays")}};
    (void)Command::from_matches("get-user", leftover);
    EXPECT_FALSE(has_arg(leftover, "username"));
    EXPECT_TRUE(has_arg(leftover, "unknown"));
}

TEST(CommandExtraction, ErrorsNameTheSubcommandOrTheMissingArgument) {
    EXPECT_EQ(command_error("get-selfie", {}), "the subcommand 'get-selfie' wasn't recognized");
    EXPECT_EQ(command_error("Get-Self", {}), "the subcommand 'Get-Self' wasn't recognized");
    EXPECT_EQ(command_error("", {}), "a subcommand is required but one was not provided");
    EXPECT_EQ(command_error("get-event", {}), "the following required argument was not provided: id");
    EXPECT_EQ(command_error("get-reply-version", {{"repo", text("r")}, {"number", arg(vt::i32, {"1"})}}),
              "the following required argument was not provided: reply_number");
    EXPECT_EQ(command_error("create-thread", {{"repo", text("r")}}),
              "the following required argument was not provided: title");
}

}  // namespace
}  // namespace quarnel::cli
