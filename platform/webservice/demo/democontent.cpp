/*
 * Builds demonstration content from code: painted pictures, a clip when GStreamer is installed,
 * pages of blocks, course archives and the JSON files around them. The home folder, the service
 * seed and the default model draw on the same small tables, so their ids and names agree. For a
 * course, Media puts files into a temporary folder, page functions fill a Package that refers to
 * them, and writeArchive packs it, so the folder has to outlive the packing. The entry points
 * return false with the reason in *error, which must not be null.
 */
#include "democontent.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtMath>

#include <functional>

#include "common/privatefile.h"
#include "core/packagewriter.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/category.h"
#include "datamodel/course.h"
#include "datamodel/kid.h"
#include "datamodel/package.h"
#include "datamodel/page.h"
#include "datamodel/tesyramodel.h"
#include "datamodel/topic.h"
#include "datamodel/version.h"

namespace tesyra::demo {

using namespace datamodel;

namespace {

// modelTopic parses this with a fixed pattern, so the two have to change together; a text that
// does not match gives an invalid date. The seed takes the text as it stands.
const QString kCreated = QStringLiteral("2026-09-01 08:00:00");

// The id is what DemoTopic::categoryId refers to.
struct DemoCategory
{
    int id;
    QString name;
};

// The service's categories (English, top level), as the seed and the
// default model both hold them.
QVector<DemoCategory> categories()
{
    return { { 1, QStringLiteral("Science") }, { 2, QStringLiteral("Mathematics") }, { 3, QStringLiteral("Reading") } };
}

// One topic with its single course. The id serves for both, and package is at once the archive's
// base name and the key by which buildArchive chooses the pages.
struct DemoTopic
{
    int id;
    QString name;
    QString description;
    // This and the name below repeat an entry of categories() and have to be kept in step with it
    // by hand.
    int categoryId;
    QString category;
    QString package;
    // Whether layOutHome puts the topic into the home folder; writeSeed takes the topic either
    // way.
    bool inHome;
};

const QList<DemoTopic>& topics()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and no order of static initialisation matters.
    static const QList<DemoTopic> list {
        { 1, QStringLiteral("Farm animals"), QStringLiteral("Who lives on the farm, and what do they give us?"), 1,
          QStringLiteral("Science"), QStringLiteral("demo-farm-animals"), true },
        { 2, QStringLiteral("Shapes and colours"), QStringLiteral("Circles, squares and triangles in colour."), 2,
          QStringLiteral("Mathematics"), QStringLiteral("demo-shapes"), true },
        { 3, QStringLiteral("First words"), QStringLiteral("Read and write your first words."), 3,
          QStringLiteral("Reading"), QStringLiteral("demo-first-words"), false },
    };
    return list;
}

struct DemoKid
{
    int id;
    QString name;
    QString classroom;
};

const QList<DemoKid>& kids()
{
    static const QList<DemoKid> list {
        { 1, QStringLiteral("Léa"), QStringLiteral("CE1") },
        { 2, QStringLiteral("Hugo"), QStringLiteral("CP") },
    };
    return list;
}

// --- Pictures ---------------------------------------------------------------

using Drawing = std::function<void(QPainter&, const QRectF&)>;

// Runs drawing on a fresh image and saves it as PNG; false when the file cannot be written. The
// rectangle passed on starts at (0, 0), which the drawings below count on, and the default size is
// the one their fixed coordinates are made for.
bool drawPicture(const QString& path, const Drawing& drawing, QSize size = QSize(640, 480))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; white is what shows where a drawing leaves a gap.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter, QRectF(QPointF(0, 0), size));
    // The painter has to let go of the image before it is saved.
    painter.end();
    return image.save(path, "PNG");
}

// Places things by fractions of r, so it fits other sizes without a scale: at 640 by 480 the sun
// is centred at (544, 86.4) with a radius of 43.2. It leaves the painter without a pen, so a
// drawing that goes on from here sets its own.
void drawMeadow(QPainter& p, const QRectF& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor("#81d4fa"));
    sky.setColorAt(1, QColor("#e1f5fe"));
    p.fillRect(r, sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#fdd835"));
    p.drawEllipse(QPointF(r.width() * 0.85, r.height() * 0.18), r.height() * 0.09, r.height() * 0.09);
    QPainterPath hills;
    hills.moveTo(0, r.height() * 0.65);
    hills.cubicTo(r.width() * 0.3, r.height() * 0.5, r.width() * 0.6, r.height() * 0.8, r.width(), r.height() * 0.6);
    hills.lineTo(r.width(), r.height());
    hills.lineTo(0, r.height());
    hills.closeSubpath();
    p.setBrush(QColor("#7cb342"));
    p.drawPath(hills);
}

