// The data module's loudness figures of clips.
#include "data/LoudnessColumns.h"
#include "data/TDM.h"

#include <QSqlError>
#include <QSqlQuery>

std::optional<std::vector<TDM::ClipFile>> TDM::ClipFiles(bool measured)
{
    if (!connected_) {
        notConnected();
        return std::nullopt;
    }
    QSqlQuery query(connection());
    query.setForwardOnly(true);
    // A NULL LoudnessNotes marks an unmeasured clip. The statement is built only from constant
    // text, so nothing needs binding.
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

// The row version stays: a measurement is no edit, and an operator's save of
// the clip read before it must not look stale.
bool TDM::SetClipLoudness(int clipId, const QString &fileName, const ClipLoudness &loudness)
{
    if (!connected_)
        return notConnected();
    QSqlQuery query(connection());
    // The three conditions make the write apply only while the clip still exists, still points at
    // fileName and is still unmeasured. Two concurrent measurements therefore store only the
    // first.
    query.prepare(QStringLiteral("UPDATE ClipLib SET Loudness = ?, LoudnessRange = ?, TruePeak = ?, LoudnessNotes = ? "
                                 "WHERE ClipID = ? AND FileName = ? AND LoudnessNotes IS NULL"));
    for (const QVariant &value : LoudnessValues(loudness))
        query.addBindValue(value);
    query.addBindValue(clipId);
    query.addBindValue(fileName);
    if (!query.exec())
        return fail(query.lastError().text());
    // The refusal is reset before the row count is checked, so a success leaves no stale refusal
    // behind.
    refusal_ = LibraryRefusal::None;
    if (query.numRowsAffected() == 0)
        return refuse(LibraryRefusal::ChangedElsewhere, QStringLiteral("the clip was measured, re-pointed or deleted meanwhile"));
    return true;
}
