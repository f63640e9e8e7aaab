// The program's command-line model: value enumerations and sort keys, the
// argument groups and defaults, as the parser takes them from a command line;
// typed takes; and the extraction of records from parsed values.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "catalogue/catalogue.hpp"
#include "catalogue/locks.hpp"
#include "cli/arguments/groups.hpp"
#include "cli/arguments/values.hpp"
#include "cli/cli.hpp"
#include "cli/command.hpp"
#include "cli/engine/bind.hpp"
#include "cli/engine/parser.hpp"
#include "cli/engine/take.hpp"

namespace quarnel::cli {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Matches as the parser delivers them: values already checked, stored as text.
MatchedArg arg(const ValueType& type, std::vector<std::string> values) {
    // The ValueType is held by address, so it must outlive the match. The values are texts the
    // parser has already checked against it.
    return MatchedArg{&type, std::move(values)};
}
MatchedArg text(std::string value) {
    // A single text value, as the parser delivers a plain string option.
    return arg(vt::text, {std::move(value)});
}
MatchedArg flag(bool value) {
    // A boolean stored as the text true or false.
    return arg(vt::boolean, {value ? "true" : "false"});
}

// A group record as a subcommand takes it; the scope group words its help as the locks do.
template <class Group>
Group group_from(Matches& matches) {
    // Only the scope group takes an extra help text, the one the locks use. if constexpr keeps the
    // other call from being compiled for it.
    if constexpr (std::is_same_v<Group, ScopeArgs>) {
        return from_matches<Group>(matches, locks::kScopeHelp);
    } else {
        return from_matches<Group>(matches);
    }
}

// Takes the matches by value, so a case table's matches stay untouched between calls. Returns the
// short form of the extraction error, or (no error) when the group extracts.
template <class Record>
std::string missing_message(Matches matches) {
    try {
        (void)group_from<Record>(matches);
    } catch (const CommandLineError& error) {
        return error.short_form();
    }
    return "(no error)";
}

// The same check for a whole subcommand: the short form of the error Command::from_matches raises
// for the name, or (no error).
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
    // The program path is prepended because the parser expects it as the first word.
    words.insert(words.begin(), "quarnel-cli");
    const CommandDef definition = Cli::build_definition();
    ParseOutcome outcome = parse(definition, words);
    // A refused line throws with the parser's own text, so the failing test shows why it was
    // refused.
    if (const auto* exit = std::get_if<ParseExit>(&outcome)) throw std::runtime_error(exit->text);
    Cli cli = Cli::from_parsed(std::get<ParsedLine>(outcome));
    // A line that parses into another subcommand's record throws too, rather than failing inside
    // std::get.
    if (!std::holds_alternative<Record>(cli.command.value)) throw std::runtime_error("another record");
    return std::get<Record>(std::move(cli.command.value));
}

// The parser's text for a command line (without the program path) that it
// refuses; "(parsed)" for one that parses.
std::string refusal(std::vector<std::string> words) {
    // Every refusal is also checked to exit with status 2.
    words.insert(words.begin(), "quarnel-cli");
    const ParseOutcome outcome = parse(Cli::build_definition(), words);
    const auto* exit = std::get_if<ParseExit>(&outcome);
    if (exit == nullptr) return "(parsed)";
    EXPECT_EQ(exit->status, 2);
    return exit->text;
}

// The alternative check is a non-fatal expectation, so on the wrong record std::get throws
// bad_variant_access and the test fails there.
template <class Record>
Record extract_command(std::string_view name, Matches& matches) {
    Command command = Command::from_matches(name, matches);
    EXPECT_TRUE(std::holds_alternative<Record>(command.value)) << name;
    return std::get<Record>(std::move(command.value));
}

// ---- Value enumerations and sort keys, through the parser ------------------------

struct EnumerationCase {
    std::string_view name;
    std::vector<std::string> words;  // the enumeration's option given the value "x"
    // The option and its list of possible values, as quoted in the refusal.
    std::string_view refusal;
};

// An unknown value is refused with every text of the enumeration, in
// declaration order, byte for byte.
TEST(Enumerations, RefusalsListEveryTextInDeclarationOrder) {
    // Each case gives the value x to an enumeration's option on a line that is otherwise valid, so
    // the only refusal is of that value. The text must start with the invalid-value message for
    // that option.
    const std::vector<EnumerationCase> cases = {
        {.name = "PullStatus",
         .words = {"list-pulls", "r", "--status", "x"},
         .refusal = "'--status <STATUS>'\n  [possible values: open, draft, closed, merged]\n"},
        {.name = "ThreadStatus",
         .words = {"create-thread", "r", "--status", "x"},
         .refusal = "'--status <STATUS>'\n  [possible values: open, draft, closed, done]\n"},
        {.name = "ThreadKind",
         .words = {"create-thread", "r", "--kind", "x"},
         .refusal = "'--kind <KIND>'\n  [possible values: discussion, change, task]\n"},
        {.name = "ThreadPriority",
         .words = {"create-thread", "r", "--priority", "x"},
         .refusal = "'--priority <PRIORITY>'\n  [possible values: now, later]\n"},
        {.name = "ThreadSize",
         .words = {"create-thread", "r", "--size", "x"},
         .refusal = "'--size <SIZE>'\n  [possible values: small, large]\n"},
        {.name = "RepoVisibility",
         .words = {"create-repo", "--visibility", "x"},
         .refusal = "'--visibility <VISIBILITY>'\n  [possible values: public, private]\n"},
        {.name = "PullVisibility",
         .words = {"list-pulls", "r", "--visibility", "x"},
         .refusal = "'--visibility <VISIBILITY>'\n  [possible values: public, private]\n"},
        {.name = "ReplyKind",
         .words = {"create-reply", "r", "1", "--kind", "x"},
         .refusal = "'--kind <KIND>'\n  [possible values: comment, proposal, review, decision, implementation]\n"},
        {.name = "ReplyStatus",
         .words = {"create-reply", "r", "1", "--status", "x"},
         .refusal = "'--status <STATUS>'\n  [possible values: open, accepted, rejected]\n"},
        {.name = "PullReviewStatus",
         .words = {"create-pull-review", "r", "1", "--status", "x"},
         .refusal = "'--status <STATUS>'\n  [possible values: open, approved, changes, closed]\n"},
        {.name = "SignupInviteStatus",
         .words = {"list-signup-invites", "--status", "x"},
         .refusal = "'--status <STATUS>'\n  [possible values: pending, accepted, expired]\n"},
        {.name = "MemberRole",
         .words = {"create-member", "t", "u", "--role", "x"},
         .refusal = "'--role <ROLE>'\n  [possible values: owner, member]\n"},
    };
    for (const EnumerationCase& c : cases) {
        // rfind from position 0 is a starts-with test. The streamed refusal runs again only when
        // the check fails, to print the full text, and each run checks status 2.
        EXPECT_EQ(refusal(c.words).rfind("error: invalid value 'x' for " + std::string(c.refusal), 0), 0u)
            << c.name << "\n"
            << refusal(c.words);
    }
}

