/*
 * Tests AutostartEntry and StartupShortcut. As the assertions use it, StartupShortcut with 0
 * reports whether the entry exists, with 1 removes it and with 2 writes it, making the folder when
 * needed. The Exec line must quote and escape the program path and any environment pair. Bad
 * program paths, bad values or a folder that cannot be made must leave no file. DefaultFolder must
 * follow XDG_CONFIG_HOME only when it is an absolute path.
 */
#include "platform/AutostartEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString readText(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString keyLine(const QString &text, const QString &key)
{
    // Returns the text after "key=" on the first matching line, or an empty string, so a missing
    // key and an empty value look the same.
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

}  // namespace

TEST(AutostartEntry, CreatedReplacedAndRemovedThroughTheShortcutOperations)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("config/autostart/"));
    const AutostartEntry entry(QStringLiteral("/opt/ravelle/ravelle"), folder);

    // Check before create is false, removing the missing entry is true, creating makes the folder,
    // and check then becomes true.
    EXPECT_FALSE(StartupShortcut(entry, 0));
    EXPECT_TRUE(StartupShortcut(entry, 1)) << "removing what is not there succeeds";
    ASSERT_TRUE(StartupShortcut(entry, 2)) << "the folder is made when missing";
    EXPECT_TRUE(StartupShortcut(entry, 0));
    const QString text = readText(entry.filePath());
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n")));
    EXPECT_EQ(keyLine(text, QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(keyLine(text, QStringLiteral("Exec")), QStringLiteral("\"/opt/ravelle/ravelle\""));
    EXPECT_EQ(keyLine(text, QStringLiteral("Path")), QStringLiteral("/opt/ravelle"));
    EXPECT_EQ(keyLine(text, QStringLiteral("TryExec")), QStringLiteral("/opt/ravelle/ravelle"));

    // A stale entry with other content is put in place, and writing again must give back exactly
    // the first text.
    QFile::remove(entry.filePath());
    QFile stale(entry.filePath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("[Desktop Entry]\nExec=/old/place\n");
    stale.close();
    ASSERT_TRUE(StartupShortcut(entry, 2));
    EXPECT_EQ(readText(entry.filePath()), text) << "an old entry is replaced";

    EXPECT_TRUE(StartupShortcut(entry, 1));
    EXPECT_FALSE(StartupShortcut(entry, 0));
}

// The path and the station's folders reach the program as single arguments,
// whatever characters they hold.
TEST(AutostartEntry, ExecQuotesEveryArgument)
{
    QTemporaryDir root;
    // The program path holds a space, %, double quotes, $ and a backslash, and the environment
    // value holds a space, so each kind of escaping is exercised.
    const AutostartEntry entry(QStringLiteral("/opt/my station/100% \"on\" $air\\ravelle"), root.path() + "/",
                               {{QStringLiteral("RAVELLE_HOME"), QStringLiteral("/srv/tv one")}});
    ASSERT_TRUE(entry.create());
    const QString text = readText(entry.filePath());
    // Inside quotes ", `, $ and \ are escaped, % is doubled, and the string
    // value doubles every backslash once more.
    EXPECT_EQ(keyLine(text, QStringLiteral("Exec")),
              QStringLiteral("\"/usr/bin/env\" \"RAVELLE_HOME=/srv/tv one\" "
                             "\"/opt/my station/100%% \\\\\"on\\\\\" \\\\$air\\\\\\\\ravelle\""));
    // Path is the folder that holds the program, spaces left unescaped.
    EXPECT_EQ(keyLine(text, QStringLiteral("Path")), QStringLiteral("/opt/my station"));
}

TEST(AutostartEntry, RefusesWhatCannotBeWrittenOrRun)
{
    QTemporaryDir root;
    // A relative program, a newline in the program path and a newline in an environment value are
    // each refused, and none of them leaves a file in the folder.
    EXPECT_FALSE(AutostartEntry(QStringLiteral("ravelle"), root.path() + "/").create()) << "a relative program";
    EXPECT_FALSE(AutostartEntry(QStringLiteral("/opt/a\nExec=/bin/evil"), root.path() + "/").create());
    EXPECT_FALSE(AutostartEntry(QStringLiteral("/opt/ravelle"), root.path() + "/", {{QStringLiteral("A"), QStringLiteral("x\ny")}}).create());
    EXPECT_TRUE(QDir(root.path()).entryList(QDir::Files).isEmpty());

    // A folder that cannot be made: the entry is not created, nothing else happens.
    QFile blocker(root.filePath(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(AutostartEntry(QStringLiteral("/opt/ravelle"), root.filePath(QStringLiteral("file/autostart/"))).create());
}

TEST(AutostartEntry, DefaultFolderFollowsTheDesktopConfigurationHome)
{
    // Both the value and whether it was set are saved, so the variable can be put back as it was.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/cfg");
    EXPECT_EQ(AutostartEntry::DefaultFolder(), QStringLiteral("/tmp/cfg/autostart/"));
    // A relative value is ignored and the folder falls back to .config under the home folder.
    qputenv("XDG_CONFIG_HOME", "relative/cfg");
    EXPECT_EQ(AutostartEntry::DefaultFolder(), QDir::homePath() + QStringLiteral("/.config/autostart/"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(AutostartEntry::DefaultFolder(), QDir::homePath() + QStringLiteral("/.config/autostart/"));
    // When the variable was unset at the start, the qunsetenv above already put it back that way.
    if (wasSet)
        qputenv("XDG_CONFIG_HOME", saved);
}
