#pragma once

#include <QByteArray>

// Entry points shared by the fuzz targets and the fixture replay test: each
// reads untrusted bytes the way the programs do and exercises what was read.
namespace fuzzentry {

// A course or result document: read, hit-test every stroke, write again.
void package(const QByteArray& bytes);
// The model file and the configuration file.
void model(const QByteArray& bytes);
// Picture bytes judged as bytes and as a file under a few names, as the
// programs judge them before Qt decodes them. False when a picture judged
// to fit is one whose reader names more pixels than the bound.
bool imageBounds(const QByteArray& bytes);

} // namespace fuzzentry