// Texts are matched byte for byte. RepoVisibility and PullVisibility share the text private, but
// each fills only its own option's field.
TEST(Enumerations, TextsMatchByteForByteAndTwinsStayApart) {
    EXPECT_EQ(parsed<UpdatePullStatus>({"update-pull-status", "r", "1", "--status", "merged"}).status,
              PullStatus::Merged);
    EXPECT_EQ(parsed<CreateReply>({"create-reply", "r", "1", "--kind", "implementation"}).args.kind,
              ReplyKind::Implementation);
    // Each value would be a valid status if matching ignored case, surrounding spaces or a stray
    // leading byte.
    for (const std::string value : {"Open", " open", "open ",
                                    "\xff"
                                    "open"}) {
        EXPECT_TRUE(refusal({"list-pulls", "r", "--status", value}).starts_with("error: invalid value '")) << value;
    }
    EXPECT_EQ(parsed<CreateRepo>(
                  {"create-repo", "--name", "n", "--slug", "s", "--visibility", "private", "--default-branch", "main"})
                  .visibility,
              RepoVisibility::Private);
    EXPECT_EQ(parsed<CreatePull>({"create-pull", "r", "--source-repo", "s", "--source-ref", "a", "--target-ref", "b",
                                  "--title", "t", "--visibility", "private"})
                  .args.visibility,
              PullVisibility::Private);
    // The texts the dispatcher sends are the texts the command line takes.
    EXPECT_EQ(to_text(ReplyKind::Implementation), "implementation");
    // The leading dash marks the descending variant of a key.
    EXPECT_EQ(to_text(SignupInviteSort::ExpiresDesc), "-expires");
    // from_text is case-sensitive too, so Open is not a PullStatus.
    EXPECT_EQ(from_text<PullStatus>("Open"), std::nullopt);
}

struct SortCase {
    std::string_view name;
    std::vector<std::string> words;
    std::string_view refusal;  // a part of the error text
};

// Sort keys are accepted as the next word or attached with =, even one starting with a dash such
// as -activity, while a negative number as the next word is refused for --page. Each sort type
// accepts only its own keys, and its refusal lists them all in order.
TEST(SortKeys, AcceptExactlyTheirKeysAndRefuseWithTheirMessage) {
    EXPECT_EQ(parsed<GetThreadTree>({"get-thread-tree", "r", "1", "--sort", "-activity"}).sort,
              ThreadSort::ActivityDesc);
    EXPECT_EQ(parsed<GetThreadTree>({"get-thread-tree", "r", "1", "--sort=-activity"}).sort, ThreadSort::ActivityDesc);
    EXPECT_EQ(parsed<ListReplies>({"list-replies", "r", "1", "--sort", "created"}).sort, ThreadSort::Created);
    EXPECT_EQ(parsed<ListReplies>({"list-replies", "r", "1", "--sort", "-created"}).sort, ThreadSort::CreatedDesc);
    EXPECT_EQ(parsed<ListThreads>({"list-threads", "r", "--sort", "activity"}).args.sort, ThreadSort::Activity);
    EXPECT_EQ(parsed<ListSignupInvites>({"list-signup-invites", "--sort", "expires"}).sort, SignupInviteSort::Expires);
    EXPECT_EQ(parsed<ListSignupInvites>({"list-signup-invites", "--sort", "-accepted"}).sort,
              SignupInviteSort::AcceptedDesc);
    EXPECT_EQ(parsed<ListSignupInvites>({"list-signup-invites", "--sort", "created"}).sort, SignupInviteSort::Created);
    EXPECT_EQ(parsed<ListSignupInvites>({"list-signup-invites", "--sort", "-expires"}).sort,
              SignupInviteSort::ExpiresDesc);

    // The thread and invite refusals contain these lists. The cases that follow look for them
    // anywhere in the text.
    constexpr std::string_view thread = ": sort must be one of: activity, -activity, created, -created\n";
    constexpr std::string_view invite =
        ": sort must be one of: created, -created, accepted, -accepted, expires, -expires\n";
    // A different case, an empty value, the other sort type's key and a near miss are all refused
    // with the key list. An invalid byte gets its own UTF-8 message instead.
    const std::vector<SortCase> cases = {
        {.name = "thread_sort_in_another_case",
         .words = {"get-thread-tree", "r", "1", "--sort", "Activity"},
         .refusal = thread},
        {.name = "empty_thread_sort", .words = {"list-replies", "r", "1", "--sort="}, .refusal = thread},
        {.name = "invite_key_as_thread_sort", .words = {"list-threads", "r", "--sort", "expires"}, .refusal = thread},
        {.name = "near_invite_sort", .words = {"list-signup-invites", "--sort", "-expired"}, .refusal = invite},
        {.name = "thread_key_as_invite_sort",
         .words = {"list-signup-invites", "--sort", "activity"},
         .refusal = invite},
        {.name = "sort_not_utf8",
         .words = {"get-thread-tree", "r", "1", "--sort", "\xff"},
         .refusal = "error: invalid UTF-8 was detected in the value of '--sort <SORT>'\n"},
    };
    for (const SortCase& c : cases) {
        const std::string text = refusal(c.words);
        // find searches the whole text, since these messages are checked by a part rather than by
        // their opening.
        EXPECT_NE(text.find(c.refusal), std::string::npos) << c.name << "\n" << text;
    }
}