void drawCow(QPainter& p, const QRectF& r)
{
    // Painted before the scaling below, because the meadow measures in the units of r itself.
    drawMeadow(p, r);
    // The fixed coordinates are for a picture 480 high; a height of 240 gives 0.5 and halves them,
    // pen widths included. Only the height counts, so a picture narrower than 4:3 would cut off
    // the right side.
    const qreal s = r.height() / 480.0;
    p.save();
    p.scale(s, s);
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(Qt::white);
    // The legs come before the body, which then covers their tops: they start at 300 and the body
    // reaches down to 330.
    for (int x : { 190, 240, 380, 430 })
        p.drawRect(QRectF(x, 300, 28, 110));
    p.drawRoundedRect(QRectF(170, 190, 300, 140), 60, 60);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(230, 210, 70, 50));
    p.drawEllipse(QRectF(360, 250, 60, 45));
    p.setBrush(Qt::white);
    // The head comes after the body and overlaps its right end; muzzle and eyes follow on top of
    // it.
    p.drawEllipse(QRectF(430, 130, 120, 110));
    p.setBrush(QColor("#f8bbd0"));
    p.drawEllipse(QRectF(450, 200, 90, 50));
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(462, 160, 16, 16));
    p.drawEllipse(QRectF(510, 160, 16, 16));
    p.setBrush(QColor("#f8bbd0"));
    p.drawEllipse(QRectF(320, 320, 50, 30));
    p.restore();
}

void drawHen(QPainter& p, const QRectF& r)
{
    drawMeadow(p, r);
    const qreal s = r.height() / 480.0;
    p.save();
    p.scale(s, s);
    p.setPen(QPen(QColor("#5d4037"), 4));
    p.setBrush(QColor("#a1887f"));
    // Body first, then the head over it; comb, beak and eye are painted later so that they lie on
    // top.
    p.drawEllipse(QRectF(200, 200, 240, 170));
    p.drawEllipse(QRectF(380, 130, 110, 110));
    p.setBrush(QColor("#e53935"));
    p.drawEllipse(QRectF(410, 105, 30, 35));
    p.drawEllipse(QRectF(435, 100, 30, 40));
    p.setBrush(QColor("#ffb300"));
    QPolygonF beak;
    // The beak's left corners lie just inside the head's right edge at 490, so no gap shows
    // between them.
    beak << QPointF(488, 175) << QPointF(530, 190) << QPointF(486, 200);
    p.drawPolygon(beak);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(450, 160, 14, 14));
    p.setPen(QPen(QColor("#ffb300"), 8));
    p.drawLine(QPointF(290, 365), QPointF(280, 420));
    p.drawLine(QPointF(350, 365), QPointF(360, 420));
    // The eggs have no outline, and come last so that they lie in front of the hen.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#fff8e1"));
    p.drawEllipse(QRectF(120, 360, 60, 75));
    p.drawEllipse(QRectF(170, 375, 55, 65));
    p.restore();
}

void drawShapes(QPainter& p, const QRectF& r)
{
    p.fillRect(r, QColor("#fffde7"));
    const qreal s = r.height() / 480.0;
    p.save();
    p.scale(s, s);
    p.setPen(QPen(Qt::black, 5));
    // The three fill colours appear again as font colours in the text of shapes(), which names the
    // figures by colour; change them together.
    p.setBrush(QColor("#e53935"));
    p.drawEllipse(QRectF(40, 140, 170, 170));
    p.setBrush(QColor("#1e88e5"));
    p.drawRect(QRectF(245, 140, 170, 170));
    p.setBrush(QColor("#43a047"));
    QPolygonF triangle;
    // As high as its neighbours, from 140 to 310, so the three figures stand on one line.
    triangle << QPointF(535, 140) << QPointF(625, 310) << QPointF(445, 310);
    p.drawPolygon(triangle);
    p.restore();
}

void drawRoundThings(QPainter& p, const QRectF& r)
{
    p.fillRect(r, QColor("#f3e5f5"));
    const qreal s = r.height() / 480.0;
    p.save();
    p.scale(s, s);
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(QColor("#ff9800"));
    p.drawEllipse(QRectF(60, 150, 160, 160));
    p.setPen(QPen(Qt::black, 3));
    // Lines fan out from the top of the orange disc, (140, 150), to points on its edge, taken from
    // its centre (140, 230) and radius 80 in steps of half a radian. The first ends at (220, 230),
    // the last, at 2.5 radians, near (76, 278).
    for (int i = 0; i < 6; ++i)
        p.drawLine(QPointF(140, 150), QPointF(140 + 80 * qCos(i * 0.5), 230 + 80 * qSin(i * 0.5)));
    p.setPen(QPen(Qt::black, 4));
    p.setBrush(QColor("#8d6e63"));
    // The square in the middle is the wrong choice of the quiz in shapes(), whose answers follow
    // the picture from left to right.
    p.drawRect(QRectF(300, 170, 120, 120));
    p.setBrush(QColor("#ffeb3b"));
    p.drawEllipse(QRectF(470, 170, 120, 120));
    p.restore();
}

