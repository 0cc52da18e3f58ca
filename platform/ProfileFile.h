#pragma once

#include <QString>
#include <QStringList>

// An INI-style profile file with the semantics operators' tools expect of it:
// sections and keys match without regard to case, a missing file, section or
// key reads as the caller's default, lines end in CR LF and text is GBK.
//
// Reads happen once, when the object is made; writes change the in-memory copy
// and reach the disk only through save(), which replaces the file as a whole
// (temporary file, then rename), so a crash mid-save never truncates it.
// Lines the object does not understand (comments, garbage) are kept as they are.
class ProfileFile {
public:
    explicit ProfileFile(QString path);

    const QString &path() const { return path_; }

    QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
    // Decimal, or hexadecimal written "$1F" or "0x1F"; anything else reads as the default.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    // True when the integer value is non-zero.
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    bool sectionExists(const QString &section) const;
    // Key names in file order; a line without '=' inside the section counts as a key of its own.
    QStringList sectionKeys(const QString &section) const;

    // A write that could not read back as written is refused and changes nothing:
    // a line break in any part, ']' in the section name, '=' in the key or a key
    // that starts like a section or a comment. The value is not escaped, because
    // other readers of these files know no escapes; they would read a broken
    // line as a new key or section instead.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value);
    bool writeBool(const QString &section, const QString &key, bool value);  // written as 1 or 0
    void eraseSection(const QString &section);

    // Writes the whole file atomically; false when it could not be written, the old file then stays whole.
    bool save() const;

private:
    struct Line {
        QString text;       // the line as it is saved: as read, or rebuilt by a write
        QString key;        // empty for comments and other non-key lines
        QString value;      // trimmed, quotes still on
        bool isKey = false; // a "key=value" line
    };
    struct Section {
        QString name;       // empty for lines before the first section header
        QString header;     // the header line as saved; empty for lines before the first header
        QList<Line> lines;
    };

    const Section *findSection(const QString &name) const;
    Section &sectionForWrite(const QString &name);
    const Line *findKey(const QString &section, const QString &key) const;

    QString path_;
    QList<Section> sections_;
};
