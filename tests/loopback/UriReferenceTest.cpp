// SPDX-License-Identifier: MIT
#include "loopback/UriReference.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavrin
{

namespace
{

TEST(UriReference, SplitsAReferenceIntoPathAndQuery)
{
    struct Case {
        std::string_view text;
        std::string_view path;
        std::optional<std::string_view> query;
    };
    const std::vector<Case> cases = {
        {"/get", "/get", std::nullopt},
        {"/get?", "/get", ""},
        {"/get?x=1", "/get", "x=1"},
        {"/get?a?b/c", "/get", "a?b/c"},
        {"/get#end", "/get", std::nullopt},
        {"/get?x#end?y", "/get", "x"},
        {"/a:b@c/%20", "/a:b@c/%20", std::nullopt},
        {"get", "get", std::nullopt},
        {"./a:b", "./a:b", std::nullopt},
        {"*", "*", std::nullopt},
        {"", "", std::nullopt},
        {"?x", "", "x"},
        {"//get", "", std::nullopt},
        {"//host/get", "/get", std::nullopt},
        {"///get", "/get", std::nullopt},
        {"http://localhost:49731/get?x=1", "/get", "x=1"},
        {"http://localhost:/get", "/get", std::nullopt},
        {"http://user:word@127.0.0.1/get", "/get", std::nullopt},
        {"http://[::1]:49731/get", "/get", std::nullopt},
        {"http://[::ffff:127.0.0.1]/get", "/get", std::nullopt},
        {"http://[v1.a:b]/get", "/get", std::nullopt},
        {"http://a_b%20c/get", "/get", std::nullopt},
        {"http:/get", "/get", std::nullopt},
        {"a+b-1.c:get", "get", std::nullopt},
        {"/-._~!$&'()*+,;=", "/-._~!$&'()*+,;=", std::nullopt},
        {"/AMZamz059", "/AMZamz059", std::nullopt},
        {"/%09%AF%af%FA%fa%90", "/%09%AF%af%FA%fa%90", std::nullopt},
        {"AZaz09:get", "get", std::nullopt},
        {"http://[V1Ff.a]:09/get", "/get", std::nullopt},
    };
    for (const Case &input : cases) {
        SCOPED_TRACE(input.text);
        const std::optional<UriReference> reference = UriReference::parse(input.text);
        ASSERT_TRUE(reference);
        EXPECT_EQ(reference->path, input.path);
        EXPECT_EQ(reference->query, input.query);
    }
}

TEST(UriReference, RefusesWhatTheGrammarForbids)
{
    using namespace std::string_view_literals;
    const std::vector<std::string_view> texts = {
        "/a b",
        "/a\tb",
        "/get\n",
        "/a\0b"sv,
        "/gr\xc3\xbc\xc3\x9f",
        "/a\"b",
        "/a<b",
        "/a>b",
        "/a\\b",
        "/a^b",
        "/a`b",
        "/a{b",
        "/a|b",
        "/a}b",
        "/a[b",
        "/get?a[0]=1",
        "/get#a#b",
        "/%",
        "/%2",
        "/%2g",
        "/%g2",
        "/get?v=%",
        "/get#%x0",
        ":get",
        "1:get",
        "a_b:get",
        "http://localhost:port/get",
        "http://localhost:1:2/get",
        "http://[::1/get",
        "http://[::1]x/get",
        "http://[]/get",
        "http://[localhost]/get",
        "http://[::1%25lo]/get",
        "http://[1.2.3.4]/get",
        "http://[v.a]/get",
        "http://[v1.]/get",
        "http://[vg.a]/get",
        "http://a@b@c/get",
        "http://us[er@host/get",
        "http://ho[st/get",
        "/get?a|b",
        "/get#a|b",
        "a|b:get",
        "http://a|b/get",
        "http://a|b@host/get",
        "http://[|1.a]/get",
        "http://[v1.a|]/get",
        "http://[v1.|a]/get",
        "http://[::1|]/get",
        "/%/0",
        "/%:0",
        "/%@0",
        "/%G0",
        "/%`0",
        "/%g0",
    };
    for (const std::string_view text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(UriReference::parse(text));
    }
}

TEST(PercentDecoded, DecodesUtf8)
{
    struct Case {
        std::string_view encoded;
        std::string_view decoded;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"start", "start"},
        {"st%61rt", "start"},
        {"a%20b", "a b"},
        {"a+b", "a+b"},
        {"%2B%2b", "++"},
        {"%25", "%"},
        {"%2541", "%41"},
        {"gr%C3%BC%c3%9fe",
         "gr\xc3\xbc\xc3\x9f"
         "e"},
    };
    for (const Case &input : cases) {
        SCOPED_TRACE(input.encoded);
        EXPECT_EQ(percentDecoded(input.encoded), input.decoded);
    }
}

TEST(PercentDecoded, GivesTheEmptyTextForWhatIsNotUtf8)
{
    for (const std::string_view encoded : {"%FF", "a%C3", "%C0%AF", "%ED%A0%80"}) {
        SCOPED_TRACE(encoded);
        EXPECT_EQ(percentDecoded(encoded), "");
    }
}

} // namespace

} // namespace kavrin