void drawSun(QPainter& p, const QRectF& r)
{
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor("#4fc3f7"));
    sky.setColorAt(1, QColor("#b3e5fc"));
    p.fillRect(r, sky);
    const QPointF centre = r.center();
    p.setPen(QPen(QColor("#f9a825"), 10, Qt::SolidLine, Qt::RoundCap));
    for (int i = 0; i < 12; ++i) {
        // Twelve rays, 30 degrees apart. They run from 0.28 to 0.42 of the height and the disc
        // ends at 0.22, so a ring of sky stays between: at 480 high the disc's radius is 105.6 and
        // the rays begin at 134.4.
        const qreal a = i * M_PI / 6;
        p.drawLine(centre + QPointF(qCos(a), qSin(a)) * r.height() * 0.28,
                   centre + QPointF(qCos(a), qSin(a)) * r.height() * 0.42);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor("#fdd835"));
    p.drawEllipse(centre, r.height() * 0.22, r.height() * 0.22);
}

void drawNumber(QPainter& p, const QRectF& r, int number)
{
    // The hue steps by 37 degrees and wraps round: 1 gives 37, 10 gives 370 and so 10. As 37 and
    // 360 share no factor, 360 numbers in a row get different hues. Low saturation and high
    // brightness keep the black digits readable.
    p.fillRect(r, QColor::fromHsv((number * 37) % 360, 60, 250));
    QFont font = p.font();
    // A size in pixels ties the digits to the picture and not to the screen's resolution: a height
    // of 240 gives 120.
    font.setPixelSize(int(r.height() * 0.5));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(r, Qt::AlignCenter, QString::number(number));
}

// --- Blocks -----------------------------------------------------------------

// The grid cells a block covers, counted from 0 here, row by row; stored
// counted from 1.
QList<int> cells(std::initializer_list<int> list)
{
    // On a page of three columns, { 3, 4, 5 } is the second row and is stored as 4, 5, 6.
    QList<int> position;
    for (int cell : list)
        position.append(cell + 1);
    return position;
}

// Puts block at position on page; the page keeps a copy of it.
template <typename Block>
void place(Page& page, Block& block, QList<int> position)
{
    // Has to come before the add, since the page's copy does not follow later changes to block.
    block.setPosition(position);
    page.blockList().add(&block);
}

// A block of the kind set belongs to, its one text set, put at position.
template <typename Block>
void addBlock(Page& page, void (Block::*set)(const QString&), const QString& value, QList<int> position)
{
    // Block is deduced from the setter passed in: &BlockText::setText makes a BlockText. The
    // setter therefore has to be declared in the kind's own class, as one inherited from a base
    // would deduce the base.
    Block block;
    (block.*set)(value);
    place(page, block, position);
}

void addText(Page& page, const QString& html, QList<int> position)
{
    addBlock(page, &BlockText::setText, html, position);
}

void addImage(Page& page, const QString& file, QList<int> position)
{
    addBlock(page, &BlockImage::setImage, file, position);
}

void addVideo(Page& page, const QString& file, QList<int> position)
{
    addBlock(page, &BlockVideo::setVideo, file, position);
}

void addLink(Page& page, const QString& link, QList<int> position)
{
    // Two values are set here, so this cannot go through addBlock, which calls a single setter.
    BlockLink block;
    block.setLink(link);
    block.setReadOnly(true);
    place(page, block, position);
}

void addInput(Page& page, const QString& placeholder, QList<int> position)
{
    addBlock(page, &BlockInputText::setPlaceholder, placeholder, position);
}

struct Choice
{
    QString text;
    bool right;
};

// Adds the choices in the order given. The caller has to match the right flags to kind: here the
// ONE_ANSWER and RIGHT_WRONG quizzes have one right choice, the MULTIPLE_ANSWER ones two.
void addQuiz(Page& page, BlockQuiz::Kind kind, const QString& question, const QList<Choice>& choices,
             QList<int> position)
{
    BlockQuiz block;
    block.set_kind(kind);
    block.set_question(question);
    for (const Choice& choice : choices)
        block.addChoice(choice.text, choice.right);
    place(page, block, position);
}

// The default grid has the cells 0, 1, 2 in its first row and 3, 4, 5 in its second. Another
// column count changes which cells lie below each other, so the numbers passed to cells() depend
// on it.
Page newPage(int columns = 3, int rows = 2)
{
    Page page;
    page.setColumnNumber(columns);
    page.setRowNumber(rows);
    page.setBackgroundColor(QStringLiteral("#ffffff"));
    return page;
}

// --- Media and packages -----------------------------------------------------

