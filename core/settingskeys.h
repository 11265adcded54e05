#pragma once

// Every key the core library reads from or writes into the application's
// settings store (a default-constructed QSettings), with its default.
// Keys and stored values are part of what is on users' disks: never rename
// one.

#include <QString>

namespace tesyra::core::settings {

// Text hashed (SHA-256) into the key of an encrypted model file.
inline const QString cst_model_key = QStringLiteral("model_key");
inline const QString cst_model_key_default = QStringLiteral("Tesyra-Model-K1");
// Text hashed (MD5) into the initialisation vector of an encrypted model file.
inline const QString cst_model_iv = QStringLiteral("model_iv");
inline const QString cst_model_iv_default = QStringLiteral("Tesyra-Model-V");

// The logins known on this machine, in the order they were first added
// (a string list, empty by default).
inline const QString cst_user_list = QStringLiteral("user_list");

// Sign-in records: each record is stored under the login itself as its key
// (compact JSON of the user, no token, an empty "password" and, beside it in
// the user object, the password's verifier of common::PasswordVerifier).
// Records of older versions hold the password scrambled instead: the start
// turns them into this form (SignInMigration), and nothing else reads them.
inline const QString cst_record_verifier = QStringLiteral("passwordVerifier");

// The salt mixed into the password hash sent at sign-in; empty or missing
// gives the salt shared with the web service (ManagerConnection::cst_login_salt).
inline const QString cst_login_salt = QStringLiteral("login_salt");

// Hosts behind the search address of each engine, in the order of
// ConfigurationWeb::SearchEngine, and their defaults.
inline constexpr int cst_search_engines = 4;
inline const QString cst_search_hosts[cst_search_engines] = {
    QStringLiteral("search_host_google"),
    QStringLiteral("search_host_bing"),
    QStringLiteral("search_host_duckduckgo"),
    QStringLiteral("search_host_qwant"),
};
inline const QString cst_search_hosts_default[cst_search_engines] = {
    QStringLiteral("www.google.com"),
    QStringLiteral("www.bing.com"),
    QStringLiteral("duckduckgo.com"),
    QStringLiteral("www.qwant.com"),
};
// Host behind the video address ("https://<host>/embed/<id>").
inline const QString cst_video_host = QStringLiteral("video_host_youtube");
inline const QString cst_video_host_default = QStringLiteral("www.youtube.com");

// Usage tracking: the client id (a UUID made and stored on first use), the
// user id, the tracking id and the collection address (all empty by
// default; no address, no hit leaves the machine).
inline const QString cst_analytics_client_id = QStringLiteral("GoogleAnalytics-cid");
inline const QString cst_analytics_user_id = QStringLiteral("GoogleAnalytics-uid");
inline const QString cst_analytics_tracking_id = QStringLiteral("GoogleAnalytics-tid");
inline const QString cst_analytics_collect_url = QStringLiteral("GoogleAnalytics-url");

// No-progress time-out of one request of a web service client, in ms; a
// missing value, not a number or below 100 gives the default.
inline const QString cst_request_timeout = QStringLiteral("request_timeout");
inline constexpr int cst_request_timeout_default = 60000;
// No-progress time-out of one transfer of a batch worker, in ms; a missing
// value, not a number or below the wait step gives the default.
inline const QString cst_transfer_timeout = QStringLiteral("batch_transfer_timeout");
inline constexpr int cst_transfer_timeout_default = 60000;

// Limits of a course archive being read; a missing or non-positive value
// gives the default. Bytes written over all entries:
inline const QString cst_archive_max_total_size = QStringLiteral("archive_max_total_size");
inline constexpr qint64 cst_archive_max_total_size_default = 4LL * 1024 * 1024 * 1024;
// Entries in the archive:
inline const QString cst_archive_max_entries = QStringLiteral("archive_max_entries");
inline constexpr qint64 cst_archive_max_entries_default = 100000;
// Bytes of "data.json":
inline const QString cst_archive_max_document_size = QStringLiteral("archive_max_document_size");
inline constexpr qint64 cst_archive_max_document_size_default = 256LL * 1024 * 1024;
// Unpacked to compressed size of an entry of more than 1 MB:
inline const QString cst_archive_max_ratio = QStringLiteral("archive_max_ratio");
inline constexpr qint64 cst_archive_max_ratio_default = 200;

} // namespace tesyra::core::settings
