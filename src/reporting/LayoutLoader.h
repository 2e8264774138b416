#pragma once

#include "reporting/ReportModel.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace karvo::reporting {

// Reads report layouts written in the format of LAYOUT-FORMAT.md, from files
// or Qt resources (":/..."). Malformed layouts raise LayoutError with the
// file's line and column (syntax) or the path of the offending element.
class LayoutLoader {
public:
    static std::unique_ptr<Report> loadFile(const QString &path);
    // `source` names the text in messages; `baseDir` resolves "extends" and image paths.
    static std::unique_ptr<Report> loadJson(const QByteArray &json, const QString &source, const QString &baseDir);
};

} // namespace karvo::reporting