// A short test-pattern video, made by GStreamer's command line tool when
// it is installed; "" otherwise.
QString makeVideo(const QString& folder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("gst-launch-1.0"));
    // A missing tool is not an error: the caller gets the empty string and shows a picture
    // instead.
    if (tool.isEmpty())
        return QString();
    const QString path = folder + QStringLiteral("/farm-clip.ogv");
    QProcess process;
    // What the tool writes as errors appears among this program's own error output.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The arguments go to the tool directly, without a shell, so the exclamation marks need no
    // quoting. 90 frames at 15 a second make a clip of six seconds.
    process.start(tool, { QStringLiteral("-q"), QStringLiteral("videotestsrc"), QStringLiteral("num-buffers=90"),
                          QStringLiteral("pattern=ball"), QStringLiteral("!"),
                          QStringLiteral("video/x-raw,width=480,height=360,framerate=15/1"), QStringLiteral("!"),
                          // The encoder's fastest setting: the same frames in
                          // half the time, in a little more room.
                          QStringLiteral("theoraenc"), QStringLiteral("speed-level=2"), QStringLiteral("!"),
                          QStringLiteral("oggmux"), QStringLiteral("!"), QStringLiteral("filesink"),
                          QStringLiteral("location=%1").arg(path) });
    // Waits up to a minute. The wait also fails when the tool could not be started; after it, a
    // crash, an error code or an empty file count as no video.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0
        || QFileInfo(path).size() == 0) {
        // Ends a tool that ran out of time; on one that has already finished it does nothing.
        process.kill();
        return QString();
    }
    return path;
}

// The media of one course, drawn into the images/ and videos/ folders of
// the course's own folder, as an author's files are copied there: the
// package writer packs only files of the course's folders.
class Media
{
public:
    // Makes both folders at once. A failure is only remembered, so whoever uses the object has to
    // ask failed() before relying on the files.
    explicit Media(const QString& courseFolder)
        : m_folder(QDir::cleanPath(courseFolder))
    {
        for (const QString& sub : { imageFolder(), videoFolder() }) {
            if (!QDir().mkpath(sub))
                m_failed = true;
        }
    }

    QString courseFolder() const { return m_folder; }

    // The path of a picture drawn once into the course's images folder.
    QString picture(const QString& name, const Drawing& drawing, QSize size = QSize(640, 480))
    {
        // The name alone decides which file is meant: a second call with the same name gets the
        // first picture, even with another drawing or size.
        const QString path = imageFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
        // The path is returned on failure too, so that building pages needs no check at each
        // picture; failed() tells afterwards.
        if (!QFileInfo::exists(path) && !drawPicture(path, drawing, size))
            m_failed = true;
        return path;
    }

    QString video()
    {
        // A flag of its own, because an empty m_video may also mean that the attempt failed; the
        // tool is then not run again. A missing video does not set m_failed.
        if (!m_videoTried) {
            m_videoTried = true;
            m_video = makeVideo(videoFolder());
        }
        return m_video;
    }

    bool failed() const { return m_failed; }

private:
    QString imageFolder() const { return m_folder + QStringLiteral("/images"); }
    QString videoFolder() const { return m_folder + QStringLiteral("/videos"); }

    // Cleaned in the constructor, so it has no trailing slash and the names can be appended with
    // one.
    QString m_folder;
    QString m_video;
    bool m_videoTried = false;
    // Once set it stays set: one failed folder or picture spoils the whole course.
    bool m_failed = false;
};

// Four pages of three by two cells. The pictures are drawn first, as the image blocks take their
// paths.
void farmAnimals(Package& package, Media& media)
{
    const QString cow = media.picture(QStringLiteral("cow"), drawCow);
    const QString hen = media.picture(QStringLiteral("hen"), drawHen);
    const QString meadow = media.picture(QStringLiteral("meadow"), drawMeadow);

    Page first = newPage();
    addImage(first, cow, cells({ 0 }));
    addQuiz(first, BlockQuiz::MULTIPLE_ANSWER, QStringLiteral("Which animals lay eggs?"),
            { { QStringLiteral("The hen"), true },
              { QStringLiteral("The duck"), true },
              { QStringLiteral("The cow"), false } },
            cells({ 1 }));
    addInput(first, QStringLiteral("Write the name of a farm animal"), cells({ 2 }));
    addText(first,
            QStringLiteral("<h2>On the farm</h2><p>Look at the cow, answer the questions, then take the "
                           "<b>pen</b> and draw a fence around the cow.</p>"),
            cells({ 3, 4, 5 }));
    package.pageList().add(first);

    Page second = newPage();
    // Cells 0 and 3 lie below each other in three columns, so the hen fills the left side over
    // both rows.
    addImage(second, hen, cells({ 0, 3 }));
    addText(second,
            QStringLiteral("<h2>The hen</h2><p>A hen lays about one egg a day. Her chicks come out of "
                           "the eggs after three weeks.</p>"),
            cells({ 1, 2 }));
    addQuiz(second, BlockQuiz::ONE_ANSWER, QStringLiteral("Which animal gives us milk?"),
            { { QStringLiteral("The cow"), true },
              { QStringLiteral("The hen"), false },
              { QStringLiteral("The cat"), false } },
            cells({ 4, 5 }));
    package.pageList().add(second);

    Page third = newPage();
    const QString video = media.video();
    // Clip and picture take the same block of two by two cells, so the right column with link and
    // text stays the same either way.
    if (!video.isEmpty())
        addVideo(third, video, cells({ 0, 1, 3, 4 }));
    else
        addImage(third, meadow, cells({ 0, 1, 3, 4 }));
    addLink(third, QStringLiteral("https://en.wikipedia.org/wiki/Farm"), cells({ 2 }));
    addText(third, QStringLiteral("<p>Watch the ball bounce across the field, and read more about farms.</p>"),
            cells({ 5 }));
    package.pageList().add(third);

    Page fourth = newPage();
    fourth.setBackgroundImage(meadow);
    addText(fourth, QStringLiteral("<h1 align=\"center\">Well done!</h1>"), cells({ 0, 1, 2 }));
    // The middle of the second row; cells 3 and 5 stay empty and show the background picture.
    addInput(fourth, QStringLiteral("Which farm animal do you like best?"), cells({ 4 }));
    package.pageList().add(fourth);
}

