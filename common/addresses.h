// The product's addresses on the web and its support address, in one place.
#pragma once

namespace tarvic::common {

inline constexpr const char* WebSiteAddress = "https://tarvic.brenholt-works.example/";
// The maker's own site, which the installer's window links to.
inline constexpr const char* MakerWebSiteAddress = "https://brenholt-works.example/";
inline constexpr const char* ForumAddress = "https://tarvic.brenholt-works.example/forum/";
inline constexpr const char* DonationAddress = "https://tarvic.brenholt-works.example/paypal.php";
inline constexpr const char* SupportMailAddress = "support@brenholt-works.example";
inline constexpr const char* FlashPlayerDownloadAddress = "https://ruffle.rs/downloads";
// No donation address is published yet; the field shows this until one is.
inline constexpr const char* BitcoinAddress = "(aucune adresse pour l'instant)";

}  // namespace tarvic::common
