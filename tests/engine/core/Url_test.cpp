/*
 * Checks query escaping and web address recognition with tables of inputs and expected results,
 * plus one realistic share message run through the escaper.
 */
#include "engine/core/Url.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Url, EscapeQueryTable) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    // The expected strings fix the rules: letters, digits and - _ . ~ pass unchanged, a space
    // becomes +, and other bytes become % with two lowercase hex digits. A real plus turns into
    // %2b, so "100% + 1" gives "100%25+%2b+1" and the two stay distinct. Non-ASCII text is escaped
    // byte by byte.
    const Case cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b", "a+b"},
        {"line\nbreak\r\n", "line%0abreak%0d%0a"},
        {"#game", "%23game"},
        {"http://x.io/a?b=c&d", "http%3a%2f%2fx.io%2fa%3fb%3dc%26d"},
        {"100% + 1", "100%25+%2b+1"},
        {"caf\xc3\xa9", "caf%c3%a9"},
        {"!*'();@$,[]{}|\\^`\"<>", "%21%2a%27%28%29%3b%40%24%2c%5b%5d%7b%7d%7c%5c%5e%60%22%3c%3e"},
        {"\t\x7f", "%09%7f"},
        {"\xff\xfe", "%ff%fe"},
    };
    for (const Case& c : cases) EXPECT_EQ(Url::EscapeQuery(c.text), c.escaped) << c.text;
    // The explicit length of 3 matters: built from a plain C string, the view would end at the
    // zero byte and hold only "a".
    EXPECT_EQ(Url::EscapeQuery(std::string_view("a\0b", 3)), "a%00b");
}

TEST(Url, EscapedShareMessageHasNoRawSpaceBreakOrHash) {
    const std::string message =
        "I have reached the level 3 in 12 days. Can you beat me? \n\nGet the Game:\n"
        "https://store.example/app #one #two";
    const std::string escaped = Url::EscapeQuery(message);
    EXPECT_EQ(escaped.find_first_of(" \n#:/?"), std::string::npos);
    EXPECT_EQ(escaped.substr(0, 32), "I+have+reached+the+level+3+in+12");
    EXPECT_NE(
        escaped.find("me%3f+%0a%0aGet+the+Game%3a%0ahttps%3a%2f%2fstore.example%2fapp+%23one"),
        std::string::npos);
}

TEST(Url, IsWebAddress) {
    for (const char* ok :
         {"http://a", "https://example.com/intent/tweet?text=a+b", "HTTPS://X.IO"}) {
        EXPECT_TRUE(Url::IsWebAddress(ok)) << ok;
    }
    // Covers a missing host, an empty host before a path, a single slash, a scheme that merely
    // begins with http, and whitespace at the start, middle or end.
    for (const char* bad : {"", "http://", "https:///path", "ftp://x", "file:///etc/passwd",
                            "javascript:alert(1)", "-h", "--help", "mailto:a@b", " http://x",
                            "http://x y", "http://x\n", "httpx://a", "http:/a", "//example.com"}) {
        EXPECT_FALSE(Url::IsWebAddress(bad)) << bad;
    }
}

}  // namespace
}  // namespace engine
