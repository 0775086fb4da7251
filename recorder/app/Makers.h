#pragma once

#include <string>

class CProfile;

/// The section [makers] of Data.ini, which whoever hands out the recorder may fill in. Every value is
/// empty unless it is set there.
struct Makers {
    std::string name;
    std::string contact;
    std::string recommendation;
    std::string productPage;
    std::string homePage;
    /// For a link that has no page of its own.
    std::string defaultPage;
    /// What the information strip shows, as "host[:port]/path".
    std::string infoPage;

    static Makers Load(const CProfile& profile);
};
