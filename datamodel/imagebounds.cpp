/*
 * Judges whether a picture is small enough to decode, going by the sizes its headers give.
 * checkImageFile and checkImageData open a device and pass it through verdictOf to checkDevice,
 * which asks Qt for the format and branches to the SVG, icon, GIF, PNG or plain header check.
 * checkSvg sends embedded base64 data back through checkDevice one level deeper. One Budget
 * travels through the whole descent, summing pixels and SVG text and keeping the first failure; a
 * check that returns false stops its callers.
 */
#include "datamodel/imagebounds.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

namespace tesyra::datamodel {

namespace {

// The running total for one top-level picture. Nested checks share it by pointer, so images count
// together: two of 25 million pixels each pass alone but not in one file.
struct Budget
{
    qint64 pixels = 0;
    qint64 svgBytes = 0;
    ImageVerdict verdict = ImageVerdict::Fits;

    // Counts an image of w x h pixels; false once past the bound.
    bool add(qint64 width, qint64 height)
    {
        if (width < 0 || height < 0)
            return fail(ImageVerdict::Unknown);
        // Each side is at most the bound here: the product cannot overflow.
        if (width > cst_maxImagePixels || height > cst_maxImagePixels)
            return fail(ImageVerdict::Large);
        // The bound itself still fits: 8000 x 5000 gives exactly 40,000,000 and passes, while one
        // pixel more in total is Large.
        pixels += width * height;
        return pixels <= cst_maxImagePixels || fail(ImageVerdict::Large);
    }

    // Counts SVG text about to be read; false once past the total bound, so
    // svgz nested in svgz cannot multiply the work.
    bool addSvgText(qint64 bytes)
    {
        svgBytes += bytes;
        return svgBytes <= cst_maxSvgTotalBytes || fail(ImageVerdict::Large);
    }

