/*
 * Stands in for the card overlay in tests. Every overridden call appends a Call built by the same
 * static factory a test uses to write its expected list, so a recorded sequence can be compared
 * with an expected one using the defaulted ==. Height, add and load answer with the public result
 * fields, which a test may change at any time. Delete and property always answer 0, and freeAll
 * returns nothing. PrintTo lets gtest show both sides of a failed comparison.
 */
#pragma once

#include "playout/CardOverlay.h"

#include <QString>
#include <ostream>
#include <vector>

// Records every card overlay call in order and answers with set results.
class FakeCardOverlay final : public CardOverlay {
public:
    enum class Op { GetHeight, AddImage, DelImages, LoadImage, SetProperty, Free };

    // Fields an op does not use stay at their defaults, so two Calls of one op differ only in the
    // values that op carries.
    struct Call {
        Op op;
        int channel = 0;
        int x = 0;
        int y = 0;
        int fontSize = 0;
        bool visible = false;
        QString text;
        QString fontName;
        QString file;

        // Compares every field, so a factory and its matching override must fill exactly the same
        // fields.
        bool operator==(const Call &) const = default;

        // Found by gtest through argument-dependent lookup; the op is printed as its enumerator's
        // position, for example 2 for DelImages.
        friend void PrintTo(const Call &call, std::ostream *out)
        {
            *out << "Call{op " << int(call.op) << ", channel " << call.channel << ", x " << call.x
                 << ", y " << call.y << ", size " << call.fontSize << ", visible " << call.visible
                 << ", text \"" << call.text.toStdString() << "\", font \""
                 << call.fontName.toStdString() << "\", file \"" << call.file.toStdString() << "\"}";
        }
    };

    // Designated initializers have to follow the declaration order of Call, so .fontSize comes
    // before .text here.
    static Call heightCall(int channel, const QString &text, const QString &fontName, int fontSize)
    {
        return {.op = Op::GetHeight, .channel = channel, .fontSize = fontSize, .text = text, .fontName = fontName};
    }
    static Call addCall(int channel, int x, int y, const QString &file)
    {
        return {.op = Op::AddImage, .channel = channel, .x = x, .y = y, .file = file};
    }
    static Call delCall(int channel) { return {.op = Op::DelImages, .channel = channel}; }
    static Call loadCall(int channel, const QString &file)
    {
        return {.op = Op::LoadImage, .channel = channel, .file = file};
    }
    static Call propertyCall(int channel, int x, int y, bool visible)
    {
        return {.op = Op::SetProperty, .channel = channel, .x = x, .y = y, .visible = visible};
    }
    static Call freeCall() { return {.op = Op::Free}; }

    std::vector<Call> calls;
    // Answer to every getHeightOsdText until the test changes it; the add and load answers start
    // at 0.
    int heightResult = 30;
    int addResult = 0;
    int loadResult = 0;

    int getHeightOsdText(int channel, const QString &text, const QString &fontName, int fontSize) override
    {
        calls.push_back(heightCall(channel, text, fontName, fontSize));
        return heightResult;
    }
    int addImageItems(int channel, int x, int y, const QString &bitmapFile) override
    {
        calls.push_back(addCall(channel, x, y, bitmapFile));
        return addResult;
    }
    int delImageItems(int channel) override
    {
        calls.push_back(delCall(channel));
        return 0;
    }
    int loadImageFile(int channel, const QString &file) override
    {
        calls.push_back(loadCall(channel, file));
        return loadResult;
    }
    int setImageProperty(int channel, int x, int y, bool visible) override
    {
        calls.push_back(propertyCall(channel, x, y, visible));
        return 0;
    }
    void freeAll() override { calls.push_back(freeCall()); }
};
