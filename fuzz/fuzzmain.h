#pragma once

#include <QString>

// A scratch folder of this fuzzer process below the temporary folder.
QString fuzzWorkFolder();
