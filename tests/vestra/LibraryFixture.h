#pragma once

#include "Library.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

// The library over an output window at 100, 50 (640 x 360), with its crawl
// stepped by hand and its configuration file in a temporary folder.
class LibraryFixture : public ::testing::Test {
protected:
    static constexpr QRect kOutput{100, 50, 640, 360};

    QTemporaryDir dir;
    QWidget host;
    QWidget output;
    std::unique_ptr<vestra::Library> library;

    void SetUp() override
    {
        output.setGeometry(kOutput);
        library = std::make_unique<vestra::Library>(
            vestra::Library::Options{.configPath = configPath(), .runCrawlThread = false});
    }

    QString configPath() const { return dir.filePath(QStringLiteral("Vestra.ini")); }

    void init(bool crawl = true, bool overlay = true)
    {
        library->InitOSDRm(host.winId(), crawl, overlay);
        library->SetHandleOSDRm(output.winId());
    }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            library->crawl().step();
        library->showCrawlView();
    }

    // A crawl that has reached the right edge: its band is open.
    void openCrawl(const QString &text = QStringLiteral("Crawl"))
    {
        library->SetScrollTextOSDRm(1, &text, 5, 1);
        steps(30);
    }

    QString picture(const QString &name, QSize size, QColor fill, QColor bottomLeft) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(fill);
        image.setPixelColor(0, size.height() - 1, bottomLeft);
        const QString path = dir.filePath(name);
        image.save(path);
        return path;
    }
};
