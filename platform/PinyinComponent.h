#pragma once

#include <QLibrary>
#include <QString>

// The pinyin component: the module PinYin.so in the program's folder, with
// its one export getbm (the initial of one GBK character). Loaded once at
// start-up when the file is there; without it, Chinese characters add
// nothing to an abbreviation.
class PinyinComponent {
public:
    // Loads programDir + "PinYin.so"; unloads it again when it lacks getbm.
    bool load(const QString &programDir);
    bool loaded() const { return getbm_ != nullptr; }
    void unload();

    // The abbreviation getbm gives for the GBK bytes of one character; empty without the component.
    QByteArray initialOf(const QByteArray &gbkCharacter) const;

private:
    using Getbm = int (*)(unsigned char *buffer, int capacity, int mode);
    QLibrary library_;
    Getbm getbm_ = nullptr;
};

// The process's component (loaded by the start-up sequence).
PinyinComponent &ThePinyinComponent();

// The pinyin abbreviation of a text, upper case: every word of printable
// ASCII gives its first character, every other character the component's
// initial for it, and blanks and control characters nothing.
// "Hello World" gives "HW"; "中央 News 1" gives "ZYN1", or "N1" without the component.
QString PinyinAbbreviation(const QString &text, const PinyinComponent &component = ThePinyinComponent());