// Absent, an argument with a default takes its field's initial value, so the
// parsed record and `Record{}` agree on it; a second parse gives the same.
TEST(Defaults, AnAbsentArgumentTakesItsFieldsInitialValue) {
    // Two rounds: the second parse must see the same defaults, so the first one changed nothing
    // shared.
    for (int round = 0; round < 2; ++round) {
        const AcquireLock lock = parsed<AcquireLock>({"acquire-lock", "deploy"});
        EXPECT_EQ(lock.lease_seconds, 60);
        EXPECT_EQ(lock.wait_seconds, 0);
        // The parsed default agrees with the field's own initial value.
        EXPECT_EQ(lock.lease_seconds, AcquireLock{}.lease_seconds);
    }
    EXPECT_EQ(parsed<HeartbeatLockTicket>({"heartbeat-lock-ticket", "deploy", "t"}).lease_seconds, 60);

    // Only the pattern is given. Every boolean defaults to false except require_fastforward, and
    // the approval count defaults to 0. On create, --require-pull is a flag without a value.
    const CreateBranchProtection rule =
        parsed<CreateBranchProtection>({"create-branch-protection", "r", "--pattern", "main"});
    EXPECT_FALSE(rule.require_pull || rule.require_pull_single_commit || rule.require_owner_merge ||
                 rule.allow_owner_bypass || rule.allow_multi_commit_fastforward_pull);
    EXPECT_TRUE(rule.require_fastforward);
    EXPECT_EQ(rule.require_num_approvals, 0);
    EXPECT_EQ(rule.require_fastforward, CreateBranchProtection{}.require_fastforward);
    EXPECT_TRUE(parsed<CreateBranchProtection>({"create-branch-protection", "r", "--pattern", "m", "--require-pull"})
                    .require_pull);

    // staff is a flag: false unless given.
    EXPECT_FALSE(parsed<CreateUser>({"create-user", "--username", "a", "--name", "A", "--email", "e"}).staff);
    EXPECT_TRUE(parsed<CreateUser>({"create-user", "--username", "a", "--name", "A", "--email", "e", "--staff"}).staff);

    // The user field defaults to self when left out.
    EXPECT_EQ(parsed<ListUserSkills>({"list-user-skills"}).username, "self");
    EXPECT_EQ(parsed<GetUserSkill>({"get-user-skill", "deploy"}).user, "self");
    // The expiry defaults to the text 1d.
    EXPECT_EQ(parsed<CreateSignupInvite>({"create-signup-invite"}).expires_at, "1d");
    // The message defaults to -, with or without a schedule, matching CreateTimer{}.
    EXPECT_EQ(parsed<CreateTimer>({"create-timer", "--run-in", "5m"}).message, "-");
    EXPECT_EQ(parsed<CreateTimer>({"create-timer"}).message, CreateTimer{}.message);
}

// ---- Typed takes ------------------------------------------------------------------

TEST(TypedTake, RemovesTheArgumentAndGivesItsFirstValue) {
    // take_arg gives the first value converted and removes the entry, so a second take finds it
    // Absent. has_arg only looks and leaves the entry in place, as the repeated check shows.
    Matches matches{{"number", arg(vt::i32, {"-7"})}, {"other", text("x")}};
    Taken<std::int32_t> first = take_arg<std::int32_t>(matches, "number");
    ASSERT_TRUE(std::holds_alternative<std::int32_t>(first));
    EXPECT_EQ(std::get<std::int32_t>(first), -7);
    EXPECT_FALSE(has_arg(matches, "number"));
    EXPECT_TRUE(std::holds_alternative<Absent>(take_arg<std::int32_t>(matches, "number")));
    EXPECT_TRUE(has_arg(matches, "other"));
    EXPECT_TRUE(has_arg(matches, "other"));  // has_arg removes nothing
}

// Each kind converts at the edge of its range: the i16 minimum, the i64 maximum and the u32
// maximum. An empty text counts as a value, not an absence, and a path keeps its bytes unchanged
// in native form. Every take removes its entry, so the matches end empty.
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
    // Every value is kept in order, duplicates included. Taking the list removes it, so a second
    // take is Absent.
    Matches matches{{"status", arg(value_type_of<ThreadStatus>, {"done", "open", "done"})}};
    Taken<std::vector<ThreadStatus>> taken = take_arg_list<ThreadStatus>(matches, "status");
    ASSERT_TRUE((std::holds_alternative<std::vector<ThreadStatus>>(taken)));
    EXPECT_THAT(std::get<std::vector<ThreadStatus>>(taken),
                ElementsAre(ThreadStatus::Done, ThreadStatus::Open, ThreadStatus::Done));
    EXPECT_TRUE((std::holds_alternative<Absent>(take_arg_list<ThreadStatus>(matches, "status"))));
}

// Two enumerations with the same texts are still different types. Taking a PullVisibility entry as
// a RepoVisibility is a TypeMismatch naming the stored type, and the entry is removed anyway. A
// text taken as a list of integers is a mismatch as well.
TEST(TypedTake, AnotherTypeIsAMismatchEvenForTwinEnumerations) {
    Matches matches{{"visibility", arg(value_type_of<PullVisibility>, {"private"})}, {"number", text("5")}};
    Taken<RepoVisibility> twin = take_arg<RepoVisibility>(matches, "visibility");
    ASSERT_TRUE(std::holds_alternative<TypeMismatch>(twin));
    EXPECT_THAT(std::get<TypeMismatch>(twin).description, ::testing::HasSubstr("PullVisibility"));
    EXPECT_FALSE(has_arg(matches, "visibility"));
    EXPECT_TRUE((std::holds_alternative<TypeMismatch>(take_arg_list<std::int32_t>(matches, "number"))));
}

