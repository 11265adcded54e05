/*
 * Finds the one JSON document in a course archive, unpacks it into memory and turns it into a
 * package ready for display. Entries are walked in archive order and the first match decides the
 * result. Parsing comes before naming, page numbering and text bounding, which work on the filled
 * package. Each failure goes through one lambda that stores the reason and returns false.
 */
#include "core/coursedocument.h"

#include <QFileInfo>

#include <algorithm>

#include "common/translator.h"
#include "core/packagereader.h"
#include "core/ziparchive.h"
#include "datamodel/package.h"
#include "datamodel/richtextbounds.h"

namespace tesyra::core {

bool readCourseDocument(const QString& archivePath, datamodel::Package& course, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    ZipReader zip(archivePath);
    if (zip.open() != ZipReader::Status::Ok)
        return fail(QStringLiteral("cannot open the archive"));
    const PackageReader::Limits limits = PackageReader::limitsFromSettings();
    ZipReader::Entry entry;
    qint64 entries = 0;
    while (zip.next(entry)) {
        if (++entries > limits.maxEntries)
            return fail(QStringLiteral("too many entries"));
        if (entry.name != QLatin1String("data.json") && entry.name != QLatin1String("./data.json"))
            continue;
        // At least 1, so that a stated compressed size of 0 never becomes the divisor of the
        // ratio.
        const qint64 compressed = std::max<qint64>(1, qint64(entry.compressedSize));
        QByteArray bytes;
        QString limit;
        const bool read = zip.read(entry, [&](const char* data, qint64 size) {
            bytes.append(data, int(size));
            // Tested after each chunk, so an oversized document is noticed while it unpacks.
            if (bytes.size() > limits.maxDocumentSize)
                limit = QStringLiteral("the document is too large");
            else if (bytes.size() > PackageReader::cst_ratio_threshold
                     && double(bytes.size()) / double(compressed) > double(limits.maxRatio))
                limit = QStringLiteral("the document expands too much");
            return limit.isEmpty();
        });
        // Tested before read, so that a limit is reported as such and not as damage.
        if (!limit.isEmpty())
            return fail(limit);
        if (!read)
            return fail(QStringLiteral("the document is damaged"));
        QString reason;
        if (!course.fromJson(bytes, &reason))
            return fail(reason);
        // Cuts at the first dot: "intro.v2.zip" gives "intro".
        course.setName(QFileInfo(archivePath).fileName().section(QLatin1Char('.'), 0, 0));
        course.pageList().updateId();
        datamodel::boundPackageTexts(course, Translator::tr("This text is too large to be shown."));
        return true;
    }
    return fail(zip.damaged() ? QStringLiteral("the archive is damaged") : QStringLiteral("no course document"));
}

} // namespace tesyra::core
