#include "core/resultmerge.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

#include "common/translator.h"
#include "datamodel/block.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"
#include "datamodel/package.h"
#include "datamodel/page.h"
#include "datamodel/richtextbounds.h"

namespace tesyra::core {

namespace {

using datamodel::Block;
using datamodel::BlockQuiz;
using datamodel::Page;

// The text after the last "/" or "\": media paths differ between the
// folders a course is unpacked to.
QString fileName(const QString& path)
{
    return path.mid(qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1);
}

// What the author wrote in the block, without its place: "" when nothing.
QString ownText(const Block& block)
{
    QStringList parts;
    if (const auto* quiz = block.asBlockQuiz()) {
        if (!quiz->get_question().isEmpty()) {
            parts << quiz->get_question();
        } else {
            QStringList choices = quiz->get_choices();
            choices.sort();
            parts << choices;
        }
    } else if (const auto* input = block.asBlockInputText()) {
        parts << input->placeholder();
    } else if (const auto* text = block.asBlockText()) {
        parts << text->text();
    } else if (const auto* image = block.asBlockImage()) {
        parts << fileName(image->image()) << image->link();
    } else if (const auto* video = block.asBlockVideo()) {
        parts << fileName(video->video());
    } else if (const auto* link = block.asBlockLink()) {
        parts << link->link();
    }
    parts << block.top() << block.bottom();
    for (const QString& part : qAsConst(parts)) {
        if (!part.isEmpty())
            return parts.join(QChar(0x1f));
    }
    return QString();
}

QString kindOf(const Block& block)
{
    return block.type().toLower();
}

// The block's kind and own text: the same for the same question.
QString blockKey(const Block& block)
{
    return kindOf(block) + QChar(0x1e) + ownText(block);
}

QString cellsOf(const Block& block)
{
    QStringList cells;
    for (int cell : block.position())
        cells << QString::number(cell);
    return cells.join(QLatin1Char(','));
}

// The page's grid and the places of its blocks, whatever their content.
QString pageShape(const Page& page)
{
    QStringList keys;
    const datamodel::BlockList& blocks = page.blockList();
    for (int i = 0; i < blocks.size(); ++i)
        keys << kindOf(*blocks.at(i)) + QLatin1Char(':') + cellsOf(*blocks.at(i));
    keys.sort();
    return QStringLiteral("%1x%2|").arg(page.rowNumber()).arg(page.columnNumber()) + keys.join(QLatin1Char('|'));
}

// The page's blocks (kinds and texts) and background, wherever the blocks lie.
QString pageContent(const Page& page)
{
    QStringList keys;
    const datamodel::BlockList& blocks = page.blockList();
    for (int i = 0; i < blocks.size(); ++i)
        keys << blockKey(*blocks.at(i));
    keys.sort();
    return QStringLiteral("page") + QChar(0x1d) + fileName(page.backgroundImage()) + QChar(0x1d)
           + keys.join(QChar(0x1d));
}

// The page's own preview file name; "" when the page has none or only the
// one the archive reader names after its position.
QString previewName(const Page& page)
{
    static const QRegularExpression positional(QStringLiteral("^preview_\\d{1,6}\\.jpeg$"));
    const QString name = fileName(page.preview());
    return positional.match(name).hasMatch() ? QString() : name;
}

QString serviceId(const Page& page)
{
    return page.databaseId() != -1 ? QString::number(page.databaseId()) : QString();
}

bool hasAnswer(const Block& block)
{
    if (const datamodel::BlockInputText* input = block.asBlockInputText())
        return !input->text().isEmpty();
    if (const BlockQuiz* quiz = block.asBlockQuiz())
        return quiz->get_checked().contains(true) || !quiz->get_freeAnswer().isEmpty();
    return false;
}

// Pairs the items of two lists: pair[i] is the index in saved of the item
// given to shown item i, or -1.
struct Pairing
{
    QVector<int> pair;
    QVector<bool> taken;
    Pairing(int shownCount, int savedCount)
        : pair(shownCount, -1)
        , taken(savedCount, false)
    {
    }
    void link(int shown, int saved)
    {
        pair[shown] = saved;
        taken[saved] = true;
    }
    bool isFree(int shown) const { return pair[shown] < 0; }