// expect_arg turns the mismatch into a process stop, which the death test observes.
void take_text_as_number() {
    Matches matches{{"number", text("5")}};
    (void)expect_arg(take_arg<std::int32_t>(matches, "number"), "number");
}

// get-repo expects its repo as text, so an integer stored there is a definition mismatch.
void extract_repo_recorded_as_integer() {
    Matches matches{{"repo", arg(vt::i64, {"1"})}};
    (void)Command::from_matches("get-repo", matches);
}

TEST(TypedTakeDeathTest, MismatchStopsTheProcessWithTheDefinitionMessage) {
    // The regular expression requires the message to name the id in backquotes, then the i32 asked
    // for and the text stored. The dot is escaped so it matches literally.
    EXPECT_DEATH(take_text_as_number(), "Mismatch between definition and access of `number`\\. .*i32.*text");
    EXPECT_DEATH(extract_repo_recorded_as_integer(), "Mismatch between definition and access of `repo`\\. ");
}

// ---- Argument groups on the command line ----------------------------------------

TEST(Groups, PagingTakesTheWholeUnsignedRangeAsPageOrCursor) {
    // The whole u32 range is accepted for page and per_page, 0 included. An absent page stays
    // empty rather than becoming 0.
    const ListUsers users = parsed<ListUsers>({"list-users", "--page", "0", "--per-page", "4294967295"});
    EXPECT_EQ(users.paging.page, 0u);
    EXPECT_EQ(users.paging.per_page, 4294967295u);
    EXPECT_FALSE(parsed<ListUsers>({"list-users"}).paging.page);

    // The cursor bounds take the whole i64 range. The negative minimum is attached with = so it is
    // not read as an option.
    const ListUserHistory history = parsed<ListUserHistory>(
        {"list-user-history", "ann", "--before-id=-9223372036854775808", "--after-id", "9223372036854775807"});
    EXPECT_EQ(history.paging.before_id, INT64_MIN);
    EXPECT_EQ(history.paging.after_id, INT64_MAX);
    EXPECT_FALSE(history.paging.per_page);
}

TEST(Groups, ListFiltersRepeatInOrderAndTakeOneValueEach) {
    // A repeated filter collects its values in the order given. A filter never given is an empty
    // list, and search stays absent.
    const ListThreads threads = parsed<ListThreads>(
        {"list-threads", "team/x", "--status", "open", "--status", "done", "--kind", "task", "--sort", "-activity"});
    EXPECT_EQ(threads.args.repo, "team/x");
    EXPECT_THAT(threads.args.status, ElementsAre(ThreadStatus::Open, ThreadStatus::Done));
    EXPECT_THAT(threads.args.kind, ElementsAre(ThreadKind::Task));
    EXPECT_THAT(threads.args.priority, IsEmpty());
    EXPECT_EQ(threads.args.sort, ThreadSort::ActivityDesc);
    EXPECT_FALSE(threads.args.search);

    // On list-pulls the status is a single optional value, and the filters not given stay absent.
    const ListPulls pulls = parsed<ListPulls>({"list-pulls", "r", "--created-by", "Ann", "--status", "draft"});
    EXPECT_EQ(pulls.args.created_by, "Ann");
    EXPECT_EQ(pulls.args.status, PullStatus::Draft);
    EXPECT_FALSE(pulls.args.merged_by || pulls.args.visibility);
}

TEST(Groups, ScopesAddressATeamARepoOrTheUser) {
    // --team fills the lock scope's team and leaves repo empty. With neither option, the lock
    // addresses the user.
    const AcquireLock team = parsed<AcquireLock>({"acquire-lock", "deploy", "--team", "core"});
    EXPECT_EQ(team.lock_scope.team, "core");
    EXPECT_FALSE(team.lock_scope.repo);
    const AcquireLock user = parsed<AcquireLock>({"acquire-lock", "deploy"});
    EXPECT_FALSE(user.lock_scope.team || user.lock_scope.repo);
    EXPECT_EQ(parsed<ListTimers>({"list-timers", "--repo", "a/b"}).timer_scope.repo, "a/b");
}

TEST(Groups, TailFiltersRepeatAndFlagsTakeNoValue) {
    // Duplicate scopes are kept, --team values are gathered in order across the --self between
    // them, and --last-event-id takes a negative number attached with =. --self and --raw are
    // flags that take no value.
    const TailEvents tail = parsed<TailEvents>({"tail-events", "--scope", "team:a", "--scope", "team:a", "--team", "a",
                                                "--self", "--team", "b", "--last-event-id=-5", "--raw"});
    EXPECT_THAT(tail.args.scope, ElementsAre("team:a", "team:a"));
    EXPECT_THAT(tail.args.team, ElementsAre("a", "b"));
    EXPECT_TRUE(tail.args.scope_self);
    EXPECT_EQ(tail.args.last_event_id, -5);
    EXPECT_TRUE(tail.args.raw);
    EXPECT_FALSE(tail.args.html);

    // With no options, every flag is false and the event id is absent.
    const TailEvents bare = parsed<TailEvents>({"tail-events"});
    EXPECT_FALSE(bare.args.scope_self || bare.args.html || bare.args.raw || bare.args.last_event_id);
    EXPECT_EQ(parsed<TailEvents>({"tail-events", "--last-event-id", "9223372036854775807"}).args.last_event_id,
              INT64_MAX);
}

TEST(Groups, AttachmentTargetsTakeFiveShapes) {
    // Builds an attach-file line with its repo and upload, then appends the target options under
    // test.
    const auto target = [](std::vector<std::string> options) {
        std::vector<std::string> words = {"attach-file", "r", "--upload", "u"};
        words.insert(words.end(), options.begin(), options.end());
        return parsed<AttachFile>(std::move(words)).attachment_target;
    };
    const AttachmentTargetArgs none = target({});
    EXPECT_FALSE(none.thread || none.reply || none.pull || none.review);
    EXPECT_EQ(target({"--thread", "2147483647"}).thread, 2147483647);
    // A reply needs its thread, but the two may be given in either order.
    const AttachmentTargetArgs reply = target({"--reply", "2", "--thread", "3"});
    EXPECT_EQ(reply.thread, 3);
    EXPECT_EQ(reply.reply, 2);
    EXPECT_EQ(target({"--pull", "4"}).pull, 4);
    // The review is free text and needs the pull.
    const AttachmentTargetArgs review = target({"--pull", "4", "--review", "any text"});
    EXPECT_EQ(review.pull, 4);
    EXPECT_EQ(review.review, "any text");
}

