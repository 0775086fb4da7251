/*
 * Fills Makers from the profile, one string per key.
 */
#include "recorder/app/Makers.h"

#include "shared/Profile.h"

Makers Makers::Load(const CProfile& profile) {
    const auto value = [&profile](std::string_view key) { return profile.GetProfileString("makers", key); };
    // Some keys are shorter than their fields: "product" fills productPage and "info" fills
    // infoPage.
    return {.name = value("name"),
            .contact = value("contact"),
            .recommendation = value("recommendation"),
            .productPage = value("product"),
            .homePage = value("home"),
            .defaultPage = value("default"),
            .infoPage = value("info")};
}
