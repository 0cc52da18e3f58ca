/*
 * Test base that builds a scratch program directory and puts the locale variables under the test's
 * control. Tests write Lang files through it as GBK text or raw bytes, read back the raw bytes,
 * and set a locale, which TearDown undoes.
 */
#pragma once

#include "platform/GbkText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

// A program directory in a scratch folder, with or without its Lang folder,
// and the user's locale under the test's control.
class LanguageFixture : public ::testing::Test {
protected:
    QTemporaryDir root;

    // Ends in a slash so callers can append Lang paths directly; everything under it goes away
    // with root.
    QString programDir() const { return root.path() + QLatin1Char('/'); }
    QString langPath(const QString &name) const { return programDir() + QStringLiteral("Lang/") + name; }
    void makeLangFolder() const { QDir().mkpath(programDir() + QStringLiteral("Lang")); }

    // Writes text into Lang/<name> as GBK with CR LF line ends.
    void writeLang(const QString &name, const QString &text) const { writeBytes(name, unicodeToGbk(QString(text).replace("\n", "\r\n"))); }
    // A failed ASSERT_TRUE here leaves only this helper; the calling test carries on, with the
    // failure recorded.
    void writeBytes(const QString &name, const QByteArray &bytes) const
    {
        makeLangFolder();
        QFile file(langPath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray readBytes(const QString &name) const
    {
        QFile file(langPath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void setLocale(const char *locale)
    {
        for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            // Each variable's prior value, or its absence, is saved before it is cleared, so the
            // LC_ALL set next is the only locale variable left.
            saved_.push_back({variable, qEnvironmentVariableIsSet(variable) ? std::optional(qgetenv(variable)) : std::nullopt});
            qunsetenv(variable);
        }
        qputenv("LC_ALL", locale);
    }

    void TearDown() override
    {
        for (const auto &[variable, value] : saved_) {
            if (value)
                qputenv(variable, *value);
            else
                qunsetenv(variable);
        }
    }

private:
    std::vector<std::pair<const char *, std::optional<QByteArray>>> saved_;
};
