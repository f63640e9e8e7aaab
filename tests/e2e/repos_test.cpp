// list-repos, get-repo, create-repo and update-repo.

#include "catalogue/catalogue.hpp"
#include "support/family_table.hpp"

namespace quarnel::testing {
namespace {

const std::string kRepo = R"({"slug":"website"})";
const std::string kShortLocatorMessage =
    "invalid repo locator '{}', expected 'teams/<team_slug>/<repo_slug>' or '<username>/<repo_slug>'\n";

std::string with_locator(std::string message, const std::string& locator) {
    return message.replace(message.find("{}"), 2, locator);
}

TEST(ReposFamily, SendsTheRequestsOfEachSubcommand) {
    const std::vector<Row> rows = {
        // list-repos: the owner, or the authenticated user when it is omitted
        {"list without owner looks up self",
         {"list-repos"}, {}, {self_answer("ann"), {200, "[]"}}, {self_lookup(), {"GET", "/v1/users/ann/repos", ""}},
         "[]\n", "", 0},
        {"list team owner with paging",
         {"list-repos", "--per-page", "50", "--owner", "teams/platform", "--page", "2"},
         {},
         {{200, "[]"}},
         {{"GET", "/v1/teams/platform/repos?page=2&per_page=50", ""}},
         "[]\n",
         "",
         0},
        {"list owner self as typed",
         {"list-repos", "--owner", "self"}, {}, {{200, "[]"}}, {{"GET", "/v1/users/self/repos", ""}}, "[]\n", "", 0},
        {"list owner of three parts fails",
         {"list-repos", "--owner", "teams/a/b"},
         {},
         {},
         {},
         "",
         "invalid owner locator 'teams/a/b', expected 'teams/<team_slug>' or '<username>'\n",
         1},

        // get-repo: the sizes become display texts, the object is written compact with sorted keys
        {"get sizes become display texts",
         {"get-repo", "teams/platform/website"},
         {},
         {{200, R"({"slug":"website","max_disk_bytes":1073741824,"disk_bytes":0,"ratio":1.50,"big":10e2})"}},
         {{"GET", "/v1/teams/platform/repos/website", ""}},
         R"({"big":1000.0,"disk_bytes":"0 B","max_disk_bytes":"1.07 GB","ratio":1.5,"slug":"website"})"
         "\n",
         "",
         0},
        {"get negative and null sizes",
         {"get-repo", "alice/website"},
         {},
         {{200, R"({"disk_bytes":-1,"max_disk_bytes":null})"}},
         {{"GET", "/v1/users/alice/repos/website", ""}},
         R"({"disk_bytes":"-1","max_disk_bytes":null})"
         "\n",
         "",
         0},
        {"get fraction and out of range sizes kept",
         {"get-repo", "alice/website"},
         {},
         {{200, R"({"disk_bytes":2.5,"max_disk_bytes":9223372036854775808})"}},
         {{"GET", "/v1/users/alice/repos/website", ""}},
         R"({"disk_bytes":2.5,"max_disk_bytes":9223372036854775808})"
         "\n",
         "",
         0},
        {"get text size kept and largest size shown",
         {"get-repo", "alice/website"},
         {},
         {{200, R"({"disk_bytes":"5 kB","max_disk_bytes":9223372036854775807})"}},
         {{"GET", "/v1/users/alice/repos/website", ""}},
         R"({"disk_bytes":"5 kB","max_disk_bytes":"9.22 EB"})"
         "\n",
         "",
         0},
        {"get array answer printed as is",
         {"get-repo", "alice/website"},
         {},
         {{200, R"([{"disk_bytes":1}])"}},
         {{"GET", "/v1/users/alice/repos/website", ""}},
         R"([{"disk_bytes":1}])"
         "\n",
         "",
         0},
        {"get bare slug looks up self",
         {"get-repo", "website"},
         {},
         {self_answer("ann"), {200, R"({"disk_bytes":1500})"}},
         {self_lookup(), {"GET", "/v1/users/ann/repos/website", ""}},
         R"({"disk_bytes":"1.50 kB"})"
         "\n",
         "",
         0},
        {"get answer not json",
         {"get-repo", "alice/website"},
         {},
         {{200, "not json"}},
         {{"GET", "/v1/users/alice/repos/website", ""}},
         "",
         "failed to parse JSON response: error decoding response body\n",
         1},
        {"get missing repo",
         {"get-repo", "alice/website"},
         {},
         {{404, "not found"}},
         {{"GET", "/v1/users/alice/repos/website", ""}},
         "",
         "not found\nrequest failed with status 404 Not Found\n",
         1},
        {"get locator of four parts fails",
         {"get-repo", "teams/platform/web/site"}, {}, {}, {}, "",
         with_locator(kShortLocatorMessage, "teams/platform/web/site"), 1},
        {"get invalid bare slug fails",
         {"get-repo", "my_repo"},
         {},
         {},
         {},
         "",
         "invalid repo locator 'my_repo', expected 'teams/<team_slug>/<repo_slug>', '<username>/<repo_slug>', or "
         "'<repo_slug>'\n",
         1},
        {"get failed self lookup stops",
         {"get-repo", "website"},
         {},
         {{401, "bad token"}},
         {self_lookup()},
         "",
         "bad token\nrequest failed with status 401 Unauthorized\n",
         1},

        // create-repo
        {"create for self",
         {"create-repo", "--name", "Website", "--slug", "website", "--visibility", "public", "--default-branch", "main"},
         {},
         {self_answer("ann"), {201, kRepo}},
         {self_lookup(),
          {"POST", "/v1/users/ann/repos",
           R"({"name":"Website","slug":"website","visibility":"public","default_branch":"main"})"}},
         kRepo + "\n",
         "",
         0},
        {"create for team with every option",
         {"create-repo", "--default-branch", "main", "--visibility", "private", "--about", "", "--slug", "api",
          "--description", "The API", "--name", "API", "--owner", "teams/platform"},
         {},
         {{201, kRepo}},
         {{"POST", "/v1/teams/platform/repos",
           R"({"name":"API","description":"The API","about":"","slug":"api","visibility":"private","default_branch":"main"})"}},
         kRepo + "\n",
         "",
         0},
        {"create owner of one part fails",
         {"create-repo", "--owner", "a", "--name", "W", "--slug", "w", "--visibility", "public", "--default-branch",
          "main"},
         {},
         {},
         {},
         "",
         "invalid owner locator 'a', expected 'teams/<team_slug>' or '<username>'\n",
         1},

        // update-repo: only the options given, the size converted after the locator is resolved
        {"update without options sends empty object",
         {"update-repo", "teams/platform/website"},
         {},
         {{200, kRepo}},
         {{"PUT", "/v1/teams/platform/repos/website", "{}"}},
         kRepo + "\n",
         "",
         0},
        {"update every option",
         {"update-repo", "alice/website", "--max-disk-bytes", "1 GiB", "--default-branch", "dev", "--visibility",
          "private", "--slug", "site", "--about", "About", "--description", "Desc", "--name", "Site"},
         {},
         {{200, kRepo}},
         {{"PUT", "/v1/users/alice/repos/website",
           R"({"name":"Site","description":"Desc","about":"About","slug":"site","visibility":"private","default_branch":"dev","max_disk_bytes":1073741824})"}},
         kRepo + "\n",
         "",
         0},
        {"update size after self lookup",
         {"update-repo", "website", "--max-disk-bytes", "1.5k"},
         {},
         {self_answer("ann"), {200, kRepo}},
         {self_lookup(), {"PUT", "/v1/users/ann/repos/website", R"({"max_disk_bytes":1500})"}},
         kRepo + "\n",
         "",
         0},
        {"update size without unit fails after self lookup",
         {"update-repo", "website", "--max-disk-bytes", "1.5"},
         {},
         {self_answer("ann")},
         {self_lookup()},
         "",
         "invalid byte size '1.5': couldn't parse \"\" into a known SI unit, Failed to parse unit \"\"\n",
         1},
        {"update size with unknown unit fails",
         {"update-repo", "alice/website", "--max-disk-bytes", "10 bytes"},
         {},
         {},
         {},
         "",
         "invalid byte size '10 bytes': couldn't parse \"bytes\" into a known SI unit, Failed to parse unit "
         "\"byt...\"\n",
         1},
        {"update size with a short unit that ends in a wide character shows dots",
         {"update-repo", "alice/website", "--max-disk-bytes", "1 ab\u20ac"},
         {},
         {},
         {},
         "",
         "invalid byte size '1 ab\u20ac': couldn't parse \"ab\u20ac\" into a known SI unit, Failed to parse unit "
         "\"ab\u20ac...\"\n",
         1},
        {"update size with direction controls in the unit shows them escaped",
         {"update-repo", "alice/website", "--max-disk-bytes", "1 k\u2067B\u2069\u202E"},
         {},
         {},
         {},
         "",
         "invalid byte size '1 k\u2067B\u2069\u202E': couldn't parse \"k\\u{2067}B\\u{2069}\\u{202e}\" into a known SI "
         "unit, Failed to parse unit \"k\u2067...\"\n",
         1},
        {"update size not a number fails",
         {"update-repo", "alice/website", "--max-disk-bytes", "abc"},
         {},
         {},
         {},
         "",
         "invalid byte size 'abc': couldn't parse \"abc\" into a byte size, cannot parse float from empty string\n",
         1},
        {"update size above range fails", {"update-repo", "alice/website", "--max-disk-bytes", "8EiB"}, {}, {}, {}, "",
         "byte size '8EiB' exceeds i64::MAX\n", 1},
        {"update locator without slug fails",
         {"update-repo", "alice/", "--name", "x"}, {}, {}, {}, "", with_locator(kShortLocatorMessage, "alice/"), 1},
    };
    for (const auto& row : rows) check_row(row);
}

TEST(ReposFamily, ParserRefusesWhatTheDefinitionsForbid) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"create-repo", "--name", "Website", "--slug", "website", "--visibility", "public"},
             {"create-repo", "--name", "W", "--slug", "w", "--visibility", "Public", "--default-branch", "main"},
             {"get-repo"},
             {"update-repo", "website", "--visibility", "internal"},
             {"list-repos", "--page", "-1"},
         }) {
        check_row(refused("", args));
    }
}

TEST(ReposFamily, HelpShowsTheAboutLineAndTheLongHelp) {
    expect_help("update-repo", "Update a repo by locator or self shorthand.",
                "Update a repo by locator or self shorthand.\n\n"
                "Updates fields on an existing repo. Only provided fields are\n"
                "changed. Requires team membership or ownership.\n\n"
                "Examples:\n\n"
                "  update-repo teams/platform/website --name \"New Name\"\n"
                "  update-repo website --visibility private\n"
                "  update-repo website --max-disk-bytes \"1 GB\"");
    for (const auto* def : {&cli::ListRepos::subcommand, &cli::GetRepo::subcommand, &cli::CreateRepo::subcommand}) {
        expect_help(std::string(def->name), std::string(def->about), std::string(def->long_about));
    }
}

}  // namespace
}  // namespace quarnel::testing