// Three pages in the default grid; the texts and quizzes refer to what the two pictures show, so a
// changed drawing needs a look here.
void shapes(Package& package, Media& media)
{
    const QString shapesPicture = media.picture(QStringLiteral("shapes"), drawShapes);
    const QString round = media.picture(QStringLiteral("round-things"), drawRoundThings);

    Page first = newPage();
    addImage(first, shapesPicture, cells({ 0, 1 }));
    addText(first,
            QStringLiteral("<p>A <font color=\"#e53935\">red circle</font>, a "
                           "<font color=\"#1e88e5\">blue square</font> and a "
                           "<font color=\"#43a047\">green triangle</font>.</p>"),
            cells({ 2 }));
    addQuiz(first, BlockQuiz::ONE_ANSWER, QStringLiteral("How many sides has a triangle?"),
            { { QStringLiteral("3"), true }, { QStringLiteral("4"), false }, { QStringLiteral("5"), false } },
            cells({ 3, 4 }));
    addInput(first, QStringLiteral("Name something red"), cells({ 5 }));
    package.pageList().add(first);

    Page second = newPage();
    addImage(second, round, cells({ 0, 3 }));
    addQuiz(second, BlockQuiz::MULTIPLE_ANSWER, QStringLiteral("Which of these are round?"),
            { { QStringLiteral("An orange"), true },
              { QStringLiteral("A box"), false },
              { QStringLiteral("A plate"), true } },
            cells({ 1, 2 }));
    addText(second, QStringLiteral("<p>Draw a circle and a square with the pens.</p>"), cells({ 4, 5 }));
    package.pageList().add(second);

    Page third = newPage();
    addLink(third, QStringLiteral("https://en.wikipedia.org/wiki/Shape"), cells({ 0 }));
    addText(third, QStringLiteral("<p>Find three round things in your classroom and write them down.</p>"),
            cells({ 1, 2 }));
    addInput(third, QStringLiteral("Round things"), cells({ 3, 4, 5 }));
    package.pageList().add(third);
}

void firstWords(Package& package, Media& media)
{
    const QString sun = media.picture(QStringLiteral("sun"), drawSun);
    // Two by two cells, unlike the other courses, so the cell below 0 is 2 here and not 3.
    Page first = newPage(2, 2);
    addImage(first, sun, cells({ 0, 2 }));
    addText(first, QStringLiteral("<h1>sun</h1><p>The sun is hot and bright.</p>"), cells({ 1 }));
    addInput(first, QStringLiteral("Write: sun"), cells({ 3 }));
    package.pageList().add(first);

    Page second = newPage(2, 2);
    // The statement is false, so the choice labelled Wrong carries the right flag.
    addQuiz(second, BlockQuiz::RIGHT_WRONG, QStringLiteral("The sun is cold."),
            { { QStringLiteral("Right"), false }, { QStringLiteral("Wrong"), true } }, cells({ 0, 1 }));
    addText(second, QStringLiteral("<p>Now say the word out loud.</p>"), cells({ 2, 3 }));
    package.pageList().add(second);
}

bool writeArchive(Package& package, const QString& path, QString* error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // An archive left by an earlier run goes first, so the writer starts with no file at path.
    QFile::remove(path);
    core::PackageWriter writer(path, package);
    // The writer's work, on this thread: a tool has nothing else to do.
    writer.run();
    // The result is read only after run() has returned, as that call does the work.
    if (!writer.getResult()) {
        *error = QStringLiteral("Cannot write %1 : %2").arg(path, writer.getError());
        return false;
    }
    return true;
}

