#pragma once

#include <QString>
#include <QUrl>

#include "core/core_global.h"

namespace tesyra::core {

// What the pages do with addresses: tell an address from search words, build
// the search or video address of what a kid typed, and take addresses apart.
// The search and video hosts come from the settings (see settingskeys.h).
class TESYRA_CORE_EXPORT WebAddress
{
public:
    // Starts with "www.", "http" or "ftp", holds "://" or ends with ".com".
    static bool isUrl(const QString& text);
    static bool isLocalUrl(const QString& text);
    static bool isTesyraUrl(const QString& url);
    static bool isTesyraDefinitionUrl(const QString& url);
    // The last path part of a "tesyra://definition" address, else "".
    static QString definitionWord(const QString& url);
    static QUrl toUrl(const QString& url);

    // An address is kept; words become a search of the engine (a value of
    // ConfigurationWeb::SearchEngine, GOOGLE when out of range).
    static QUrl fromUserInput(const QString& text, int engine);
    // An address is kept; anything else is a video identifier.
    static QUrl videoFromUserInput(const QString& text);
    static QString searchPrefix(int engine);
    static QString videoPrefix();

    static QString host(const QString& site);
    // Same decoded path, letter case aside.
    static bool samePath(const QString& url1, const QString& url2);
    static QString localFile(const QUrl& url);
    static QUrl fromLocalFile(const QString& filePath);
};

} // namespace tesyra::core
