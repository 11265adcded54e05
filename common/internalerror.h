/*
 * Carries a text through Qt's exception transport: raise and clone are overridden together, so
 * that a copy rethrown elsewhere keeps this type and its message.
 */
#pragma once

#include <QException>
#include <QString>

#include "common/common_global.h"

namespace tesyra::common {

// A second error type of the same shape; not derived from Exception.
class TESYRA_COMMON_EXPORT InternalError : public QException
{
public:
    InternalError() = default;
    explicit InternalError(const char* message);
    explicit InternalError(const QString& message);
    InternalError(const InternalError& other) = default;
    InternalError& operator=(const InternalError& other) = default;
    ~InternalError() override;

    QString message() const { return m_message; }
    QString description() const { return m_message; }

    void raise() const override;
    InternalError* clone() const override;

private:
    // Private, yet still reachable through a base class reference; it gives a fixed text, so read
    // message() instead.
    const char* what() const noexcept override;

    QString m_message;
};

} // namespace tesyra::common
