/*
 * Declares the base class through which pages' blocks are handled alike from C++ and QML.
 * Properties pair a getter with a setter slot and a change signal, so QML can bind to them.
 * Kind-specific work goes through virtual methods: a caller holding a Block pointer asks for a
 * kind and gets null when the block is not of it. Loading and saving enter at fromJson() and
 * toJson(), which call the virtual read() and write().
 */
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include "datamodel/databaseobject.h"
#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// Only pointers to the kinds appear below, so declaring them is enough and this header needs none
// of theirs.
class BlockText;
class BlockImage;
class BlockVideo;
class BlockLink;
class BlockInputText;
class BlockQuiz;

// Common base of the six block kinds of a page. The order of the virtual
// operations below is shared with the other libraries: do not reorder.
// Types in signatures seen by the meta-object are written in full so that
// QML finds them under their registered names.
class TESYRA_DATAMODEL_EXPORT Block : public DatabaseObject
{
    Q_OBJECT
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY typeChanged)
    Q_PROPERTY(QList<int> linked READ linked WRITE setLinked NOTIFY linkedChanged)
    Q_PROPERTY(QList<int> position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(QString top READ top WRITE setTop NOTIFY topChanged)
    Q_PROPERTY(QString bottom READ bottom WRITE setBottom NOTIFY nottomChanged)
    Q_PROPERTY(bool selected READ selected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(bool edited READ edited WRITE setEdited NOTIFY editedChanged)
    Q_PROPERTY(QString backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(int marginTop READ marginTop WRITE setMarginTop NOTIFY marginTopChanged)
    Q_PROPERTY(int marginBottom READ marginBottom WRITE setMarginBottom NOTIFY marginBottomChanged)
    Q_PROPERTY(int marginLeft READ marginLeft WRITE setMarginLeft NOTIFY marginLeftChanged)
    Q_PROPERTY(int marginRight READ marginRight WRITE setMarginRight NOTIFY marginRightChanged)

public:
    explicit Block(const QString& type = QString(), QObject* parent = nullptr);
    Block(const Block& other);
    Block& operator=(const Block& other);
    ~Block() override;

    // Not virtual: called on two Block references, it compares the common fields only. Use
    // compare() where the kind's override should decide.
    bool operator==(const Block& other) const;
    bool operator!=(const Block& other) const { return !operator==(other); }

    QString type() const { return m_type; }
    QList<int> linked() const { return m_linked; }
    QList<int> position() const { return m_position; }
    QString top() const { return m_top; }
    QString bottom() const { return m_bottom; }
    bool selected() const { return m_selected; }
    bool edited() const { return m_edited; }
    QString backgroundColor() const { return m_backgroundColor; }
    int marginTop() const { return m_marginTop; }
    int marginBottom() const { return m_marginBottom; }
    int marginLeft() const { return m_marginLeft; }
    int marginRight() const { return m_marginRight; }

    Q_INVOKABLE void clean() override;

    // A new copy of the same kind without parent, owned by the caller; null
    // for a plain Block.
    virtual Block* clone() const;
    // Virtual counterpart of operator==; a null argument gives false.
    Q_INVOKABLE virtual bool compare(tesyra::datamodel::Block* other);
    Q_INVOKABLE virtual void merge(tesyra::datamodel::Block* other);
    Q_INVOKABLE virtual void mergeAnswers(tesyra::datamodel::Block* other);
    // An override has to call this version to fill the common fields, which includes setting the
    // database id to -1.
    virtual void read(const QJsonObject& json);
    // The selected and edited flags are not part of the result, so they don't survive saving and
    // loading.
    virtual QJsonObject write() const;

    // Callable from QML; each returns null unless a kind overrides it, so check the result before
    // use.
    Q_INVOKABLE virtual tesyra::datamodel::BlockText* asQmlBlockText();
    Q_INVOKABLE virtual tesyra::datamodel::BlockImage* asQmlBlockImage();
    Q_INVOKABLE virtual tesyra::datamodel::BlockVideo* asQmlBlockVideo();
    Q_INVOKABLE virtual tesyra::datamodel::BlockLink* asQmlBlockLink();
    Q_INVOKABLE virtual tesyra::datamodel::BlockInputText* asQmlBlockInputText();
    Q_INVOKABLE virtual tesyra::datamodel::BlockQuiz* asQmlBlockQuiz();

    // The C++ counterparts, in pairs so that a const block yields only a const pointer. A kind
    // that overrides one of a pair needs the other as well, or const callers still get null.
    virtual BlockText* asBlockText();
    virtual const BlockText* asBlockText() const;
    virtual BlockImage* asBlockImage();
    virtual const BlockImage* asBlockImage() const;
    virtual BlockVideo* asBlockVideo();
    virtual const BlockVideo* asBlockVideo() const;
    virtual BlockLink* asBlockLink();
    virtual const BlockLink* asBlockLink() const;
    virtual BlockInputText* asBlockInputText();
    virtual const BlockInputText* asBlockInputText() const;
    virtual BlockQuiz* asBlockQuiz();
    virtual const BlockQuiz* asBlockQuiz() const;

    // Rows and columns start at 0 and the maxima are included. In a 3-column grid, row 0 with
    // columns 0 to 1 gives cells 1 and 2. The result tells whether the position changed.
    Q_INVOKABLE bool setPositionFromCorner(int cols, int rowMin, int rowMax, int colMin, int colMax);
    Q_INVOKABLE bool comparePosition(const QList<int>& other) const;

    // Zero for a block without questions, so counts can be summed over mixed blocks without
    // checking their kind.
    Q_INVOKABLE virtual int getQuestionCount();
    Q_INVOKABLE virtual int getGoodAnswerCount();
    Q_INVOKABLE virtual void resetAnswers();

    // Reads the object under "block"; throws common::Exception when bytes
    // are not JSON (the block is then unchanged).
    bool fromJson(const QByteArray& bytes);
    // Wraps the result of write() under "block", the shape fromJson() expects. The format chooses
    // between indented and compact text.
    QByteArray toJson(QJsonDocument::JsonFormat format) const;

signals:
    // Each carries the value just stored, so a slot need not read the property again.
    void typeChanged(QString type);
    void linkedChanged(QList<int> linked);
    void positionChanged(QList<int> position);
    void topChanged(QString top);
    void nottomChanged(QString bottom);
    void selectedChanged(bool selected);
    void editedChanged(bool edited);
    void backgroundColorChanged(QString backgroundColor);
    void marginTopChanged(int marginTop);
    void marginBottomChanged(int marginBottom);
    void marginLeftChanged(int marginLeft);
    void marginRightChanged(int marginRight);

public slots:
    void setType(const QString& type);
    void setLinked(const QList<int>& linked);
    void setPosition(const QList<int>& position);
    // Overload for a single cell. The position property uses the list version, and a connect() by
    // member pointer has to pick one with qOverload.
    void setPosition(int position);
    void setTop(const QString& top);
    void setBottom(const QString& bottom);
    void setSelected(bool selected);
    void setEdited(bool edited);
    void setBackgroundColor(const QString& backgroundColor);
    void setMarginTop(int marginTop);
    void setMarginBottom(int marginBottom);
    void setMarginLeft(int marginLeft);
    void setMarginRight(int marginRight);

protected:
    // Silent store for the kinds' clean().
    void storeBackgroundColor(const QString& color) { m_backgroundColor = color; }

    // A block handed to QML stays with its C++ owner (page, list, caller)
    // unless the engine already owns it.
    static void keepCppOwnership(QObject* object);

private:
    // Grants direct access to the private fields; a value assigned that way bypasses the setters'
    // comparison and signals.
    friend class PackageTextReader;

    QString m_type;
    QList<int> m_linked;
    // Cell numbers counted from 1, row by row, when filled by setPositionFromCorner(). The other
    // setters store what they are given without checking it.
    QList<int> m_position;
    QString m_top;
    QString m_bottom;
    // State of the running program: both flags are copied by assignment but neither compared nor
    // written to JSON.
    bool m_selected = false;
    bool m_edited = false;
    // Applies to a new block until a setter or read() replaces it; read() stores an empty string
    // when the key is missing.
    QString m_backgroundColor = QStringLiteral("transparent");
    // Unlike the other fields, margins keep their current value when read() finds no key, so a new
    // block read from a document without margins stays at 0.
    int m_marginTop = 0;
    int m_marginBottom = 0;
    int m_marginLeft = 0;
    int m_marginRight = 0;
};

} // namespace tesyra::datamodel

// Lets a Block pointer travel in a QVariant. The macro specialises a Qt template and so has to
// stand outside the namespace, with the type's full name.
Q_DECLARE_METATYPE(tesyra::datamodel::Block*)