TEST(Groups, TimerSchedulesSplitDaysAndKeepEveryPiece) {
    // Each --days-of-week value is split at commas and the pieces are appended in order, including
    // an empty piece between two commas. So Mon, then Tue,,Fri, gives four days.
    const CreateTimer daily = parsed<CreateTimer>(
        {"create-timer", "--time-of-day", "09:30", "--days-of-week", "Mon", "--days-of-week", "Tue,,Fri"});
    EXPECT_EQ(daily.schedule.time_of_day, "09:30");
    ASSERT_TRUE(daily.schedule.days_of_week);
    EXPECT_THAT(*daily.schedule.days_of_week, ElementsAre("Mon", "Tue", "", "Fri"));
    // A one-shot --run-in may still be given --days-of-week: the parse succeeds and run_in is set.
    const CreateTimer once = parsed<CreateTimer>({"create-timer", "--run-in", "5m", "--days-of-week", "all"});
    EXPECT_EQ(once.schedule.run_in, "5m");
    // A negative interval is accepted when attached with =.
    EXPECT_EQ(parsed<CreateTimer>({"create-timer", "--every-seconds=-1"}).schedule.every_seconds, -1);

    // update-timer with no schedule options leaves every schedule field absent.
    const TimerScheduleArgs none = parsed<UpdateTimer>({"update-timer", "t"}).schedule;
    EXPECT_FALSE(none.run_in || none.run_at || none.every_seconds || none.time_of_day || none.days_of_week ||
                 none.timezone);
}

TEST(Groups, BranchProtectionBooleansTakeAValueSoFalseCanBeSent) {
    // On update, each boolean takes a value, so an explicit false is held as an engaged optional.
    // The booleans not given stay absent, and -1 approvals is accepted within the i16 range.
    const UpdateBranchProtection update = parsed<UpdateBranchProtection>(
        {"update-branch-protection", "r", "p", "--require-pull", "false", "--require-num-approvals=-1"});
    EXPECT_EQ(update.args.repo, "r");
    EXPECT_EQ(update.args.protection_uuid, "p");
    EXPECT_EQ(update.args.require_pull, false);
    EXPECT_EQ(update.args.require_num_approvals, -1);
    EXPECT_FALSE(update.args.require_pull_single_commit || update.args.require_fastforward ||
                 update.args.require_owner_merge || update.args.allow_owner_bypass ||
                 update.args.allow_multi_commit_fastforward_pull);
}

struct RefusedLine {
    std::string_view name;
    std::vector<std::string> words;
    std::string_view error;  // the opening of the error text
};

