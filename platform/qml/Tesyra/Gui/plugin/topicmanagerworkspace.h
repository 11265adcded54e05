#pragma once

#include <QObject>

namespace tesyra::gui::qml {

// Holder of the sort orders of the topic managers and overviews.
class TopicManagerWorkspace : public QObject
{
    Q_OBJECT
public:
    enum SortType { DateTime = 0, Category = 1 };
    Q_ENUM(SortType)

    using QObject::QObject;
};

} // namespace tesyra::gui::qml
