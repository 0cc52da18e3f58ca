// The station's folders for the two layouts of the program: built from
// source (everything in the executable's folder) and installed (libraries in
// <prefix>/lib/ravelle, shipped data in <prefix>/share/ravelle, the user's
// files in the user's data and configuration folders).
#include "data/Station.h"
#include "data/StationStartup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sets or clears one environment variable for its own lifetime and puts back what was there
// before, so each case sees only the variables it chose.
class ScopedVariable {
public:
    // had_ is recorded separately because qgetenv gives empty bytes both for an unset variable and
    // for one set to empty.
    ScopedVariable(const char *name, const QString &value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        // A null QString means the variable is to be absent, not set to empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, QFile::encodeName(value));
    }
    ~ScopedVariable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller passes a string
    // literal.
    const char *name_;
    QByteArray old_;
    bool had_;
};

// Expected folders are relative to the case's temporary root unless they start with '/'.
struct LayoutCase {
    const char *what;
    const char *executableDir;
    // The installed cases add a lib/ravelle folder beside the bin folder; opt/bin without one
    // resolves like the source tree.
    const char *makeDir;  // made beside it, or nullptr
    bool moved;           // RAVELLE_HOME and RAVELLE_SYSDIR set
    const char *library, *shared, *program, *system, *vestraIni;
};

}  // namespace

TEST(StationPaths, FollowTheProgramsLayout)
{
    // Without RAVELLE_HOME and RAVELLE_SYSDIR, a source tree keeps everything in the executable's
    // folder, with the system folder at /var/lib/ravelle/, while an installed station uses
    // XDG_DATA_HOME/ravelle and XDG_CONFIG_HOME/ravelle. Setting both variables replaces only the
    // program and system folders. Vestra.ini sits beside the executable in a source tree and in
    // the system folder when installed.
    const LayoutCase cases[] = {
        {"source tree", "build/station", nullptr, false,
         "build/station/", "build/station/", "build/station/", "/var/lib/ravelle/", "build/station/Vestra.ini"},
        {"source tree, moved", "build/station", nullptr, true,
         "build/station/", "build/station/", "home/", "sys/", "build/station/Vestra.ini"},
        {"a bin folder without the station's libraries", "opt/bin", nullptr, false,
         "opt/bin/", "opt/bin/", "opt/bin/", "/var/lib/ravelle/", "opt/bin/Vestra.ini"},
        {"installed", "usr/bin", "usr/lib/ravelle", false,
         "usr/lib/ravelle/", "usr/share/ravelle/", "data/ravelle/", "config/ravelle/", "config/ravelle/Vestra.ini"},
        {"installed, moved", "usr/bin", "usr/lib/ravelle", true,
         "usr/lib/ravelle/", "usr/share/ravelle/", "home/", "sys/", "sys/Vestra.ini"},
    };
    for (const LayoutCase &c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir root;
        // Absolute expectations such as /var/lib/ravelle/ are used as they are; all others are
        // placed under root.
        const auto in = [&root](const char *path) {
            return QString::fromUtf8(path).startsWith(QLatin1Char('/')) ? QString::fromUtf8(path) : root.filePath(QString::fromUtf8(path));
        };
        const QString folder = in(c.executableDir);
        ASSERT_TRUE(QDir().mkpath(folder));
        if (c.makeDir) {
            ASSERT_TRUE(QDir().mkpath(in(c.makeDir)));
        }
        // Both XDG variables point into root in every case, so the installed layout never reaches
        // the real user's folders.
        const ScopedVariable data("XDG_DATA_HOME", in("data"));
        const ScopedVariable config("XDG_CONFIG_HOME", in("config"));
        const ScopedVariable home("RAVELLE_HOME", c.moved ? in("home") : QString());
        const ScopedVariable sys("RAVELLE_SYSDIR", c.moved ? in("sys") : QString());

        const StationPaths paths = StationPathsFromEnvironment(folder);
        EXPECT_EQ(paths.libraryDir, in(c.library));
        EXPECT_EQ(paths.sharedDir, in(c.shared));
        EXPECT_EQ(paths.programDir, in(c.program));
        EXPECT_EQ(paths.systemDir, in(c.system));
        EXPECT_EQ(paths.overlayLibraryConfigFile(), in(c.vestraIni));
    }
}

namespace {

// True only when the file opened and every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// The first start of an installed station makes the user's two folders and
// takes the shipped stop picture; a later start keeps the station's own.
TEST(StationPaths, FirstStartMakesTheUsersFoldersWithTheDefaultStopPicture)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath("usr/lib/ravelle")));
    ASSERT_TRUE(QDir().mkpath(root.filePath("usr/bin")));
    ASSERT_TRUE(QDir().mkpath(root.filePath("usr/share/ravelle")));
    ASSERT_TRUE(writeFile(root.filePath("usr/share/ravelle/StopTV.bmp"), "shipped"));
    const ScopedVariable data("XDG_DATA_HOME", root.filePath("data"));
    const ScopedVariable config("XDG_CONFIG_HOME", root.filePath("config"));
    const ScopedVariable home("RAVELLE_HOME", QString());
    const ScopedVariable sys("RAVELLE_SYSDIR", QString());

    Station station;
    // The first start copies the shipped StopTV.bmp from share/ravelle into the new data folder.
    PrepareStation(station, StationPathsFromEnvironment(root.filePath("usr/bin")), QDateTime::currentDateTime());
    EXPECT_TRUE(QFileInfo(root.filePath("data/ravelle")).isDir());
    EXPECT_TRUE(QFileInfo(root.filePath("config/ravelle")).isDir());
    EXPECT_FALSE(QFileInfo::exists(root.filePath("usr/lib/ravelle/Vestra.ini")));
    EXPECT_EQ(QDir(root.filePath("usr")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"bin", "lib", "share"}))
        << "nothing is written beside the program";
    EXPECT_EQ(readFile(root.filePath("data/ravelle/StopTV.bmp")), "shipped");
    // Channel 0's stop picture points at the user's copy, not the shipped one.
    EXPECT_EQ(station.channels.at(0).StopTVFile, root.filePath("data/ravelle/StopTV.bmp"));

    ASSERT_TRUE(writeFile(root.filePath("data/ravelle/StopTV.bmp"), "the station's own"));
    // The second start finds the user's file already there and leaves its contents alone.
    PrepareStation(station, StationPathsFromEnvironment(root.filePath("usr/bin")), QDateTime::currentDateTime());
    EXPECT_EQ(readFile(root.filePath("data/ravelle/StopTV.bmp")), "the station's own");
}