    // Keeps the first reason, so an outer check cannot replace what an inner one found. It returns
    // false in every case, which lets callers return its result directly.
    bool fail(ImageVerdict why)
    {
        if (verdict == ImageVerdict::Fits)
            verdict = why;
        return false;
    }
};

// Declared ahead because checkSvg and checkDevice call each other.
bool checkDevice(QIODevice* device, int depth, Budget* budget);

quint32 bigEndian32(const uchar* p)
{
    // Each byte is widened to unsigned before the shift: as an int, 0x80 moved up by 24 would run
    // into the sign bit.
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

quint32 littleEndian32(const uchar* p)
{
    return (quint32(p[3]) << 24) | (quint32(p[2]) << 16) | (quint32(p[1]) << 8) | quint32(p[0]);
}

quint16 littleEndian16(const uchar* p)
{
    // The low byte comes first: 0x2C 0x01 gives 0x012C, which is 300.
    return quint16(p[0] | (p[1] << 8));
}

// Exactly n bytes at the device's position, or none.
QByteArray readExactly(QIODevice* device, qint64 n)
{
    // A short read becomes an empty array, which callers test with isEmpty.
    QByteArray bytes = device->read(n);
    return bytes.size() == n ? bytes : QByteArray();
}

const QByteArray& pngSignature()
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    return signature;
}

// The size a PNG's IHDR gives, the first 24 bytes being read.
bool pngSize(const QByteArray& head, qint64* width, qint64* height)
{
    // After the 8-byte signature come the chunk's length at 8, its type at 12, the width at 16 and
    // the height at 20, both big-endian.
    if (head.size() < 24 || !head.startsWith(pngSignature()) || head.mid(12, 4) != "IHDR")
        return false;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    *width = bigEndian32(p + 16);
    *height = bigEndian32(p + 20);
    return true;
}

// Every entry of an icon or cursor: a PNG by its IHDR, a bitmap by the
// larger of its directory sizes and its info header.
bool checkIcon(QIODevice* device, Budget* budget)
{
    device->seek(0);
    const QByteArray head = readExactly(device, 6);
    if (head.isEmpty())
        return budget->fail(ImageVerdict::Unknown);
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    // The count is the last field of the 6-byte header, and each directory entry that follows
    // takes 16 bytes.
    const int count = littleEndian16(h + 4);
    const QByteArray directory = readExactly(device, qint64(count) * 16);
    if (count == 0 || directory.isEmpty())
        return budget->fail(ImageVerdict::Unknown);
    for (int i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const uchar*>(directory.constData()) + i * 16;
        // One byte cannot hold 256, so the directory writes that size as 0.
        qint64 width = e[0] ? e[0] : 256;
        qint64 height = e[1] ? e[1] : 256;
        const quint32 offset = littleEndian32(e + 12);
        // With an offset past the end, or a failed seek, the directory's own size is what counts.
        if (offset < device->size() && device->seek(offset)) {
            // 40 bytes hold a bitmap info header and more than the 24 bytes pngSize needs. Less
            // may come near the end of the data, hence the size test below.
            const QByteArray entry = device->read(40);
            qint64 w = 0;
            qint64 h2 = 0;
            if (entry.startsWith(pngSignature())) {
                if (pngSize(entry, &w, &h2)) {
                    width = w;
                    height = h2;
                }
            } else if (entry.size() >= 12) {
                const auto* b = reinterpret_cast<const uchar*>(entry.constData());
                w = qAbs(qint64(qint32(littleEndian32(b + 4))));
                // The height in an icon's info header covers the colour rows and the mask
                // together, so a 32-pixel icon states 64 and is halved. Either side may be
                // negative, and the absolute value is taken in 64 bits because the lowest 32-bit
                // number has no positive counterpart in 32.
                h2 = qAbs(qint64(qint32(littleEndian32(b + 8)))) / 2;
                width = qMax(width, w);
                height = qMax(height, h2);
            }
        }
        if (!budget->add(width, height))
            return false;
    }
    return true;
}

// GIF data comes in blocks led by a length byte, and a length of 0 ends the run. False means the
// device ended first.
bool skipSubBlocks(QIODevice* device)
{
    while (true) {
        char size = 0;
        if (!device->getChar(&size))
            return false;
        if (size == 0)
            return true;
        // The length is taken as unsigned: where char is signed, a block of 200 bytes would
        // otherwise read as -56.
        if (device->skip(quint8(size)) != quint8(size))
            return false;
    }
}

// The GIF canvas: the logical screen grown to hold every frame.
bool checkGif(QIODevice* device, Budget* budget)
{
    device->seek(0);
    const QByteArray head = readExactly(device, 13);
    if (head.isEmpty())
        return budget->fail(ImageVerdict::Unknown);
    const auto* h = reinterpret_cast<const uchar*>(head.constData());
    qint64 width = littleEndian16(h + 6);
    qint64 height = littleEndian16(h + 8);
    // The top bit announces a colour table of 2^(n+1) entries with three bytes each, n being the
    // low three bits: n = 7 gives 3 << 8, or 768 bytes to pass over.
    if (h[10] & 0x80)
        device->skip(3 << ((h[10] & 7) + 1));
    char kind = 0;
    while (device->getChar(&kind)) {
        // 0x21 leads an extension (a label, then sub-blocks) and 0x2C a frame. Any other byte, the
        // trailer included, ends the scan.
        if (kind == 0x21) {
            char label = 0;
            if (!device->getChar(&label) || !skipSubBlocks(device))
                break;
        } else if (kind == 0x2C) {
            const QByteArray frame = readExactly(device, 9);
            if (frame.isEmpty())
                break;
            const auto* f = reinterpret_cast<const uchar*>(frame.constData());
            // A frame reaches to its offset plus its size: one 20 wide placed at 90 grows a screen
            // of 100 to 110.
            width = qMax(width, qint64(littleEndian16(f)) + littleEndian16(f + 4));
            height = qMax(height, qint64(littleEndian16(f + 2)) + littleEndian16(f + 6));
            if (f[8] & 0x80)
                device->skip(3 << ((f[8] & 7) + 1));
            char codeSize = 0;
            if (!device->getChar(&codeSize) || !skipSubBlocks(device))
                break;
        } else {
            break;
        }
    }
    // The canvas is counted once, however many frames share it, and as far as it was read when the
    // data breaks off.
    return budget->add(width, height);
}

// A gzip stream inflated, at most cst_maxSvgBytes; members one after another.
bool gunzip(const QByteArray& packed, QByteArray* out, Budget* budget)
{
    z_stream stream = {};
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
    // format.
    if (inflateInit2(&stream, MAX_WBITS + 16) != Z_OK)
        return budget->fail(ImageVerdict::Unknown);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    QByteArray result;
    char chunk[64 * 1024];
    bool ok = true;
    while (ok) {
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        const int code = inflate(&stream, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END && code != Z_BUF_ERROR) {
            // Leaves the loop, not the function, so that inflateEnd still frees the stream.
            ok = budget->fail(ImageVerdict::Unknown);
            break;
        }
        result.append(chunk, int(sizeof(chunk) - stream.avail_out));
        // Tested after each chunk, so the output passes the bound by at most 64 KiB, however far
        // the packed data would expand.
        if (result.size() > cst_maxSvgBytes) {
            ok = budget->fail(ImageVerdict::Large);
            break;
        }
        if (code == Z_STREAM_END) {
            if (stream.avail_in == 0)
                break;
            // Input is left after the end of a member: the reset readies the stream for the next
            // one and keeps its place in the input.
            inflateReset(&stream);
        } else if (code == Z_BUF_ERROR || (stream.avail_in == 0 && stream.avail_out != 0)) {
            // Cut short: what came is what a reader would get.
            break;
        }
    }
    inflateEnd(&stream);
    *out = result;
    return ok;
}

// A style text naming anything but a fragment of the document itself.
bool cssReachesOut(const QString& css)
{
    // An import can name its sheet as a plain string, without url(, so it needs a test of its own.
    if (css.contains(QLatin1String("@import"), Qt::CaseInsensitive))
        return true;
    int at = 0;
    while ((at = css.indexOf(QLatin1String("url("), at, Qt::CaseInsensitive)) >= 0) {
        // Moving past the four characters of url( makes the next search start further on. Blanks
        // and quotes before the name are then skipped, so url( '#a') stays inside the document
        // while url(a.png) reaches out.
        at += 4;
        while (at < css.size()
               && (css.at(at).isSpace() || css.at(at) == QLatin1Char('"') || css.at(at) == QLatin1Char('\'')))
            ++at;
        if (at >= css.size() || css.at(at) != QLatin1Char('#'))
            return true;
    }
    return false;
}

// The size Qt gives the SVG, from its root element alone: nothing it
// holds is loaded for it.
QSize svgCanvas(const QXmlStreamNamespaceDeclarations& namespaces, const QXmlStreamAttributes& attributes)
{
    // Writes a document holding just an empty root with the attributes that set its size, and lets
    // Qt's SVG reader measure it, so units and viewBox are worked out by Qt's own rules.
    QByteArray root;
    QXmlStreamWriter writer(&root);
    writer.writeStartElement(QStringLiteral("svg"));
    writer.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    for (const QXmlStreamNamespaceDeclaration& declaration : namespaces) {
        if (!declaration.prefix().isEmpty())
            writer.writeNamespace(declaration.namespaceUri().toString(), declaration.prefix().toString());
    }
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringRef name = attribute.name();
        if (name == QLatin1String("width") || name == QLatin1String("height") || name == QLatin1String("viewBox")
            || name == QLatin1String("preserveAspectRatio"))
            writer.writeAttribute(name.toString(), attribute.value().toString());
    }
    writer.writeEndElement();
    QBuffer buffer(&root);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    return reader.size();
}

// An SVG: nothing named outside it, every raster it embeds (as data: in
// an image element, as Qt reads them) counted with its own canvas.
bool checkSvg(QIODevice* device, int depth, Budget* budget)
{
    device->seek(0);
    // Asks for one byte more than the bound, to tell a text that is too long from one that just
    // fits.
    QByteArray text = device->read(cst_maxSvgBytes + 1);
    if (text.size() > cst_maxSvgBytes || !budget->addSvgText(text.size()))
        return budget->fail(ImageVerdict::Large);
    // Qt inflates gzip data wherever it finds it, again and again.
    for (int round = 0; text.startsWith("\x1f\x8b"); ++round) {
        // Rounds 0 to 2 inflate; data still packed after three layers is refused.
        if (round >= cst_maxImageNesting)
            return budget->fail(ImageVerdict::Large);
        QByteArray inflated;
        // The inflated text is added on top of the packed bytes it came from, so each layer uses
        // up more of the total.
        if (!gunzip(text, &inflated, budget) || !budget->addSvgText(inflated.size()))
            return false;
        text = inflated;
    }
    QXmlStreamReader xml(text);
    bool sawRoot = false;
    bool inStyle = false;
    QString style;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // An entity with a system or public id takes its content from elsewhere; one written
            // out in the document passes.
            for (const QXmlStreamEntityDeclaration& entity : xml.entityDeclarations()) {
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty())
                    return budget->fail(ImageVerdict::Outside);
            }
            break;
        case QXmlStreamReader::ProcessingInstruction:
            // Refused whatever sheet it names, without a look at its href.
            if (xml.processingInstructionTarget().compare(QLatin1String("xml-stylesheet"), Qt::CaseInsensitive) == 0)
                return budget->fail(ImageVerdict::Outside);
            break;
        case QXmlStreamReader::StartElement: {
            const QStringRef element = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            if (!sawRoot) {
                if (element != QLatin1String("svg"))
                    return budget->fail(ImageVerdict::Unknown);
                sawRoot = true;
                const QSize canvas = svgCanvas(xml.namespaceDeclarations(), attributes);
                // A root without a valid size adds no pixels, but its content is still examined.
                if (canvas.isValid() && !budget->add(canvas.width(), canvas.height()))
                    return false;
            }
            inStyle = element == QLatin1String("style");
            for (const QXmlStreamAttribute& attribute : attributes) {
                const QString value = attribute.value().toString();
                if (attribute.name() == QLatin1String("href")) {
                    // An image loads any other value as a file (even
                    // "#name"); other elements only link inside.
                    const bool image = element == QLatin1String("image");
                    if (value.isEmpty() || (!image && value.startsWith(QLatin1Char('#'))))
                        continue;
                    if (!image || !value.startsWith(QLatin1String("data")))
                        return budget->fail(ImageVerdict::Outside);
                    // Read as Qt reads it: what follows the last "base64,".
                    const int at = value.lastIndexOf(QLatin1String("base64,"));
                    if (at < 0)
                        continue;
                    QByteArray data = QByteArray::fromBase64(value.mid(at + 7).toLatin1());
                    QBuffer buffer(&data);
                    buffer.open(QIODevice::ReadOnly);
                    // The embedded picture goes through the full check, as an SVG too, and adds to
                    // the same budget; the depth ends the recursion.
                    if (!checkDevice(&buffer, depth + 1, budget))
                        return false;
                } else if (cssReachesOut(value)) {
                    // Attributes other than href come here, since style, fill and others may hold
                    // url(...).
                    return budget->fail(ImageVerdict::Outside);
                }
            }
            break;
        }
        case QXmlStreamReader::Characters:
            if (inStyle)
                style += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            if (inStyle && cssReachesOut(style))
                return budget->fail(ImageVerdict::Outside);
            inStyle = false;
            style.clear();
            break;
        default:
            break;
        }
    }
    // The loop also ends at a parse error. What follows the error was not examined, so the
    // document cannot be judged by its first part.
    if (xml.hasError() || !sawRoot)
        return budget->fail(ImageVerdict::Unknown);
    return true;
}

