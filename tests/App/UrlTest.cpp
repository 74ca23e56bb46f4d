// SPDX-License-Identifier: MIT
#include "App/KavrinApp.h"
#include "App/UrlHost.h"
#include "store/Shared.h"
#include "support/Suite.h"

#include <gtest/gtest.h>

using namespace kavrin;
using namespace Qt::StringLiterals;

TEST(Url, TheHostIsReadAsItIsWritten)
{
    const std::pair<QString, std::optional<QString>> rows[] = {
        {u"kavrin://dictate"_s, u"dictate"_s},
        {u"kavrin://dictate/"_s, u"dictate"_s},
        {u"kavrin://dictate?from=keyboard"_s, u"dictate"_s},
        {u"kavrin://dictate#top"_s, u"dictate"_s},
        {u"kavrin://user:pass@dictate:80/path"_s, u"dictate"_s},
        {u"other+scheme://dictate/x/y"_s, u"dictate"_s},
        {u"kavrin://Dictate"_s, u"Dictate"_s},
        {u"kavrin://dictate.now"_s, u"dictate.now"_s},
        {u"kavrin:dictate"_s, std::nullopt},
        {u"kavrin:/dictate"_s, std::nullopt},
        {u"kavrin:///dictate"_s, std::nullopt},
        {u"dictate"_s, std::nullopt},
        {u"//dictate"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"kavrin://dictate now"_s, std::nullopt},
        {u"kavrin://dictate/%zz"_s, std::nullopt},
    };
    for (const auto &[url, host] : rows) {
        EXPECT_EQ(urlHost(url), host) << url.toStdString();
    }
}

TEST(Url, TheHostDictateWritesStartWhateverTheRest)
{
    for (const QString &url : {u"kavrin://dictate"_s, u"x://dictate/a?b#c"_s}) {
        test::put(Shared::d(), u"dictationCommand"_s, QString());
        KavrinApp::storeUrl(url);
        EXPECT_EQ(Shared::d().string(u"dictationCommand"_s), u"start"_s);
    }
}

TEST(Url, AnyOtherUrlChangesNothing)
{
    for (const QString &url : {u"kavrin://Dictate"_s, u"kavrin:dictate"_s, u"kavrin://settings"_s, u""_s}) {
        KavrinApp::storeUrl(url);
        EXPECT_EQ(Shared::d().dictionaryRepresentation().value, PropertyListDictionary());
    }
}
