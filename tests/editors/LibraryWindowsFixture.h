/*
 * Test base that builds a clip library database in a temporary folder and a ClipLibraryServices
 * bundle over it, wired to fake operator messages, a play mode and a file chooser that returns
 * chosenFiles. SetUp must run first: it opens the TDM, builds the services from it, then replaces
 * chooseFiles. Helpers seed types and clips through the data module and read results back with raw
 * SQL on the same connection. OnDialog lets a test act on a named modal dialog while the code that
 * opened it is blocked in that dialog's own event loop.
 */
#pragma once

#include "support/FakeOperatorMessages.h"
#include "data/TDM.h"
#include "editors/ClipLibraryServices.h"
#include "platform/PinyinComponent.h"

#include <QApplication>
#include <QDialog>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A clip library in a temporary folder, fake message boxes, the real probe
// and a file chooser that answers with the files a test puts in chosenFiles.
class LibraryWindowsFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    FakeOperatorMessages messages;
    std::int32_t playMode = 1;
    ClipLibraryServices services;
    QStringList chosenFiles;

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
#ifdef RAVELLE_STATION_DIR
        // The pinyin component is loaded at most once per process, and only when the build defines
        // the station folder; otherwise this step is skipped.
        if (!ThePinyinComponent().loaded())
            ThePinyinComponent().load(QStringLiteral(RAVELLE_STATION_DIR));
#endif
        dm = std::make_unique<TDM>(dir.filePath(QStringLiteral("ClipBaseM.dat")));
        ASSERT_TRUE(dm->connected()) << dm->lastError().toStdString();
        services = StationClipLibrary(*dm, messages, QString(), playMode);
        // Set after StationClipLibrary so it replaces whatever chooser that call installed. The
        // lambda captures this, so each file dialog returns chosenFiles as they are when it asks,
        // not as they were in SetUp.
        services.chooseFiles = [this](QWidget *, bool, const QString &) { return chosenFiles; };
    }

    void addTypes(const QStringList &types)
    {
        for (const QString &type : types)
            ASSERT_EQ(dm->ClipTypeCommand(0, type), 1);
        // Reloads the cached type list after the inserts, so windows built afterwards see the new
        // types. An ASSERT failure above returns from this helper only, not from the test.
        dm->ClipTypes = dm->LoadClipTypes();
    }

    int addClip(const QString &name, const QString &type, int paiHang = 0)
    {
        ClipRecord clip;
        clip.ClipName = name;
        clip.ClipType = type;
        // The file path never exists; the row is written straight through InsertClip without
        // probing any media.
        clip.FileName = QStringLiteral("/nowhere/%1.mpg").arg(name);
        clip.Duration = 60;
        clip.PaiHang = paiHang;
        const std::optional<int> id = dm->InsertClip(clip);
        EXPECT_TRUE(id.has_value());
        // Refreshes the shared dataset so windows built afterwards include the new row.
        dm->ClipBase().refresh();
        // Returns -1 when the insert gave no id; the EXPECT above has already recorded the
        // failure.
        return id.value_or(-1);
    }

    QVariant scalar(const QString &statement)
    {
        QSqlQuery query(dm->connection());
        // Gives a null QVariant both when the statement fails and when it yields no row, so
        // callers cannot tell the two apart.
        if (!query.exec(statement) || !query.next())
            return QVariant();
        return query.value(0);
    }

    QStringList column(const QString &statement)
    {
        QStringList values;
        QSqlQuery query(dm->connection());
        if (query.exec(statement)) {
            while (query.next())
                values << query.value(0).toString();
        }
        return values;
    }

    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
};

// Acts on the dialog named name as soon as it is the active modal window
// (the window that opens it runs its own loop meanwhile).
inline void OnDialog(const QString &name, std::function<void(QDialog *)> act)
{
    // Heap-allocated because it must outlive this call: OnDialog returns before the dialog opens,
    // and the test's next call is what opens it.
    auto *poll = new QTimer;
    poll->setInterval(5);
    // Polls every 5 ms. Ticks with no modal window, or with a modal of another name, do nothing,
    // so a handler can be armed before the click that opens its dialog.
    QObject::connect(poll, &QTimer::timeout, [poll, name, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != name)
            return;
        // The timer is stopped and scheduled for deletion before act runs, so a dialog opened from
        // inside act is not handled a second time. deleteLater avoids deleting the timer inside
        // its own slot.
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start();
}