// One picture read from device (a file or bytes), by the reader Qt picks
// for it; formats whose size cannot be bounded are refused.
bool checkDevice(QIODevice* device, int depth, Budget* budget)
{
    // Depth 0 is the picture itself: three levels of embedding pass and the fourth is refused.
    if (depth > cst_maxImageNesting)
        return budget->fail(ImageVerdict::Large);
    QByteArray format;
    {
        QImageReader reader(device);
        format = reader.format().toLower();
    }
    // Finding the format may have moved the position, and the checks read from the start.
    device->seek(0);
    if (format == "svg" || format == "svgz")
        return checkSvg(device, depth, budget);
    if (format == "ico" || format == "cur")
        return checkIcon(device, budget);
    if (format == "gif")
        return checkGif(device, budget);
    if (format == "png") {
        qint64 width = 0;
        qint64 height = 0;
        if (!pngSize(device->read(24), &width, &height))
            return budget->fail(ImageVerdict::Unknown);
        return budget->add(width, height);
    }
    // One image each, whose header gives the size the reader decodes.
    static const QList<QByteArray> headerSized = { "jpeg", "jpg", "bmp", "dib", "pbm", "pgm", "ppm", "xbm", "xpm" };
    // Lists what is accepted, so a format that an image plugin adds stays Unknown until it is
    // named here.
    if (!headerSized.contains(format))
        return budget->fail(ImageVerdict::Unknown);
    QImageReader reader(device, format);
    // Holds the reader to the format found above, so that the size comes from the handler this
    // branch was chosen for.
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (!size.isValid())
        return budget->fail(ImageVerdict::Unknown);
    return budget->add(size.width(), size.height());
}

