/*
 * Declares the switches as notifying boolean properties of a QObject that can still be copied like
 * a value. This lets Kid hold the settings as a member and pass them through its setter and
 * signal. The copy operations are written by hand because QObject has none.
 */
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QObject>

#include "datamodel/datamodel_global.h"

namespace tesyra::datamodel {

// The seven feature switches of a kid, all on by default.
class TESYRA_DATAMODEL_EXPORT KidSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool browser READ browser WRITE setBrowser NOTIFY browserChanged)
    Q_PROPERTY(bool dictionary READ dictionary WRITE setDictionary NOTIFY dictionaryChanged)
    Q_PROPERTY(bool image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool calculator READ calculator WRITE setCalculator NOTIFY calculatorChanged)
    Q_PROPERTY(bool sounds READ sounds WRITE setSounds NOTIFY soundsChanged)
    Q_PROPERTY(bool video READ video WRITE setVideo NOTIFY videoChanged)
    Q_PROPERTY(bool textToSpeech READ textToSpeech WRITE setTextToSpeech NOTIFY textToSpeechChanged)
public:
    explicit KidSettings(QObject* parent = nullptr);
    KidSettings(const KidSettings& other);
    KidSettings& operator=(const KidSettings& other);
    ~KidSettings() override;

    bool operator==(const KidSettings& other) const;
    bool operator!=(const KidSettings& other) const { return !operator==(other); }

    // The new object has no parent, so the caller must delete it or give it one.
    KidSettings* clone() const;

    bool browser() const { return m_browser; }
    bool dictionary() const { return m_dictionary; }
    bool image() const { return m_image; }
    bool calculator() const { return m_calculator; }
    bool sounds() const { return m_sounds; }
    bool video() const { return m_video; }
    bool textToSpeech() const { return m_textToSpeech; }

    // Turns all switches on without a signal, so a bound view is not told of the change.
    Q_INVOKABLE void clean();

    QJsonObject write() const;
    void read(const QJsonObject& json);
    // The format affects the white space alone; Kid asks for the compact form before encoding the
    // text.
    QByteArray toJson(QJsonDocument::JsonFormat format) const;
    // Throws common::Exception "offset %1 - %2" on text that is not JSON.
    bool fromJson(const QByteArray& data);

signals:
    // Each signal is sent after the field is stored, so a slot that calls the getter reads the
    // value it was passed.
    void browserChanged(bool browser);
    void dictionaryChanged(bool dictionary);
    void imageChanged(bool image);
    void calculatorChanged(bool calculator);
    void soundsChanged(bool sounds);
    void videoChanged(bool video);
    void textToSpeechChanged(bool textToSpeech);

public slots:
    void setBrowser(bool browser);
    void setDictionary(bool dictionary);
    void setImage(bool image);
    void setCalculator(bool calculator);
    void setSounds(bool sounds);
    void setVideo(bool video);
    void setTextToSpeech(bool textToSpeech);

private:
    // The constructors rely on these initial values and do not call clean(); keep them equal to
    // what clean() sets.
    bool m_browser = true;
    bool m_dictionary = true;
    bool m_image = true;
    bool m_calculator = true;
    bool m_sounds = true;
    bool m_video = true;
    bool m_textToSpeech = true;
};

} // namespace tesyra::datamodel

// Lets the settings travel in a QVariant, as the settings property of Kid needs.
Q_DECLARE_METATYPE(tesyra::datamodel::KidSettings)
Q_DECLARE_METATYPE(tesyra::datamodel::KidSettings*)
