#pragma once

#include <QDialog>

// TAboutForm: the product name and the station's About text.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    // programDir holds the language files (Lang/).
    TAboutForm(const QString &productName, const QString &aboutText, const QString &programDir, QWidget *parent = nullptr);
};