ImageVerdict verdictOf(QIODevice* device)
{
    Budget budget;
    // The result can be dropped: wherever a check returns false, the budget already holds the
    // reason.
    checkDevice(device, 0, &budget);
    return budget.verdict;
}

} // namespace

bool imageSizeFits(const QSize& size)
{
    if (!size.isValid())
        return true;
    // Widened before multiplying, as 65536 x 65536 would overflow an int.
    return qint64(size.width()) * qint64(size.height()) <= cst_maxImagePixels;
}

ImageVerdict checkImageFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return ImageVerdict::Unknown;
    // The items of one page ask about the same files: a file unchanged
    // since it was judged keeps its verdict.
    struct Judged
    {
        qint64 size;
        QDateTime modified;
        // Can reveal a rewrite after which the modification time was set back to its old value.
        QDateTime changed;
        ImageVerdict verdict;
    };
    // Guards judged, which all threads share.
    static QMutex mutex;
    static QHash<QString, Judged> judged;
    const QString key = info.absoluteFilePath();
    {
        // Held for the lookup alone, so a slow picture does not block other threads. Two threads
        // may then judge the same file, and the later insert replaces the earlier.
        QMutexLocker lock(&mutex);
        const auto it = judged.constFind(key);
        if (it != judged.constEnd() && it->size == info.size() && it->modified == info.lastModified()
            && it->changed == info.metadataChangeTime())
            return it->verdict;
    }
    // Opened as the image items open it: the suffix counts in Qt's choice.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImageVerdict::Unknown;
    const ImageVerdict verdict = verdictOf(&file);
    QMutexLocker lock(&mutex);
    // Emptying the table at 256 entries keeps it bounded; a dropped verdict costs one more check.
    if (judged.size() >= 256)
        judged.clear();
    judged.insert(key, { info.size(), info.lastModified(), info.metadataChangeTime(), verdict });
    return verdict;
}

ImageVerdict checkImageData(const QByteArray& data)
{
    // QBuffer wants a pointer to a non-const array; the copy shares its bytes with data, and
    // reading does not detach it.
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return verdictOf(&buffer);
}

bool imageFileFits(const QString& path)
{
    // Unknown refuses as well: a picture whose size cannot be told is not decoded.
    return checkImageFile(path) == ImageVerdict::Fits;
}

bool imageDataFits(const QByteArray& data)
{
    return checkImageData(data) == ImageVerdict::Fits;
}

} // namespace tesyra::datamodel