TEST(Groups, RefuseWhatTheirDefinitionsRule) {
    // Ranges are checked with their bounds quoted. A negative number given as the next word is
    // read as an option, so --page -1 reports a missing value with a tip to attach it. Thread
    // statuses are not split at commas. A single-valued option or flag given twice is refused. A
    // conflict names the later argument first, a missing dependency is named, and a flag refuses a
    // value.
    const std::vector<RefusedLine> cases = {
        {.name = "page_past_the_range",
         .words = {"list-users", "--page", "4294967296"},
         .error = "error: invalid value '4294967296' for '--page <PAGE>': 4294967296 is not in 0..=4294967295\n"},
        {.name = "negative_page_attached",
         .words = {"list-users", "--page=-1"},
         .error = "error: invalid value '-1' for '--page <PAGE>': -1 is not in 0..=4294967295\n"},
        {.name = "negative_page_as_the_next_word",
         .words = {"list-users", "--page", "-1"},
         .error = "error: a value is required for '--page <PAGE>' but none was supplied\n\n"
                  "  tip: to pass '-1' as a value, use '--page=-1'\n"},
        {.name = "negative_cursor_as_the_next_word",
         .words = {"list-user-history", "ann", "--before-id", "-5"},
         .error = "error: a value is required for '--before-id <BEFORE_ID>' but none was supplied\n"},
        {.name = "last_event_id_past_the_range",
         .words = {"tail-events", "--last-event-id", "9223372036854775808"},
         .error = "error: invalid value '9223372036854775808' for '--last-event-id <LAST_EVENT_ID>'"},
        {.name = "thread_statuses_are_not_split",
         .words = {"list-threads", "r", "--status", "open,done"},
         .error = "error: invalid value 'open,done' for '--status <STATUS>'\n"},
        {.name = "pull_status_given_twice",
         .words = {"list-pulls", "r", "--status", "open", "--status", "draft"},
         .error = "error: the argument '--status <STATUS>' cannot be used multiple times\n"},
        {.name = "list_threads_without_its_repo",
         .words = {"list-threads", "--page", "1"},
         .error = "error: the following required argument was not provided:\n  <REPO>\n"},
        {.name = "lock_scope_team_then_repo",
         .words = {"acquire-lock", "l", "--team", "a", "--repo", "b"},
         .error = "error: the argument '--repo <REPO>' cannot be used with '--team <TEAM>'\n"},
        {.name = "lock_scope_repo_then_team",
         .words = {"get-lock-ticket", "l", "t", "--repo", "b", "--team", "a"},
         .error = "error: the argument '--team <TEAM>' cannot be used with '--repo <REPO>'\n"},
        {.name = "timer_scope_team_and_repo",
         .words = {"list-timers", "--team", "a", "--repo", "b"},
         .error = "error: the argument '--repo <REPO>' cannot be used with '--team <TEAM>'\n"},
        {.name = "self_given_twice",
         .words = {"tail-events", "--self", "--self"},
         .error = "error: the argument '--self' cannot be used multiple times\n"},
        {.name = "flag_given_a_value",
         .words = {"tail-events", "--self=true"},
         .error = "error: unexpected value 'true' for '--self' found; no more were expected\n"},
        {.name = "reply_without_thread",
         .words = {"attach-file", "r", "--upload", "u", "--reply", "2"},
         .error = "error: the following required argument was not provided:\n  --thread <THREAD>\n"},
        {.name = "review_without_pull",
         .words = {"detach-file", "r", "--upload", "u", "--review", "x"},
         .error = "error: the following required argument was not provided:\n  --pull <PULL>\n"},
        {.name = "thread_then_pull",
         .words = {"attach-file", "r", "--upload", "u", "--thread", "3", "--pull", "4"},
         .error = "error: the argument '--pull <PULL>' cannot be used with '--thread <THREAD>'\n"},
        {.name = "pull_then_thread",
         .words = {"attach-file", "r", "--upload", "u", "--pull", "4", "--thread", "3"},
         .error = "error: the argument '--thread <THREAD>' cannot be used with '--pull <PULL>'\n"},
        {.name = "thread_and_review",
         .words = {"attach-file", "r", "--upload", "u", "--thread", "3", "--review", "x"},
         .error = "error: the argument '--review <REVIEW>' cannot be used with '--thread <THREAD>'\n"},
        {.name = "reply_and_pull",
         .words = {"attach-file", "r", "--upload", "u", "--reply", "2", "--pull", "4"},
         .error = "error: the argument '--pull <PULL>' cannot be used with '--reply <REPLY>'\n"},
        {.name = "thread_past_the_range",
         .words = {"attach-file", "r", "--upload", "u", "--thread", "2147483648"},
         .error = "error: invalid value '2147483648' for '--thread <THREAD>': 2147483648 is not in "
                  "-2147483648..=2147483647\n"},
        {.name = "run_in_and_run_at",
         .words = {"create-timer", "--run-in", "5m", "--run-at", "x"},
         .error = "error: the argument '--run-at <RUN_AT>' cannot be used with '--run-in <RUN_IN>'\n"},
        {.name = "run_in_and_every_seconds",
         .words = {"create-timer", "--run-in", "5m", "--every-seconds", "60"},
         .error = "error: the argument '--every-seconds <EVERY_SECONDS>' cannot be used with '--run-in <RUN_IN>'\n"},
        {.name = "run_in_and_time_of_day",
         .words = {"update-timer", "t", "--run-in", "5m", "--time-of-day", "09:00", "--days-of-week", "Mon"},
         .error = "error: the argument '--time-of-day <TIME_OF_DAY>' cannot be used with '--run-in <RUN_IN>'\n"},
        {.name = "run_at_and_every_seconds",
         .words = {"create-timer", "--run-at", "x", "--every-seconds", "5"},
         .error = "error: the argument '--every-seconds <EVERY_SECONDS>' cannot be used with '--run-at <RUN_AT>'\n"},
        {.name = "run_at_and_time_of_day",
         .words = {"create-timer", "--run-at", "x", "--time-of-day", "09:30", "--days-of-week", "Mon"},
         .error = "error: the argument '--time-of-day <TIME_OF_DAY>' cannot be used with '--run-at <RUN_AT>'\n"},
        {.name = "every_seconds_and_time_of_day",
         .words = {"create-timer", "--every-seconds", "5", "--time-of-day", "09:00", "--days-of-week", "Mon"},
         .error = "error: the argument '--time-of-day <TIME_OF_DAY>' cannot be used with "
                  "'--every-seconds <EVERY_SECONDS>'\n"},
        {.name = "time_of_day_without_days",
         .words = {"create-timer", "--time-of-day", "09:30"},
         .error = "error: the following required argument was not provided:\n  --days-of-week <DAYS_OF_WEEK>\n"},
        {.name = "protection_without_its_uuid",
         .words = {"update-branch-protection", "r"},
         .error = "error: the following required argument was not provided:\n  <PROTECTION_UUID>\n"},
        {.name = "protection_boolean_without_a_value",
         .words = {"update-branch-protection", "r", "p", "--require-pull"},
         .error = "error: a value is required for '--require-pull <REQUIRE_PULL>' but none was supplied\n"},
        {.name = "protection_boolean_that_is_no_boolean",
         .words = {"update-branch-protection", "r", "p", "--require-pull", "yes"},
         .error = "error: invalid value 'yes' for '--require-pull <REQUIRE_PULL>'\n  [possible values: true, false]\n"},
        {.name = "approvals_past_the_range",
         .words = {"update-branch-protection", "r", "p", "--require-num-approvals", "32768"},
         .error = "error: invalid value '32768' for '--require-num-approvals <REQUIRE_NUM_APPROVALS>': 32768 is not "
                  "in -32768..=32767\n"},
    };
    for (const RefusedLine& c : cases) {
        const std::string text = refusal(c.words);
        // Each text must start with the expected opening; the case name and the full text are
        // printed on failure.
        EXPECT_EQ(text.rfind(c.error, 0), 0u) << c.name << "\n" << text;
    }
}

// ---- Group extraction -------------------------------------------------------------

