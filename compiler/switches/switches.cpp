// The switches of media and exports, which the scanner hands on with the token after the
// switch's name current.
#include "compiler/switches/media_switches.h"

namespace tarvic {

void TMediaSwitches::MediaSwitch(const std::string& name) {
    if (name == "BITMAP" || name == "JPEG") return PictureSwitch(name == "JPEG");
    if (name == "FONT") return FontSwitch();
    CharacterSwitch(name);
}

}  // namespace tarvic
