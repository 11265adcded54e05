#pragma once

#include <QElapsedTimer>
#include <QObject>

#include "common/common_global.h"

namespace tesyra::common {

// Qt's elapsed timer with a running flag, for QML.
class TESYRA_COMMON_EXPORT ElapsedTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int elapsed READ elapsed)
    Q_PROPERTY(bool running READ running)
public:
    explicit ElapsedTimer(QObject* parent = nullptr);

    int elapsed() const;
    bool running() const;

public slots:
    void start();
    void restart();
    void stop();

private:
    QElapsedTimer m_timer;
    bool m_running = false;
};

} // namespace tesyra::common
