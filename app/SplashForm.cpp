/*
 * Shows a frameless start-up window holding one picture. The picture comes from the given file
 * when it loads, and is otherwise drawn from the product name. The window takes the picture's size
 * and sits centred on the primary screen. Close requests are refused until dismiss() sets the flag
 * that closeEvent checks.
 */
#include "app/SplashForm.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The picture built into the splash window: the product name on the station's dark blue.
QPixmap builtInPicture(const QString &productName)
{
    QPixmap picture(480, 270);
    picture.fill(QColor(0x1c, 0x2f, 0x55));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap, productName);
    return picture;
}

}  // namespace

TSplashForm::TSplashForm(const QString &splashFile, const QString &productName)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TSplashForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ImageOEM = new QLabel(this);
    ImageOEM->setObjectName(QStringLiteral("ImageOEM"));
    layout->addWidget(ImageOEM);

    QPixmap picture;
    // An empty path, a missing file or one that fails to decode all leave the picture null, which
    // selects the built-in one.
    if (!splashFile.isEmpty() && QFileInfo(splashFile).isFile())
        picture.load(splashFile);
    if (picture.isNull())
        picture = builtInPicture(productName);
    ImageOEM->setPixmap(picture);
    setFixedSize(picture.size());

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Example: on a 1920 by 1080 screen at the origin, the 480 by 270 built-in window lands at
        // 720, 405.
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TSplashForm::dismiss()
{
    dismissing_ = true;
    close();
}

void TSplashForm::closeEvent(QCloseEvent *event)
{
    // Only the close that dismiss() starts is accepted; any other close request leaves the window
    // shown.
    if (dismissing_)
        event->accept();
    else
        event->ignore();
}
