#pragma once
// Property checks shared by the libFuzzer targets and the corpus regression
// test. Each check takes one raw input and returns an empty text when every
// property holds, or a description of the first property that failed.
// Exceptions the code under test is not allowed to throw are reported as
// failures too, never let through.

#include <QByteArray>
#include <QString>

#include <memory>

namespace karvo {
class TNumEdit;
}

namespace karvo::fuzz {

// The connection text: line splitting and key look-up against a plain
// reference reading, and the PostgreSQL "SERVER NAME" target: either refused
// with karvo::Error or parsed into keyword/value pairs that survive a round
// trip and become connect options no value or keyword can add to.
QString checkConnectionText(const QByteArray &data);

// Marker replacement. Input: marker NUL replacement NUL SQL lines (LF).
// SubstituiTexto agrees with a reference replace-all, never searches
// replaced text again, and SubstituiMarcadorSQL changes each line alone.
QString checkMarkerReplacement(const QByteArray &data);

// The layout loader on a JSON text whose "extends" and image paths resolve
// in `baseDir`: it either loads a layout whose names are unique and whose
// items are well formed, or throws LayoutError naming the source.
QString checkLayout(const QByteArray &data, const QString &baseDir);

// The numeric edit's key filter. Needs a QApplication. Input: decimals,
// start value, then a script of keys, caret moves and selections; after
// each step the text holds only digits, one separator at most, no more
// decimals than Decimals, and a refused key changes nothing.
class NumEditChecker {
public:
    NumEditChecker();
    ~NumEditChecker();
    NumEditChecker(const NumEditChecker &) = delete;
    NumEditChecker &operator=(const NumEditChecker &) = delete;

    QString check(const QByteArray &data);

private:
    std::unique_ptr<TNumEdit> m_edit;
    std::unique_ptr<TNumEdit> m_probe; // reads texts back for the round trip
};

} // namespace karvo::fuzz
