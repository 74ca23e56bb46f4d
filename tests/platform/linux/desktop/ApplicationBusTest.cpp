// SPDX-License-Identifier: MIT
#include "platform/linux/desktop/ApplicationBus.h"

#include "support/ChildProcess.h"
#include "support/Paths.h"
#include "support/PrivateBus.h"
#include "support/Wait.h"

#include <QDBusMessage>
#include <QDBusReply>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace kavrin::test
{

namespace
{

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Claim = ApplicationBus::Claim;

const QString instance = helperPath("application_instance");

std::unique_ptr<ChildProcess> startClaim()
{
    return std::make_unique<ChildProcess>(instance, QStringList({u"claim"_s, ApplicationBus::defaultName()}));
}

bool waitForOutput(ChildProcess &process, const QString &output)
{
    return waitUntil([&] { return !process.output().isEmpty(); }) && process.output() == output;
}

/// What a launched process is told of it.
struct Event {
    QString what;
    QVariantList parameters;
    QString token;

    bool operator==(const Event &) const = default;
};

/// The instance, and what it has been told so far.
struct Application {
    Application()
    {
        QObject::connect(&bus, &ApplicationBus::activated,
                         [this](const QString &token) { events.push_back({u"activate"_s, {}, token}); });
        QObject::connect(&bus, &ApplicationBus::openRequested,
                         [this](const QStringList &urls, const QString &token) {
                             events.push_back({u"open"_s, QVariantList(urls.begin(), urls.end()), token});
                         });
        QObject::connect(&bus, &ApplicationBus::actionRequested,
                         [this](const QString &name, const QVariantList &parameters, const QString &token,
                                const ApplicationBus::Answer &answer) {
                             events.push_back({name, parameters, token});
                             answer(failure);
                         });
    }

    ApplicationBus bus;
    std::vector<Event> events;
    std::optional<Error> failure; ///< of every action
};

QDBusMessage call(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(u"app.kavrin.Kavrin"_s, u"/app/kavrin/Kavrin"_s,
                                                       u"org.freedesktop.Application"_s, method);
    call.setArguments(arguments);
    return call;
}

} // namespace

TEST(ApplicationBus, BelongsToTheFirstThatClaimsIt)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    ApplicationBus bus;
    EXPECT_EQ(bus.claim(), Claim::First);
    EXPECT_TRUE(waitForOutput(*startClaim(), u"taken\n"_s));
}

TEST(ApplicationBus, IsTakenWhereAnotherProcessHasIt)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    const std::unique_ptr<ChildProcess> first = startClaim();
    ASSERT_TRUE(waitForOutput(*first, u"first\n"_s));
    ApplicationBus bus;
    EXPECT_EQ(bus.claim(), Claim::Taken);
}

TEST(ApplicationBus, BelongsToOneOfTwoThatClaimItAtOnce)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    const std::unique_ptr<ChildProcess> one = startClaim();
    const std::unique_ptr<ChildProcess> other = startClaim();
    ASSERT_TRUE(waitUntil([&] { return !one->output().isEmpty() && !other->output().isEmpty(); }));
    QStringList claims = {one->output(), other->output()};
    claims.sort();
    EXPECT_EQ(claims, QStringList({u"first\n"_s, u"taken\n"_s}));
}

TEST(ApplicationBus, CanBeClaimedAgainWhenTheFirstHasGone)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    ApplicationBus bus;
    std::unique_ptr<ChildProcess> killed = startClaim();
    ASSERT_TRUE(waitForOutput(*killed, u"first\n"_s));
    ASSERT_EQ(bus.claim(), Claim::Taken);
    killed.reset();
    EXPECT_TRUE(waitUntil([&] { return bus.claim() == Claim::First; }));
}

TEST(ApplicationBus, IsGivenBackWhenItIsDestroyed)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    std::optional<ApplicationBus> bus(std::in_place);
    ASSERT_EQ(bus->claim(), Claim::First);
    bus.reset();
    EXPECT_TRUE(waitForOutput(*startClaim(), u"first\n"_s));
}

TEST(ApplicationBus, OpensUrlsToTheLetter)
{
    const QStringList urls = {u"kavrin://DictATE"_s,
                              u"KAVRIN://user:pass@Dictate:80/a%20b/%C3%BC?q=1&r=\"x\"#F"_s,
                              u"kavrin://dictate/şİ 👋🏽 %n $HOME 'quoted' \\ {[|]}"_s, u"kavrin:dictate"_s};
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    Application application;
    ASSERT_EQ(application.bus.claim(), Claim::First);
    ChildProcess launch(instance, QStringList(u"hand-over"_s) + urls);
    EXPECT_TRUE(launch.succeeds());
    const std::vector<Event> expected = {{u"open"_s, QVariantList(urls.begin(), urls.end()), u""_s}};
    EXPECT_EQ(application.events, expected);
}

TEST(ApplicationBus, IsActivatedByALaunchWithoutUrls)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    Application application;
    ASSERT_EQ(application.bus.claim(), Claim::First);
    ChildProcess launch(instance, {u"hand-over"_s});
    EXPECT_TRUE(launch.succeeds());
    EXPECT_EQ(application.events, std::vector<Event>({{u"activate"_s, {}, u""_s}}));
}