TEST(GroupExtraction, AbsentArgumentsGiveNoneEmptyListsAndFalseFlags) {
    // scope_self must be present for extraction to succeed, as the missing-argument cases show.
    // Every other field comes out absent or as an empty list.
    Matches matches{{"scope_self", flag(false)}};
    const ListEventsArgs events = group_from<ListEventsArgs>(matches);
    EXPECT_FALSE(events.paging.before_id || events.paging.after_id || events.paging.per_page);
    for (const auto* list : {&events.scope, &events.team, &events.repo, &events.thread, &events.user, &events.kind})
        EXPECT_THAT(*list, IsEmpty());
    EXPECT_FALSE(events.scope_self);

    // Groups made only of optional fields extract from empty matches.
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
    // Values are moved into the record in their stored order, duplicates included. Every entry is
    // consumed, leaving the matches empty.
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
    // page 0 is a present value, not an absence. Statuses and kinds are converted element by
    // element, and unset filters stay empty.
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
    // An empty title counts as given, while the body left out stays absent.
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

    // A number at the i32 maximum converts, and links keep the order given, not a sorted one.
    Matches reply{{"repo", text("r")},
                  {"number", arg(vt::i32, {"2147483647"})},
                  {"kind", arg(value_type_of<ReplyKind>, {"decision"})},
                  {"link", arg(vt::text, {"https://b", "https://a"})}};
    const CreateReplyArgs replied = group_from<CreateReplyArgs>(reply);
    EXPECT_EQ(replied.number, 2147483647);
    EXPECT_EQ(replied.kind, ReplyKind::Decision);
    EXPECT_FALSE(replied.parent_reply_number);
    EXPECT_THAT(replied.link, ElementsAre("https://b", "https://a"));

    // The given fields are taken, and kind and links, not given, stay absent or empty.
    Matches update{{"repo", text("r")},
                   {"number", arg(vt::i32, {"3"})},
                   {"reply_number", arg(vt::i32, {"4"})},
                   {"status", arg(value_type_of<ReplyStatus>, {"rejected"})}};
    const UpdateReplyArgs updated = group_from<UpdateReplyArgs>(update);
    EXPECT_EQ(updated.reply_number, 4);
    EXPECT_EQ(updated.status, ReplyStatus::Rejected);
    EXPECT_FALSE(updated.kind);
    EXPECT_THAT(updated.link, IsEmpty());

    // Only priority and size are set; title, status and kind stay absent.
    Matches thread{{"repo", text("r")},
                   {"number", arg(vt::i32, {"1"})},
                   {"priority", arg(value_type_of<ThreadPriority>, {"later"})},
                   {"size", arg(value_type_of<ThreadSize>, {"small"})}};
    const UpdateThreadArgs changed = group_from<UpdateThreadArgs>(thread);
    EXPECT_EQ(changed.priority, ThreadPriority::Later);
    EXPECT_EQ(changed.size, ThreadSize::Small);
    EXPECT_FALSE(changed.title || changed.status || changed.kind);

    // Only created_by is given; status, merged_by and the paging stay absent.
    Matches pulls{{"repo", text("r")}, {"created_by", text("Ann")}};
    const ListPullsArgs listed = group_from<ListPullsArgs>(pulls);
    EXPECT_EQ(listed.created_by, "Ann");
    EXPECT_FALSE(listed.status || listed.merged_by || listed.paging.page);
}

TEST(GroupExtraction, DaysOfWeekIsNoneOnlyWhenTheOptionIsAbsent) {
    // A present option keeps every piece, the empty one included, so days_of_week is engaged
    // whenever the option was given.
    Matches given{{"days_of_week", arg(vt::text, {"mon", "tue", "", "fri"})}, {"time_of_day", text("09:30")}};
    const TimerScheduleArgs schedule = group_from<TimerScheduleArgs>(given);
    ASSERT_TRUE(schedule.days_of_week);
    EXPECT_THAT(*schedule.days_of_week, ElementsAre("mon", "tue", "", "fri"));
    EXPECT_EQ(schedule.time_of_day, "09:30");
}

TEST(GroupExtraction, OptionalBooleansDistinguishFalseFromAbsent) {
    // require_pull given as false is an engaged optional holding false, distinct from the absent
    // booleans.
    Matches matches{{"repo", text("r")}, {"protection_uuid", text("u")}, {"require_pull", flag(false)}};
    const UpdateBranchProtectionArgs args = group_from<UpdateBranchProtectionArgs>(matches);
    EXPECT_EQ(args.require_pull, false);
    EXPECT_FALSE(args.require_pull_single_commit || args.require_fastforward || args.require_owner_merge ||
                 args.allow_owner_bypass || args.allow_multi_commit_fastforward_pull || args.require_num_approvals);
}

// run takes the matches by value, so each call works on a copy of the case's matches.
struct MissingCase {
    std::string_view record;
    std::string (*run)(Matches);
    Matches matches;
    std::string_view id;
};

// The error names the first missing field in the record's own field order, not the order entries
// were given. CreatePullArgs with repo, source_repo and title reports source_ref, and
// CreateThreadArgs with only title reports repo.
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
        // The short form puts the id after a colon on the same line, unlike the parser's
        // multi-line text.
        EXPECT_EQ(c.run(c.matches), "the following required argument was not provided: " + std::string(c.id))
            << c.record;
    }
    // Groups with only optional fields extract from no matches without error.
    for (auto run :
         {&missing_message<PagingArgs>, &missing_message<CursorPagingArgs>, &missing_message<AttachmentTargetArgs>,
          &missing_message<LockScopeArgs>, &missing_message<TimerScopeArgs>, &missing_message<TimerScheduleArgs>})
        EXPECT_EQ(run(none), "(no error)");
}

// ---- Command extraction -----------------------------------------------------------

// Alternative i of the variant is the record of the subcommand at catalogue
// position i; the order itself is checked against the top-level help in
// catalogue_test.
TEST(CommandExtraction, VariantsFollowTheCatalogueOrderWithDistinctNames) {
    // Collects each alternative's subcommand name by folding over an index sequence inside an
    // immediately invoked template lambda.
    std::vector<std::string_view> names;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (names.push_back(std::variant_alternative_t<I, Command::Variant>::subcommand.name), ...);
    }
    (std::make_index_sequence<std::variant_size_v<Command::Variant>>{});
    const auto definitions = catalogue::catalogue();
    ASSERT_EQ(names.size(), definitions.size());
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], definitions[i]->name) << "position " << i;
    // A set of the names as large as the list shows that no name repeats.
    EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), names.size());

    // list-users leaves username in the matches, so the same matches then serve list-user-history,
    // which takes it.
    Matches matches{{"username", text("ann")}};
    EXPECT_EQ(Command::from_matches("list-users", matches).value.index(), catalogue::position_of<ListUsers>);
    EXPECT_EQ(Command::from_matches("list-user-history", matches).value.index(),
              catalogue::position_of<ListUserHistory>);
    // delete-api-token is extracted from its uuid alone.
    Matches token{{"uuid", text("u")}};
    EXPECT_EQ(Command::from_matches("delete-api-token", token).value.index(), catalogue::position_of<DeleteApiToken>);
}

