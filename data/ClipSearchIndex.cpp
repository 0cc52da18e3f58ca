/*
 * Holds the searchable texts of every clip in memory, case-folded once by load and kept in the
 * library's name order, and answers substring searches over them. find remembers its last text,
 * filter and matches, so a text that extends the previous one only rechecks the previous matches.
 */
#include "data/ClipSearchIndex.h"

#include "data/LibraryMigrations.h"

#include <QSqlError>
#include <QSqlQuery>

bool ClipSearchIndex::load(QSqlDatabase db, QString &error)
{
    clear();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ClipID, ClipType, ClipName, Singer_Role, CN_PY, SR_PY FROM ClipLib "
                                   "ORDER BY %1, ClipID").arg(NameOrder(db)))) {
        error = query.lastError().text();
        return false;
    }
    while (query.next()) {
        // Folding here lets find compare with a plain contains against the folded search text.
        entries_.push_back({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString().toCaseFolded(),
                            query.value(3).toString().toCaseFolded(), query.value(4).toString().toCaseFolded(),
                            query.value(5).toString().toCaseFolded()});
    }
    loaded_ = true;
    return true;
}

void ClipSearchIndex::clear()
{
    entries_.clear();
    loaded_ = false;
    lastText_.clear();
    lastMatches_.clear();
}

bool ClipSearchIndex::matches(const Entry &entry, const QString &folded, bool filtered, const QString &type) const
{
    if (filtered && entry.type != type)
        return false;
    return entry.name.contains(folded) || entry.author.contains(folded) || entry.namePy.contains(folded) ||
           entry.authorPy.contains(folded);
}

std::vector<int> ClipSearchIndex::find(const QString &text, bool filtered, const QString &type) const
{
    const QString folded = text.toCaseFolded();
    // Example: after "ab", a search for "abc" can only match entries that matched "ab", provided
    // the type filter is the same; "xab" also contains "ab" and narrows too.
    const bool narrowing = !lastText_.isEmpty() && folded.contains(lastText_) && filtered == lastFiltered_ &&
                           (!filtered || type == lastType_);
    std::vector<std::size_t> found;
    if (narrowing) {
        // lastMatches_ holds positions in entries_ in ascending order, so the narrowed result
        // keeps name order.
        for (const std::size_t at : lastMatches_) {
            if (matches(entries_[at], folded, filtered, type))
                found.push_back(at);
        }
    } else {
        for (std::size_t at = 0; at < entries_.size(); ++at) {
            if (matches(entries_[at], folded, filtered, type))
                found.push_back(at);
        }
    }
    std::vector<int> ids;
    ids.reserve(found.size());
    for (const std::size_t at : found)
        ids.push_back(entries_[at].id);
    lastText_ = folded;
    lastFiltered_ = filtered;
    lastType_ = type;
    lastMatches_ = std::move(found);
    return ids;
}
