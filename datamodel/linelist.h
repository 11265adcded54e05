#pragma once

#include <QQmlListProperty>
#include <QRect>

#include "common/genericcontainerjson.h"
#include "datamodel/datamodel_global.h"
#include "datamodel/line.h"

namespace tesyra::datamodel {

// The strokes drawn over one page, held by value.
class TESYRA_DATAMODEL_EXPORT LineList : public common::GenericContainerJson<Line>
{
    Q_OBJECT
    Q_PROPERTY(QQmlListProperty<tesyra::datamodel::Line> qmlList READ qmlList CONSTANT)
public:
    LineList();
    LineList(const LineList& other);
    LineList(LineList&& other);
    LineList& operator=(const LineList& other);
    LineList& operator=(LineList&& other);
    ~LineList() override;

    using common::GenericContainerJson<Line>::operator=;

    // Appends a copy; the id of the stroke now last.
    qint64 add(const Line& line);

    // Replaces every stroke by a copy of other's: not a union.
    Q_INVOKABLE void merge(tesyra::datamodel::LineList* other);
    // Appends a copy of *line; a null line is refused.
    Q_INVOKABLE void addLine(tesyra::datamodel::Line* line);
    Q_INVOKABLE QRect getBoundingBox() const;
    Q_INVOKABLE bool contains(int x, int y, int radius) const;
    Q_INVOKABLE bool contains(int x, int y) const { return contains(x, y, -1); }
    Q_INVOKABLE bool remove(int x, int y, int radius);
    Q_INVOKABLE bool remove(int x, int y) { return remove(x, y, -1); }
    Q_INVOKABLE int count() const { return m_list.size(); }
    Q_INVOKABLE int screenWidth() const;
    Q_INVOKABLE int screenHeight() const;

    bool exists(int x, int y) const { return contains(x, y, -1); }
    bool exists(qint64 id) const;
    // get throws common::Exception when no stroke matches: test exists first.
    Line& get(int x, int y);
    const Line& get(int x, int y) const;
    Line& get(qint64 id);
    const Line& get(qint64 id) const;
    bool remove(qint64 id);
    bool update(qint64 id, const Line& line);

    QQmlListProperty<Line> qmlList();

private:
    int indexAt(int x, int y, int radius) const;
    int indexOf(qint64 id) const;

    static int qmlCount(QQmlListProperty<Line>* property);
    static Line* qmlAt(QQmlListProperty<Line>* property, int index);
};

} // namespace tesyra::datamodel

Q_DECLARE_METATYPE(tesyra::datamodel::LineList)