// The course of topic, its media drawn into a course folder of its own
// below mediaRoot, packed into path.
bool buildArchive(const DemoTopic& topic, const QString& mediaRoot, const QString& path, QString* error)
{
    // The folder is named after the package, so pictures of the same name in two courses do not
    // meet.
    Media media(mediaRoot + QLatin1Char('/') + topic.package);
    Package package;
    package.setName(topic.package);
    package.setDirectory(media.courseFolder());
    // The package name picks the pages. A name not listed falls through to firstWords, so a new
    // topic needs a branch of its own here.
    if (topic.package == QLatin1String("demo-farm-animals"))
        farmAnimals(package, media);
    else if (topic.package == QLatin1String("demo-shapes"))
        shapes(package, media);
    else
        firstWords(package, media);
    // Asked before packing, since the page functions go on after a picture that failed.
    if (media.failed()) {
        *error = QStringLiteral("Cannot draw the pictures of %1").arg(topic.name);
        return false;
    }
    return writeArchive(package, path, error);
}

// The topic as the home folder's model holds it, with one course in version 1. Topic and course
// share the id, and the course's package has to equal the base name of the archive beside the
// model.
Topic modelTopic(const DemoTopic& demo)
{
    Topic topic;
    topic.setDatabaseId(demo.id);
    topic.setName(demo.name);
    topic.setDescription(demo.description);
    topic.setCategoryId(demo.categoryId);
    topic.setCategory(demo.category);
    topic.setLangId(QStringLiteral("en"));
    // The author is the second user of writeSeed; id, name and mail have to agree with the entry
    // there.
    topic.setAuthorId(2);
    topic.setAuthorName(QStringLiteral("Alex Author"));
    topic.setAuthorMail(QStringLiteral("author@demo.test"));
    topic.setPublicationState(1);
    topic.setCreationDateTime(QDateTime::fromString(kCreated, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    Course course;
    course.setDatabaseId(demo.id);
    course.setVersion(1);
    course.setPackage(demo.package);
    course.setTopicId(demo.id);
    course.setCategoryId(demo.categoryId);
    course.setPublicationState(1);
    // Appended last, when its fields are filled in.
    topic.courseList().append(course);
    return topic;
}

QString homeOf(const QString& tree)
{
    // Made absolute, so the result does not depend on how the caller wrote tree.
    return QDir(tree).absolutePath() + QStringLiteral("/.tesyra");
}

bool writeModel(const QString& tree, TesyraModel& model, QString* error)
{
    const QString folder = homeOf(tree) + QStringLiteral("/backup/default");
    // The three levels go through makeFolder one by one, parents first, also when writeArchive has
    // already made them with mkpath.
    common::PrivateFile::makeFolder(homeOf(tree));
    common::PrivateFile::makeFolder(homeOf(tree) + QStringLiteral("/backup"));
    common::PrivateFile::makeFolder(folder);
    QString reason;
    if (!common::PrivateFile::write(folder + QStringLiteral("/tesyra.dat"), model.toJson(QJsonDocument::Indented),
                                    &reason)) {
        *error = QStringLiteral("Cannot write the model : %1").arg(reason);
        return false;
    }
    return true;
}

} // namespace

// Writes the archives first and the model last, so that a failed archive leaves no new model
// pointing to it. Archives finished before the failure stay where they are.
bool layOutHome(const QString& tree, QString* error)
{
    // Holds the drawn media while they are packed; its destructor removes the folder on each way
    // out.
    QTemporaryDir mediaFolder;
    if (!mediaFolder.isValid()) {
        *error = QStringLiteral("Cannot make a temporary folder");
        return false;
    }

    TesyraModel model;
    for (const DemoKid& demo : kids()) {
        Kid kid;
        kid.setDatabaseId(demo.id);
        kid.setName(demo.name);
        kid.setClassroom(demo.classroom);
        // The teacher is user 1 of writeSeed, which gives the kids there the same teacher.
        kid.setTeacherId(1);
        model.get_kidModel().kidList().add(kid);
    }
    const QString folder = homeOf(tree) + QStringLiteral("/backup/default");
    for (const DemoTopic& demo : topics()) {
        // With the table above, topics 1 and 2 go into the home, while topic 3 is found only in
        // the seed.
        if (!demo.inHome)
            continue;
        if (!buildArchive(demo, mediaFolder.path(), folder + QLatin1Char('/') + demo.package + QStringLiteral(".zip"),
                          error))
            return false;
        model.get_topicModel().topicList().add(modelTopic(demo));
    }
    return writeModel(tree, model, error);
}

// Makes a home with one course of pageCount pages, each with its own picture and one block of four
// kinds. A count of 0 or less gives a course without pages.
bool layOutBenchHome(const QString& tree, int pageCount, QString* error)
{
    QTemporaryDir mediaFolder;
    if (!mediaFolder.isValid()) {
        *error = QStringLiteral("Cannot make a temporary folder");
        return false;
    }
    Media media(mediaFolder.path() + QStringLiteral("/bench-pages"));
    Package package;
    package.setName(QStringLiteral("bench-pages"));
    package.setDirectory(media.courseFolder());
    for (int i = 0; i < pageCount; ++i) {
        // The counter starts at 0 and the pages at 1, so the first picture is page-1. The name
        // differs for each page, as Media would otherwise hand out the first picture again.
        const QString picture = media.picture(
            QStringLiteral("page-%1").arg(i + 1), [i](QPainter& p, const QRectF& r) { drawNumber(p, r, i + 1); },
            QSize(320, 240));
        // Asked in each round, so a full disk stops the run at the first picture that fails and
        // the message can name it.
        if (media.failed()) {
            *error = QStringLiteral("Cannot draw %1").arg(picture);
            return false;
        }
        Page page = newPage();
        addText(page, QStringLiteral("<h2>Page %1</h2><p>Read, answer and go on.</p>").arg(i + 1), cells({ 0 }));
        addImage(page, picture, cells({ 1 }));
        // One of the two flags is true for each number: page 1 has No as its right answer, page 2
        // has Yes.
        addQuiz(page, BlockQuiz::ONE_ANSWER, QStringLiteral("Is %1 even?").arg(i + 1),
                { { QStringLiteral("Yes"), (i + 1) % 2 == 0 }, { QStringLiteral("No"), (i + 1) % 2 != 0 } },
                cells({ 2 }));
        addInput(page, QStringLiteral("Write %1 in words").arg(i + 1), cells({ 3, 4, 5 }));
        package.pageList().add(page);
    }
    const QString folder = homeOf(tree) + QStringLiteral("/backup/default");
    if (!writeArchive(package, folder + QStringLiteral("/bench-pages.zip"), error))
        return false;

    TesyraModel model;
    Kid kid;
    kid.setDatabaseId(1);
    kid.setName(QStringLiteral("Léa"));
    kid.setClassroom(QStringLiteral("CE1"));
    model.get_kidModel().kidList().add(kid);
    // Made here and not taken from topics(), just to pass through modelTopic. The package name has
    // to match the archive written above; inHome is not read on this way.
    DemoTopic demo { 1,   QStringLiteral("Two hundred pages"), QString(),
                     1,   QStringLiteral("Science"),           QStringLiteral("bench-pages"),
                     true };
    model.get_topicModel().topicList().add(modelTopic(demo));
    return writeModel(tree, model, error);
}

// Gathers languages, users, categories, topics, courses, kids and updates in one JSON object, with
// each course's archive inside it. The file is written at the very end, so a failure before that
// leaves an older seed as it was.
bool writeSeed(const QString& file, QString* error)
{
    QTemporaryDir mediaFolder;
    if (!mediaFolder.isValid()) {
        *error = QStringLiteral("Cannot make a temporary folder");
        return false;
    }

    QJsonObject seed;
    seed.insert(QStringLiteral("languages"), QJsonArray { QJsonObject { { "id", "en" }, { "name", "English" } },
                                                          QJsonObject { { "id", "fr" }, { "name", "Français" } } });
    // The ids are referred to further down: the kids belong to teacher 1 and the topics to author
    // 2.
    seed.insert(QStringLiteral("users"), QJsonArray { QJsonObject { { "id", 1 },
                                                                    { "mail", "teacher@demo.test" },
                                                                    { "password", "Demo-Teacher-1" },
                                                                    { "firstName", "Sam" },
                                                                    { "lastName", "Teacher" },
                                                                    { "level", "LEVEL_1" },
                                                                    { "accessLevel", 1 },
                                                                    { "language", "en" } },
                                                      QJsonObject { { "id", 2 },
                                                                    { "mail", "author@demo.test" },
                                                                    { "password", "Demo-Author-2" },
                                                                    { "firstName", "Alex" },
                                                                    { "lastName", "Author" },
                                                                    { "level", "NONE" },
                                                                    { "accessLevel", 0 },
                                                                    { "language", "en" } } });
    QJsonArray categoryArray;
    // A parentId of -1 marks the top level, as in writeDefaultModel.
    for (const DemoCategory& demo : categories())
        categoryArray.append(
            QJsonObject { { "id", demo.id }, { "name", demo.name }, { "languageId", "en" }, { "parentId", -1 } });
    seed.insert(QStringLiteral("categories"), categoryArray);
    QJsonArray topicArray;
    QJsonArray courseArray;
    // Goes over the whole table without regard to inHome.
    for (const DemoTopic& demo : topics()) {
        topicArray.append(QJsonObject { { "id", demo.id },
                                        { "name", demo.name },
                                        { "description", demo.description },
                                        { "categoryId", demo.categoryId },
                                        { "authorId", 2 },
                                        { "creationDate", kCreated },
                                        { "publicationState", 1 } });
        // The archive lies beside the course's media folder of the same name, and both vanish with
        // the temporary folder.
        const QString archive = mediaFolder.path() + QLatin1Char('/') + demo.package + QStringLiteral(".zip");
        if (!buildArchive(demo, mediaFolder.path(), archive, error))
            return false;
        QFile in(archive);
        if (!in.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("Cannot read %1").arg(archive);
            return false;
        }
        // The archive is read whole and stored as Base64, four characters for three bytes, so it
        // takes a third more room in the seed. The course has the id of its topic, as in
        // modelTopic.
        courseArray.append(QJsonObject { { "id", demo.id },
                                         { "topicId", demo.id },
                                         { "version", 1 },
                                         { "package", demo.package },
                                         { "creationDate", kCreated },
                                         { "publicationState", 1 },
                                         { "archiveBase64", QString::fromLatin1(in.readAll().toBase64()) } });
    }
    seed.insert(QStringLiteral("topics"), topicArray);
    seed.insert(QStringLiteral("courses"), courseArray);
    QJsonArray kidArray;
    for (const DemoKid& demo : kids())
        kidArray.append(QJsonObject {
            { "id", demo.id }, { "name", demo.name }, { "teacherId", 1 }, { "classroom", demo.classroom } });
    seed.insert(QStringLiteral("kids"), kidArray);
    // The programs' update check finds the version they are: nothing to offer.
    QJsonArray updateArray;
    // The version fills both the number and the file name, so an entry follows the program's
    // version without an edit here.
    for (const char* app : { "11", "15" })
        updateArray.append(QJsonObject { { "app", app },
                                         { "number", Version::cst_version },
                                         { "updateDate", kCreated },
                                         { "file", QStringLiteral("tesyra-%1-%2.zip").arg(app, Version::cst_version) },
                                         { "installerSize", 1024 } });
    seed.insert(QStringLiteral("updates"), updateArray);

    QString reason;
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!common::PrivateFile::write(file, QJsonDocument(seed).toJson(QJsonDocument::Indented), &reason)) {
        *error = QStringLiteral("Cannot write %1 : %2").arg(file, reason);
        return false;
    }
    return true;
}

