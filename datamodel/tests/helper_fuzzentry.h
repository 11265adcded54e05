#pragma once

#include <QByteArray>

// Entry points shared by the fuzz targets and the fixture replay test: each
// reads untrusted bytes the way the programs do and exercises what was read.
namespace fuzzentry {

// A course or result document: read, hit-test every stroke, write again.
void package(const QByteArray& bytes);
// The model file and the configuration file.
void model(const QByteArray& bytes);

} // namespace fuzzentry
