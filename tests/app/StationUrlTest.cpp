#include "app/StationUrl.h"

#include <gtest/gtest.h>

TEST(StationUrl, OnlyRealWebAddressesOpen)
{
    const std::pair<const char *, bool> cases[] = {
        {"http://tv.example/", true},     {"HTTPS://TV.EXAMPLE/x?y=1", true}, {"", false},
        {"http://www.example.com", false}, {"HTTP://WWW.EXAMPLE.COM", false}, {"ftp://tv.example/", false},
        {"file:///etc/passwd", false},     {"tv.example", false},              {"http://", false},
        {"\"; rm -rf / #", false},
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(IsOpenableStationUrl(QString::fromLatin1(url)), expected) << url;
}
