#pragma once

#include <QDialog>

// TAboutForm: the product name and the station's About text.
class TAboutForm : public QDialog {
    Q_OBJECT
public:
    TAboutForm(const QString &productName, const QString &aboutText, QWidget *parent = nullptr);
};
