/*
 * Checks that assemble_thread_tree wraps a thread document and a replies document into one object
 * with members "replies" and "thread", each copied whole whatever its JSON type, and that
 * replies_sort_pairs maps an optional sort to query pairs. Documents are read with
 * json::read_value and printed with json::to_compact, so the expected texts also pin the printer:
 * object keys come out sorted, with no spaces and fixed number forms.
 */
#include "dispatch/thread_tree.hpp"

#include <gtest/gtest.h>

#include <string>

#include "dispatch/threads.hpp"

namespace quarnel::dispatch {
namespace {

// Expects both texts to parse, then returns the compact print of the assembled object.
std::string assembled(std::string_view thread, std::string_view replies) {
    auto thread_doc = json::read_value(thread);
    auto replies_doc = json::read_value(replies);
    EXPECT_TRUE(thread_doc && replies_doc);
    return json::to_compact(assemble_thread_tree(std::move(*thread_doc), std::move(*replies_doc)));
}

struct TreeCase {
    std::string_view thread;
    std::string_view replies;
    std::string_view printed;
};

TEST(ThreadTree, RepliesFirstAndEachDocumentWhole) {
    // On output, keys are sorted at every depth. 10e2 prints as 1000.0 and -0 as -0.0.
    // 18446744073709551616, one past the largest 64-bit unsigned value, becomes a double, while
    // 18446744073709551615 stays an integer. "1.50" prints as 1.5.
    const TreeCase cases[] = {
        {R"({"b":1,"a":{"d":[],"c":{}}})", R"([{"n":2,"children":[{"n":3}]}])",
         R"({"replies":[{"children":[{"n":3}],"n":2}],"thread":{"a":{"c":{},"d":[]},"b":1}})"},
        {"null", "true", R"({"replies":true,"thread":null})"},
        {R"("text")", "-12", R"({"replies":-12,"thread":"text"})"},
        {"1.50", "[10e2, 1e22, -0, 18446744073709551616, 18446744073709551615, 0.00012, 1.5e-7]",
         R"({"replies":[1000.0,1e+22,-0.0,1.8446744073709552e+19,18446744073709551615,0.00012,1.5e-7],"thread":1.5})"},
        // The members "replies" and "thread" of the answers stay inside them.
        {R"({"replies":0})", R"({"thread":0})", R"({"replies":{"thread":0},"thread":{"replies":0}})"},
    };
    for (const TreeCase& c : cases) EXPECT_EQ(assembled(c.thread, c.replies), c.printed) << c.thread;
}

// Reply i names i/2 as its parent, so the links form a binary tree with reply 1 under 0. The
// replies must still come out flat and in input order. Their keys are written in the order the
// printer sorts them, so the expected text is the input itself.
TEST(ThreadTree, TenThousandRepliesComeOutUnchanged) {
    std::string replies = "[";
    for (int i = 1; i <= 10000; ++i) {
        if (i > 1) replies += ',';
        replies += R"({"body":"reply )" + std::to_string(i) + R"(","parent_reply_number":)" +
                   std::to_string(i / 2) + R"(,"reply_number":)" + std::to_string(i) + "}";
    }
    replies += "]";
    EXPECT_EQ(assembled(R"({"number":42})", replies), R"({"replies":)" + replies + R"(,"thread":{"number":42}})");
}

// No sort gives no pairs at all. Each sort gives a single 'sort' pair, and the descending created
// order is written with a leading minus.
TEST(RepliesSortPairs, OnePairOrNone) {
    EXPECT_EQ(replies_sort_pairs(std::nullopt), std::nullopt);
    EXPECT_EQ(replies_sort_pairs(cli::ThreadSort::Activity), (api::QueryPairs{{"sort", "activity"}}));
    EXPECT_EQ(replies_sort_pairs(cli::ThreadSort::CreatedDesc), (api::QueryPairs{{"sort", "-created"}}));
}

}  // namespace
}  // namespace quarnel::dispatch
