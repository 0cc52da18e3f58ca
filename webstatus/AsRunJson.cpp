/*
 * Converts an as-run CSV log into a JSON array of row objects. AsRunJson reads at most 8 MiB of
 * the file as UTF-8 and skips the first record as the header. It splits each further record with
 * record(), which honours quoted fields, doubled quotes and line breaks inside quotes. Fields map
 * by position onto eight fixed keys, and a file that cannot be opened yields "[]".
 */
#include "webstatus/AsRunJson.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// A longer log is cut at this many bytes, so its last record may come out partial.
constexpr qint64 kMaxLogBytes = 8 * 1024 * 1024;

// One CSV record from text at pos (fields may be quoted, with "" for a quote
// and line breaks inside); pos moves past its line end.
QStringList record(const QString &text, qsizetype &pos)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    while (pos < text.size()) {
        const QChar ch = text[pos++];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // A doubled quote inside a quoted field yields one literal quote.
                if (pos < text.size() && text[pos] == QLatin1Char('"')) {
                    field += ch;
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                field += ch;
            }
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
        } else if (ch == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (ch == QLatin1Char('\n')) {
            break;
        } else if (ch != QLatin1Char('\r')) {
            field += ch;
        }
    }
    // The last field is always appended, so a blank line gives one empty field.
    fields << field;
    return fields;
}

}  // namespace

QByteArray AsRunJson(const QString &path)
{
    static const char *const keys[] = {"firstFrame", "lastFrame", "name", "file", "source", "row", "setTime", "ending"};
    QJsonArray rows;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QString text = QString::fromUtf8(file.read(kMaxLogBytes));
        qsizetype pos = 0;
        record(text, pos);  // the header line
        while (pos < text.size()) {
            const QStringList fields = record(text, pos);
            // Records with fewer than two fields, such as blank lines, are skipped.
            if (fields.size() < 2)
                continue;
            QJsonObject row;
            // Fields past the eighth are dropped, and a short record gives an object with fewer
            // keys.
            for (int i = 0; i < int(std::size(keys)) && i < fields.size(); ++i)
                row.insert(QString::fromLatin1(keys[i]), i == 5 ? QJsonValue(fields[i].toInt()) : QJsonValue(fields[i]));
            rows.append(row);
        }
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}
