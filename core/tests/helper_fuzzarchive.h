#pragma once

#include <QByteArray>
#include <QString>

// Entry point shared by the archive fuzz target and the fixture replay test:
// the bytes become an archive file in work, which the package reader unpacks
// into a folder of work; both are removed afterwards.
namespace fuzzentry {

void archive(const QByteArray& bytes, const QString& work);

} // namespace fuzzentry
