// SPDX-License-Identifier: MIT
#include "platform/linux/network/NetworkUrlSession.h"

#include "support/ScriptedServer.h"
#include "support/Wait.h"

#include <QFile>
#include <QNetworkInterface>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <curl/curl.h>
#include <gmock/gmock.h>

namespace kavrin
{
namespace
{

using namespace Qt::StringLiterals;
using test::answer;
using test::nobodysHost;
using test::ScriptedAnswer;
using test::ScriptedServer;
using test::setProxy;
using test::TrustTheCertificate;
using Protocol = ScriptedServer::Protocol;
using Then = ScriptedAnswer::Then;

UrlRequest get(const QUrl &url)
{
    UrlRequest request;
    request.url = url.toEncoded();
    return request;
}

UrlRequest post(const QUrl &url)
{
    UrlRequest request;
    request.url = url.toEncoded();
    request.method = "POST";
    request.headers = {{"Content-Type", "audio/mp4"}, {"Authorization", "Bearer token"}};
    request.body = "sound";
    return request;
}

/// The body that a new session gets for `request`.
QByteArray fetch(const UrlRequest &request)
{
    NetworkUrlSession session;
    return test::await(session.data(request));
}

/// The error that `session` throws for `request`.
Error failureOf(const UrlRequest &request, NetworkUrlSession session = NetworkUrlSession())
{
    try {
        test::await(session.data(request));
    } catch (const Error &error) {
        return error;
    }
    ADD_FAILURE() << "no error was thrown";
    return {{}, 0, {}};
}

void expectFailure(const Error &error, CURLcode code, const QString &description)
{
    EXPECT_EQ(error.domain, u"network"_s);
    EXPECT_EQ(error.code, code);
    EXPECT_EQ(error.localizedDescription.toStdString(), description.toStdString());
}

/// Whether this process has loaded the module that needs libcurl. Qt may have loaded libcurl for itself.
bool moduleIsLoaded()
{
    QFile maps(u"/proc/self/maps"_s);
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains("/kavrin_curl.so");
}

TEST(NetworkUrlSession, LoadsItsModuleAtTheFirstRequest)
{
    NetworkUrlSession session;
    EXPECT_FALSE(moduleIsLoaded());
    ScriptedServer server;
    server.add(answer("200 OK", "body"));
    test::await(session.data(get(server.url(u"/"_s))));
    EXPECT_TRUE(moduleIsLoaded());
}

TEST(NetworkUrlSession, SaysWhichModuleCannotBeLoadedAndWhatToDo)
{
    struct Case {
        const char *name;
        QString module;
        const char *reason;
    };
    const std::vector<Case> cases{
        {"missing", u"/nowhere/kavrin_curl.so"_s, "/nowhere/kavrin_curl.so"},
        {"another library", u"libcurl.so.4"_s, "kavrin_fetch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Error error = failureOf(get(QUrl(u"http://service.invalid/"_s)), NetworkUrlSession(c.module));
        EXPECT_EQ(error.domain, u"network"_s);
        EXPECT_EQ(error.code, CURLE_FAILED_INIT);
        EXPECT_THAT(error.localizedDescription.toStdString(),
                    testing::AllOf(testing::StartsWith("No server can be reached ("),
                                   testing::HasSubstr(c.reason),
                                   testing::EndsWith("Check that Kavrin and libcurl are installed whole.")));
    }
}

TEST(NetworkUrlSession, ReturnsTheBodyOfAnAnswer)
{
    for (const QHostAddress::SpecialAddress address :
         {QHostAddress::LocalHost, QHostAddress::LocalHostIPv6}) {
        ScriptedServer server(Protocol::Http, QHostAddress(address));
        SCOPED_TRACE(server.url({}).toString().toStdString());
        server.add(answer("200 OK", R"({"text":"hello"})"));
        EXPECT_EQ(fetch(get(server.url(u"/"_s))), R"({"text":"hello"})");
    }
}

TEST(NetworkUrlSession, ReturnsTheBodyOfEveryKindOfAnswerUnchanged)
{
    const struct {
        const char *what;
        ScriptedAnswer sent;
        QByteArray body;
    } cases[] = {
        {"an empty body", answer("200 OK", ""), ""},
        {"no content", {"HTTP/1.1 204 No Content\r\n\r\n"}, ""},
        {"HTML", answer("200 OK", "<html>Sign in</html>", "Content-Type: text/html\r\n"),
         "<html>Sign in</html>"},
        {"bytes that are no text", answer("200 OK", QByteArray("\0\xff\r\n", 4)),
         QByteArray("\0\xff\r\n", 4)},
        {"a body in chunks",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nhel\r\n2\r\nlo\r\n0\r\n\r\n"},
         "hello"},
        {"a body in chunks with a trailer",
         {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\nDigest: x\r\n\r\n"},
         "hello"},
        {"a body that ends with the connection", {"HTTP/1.1 200 OK\r\n\r\nhello", Then::Close}, "hello"},
        {"a body without type", answer("200 OK", "hello"), "hello"},
    };
    for (const auto &[what, sent, body] : cases) {
        SCOPED_TRACE(what);
        ScriptedServer server;
        server.add(sent);
        EXPECT_EQ(fetch(get(server.url(u"/"_s))), body);
    }
}

TEST(NetworkUrlSession, ReturnsTheBodyWhateverTheStatus)
{
    const QByteArray statuses[] = {
        "201 Created",     "300 Multiple Choices", "304 Not Modified",
        "400 Bad Request", "401 Unauthorized",     "402 Payment Required",
        "403 Forbidden",   "404 Not Found",        "405 Method Not Allowed",
        "408 Timeout",     "409 Conflict",         "410 Gone",
        "413 Too Large",   "418 I'm a teapot",     "422 Unprocessable",
        "429 Too Many",    "500 Internal",         "501 Not Implemented",
        "502 Bad Gateway", "503 Unavailable",      "504 Timeout",
        "599 Unknown",
    };
    for (const QByteArray &status : statuses) {
        SCOPED_TRACE(status.toStdString());
        ScriptedServer server;
        const QByteArray body = status.startsWith("304") ? "" : "body of " + status;
        server.add(answer(status, body));
        EXPECT_EQ(fetch(post(server.url(u"/"_s))), body);
    }
}

TEST(NetworkUrlSession, ReturnsTheBodyOfAnAnswerThatAsksForCredentials)
{
    for (const QByteArray scheme :
         {"Basic realm=\"x\"", "Bearer", "Digest realm=\"x\", nonce=\"1\"", "Negotiate"}) {
        SCOPED_TRACE(scheme.toStdString());
        ScriptedServer server;
        server.add(
            answer("401 Unauthorized", R"({"error":"bad key"})", "WWW-Authenticate: " + scheme + "\r\n"));
        EXPECT_EQ(fetch(post(server.url(u"/"_s))), R"({"error":"bad key"})");
        EXPECT_EQ(server.received().size(), 1U);
    }
}

TEST(NetworkUrlSession, SendsMethodTargetHeadersAndBodyAsGiven)
{
    ScriptedServer server;
    server.add(answer("200 OK", ""));
    fetch(post(server.url(u"/v1/models/a:b?key=a+b%20c"_s)));
    const test::ReceivedRequest request = server.received().at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/v1/models/a:b?key=a+b%20c");
    EXPECT_EQ(request.headers["content-type"], "audio/mp4");
    EXPECT_EQ(request.headers["authorization"], "Bearer token");
    EXPECT_EQ(request.headers["content-length"], "5");
    EXPECT_EQ(request.body, "sound");
}

TEST(NetworkUrlSession, SendsPathAndQueryByteForByte)
{
    const struct {
        QByteArray target;
        QByteArray sent;
    } cases[] = {
        {"/%7Eme/%41?key=%41%7e%2f", "/%7Eme/%41?key=%41%7e%2f"},
        {"/%c3%bc/%C3%BC?%c3", "/%c3%bc/%C3%BC?%c3"},
        {"/a/./b/../c//d;e,f", "/a/./b/../c//d;e,f"},
        {"/~!$&'()*+,;=:@[]?/?~!$&'()*+,;=:@[]", "/~!$&'()*+,;=:@[]?/?~!$&'()*+,;=:@[]"},
        {"?key=%41", "/?key=%41"},
        {"", "/"},
        {"/path#fragment?no=query", "/path"},
        {"?query#fragment/no/path", "/?query"},
        {"/\xc3\xbc?\xc3\xbc", "/%C3%BC?%C3%BC"},
    };
    ScriptedServer server;
    for (const auto &[target, sent] : cases) {
        SCOPED_TRACE(target.toStdString());
        server.add(answer("200 OK", ""));
        UrlRequest request;
        request.url = "http://127.0.0.1:" + QByteArray::number(server.port()) + target;
        fetch(request);
        EXPECT_EQ(server.received().back().target, sent);
    }
}

TEST(NetworkUrlSession, SendsPathAndQueryByteForByteThroughAProxy)
{
    ScriptedServer proxy;
    setProxy("http_proxy", proxy);
    proxy.add(answer("200 OK", ""));
    UrlRequest request;
    request.url = "http://service.invalid/%7Eme/../%c3?key=%41";
    fetch(request);
    EXPECT_EQ(proxy.received().at(0).target, request.url);
}

TEST(NetworkUrlSession, FollowsARedirectByteForByte)
{
    ScriptedServer server;
    server.add(answer("307 Temporary", "", "Location: /%7Enext?key=%41%c3\r\n"));
    server.add(answer("200 OK", ""));
    fetch(get(server.url(u"/"_s)));
    EXPECT_EQ(server.received().at(1).target, "/%7Enext?key=%41%c3");
}

TEST(NetworkUrlSession, SendsOtherMethodsByTheirName)
{
    ScriptedServer server;
    server.add(answer("200 OK", "done"));
    UrlRequest request = get(server.url(u"/"_s));
    request.method = "PATCH";
    request.headers = {{"Content-Type", "text/plain"}};
    request.body = "change";
    EXPECT_EQ(fetch(request), "done");
    EXPECT_EQ(server.received().at(0).method, "PATCH");
    EXPECT_EQ(server.received().at(0).body, "change");
}

TEST(NetworkUrlSession, SendsALargeBodyWhole)
{
    ScriptedServer server;
    server.add(answer("200 OK", "done"));
    UrlRequest request = post(server.url(u"/"_s));
    request.body = QByteArray(8 << 20, 'x');
    EXPECT_EQ(fetch(request), "done");
    EXPECT_EQ(server.received().at(0).body, request.body);
}

TEST(NetworkUrlSession, KeepsNoCookies)
{
    ScriptedServer server;
    server.add(answer("200 OK", "first", "Set-Cookie: session=1; Path=/\r\n"));
    server.add(answer("200 OK", "second"));
    NetworkUrlSession session;
    test::await(session.data(get(server.url(u"/"_s))));
    test::await(session.data(get(server.url(u"/"_s))));
    EXPECT_FALSE(server.received().at(1).headers.contains("cookie"));
}

TEST(NetworkUrlSession, AsksAgainForWhatMayBeCached)
{
    ScriptedServer server;
    server.add(answer("200 OK", "first", "Cache-Control: max-age=3600\r\n"));
    server.add(answer("200 OK", "second"));
    NetworkUrlSession session;
    EXPECT_EQ(test::await(session.data(get(server.url(u"/"_s)))), "first");
    EXPECT_EQ(test::await(session.data(get(server.url(u"/"_s)))), "second");
}

TEST(NetworkUrlSession, KeepsAConnection)
{
    ScriptedServer server;
    server.add(answer("200 OK", "first"));
    server.add(answer("200 OK", "second"));
    NetworkUrlSession session;
    test::await(session.data(get(server.url(u"/"_s))));
    test::await(session.data(get(server.url(u"/"_s))));
    EXPECT_EQ(server.connections(), 1);
}

TEST(NetworkUrlSession, ServesSeveralExchangesAtOnce)
{
    ScriptedServer slow;
    ScriptedServer quick;
    quick.add(answer("200 OK", "quick"));
    NetworkUrlSession session;
    const QCoro::Task<QByteArray> first = session.data(get(slow.url(u"/"_s)));
    ASSERT_TRUE(test::waitUntil([&] { return !slow.received().empty(); }));
    EXPECT_EQ(test::await(session.data(get(quick.url(u"/"_s)))), "quick");
    EXPECT_FALSE(first.isReady());
}

TEST(NetworkUrlSession, RefusesAddressesThatAreNotOfTheWeb)
{
    const QString addresses[] = {u"file:///etc/passwd"_s,
                                 u"data:text/plain,hello"_s,
                                 u"qrc:/x"_s,
                                 u"ftp://127.0.0.1/"_s,
                                 u"foo"_s,
                                 u"//127.0.0.1/x"_s,
                                 {}};
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        expectFailure(failureOf(get(QUrl(address))), CURLE_UNSUPPORTED_PROTOCOL,
                      u"Only addresses that begin with http:// or https:// can be reached."_s);
    }
}

TEST(NetworkUrlSession, RefusesAnAddressWithoutHost)
{
    expectFailure(failureOf(get(QUrl(u"http:///path"_s))), CURLE_URL_MALFORMAT,
                  u"The address names no server."_s);
}

TEST(NetworkUrlSession, RefusesAHeaderThatWouldBeginAnother)
{
    for (const QByteArray &end : {QByteArray("\n"), QByteArray("\r\nHost: other"), QByteArray("\0", 1)}) {
        const ScriptedServer server;
        UrlRequest request = get(server.url(u"/"_s));
        request.headers = {{"Authorization", "Bearer secret" + end}};
        expectFailure(failureOf(request), CURLE_BAD_FUNCTION_ARGUMENT,
                      u"The request's Authorization header holds a line break and cannot be sent."_s);
        EXPECT_TRUE(server.received().empty());
    }
}

TEST(NetworkUrlSession, SaysThatAServerRefusesTheConnection)
{
    QUrl url;
    {
        const ScriptedServer server;
        url = server.url(u"/path?key=secret"_s);
    }
    expectFailure(failureOf(get(url)), CURLE_COULDNT_CONNECT, u"The connection to 127.0.0.1 was refused."_s);
}

TEST(NetworkUrlSession, SaysThatThereIsNoSuchServer)
{
    expectFailure(
        failureOf(get(QUrl(u"http://"_s + nobodysHost + u"/path?key=secret"_s))), CURLE_COULDNT_RESOLVE_HOST,
        u"No server named "_s + nobodysHost + u" was found; check the address and the network connection."_s);
}

TEST(NetworkUrlSession, SaysThatAnAnswerWasCutShort)
{
    const struct {
        const char *what;
        QByteArray sent;
        CURLcode code;
    } cases[] = {
        {"nothing", "", CURLE_GOT_NOTHING},
        {"half a head", "HTTP/1.1 200 OK\r\nContent-", CURLE_GOT_NOTHING},
        {"half a body", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"text\":", CURLE_PARTIAL_FILE},
        {"half a body of an error",
         "HTTP/1.1 500 Internal\r\nContent-Length: 100\r\n\r\n{\"text\":", CURLE_PARTIAL_FILE},
        {"half the chunks", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\n{\"t\r\n",
         CURLE_PARTIAL_FILE},
    };
    for (const auto &[what, sent, code] : cases) {
        SCOPED_TRACE(what);
        ScriptedServer server;
        for (int attempt = 0; attempt < 10; ++attempt) {
            server.add({sent, Then::Close});
        }
        expectFailure(failureOf(post(server.url(u"/path?key=secret"_s))), code,
                      u"127.0.0.1 closed the connection before its whole answer had come."_s);
    }
}

TEST(NetworkUrlSession, SaysThatAnAnswerIsNotHttp)
{
    ScriptedServer server;
    for (int attempt = 0; attempt < 10; ++attempt) {
        server.add({"220 mail.example ESMTP\r\n\r\n", Then::Close});
    }
    EXPECT_EQ(failureOf(get(server.url(u"/"_s))).domain, u"network"_s);
}

TEST(NetworkUrlSession, SaysThatAnAnswerCannotBeUnpacked)
{
    ScriptedServer server;
    server.add(answer("200 OK", "not gzip", "Content-Encoding: gzip\r\n"));
    expectFailure(failureOf(get(server.url(u"/"_s))), CURLE_BAD_CONTENT_ENCODING,
                  u"The answer of 127.0.0.1 could not be understood."_s);
}

/// `size` zero bytes, packed with gzip (RFC 1952).
QByteArray packedZeros(qsizetype size)
{
    const QByteArray zlib = qCompress(QByteArray(size, '\0'), 9).mid(4); // RFC 1950, after Qt's own length
    const QByteArray deflated = zlib.mid(2, zlib.size() - 6);
    return QByteArray("\x1f\x8b\x08\0\0\0\0\0\0\xff", 10) + deflated;
}

TEST(NetworkUrlSession, ReturnsABodyOfFourMegabytes)
{
    ScriptedServer server;
    const QByteArray body(4'000'000, 'x');
    server.add(answer("200 OK", body));
    EXPECT_EQ(fetch(get(server.url(u"/"_s))), body);
}

TEST(NetworkUrlSession, RefusesALargerBodyBeforeItHasComeWhole)
{
    const QByteArray body(4'000'001, 'x');
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char *what;
        ScriptedAnswer sent;
    } cases[] = {
        {"more is announced", {"HTTP/1.1 200 OK\r\nContent-Length: 9000000000\r\n\r\n" + body}},
        {"more in chunks", {chunked + QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n"}},
        {"more without end", {"HTTP/1.1 200 OK\r\n\r\n" + body}},
        {"more when unpacked", answer("200 OK", packedZeros(5'000'000), "Content-Encoding: gzip\r\n")},
        {"more in a redirect", {"HTTP/1.1 302 Found\r\nLocation: /next\r\n\r\n" + body}},
    };
    for (const auto &[what, sent] : cases) {
        SCOPED_TRACE(what);
        ScriptedServer server;
        server.add(sent);
        expectFailure(
            failureOf(get(server.url(u"/path?key=secret"_s))), CURLE_FILESIZE_EXCEEDED,
            u"The answer of 127.0.0.1 is too large. It may have 4 MB, and 100 kB of headers before that."_s);
    }
}

TEST(NetworkUrlSession, ReturnsTheBodyAfterALargeHead)
{
    ScriptedServer server;
    server.add(answer("200 OK", "hello", QByteArray("X: 4567890123456789\r\n").repeated(4'700)));
    EXPECT_EQ(fetch(get(server.url(u"/"_s))), "hello");
}

TEST(NetworkUrlSession, RefusesALargerHeadBeforeItHasComeWhole)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char *what;
        QByteArray sent;
    } cases[] = {
        {"one line", "HTTP/1.1 200 OK\r\nX: " + QByteArray(30'000'000, 'x')},
        {"a whole line", answer("200 OK", "hello", "X: " + QByteArray(110'000, 'x') + "\r\n").bytes},
        {"many lines", "HTTP/1.1 200 OK\r\n" + QByteArray("X: 45678\r\n").repeated(3'000'000)},
        {"many heads", QByteArray("HTTP/1.1 102 Processing\r\n\r\n").repeated(10'000)},
        {"a redirect", answer("302 Found", "", "Location: /" + QByteArray(110'000, 'x') + "\r\n").bytes},
        {"what follows the body", chunked + "0\r\n" + QByteArray("X: 45678\r\n").repeated(10'100)},
    };
    for (const auto &[what, sent] : cases) {
        SCOPED_TRACE(what);
        ScriptedServer server;
        server.add({sent});
        expectFailure(
            failureOf(get(server.url(u"/path?key=secret"_s))), CURLE_FILESIZE_EXCEEDED,
            u"The answer of 127.0.0.1 is too large. It may have 4 MB, and 100 kB of headers before that."_s);
    }
}

TEST(NetworkUrlSession, GivesUpWhenNothingCame)
{
    const ScriptedServer server;
    UrlRequest request = get(server.url(u"/path?key=secret"_s));
    request.timeout = std::chrono::milliseconds(100);
    expectFailure(failureOf(request), CURLE_OPERATION_TIMEDOUT, u"127.0.0.1 did not answer in time."_s);
}

TEST(NetworkUrlSession, GivesUpWhenNothingMoreComes)
{
    ScriptedServer server;
    server.add({"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nhello"});
    UrlRequest request = get(server.url(u"/path?key=secret"_s));
    request.timeout = std::chrono::milliseconds(100);
    expectFailure(failureOf(request), CURLE_OPERATION_TIMEDOUT, u"127.0.0.1 did not answer in time."_s);
}

TEST(NetworkUrlSession, WaitsForAnAnswerThatComesSlowlyButSteadily)
{
    ScriptedServer server;
    const QByteArray body(120, 'x');
    server.add({answer("200 OK", body).bytes, Then::Drip});
    UrlRequest request = get(server.url(u"/"_s));
    request.timeout = std::chrono::seconds(2);
    EXPECT_EQ(fetch(request), body);
}

TEST(NetworkUrlSession, GivesUpOnAnAnswerThatDoesNotEnd)
{
    const struct {
        const char *what;
        QByteArray sent;
    } cases[] = {
        {"a head", "HTTP/1.1 200 OK\r\nX: " + QByteArray(100000, 'x')},
        {"a head after another",
         "HTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200 OK\r\nX: " + QByteArray(100000, 'x')},
        {"a body", answer("200 OK", QByteArray(100000, 'x')).bytes},
        {"a body in chunks",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray("1\r\nx\r\n").repeated(10000)},
    };
    for (const auto &[what, sent] : cases) {
        SCOPED_TRACE(what);
        ScriptedServer server;
        server.add({sent, Then::Drip});
        UrlRequest request = get(server.url(u"/path?key=secret"_s));
        request.answerTimeout = std::chrono::milliseconds(200);
        expectFailure(failureOf(request), CURLE_OPERATION_TIMEDOUT, u"127.0.0.1 did not answer in time."_s);
    }
}

TEST(NetworkUrlSession, WaitsForTheFirstByteLongerThanFromThereToTheLast)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost)));
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&server] {
        QTcpSocket *socket = server.nextPendingConnection();
        QTimer::singleShot(600, socket, [socket] { socket->write(answer("200 OK", "hello").bytes); });
    });
    UrlRequest request = get(QUrl(u"http://127.0.0.1:%1/"_s.arg(server.serverPort())));
    request.answerTimeout = std::chrono::milliseconds(300);
    EXPECT_EQ(fetch(request), "hello");
}

TEST(NetworkUrlSession, FollowsARedirect)
{
    for (const QByteArray location : {"/next?a=b", "next?a=b"}) {
        SCOPED_TRACE(location.toStdString());
        ScriptedServer server;
        server.add(answer("302 Found", "moved", "Location: " + location + "\r\n"));
        server.add(answer("200 OK", "hello"));
        EXPECT_EQ(fetch(get(server.url(u"/"_s))), "hello");
        EXPECT_EQ(server.received().at(1).target, "/next?a=b");
    }
}

TEST(NetworkUrlSession, RepeatsOrDropsTheBodyAsTheRedirectSays)
{
    const struct {
        QByteArray status;
        QByteArray sentMethod;
        QByteArray method;
        QByteArray body;
    } cases[] = {
        {"301 Moved", "POST", "GET", ""},           {"302 Found", "POST", "GET", ""},
        {"303 See Other", "POST", "GET", ""},       {"303 See Other", "PUT", "GET", ""},
        {"301 Moved", "PUT", "PUT", "sound"},       {"307 Temporary", "POST", "POST", "sound"},
        {"308 Permanent", "POST", "POST", "sound"},
    };
    for (const auto &[status, sentMethod, method, body] : cases) {
        SCOPED_TRACE(status.toStdString() + " after " + sentMethod.toStdString());
        ScriptedServer server;
        server.add(answer(status, "moved", "Location: /next\r\n"));
        server.add(answer("200 OK", "hello"));
        UrlRequest request = post(server.url(u"/"_s));
        request.method = sentMethod;
        EXPECT_EQ(fetch(request), "hello");
        const test::ReceivedRequest second = server.received().at(1);
        EXPECT_EQ(second.method, method);
        EXPECT_EQ(second.body, body);
        EXPECT_EQ(second.headers.contains("content-type"), !body.isEmpty());
    }
}

TEST(NetworkUrlSession, ReturnsARedirectThatLeadsNowhere)
{
    for (const QByteArray status : {"300 Multiple Choices", "302 Found", "305 Use Proxy", "307 Temporary"}) {
        SCOPED_TRACE(status.toStdString());
        ScriptedServer server;
        server.add(answer(status, "moved"));
        EXPECT_EQ(fetch(get(server.url(u"/"_s))), "moved");
    }
}

TEST(NetworkUrlSession, KeepsAuthorizationOnItsHost)
{
    ScriptedServer server;
    server.add(answer("307 Temporary", "", "Location: /next\r\n"));
    server.add(answer("200 OK", "hello"));
    fetch(post(server.url(u"/"_s)));
    EXPECT_EQ(server.received().at(1).headers["authorization"], "Bearer token");
}

TEST(NetworkUrlSession, DropsAuthorizationOnTheWayToAnotherPort)
{
    ScriptedServer first;
    ScriptedServer second;
    first.add(answer("307 Temporary", "", "Location: " + second.url(u"/next"_s).toEncoded() + "\r\n"));
    second.add(answer("200 OK", "hello"));
    EXPECT_EQ(fetch(post(first.url(u"/"_s))), "hello");
    EXPECT_FALSE(second.received().at(0).headers.contains("authorization"));
    EXPECT_EQ(second.received().at(0).body, "sound");
}

TEST(NetworkUrlSession, DropsAuthorizationOnTheWayToAnotherHost)
{
    ScriptedServer server;
    server.add(answer("307 Temporary", "",
                      "Location: " + server.url(u"/next"_s, u"localhost"_s).toEncoded() + "\r\n"));
    server.add(answer("200 OK", "hello"));
    EXPECT_EQ(fetch(post(server.url(u"/"_s))), "hello");
    EXPECT_FALSE(server.received().at(1).headers.contains("authorization"));
}

TEST(NetworkUrlSession, DoesNotTakeAuthorizationUpAgainOnTheWayBack)
{
    ScriptedServer first;
    ScriptedServer second;
    first.add(answer("307 Temporary", "", "Location: " + second.url(u"/there"_s).toEncoded() + "\r\n"));
    second.add(answer("307 Temporary", "", "Location: " + first.url(u"/back"_s).toEncoded() + "\r\n"));
    first.add(answer("200 OK", "hello"));
    EXPECT_EQ(fetch(post(first.url(u"/"_s))), "hello");
    EXPECT_FALSE(first.received().at(1).headers.contains("authorization"));
}

TEST(NetworkUrlSession, FollowsSixteenRedirects)
{
    ScriptedServer server;
    for (int redirect = 0; redirect < 16; ++redirect) {
        server.add(answer("302 Found", "", "Location: /again\r\n"));
    }
    server.add(answer("200 OK", "hello"));
    EXPECT_EQ(fetch(get(server.url(u"/"_s))), "hello");
}

TEST(NetworkUrlSession, GivesUpAfterSixteenRedirects)
{
    ScriptedServer server;
    for (int redirect = 0; redirect < 20; ++redirect) {
        server.add(answer("302 Found", "", "Location: /again?key=secret\r\n"));
    }
    expectFailure(failureOf(get(server.url(u"/"_s))), CURLE_TOO_MANY_REDIRECTS,
                  u"127.0.0.1 was reached by too many redirects."_s);
    EXPECT_EQ(server.received().size(), 17U);
}

TEST(NetworkUrlSession, FollowsNoRedirectToAnAddressThatIsNotOfTheWeb)
{
    ScriptedServer server;
    server.add(answer("302 Found", "", "Location: file:///etc/passwd\r\n"));
    expectFailure(failureOf(get(server.url(u"/"_s))), CURLE_UNSUPPORTED_PROTOCOL,
                  u"Only addresses that begin with http:// or https:// can be reached."_s);
}

QString insecureConnection(const QString &host)
{
    return u"No secure connection to %1 could be made; its certificate may be unknown, expired or made out "
           u"to "
           u"another name."_s.arg(host);
}

TEST(NetworkUrlSession, TalksToAServerWithATrustedCertificate)
{
    const TrustTheCertificate trust;
    ScriptedServer server(Protocol::Https);
    server.add(answer("200 OK", "hello"));
    EXPECT_EQ(fetch(get(server.url(u"/"_s, u"localhost"_s))), "hello");
}

TEST(NetworkUrlSession, RefusesACertificateThatNobodyTrusts)
{
    ScriptedServer server(Protocol::Https);
    server.add(answer("200 OK", "hello"));
    expectFailure(failureOf(post(server.url(u"/path?key=secret"_s, u"localhost"_s))),
                  CURLE_PEER_FAILED_VERIFICATION, insecureConnection(u"localhost"_s));
    EXPECT_TRUE(server.received().empty());
}

TEST(NetworkUrlSession, SaysThatTheTrustedCertificatesCannotBeRead)
{
    qputenv("SSL_CERT_FILE", "/nonexistent");
    const ScriptedServer server(Protocol::Https);
    expectFailure(
        failureOf(post(server.url(u"/path?key=secret"_s, u"localhost"_s))), CURLE_SSL_CACERT_BADFILE,
        u"No secure connection to localhost could be made: the certificates that this system trusts "
        u"cannot be read. Install the package ca-certificates, or mend SSL_CERT_FILE."_s);
    EXPECT_TRUE(server.received().empty());
}

TEST(NetworkUrlSession, RefusesACertificateForAnotherName)
{
    const TrustTheCertificate trust;
    ScriptedServer server(Protocol::Https);
    server.add(answer("200 OK", "hello"));
    expectFailure(failureOf(post(server.url(u"/"_s))), CURLE_PEER_FAILED_VERIFICATION,
                  insecureConnection(u"127.0.0.1"_s));
    EXPECT_TRUE(server.received().empty());
}

TEST(NetworkUrlSession, SaysThatAServerDoesNotSpeakModernTls)
{
    const QByteArray plainHttp = "HTTP/1.1 400 Bad Request\r\n\r\n";
    const QByteArray onlyTls10("\x15\x03\x01\x00\x02\x02\x46", 7); // the alert "protocol_version"
    for (const QByteArray &answer : {plainHttp, onlyTls10}) {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress(QHostAddress::LocalHost)));
        QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            socket->write(answer);
            socket->disconnectFromHost();
        });
        const QUrl url(u"https://127.0.0.1:%1/"_s.arg(server.serverPort()));
        expectFailure(failureOf(get(url)), CURLE_SSL_CONNECT_ERROR,
                      u"No secure connection to 127.0.0.1 could be made: nothing there speaks HTTPS, or only "
                      "an outdated version of it. Check the address and its port."_s);
    }
}

TEST(NetworkUrlSession, FollowsNoRedirectFromASecureAddressToAnother)
{
    const TrustTheCertificate trust;
    ScriptedServer secure(Protocol::Https);
    const ScriptedServer open;
    secure.add(answer("307 Temporary", "", "Location: " + open.url(u"/?key=secret"_s).toEncoded() + "\r\n"));
    expectFailure(failureOf(post(secure.url(u"/"_s, u"localhost"_s))), CURLE_UNSUPPORTED_PROTOCOL,
                  u"localhost sends on to an address that is not secure."_s);
    EXPECT_TRUE(open.received().empty());
}

TEST(NetworkUrlSession, DropsAuthorizationOnTheWayToASecureAddress)
{
    const TrustTheCertificate trust;
    ScriptedServer open;
    ScriptedServer secure(Protocol::Https);
    open.add(
        answer("308 Permanent", "", "Location: " + secure.url(u"/"_s, u"localhost"_s).toEncoded() + "\r\n"));
    secure.add(answer("200 OK", "hello"));
    EXPECT_EQ(fetch(post(open.url(u"/"_s, u"localhost"_s))), "hello");
    EXPECT_FALSE(secure.received().at(0).headers.contains("authorization"));
}

TEST(NetworkUrlSession, GoesThroughTheProxyOfTheEnvironment)
{
    ScriptedServer proxy;
    setProxy("http_proxy", proxy);
    proxy.add(answer("200 OK", "hello"));
    EXPECT_EQ(fetch(post(QUrl(u"http://service.invalid/path"_s))), "hello");
    EXPECT_EQ(proxy.received().at(0).target, "http://service.invalid/path");
    EXPECT_EQ(proxy.received().at(0).body, "sound");
}

TEST(NetworkUrlSession, AsksTheProxyOfTheEnvironmentForASecureConnection)
{
    ScriptedServer proxy;
    setProxy("https_proxy", proxy);
    proxy.add(answer("502 Bad Gateway", "no"));
    EXPECT_EQ(failureOf(post(QUrl(u"https://service.invalid/path"_s))).domain, u"network"_s);
    EXPECT_EQ(proxy.received().at(0).method, "CONNECT");
    EXPECT_EQ(proxy.received().at(0).target, "service.invalid:443");
    EXPECT_FALSE(proxy.received().at(0).headers.contains("authorization"));
}

/// What the proxy gets of a request to `address` in this environment, which may name its port as PORT.
std::vector<test::ReceivedRequest>
receivedByProxy(const QString &address, const std::vector<std::pair<const char *, QByteArray>> &environment)
{
    ScriptedServer proxy;
    proxy.add(answer("502 Bad Gateway", "no"));
    for (auto [variable, value] : environment) {
        qputenv(variable, value.replace("PORT", QByteArray::number(proxy.port())));
    }
    UrlRequest request = get(QUrl(address));
    request.timeout = std::chrono::seconds(5);
    try {
        fetch(request);
    } catch (const Error &) { // NOLINT(bugprone-empty-catch): there need not be a server
    }
    for (const auto &[variable, value] : environment) {
        qunsetenv(variable);
    }
    return proxy.received();
}

TEST(NetworkUrlSession, FindsTheProxyOfTheEnvironmentAsLibcurlDoes)
{
    const QString open = u"http://service.invalid/path"_s;
    const QString secure = u"https://service.invalid/path"_s;
    const struct {
        QString address;
        std::vector<std::pair<const char *, QByteArray>> environment;
        QByteArray method;
    } cases[] = {
        {open, {{"http_proxy", "127.0.0.1:PORT"}}, "GET"},
        {open, {{"http_proxy", "localhost:PORT/"}}, "GET"},
        {open, {{"all_proxy", "http://127.0.0.1:PORT"}}, "GET"},
        {open, {{"ALL_PROXY", "127.0.0.1:PORT"}}, "GET"},
        {open, {{"http_proxy", ""}, {"all_proxy", "127.0.0.1:PORT"}}, "GET"},
        {open, {{"http_proxy", "127.0.0.1:PORT"}, {"all_proxy", "127.0.0.1:1"}}, "GET"},
        {secure, {{"https_proxy", "127.0.0.1:PORT"}}, "CONNECT"},
        {secure, {{"HTTPS_PROXY", "127.0.0.1:PORT"}}, "CONNECT"},
        {secure, {{"all_proxy", "127.0.0.1:PORT"}}, "CONNECT"},
    };
    for (const auto &[address, environment, method] : cases) {
        SCOPED_TRACE(environment.front().first + ("=" + environment.front().second.toStdString()));
        const std::vector<test::ReceivedRequest> received = receivedByProxy(address, environment);
        ASSERT_EQ(received.size(), 1U);
        EXPECT_EQ(received.front().method, method);
    }
}

TEST(NetworkUrlSession, TellsTheProxyItsNameAndPassword)
{
    const auto received =
        receivedByProxy(u"http://service.invalid/"_s, {{"http_proxy", "http://me:p%40ss@127.0.0.1:PORT"}});
    ASSERT_EQ(received.size(), 1U);
    EXPECT_EQ(received.front().headers["proxy-authorization"], "Basic " + QByteArray("me:p@ss").toBase64());
}

TEST(NetworkUrlSession, GoesRoundTheProxyWhereTheEnvironmentSaysSo)
{
    const struct {
        QString host;
        const char *variable;
        const char *exceptions;
        bool isProxied;
    } cases[] = {
        {u"service.invalid"_s, "no_proxy", "service.invalid", false},
        {u"service.invalid"_s, "NO_PROXY", "service.invalid", false},
        {u"Service.Invalid."_s, "no_proxy", "other.invalid, SERVICE.invalid", false},
        {u"service.invalid"_s, "no_proxy", ".invalid", false},
        {u"service.invalid"_s, "no_proxy", "other.invalid invalid", false},
        {u"service.invalid"_s, "no_proxy", "*", false},
        {u"service.invalid"_s, "no_proxy", "vice.invalid", true},
        {u"service.invalid"_s, "no_proxy", "www.service.invalid", true},
        {u"192.0.2.1"_s, "no_proxy", "192.0.2.1", false},
        {u"192.0.2.1"_s, "no_proxy", "192.0.2.0/24", false},
        {u"192.0.2.1"_s, "no_proxy", "192.0.2.2,2.1", true},
    };
    for (const auto &[host, variable, exceptions, isProxied] : cases) {
        SCOPED_TRACE(host.toStdString() + " and " + exceptions);
        const auto received = receivedByProxy(u"http://"_s + host + u'/',
                                              {{"http_proxy", "127.0.0.1:PORT"}, {variable, exceptions}});
        EXPECT_EQ(!received.empty(), isProxied);
    }
}

TEST(NetworkUrlSession, ReachesThisMachineWithoutProxy)
{
    QStringList hosts{u"127.0.0.1"_s,
                      u"127.1.2.3"_s,
                      u"127.1"_s,
                      u"0.0.0.0"_s,
                      u"[::1]"_s,
                      u"[::]"_s,
                      u"LocalHost"_s,
                      u"localhost."_s,
                      u"some.localhost"_s,
                      u"[::ffff:127.0.0.1]"_s,
                      QSysInfo::machineHostName()};
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol) {
            hosts.append(address.toString());
        }
    }
    for (const QString &host : hosts) {
        SCOPED_TRACE(host.toStdString());
        const QString address = u"http://"_s + host + u":1/"_s;
        EXPECT_TRUE(receivedByProxy(address, {{"http_proxy", "127.0.0.1:PORT"}}).empty());
    }
}

TEST(NetworkUrlSession, SaysThatTheProxyRefusesTheConnection)
{
    {
        const ScriptedServer proxy;
        setProxy("http_proxy", proxy);
        setProxy("https_proxy", proxy);
    }
    expectFailure(failureOf(get(QUrl(u"http://service.invalid/path?key=secret"_s))), CURLE_COULDNT_CONNECT,
                  u"The connection to the proxy on the way to service.invalid was refused."_s);
    expectFailure(failureOf(get(QUrl(u"https://service.invalid/path?key=secret"_s))), CURLE_COULDNT_CONNECT,
                  u"The connection to the proxy on the way to service.invalid was refused."_s);
}

TEST(NetworkUrlSession, GivesUpOnAProxyWhoseAnswerDoesNotEnd)
{
    ScriptedServer proxy;
    setProxy("https_proxy", proxy);
    proxy.add({"HTTP/1.1 200 OK\r\n" + QByteArray("X: y\r\n").repeated(10'000), Then::Drip});
    UrlRequest request = get(QUrl(u"https://service.invalid/path?key=secret"_s));
    request.answerTimeout = std::chrono::milliseconds(200);
    expectFailure(failureOf(request), CURLE_OPERATION_TIMEDOUT, u"service.invalid did not answer in time."_s);
}

TEST(NetworkUrlSession, SaysThatTheProxyAsksForAPassword)
{
    ScriptedServer proxy;
    setProxy("http_proxy", proxy);
    proxy.add(answer("407 Proxy Authentication Required", "no", "Proxy-Authenticate: Basic realm=\"x\"\r\n"));
    expectFailure(failureOf(get(QUrl(u"http://service.invalid/path?key=secret"_s))), CURLE_PROXY,
                  u"The proxy on the way to service.invalid asks for a name and a password."_s);
}

void expectGivenUp(QCoro::Task<QByteArray> exchange)
{
    ASSERT_TRUE(exchange.isReady());
    try {
        test::await(std::move(exchange));
        FAIL() << "no error was thrown";
    } catch (const Error &error) {
        expectFailure(error, CURLE_ABORTED_BY_CALLBACK, u"The exchange with 127.0.0.1 was given up."_s);
    }
}

TEST(NetworkUrlSession, EndsAnExchangeThatIsUnderWayWhenItIsDestroyed)
{
    ScriptedServer server;
    auto session = std::make_unique<NetworkUrlSession>();
    QCoro::Task<QByteArray> exchange = session->data(get(server.url(u"/path?key=secret"_s)));
    ASSERT_TRUE(test::waitUntil([&] { return !server.received().empty(); }));
    session.reset();
    expectGivenUp(std::move(exchange));
}

TEST(NetworkUrlSession, EndsAllExchangesOnRequestAndThenServesOthers)
{
    ScriptedServer silent;
    ScriptedServer slow;
    slow.add({answer("200 OK", QByteArray(100000, 'x')).bytes, Then::Drip});
    NetworkUrlSession session;
    QCoro::Task<QByteArray> first = session.data(get(silent.url(u"/path?key=secret"_s)));
    QCoro::Task<QByteArray> second = session.data(get(slow.url(u"/path?key=secret"_s)));
    ASSERT_TRUE(test::waitUntil([&] { return !silent.received().empty() && !slow.received().empty(); }));
    session.endExchanges();
    expectGivenUp(std::move(first));
    expectGivenUp(std::move(second));

    ScriptedServer other;
    other.add(answer("200 OK", "hello"));
    EXPECT_EQ(test::await(session.data(get(other.url(u"/"_s)))), "hello");
}

} // namespace
} // namespace kavrin
