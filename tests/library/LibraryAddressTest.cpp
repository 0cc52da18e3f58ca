#include "data/LibraryLocation.h"
#include "data/StationIdentity.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(LibraryAddress, ReadsServerAddressesAndRefusesEverythingElse)
{
    struct Case {
        const char *text;
        LibraryAddressProblem problem;
        bool server;
        const char *user, *host;
        int port;
        const char *database;
    };
    const Case cases[] = {
        {"", LibraryAddressProblem::None, false, "", "", 0, ""},
        {"   ", LibraryAddressProblem::None, false, "", "", 0, ""},
        {"postgresql://play@db.station.lan:5433/ravelle", LibraryAddressProblem::None, true, "play", "db.station.lan", 5433, "ravelle"},
        {"postgres://play@10.0.0.5/ravelle", LibraryAddressProblem::None, true, "play", "10.0.0.5", 5432, "ravelle"},
        {"postgresql://play@[::1]:5432/ravelle", LibraryAddressProblem::None, true, "play", "::1", 5432, "ravelle"},
        {"postgresql://play:secret@host/ravelle", LibraryAddressProblem::HasPassword, false, "", "", 0, ""},
        {"postgresql://play:@host/ravelle", LibraryAddressProblem::HasPassword, false, "", "", 0, ""},
        {"postgresql://host/ravelle", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"postgresql://play@host:99999/ravelle", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"postgresql://play@host:0/ravelle", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"postgresql://play@host/", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"postgresql://play@host/ravelle?sslmode=disable", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"postgresql://play@host/rav elle", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"postgresql://pl'ay@host/ravelle", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"host=x dbname=y", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"mysql://play@host/ravelle", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
        {"C:\\ClipBaseM.dat", LibraryAddressProblem::Malformed, false, "", "", 0, ""},
    };
    for (const Case &c : cases) {
        const LibraryAddress address = ParseLibraryAddress(QString::fromUtf8(c.text));
        EXPECT_EQ(address.problem, c.problem) << c.text;
        ASSERT_EQ(address.server.has_value(), c.server) << c.text;
        if (!c.server)
            continue;
        EXPECT_EQ(address.server->user, QLatin1String(c.user)) << c.text;
        EXPECT_EQ(address.server->host, QLatin1String(c.host)) << c.text;
        EXPECT_EQ(address.server->port, c.port) << c.text;
        EXPECT_EQ(address.server->database, QLatin1String(c.database)) << c.text;
        EXPECT_EQ(ParseLibraryAddress(LibraryAddressText(*address.server)).server, address.server) << c.text;
    }
}

TEST(StationIdentity, IsMadeOnceAndKept)
{
    QTemporaryDir one;
    QTemporaryDir two;
    const QString first = StationIdentity(one.path() + QLatin1Char('/'));
    ASSERT_EQ(first.size(), 36);
    EXPECT_EQ(StationIdentity(one.path() + QLatin1Char('/')), first);
    EXPECT_NE(StationIdentity(two.path() + QLatin1Char('/')), first);

    // A damaged file is not silently replaced: the station's playlists hang on it.
    QFile damaged(two.filePath(QStringLiteral("StationId")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("not an id\n");
    damaged.close();
    EXPECT_TRUE(StationIdentity(two.path() + QLatin1Char('/')).isEmpty());
}
