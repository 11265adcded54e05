#include "core/resultmerge.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QVector>

#include <memory>

#include "datamodel/block.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blockquiz.h"
#include "datamodel/package.h"
#include "datamodel/page.h"

namespace tesyra::core {

namespace {

using datamodel::Block;
using datamodel::BlockQuiz;
using datamodel::Page;

QString blockKey(const Block& block)
{
    QStringList cells;
    for (int cell : block.position())
        cells << QString::number(cell);
    return block.type().toLower() + QLatin1Char(':') + cells.join(QLatin1Char(','));
}

// The page's grid and the places of its blocks, whatever their content.
QString pageShape(const Page& page)
{
    QStringList keys;
    const datamodel::BlockList& blocks = page.blockList();
    for (int i = 0; i < blocks.size(); ++i)
        keys << blockKey(*blocks.at(i));
    keys.sort();
    return QStringLiteral("%1x%2|").arg(page.rowNumber()).arg(page.columnNumber()) + keys.join(QLatin1Char('|'));
}

// The page's own preview file name; "" when the page has none or only the
// one the archive reader names after its position.
QString previewName(const Page& page)
{
    static const QRegularExpression positional(QStringLiteral("^preview_\\d{1,6}\\.jpeg$"));
    QString name = page.preview();
    name = name.mid(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    return positional.match(name).hasMatch() ? QString() : name;
}

bool hasAnswer(const Block& block)
{
    if (const datamodel::BlockInputText* input = block.asBlockInputText())
        return !input->text().isEmpty();
    if (const BlockQuiz* quiz = block.asBlockQuiz())
        return quiz->get_checked().contains(true) || !quiz->get_freeAnswer().isEmpty();
    return false;
}

bool hasWork(const Page& page)
{
    if (page.seen() || page.lineList().size() > 0)
        return true;
    const datamodel::BlockList& blocks = page.blockList();
    for (int i = 0; i < blocks.size(); ++i) {
        if (hasAnswer(*blocks.at(i)))
            return true;
    }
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
    bool free(int shown, int saved) const { return pair[shown] < 0 && !taken[saved]; }
    // Items of the same non-empty key that neither side repeats pair up;
    // with inOrder, the k-th free item of a key on one side takes the k-th
    // on the other.
    template <typename Key>
    void byKey(int shownCount, int savedCount, Key key, bool inOrder)
    {
        QHash<QString, QVector<int>> shownByKey;
        QHash<QString, QVector<int>> savedByKey;
        for (int i = 0; i < shownCount; ++i) {
            if (pair[i] < 0 && !key(true, i).isEmpty())
                shownByKey[key(true, i)].append(i);
        }
        for (int j = 0; j < savedCount; ++j) {
            if (!taken[j] && !key(false, j).isEmpty())
                savedByKey[key(false, j)].append(j);
        }
        for (auto it = shownByKey.cbegin(); it != shownByKey.cend(); ++it) {
            const QVector<int> others = savedByKey.value(it.key());
            const QVector<int>& mine = it.value();
            if (!inOrder && (mine.size() != 1 || others.size() != 1))
                continue;
            for (int k = 0; k < qMin(mine.size(), others.size()); ++k)
                link(mine.at(k), others.at(k));
        }
    }
};

// The saved quiz's ticks rearranged for the shown quiz's choices; lost is
// set when a tick found no choice.
std::unique_ptr<Block> quizDonor(const BlockQuiz& shown, const BlockQuiz& saved, ResultMergeReport& report)
{
    const QStringList& choices = shown.get_choices();
    const QStringList& savedChoices = saved.get_choices();
    const QVector<bool>& savedChecked = saved.get_checked();
    Pairing pairing(choices.size(), savedChoices.size());
    pairing.byKey(
        choices.size(), savedChoices.size(),
        [&](bool isShown, int i) { return isShown ? choices.at(i) : savedChoices.at(i); }, true);
    if (choices.size() == savedChoices.size()) {
        for (int i = 0; i < choices.size(); ++i) {
            if (pairing.free(i, i))
                pairing.link(i, i);
        }
    }
    QVector<bool> checked(choices.size(), false);
    for (int i = 0; i < choices.size(); ++i) {
        const int j = pairing.pair.at(i);
        if (j >= 0 && j < savedChecked.size())
            checked[i] = savedChecked.at(j);
        if (j != i)
            report.changed = true;
    }
    for (int j = 0; j < savedChoices.size(); ++j) {
        if (!pairing.taken.at(j) && j < savedChecked.size() && savedChecked.at(j))
            report.lost = true;
    }
    if (choices.size() != savedChoices.size())
        report.changed = true;
    std::unique_ptr<Block> donor(saved.clone());
    static_cast<BlockQuiz*>(donor.get())->set_checked(checked);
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

void mergePage(Page& shown, const Page& saved, ResultMergeReport& report)
{
    datamodel::BlockList& blocks = shown.blockList();
    const datamodel::BlockList& savedBlocks = saved.blockList();
    Pairing pairing(blocks.size(), savedBlocks.size());
    // Cells name the same places only on the same grid.
    if (shown.rowNumber() == saved.rowNumber() && shown.columnNumber() == saved.columnNumber()) {
        pairing.byKey(
            blocks.size(), savedBlocks.size(),
            [&](bool isShown, int i) { return blockKey(isShown ? *blocks.at(i) : *savedBlocks.at(i)); }, true);
    }
    if (blocks.size() == savedBlocks.size()) {
        for (int i = 0; i < blocks.size(); ++i) {
            if (pairing.free(i, i) && blocks.at(i)->type().compare(savedBlocks.at(i)->type(), Qt::CaseInsensitive) == 0)
                pairing.link(i, i);
        }
    }
    if (blocks.size() != savedBlocks.size() || pageShape(shown) != pageShape(saved))
        report.changed = true;
    for (int i = 0; i < blocks.size(); ++i) {
        const int j = pairing.pair.at(i);
        if (j != i)
            report.changed = true;
        if (j >= 0)
            mergeBlock(*blocks.at(i), *savedBlocks.at(j), report);
    }
    for (int j = 0; j < savedBlocks.size(); ++j) {
        if (!pairing.taken.at(j) && hasAnswer(*savedBlocks.at(j)))
            report.lost = true;
    }
    shown.lineList() = saved.lineList();
    shown.setSeen(saved.seen());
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

    Pairing pairing(count, savedCount);
    pairing.byKey(
        count, savedCount,
        [&](bool isShown, int i) {
            const int id = page(isShown, i).databaseId();
            return id != -1 ? QString::number(id) : QString();
        },
        false);
    pairing.byKey(
        count, savedCount, [&](bool isShown, int i) { return previewName(page(isShown, i)); }, false);
    pairing.byKey(
        count, savedCount, [&](bool isShown, int i) { return pageShape(page(isShown, i)); }, true);
    if (count == savedCount) {
        for (int i = 0; i < count; ++i) {
            if (pairing.free(i, i))
                pairing.link(i, i);
        }
    } else {
        report.changed = true;
    }
    for (int i = 0; i < count; ++i) {
        const int j = pairing.pair.at(i);
        if (j != i)
            report.changed = true;
        if (j >= 0)
            mergePage(pages.at(i), savedPages.at(j), report);
    }
    for (int j = 0; j < savedCount; ++j) {
        if (!pairing.taken.at(j) && hasWork(savedPages.at(j)))
            report.lost = true;
    }
    return report;
}

} // namespace tesyra::core
