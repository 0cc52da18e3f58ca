/*
 * Gives each station test three empty folders of its own under a temporary root. A test writes its
 * files in GBK with writeGbk, calls prepare() to run PrepareStation with the fixed clock now, and
 * reads the results back with readBytes.
 */
#pragma once

#include "data/Configuration.h"
#include "data/StationStartup.h"
#include "platform/GbkText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A station in a temporary folder: program, system and library directories of its own.
class StationFixture : public ::testing::Test {
protected:
    QTemporaryDir root;
    StationPaths paths;
    Station station;
    QDateTime now{QDate(2013, 5, 8), QTime(10, 0, 0)};  // a Wednesday

    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        // Each path ends in a slash, so tests join file names to it by plain concatenation.
        paths.programDir = root.filePath(QStringLiteral("prog/"));
        paths.systemDir = root.filePath(QStringLiteral("sys/"));
        paths.libraryDir = root.filePath(QStringLiteral("lib/"));
        for (const QString &dir : {paths.programDir, paths.systemDir, paths.libraryDir})
            QDir().mkpath(dir);
    }

    void writeGbk(const QString &file, const QString &text)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(unicodeToGbk(text));
    }

    QByteArray readBytes(const QString &file)
    {
        QFile f(file);
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void prepare() { PrepareStation(station, paths, now); }
};
