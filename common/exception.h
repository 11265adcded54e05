/*
 * Carries a message and overrides raise() and clone(), the pair QException uses to copy an error
 * and rethrow it in another thread.
 */
#pragma once

#include <QException>
#include <QString>

#include "common/common_global.h"

namespace tesyra::common {

// The one error type thrown between libraries.
class TESYRA_COMMON_EXPORT Exception : public QException
{
public:
    Exception() = default;
    explicit Exception(const char* message);
    explicit Exception(const QString& message);
    Exception(const Exception& other) = default;
    Exception& operator=(const Exception& other) = default;
    ~Exception() override;

    QString message() const { return m_message; }
    QString description() const { return m_message; }

    void raise() const override;
    Exception* clone() const override;

private:
    // Gives fixed text, so handlers need message() for the real one.
    const char* what() const noexcept override;

    QString m_message;
};

} // namespace tesyra::common
