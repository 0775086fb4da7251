#include "player/graph/VolumeMixer.h"

#include <algorithm>

#include "shared/Profile.h"

namespace {

constexpr char kSection[] = "mixer";
constexpr char kKey[] = "WaveOut";

}  // namespace

CVolumeMixer::CVolumeMixer(CProfile& profile)
    : m_profile(profile),
      m_nVolume(std::clamp(profile.GetProfileInt(kSection, kKey, kFullVolume), 0, kFullVolume)) {}

void CVolumeMixer::SetVolume(int volume) {
    m_nVolume = std::clamp(volume, 0, kFullVolume);
    m_profile.WriteProfileInt(kSection, kKey, m_nVolume);
    emit Changed();
}

// Squared, so that the bar's middle sounds about half as loud as its end.
double CVolumeMixer::Gain() const {
    const double share = static_cast<double>(m_nVolume) / kFullVolume;
    return share * share;
}