TEST(ApplicationBus, PassesOnTheTokenOfTheLaunch)
{
    struct Case {
        QByteArray activationToken;
        QByteArray startupId;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"", "", u""_s},
        {"token", "", u"token"_s},
        {"", "id_TIME7", u"id_TIME7"_s},
        {"token", "id_TIME7", u"token"_s},
    };
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    Application application;
    ASSERT_EQ(application.bus.claim(), Claim::First);
    for (const Case &each : cases) {
        SCOPED_TRACE(each.activationToken.toStdString() + "/" + each.startupId.toStdString());
        qputenv("XDG_ACTIVATION_TOKEN", each.activationToken);
        qputenv("DESKTOP_STARTUP_ID", each.startupId);
        for (const QString &url : {u""_s, u"kavrin://dictate"_s}) {
            application.events.clear();
            ChildProcess launch(
                instance, url.isEmpty() ? QStringList(u"hand-over"_s) : QStringList({u"hand-over"_s, url}));
            EXPECT_TRUE(launch.succeeds());
            ASSERT_EQ(application.events.size(), 1);
            EXPECT_EQ(application.events.front().token, each.expected);
        }
    }
}

TEST(ApplicationBus, TellsWhatADesktopCalls)
{
    const QVariantMap token = {{u"activation-token"_s, u"t"_s}, {u"other"_s, 1}};
    const QVariantMap startupId = {{u"desktop-startup-id"_s, u"s"_s}};
    const QStringList url = {u"kavrin://dictate"_s};
    struct Case {
        std::string name;
        QDBusMessage call;
        Event expected;
    };
    const std::vector<Case> cases = {
        {"Activate", call(u"Activate"_s, {token}), {u"activate"_s, {}, u"t"_s}},
        {"Activate with a startup id", call(u"Activate"_s, {startupId}), {u"activate"_s, {}, u"s"_s}},
        {"Open", call(u"Open"_s, {url, token}), {u"open"_s, {url.first()}, u"t"_s}},
        {"ActivateAction",
         call(u"ActivateAction"_s, {u"dictate"_s, QVariantList(), token}),
         {u"dictate"_s, {}, u"t"_s}},
        {"ActivateAction with a parameter",
         call(u"ActivateAction"_s, {u"page"_s, QVariantList({u"look"_s}), QVariantMap()}),
         {u"page"_s, {u"look"_s}, u""_s}},
    };
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    Application application;
    ASSERT_EQ(application.bus.claim(), Claim::First);
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        application.events.clear();
        const QDBusPendingCall answer = session.connection().asyncCall(each.call);
        EXPECT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        EXPECT_FALSE(answer.isError());
        EXPECT_EQ(application.events, std::vector<Event>({each.expected}));
    }
}

TEST(ApplicationBus, TellsTheCallerOfAnActionWhatWentWrong)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    Application application;
    application.failure.emplace(u"dictation"_s, 1, u"There is no microphone."_s);
    ASSERT_EQ(application.bus.claim(), Claim::First);
    const QDBusPendingCall answer = session.connection().asyncCall(
        call(u"ActivateAction"_s, {u"dictate"_s, QVariantList(), QVariantMap()}));
    EXPECT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_EQ(answer.error().name(), u"app.kavrin.Kavrin.Error.Refused");
    EXPECT_EQ(answer.error().message(), u"There is no microphone.");
}

TEST(ApplicationBus, TellsWhatWasSentBeforeTheEventLoopRan)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    Application application;
    ASSERT_EQ(application.bus.claim(), Claim::First);
    const QDBusPendingCall answer = session.connection().asyncCall(call(u"Activate"_s, {QVariantMap()}));
    EXPECT_TRUE(application.events.empty());
    EXPECT_TRUE(waitUntil([&] { return answer.isFinished(); }));
    EXPECT_EQ(application.events.size(), 1);
}

TEST(ApplicationBus, DescribesItself)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    ApplicationBus bus;
    ASSERT_EQ(bus.claim(), Claim::First);
    const QDBusPendingCall call = session.connection().asyncCall(
        QDBusMessage::createMethodCall(u"app.kavrin.Kavrin"_s, u"/app/kavrin/Kavrin"_s,
                                       u"org.freedesktop.DBus.Introspectable"_s, u"Introspect"_s));
    ASSERT_TRUE(waitUntil([&] { return call.isFinished(); }));
    const QString description = QDBusReply<QString>(call.reply()).value();
    const QString ours = description.section(u"<interface name=\"org.freedesktop.Application\">"_s, 1)
                             .section(u"</interface>"_s, 0, 0);
    for (const QString &part :
         {u"<method name=\"Activate\">"_s, u"<method name=\"Open\">"_s, u"<method name=\"ActivateAction\">"_s,
          u"type=\"as\""_s, u"type=\"av\""_s, u"type=\"a{sv}\""_s}) {
        SCOPED_TRACE(part.toStdString());
        EXPECT_TRUE(ours.contains(part));
    }
    EXPECT_EQ(ours.count(u"<method "_s), 3);
    EXPECT_EQ(ours.count(u"<signal "_s), 0);
}

TEST(ApplicationBus, GivesUpOnAnInstanceThatDoesNotAnswer)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    const std::unique_ptr<ChildProcess> first = startClaim();
    ASSERT_TRUE(waitForOutput(*first, u"first\n"_s));
    first->freeze();
    EXPECT_NE(ApplicationBus::handOver({u"kavrin://dictate"_s}, 50ms), QString());
}

TEST(ApplicationBus, HasNobodyToHandOverToWhereThereIsNoInstance)
{
    const PrivateBus session("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_NE(ApplicationBus::handOver({u"kavrin://dictate"_s}), QString());
}

TEST(ApplicationBus, TellsThatThereIsNoBus)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nowhere");
    ApplicationBus bus;
    EXPECT_EQ(bus.claim(), Claim::NoBus);
    EXPECT_NE(ApplicationBus::handOver({}), QString());
}

} // namespace kavrin::test
