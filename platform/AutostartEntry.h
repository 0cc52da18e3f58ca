#pragma once

#include <QList>
#include <QString>

#include <utility>

// The station's entry among the programs the desktop session starts at login:
// a desktop entry file in the user's autostart folder that runs the station's
// executable by absolute path, in the executable's folder.
class AutostartEntry {
public:
    // Variables the station was started with and needs again (its folders), as name and value.
    using Environment = QList<std::pair<QString, QString>>;

    // folder ends with '/': the user's autostart folder (DefaultFolder()) or a test's.
    AutostartEntry(QString executable, QString folder, Environment environment = {});

    // $XDG_CONFIG_HOME/autostart/, or ~/.config/autostart/ when that is not set.
    static QString DefaultFolder();

    QString filePath() const;
    bool exists() const;
    // Writes the entry, replacing one that is there; false when it could not be written.
    bool create() const;
    bool remove() const;

    // The entry's text. Empty when the executable's path or a variable cannot
    // be written into one (a relative path, a line break).
    QString contents() const;

private:
    QString executable_;
    QString folder_;
    Environment environment_;
};

// The start-up shortcut operations by number: 0 tells whether the entry
// exists, 1 removes it, 2 creates it (replacing one that is there). True when
// the entry exists (0) or the operation succeeded (1, 2).
bool StartupShortcut(const AutostartEntry &entry, int action);
