#include "compiler/compile.h"

namespace tarvic {

std::string WarningText(const TWarning& w) {
    return w.FileName + " (" + std::to_string(w.Line) + ") " + w.Message;
}

}  // namespace tarvic
