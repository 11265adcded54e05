/*
 * Builds blocks of each kind for tests and checks their typed casts. A kind text picks the class
 * in makeNew; makeFilled starts from that block, sets the common fields and then uses the typed
 * casts to reach the fields of its kind. castCount tests those same casts against the block
 * pointer itself.
 */
#include "helper_blocks.h"

#include "datamodel/block.h"
#include "datamodel/blockimage.h"
#include "datamodel/blockinputtext.h"
#include "datamodel/blocklink.h"
#include "datamodel/blockquiz.h"
#include "datamodel/blocktext.h"
#include "datamodel/blockvideo.h"

using namespace tesyra::datamodel;

namespace blocktest {

QStringList kinds()
{
    return { "text", "image", "video", "link", "input_text", "quiz" };
}

// The caller owns the block. A text that is none of the six kinds gives a plain Block carrying
// that text.
Block* makeNew(const QString& kind)
{
    if (kind == "text")
        return new BlockText();
    if (kind == "image")
        return new BlockImage();
    if (kind == "video")
        return new BlockVideo();
    if (kind == "link")
        return new BlockLink();
    if (kind == "input_text")
        return new BlockInputText();
    if (kind == "quiz")
        return new BlockQuiz();
    return new Block(kind);
}

// The caller owns the block, as with makeNew. For a plain Block no cast succeeds, so only the
// common fields are set.
Block* makeFilled(const QString& kind, int variant)
{
    const QString v = QString::number(variant);
    Block* block = makeNew(kind);
    block->setDatabaseId(-1);
    block->setLinked({ 3 + variant, 9 });
    block->setPosition(QList<int> { 1 + variant, 2, 4 });
    block->setTop("top " + v);
    block->setBottom("bottom " + v);
    // Only a one-digit variant keeps this at six digits: variant 1 gives #123451.
    block->setBackgroundColor("#12345" + v);
    block->setMarginTop(1 + variant);
    block->setMarginBottom(2 + variant);
    block->setMarginLeft(3 + variant);
    block->setMarginRight(4 + variant);
    if (auto* b = block->asBlockText()) {
        b->setText("<p>text " + v + "</p>");
    } else if (auto* b = block->asBlockImage()) {
        b->setImage("images/pic" + v + ".png");
        b->setFillMode("Stretch");
        b->setLink("https://example.org/" + v);
    } else if (auto* b = block->asBlockVideo()) {
        b->setVideo("videos/clip" + v + ".mp4");
    } else if (auto* b = block->asBlockLink()) {
        b->setLink("resources/doc" + v + ".pdf");
        b->setReadOnly(true);
    } else if (auto* b = block->asBlockInputText()) {
        b->setText("typed " + v);
        b->setPlaceholder("type here " + v);
        b->setForegroundColor("red");
        b->setBorderColor("blue");
    } else if (auto* b = block->asBlockQuiz()) {
        b->set_kind(BlockQuiz::MULTIPLE_ANSWER);
        b->set_horizontal(false);
        b->set_reveal(true);
        b->set_image("images/q" + v + ".png");
        b->set_video("videos/q" + v + ".mp4");
        b->set_question("question " + v);
        b->set_description("description " + v);
        b->set_answer("line1\nline2 " + v);
        b->set_choices({ "a" + v, "b", "c" });
        // Three entries, as in the choices and checked lists beside it. Variant 0 gives true,
        // false, true and variant 1 gives true, false, false.
        b->set_results({ true, false, variant == 0 });
        b->set_checked({ true, false, false });
        b->set_freeAnswer("free " + v);
    }
    return block;
}

QString className(const QString& kind)
{
    static const QHash<QString, QString> names {
        { "text", "tesyra::datamodel::BlockText" },
        { "image", "tesyra::datamodel::BlockImage" },
        { "video", "tesyra::datamodel::BlockVideo" },
        { "link", "tesyra::datamodel::BlockLink" },
        { "input_text", "tesyra::datamodel::BlockInputText" },
        { "quiz", "tesyra::datamodel::BlockQuiz" },
    };
    // Other kinds get the base class name, matching the plain Block that makeNew creates for them.
    return names.value(kind, "tesyra::datamodel::Block");
}

// Gives 1 for a block of one of the six kinds whose casts agree, and 0 for a plain Block whose
// casts all give null.
int castCount(Block* block)
{
    // Calling through a pointer to const selects the const overloads of the casts.
    const Block* c = block;
    int count = 0;
    auto tally = [&](const Block* a, const Block* b, const Block* q) {
        // Non-const, const and QML casts agree and give the block itself.
        if (a || b || q) {
            if (a == block && b == a && q == a)
                ++count;
            else
                count += 100;
        }
    };
    tally(block->asBlockText(), c->asBlockText(), block->asQmlBlockText());
    tally(block->asBlockImage(), c->asBlockImage(), block->asQmlBlockImage());
    tally(block->asBlockVideo(), c->asBlockVideo(), block->asQmlBlockVideo());
    tally(block->asBlockLink(), c->asBlockLink(), block->asQmlBlockLink());
    tally(block->asBlockInputText(), c->asBlockInputText(), block->asQmlBlockInputText());
    tally(block->asBlockQuiz(), c->asBlockQuiz(), block->asQmlBlockQuiz());
    return count;
}

} // namespace blocktest