TEST(CommandExtraction, UnitVariantsTakeNothing) {
    // Subcommands without arguments take nothing, so an unrelated entry is still there afterwards.
    Matches matches{{"unrelated", text("x")}};
    EXPECT_TRUE(std::holds_alternative<GetSelf>(Command::from_matches("get-self", matches).value));
    EXPECT_TRUE(std::holds_alternative<GetSiteSettings>(Command::from_matches("get-site-settings", matches).value));
    EXPECT_TRUE(has_arg(matches, "unrelated"));
}

TEST(CommandExtraction, GroupPayloadsAreHeldThroughTheirOwnRecord) {
    // The paging group's per_page reaches the record through the record's own group field.
    Matches users{{"per_page", arg(vt::u32, {"50"})}};
    EXPECT_EQ(extract_command<ListUsers>("list-users", users).paging.per_page, 50u);

    // list-events holds its group in args, with the flag and the cursor as delivered.
    Matches events{{"scope_self", flag(true)}, {"before_id", arg(vt::i64, {"9"})}};
    const ListEvents listed = extract_command<ListEvents>("list-events", events);
    EXPECT_TRUE(listed.args.scope_self);
    EXPECT_EQ(listed.args.paging.before_id, 9);

    // The approval count sits in the payload record, taken as an i16.
    Matches protection{
        {"repo", text("r")}, {"protection_uuid", text("p")}, {"require_num_approvals", arg(vt::i16, {"-1"})}};
    const UpdateBranchProtection updated =
        extract_command<UpdateBranchProtection>("update-branch-protection", protection);
    EXPECT_EQ(updated.args.require_num_approvals, -1);
}

TEST(CommandExtraction, RecordsWithGroupFieldsAndDeliveredDefaults) {
    // The defaults are supplied as explicit values here. request_uuid, not given, stays absent.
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

    // The timer's scope and schedule groups are taken from the same matches as its own fields.
    // days_of_week stays absent because that option is.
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

    // A pull with a review is the attachment target, and the upload is a plain field.
    Matches attach{{"repo", text("r")}, {"pull", arg(vt::i32, {"4"})}, {"review", text("rv")}, {"upload", text("u")}};
    const AttachFile attached = extract_command<AttachFile>("attach-file", attach);
    EXPECT_EQ(attached.attachment_target.pull, 4);
    EXPECT_EQ(attached.attachment_target.review, "rv");
    EXPECT_EQ(attached.upload, "u");

    // Every boolean is given a value here, true for two of them and false for the rest.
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
    // list-user-history keeps its kinds as plain texts, and the scope list, not given, is empty.
    Matches history{{"username", text("ann")}, {"kind", arg(vt::text, {"a", "b"})}};
    const ListUserHistory listed = extract_command<ListUserHistory>("list-user-history", history);
    EXPECT_THAT(listed.kind, ElementsAre("a", "b"));
    EXPECT_THAT(listed.scope, IsEmpty());

    // An empty body is a present value, distinct from a body left out.
    Matches empty_body{{"username", text("ann")}, {"body", text("")}};
    EXPECT_EQ(extract_command<PingUser>("ping-user", empty_body).body, std::string{});
    Matches no_body{{"username", text("ann")}};
    EXPECT_EQ(extract_command<PingUser>("ping-user", no_body).body, std::nullopt);

    // When left out, staff on update-user is absent rather than false.
    Matches user{{"target_username", text("bob")}};
    EXPECT_EQ(extract_command<UpdateUser>("update-user", user).staff, std::nullopt);

    Matches member{{"role", arg(value_type_of<MemberRole>, {"owner"})}, {"team_slug", text("t")}, {"username", text("u")}};
    EXPECT_EQ(extract_command<CreateMember>("create-member", member).role, MemberRole::Owner);

    // The wait value is kept as the text given.
    Matches fork{{"repo", text("r")}, {"visibility", arg(value_type_of<RepoVisibility>, {"private"})}, {"wait", text("forever")}};
    const CreateFork forked = extract_command<CreateFork>("create-fork", fork);
    EXPECT_EQ(forked.visibility, RepoVisibility::Private);
    EXPECT_EQ(forked.wait, "forever");

    Matches invites{{"sort", arg(value_type_of<SignupInviteSort>, {"-expires"})},
                    {"status", arg(value_type_of<SignupInviteStatus>, {"pending"})}};
    const ListSignupInvites listed_invites = extract_command<ListSignupInvites>("list-signup-invites", invites);
    EXPECT_EQ(listed_invites.sort, SignupInviteSort::ExpiresDesc);
    EXPECT_EQ(listed_invites.status, SignupInviteStatus::Pending);

    // The path keeps its bytes unchanged in native form.
    Matches skill{{"file", arg(vt::path, {"skills/\xc3\x28.md"})}, {"user", text("self")}};
    EXPECT_EQ(extract_command<CreateUserSkill>("create-user-skill", skill).file.native(), "skills/\xc3\x28.md");

    Matches review{
        {"repo", text("r")}, {"number", arg(vt::i32, {"2"})}, {"status", arg(value_type_of<PullReviewStatus>, {"changes"})}};
    EXPECT_EQ(extract_command<CreatePullReview>("create-pull-review", review).status, PullReviewStatus::Changes);

    // Entries the subcommand does not know are left behind, while the ones it takes are removed.
    Matches leftover{{"username", text("ann")}, {"unknown", text("stays")}};
    (void)Command::from_matches("get-user", leftover);
    EXPECT_FALSE(has_arg(leftover, "username"));
    EXPECT_TRUE(has_arg(leftover, "unknown"));
}

TEST(CommandExtraction, ErrorsNameTheSubcommandOrTheMissingArgument) {
    // Names are matched exactly, case included. An empty name means no subcommand was given, and a
    // known subcommand missing an argument names the first one it lacks.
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
