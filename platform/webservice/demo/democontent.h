#pragma once

#include <QString>

namespace tesyra::demo {

// The demo data: two kids in two classrooms, two topics downloaded into the
// home and a third one only on the service. Every course archive is made by
// the package writer from pictures drawn here (and a short video when
// gst-launch-1.0 is there), so the demo never fetches anything.

// Writes <tree>/.tesyra (the portable home of a program in <tree>/bin): the
// model of the "default" login with the kids and the two topics, and their
// course archives. False with a message on failure.
bool layOutHome(const QString& tree, QString* error);

// Writes the seed of the web service stand-in: the demo accounts, the kids,
// the categories and the three topics with their archives.
bool writeSeed(const QString& file, QString* error);

// Writes the default model that a program reads at start-up: the service's
// categories, so an author's first topic can be filed under one of them.
bool writeDefaultModel(const QString& file, QString* error);

// A home with one kid and one topic whose course has pageCount pages (each
// with a text, a picture, a quiz and an input field), for measurements.
bool layOutBenchHome(const QString& tree, int pageCount, QString* error);

// Points the configuration of <tree> (conf/tesyra.json and the home's own
// tesyra.json, when there) at url; other values are kept.
bool setServiceUrl(const QString& tree, const QString& url, QString* error);

} // namespace tesyra::demo
