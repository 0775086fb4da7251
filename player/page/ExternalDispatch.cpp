/*
 * Turns a page's calls into signals, text and numbers apart, and passes on the mixer's gain when
 * that changes.
 */
#include "player/page/ExternalDispatch.h"

#include "player/graph/VolumeMixer.h"

CExternalDispatch::CExternalDispatch(const CVolumeMixer& mixer) : m_mixer(mixer) {
    connect(&mixer, &CVolumeMixer::Changed, this, [this] { emit GainChanged(Gain()); });
}

void CExternalDispatch::CB_CustomFunction(const QJsonValue& argument, int code) {
    // toInt gives 0 for anything that is not a number.
    if (argument.isString())
        emit TextCallback(argument.toString(), code);
    else
        emit NumberCallback(argument.toInt(), code);
}

double CExternalDispatch::Gain() const {
    return m_mixer.Gain();
}