    using Key = std::function<QString(bool isShown, int index)>;
    // Among the free items of the lists given, those of the same non-empty
    // key pair up: with sameCount, the k-th of a key on one side takes the
    // k-th on the other when both sides have as many of it; otherwise only
    // a key that each side has once.
    void byKey(const QVector<int>& shownItems, const QVector<int>& savedItems, const Key& key, bool sameCount)
    {
        QHash<QString, QVector<int>> shownByKey;
        QHash<QString, QVector<int>> savedByKey;
        for (int i : shownItems) {
            if (pair[i] >= 0)
                continue;
            const QString k = key(true, i);
            if (!k.isEmpty())
                shownByKey[k].append(i);
        }
        for (int j : savedItems) {
            if (taken[j])
                continue;
            const QString k = key(false, j);
            if (!k.isEmpty())
                savedByKey[k].append(j);
        }
        for (auto it = shownByKey.cbegin(); it != shownByKey.cend(); ++it) {
            const QVector<int> others = savedByKey.value(it.key());
            const QVector<int>& mine = it.value();
            if (mine.size() != others.size() || (!sameCount && mine.size() != 1))
                continue;
            for (int k = 0; k < mine.size(); ++k)
                link(mine.at(k), others.at(k));
        }
    }
};

QVector<int> range(int count)
{
    QVector<int> items(count);
    for (int i = 0; i < count; ++i)
        items[i] = i;
    return items;
}

// The blocks of a package in one list: page and index on the page.
struct BlockRef
{
    int page;
    int block;
};

QVector<BlockRef> allBlocks(const datamodel::PageList& pages, QVector<QVector<int>>& byPage)
{
    QVector<BlockRef> refs;
    byPage.resize(pages.size());
    for (int p = 0; p < pages.size(); ++p) {
        const datamodel::BlockList& blocks = pages.at(p).blockList();
        for (int b = 0; b < blocks.size(); ++b) {
            byPage[p].append(refs.size());
            refs.append({ p, b });
        }
    }
    return refs;
}

// The saved quiz's ticks rearranged for the shown quiz's choices, each to
// the choice of its text; a tick that found none counts as unplaced.
std::unique_ptr<Block> quizDonor(const BlockQuiz& shown, const BlockQuiz& saved, ResultMergeReport& report)
{
    const QStringList& choices = shown.get_choices();
    const QStringList& savedChoices = saved.get_choices();
    const QVector<bool>& savedChecked = saved.get_checked();
    Pairing pairing(choices.size(), savedChoices.size());
    pairing.byKey(
        range(choices.size()), range(savedChoices.size()),
        [&](bool isShown, int i) { return isShown ? choices.at(i) : savedChoices.at(i); }, true);
    QVector<bool> checked(choices.size(), false);
    for (int i = 0; i < choices.size(); ++i) {
        const int j = pairing.pair.at(i);
        if (j >= 0 && j < savedChecked.size())
            checked[i] = savedChecked.at(j);
    }
    for (int j = 0; j < savedChecked.size(); ++j) {
        if (savedChecked.at(j) && (j >= savedChoices.size() || !pairing.taken.at(j))) {
            ++report.unplaced;
            break;
        }
    }
    if (choices != savedChoices)
        report.changed = true;
    std::unique_ptr<Block> donor(saved.clone());
    // Only the ticks of choices the shown quiz has; none at all when the
    // kid's ticks all went (the quiz is then not answered).
    const bool none = savedChecked.isEmpty() || (savedChecked.contains(true) && !checked.contains(true));
    static_cast<BlockQuiz*>(donor.get())->set_checked(none ? QVector<bool>() : checked);
    return donor;
}

void mergeBlock(Block& shown, const Block& saved, ResultMergeReport& report)
{
    const BlockQuiz* shownQuiz = shown.asBlockQuiz();
    const BlockQuiz* savedQuiz = saved.asBlockQuiz();
    if (shownQuiz && savedQuiz) {
        std::unique_ptr<Block> donor = quizDonor(*shownQuiz, *savedQuiz, report);
        shown.mergeAnswers(donor.get());
        return;
    }
    std::unique_ptr<Block> donor(saved.clone());
    shown.mergeAnswers(donor.get());
}

} // namespace

ResultMergeReport mergeResults(datamodel::Package& shown, const datamodel::Package& saved)
{
    ResultMergeReport report;
    if (&shown == &saved)
        return report;
    datamodel::PageList& pages = shown.pageList();
    const datamodel::PageList& savedPages = saved.pageList();
    const int count = pages.size();
    const int savedCount = savedPages.size();
    auto page = [&](bool isShown, int i) -> const Page& { return isShown ? pages.at(i) : savedPages.at(i); };

    // Pages known for certain by what they carry.
    Pairing pagePairs(count, savedCount);
    const QVector<int> shownPages = range(count);
    const QVector<int> savedPageItems = range(savedCount);
    pagePairs.byKey(
        shownPages, savedPageItems, [&](bool isShown, int i) { return serviceId(page(isShown, i)); }, false);
    pagePairs.byKey(
        shownPages, savedPageItems, [&](bool isShown, int i) { return previewName(page(isShown, i)); }, false);
    pagePairs.byKey(
        shownPages, savedPageItems, [&](bool isShown, int i) { return pageContent(page(isShown, i)); }, true);

    // Blocks known for certain wherever they are: by a text that each
    // course has once (a block read keeps no service id).
    QVector<QVector<int>> shownByPage;
    QVector<QVector<int>> savedByPage;
    const QVector<BlockRef> shownBlocks = allBlocks(pages, shownByPage);
    const QVector<BlockRef> savedBlocks = allBlocks(savedPages, savedByPage);
    auto block = [&](bool isShown, int i) -> const Block& {
        const BlockRef& ref = isShown ? shownBlocks.at(i) : savedBlocks.at(i);
        return *page(isShown, ref.page).blockList().at(ref.block);
    };
    Pairing blockPairs(shownBlocks.size(), savedBlocks.size());
    const QVector<int> shownItems = range(shownBlocks.size());
    const QVector<int> savedItems = range(savedBlocks.size());
    blockPairs.byKey(
        shownItems, savedItems,
        [&](bool isShown, int i) {
            const Block& b = block(isShown, i);
            return ownText(b).isEmpty() ? QString() : blockKey(b);
        },
        false);

    // A page more than half of whose blocks with a text of their own were
    // so found on one page, which has as many in more than half of its
    // own, is that page.
    QVector<QHash<int, int>> shared(count);
    QVector<int> shownTexts(count, 0);
    QVector<int> savedTexts(savedCount, 0);
    for (int i = 0; i < shownBlocks.size(); ++i) {
        if (!ownText(block(true, i)).isEmpty())
            ++shownTexts[shownBlocks.at(i).page];
        const int j = blockPairs.pair.at(i);
        if (j >= 0)
            ++shared[shownBlocks.at(i).page][savedBlocks.at(j).page];
    }
    for (int j = 0; j < savedBlocks.size(); ++j) {
        if (!ownText(block(false, j)).isEmpty())
            ++savedTexts[savedBlocks.at(j).page];
    }
    for (int i = 0; i < count; ++i) {
        if (!pagePairs.isFree(i))
            continue;
        for (auto it = shared.at(i).cbegin(); it != shared.at(i).cend(); ++it) {
            const int j = it.key();
            if (!pagePairs.taken.at(j) && 2 * it.value() > shownTexts.at(i) && 2 * it.value() > savedTexts.at(j)) {
                pagePairs.link(i, j);
                break;
            }
        }
    }

    // On a page known, the other blocks of the same kind and text: on the
    // same cells of the same grid, then in their order.
    for (int i = 0; i < count; ++i) {
        const int j = pagePairs.pair.at(i);
        if (j < 0)
            continue;
        const bool sameGrid = pages.at(i).rowNumber() == savedPages.at(j).rowNumber()
                              && pages.at(i).columnNumber() == savedPages.at(j).columnNumber();
        if (sameGrid) {
            blockPairs.byKey(
                shownByPage.at(i), savedByPage.at(j),
                [&](bool isShown, int b) {
                    return blockKey(block(isShown, b)) + QChar(0x1c) + cellsOf(block(isShown, b));
                },
                true);
        }
        blockPairs.byKey(
            shownByPage.at(i), savedByPage.at(j), [&](bool isShown, int b) { return blockKey(block(isShown, b)); },
            true);
    }

    // The answers to their places.
    if (count != savedCount)
        report.changed = true;
    for (int i = 0; i < count; ++i) {
        const int j = pagePairs.pair.at(i);
        if (j != i)
            report.changed = true;
        if (j < 0)
            continue;
        if (pageShape(pages.at(i)) != pageShape(savedPages.at(j)))
            report.changed = true;
        pages.at(i).lineList() = savedPages.at(j).lineList();
        pages.at(i).setSeen(savedPages.at(j).seen());
    }
    for (int i = 0; i < shownBlocks.size(); ++i) {
        const int j = blockPairs.pair.at(i);
        if (j < 0) {
            report.changed = true;
            continue;
        }
        const BlockRef& to = shownBlocks.at(i);
        const BlockRef& from = savedBlocks.at(j);
        if (pagePairs.pair.at(to.page) != from.page || to.block != from.block)
            report.changed = true;
        mergeBlock(*pages.at(to.page).blockList().at(to.block), block(false, j), report);
    }
    for (int j = 0; j < savedBlocks.size(); ++j) {
        if (blockPairs.taken.at(j))
            continue;
        report.changed = true;
        if (hasAnswer(block(false, j)))
            ++report.unplaced;
    }
    for (int j = 0; j < savedCount; ++j) {
        if (!pagePairs.taken.at(j) && savedPages.at(j).lineList().size() > 0)
            ++report.unplaced;
    }
    report.lost = report.unplaced > 0;
    if (report.lost)
        report.changed = true;
    return report;
}

bool resultsLoseAnswers(const datamodel::Package& course, const QString& resultPath)
{
    QFile file(resultPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    datamodel::Package saved;
    if (!saved.fromJson(file.readAll()))
        return false;
    saved.pageList().updateId();
    // Read as the reader reads it, beside a course read so.
    datamodel::boundPackageTexts(saved, Translator::tr("This text is too large to be shown."));
    datamodel::Package copy(course);
    return mergeResults(copy, saved).lost;
}

} // namespace tesyra::core
