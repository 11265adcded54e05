/*
 * Builds the error from UTF-8 or QString text, a null pointer giving an empty message, and
 * supplies the raise and clone pair QException needs to cross threads.
 */
#include "common/internalerror.h"

namespace tesyra::common {

InternalError::InternalError(const char* message)
    : m_message(message ? QString::fromUtf8(message) : QString())
{
}

InternalError::InternalError(const QString& message)
    : m_message(message)
{
}

InternalError::~InternalError() = default;

void InternalError::raise() const
{
    throw *this;
}

InternalError* InternalError::clone() const
{
    return new InternalError(*this);
}

const char* InternalError::what() const noexcept
{
    return "Unknown exception";
}

} // namespace tesyra::common
