#pragma once

#include <QJsonValue>
#include <QObject>

class CVolumeMixer;

/// What a page reaches as window.external, through page/host.js. Its arguments are outside input.
class CExternalDispatch : public QObject {
    Q_OBJECT
    /// For sound that a page plays by itself.
    Q_PROPERTY(double gain READ Gain NOTIFY GainChanged)

public:
    explicit CExternalDispatch(const CVolumeMixer& mixer);

    Q_INVOKABLE void CB_CustomFunction(const QJsonValue& argument, int code);
    double Gain() const;

signals:
    void TextCallback(const QString& text, int code);
    void NumberCallback(int value, int code);
    void GainChanged(double gain);

private:
    const CVolumeMixer& m_mixer;
};