// Writes a model with just the version and the categories, without kids or topics. The categories
// come from the same table as the seed's, so their ids agree with the service.
bool writeDefaultModel(const QString& file, QString* error)
{
    TesyraModel model;
    model.setVersion(Version::cst_version);
    for (const DemoCategory& demo : categories()) {
        Category category;
        category.setDatabaseId(demo.id);
        category.set_name(demo.name);
        category.set_languageId(QStringLiteral("en"));
        category.set_parentId(-1);
        model.get_categoryModel().categoryList().add(category);
    }
    QString reason;
    QDir().mkpath(QFileInfo(file).absolutePath());
    if (!common::PrivateFile::write(file, model.toJson(QJsonDocument::Indented), &reason)) {
        *error = QStringLiteral("Cannot write %1 : %2").arg(file, reason);
        return false;
    }
    return true;
}

// Changes one value, configuration.application.url, in the two configuration files and keeps their
// other keys. If the second file fails, the first has already been changed.
bool setServiceUrl(const QString& tree, const QString& url, QString* error)
{
    const QStringList files { QDir(tree).absolutePath() + QStringLiteral("/conf/tesyra.json"),
                              homeOf(tree) + QStringLiteral("/tesyra.json") };
    for (const QString& path : files) {
        QFile in(path);
        // A file that cannot be opened is passed over, so a tree may hold one of the two or
        // neither, and the result is still true.
        if (!in.open(QIODevice::ReadOnly))
            continue;
        QJsonParseError parseError;
        QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &parseError);
        in.close();
        // Text that does not parse gives a null document, which is no object either, so both cases
        // end here before the file is touched.
        if (!document.isObject()) {
            *error = QStringLiteral("Cannot read %1 : %2").arg(path, parseError.errorString());
            return false;
        }
        QJsonObject root = document.object();
        // toObject() gives an empty object for a missing key, so absent levels are created on the
        // way.
        QJsonObject configuration = root.value(QStringLiteral("configuration")).toObject();
        QJsonObject application = configuration.value(QStringLiteral("application")).toObject();
        // The objects taken out are copies, so each changed one has to be put back into its
        // parent, from the innermost outwards; without that the new url would be lost.
        application.insert(QStringLiteral("url"), url);
        configuration.insert(QStringLiteral("application"), application);
        root.insert(QStringLiteral("configuration"), configuration);
        // A staged file may be a hard link into the staged tree: write a new file.
        QFile::remove(path);
        QString reason;
        if (!common::PrivateFile::write(path, QJsonDocument(root).toJson(QJsonDocument::Indented), &reason)) {
            *error = QStringLiteral("Cannot write %1 : %2").arg(path, reason);
            return false;
        }
    }
    return true;
}

} // namespace tesyra::demo
