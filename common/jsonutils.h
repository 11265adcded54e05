#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QStringList>
#include <QTime>
#include <QVector>

#include "common/common_global.h"

namespace tesyra::common {

// Static codecs between Qt value types and their JSON forms. Readers never
// fail: a missing or wrongly typed value gives the documented default.
class TESYRA_COMMON_EXPORT JsonUtils
{
public:
    static QJsonValue writeUID(qint64 value);
    static qint64 readUID(const QJsonValue& value);
    static QJsonValue writeInt(int value);
    static int readInt(const QJsonValue& value);
    static void writeLongLong(QJsonObject& object, const QString& key, qint64 value);
    static qint64 readLongLong(const QJsonObject& object, const QString& key);
    static void writeULongLong(QJsonObject& object, const QString& key, quint64 value);
    static quint64 readULongLong(const QJsonObject& object, const QString& key);
    static QJsonObject writeULong(uint value);
    static uint readULong(const QJsonObject& object);

    static QJsonArray writeArrayInt(const QList<int>& list);
    static QList<int> readArrayInt(const QJsonArray& array);
    static QJsonArray writeVectorInt(const QVector<int>& list);
    static QVector<int> readVectorInt(const QJsonArray& array);
    static QJsonArray writeArrayBool(const QList<bool>& list);
    static QList<bool> readArrayBool(const QJsonArray& array);
    static QJsonArray writeVectorBool(const QVector<bool>& list);
    static QVector<bool> readVectorBool(const QJsonArray& array);
    static QJsonArray writeStringList(const QStringList& list);
    static QStringList readStringList(const QJsonArray& array);
    static QJsonArray writeArrayPoint(const QList<QPoint>& list);
    static QList<QPoint> readArrayPoint(const QJsonArray& array);
    // One point text in the exact form writeArrayPoint writes ("-12;345",
    // each number at most nine digits, nothing else), as UTF-8 bytes: true
    // and the point that readArrayPoint reads from it, or false.
    static bool readPlainPoint(const char* text, int size, QPoint& point);
    // Writes the decimal digits of value at out, as QString::number would,
    // and moves out past them (at most 11 characters).
    static void appendDecimal(char*& out, int value);
    static void writeListDouble(QJsonObject& object, const QString& key, const QList<double>& list);
    static QList<double> readListDouble(const QJsonObject& object, const QString& key);
    static void writeListFloat(QJsonObject& object, const QString& key, const QList<float>& list);
    static QList<float> readListFloat(const QJsonObject& object, const QString& key);

    static QJsonObject writePoint(const QPoint& point);
    static QPoint readPoint(const QJsonObject& object);
    static QJsonObject writeRect(const QRect& rect);
    static QRect readRect(const QJsonObject& object);
    static QJsonObject writeRectF(const QRectF& rect);
    static QRectF readRectF(const QJsonObject& object);
    static QJsonObject writeDateTime(const QDateTime& dateTime);
    static QDateTime readDateTime(const QJsonObject& object);
    static QJsonObject writeTime(const QTime& time);
    static QTime readTime(const QJsonObject& object);
    static QJsonObject writeQByteArray(const QByteArray& data, bool compress);
    static QByteArray readQByteArray(const QJsonObject& object, bool compressed);
    static QJsonObject writeAlignment(Qt::Alignment alignment);
    static Qt::Alignment readAlignment(const QJsonObject& object);

private:
    JsonUtils() = default;
};

} // namespace tesyra::common
