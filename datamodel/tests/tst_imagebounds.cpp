/*
 * Feeds pictures made in memory to the image checks and compares the verdicts: Fits, Large,
 * Outside or Unknown. The helpers encode a small picture and overwrite the size in its header, or
 * write a short header by hand, so a picture that claims huge sides costs few bytes. These pieces
 * are then wrapped in icons, SVG and gzip to see that the verdict reaches through the layers.
 * data() judges the bytes directly, while files() writes them under fitting and misleading names
 * and judges the file.
 */
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "common/testpictures.h"
#include "datamodel/imagebounds.h"

using namespace tesyra::datamodel;
using tesyra::test::encodedImage;
using tesyra::test::gzipped;
using tesyra::test::iconAround;

// Lets QTest keep the verdict in a data column and fetch it again. The macro has to stand outside
// any namespace.
Q_DECLARE_METATYPE(tesyra::datamodel::ImageVerdict)

namespace {

QImage small()
{
    // A QImage made from a size has uninitialised pixels, so it is filled to give the same bytes
    // on each run.
    QImage image(30, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// Overwrites four bytes in place, so the array must already reach at + 3. 20000 is 0x4E20 and
// becomes 00 00 4E 20 when big, 20 4E 00 00 otherwise.
void put32(QByteArray* bytes, int at, quint32 value, bool big)
{
    for (int i = 0; i < 4; ++i)
        (*bytes)[at + i] = char(value >> (big ? 24 - 8 * i : 8 * i));
}

// A PNG whose header names w x h pixels (its data is a small picture's).
QByteArray pngOf(quint32 width, quint32 height)
{
    QByteArray bytes = encodedImage(small(), "PNG");
    // The width follows 8 bytes of signature, 4 of chunk length and 4 of chunk type. The chunk's
    // checksum is left as it was, so the verdict must not depend on it: a picture patched to 8000
    // x 5000 is expected to fit.
    put32(&bytes, 16, width, true);
    put32(&bytes, 20, height, true);
    return bytes;
}

// A bitmap entry's info header giving w x h (the height doubled, as icons
// keep their mask), with a few bytes of pixels.
QByteArray bitmapEntry(qint32 width, qint32 height)
{
    QByteArray header(40 + 64, '\0');
    put32(&header, 0, 40, false);
    put32(&header, 4, quint32(width), false);
    put32(&header, 8, quint32(2 * height), false);
    header[12] = 1;
    header[14] = 32;
    return header;
}

// The head goes before the root element, where a document type or a processing instruction has to
// stand. Both namespaces are declared so that tests can use the xlink prefix without more ado.
QByteArray svgWith(const QString& inner, const QString& head = QString())
{
    return (head
            + QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                             "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"40\" height=\"40\">")
            + inner + QStringLiteral("</svg>"))
        .toUtf8();
}

// The link says PNG whatever the bytes are; the test of an embedded icon uses this to check that
// content counts and not the declared type.
QString imageHref(const QByteArray& picture)
{
    return QStringLiteral("<image width=\"40\" height=\"40\" xlink:href=\"data:image/png;base64,%1\"/>")
        .arg(QString::fromLatin1(picture.toBase64()));
}

// A GIF whose logical screen is small and whose one frame is w x h.
QByteArray gifWithFrame(quint16 width, quint16 height)
{
    QByteArray bytes("GIF89a", 6);
    // The length is passed because the bytes contain zeros, at which a plain C string would end.
    bytes.append("\x0a\0\x0a\0\0\0\0", 7);
    QByteArray frame("\x2c\0\0\0\0\0\0\0\0\0", 10);
    // Sizes are stored low byte first: 65000 is 0xFDE8 and becomes E8 FD.
    frame[5] = char(width & 0xff);
    frame[6] = char(width >> 8);
    frame[7] = char(height & 0xff);
    frame[8] = char(height >> 8);
    bytes.append(frame);
    bytes.append("\x02\x02\x44\x01\0\x3b", 6);
    return bytes;
}

QByteArray jpegOf(quint16 width, quint16 height)
{
    QByteArray bytes = encodedImage(small(), "JPEG");
    // The frame header's position depends on the segments before it, so its marker is searched
    // for. Height comes before width here, both high byte first.
    const int sof = bytes.indexOf("\xff\xc0");
    bytes[sof + 5] = char(height >> 8);
    bytes[sof + 6] = char(height & 0xff);
    bytes[sof + 7] = char(width >> 8);
    bytes[sof + 8] = char(width & 0xff);
    return bytes;
}

} // namespace

class TestImageBounds : public QObject
{
    Q_OBJECT
private slots:
    // Every kind of picture, judged as bytes: small ones fit, huge ones
    // (whatever wraps them) are refused, SVGs naming anything outside
    // themselves are refused.
    void data_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ImageVerdict>("verdict");
        const QByteArray hugePng = pngOf(20000, 20000);
        const QByteArray smallPng = encodedImage(small(), "PNG");
        QTest::newRow("small PNG") << smallPng << ImageVerdict::Fits;
        QTest::newRow("huge PNG") << hugePng << ImageVerdict::Large;
        // The product of these sides is about 1.8e19, past the range of a signed 64-bit integer,
        // so a plain multiplication could wrap to a small or negative count.
        QTest::newRow("PNG of the largest sides") << pngOf(0xffffffff, 0xffffffff) << ImageVerdict::Large;
        // 8000 x 5000 is 40,000,000 pixels and still fits, so the bound is inclusive; one more row
        // makes 40,008,000 and is refused.
        QTest::newRow("PNG at the bound") << pngOf(8000, 5000) << ImageVerdict::Fits;
        QTest::newRow("PNG one row past the bound") << pngOf(8000, 5001) << ImageVerdict::Large;
        QTest::newRow("small JPEG") << encodedImage(small(), "JPEG") << ImageVerdict::Fits;
        QTest::newRow("huge JPEG") << jpegOf(20000, 20000) << ImageVerdict::Large;
        QTest::newRow("small BMP") << encodedImage(small(), "BMP") << ImageVerdict::Fits;
        QTest::newRow("small PPM") << encodedImage(small(), "PPM") << ImageVerdict::Fits;
        QTest::newRow("small XPM") << encodedImage(small(), "XPM") << ImageVerdict::Fits;
        QTest::newRow("huge XPM") << QByteArrayLiteral("/* XPM */\nstatic char *x[] = {\n\"20000 20000 1 1\",\n"
                                                       "\"a c #ffffff\",\n\"a\"};\n")
                                  << ImageVerdict::Large;
        // A header without any pixels: the size alone must be enough for the verdict.
        QTest::newRow("huge PPM") << QByteArrayLiteral("P6\n20000 20000\n255\n") << ImageVerdict::Large;
        QByteArray hugeBmp = encodedImage(small(), "BMP");
        put32(&hugeBmp, 18, 20000, false);
        // A negative height is how a BMP marks rows stored from the top. The expected verdict is
        // Unknown and not Large, since no size is obtained from it.
        put32(&hugeBmp, 22, quint32(-20000), false);
        QTest::newRow("huge BMP, which Qt does not read") << hugeBmp << ImageVerdict::Unknown;
        QTest::newRow("small GIF") << gifWithFrame(10, 10) << ImageVerdict::Fits;
        // The screen is 10 x 10 as in the row before, so the refusal has to come from the frame's
        // own size.
        QTest::newRow("GIF frame past its screen") << gifWithFrame(65000, 65000) << ImageVerdict::Large;
        QTest::newRow("icon of a small PNG") << iconAround(smallPng) << ImageVerdict::Fits;
        QTest::newRow("icon of a huge PNG") << iconAround(hugePng) << ImageVerdict::Large;
        QTest::newRow("icon of a small bitmap") << iconAround(bitmapEntry(32, 32)) << ImageVerdict::Fits;
        QTest::newRow("icon of a huge bitmap") << iconAround(bitmapEntry(20000, 20000)) << ImageVerdict::Large;
        QByteArray cursor = iconAround(hugePng);
        // The third byte is the only difference between this cursor and the icon, so both must
        // take the same path to the embedded picture.
        cursor[2] = 2;
        QTest::newRow("cursor of a huge PNG") << cursor << ImageVerdict::Large;
        // Read without its unit, 300 x 300 would fit easily; the inches have to be converted
        // before the size is judged.
        QTest::newRow("SVG of a huge size in inches")
            << QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"300in\" height=\"300in\"/>")
            << ImageVerdict::Large;
        QTest::newRow("small SVG") << svgWith(QStringLiteral("<rect width=\"10\" height=\"10\"/>"))
                                   << ImageVerdict::Fits;
        // The small viewBox must not hide the canvas, which is what gets drawn.
        QTest::newRow("SVG of a huge canvas")
            << QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20000\" height=\"20000\" "
                                 "viewBox=\"0 0 40 40\"/>")
            << ImageVerdict::Large;
        QTest::newRow("SVG embedding a small PNG") << svgWith(imageHref(smallPng)) << ImageVerdict::Fits;
        QTest::newRow("SVG embedding a huge PNG") << svgWith(imageHref(hugePng)) << ImageVerdict::Large;
        QTest::newRow("SVG embedding an icon of a huge PNG")
            << svgWith(imageHref(iconAround(hugePng))) << ImageVerdict::Large;
        // One picture has 16 million pixels and would fit, three have 48 million: embedded
        // pictures are added up.
        QTest::newRow("SVG embedding many PNGs that add up past the bound")
            << svgWith(imageHref(pngOf(4000, 4000)).repeated(3)) << ImageVerdict::Large;
        const QByteArray nestedHuge = svgWith(imageHref(hugePng));
        QTest::newRow("SVG embedding an SVG embedding a huge PNG")
            << svgWith(QStringLiteral("<image xlink:href=\"data:image/svg+xml;base64,%1\"/>")
                           .arg(QString::fromLatin1(nestedHuge.toBase64())))
            << ImageVerdict::Large;
        // No bitmap is involved here; the inner SVG's own canvas is too large although the outer
        // one is 40 x 40.
        QTest::newRow("SVG embedding an SVG of a huge size")
            << svgWith(QStringLiteral("<image xlink:href=\"data:image/svg+xml;base64,%1\"/>")
                           .arg(QString::fromLatin1(QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" "
                                                                      "width=\"20000\" height=\"20000\"/>")
                                                        .toBase64())))
            << ImageVerdict::Large;
        // Four levels of ten references repeat the first entity 10,000 times from a short text.
        // The reading breaks off, so the verdict is Unknown.
        QTest::newRow("SVG of entities expanding past Qt's limit")
            << svgWith(QStringLiteral("<text>&e4;</text>"),
                       QStringLiteral("<!DOCTYPE svg [<!ENTITY e0 \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\">"
                                      "<!ENTITY e1 \"&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;\">"
                                      "<!ENTITY e2 \"&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;\">"
                                      "<!ENTITY e3 \"&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;&e2;\">"
                                      "<!ENTITY e4 \"&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;&e3;\">]>"))
            << ImageVerdict::Unknown;
        QTest::newRow("small svgz") << gzipped(svgWith(imageHref(smallPng))) << ImageVerdict::Fits;
        QTest::newRow("svgz embedding a huge PNG") << gzipped(svgWith(imageHref(hugePng))) << ImageVerdict::Large;
        // The filler alone is as long as the text bound, so the markup around it pushes the
        // inflated text past, while the compressed bytes stay few.
        QTest::newRow("svgz inflating past the text bound")
            << gzipped(svgWith(QStringLiteral("<desc>%1</desc>").arg(QString(int(cst_maxSvgBytes), QLatin1Char('x')))))
            << ImageVerdict::Large;
        QTest::newRow("svgz in svgz") << gzipped(gzipped(svgWith(imageHref(hugePng)))) << ImageVerdict::Large;
        // Each embedded svgz inflates within the text bound, all of them
        // together past it.
        const QString svgzHref =
            QStringLiteral("<image xlink:href=\"data:image/svg+xml;base64,%1\"/>")
                .arg(QString::fromLatin1(
                    gzipped(svgWith(QStringLiteral("<g/>").repeated(int(cst_maxSvgBytes / 4) - 100))).toBase64()));
        // The filler element has 4 characters and is repeated 100 times fewer than would fill the
        // bound, which leaves 400 bytes for the root element. With a total of n such bounds, n + 1
        // copies go past it and n - 1 copies stay within.
        QTest::newRow("SVG embedding svgz texts past the total text bound")
            << svgWith(svgzHref.repeated(int(cst_maxSvgTotalBytes / cst_maxSvgBytes) + 1)) << ImageVerdict::Large;
        QTest::newRow("SVG embedding svgz texts within the total text bound")
            << svgWith(svgzHref.repeated(int(cst_maxSvgTotalBytes / cst_maxSvgBytes) - 1)) << ImageVerdict::Fits;
        // What names something outside the SVG.
        const QString photo = QStringLiteral("/home/someone/photo.png");
        // Nothing creates this file, so naming it must be enough for the verdict, whether it
        // exists or not.
        QTest::newRow("image by absolute path")
            << svgWith(QStringLiteral("<image width=\"40\" height=\"40\" xlink:href=\"%1\"/>").arg(photo))
            << ImageVerdict::Outside;
        QTest::newRow("image by file URL")
            << svgWith(QStringLiteral("<image xlink:href=\"file://%1\"/>").arg(photo)) << ImageVerdict::Outside;
        QTest::newRow("image by relative path")
            << svgWith(QStringLiteral("<image xlink:href=\"../photo.png\"/>")) << ImageVerdict::Outside;
        QTest::newRow("image by web address")
            << svgWith(QStringLiteral("<image xlink:href=\"http://127.0.0.1/photo.png\"/>")) << ImageVerdict::Outside;
        QTest::newRow("image by href without xlink")
            << svgWith(QStringLiteral("<image href=\"%1\"/>").arg(photo)) << ImageVerdict::Outside;
        // The prefix is free to choose, so the attribute has to be recognised by its namespace and
        // not by the text "xlink".
        QTest::newRow("image by another prefix")
            << svgWith(QStringLiteral("<image xmlns:l=\"http://www.w3.org/1999/xlink\" l:href=\"%1\"/>").arg(photo))
            << ImageVerdict::Outside;
        // Begins almost like a data link, but the space and the missing colon make it a relative
        // path.
        QTest::newRow("image by a path starting with a space")
            << svgWith(QStringLiteral("<image xlink:href=\" data.png\"/>")) << ImageVerdict::Outside;
        // A leading # does not excuse an image link, though it does for the use element two rows
        // on: what counts as inside depends on the element.
        QTest::newRow("image by a name like a fragment")
            << svgWith(QStringLiteral("<image xlink:href=\"#photo.png\"/>")) << ImageVerdict::Outside;
        QTest::newRow("use of another file")
            << svgWith(QStringLiteral("<use xlink:href=\"other.svg#shape\"/>")) << ImageVerdict::Outside;
        QTest::newRow("use inside the SVG")
            << svgWith(QStringLiteral("<defs><rect id=\"r\" width=\"5\" height=\"5\"/></defs>"
                                      "<use xlink:href=\"#r\"/>"))
            << ImageVerdict::Fits;
        QTest::newRow("CSS url in a style attribute")
            << svgWith(QStringLiteral("<rect width=\"5\" height=\"5\" style=\"fill:url(%1)\"/>").arg(photo))
            << ImageVerdict::Outside;
        // Spaces and quotes inside the brackets must be skipped before the # is looked for, or
        // this harmless reference would be refused.
        QTest::newRow("CSS url of a fragment")
            << svgWith(QStringLiteral("<linearGradient id=\"g\"/><rect width=\"5\" height=\"5\" "
                                      "style=\"fill:url( '#g')\" fill=\"url(#g)\"/>"))
            << ImageVerdict::Fits;
        QTest::newRow("CSS url in a presentation attribute")
            << svgWith(QStringLiteral("<rect width=\"5\" height=\"5\" fill=\"url(%1)\"/>").arg(photo))
            << ImageVerdict::Outside;
        // An import needs no url( ) around its target, so a search for that word alone would miss
        // it.
        QTest::newRow("style sheet importing")
            << svgWith(QStringLiteral("<style>@import \"%1\";</style>").arg(photo)) << ImageVerdict::Outside;
        QTest::newRow("style sheet with url")
            << svgWith(QStringLiteral("<style><![CDATA[rect { fill: url(\"%1\") }]]></style>").arg(photo))
            << ImageVerdict::Outside;
        QTest::newRow("style sheet processing instruction")
            << svgWith(QString(), QStringLiteral("<?xml-stylesheet href=\"%1\"?>").arg(photo)) << ImageVerdict::Outside;
        QTest::newRow("external entity") << svgWith(
            QStringLiteral("<text>&ext;</text>"),
            QStringLiteral("<!DOCTYPE svg [<!ENTITY ext SYSTEM \"file://%1\">]>").arg(photo))
                                         << ImageVerdict::Outside;
        // The attribute itself shows just an entity, so the link has to be judged after the entity
        // is expanded.
        QTest::newRow("internal entity naming a file")
            << svgWith(QStringLiteral("<image xlink:href=\"&where;\"/>"),
                       QStringLiteral("<!DOCTYPE svg [<!ENTITY where \"%1\">]>").arg(photo))
            << ImageVerdict::Outside;
        // The usual SVG document type also names a web address, but it must not count as an
        // outside reference, or many ordinary files would be refused.
        QTest::newRow("document type of the standard")
            << svgWith(QString(), QStringLiteral("<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                                 "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"))
            << ImageVerdict::Fits;
        QTest::newRow("svgz naming a file")
            << gzipped(svgWith(QStringLiteral("<image xlink:href=\"%1\"/>").arg(photo))) << ImageVerdict::Outside;
        // The outer SVG holds its content in a data link and names nothing outside, so the verdict
        // must come from the inner text.
        QTest::newRow("SVG embedding an SVG naming a file") << svgWith(
            QStringLiteral("<image xlink:href=\"data:image/svg+xml;base64,%1\"/>")
                .arg(QString::fromLatin1(svgWith(QStringLiteral("<image xlink:href=\"%1\"/>").arg(photo)).toBase64())))
                                                            << ImageVerdict::Outside;
        // What cannot be bounded.
        QTest::newRow("no picture") << QByteArrayLiteral("just some text") << ImageVerdict::Unknown;
        QTest::newRow("empty") << QByteArray() << ImageVerdict::Unknown;
        // The elements are never closed, so the document cannot be read to its end and even a
        // harmless start does not make it fit.
        QTest::newRow("broken SVG") << QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\"><g>")
                                    << ImageVerdict::Unknown;
        QTest::newRow("damaged gzip") << QByteArrayLiteral("\x1f\x8b\x08\x00garbage") << ImageVerdict::Unknown;
        // The length is given because of the zero bytes. The header is complete but counts no
        // pictures, which leaves nothing to measure.
        QTest::newRow("icon with no entry") << QByteArray("\0\0\1\0\0\0", 6) << ImageVerdict::Unknown;
    }
    void data()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(ImageVerdict, verdict);
        QCOMPARE(checkImageData(bytes), verdict);
    }

    // Files are judged by their bytes, whatever their name says.
    void files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<ImageVerdict>("verdict");
        // One set of bytes under several names: the verdict must stay the same with a wrong suffix
        // or none.
        const QByteArray hugeIcon = iconAround(pngOf(20000, 20000));
        QTest::newRow("icon") << "big.ico" << hugeIcon << ImageVerdict::Large;
        QTest::newRow("icon named .png") << "big.png" << hugeIcon << ImageVerdict::Large;
        QTest::newRow("icon named .jpg") << "big.jpg" << hugeIcon << ImageVerdict::Large;
        QTest::newRow("icon with no suffix") << "big" << hugeIcon << ImageVerdict::Large;
        QTest::newRow("SVG named .png") << "big.png" << svgWith(imageHref(pngOf(20000, 20000))) << ImageVerdict::Large;
        QTest::newRow("svgz named .svg") << "big.svg" << gzipped(svgWith(imageHref(pngOf(20000, 20000))))
                                         << ImageVerdict::Large;
        // The reverse case: a misleading suffix alone is no reason to refuse a small picture.
        QTest::newRow("small PNG named .ico") << "small.ico" << encodedImage(small(), "PNG") << ImageVerdict::Fits;
        QTest::newRow("small PNG named .jpg") << "small.jpg" << encodedImage(small(), "PNG") << ImageVerdict::Fits;
        QTest::newRow("small svgz") << "small.svgz" << gzipped(svgWith(QString())) << ImageVerdict::Fits;
    }
    void files()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(ImageVerdict, verdict);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // write() returns a qint64 and QCOMPARE wants equal types on both sides, hence the cast.
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        // Closing flushes the buffer; without it the check, which opens the file by name, could
        // see too few bytes.
        file.close();
        QCOMPARE(checkImageFile(file.fileName()), verdict);
        // The short form reduces four verdicts to two: Large, Outside and Unknown all give false.
        QCOMPARE(imageFileFits(file.fileName()), verdict == ImageVerdict::Fits);
    }

    void missingFiles()
    {
        QTemporaryDir dir;
        QCOMPARE(checkImageFile(dir.filePath(QStringLiteral("none.png"))), ImageVerdict::Unknown);
        // The folder exists but holds no picture bytes of its own, so it gets the same verdict as
        // a missing file.
        QCOMPARE(checkImageFile(dir.path()), ImageVerdict::Unknown);
        QVERIFY(!imageFileFits(QString()));
    }
};

QTEST_MAIN(TestImageBounds)
#include "tst_imagebounds.moc"
