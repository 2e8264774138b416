#pragma once

#include "reporting/ReportModel.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <initializer_list>
#include <memory>

// The reading of one layout file, shared by the loader (a whole report) and
// the differences a layout that extends another applies to its base.
namespace karvo::reporting::layout {

// Raises LayoutError naming the file and the element's path.
[[noreturn]] void fail(const QString &source, const QString &path, const QString &what);

class Reader {
public:
    Reader(QString source, QString baseDir) : source_(std::move(source)), baseDir_(std::move(baseDir)) {}

    std::unique_ptr<Report> report(const QJsonObject &o, const QString &path);
    // A layout that extends another: its page, removals, overrides and
    // additions applied to the base read before it.
    void applyOverrides(Report &report, const QJsonObject &root);

private:
    void checkKeys(const QJsonObject &o, const QString &path, std::initializer_list<const char *> allowed) const;
    double number(const QJsonValue &v, const QString &path) const;
    bool boolean(const QJsonValue &v, const QString &path) const;
    QString string(const QJsonValue &v, const QString &path) const;
    QColor color(const QJsonValue &v, const QString &path) const;
    QJsonObject object(const QJsonValue &v, const QString &path) const;
    QJsonArray array(const QJsonValue &v, const QString &path) const;
    template <typename E>
    E choice(const QJsonValue &v, const QString &path, std::initializer_list<std::pair<const char *, E>> options) const;

    void page(PageSetup &p, const QJsonObject &o, const QString &path) const;
    void checkPageGeometry(const PageSetup &p, const QString &path) const;
    std::unique_ptr<Band> band(BandKind kind, const QJsonValue &v, const QString &path);
    void bandProperties(Band &b, const QJsonObject &o, const QString &path);
    void items(std::vector<std::unique_ptr<Item>> &out, const QJsonValue &v, const QString &path);
    std::unique_ptr<Item> item(const QJsonObject &o, const QString &path);
    void itemProperties(Item &item, const QJsonObject &o, const QString &path);
    void groupProperties(Group &g, const QJsonObject &o, const QString &path);
    FontSpec font(const QJsonValue &v, const FontSpec &base, const QString &path) const;
    void claim(const QString &name, const QString &path);

    QString source_, baseDir_;
    QSet<QString> names_;
    int depth_ = 0; // 1 while reading the main report, more inside sub-reports
};

} // namespace karvo::reporting::layout
