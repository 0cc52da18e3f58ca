// The data module's loudness figures of clips.
#include "data/LoudnessColumns.h"
#include "data/TDM.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<std::vector<TDM::ClipFile>> TDM::ClipFiles(bool measured)
{
    if (!connected_) {
        fail(QStringLiteral("no clip library"));
        return std::nullopt;
    }
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT ClipID, FileName%1 FROM ClipLib WHERE LoudnessNotes IS %2 ORDER BY ClipID")
                            .arg(LoudnessColumnList(), measured ? QStringLiteral("NOT NULL") : QStringLiteral("NULL"));
    if (!query.exec(sql)) {
        fail(query.lastError().text());
        return std::nullopt;
    }
    std::vector<ClipFile> clips;
    while (query.next())
        clips.push_back({query.value(0).toInt(), query.value(1).toString(), LoudnessFrom(query, 2)});
    return clips;
}

bool TDM::SetClipLoudness(int clipId, const ClipLoudness &loudness)
{
    if (!connected_)
        return fail(QStringLiteral("no clip library"));
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("UPDATE ClipLib SET Loudness = ?, LoudnessRange = ?, TruePeak = ?, LoudnessNotes = ? "
                                 "WHERE ClipID = ?"));
    for (const QVariant &value : LoudnessValues(loudness))
        query.addBindValue(value);
    query.addBindValue(clipId);
    return query.exec() || fail(query.lastError().text());
}
