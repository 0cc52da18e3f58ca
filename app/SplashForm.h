#pragma once

#include <QWidget>

class QLabel;

// TSplashForm: the borderless start-up picture. It refuses to be closed; the
// start-up sequence removes it once the main window exists.
class TSplashForm : public QWidget {
    Q_OBJECT
public:
    TSplashForm(const QString &splashFile, const QString &productName);
    void dismiss();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *ImageOEM = nullptr;
    bool dismissing_ = false;
};
