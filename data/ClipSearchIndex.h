#pragma once

#include <QSqlDatabase>
#include <QString>

#include <vector>

// What the operator looks for among the clips: the text of a name, an author
// or a pinyin abbreviation (新闻联播 is found by "xwlb"), ignoring case and
// taken literally. The clips' searchable texts are read once into memory so
// that every keystroke is answered without going back to the database.
class ClipSearchIndex {
public:
    // Reads every clip, in name order; false with error when the query fails.
    bool load(QSqlDatabase db, QString &error);
    bool loaded() const { return loaded_; }
    void clear();

    // The identifiers of the clips, in name order, whose name, author or one of
    // their abbreviations holds text, of type type only when filtered.
    std::vector<int> find(const QString &text, bool filtered, const QString &type) const;

private:
    struct Entry {
        int id;
        QString type;
        QString name;      // case-folded, like the rest
        QString author;
        QString namePy;
        QString authorPy;
    };
    bool matches(const Entry &entry, const QString &folded, bool filtered, const QString &type) const;

    std::vector<Entry> entries_;
    bool loaded_ = false;
    // The last answer, so that typing on narrows it instead of scanning everything again.
    mutable QString lastText_;
    mutable bool lastFiltered_ = false;
    mutable QString lastType_;
    mutable std::vector<std::size_t> lastMatches_;
};
