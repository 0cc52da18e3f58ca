#include "data/LoudnessColumns.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSet>

namespace {

QVariant real(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant(QMetaType::fromType<double>());
}

std::optional<double> realFrom(const QVariant &value)
{
    return value.isNull() ? std::nullopt : std::optional<double>(value.toDouble());
}

}  // namespace

bool AddLoudnessColumns(QSqlDatabase &db, QString &error)
{
    QSet<QString> present;
    QSqlQuery info(db);
    if (!info.exec(QStringLiteral("PRAGMA table_info(ClipLib)"))) {
        error = info.lastError().text();
        return false;
    }
    while (info.next())
        present.insert(info.value(1).toString().toLower());
    info = QSqlQuery();
    const char *columns[][2] = {{"Loudness", "REAL"}, {"LoudnessRange", "REAL"}, {"TruePeak", "REAL"}, {"LoudnessNotes", "INTEGER"}};
    for (const auto &column : columns) {
        if (present.contains(QString::fromLatin1(column[0]).toLower()))
            continue;
        QSqlQuery add(db);
        if (!add.exec(QStringLiteral("ALTER TABLE ClipLib ADD COLUMN %1 %2")
                          .arg(QLatin1String(column[0]), QLatin1String(column[1])))) {
            error = add.lastError().text();
            return false;
        }
    }
    return true;
}

QString LoudnessColumnList()
{
    return QStringLiteral(", Loudness, LoudnessRange, TruePeak, LoudnessNotes");
}

QVariantList LoudnessValues(const ClipLoudness &loudness)
{
    return {real(loudness.integrated), real(loudness.range), real(loudness.truePeak),
            loudness.measured ? QVariant(loudness.notes) : QVariant(QMetaType::fromType<int>())};
}

ClipLoudness LoudnessFrom(const QSqlQuery &query, int first)
{
    ClipLoudness loudness;
    loudness.integrated = realFrom(query.value(first));
    loudness.range = realFrom(query.value(first + 1));
    loudness.truePeak = realFrom(query.value(first + 2));
    const QVariant notes = query.value(first + 3);
    loudness.measured = !notes.isNull();
    loudness.notes = notes.toInt();
    return loudness;
}
