#pragma once

#include "data/TDM.h"

#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A data module over a fresh ClipBaseM.dat in a temporary folder.
class LibraryFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;

    QString databaseFile() const { return dir.filePath(QStringLiteral("ClipBaseM.dat")); }

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        dm = std::make_unique<TDM>(databaseFile());
        ASSERT_TRUE(dm->connected()) << dm->lastError().toStdString();
    }

    // Runs a statement as an outside tool would; false when it fails.
    bool sql(const QString &statement)
    {
        QSqlQuery query(dm->connection());
        return query.exec(statement);
    }

    QVariant scalar(const QString &statement)
    {
        QSqlQuery query(dm->connection());
        if (!query.exec(statement) || !query.next())
            return QVariant();
        return query.value(0);
    }

    int addClip(const QString &name, const QString &type, const QString &file = QString())
    {
        ClipRecord clip;
        clip.ClipName = name;
        clip.ClipType = type;
        clip.FileName = file;
        clip.Duration = 60;
        const std::optional<int> id = dm->InsertClip(clip);
        EXPECT_TRUE(id.has_value()) << dm->lastError().toStdString();
        return id.value_or(-1);
    }
};
