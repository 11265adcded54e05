#include "helper_fuzzentry.h"

#include "common/exception.h"
#include "datamodel/configuration.h"
#include "datamodel/package.h"
#include "datamodel/tesyramodel.h"

namespace fuzzentry {

void package(const QByteArray& bytes)
{
    tesyra::datamodel::Package package;
    if (!package.fromJson(bytes))
        return;
    const tesyra::datamodel::PageList& pages = package.pageList();
    for (int i = 0; i < pages.size(); ++i) {
        const tesyra::datamodel::LineList& lines = pages.at(i).lineList();
        // The eraser's hit tests, at the origin and at the ends of the range.
        lines.contains(0, 0, 5);
        lines.contains(2147483647, -2147483647 - 1, 5);
        lines.contains(0, 0);
    }
    package.toJson(QJsonDocument::Compact);
}

void model(const QByteArray& bytes)
{
    tesyra::datamodel::TesyraModel model;
    try {
        model.fromJson(bytes);
        model.toJson(QJsonDocument::Compact);
    } catch (const tesyra::common::Exception&) {
        // Not JSON: refused as designed.
    }
    tesyra::datamodel::Configuration configuration;
    try {
        configuration.fromJson(bytes);
        configuration.toJson(QJsonDocument::Compact);
    } catch (const tesyra::common::Exception&) {
    }
}

} // namespace fuzzentry
